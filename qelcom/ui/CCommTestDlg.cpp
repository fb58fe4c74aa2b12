#include "CCommTestDlg.h"

#include "CommTestLines.h"
#include "FocusedButtonTakesEnter.h"
#include "Gbk.h"
#include "IniFile.h"
#include "ShellFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

namespace qelcom
{

namespace
{

    // Dialog units of the window's layout, in pixels.
    constexpr int kUnitX = 2;
    constexpr int kUnitY = 2;
    constexpr QSize kWindowSize(222, 231);
    constexpr const char* kFontFamily = "Times New Roman";
    constexpr int kFontPoints = 10;
    constexpr uint32_t kChinese = 0;
    constexpr uint32_t kEnglish = 1;

    struct Layout {
        int id;
        QRect units;
    };

    constexpr Layout kLayout[] = { { CCommTestDlg::kResultGroup, { 7, 4, 212, 27 } },
        { CCommTestDlg::kTestCountLabel, { 8, 18, 37, 8 } },
        { CCommTestDlg::kTestCountEdit, { 46, 16, 24, 12 } },
        { CCommTestDlg::kSuccessLabel, { 77, 18, 41, 8 } },
        { CCommTestDlg::kSuccessEdit, { 121, 16, 30, 12 } },
        { CCommTestDlg::kFailureLabel, { 157, 18, 25, 8 } },
        { CCommTestDlg::kFailureEdit, { 186, 16, 31, 12 } },
        { CCommTestDlg::kTimeoutLabel, { 7, 31, 49, 9 } },
        { CCommTestDlg::kTimeoutSlider, { 59, 33, 123, 6 } }, { CCommTestDlg::kLogBox, { 189, 35, 26, 9 } },
        { CCommTestDlg::kPeriodLabel, { 7, 40, 47, 7 } }, { CCommTestDlg::kPeriodSlider, { 59, 44, 123, 6 } },
        { CCommTestDlg::kDetailGroup, { 7, 48, 212, 161 } }, { CCommTestDlg::kIndexLabel, { 9, 58, 21, 8 } },
        { CCommTestDlg::kResultLabel, { 39, 58, 45, 8 } },
        { CCommTestDlg::kInformationLabel, { 106, 58, 77, 8 } },
        { CCommTestDlg::kResultList, { 9, 68, 206, 137 } },
        { CCommTestDlg::kStartButton, { 7, 212, 44, 13 } },
        { CCommTestDlg::kStopButton, { 63, 212, 44, 13 } },
        { CCommTestDlg::kClearButton, { 119, 212, 44, 13 } },
        { CCommTestDlg::kCloseButton, { 175, 212, 44, 13 } } };

    // Texts: the resource text, the English and the Chinese caption.
    struct Caption {
        int id; // 0: the title
        const char* resource;
        const char* english;
        const char* chinese;
    };

    constexpr int kTitle = 0;
    constexpr Caption kCaptions[] = {
        { kTitle, "Communication Test Infomation", "Communication Test Infomation", "通讯测试" },
        { CCommTestDlg::kResultGroup, "Commucation Result", "Commucation Result", "通讯结果" },
        { CCommTestDlg::kDetailGroup, "Commucation Detail", "Commucation Detail", "通讯详细信息" },
        { CCommTestDlg::kTestCountLabel, "TestCount", "TestCount", "测试次数" },
        { CCommTestDlg::kSuccessLabel, "Successful", "Successful", "成功" },
        { CCommTestDlg::kFailureLabel, "Failed", "Failed", "失败" },
        { CCommTestDlg::kIndexLabel, "Index", "Index", "序号" },
        { CCommTestDlg::kResultLabel, "Test Result", "TestResult", "结果" },
        { CCommTestDlg::kInformationLabel, "Further Information", "FurtherInformation", "详细信息" },
        { CCommTestDlg::kTimeoutLabel, "Timeout Factor", "TimeoutFactor", "超时调节" },
        { CCommTestDlg::kStartButton, "Start", "Start", "开始" },
        { CCommTestDlg::kStopButton, "Stop", "Stop", "停止" },
        { CCommTestDlg::kCloseButton, "Close", "Close", "关闭" },
        { CCommTestDlg::kClearButton, "Clear", "Clear", "清空" },
        { CCommTestDlg::kPeriodLabel, "TimerSet Lenth", "TimerSet Lenth", "测试周期" },
    };

