// A frame: a captioned container whose Enabled and Visible act on everything inside it (the picker's
// fuzzy-search frames are disabled and enabled as a whole). The caption is plain text.
#pragma once

#include <QGroupBox>

namespace ui
{

class Frame : public QGroupBox
{
    Q_OBJECT
public:
    explicit Frame(const QString& caption = QString(), QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
};

} // namespace ui
