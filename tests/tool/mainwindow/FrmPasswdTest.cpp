#include "FrmPasswd.h"

#include "AppInstance.h"
#include "FrmModifyPasswd.h"
#include "InstanceLock.h"
#include "PasswordStore.h"
#include "PrompterGuard.h"
#include "TextBox.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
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

TEST_F(FrmPasswdTest, SecondInstanceClosesTheLoginSilently)
{
    // Another process's lock is played by a second lock object on the same folder.
    instance::InstanceLock held(m_dir.path().toStdString());
    ASSERT_EQ(held.TryAcquire(), instance::InstanceLock::Result::Acquired);
    EXPECT_EQ(FrmPasswd::ShowLogin(), nullptr);
    EXPECT_TRUE(m_prompter->shown().empty());
}
