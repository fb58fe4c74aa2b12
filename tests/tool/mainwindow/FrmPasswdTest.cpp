#include "FrmPasswd.h"

#include "AppInstance.h"
#include "CloseBox.h"
#include "FrmModifyPasswd.h"
#include "InstanceLock.h"
#include "PasswordStore.h"
#include "PrompterGuard.h"
#include "TextBox.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// What the program's event loop returns when the test itself has to end it; 0 is the program's quit.
constexpr int kStillRunning = 99;
constexpr int kHandedOver = 77;
// Long enough for a quit that comes; a program that would run on is ended by the test after it.
constexpr int kGuardMs = 3000;

// Runs the program's event loop as main() does, with `act` as the first thing that happens in it;
// answers what the loop returned.
int RunEventLoop(const std::function<void()>& act)
{
    // As in the program: the last window closing does not end it (a dialog hands over to the next).
    const bool quitOnLastClosed = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    const auto restore = qScopeGuard([quitOnLastClosed] { QApplication::setQuitOnLastWindowClosed(quitOnLastClosed); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
    guard.start(kGuardMs);
    QTimer::singleShot(0, act);
    return QCoreApplication::exec();
}

std::vector<QWidget*> LoginsOnShow()
{
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<FrmPasswd*>(w) && w->isVisible())
            shown.push_back(w);
    return shown;
}

// The logins an earlier case left on show (a change dialog shows one) go first.
void CloseLeftOverLogins()
{
    for (QWidget* w : LoginsOnShow())
        delete w;
}

class FrmPasswdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QELCFG_HOME", m_dir.path().toLocal8Bit());
        FrmPasswd::onLoggedIn = [this] { ++m_loggedIn; };
        FrmPasswd::onModify = [this] { ++m_modify; };
    }
    void TearDown() override
    {
        FrmPasswd::onLoggedIn = nullptr;
        FrmPasswd::onModify = [] { FrmModifyPasswd::ShowModify(); };
        AppInstance::ReleaseLock();
        qunsetenv("QELCFG_HOME");
    }
    QTemporaryDir m_dir;
    PrompterGuard m_prompter;
    int m_loggedIn = 0;
    int m_modify = 0;
};
} // namespace

TEST_F(FrmPasswdTest, WrongPasswordKeepsTheDialogAndEnterActsAsOk)
{
    FrmPasswd dialog;
    ASSERT_TRUE(dialog.Form_Load());
    EXPECT_FALSE(dialog.cmdModify->isEnabled());
    dialog.txtPasswd->SetText(QStringLiteral("123"));
    m_prompter->answerMsgBox(QStringLiteral("输入错误，请检查后重新输入!"), prompter::vbOK);
    dialog.CmdOK_Click();
    m_prompter->answerMsgBox(QStringLiteral("输入错误，请检查后重新输入!"), prompter::vbOK);
    int enter = 13;
    dialog.txtPasswd->onKeyDown(enter, 0);
    EXPECT_EQ(m_loggedIn, 0);
    EXPECT_EQ(dialog.txtPasswd->Text(), QStringLiteral("123"));
    // The box's own title: the application title.
    EXPECT_EQ(m_prompter->shown()[0].titleKind, prompter::TitleKind::Omitted);
}

TEST_F(FrmPasswdTest, PasswordBoxesShowEachTypedCharacterAsAStar)
{
    FrmPasswd login;
    FrmModifyPasswd change;
    for (QLineEdit* box : { static_cast<QLineEdit*>(login.txtPasswd), static_cast<QLineEdit*>(change.txtNewPasswd),
             static_cast<QLineEdit*>(change.txtSecondPasswd) }) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->ensurePolished();
        QStyleOptionFrame option;
        option.initFrom(box);
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        EXPECT_EQ(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, box), '*');
    }
}

TEST_F(FrmPasswdTest, MasterPasswordLogsInAndEnablesTheChange)
{
    FrmPasswd dialog;
    ASSERT_TRUE(dialog.Form_Load());
    dialog.txtPasswd->typeText(QStringLiteral("475"));
    EXPECT_TRUE(dialog.cmdModify->isEnabled());
    dialog.cmdModify_Click();
    EXPECT_EQ(m_modify, 1);
    FrmPasswd again;
    ASSERT_TRUE(again.Form_Load());
    again.txtPasswd->SetText(QStringLiteral("475"));
    again.CmdOK_Click();
    EXPECT_EQ(m_loggedIn, 1);
}

