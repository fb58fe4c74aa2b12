/*
 * Drives the real Qt dialogs without a user and checks what they show and what they answer. A
 * dialog call blocks until its dialog closes, so each test first queues a zero-delay timer; it
 * fires inside the dialog's event loop, finds the dialog as the active modal widget, reads its
 * state and closes it. What the timer saw is kept in locals and compared after the call has
 * returned. The fixture installs a QtPrompter as the current prompter, which MsgBox, InputBox and
 * current() then reach. The filter conversions are checked from a table, without any dialog.
 */
#include "QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QCloseEvent>
#include <functional>
#include <string>
#include <utility>
#include <gtest/gtest.h>

using namespace prompter;

namespace
{

// One conversion: vb holds description and pattern in turn, separated by bars, and qt holds one
// entry for each such pair. The name becomes part of the test name, so it may contain only
// letters, digits and underscores.
struct FilterCase {
    const char* name;
    const char* vb;
    QStringList qt;
};

class FilterConversion : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FilterConversion, MatchesQtNameFilters)
{
    EXPECT_EQ(toQtNameFilters(QString::fromUtf8(GetParam().vb)), GetParam().qt);
}

// The pattern is appended in brackets unless the description already ends with it: "Excel (old)"
// gains " (*.xls)", while "Database File(*.mdb)" stays as it is. Semicolons between patterns
// become spaces, and a description without a pattern yields no entry.
INSTANTIATE_TEST_SUITE_P(Cases, FilterConversion,
    ::testing::Values(FilterCase { "One", "Database File(*.mdb)|*.mdb", { "Database File(*.mdb)" } },
        FilterCase { "Two", "图标 (*.ico)|*.ico|All|*.*", { "图标 (*.ico)", "All (*.*)" } },
        FilterCase { "OtherBrackets", "Excel (old)|*.xls", { "Excel (old) (*.xls)" } },
        FilterCase { "SeveralPatterns", "Excel|*.xls;*.xlsx", { "Excel (*.xls *.xlsx)" } },
        FilterCase { "Empty", "", {} }, FilterCase { "NoPattern", "Lonely", {} }),
    [](const auto& info) { return std::string(info.param.name); });

// The real prompter, driven by pressing a button of the modal box once it is open.
class QtPrompterTest : public ::testing::Test
{
protected:
    QtPrompter qt;
    // Declared after qt so that it is destroyed first, and the previous prompter is current again
    // before qt goes away.
    ScopedPrompter scope { qt };
};

TEST_F(QtPrompterTest, MessageBoxShowsPlainTextAndMapsTheButtonPressed)
{
    QString seenTitle;
    QString seenText;
    Qt::TextFormat seenFormat = Qt::AutoText;
    bool noWasDefault = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenFormat = box->textFormat();
        noWasDefault = box->defaultButton() == box->button(QMessageBox::No);
        // Ends the box, so everything worth knowing about it must have been read before this.
        box->button(QMessageBox::Yes)->click();
    });
    // The text contains markup and an ampersand to prove that it is shown literally. The second
    // button of a Yes/No box is No, hence the check on the default.
    const int result = MsgBox(QStringLiteral("<b>A&B</b>"), vbYesNo + vbQuestion + vbDefaultButton2);
    EXPECT_EQ(result, vbYes);
    EXPECT_EQ(seenTitle, QStringLiteral("QelCfg"));
    EXPECT_EQ(seenText, QStringLiteral("<b>A&B</b>"));
    EXPECT_EQ(seenFormat, Qt::PlainText);
    EXPECT_TRUE(noWasDefault);
}

// Escape and the close box answer what closing the box answers: No to a Yes/No question (every one the
// program asks is asked so that No changes nothing) and to a Yes/No/Cancel question whose Cancel goes
// on; Cancel where Cancel is the choice that changes nothing; OK on a notice. The box keeps its close
// box.
TEST_F(QtPrompterTest, EscapeAndTheCloseBoxAnswerTheChoiceThatChangesNothing)
{
    struct Case {
        int style;
        int result;
    };
    // The two vbYesNoCancel rows differ only in kCloseAnswersNo, which turns the closing answer
    // from Cancel into No.
    const Case cases[] = { { vbYesNo, vbNo }, { vbYesNo + vbDefaultButton1, vbNo },
        { vbYesNoCancel, vbCancel }, { vbYesNoCancel + kCloseAnswersNo, vbNo }, { vbOKOnly, vbOK },
        { vbOKCancel, vbCancel } };
    // The user's two ways out: Escape at the box, and the window system's close request.
    const std::pair<const char*, std::function<void(QMessageBox&)>> closes[] = {
        { "Escape",
            [](QMessageBox& box) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                // Key events go to the widget with the focus, as real typing would; the box itself
                // takes them if no child has it.
                QWidget* focused = box.focusWidget() ? box.focusWidget() : &box;
                QApplication::sendEvent(focused, &press);
                QApplication::sendEvent(focused, &release);
            } },
        { "close box",
            [](QMessageBox& box) {
                QCloseEvent close;
                // Sent to the native window rather than to the widget, so the request takes the
                // path of one from the window system.
                QCoreApplication::sendEvent(box.windowHandle(), &close);
            } },
    };
    for (const Case& c : cases) {
        for (const auto& [name, close] : closes) {
            SCOPED_TRACE(std::to_string(c.style) + " " + name);
            bool stillOpen = false;
            bool closeButton = false;
            QTimer::singleShot(0, [&, act = close] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
                act(*box);
                // Lets events posted by the closing action run before visibility is read.
                QApplication::processEvents();
                stillOpen = box->isVisible();
                // If the action did not close the box, a button does, so that MsgBox returns and
                // the test reports a failure instead of hanging.
                if (stillOpen)
                    box->buttons().constFirst()->click();
            });
            EXPECT_EQ(MsgBox(QStringLiteral("保存吗？"), c.style, QStringLiteral("提示")), c.result);
            EXPECT_FALSE(stillOpen);
            EXPECT_TRUE(closeButton);
        }
    }
}

