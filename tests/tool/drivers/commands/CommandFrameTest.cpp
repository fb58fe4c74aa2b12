/*
 * Checks how CommandFrame::Run lets a command body in, wraps it and ends it, and how
 * CommandDisplay feeds the progress bar and the status text. The frame tests stand on
 * CommandsFixture, which clears the operating, saving and cancel flags first; a test then presets
 * a flag, passes a lambda as the body and reads back the return value, the flags and the message
 * lines. Bodies that throw go through a parameterised suite, one case per kind of exception.
 */
#include "CommandFrame.h"

#include "CommandsTestSupport.h"
#include "DisplayRecorder.h"

#include <ostream>
#include <stdexcept>

namespace commands_test
{

namespace
{
    const QString kBusy = QStringLiteral("正在进行操作，请等候...");
}

class CommandFrameTest : public CommandsFixture
{
};

TEST_F(CommandFrameTest, RefusedWhileAnotherCommandRunsWithTheBusyLine)
{
    // Set by hand, as if a command were in progress. Run has to refuse before it touches anything:
    // no body, no hidden editors, and no clearing of a flag that it did not set.
    ModPublic::g_bOperating = true;
    bool ran = false;
    EXPECT_FALSE(CommandFrame::Run(m_controller, [&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(Lines(), QStringList { kBusy });
    EXPECT_TRUE(ModPublic::g_bOperating) << "the running command keeps its flag";
    EXPECT_EQ(m_controller.hidden, 0);
}

// A count past the bar's maximum (a 310 of type 220 saving 248 devices a loop against 242 a loop) is
// not put into the bar, which keeps its last value; the status text still counts it.
TEST_F(CommandFrameTest, ProgressPastTheMaximumLeavesTheBarAtItsLastValue)
{
    const DisplayRecorder display;
    // 484 is two loops of 242. Two loops of 248 count up to 496, so 491 is a value such a save
    // does reach.
    CommandDisplay::SetProgressMax(484);
    CommandDisplay::SetProgressValue(481);
    CommandDisplay::SetProgressValue(491);
    EXPECT_EQ(CommandDisplay::ProgressValue(), 481);
    // A value below the range is dropped the same way: the bar stays at 481 and does not fall to
    // 0. Only the Reset below brings it there.
    CommandDisplay::SetProgressValue(-1);
    EXPECT_EQ(CommandDisplay::ProgressValue(), 481);
    CommandDisplay::Reset();
    EXPECT_EQ(CommandDisplay::ProgressValue(), 0);
}

TEST_F(CommandFrameTest, RefusedSilentlyWhileSaving)
{
    ModPublic::g_bSaving = true;
    bool ran = false;
    EXPECT_FALSE(CommandFrame::Run(m_controller, [&] { ran = true; }));
    EXPECT_FALSE(ran);
    // In contrast to the busy case no line is written, and the refused call must not leave the
    // operating flag set, or later commands would be refused as well.
    EXPECT_TRUE(FrmMsgBox::Text().isEmpty());
    EXPECT_FALSE(ModPublic::g_bOperating);
}

TEST_F(CommandFrameTest, BodyRunsWithEditorsHiddenOperatingSetAndAStaleCancelForgotten)
{
    ModPublic::g_bCancel = true; // pressed while the last item of an earlier command was sent
    // Both variables start at the opposite of what is expected, so the checks after Run also fail
    // if the body was not called.
    bool operatingInside = false;
    bool cancelInside = true;
    EXPECT_TRUE(CommandFrame::Run(m_controller, [&] {
        operatingInside = ModPublic::g_bOperating;
        cancelInside = ModPublic::g_bCancel;
        // A second command arriving meanwhile is refused.
        EXPECT_FALSE(CommandFrame::Run(m_controller, [] { ADD_FAILURE() << "nested command ran"; }));
    }));
    EXPECT_TRUE(operatingInside);
    EXPECT_FALSE(cancelInside);
    // One, not two: the refused inner call did not hide the editors again. The single busy line
    // checked below comes from that inner call too.
    EXPECT_EQ(m_controller.hidden, 1);
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(Lines(), QStringList { kBusy });
}

TEST_F(CommandFrameTest, CancelPressedDuringACommandDoesNotOutliveIt)
{
    // The body raises the flag itself, after Run has cleared any stale one, so a false afterwards
    // shows that Run clears it on the way out as well.
    CommandFrame::Run(m_controller, [] { ModPublic::g_bCancel = true; });
    EXPECT_FALSE(ModPublic::g_bCancel);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// One way for a body to fail: the name labels the test, the body throws, and the line is the exact
// message expected for it.
struct FailureCase {
    const char* name;
    std::function<void()> body;
    QString line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandFrameFailureTest : public CommandsFixture, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(CommandFrameFailureTest, UnexpectedFailureEndsAtTheCommonExitWithOneLine)
{
    // The state of a command stopped at 4 of 10. Without these starting values the checks for 0
    // and an empty panel would pass even if nothing were reset.
    m_bar.SetMax(10);
    m_bar.SetValue(4);
    m_status.SetPanelText(1, QStringLiteral("正在 下载 设备:4/10"));
    // True although the body throws: the result says that the command was let in, not that it
    // succeeded.
    EXPECT_TRUE(CommandFrame::Run(m_controller, GetParam().body));
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(Lines(), QStringList { GetParam().line });
    EXPECT_EQ(m_bar.Value(), 0);
    EXPECT_EQ(m_status.PanelText(1), QString());
}

// CommandFailure brings its own text, a std::exception gives its what(), and a thrown int has no
// text, so it ends as 未知错误. The last lambda turns the case name into the test's suffix, so names
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Failures, CommandFrameFailureTest,
    ::testing::Values(FailureCase { "CommandFailure",
                          [] { throw CommandFailure(QStringLiteral("第3行没有对应的记录(key)")); },
                          QStringLiteral("操作出错: 第3行没有对应的记录(key)") },
        FailureCase { "StdException", [] { throw std::runtime_error("bad value"); },
            QStringLiteral("操作出错: bad value") },
        FailureCase { "Other", [] { throw 42; }, QStringLiteral("操作出错: 未知错误") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandDisplayText, StatusTextHasNoOtherBlanks)
{
    // The blank before 设备 is part of the argument; StatusText adds only the one after 正在.
    EXPECT_EQ(CommandDisplay::StatusText(QStringLiteral("下载"), QStringLiteral(" 设备:"), 3, 10),
        QStringLiteral("正在 下载 设备:3/10"));
    EXPECT_EQ(CommandDisplay::StatusText(QStringLiteral("保存"), QStringLiteral(" 手动键:"), 2, 64,
                  QStringLiteral(" 在手动盘 1 在回路 3")),
        QStringLiteral("正在 保存 手动键:2/64 在手动盘 1 在回路 3"));
}

} // namespace commands_test