TEST_F(FrmPasswdTest, ChangeDialogWritesOnlyMatchingEntries)
{
    FrmModifyPasswd change;
    change.txtNewPasswd->SetText(QStringLiteral("abc"));
    change.txtSecondPasswd->SetText(QStringLiteral("abd"));
    change.cmdOK_Click();
    EXPECT_TRUE(PasswordStore().EnablesModify(QStringLiteral("475")));
    change.txtSecondPasswd->SetText(QStringLiteral("abc"));
    change.cmdOK_Click();
    const PasswordStore store;
    EXPECT_TRUE(store.AcceptsLogin(QStringLiteral("abc")));
    EXPECT_FALSE(store.EnablesModify(QStringLiteral("475")));
    EXPECT_TRUE(store.AcceptsLogin(QStringLiteral("475")));
}

// A new password that cannot be written (here the user file's place is taken by a folder) is said
// so; the dialog stays with the login hidden, and the old password still logs in.
TEST_F(FrmPasswdTest, ChangeThatCannotBeWrittenIsSaidAndKeepsTheDialog)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QString::fromLatin1(PasswordStore::kUserIniName)));
    CloseLeftOverLogins();
    QPointer<FrmModifyPasswd> change = FrmModifyPasswd::ShowModify();
    change->txtNewPasswd->setFocus();
    change->txtNewPasswd->typeText(QStringLiteral("abc"));
    change->txtSecondPasswd->typeText(QStringLiteral("abc"));
    m_prompter->answerMsgBox(QStringLiteral("新密码没能保存，原密码仍然有效!"), prompter::vbOK);
    QTest::mouseClick(change->cmdOK, Qt::LeftButton);
    ASSERT_EQ(m_prompter->shown().size(), 1U);
    EXPECT_EQ(m_prompter->shown()[0].title, QStringLiteral("提示"));
    ASSERT_FALSE(change.isNull());
    EXPECT_TRUE(change->isVisible());
    EXPECT_TRUE(LoginsOnShow().empty());
    EXPECT_TRUE(PasswordStore().AcceptsLogin(QStringLiteral("475")));
    EXPECT_FALSE(PasswordStore().AcceptsLogin(QStringLiteral("abc")));
    delete change.data();
}

TEST_F(FrmPasswdTest, SecondInstanceClosesTheLoginSilently)
{
    // Another process's lock is played by a second lock object on the same folder.
    instance::InstanceLock held(m_dir.path().toStdString());
    ASSERT_EQ(held.TryAcquire(), instance::InstanceLock::Result::Acquired);
    EXPECT_EQ(FrmPasswd::ShowLogin(), nullptr);
    EXPECT_TRUE(m_prompter->shown().empty());
}

TEST_F(FrmPasswdTest, EscapeOrTheCloseBoxAtTheLoginEndsTheProgram)
{
    for (const userinput::UserClose& close : userinput::kUserCloses) {
        SCOPED_TRACE(close.name);
        CloseLeftOverLogins();
        QPointer<FrmPasswd> login = FrmPasswd::ShowLogin();
        ASSERT_TRUE(login);
        login->txtPasswd->setFocus();
        login->txtPasswd->typeText(QStringLiteral("47"));
        // The program ends as by "取  消": its event loop returns, so the process exits and its
        // instance lock goes with it.
        EXPECT_EQ(RunEventLoop([&] { close.act(*login); }), 0);
        EXPECT_TRUE(login.isNull() || !login->isVisible());
        EXPECT_TRUE(LoginsOnShow().empty());
        EXPECT_EQ(m_loggedIn, 0);
        EXPECT_EQ(m_modify, 0);
        AppInstance::ReleaseLock();
    }
}