TEST_F(QtPrompterTest, SaveDialogNeitherAsksBeforeOverwritingNorAddsAnExtension)
{
    // Both locals start at the opposite of what is expected, so the test also fails if the timer
    // never reaches the dialog.
    bool confirmOverwrite = true;
    QString suffix = QStringLiteral("x");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        confirmOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        suffix = dialog->defaultSuffix();
        dialog->reject();
    });
    FileDialogRequest request;
    request.title = QStringLiteral("Backup database to...");
    request.filter = QStringLiteral("Database File(*.mdb)|*.mdb");
    EXPECT_EQ(current().ShowSave(request), std::nullopt);
    EXPECT_FALSE(confirmOverwrite);
    EXPECT_TRUE(suffix.isEmpty());
}

TEST_F(QtPrompterTest, InputBoxCancelAnswersNothing)
{
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    // Cancelling must give no value at all, not the default text "x".
    EXPECT_EQ(InputBox(QStringLiteral("名称"), {}, QStringLiteral("x")), std::nullopt);
}

TEST_F(QtPrompterTest, InputBoxAcceptAnswersTheText)
{
    QString ok;
    QString cancel;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ok = dialog->okButtonText();
        cancel = dialog->cancelButtonText();
        dialog->setTextValue(QStringLiteral("新名称"));
        dialog->accept();
    });
    EXPECT_EQ(InputBox(QStringLiteral("名称")), QStringLiteral("新名称"));
    EXPECT_EQ(ok, QStringLiteral("确定"));
    EXPECT_EQ(cancel, QStringLiteral("取消"));
}

// Every standard button reads in Chinese, in the order of the box's buttons, and maps back to its
// answer; Qt's own translation is loaded for its dialogs.
TEST_F(QtPrompterTest, StandardButtonsReadInChinese)
{
    struct Case {
        int style;
        QStringList texts;
        int pressed; // index into texts
        int result;
    };
    // For example, the vbYesNo row presses index 1, the button reading 否, and expects vbNo.
    const Case cases[] = {
        { vbOKOnly, { QStringLiteral("确定") }, 0, vbOK },
        { vbOKCancel, { QStringLiteral("确定"), QStringLiteral("取消") }, 1, vbCancel },
        { vbYesNo, { QStringLiteral("是"), QStringLiteral("否") }, 1, vbNo },
        { vbYesNoCancel, { QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消") }, 0, vbYes },
        { vbRetryCancel, { QStringLiteral("重试"), QStringLiteral("取消") }, 0, vbRetry },
        { vbAbortRetryIgnore, { QStringLiteral("中止"), QStringLiteral("重试"), QStringLiteral("忽略") }, 2,
            vbIgnore },
    };
    for (const Case& c : cases) {
        QStringList seen;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QAbstractButton* press = nullptr;
            // The button is looked up by its visible text, so a wrong label already fails here,
            // before any answer is compared.
            for (QAbstractButton* button : box->buttons()) {
                seen << button->text();
                if (button->text() == c.texts.value(c.pressed))
                    press = button;
            }
            ASSERT_NE(press, nullptr);
            press->click();
        });
        EXPECT_EQ(MsgBox(QStringLiteral("问题"), c.style), c.result) << c.style;
        // Both lists are sorted, so the comparison covers which texts appear and not their order,
        // which depends on the platform's button layout.
        seen.sort();
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(seen, expected) << c.style;
    }
    // Called after the loop, so the button texts checked above do not depend on this call.
    ASSERT_TRUE(InstallChineseTranslation()) << "qtbase_zh_CN.qm (qt6-translations-l10n) is missing";
    EXPECT_TRUE(InstallChineseTranslation()); // once per process
    // A lookup without a translation returns the source text, so a different result shows that
    // Qt's catalogue is in use.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Open"));
}

} // namespace
