/*
 * Tests the prompter that answers dialogs from a script instead of showing them. Answers are
 * queued by chained calls; a dialog call takes one that fits its kind, and the dialog is recorded
 * in shown() whether or not an answer was found. Without a fitting answer or an answerer the call
 * records an error and returns what closing the dialog would give, so the code under test carries
 * on. Errors collect in errors() and also go to a handler if one is set, and pendingAnswers()
 * tells what was left over.
 */
#include "ScriptedPrompter.h"

#include "PrompterGuard.h"

#include <gtest/gtest.h>

using namespace prompter;

namespace
{

// A scripted prompter whose errors the test reads instead of failing at once.
struct ScriptedPrompterTest : ::testing::Test {
    ScriptedPrompter scripted;
    // The order of these two members matters: the scope must end before the prompter it installed
    // is destroyed.
    ScopedPrompter scope { scripted };
};

TEST_F(ScriptedPrompterTest, MessageBoxRecordsWhatWasShownAndAnswersFromTheQueue)
{
    // The first answer accepts any message; the second also names the text its box is expected to
    // show.
    scripted.answerMsgBox(vbNo).answerMsgBox(QStringLiteral("已保存"), vbOK);

    EXPECT_EQ(
        MsgBox(QStringLiteral("保存当前的定义吗?"), vbYesNo + vbQuestion, QStringLiteral("提示")), vbNo);
    EXPECT_EQ(MsgBox(QStringLiteral("已保存")), vbOK);

    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(scripted.shown().size(), 2u);
    const ShownDialog& first = scripted.shown()[0];
    EXPECT_EQ(first.kind, DialogKind::MessageBox);
    EXPECT_EQ(first.title, QStringLiteral("提示"));
    EXPECT_EQ(first.text, QStringLiteral("保存当前的定义吗?"));
    // The style was passed as one sum, vbYesNo + vbQuestion, and is recorded split into buttons
    // and icon.
    EXPECT_EQ(first.buttons, vbYesNo);
    EXPECT_EQ(first.icon, vbQuestion);
    // No title given: the application title.
    EXPECT_EQ(scripted.shown()[1].title, QStringLiteral("QelCfg"));
    EXPECT_EQ(scripted.shown()[1].icon, 0);
    EXPECT_TRUE(scripted.errors().isEmpty());
    EXPECT_EQ(scripted.pendingAnswers(), 0u);
}

// The expected value is the result of closing a box of that style. Icon and default-button flags
// in the style must not change it.
struct CloseCase {
    const char* name;
    int style;
    int expected;
};

class UnexpectedMessageBox : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(UnexpectedMessageBox, IsAnErrorAndAnsweredAsIfClosed)
{
    ScriptedPrompter scripted;
    ScopedPrompter scope(scripted);
    QStringList reported;
    scripted.setErrorHandler([&](const QString& e) { reported << e; });

