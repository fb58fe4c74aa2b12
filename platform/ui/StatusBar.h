// A status bar of panels numbered from 1. Panel texts are plain text. Widths are in twips; an
// auto-size panel takes the room the others leave. A date or time panel shows the current date or
// time (short format of the user's locale) and is kept current by the status bar itself, once a
// second; the clock it reads can be replaced (tests).
#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QTimer;

namespace ui
{

enum StatusPanelStyle : int { sbrText = 0, sbrTime = 5, sbrDate = 6 };

class StatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    int Add(int widthTwips, bool autoSize = false, int style = sbrText); // answers the new panel's index
    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    QString PanelText(int index) const;
    bool SetPanelText(int index, const QString& text);
    int PanelWidth(int index) const; // twips; -1 when there is no such panel
    bool PanelAutoSize(int index) const;
    int PanelStyle(int index) const; // -1 when there is no such panel

    // Shows the present date and time in the date and time panels (the timer calls it every second).
    void RefreshClockPanels();
    bool ClockRunning() const;
    using Clock = std::function<QDateTime()>;
    static void SetClock(Clock clock); // nullptr = the system clock
    // The date as yyyy/M/d and the time as HH:mm, whatever the machine's locale.
    static QString DateText(const QDateTime& now);
    static QString TimeText(const QDateTime& now);

    // Status recorder (tests): with recording on, every text set by code on a text panel is appended
    // as (panel index, text).
    void SetRecordHistory(bool on) { m_recording = on; }
    const std::vector<std::pair<int, QString>>& History() const { return m_history; }
    void ClearHistory() { m_history.clear(); }

private:
    struct Panel {
        QLabel* label;
        bool autoSize;
        int style;
    };
    std::vector<Panel> m_panels;
    QTimer* m_clockTimer;
    bool m_recording = false;
    std::vector<std::pair<int, QString>> m_history;
};

} // namespace ui