    // Labels 217-223 are emptied under a language without captions.
    bool IsNumberedLabel(int id)
    {
        return id >= CCommTestDlg::kTestCountLabel && id <= CCommTestDlg::kTimeoutLabel;
    }

    QString IdName(int id)
    {
        return QString::number(id);
    }

    QString FromGbk(const std::string& gbk)
    {
        return QString::fromStdU16String(codepage::GbkToUtf16(gbk));
    }

} // namespace

CCommTestDlg::CCommTestDlg()
{
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

CCommTestDlg::~CCommTestDlg()
{
    // No tick may reach a window that is going.
    m_timer.stop();
    m_window.reset();
}

bool CCommTestDlg::Create(
    uint8_t com, int iParam, uint8_t controller, int protocol, std::function<void()> pollTick)
{
    CommTestOwner owner;
    owner.queryOnce = [poll = std::move(pollTick)] {
        if (poll)
            poll();
        return false;
    };
    return Create(com, std::move(owner), iParam, controller, protocol);
}

bool CCommTestDlg::Create(uint8_t com, CommTestOwner owner, int iParam, uint8_t controller, int protocol)
{
    m_com = com;
    m_owner = std::move(owner);
    m_iParam = iParam;
    m_controller = controller;
    m_protocol = protocol;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        BuildWindow();
    ShowDialog(false);
    ReadPollPeriod();
    m_timer.setInterval(m_periodMs);
    // The timer runs on the thread's event loop; without an application there is none to run it.
    if (QCoreApplication::instance() != nullptr)
        m_timer.start();
    m_testCount = 0;
    return true;
}

void CCommTestDlg::BuildWindow()
{
    m_window = std::make_unique<QDialog>(nullptr,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint);
    QDialog* w = m_window.get();
    w->setFont(QFont(QString::fromLatin1(kFontFamily), kFontPoints));
    w->setFixedSize(kWindowSize.width() * kUnitX, kWindowSize.height() * kUnitY);
    const auto place = [](QWidget* widget, int id) {
        widget->setObjectName(IdName(id));
        for (const Layout& l : kLayout)
            if (l.id == id)
                widget->setGeometry(l.units.x() * kUnitX, l.units.y() * kUnitY, l.units.width() * kUnitX,
                    l.units.height() * kUnitY);
    };
    // Group boxes first, so that the controls over them stay on top.
    for (const int id : { kResultGroup, kDetailGroup })
        place(new QGroupBox(w), id);
    for (const int id : { kTestCountLabel, kSuccessLabel, kFailureLabel, kTimeoutLabel, kPeriodLabel,
             kIndexLabel, kResultLabel, kInformationLabel })
        place(new QLabel(w), id);
    for (const int id : { kTestCountEdit, kSuccessEdit, kFailureEdit }) {
        auto* edit = new QLineEdit(w);
        edit->setReadOnly(true);
        place(edit, id);
    }
    for (const int id : { kTimeoutSlider, kPeriodSlider }) {
        auto* slider = new QSlider(Qt::Horizontal, w);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setRange(kSliderMinMs, kSliderMaxMs);
        place(slider, id);
    }
    auto* log = new QCheckBox(QStringLiteral("Log"), w);
    place(log, kLogBox);
    place(new QListWidget(w), kResultList);
    // The window has no default button: Enter in the window presses none of them; Enter at a button with the
    // focus presses that button, as a click or Space does.
    for (const int id : { kStartButton, kStopButton, kClearButton, kCloseButton })
        place(new QPushButton(w), id);
    ui::FocusedButtonTakesEnter::Install(w);
    ApplyCaptions();

    const auto button = [w](int id) { return w->findChild<QPushButton*>(IdName(id)); };
    QObject::connect(button(kStartButton), &QPushButton::clicked, this, [this] { OnStart(); });
    QObject::connect(button(kStopButton), &QPushButton::clicked, this, [this] { OnStop(); });
    QObject::connect(button(kCloseButton), &QPushButton::clicked, this, [this] { OnClose(); });
    QObject::connect(button(kClearButton), &QPushButton::clicked, this, [this] { OnClear(); });
    // Escape and the close box: the same as "Close" (the list emptied, the window hidden, polling as it was).
    QObject::connect(w, &QDialog::rejected, this, [this] { OnClose(); });
    QObject::connect(log, &QCheckBox::clicked, this, [this](bool on) { OnLogToggled(on); });
    // A slider's value goes into force when the user lets go of the handle after a drag, and at once
    // when a click on the track, a key or the wheel moves it (the handle not held). While the handle is
    // dragged the value only follows it.
    const auto applyMoves = [this, w](int id, void (CCommTestDlg::*apply)(int)) {
        auto* slider = w->findChild<QSlider*>(IdName(id));
        QObject::connect(slider, &QSlider::sliderReleased, this,
            [this, slider, apply] { (this->*apply)(slider->value()); });
        QObject::connect(slider, &QSlider::valueChanged, this, [this, slider, apply](int value) {
            if (!slider->isSliderDown())
                (this->*apply)(value);
        });
    };
    applyMoves(kTimeoutSlider, &CCommTestDlg::OnTimeoutMoved);
    applyMoves(kPeriodSlider, &CCommTestDlg::OnPeriodMoved);
}

void CCommTestDlg::ApplyCaptions()
{
    if (!m_window)
        return;
    const uint32_t language = m_owner.language ? m_owner.language() : kChinese;
    for (const Caption& c : kCaptions) {
        QString text;
        if (language == kChinese)
            text = QString::fromUtf8(c.chinese);
        else if (language == kEnglish)
            text = QString::fromUtf8(c.english);
        else
            text = IsNumberedLabel(c.id) ? QString() : QString::fromUtf8(c.resource);
        if (c.id == kTitle) {
            m_window->setWindowTitle(text);
            continue;
        }
        QWidget* widget = m_window->findChild<QWidget*>(IdName(c.id));
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(text);
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            button->setText(text);
    }
}

void CCommTestDlg::CopyToControls()
{
    if (!m_window)
        return;
    m_window->findChild<QLineEdit*>(IdName(kTestCountEdit))->setText(QString::number(m_testCount));
    m_window->findChild<QLineEdit*>(IdName(kSuccessEdit))->setText(QString::number(m_successCount));
    m_window->findChild<QLineEdit*>(IdName(kFailureEdit))->setText(QString::number(m_failureCount));
    m_window->findChild<QCheckBox*>(IdName(kLogBox))->setChecked(m_logBox);
}

void CCommTestDlg::ShowDialog(bool show)
{
    if (show) {
        m_logBox = m_owner.getLogging ? m_owner.getLogging() : false;
        if (m_window) {
            // The sliders show the values in force; that is no move of the user's.
            auto* period = m_window->findChild<QSlider*>(IdName(kPeriodSlider));
            auto* timeout = m_window->findChild<QSlider*>(IdName(kTimeoutSlider));
            const QSignalBlocker periodQuiet(period);
            const QSignalBlocker timeoutQuiet(timeout);
            period->setValue(m_periodMs);
            if (m_owner.receiveTimeout)
                timeout->setValue(m_owner.receiveTimeout());
        }
    }
    m_shown = show;
    ApplyCaptions();
    if (m_window)
        m_window->setVisible(show);
    CopyToControls();
}

void CCommTestDlg::SetPolling(bool on)
{
    m_polling = on;
    ReadPollPeriod(); // the running timer keeps its period
}

std::filesystem::path CCommTestDlg::IniFile() const
{
    const std::filesystem::path folder
        = m_owner.programFolder.empty() ? shell::ProgramFolder() : m_owner.programFolder;
    return folder / kIniName;
}

void CCommTestDlg::ReadPollPeriod()
{
    const std::string key = "COM" + std::to_string(m_com);
    // Any number may stand in the file; the period is kept to the slider's range.
    m_periodMs = std::clamp(
        ini::ReadInt(kIniSection, key, kDefaultPollPeriodMs, IniFile()), kSliderMinMs, kSliderMaxMs);
}

void CCommTestDlg::WritePollPeriod(int periodMs, uint8_t com)
{
    ini::WriteString(kIniSection, "COM" + std::to_string(com), std::to_string(periodMs), IniFile());
}

int CCommTestDlg::Advance(int count)
{
    return count > kCountWrap ? 0 : count + 1;
}

void CCommTestDlg::SetCounts(int tests, int successes, int failures)
{
    m_testCount = tests;
    m_successCount = successes;
    m_failureCount = failures;
    CopyToControls();
}

void CCommTestDlg::Tick()
{
    if (!m_polling)
        return;
    if (m_skipNextTick) {
        m_skipNextTick = false;
        return;
    }
    // A tick that arrives while an operation lets messages run must not touch the port.
    if (m_owner.operationInProgress && m_owner.operationInProgress())
        return;
    const bool ok = m_owner.queryOnce ? m_owner.queryOnce() : false;
    m_testCount = Advance(m_testCount);
    if (ok) {
        m_successCount = Advance(m_successCount);
        m_skipNextTick = false;
    } else {
        m_failureCount = Advance(m_failureCount);
        m_skipNextTick = true;
    }
    CopyToControls();
}

void CCommTestDlg::InsertLine(const QString& line)
{
    m_lines.insert(0, line);
    if (m_lines.size() > kMaxLines)
        m_lines.removeAt(kMaxLines);
    if (!m_window)
        return;
    auto* list = m_window->findChild<QListWidget*>(IdName(kResultList));
    list->insertItem(0, line);
    if (list->count() > kMaxLines)
        delete list->takeItem(kMaxLines);
}

void CCommTestDlg::AddResultLine(
    uint8_t /*com*/, int controller, int eventType, const std::string& device, int value)
{
    if (!m_shown || controller != m_controller)
        return;
    const std::vector<std::string> lines = EventLines(eventType, device, value, m_testCount, m_protocol);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        InsertLine(FromGbk(*it));
}

void CCommTestDlg::RefreshList()
{
    m_lines.clear();
    if (m_window)
        m_window->findChild<QListWidget*>(IdName(kResultList))->clear();
}

void CCommTestDlg::OnStart()
{
    m_testCount = 0;
    m_successCount = 0;
    m_failureCount = 0;
    RefreshList();
    CopyToControls();
    SetPolling(true);
}

void CCommTestDlg::OnStop()
{
    SetPolling(false);
}

void CCommTestDlg::OnClose()
{
    RefreshList();
    ShowDialog(false);
}

void CCommTestDlg::OnClear()
{
    RefreshList();
}

void CCommTestDlg::OnLogToggled(bool on)
{
    m_logBox = on;
    if (m_owner.setLogging)
        m_owner.setLogging(on);
}

void CCommTestDlg::OnTimeoutMoved(int position)
{
    // A move that ends where it began changes nothing (a press that sets the handle where it is clicked
    // and then lets go reports the same value twice).
    if (m_owner.receiveTimeout && m_owner.receiveTimeout() == position)
        return;
    if (m_owner.setReceiveTimeout)
        m_owner.setReceiveTimeout(position);
}

void CCommTestDlg::OnPeriodMoved(int position)
{
    // The timer and the file are each set when they hold another period: a move that ends where it
    // began changes nothing, and the file may hold a period the running timer does not.
    if (position != m_timer.interval() || !m_timer.isActive()) {
        m_timer.setInterval(position);
        if (QCoreApplication::instance() != nullptr)
            m_timer.start();
    }
    if (ini::ReadInt(kIniSection, "COM" + std::to_string(m_com), -1, IniFile()) != position)
        WritePollPeriod(position, m_com);
}

} // namespace qelcom
