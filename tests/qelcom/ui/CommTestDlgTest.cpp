// The communication-test window, driven offscreen: the poll ticks and counts, the event lines, the
// buttons, the captions by language and the poll period in TimeParam.ini.

#include "CCommTestDlg.h"
#include "CloseBox.h"
#include "IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace qelcom
{
namespace
{

    class CommTestDlgTest : public ::testing::Test
    {
    protected:
        static constexpr uint8_t kCom = 1;
        static constexpr uint8_t kController = 3;

        void SetUp() override
        {
            char pattern[] = "/tmp/qel-commtest-XXXXXX";
            m_folder = ::mkdtemp(pattern);
        }
        void TearDown() override
        {
            m_dialog.reset();
            std::filesystem::remove_all(m_folder);
        }

        CCommTestDlg& Make(int protocol = 50)
        {
            CommTestOwner owner;
            owner.queryOnce = [this] {
                ++m_polls;
                return m_pollSucceeds;
            };
            owner.receiveTimeout = [this] { return m_timeout; };
            owner.setReceiveTimeout = [this](int t) {
                m_timeout = t;
                ++m_timeoutSets;
            };
            owner.getLogging = [this] { return m_logging; };
            owner.setLogging = [this](bool on) { m_logging = on; };
            owner.language = [this] { return m_language; };
            owner.operationInProgress = [this] { return m_busy; };
            owner.programFolder = m_folder;
            m_dialog = std::make_unique<CCommTestDlg>();
            EXPECT_TRUE(m_dialog->Create(kCom, owner, 0, kController, protocol));
            return *m_dialog;
        }
        template <typename W> W* Control(int id)
        {
            return m_dialog->Window()->findChild<W*>(QString::number(id));
        }
        std::filesystem::path Ini() const { return m_folder / CCommTestDlg::kIniName; }

        std::filesystem::path m_folder;
        std::unique_ptr<CCommTestDlg> m_dialog;
        int m_polls = 0;
        bool m_pollSucceeds = true;
        int m_timeout = 1400;
        int m_timeoutSets = 0;
        bool m_logging = false;
        uint32_t m_language = 0;
        bool m_busy = false;
    };

    TEST_F(CommTestDlgTest, CreatedHiddenWithThePeriodFromTheFile)
    {
        CCommTestDlg& dialog = Make();
        EXPECT_FALSE(dialog.Shown());
        EXPECT_FALSE(dialog.Polling());
        EXPECT_FALSE(dialog.Window()->isVisible());
        EXPECT_EQ(dialog.PollPeriodMs(), 3000) << "a missing file reads as 3000";
        EXPECT_EQ(dialog.TimerPeriodMs(), 3000);
        EXPECT_TRUE(dialog.TimerActive());
    }

    TEST_F(CommTestDlgTest, PeriodIsKeptToTheSliderRange)
    {
        for (const auto& [stored, expected] :
            { std::pair { "100", 500 }, std::pair { "99999", 3000 }, std::pair { "1200", 1200 } }) {
            ASSERT_TRUE(ini::WriteString("TimeParm", "COM1", stored, Ini()));
            EXPECT_EQ(Make().PollPeriodMs(), expected) << stored;
        }
    }

    // Where the style draws the slider's handle.
    QRect HandleRect(QSlider& slider)
    {
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.subControls = QStyle::SC_All;
        option.orientation = slider.orientation();
        option.state |= QStyle::State_Horizontal;
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.sliderPosition = slider.sliderPosition();
        option.sliderValue = slider.value();
        option.singleStep = slider.singleStep();
        option.pageStep = slider.pageStep();
        option.tickPosition = slider.tickPosition();
        option.upsideDown = slider.invertedAppearance() != (option.direction == Qt::RightToLeft);
        return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    }

    // The handle pressed, dragged to the right with the button held, and let go.
    void DragHandle(QSlider& slider)
    {
        const QPoint from = HandleRect(slider).center();
        QTest::mousePress(&slider, Qt::LeftButton, {}, from);
        for (const int dx : { 10, 20, 30 }) {
            const QPointF to(from.x() + dx, from.y());
            QMouseEvent move(QEvent::MouseMove, to, slider.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(&slider, &move);
        }
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(from.x() + 30, from.y()));
    }

    // What the user does to a slider, with the mouse or with the keys while it has the focus.
    struct SliderInput {
        const char* name;
        std::function<void(QSlider&)> act;
    };
    const SliderInput kSliderInputs[] = {
        { "click on the track right of the handle",
            [](QSlider& s) {
                QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(s.width() - 3, s.height() / 2));
            } },
        { "click on the track left of the handle",
            [](QSlider& s) { QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(2, s.height() / 2)); } },
        { "middle click on the track",
            [](QSlider& s) {
                QTest::mouseClick(&s, Qt::MiddleButton, {}, QPoint(s.width() / 8, s.height() / 2));
            } },
        { "right arrow", [](QSlider& s) { QTest::keyClick(&s, Qt::Key_Right); } },
        { "left arrow", [](QSlider& s) { QTest::keyClick(&s, Qt::Key_Left); } },
        { "page up", [](QSlider& s) { QTest::keyClick(&s, Qt::Key_PageUp); } },
        { "end", [](QSlider& s) { QTest::keyClick(&s, Qt::Key_End); } },
        { "drag of the handle", [](QSlider& s) { DragHandle(s); } },
        { "mouse wheel",
            [](QSlider& s) {
                const QPointF at(s.width() / 2.0, s.height() / 2.0);
                QWheelEvent wheel(at, s.mapToGlobal(at), QPoint(),
                    QPoint(0, QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
                QApplication::sendEvent(&s, &wheel);
            } },
    };

    // Whatever moves the time-out slider puts its new value in force, once; showing the window, which
    // sets both sliders to the values in force, changes nothing.
    TEST_F(CommTestDlgTest, MovingTheTimeoutSliderSetsTheReceiveTimeout)
    {
        for (const SliderInput& input : kSliderInputs) {
            SCOPED_TRACE(input.name);
            m_timeout = 1400;
            m_timeoutSets = 0;
            CCommTestDlg& dialog = Make();
            dialog.ShowDialog(true);
            EXPECT_EQ(m_timeoutSets, 0);
            auto* slider = Control<QSlider>(CCommTestDlg::kTimeoutSlider);
            ASSERT_EQ(slider->value(), 1400);
            slider->setFocus();
            input.act(*slider);
            EXPECT_NE(slider->value(), 1400);
            EXPECT_FALSE(slider->isSliderDown());
            EXPECT_EQ(m_timeout, slider->value());
            EXPECT_EQ(m_timeoutSets, 1);
        }
    }

    // Whatever moves the period slider restarts the timer with the new period and stores it in
    // TimeParam.ini; the period the polls count with is refreshed at the next switch of polling.
    TEST_F(CommTestDlgTest, MovingThePeriodSliderStoresItAndRestartsTheTimer)
    {
        for (const SliderInput& input : kSliderInputs) {
            SCOPED_TRACE(input.name);
            std::filesystem::remove(Ini());
            ASSERT_TRUE(ini::WriteString("TimeParm", "COM1", "1200", Ini()));
            CCommTestDlg& dialog = Make();
            ASSERT_TRUE(ini::WriteString("TimeParm", "COM1", "1300", Ini()));
            dialog.ShowDialog(true);
            EXPECT_EQ(ini::ReadInt("TimeParm", "COM1", 0, Ini()), 1300)
                << "showing the window writes nothing";
            auto* slider = Control<QSlider>(CCommTestDlg::kPeriodSlider);
            ASSERT_EQ(slider->value(), 1200);
            slider->setFocus();
            input.act(*slider);
            const int period = slider->value();
            EXPECT_NE(period, 1200);
            EXPECT_EQ(ini::ReadInt("TimeParm", "COM1", 0, Ini()), period);
            EXPECT_EQ(dialog.TimerPeriodMs(), period);
            EXPECT_TRUE(dialog.TimerActive());
            EXPECT_EQ(dialog.PollPeriodMs(), 1200) << "refreshed at the next switch of polling";
            dialog.SetPolling(true);
            EXPECT_EQ(dialog.PollPeriodMs(), period);
        }
    }

    // The file can hold another period than the running timer (it is read again at a switch of
    // polling): a move to the timer's period still stores it.
    TEST_F(CommTestDlgTest, MovingThePeriodSliderToTheTimersPeriodStoresIt)
    {
        ASSERT_TRUE(ini::WriteString("TimeParm", "COM1", "500", Ini()));
        CCommTestDlg& dialog = Make();
        ASSERT_EQ(dialog.TimerPeriodMs(), 500);
        ASSERT_TRUE(ini::WriteString("TimeParm", "COM1", "1300", Ini()));
        dialog.SetPolling(true);
        dialog.ShowDialog(true);
        auto* slider = Control<QSlider>(CCommTestDlg::kPeriodSlider);
        ASSERT_EQ(slider->value(), 1300);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Home);
        ASSERT_EQ(slider->value(), 500);
        EXPECT_EQ(ini::ReadInt("TimeParm", "COM1", 0, Ini()), 500);
        EXPECT_EQ(dialog.TimerPeriodMs(), 500);
        EXPECT_TRUE(dialog.TimerActive());
    }

    TEST_F(CommTestDlgTest, TickAfterAFailedPollIsSkipped)
    {
        CCommTestDlg& dialog = Make();
        dialog.Tick();
        EXPECT_EQ(m_polls, 0) << "polling is off";
        dialog.SetPolling(true);
        m_pollSucceeds = false;
        dialog.Tick();
        dialog.Tick();
        EXPECT_EQ(m_polls, 1);
        EXPECT_EQ(dialog.TestCount(), 1);
        dialog.Tick();
        EXPECT_EQ(m_polls, 2);
        EXPECT_EQ(std::make_tuple(dialog.TestCount(), dialog.SuccessCount(), dialog.FailureCount()),
            std::make_tuple(2, 0, 2));
        m_pollSucceeds = true;
        dialog.Tick(); // skipped after the failure
        dialog.Tick();
        EXPECT_EQ(std::make_tuple(dialog.TestCount(), dialog.SuccessCount(), dialog.FailureCount()),
            std::make_tuple(3, 1, 2));
        EXPECT_EQ(Control<QLineEdit>(CCommTestDlg::kTestCountEdit)->text(), "3");
    }

    TEST_F(CommTestDlgTest, CountsStartAgainAfter10001AndBusyTicksCountNothing)
    {
        CCommTestDlg& dialog = Make();
        dialog.SetPolling(true);
        dialog.SetCounts(10001, 10000, 0);
        dialog.Tick();
        EXPECT_EQ(std::make_tuple(dialog.TestCount(), dialog.SuccessCount()), std::make_tuple(0, 10001));
        m_busy = true;
        dialog.Tick();
        EXPECT_EQ(m_polls, 1) << "no poll while an operation is in progress";
        EXPECT_EQ(dialog.TestCount(), 0);
    }

    TEST_F(CommTestDlgTest, EventLinesOnlyForTheWatchedControllerWhileShown)
    {
        CCommTestDlg& dialog = Make();
        dialog.AddResultLine(kCom, kController, 16, "01020340", 0);
        EXPECT_TRUE(dialog.ResultLines().isEmpty()) << "hidden";
        dialog.ShowDialog(true);
        dialog.AddResultLine(kCom, 5, 16, "01020340", 0);
        EXPECT_TRUE(dialog.ResultLines().isEmpty()) << "another controller";
        dialog.AddResultLine(kCom, kController, 16, "01020340", 0);
        dialog.AddResultLine(kCom, kController, 6, "beam", 0);
        const QStringList expected { "0001        BeamInfo        beam", "                 BeamInfo        ",
            "                 BeamInfo        ", "0001        DeviceAlarm        01020340" };
        EXPECT_EQ(dialog.ResultLines(), expected);
        auto* list = Control<QListWidget>(CCommTestDlg::kResultList);
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(0)->text(), expected[0]);
    }

    TEST_F(CommTestDlgTest, ListKeepsTenThousandLines)
    {
        CCommTestDlg& dialog = Make();
        dialog.ShowDialog(true);
        for (int i = 0; i < CCommTestDlg::kMaxLines + 1; ++i)
            dialog.AddResultLine(kCom, kController, 16, std::to_string(i), 0);
        ASSERT_EQ(dialog.ResultLines().size(), CCommTestDlg::kMaxLines);
        EXPECT_TRUE(dialog.ResultLines().front().endsWith("10000"));
        EXPECT_TRUE(dialog.ResultLines().back().endsWith("        1")) << "the oldest line went";
        EXPECT_EQ(Control<QListWidget>(CCommTestDlg::kResultList)->count(), CCommTestDlg::kMaxLines);
    }

    TEST_F(CommTestDlgTest, ButtonsAndSwitches)
    {
        CCommTestDlg& dialog = Make();
        m_logging = true;
        m_timeout = 2100;
        dialog.ShowDialog(true);
        EXPECT_TRUE(Control<QCheckBox>(CCommTestDlg::kLogBox)->isChecked());
        EXPECT_EQ(Control<QSlider>(CCommTestDlg::kTimeoutSlider)->value(), 2100);
        EXPECT_EQ(Control<QSlider>(CCommTestDlg::kPeriodSlider)->value(), 3000);

        dialog.SetCounts(4, 3, 1);
        dialog.AddResultLine(kCom, kController, 0, "", 0);
        Control<QPushButton>(CCommTestDlg::kStartButton)->click();
        EXPECT_TRUE(dialog.Polling());
        EXPECT_EQ(std::make_tuple(dialog.TestCount(), dialog.SuccessCount(), dialog.FailureCount()),
            std::make_tuple(0, 0, 0));
        EXPECT_TRUE(dialog.ResultLines().isEmpty());

        Control<QPushButton>(CCommTestDlg::kStopButton)->click();
        EXPECT_FALSE(dialog.Polling());
        Control<QCheckBox>(CCommTestDlg::kLogBox)->click();
        EXPECT_FALSE(m_logging);
        auto* timeout = Control<QSlider>(CCommTestDlg::kTimeoutSlider);
        timeout->setFocus();
        QTest::keyClick(timeout, Qt::Key_Home);
        EXPECT_EQ(m_timeout, CCommTestDlg::kSliderMinMs);

        dialog.AddResultLine(kCom, kController, 0, "", 0);
        Control<QPushButton>(CCommTestDlg::kCloseButton)->click();
        EXPECT_FALSE(dialog.Shown());
        EXPECT_TRUE(dialog.ResultLines().isEmpty());
    }

    TEST_F(CommTestDlgTest, EscapeOrTheCloseBoxActsAsClose)
    {
        for (const userinput::UserClose& close : userinput::kUserCloses) {
            SCOPED_TRACE(close.name);
            CCommTestDlg& dialog = Make();
            dialog.ShowDialog(true);
            Control<QPushButton>(CCommTestDlg::kStartButton)->click();
            dialog.AddResultLine(kCom, kController, 0, "", 0);
            Control<QListWidget>(CCommTestDlg::kResultList)->setFocus();
            close.act(*dialog.Window());
            EXPECT_FALSE(dialog.Window()->isVisible());
            EXPECT_FALSE(dialog.Shown());
            EXPECT_TRUE(dialog.ResultLines().isEmpty());
            EXPECT_TRUE(dialog.Polling());
            // Shown again by the host, it is the same window.
            dialog.ShowDialog(true);
            EXPECT_TRUE(dialog.Window()->isVisible());
        }
    }

    // The window has no default button: Enter elsewhere presses none (it used to press "Start", which empties
    // the list and the counts, wherever the focus was); a focused button is pressed with Enter or Space.
    TEST_F(CommTestDlgTest, EnterPressesOnlyTheFocusedButton)
    {
        struct Case {
            const char* name;
            int focus;
            Qt::Key key;
            bool polling; // afterwards
            bool listKept;
        };
        const Case cases[] = {
            { "result list", CCommTestDlg::kResultList, Qt::Key_Return, true, true },
            { "time-out slider", CCommTestDlg::kTimeoutSlider, Qt::Key_Enter, true, true },
            { "test count", CCommTestDlg::kTestCountEdit, Qt::Key_Return, true, true },
            { "log box", CCommTestDlg::kLogBox, Qt::Key_Return, true, true },
            { "Enter at Stop", CCommTestDlg::kStopButton, Qt::Key_Return, false, true },
            { "Enter at Clear", CCommTestDlg::kClearButton, Qt::Key_Enter, true, false },
            { "Space at Stop", CCommTestDlg::kStopButton, Qt::Key_Space, false, true },
            { "Space at Clear", CCommTestDlg::kClearButton, Qt::Key_Space, true, false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CCommTestDlg& dialog = Make();
            dialog.ShowDialog(true);
            Control<QPushButton>(CCommTestDlg::kStartButton)->click();
            dialog.SetCounts(4, 3, 1);
            dialog.AddResultLine(kCom, kController, 0, "", 0);
            auto* target = Control<QWidget>(c.focus);
            ASSERT_NE(target, nullptr);
            target->setFocus();
            QTest::keyClick(target, c.key);
            EXPECT_TRUE(dialog.Window()->isVisible());
            EXPECT_EQ(dialog.Polling(), c.polling);
            EXPECT_EQ(dialog.ResultLines().size(), c.listKept ? 1 : 0);
            EXPECT_EQ(std::make_tuple(dialog.TestCount(), dialog.SuccessCount(), dialog.FailureCount()),
                std::make_tuple(4, 3, 1));
            EXPECT_FALSE(m_logging);
        }
    }

    TEST_F(CommTestDlgTest, CaptionsFollowTheLanguage)
    {
        struct Case {
            uint32_t language;
            const char* title;
            const char* resultLabel;
            const char* period;
            const char* start;
        };
        const Case cases[] = { { 0, "通讯测试", "结果", "测试周期", "开始" },
            { 1, "Communication Test Infomation", "TestResult", "TimerSet Lenth", "Start" },
            { 7, "Communication Test Infomation", "", "TimerSet Lenth", "Start" } };
        for (const Case& c : cases) {
            m_language = c.language;
            CCommTestDlg& dialog = Make();
            dialog.ShowDialog(true);
            EXPECT_EQ(dialog.Window()->windowTitle(), QString::fromUtf8(c.title));
            EXPECT_EQ(Control<QLabel>(CCommTestDlg::kResultLabel)->text(), QString::fromUtf8(c.resultLabel));
            EXPECT_EQ(Control<QLabel>(CCommTestDlg::kPeriodLabel)->text(), QString::fromUtf8(c.period));
            EXPECT_EQ(Control<QPushButton>(CCommTestDlg::kStartButton)->text(), QString::fromUtf8(c.start));
        }
        EXPECT_EQ(Control<QGroupBox>(CCommTestDlg::kResultGroup)->title(), "Commucation Result");
    }

    TEST_F(CommTestDlgTest, DestroyingTheWindowStopsItsTimer)
    {
        CCommTestDlg& dialog = Make();
        QPointer<QDialog> window = dialog.Window();
        m_dialog.reset();
        EXPECT_TRUE(window.isNull());
    }

} // namespace
} // namespace qelcom
