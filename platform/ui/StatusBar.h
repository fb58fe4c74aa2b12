// A status bar of panels numbered from 1. Panel texts are plain text. Widths are in twips; an
// auto-size panel takes the room the others leave.
#pragma once

#include <QWidget>
#include <vector>

class QLabel;

namespace ui
{

class StatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    int Add(int widthTwips, bool autoSize = false); // answers the new panel's index
    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    QString PanelText(int index) const;
    bool SetPanelText(int index, const QString& text);
    int PanelWidth(int index) const; // twips; -1 when there is no such panel
    bool PanelAutoSize(int index) const;

private:
    std::vector<QLabel*> m_panels;
    std::vector<bool> m_autoSize;
};

} // namespace ui