    EXPECT_EQ(MsgBox(QStringLiteral("删除吗?"), GetParam().style), GetParam().expected);
    ASSERT_EQ(scripted.errors().size(), 1);
    EXPECT_TRUE(scripted.errors()[0].contains(QStringLiteral("删除吗?")));
    // The handler gets the same text that errors() stores, once for each error.
    EXPECT_EQ(reported, scripted.errors());
    EXPECT_EQ(scripted.shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Styles, UnexpectedMessageBox,
    ::testing::Values(CloseCase { "OKOnly", vbOKOnly, vbOK },
        CloseCase { "OKCancel", vbOKCancel + vbExclamation, vbCancel },
        CloseCase { "YesNoCancel", vbYesNoCancel, vbCancel },
        CloseCase { "YesNo", vbYesNo + vbQuestion + vbDefaultButton2, vbNo },
        CloseCase { "RetryCancel", vbRetryCancel, vbCancel },
        CloseCase { "AbortRetryIgnore", vbAbortRetryIgnore + vbCritical, vbAbort }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedPrompterTest, AnswerOfAnotherKindStaysQueuedForItsDialog)
{
    scripted.answerOpen(QStringLiteral("/tmp/a.mdb"));

    // The queued file answer does not fit a message box, so it stays in the queue and the box gets
    // its close result, No.
    EXPECT_EQ(MsgBox(QStringLiteral("x"), vbYesNo), vbNo);
    ASSERT_EQ(scripted.errors().size(), 1);
    EXPECT_EQ(scripted.pendingAnswers(), 1u);

    EXPECT_EQ(current().ShowOpen({}), QStringLiteral("/tmp/a.mdb"));
    // Still one error: the open dialog found its answer waiting and added none.
    EXPECT_EQ(scripted.errors().size(), 1);
}

TEST_F(ScriptedPrompterTest, ScriptingAButtonTheBoxDoesNotHaveIsAnError)
{
    scripted.answerMsgBox(vbYes);
    // The box has no Yes button, so the scripted answer is refused and the close result, OK, comes
    // back.
    EXPECT_EQ(MsgBox(QStringLiteral("完成"), vbOKOnly), vbOK);
    EXPECT_EQ(scripted.errors().size(), 1);
}

TEST_F(ScriptedPrompterTest, ExpectedTextMismatchIsAnErrorButStillAnswers)
{
    scripted.answerMsgBox(QStringLiteral("A"), vbYes);
    // The mismatch is only reported: the scripted Yes is returned, not the close result No. The
    // error quotes the text that was expected.
    EXPECT_EQ(MsgBox(QStringLiteral("B"), vbYesNo), vbYes);
    ASSERT_EQ(scripted.errors().size(), 1);
    EXPECT_TRUE(scripted.errors()[0].contains(QStringLiteral("\"A\"")));
}

// Three title cases: given, given empty (empty caption), omitted (the application title setting).
TEST_F(ScriptedPrompterTest, TitleGivenEmptyOrOmitted)
{
    scripted.answerMsgBox(vbOK).answerMsgBox(vbOK).answerMsgBox(vbOK).answerMsgBox(vbOK);
    MsgBox(QStringLiteral("a"), vbOKOnly, QStringLiteral("导入有误"));
    MsgBox(QStringLiteral("在第1行输入关系符号"), vbOKOnly, QStringLiteral(""));
    MsgBox(QStringLiteral("串口打开失败，请检查！"));
    setApplicationTitle(QStringLiteral("配置工具"));
    MsgBox(QStringLiteral("检测正常"));
    // The title is a setting shared by the whole process, so it is put back for later tests, and
    // before the first ASSERT, which could leave the function early.
    setApplicationTitle(QString::fromLatin1(kApplicationTitle));
    const auto& shown = scripted.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].titleKind, TitleKind::Given);
    EXPECT_EQ(shown[0].title, QStringLiteral("导入有误"));
    EXPECT_EQ(shown[1].titleKind, TitleKind::Empty);
    EXPECT_EQ(shown[1].title, QString());
    EXPECT_EQ(shown[2].titleKind, TitleKind::Omitted);
    // The title is recorded when the box is shown, so the later change of setting does not alter
    // this entry.
    EXPECT_EQ(shown[2].title, QStringLiteral("QelCfg"));
    EXPECT_EQ(shown[3].title, QStringLiteral("配置工具"));
}

// The answerer takes the boxes the queue has no answer left for: the queue first, then the answerer; a
// button the box lacks gives the box's close result; no error either way.
TEST_F(ScriptedPrompterTest, AnswererAnswersWhatTheQueueLeaves)
{
    QStringList asked;
    // The queued Yes serves the first box. The second goes to the answerer, which says No; for the
    // third it says Retry, which a Yes/No/Cancel box lacks, so the result is Cancel.
    scripted.setAnswerer([&](const ShownDialog& d) {
        asked << d.text;
        return d.buttons == vbYesNo ? vbNo : vbRetry;
    });
    scripted.answerMsgBox(vbYes);

    EXPECT_EQ(MsgBox(QStringLiteral("一"), vbYesNo), vbYes);
    EXPECT_EQ(MsgBox(QStringLiteral("二"), vbYesNo), vbNo);
    EXPECT_EQ(MsgBox(QStringLiteral("三"), vbYesNoCancel), vbCancel);

    EXPECT_EQ(asked, (QStringList { QStringLiteral("二"), QStringLiteral("三") }));
    EXPECT_EQ(scripted.shownTexts(), (QStringList { QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三") }));
    EXPECT_TRUE(scripted.errors().isEmpty());
}

TEST_F(ScriptedPrompterTest, WhileOpenRunsBeforeTheAnswerReturns)
{
    QStringList order;
    scripted.setWhileOpen([&](const ShownDialog& d) { order << QStringLiteral("open ") + d.text; });
    scripted.answerMsgBox(vbYes);
    order << QStringLiteral("answer %1").arg(MsgBox(QStringLiteral("删除吗？"), vbYesNo));
    // The callback's entry comes first, and 6 is the numeric value of vbYes.
    EXPECT_EQ(order, (QStringList { "open 删除吗？", "answer 6" }));
}

TEST_F(ScriptedPrompterTest, InputBoxAnswersAndCancels)
{
    scripted.answerInput(QStringLiteral("12")).cancelInput();

    // The scripted "12" wins over the default "1", which is only recorded.
    EXPECT_EQ(InputBox(QStringLiteral("回路号"), {}, QStringLiteral("1")), QStringLiteral("12"));
    EXPECT_EQ(InputBox(QStringLiteral("回路号")), std::nullopt);
    ASSERT_EQ(scripted.shown().size(), 2u);
    EXPECT_EQ(scripted.shown()[0].kind, DialogKind::InputBox);
    EXPECT_EQ(scripted.shown()[0].title, QStringLiteral("QelCfg"));
    EXPECT_EQ(scripted.shown()[0].defaultText, QStringLiteral("1"));
    EXPECT_TRUE(scripted.errors().isEmpty());
}

TEST_F(ScriptedPrompterTest, FileDialogsRecordTheRequestAndTellOpenFromSave)
{
    // The answers are used as save, cancelled open, then open. The second save in between finds
    // only the open answer, so it fails with an error and leaves that answer for the last call; it
    // is still recorded, which makes four dialogs.
    scripted.answerSave(QStringLiteral("/b/x.mdb")).cancelFile().answerOpen(QStringLiteral("/b/y.mdb"));
    FileDialogRequest request;
    request.title = QStringLiteral("备份");
    request.filter = QStringLiteral("Database File(*.mdb)|*.mdb");
    request.initDir = QStringLiteral("/b");

    EXPECT_EQ(current().ShowSave(request), QStringLiteral("/b/x.mdb"));
    EXPECT_EQ(current().ShowOpen(request), std::nullopt);
    // An open answer does not fit a save dialog.
    EXPECT_EQ(current().ShowSave(request), std::nullopt);
    EXPECT_EQ(scripted.errors().size(), 1);
    EXPECT_EQ(current().ShowOpen(request), QStringLiteral("/b/y.mdb"));

    ASSERT_EQ(scripted.shown().size(), 4u);
    EXPECT_EQ(scripted.shown()[0].kind, DialogKind::FileSave);
    EXPECT_EQ(scripted.shown()[0].file.filter, request.filter);
    EXPECT_EQ(scripted.shown()[0].file.initDir, QStringLiteral("/b"));
    EXPECT_EQ(scripted.shown()[1].kind, DialogKind::FileOpen);
}

TEST_F(ScriptedPrompterTest, ColourDialogUsesVbColours)
{
    // VB keeps red in the lowest byte, so 0x0000FF is red.
    scripted.answerColor(0x0000FF).cancelColor();
    EXPECT_EQ(current().ShowColor(0xFFFFFF), 0x0000FF);
    EXPECT_EQ(current().ShowColor(0xFF), std::nullopt);
    EXPECT_EQ(scripted.shown()[0].initialColor, 0xFFFFFF);
    EXPECT_TRUE(scripted.errors().isEmpty());
}

TEST(PrompterInstall, ScopesNestAndRestore)
{
    // Whatever prompter is current at the start is the reference, so the test does not depend on
    // which one that is.
    Prompter* const original = &current();
    ScriptedPrompter outer;
    {
        ScopedPrompter a(outer);
        EXPECT_EQ(&current(), &outer);
        ScriptedPrompter inner;
        {
            ScopedPrompter b(inner);
            EXPECT_EQ(&current(), &inner);
        }
        // Leaving the inner scope brings back the prompter that was current when it began, not a
        // fixed default.
        EXPECT_EQ(&current(), &outer);
    }
    EXPECT_EQ(&current(), original);
}

TEST(PrompterGuardHelper, AnswersThroughTheGuard)
{
    // Creating the guard is enough to route MsgBox to its scripted prompter, which the arrow
    // operator reaches.
    PrompterGuard guard;
    guard->answerMsgBox(QStringLiteral("确定吗?"), vbYes);
    EXPECT_EQ(MsgBox(QStringLiteral("确定吗?"), vbYesNo), vbYes);
}

} // namespace