TEST_F(FrmPasswdTest, TheLoginsOwnHandoversDoNotEndTheProgram)
{
    // A good password and "修  改" close the login too: the program goes on with the next window.
    const std::vector<std::pair<const char*, std::function<void(FrmPasswd&)>>> handovers {
        { "login", [](FrmPasswd& login) { QTest::mouseClick(login.CmdOK, Qt::LeftButton); } },
        { "modify", [](FrmPasswd& login) { QTest::mouseClick(login.cmdModify, Qt::LeftButton); } },
        // Enter at a button with the focus clicks that button.
        { "Enter at 确定",
            [](FrmPasswd& login) {
                login.CmdOK->setFocus();
                QTest::keyClick(login.CmdOK, Qt::Key_Return);
            } },
        { "Enter at 修改",
            [](FrmPasswd& login) {
                login.cmdModify->setFocus();
                QTest::keyClick(login.cmdModify, Qt::Key_Return);
            } },
    };
    for (const auto& [name, press] : handovers) {
        SCOPED_TRACE(name);
        QPointer<FrmPasswd> login = FrmPasswd::ShowLogin();
        ASSERT_TRUE(login);
        login->txtPasswd->typeText(QStringLiteral("475"));
        const int returned = RunEventLoop([&, press = press] {
            press(*login);
            QTimer::singleShot(0, [] { QCoreApplication::exit(kHandedOver); });
        });
        EXPECT_EQ(returned, kHandedOver);
        EXPECT_TRUE(login.isNull() || !login->isVisible());
        AppInstance::ReleaseLock();
    }
    EXPECT_EQ(m_loggedIn, 2);
    EXPECT_EQ(m_modify, 2);
}

TEST_F(FrmPasswdTest, EnterAtAFocusedCancelEndsTheProgram)
{
    CloseLeftOverLogins();
    QPointer<FrmPasswd> login = FrmPasswd::ShowLogin();
    ASSERT_TRUE(login);
    login->txtPasswd->typeText(QStringLiteral("475"));
    EXPECT_EQ(RunEventLoop([&] {
        login->cmdCancel->setFocus();
        QTest::keyClick(login->cmdCancel, Qt::Key_Enter);
    }),
        0);
    EXPECT_TRUE(login.isNull() || !login->isVisible());
    EXPECT_EQ(m_loggedIn, 0);
    EXPECT_EQ(m_modify, 0);
    AppInstance::ReleaseLock();
}

TEST_F(FrmPasswdTest, EscapeOrTheCloseBoxAtThePasswordChangeShowsTheLoginAgain)
{
    for (const userinput::UserClose& close : userinput::kUserCloses) {
        SCOPED_TRACE(close.name);
        CloseLeftOverLogins();
        QPointer<FrmModifyPasswd> change = FrmModifyPasswd::ShowModify();
        change->txtNewPasswd->setFocus();
        change->txtNewPasswd->typeText(QStringLiteral("abc"));
        change->txtSecondPasswd->typeText(QStringLiteral("abc"));
        close.act(*change);
        EXPECT_TRUE(change.isNull() || !change->isVisible());
        // As "取  消": nothing written, the login on show again with an empty box.
        const std::vector<QWidget*> logins = LoginsOnShow();
        ASSERT_EQ(logins.size(), 1U);
        auto* login = static_cast<FrmPasswd*>(logins.front());
        EXPECT_TRUE(login->txtPasswd->Text().isEmpty());
        EXPECT_TRUE(PasswordStore().EnablesModify(QStringLiteral("475")));
        delete login;
        AppInstance::ReleaseLock();
    }
}

// The password change has no default button: Enter in its boxes presses nothing. It used to press
// "确  认", so Enter in the fresh dialog stored the empty password and went back to the login.
TEST_F(FrmPasswdTest, EnterAtThePasswordChangePressesNothing)
{
    struct Case {
        const char* name;
        const char* typed; // into both boxes
        bool inSecond; // Enter pressed in the confirmation box, else in the first
    };
    const Case cases[] = { { "empty boxes", "", false }, { "typed, in the confirmation", "abc", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseLeftOverLogins();
        QPointer<FrmModifyPasswd> change = FrmModifyPasswd::ShowModify();
        change->txtNewPasswd->setFocus();
        change->txtNewPasswd->typeText(QString::fromUtf8(c.typed));
        change->txtSecondPasswd->typeText(QString::fromUtf8(c.typed));
        ui::TextBox* box = c.inSecond ? change->txtSecondPasswd : change->txtNewPasswd;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
        ASSERT_FALSE(change.isNull());
        EXPECT_TRUE(change->isVisible());
        EXPECT_TRUE(LoginsOnShow().empty());
        EXPECT_TRUE(PasswordStore().EnablesModify(QStringLiteral("475")));
        delete change.data();
    }
}
