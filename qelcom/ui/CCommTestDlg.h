#pragma once

// The communication-test window of one open port. It exists from a successful OpenQelCom until
// CloseQelCom or the control object goes. Its timer, whose identifier is the COM number, runs one
// event poll per tick while polling is on and counts tests, successes and failures; shown, it lists
// the events the polls report (newest on top), lets the user set the receive time-out and the poll
// period, and switches the data-stream log. The poll period of each COM number is kept in
// TimeParam.ini in the program folder.
//
// Without a widget application the window is not made; the timer, counts and switches work the same.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QDialog;

namespace qelcom
{

// What the window needs of its control object.
struct CommTestOwner {
    std::function<bool()> queryOnce; // one event poll; true when it succeeded
    std::function<int()> receiveTimeout; // milliseconds
    std::function<void(int)> setReceiveTimeout;
    std::function<bool()> getLogging;
    std::function<void(bool)> setLogging;
    std::function<uint32_t()> language; // 0 Chinese, 1 English captions
    std::function<bool()> operationInProgress; // a tick while an operation pumps messages is skipped
    std::filesystem::path programFolder; // empty: the program folder of the environment
};

class CCommTestDlg final : public QObject
{
public:
    static constexpr int kDefaultPollPeriodMs = 3000;
    static constexpr int kSliderMinMs = 500;
    static constexpr int kSliderMaxMs = 3000;
    static constexpr int kCountWrap = 10000; // a count above this starts again at 0
    static constexpr int kMaxLines = 10000;
    static constexpr const char* kIniName = "TimeParam.ini";
    static constexpr const char* kIniSection = "TimeParm";

    // Control identifiers of the window (also the widgets' object names).
    enum Control {
        kResultList = 202,
        kTestCountEdit = 205,
        kSuccessEdit = 206,
        kFailureEdit = 207,
        kStartButton = 209,
        kStopButton = 212,
        kCloseButton = 213,
        kClearButton = 214,
        kTimeoutSlider = 215,
        kLogBox = 216,
        kTestCountLabel = 217,
        kSuccessLabel = 218,
        kFailureLabel = 219,
        kIndexLabel = 220,
        kResultLabel = 221,
        kInformationLabel = 222,
        kTimeoutLabel = 223,
        kResultGroup = 224,
        kDetailGroup = 225,
        kPeriodSlider = 241,
        kPeriodLabel = 242,
    };

    CCommTestDlg();
    ~CCommTestDlg() override;

    // Creates the hidden window for the port and starts its timer with the period from TimeParam.ini.
    // False when it cannot be created.
    bool Create(uint8_t com, CommTestOwner owner, int iParam, uint8_t controller, int protocol);
    // The same with only a poll procedure (each tick counts as a failed poll unless it reports success).
    bool Create(uint8_t com, int iParam, uint8_t controller, int protocol, std::function<void()> pollTick);

    void SetPolling(bool on);
    bool Polling() const { return m_polling; }
    void ShowDialog(bool show);
    bool Shown() const { return m_shown; }
    int PollPeriodMs() const { return m_periodMs; }
    int TimerPeriodMs() const { return m_timer.interval(); }
    bool TimerActive() const { return m_timer.isActive(); }
    uint8_t ComNumber() const { return m_com; }

    // The lines of one event (AlarmEvent's values; device text in GBK): added at the top of the list
    // while the window is shown and the event is the watched controller's.
    void AddResultLine(uint8_t com, int controller, int eventType, const std::string& device, int value);

    void ReadPollPeriod();
    void WritePollPeriod(int periodMs, uint8_t com);

    // One timer tick (the timer calls it).
    void Tick();

    int TestCount() const { return m_testCount; }
    int SuccessCount() const { return m_successCount; }
    int FailureCount() const { return m_failureCount; }
    void SetCounts(int tests, int successes, int failures);
    const QStringList& ResultLines() const { return m_lines; }
    // The window, when one was made.
    QDialog* Window() const { return m_window.get(); }

private:
    void BuildWindow();
    void ApplyCaptions();
    void CopyToControls();
    void RefreshList();
    void InsertLine(const QString& line);
    std::filesystem::path IniFile() const;
    static int Advance(int count);
    void OnStart();
    void OnStop();
    void OnClose();
    void OnClear();
    void OnLogToggled(bool on);
    void OnTimeoutMoved(int position);
    void OnPeriodMoved(int position);

    QTimer m_timer;
    CommTestOwner m_owner;
    std::unique_ptr<QDialog> m_window;
    uint8_t m_com = 0;
    int m_iParam = 0;
    uint8_t m_controller = 0;
    int m_protocol = 0;
    int m_periodMs = kDefaultPollPeriodMs;
    bool m_polling = false;
    bool m_skipNextTick = false;
    bool m_shown = false;
    int m_testCount = 0;
    int m_successCount = 0;
    int m_failureCount = 0;
    bool m_logBox = false;
    QStringList m_lines;
};

} // namespace qelcom
