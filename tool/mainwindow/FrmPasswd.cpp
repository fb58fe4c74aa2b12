#include "FrmPasswd.h"

#include "AppInstance.h"
#include "CommandButton.h"
#include "FrmModifyPasswd.h"
#include "Prompter.h"
#include "TextBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace
{
constexpr int kEnterKey = 13;
} // namespace

std::function<void()> FrmPasswd::onLoggedIn;
std::function<void()> FrmPasswd::onModify = [] { FrmModifyPasswd::ShowModify(); };

FrmPasswd::FrmPasswd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmPasswd"));
    setWindowTitle(QStringLiteral("系统登录"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("输入密码："), this), 0, 0);
    txtPasswd = new ui::TextBox(this);
    txtPasswd->setObjectName(QStringLiteral("txtPasswd"));
    txtPasswd->setEchoMode(QLineEdit::Password);
    // Typed characters are shown as '*'.
    txtPasswd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    layout->addWidget(txtPasswd, 0, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    CmdOK = new QPushButton(QStringLiteral("确  定"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    cmdModify = new QPushButton(QStringLiteral("修  改"), this);
    cmdModify->setObjectName(QStringLiteral("cmdModify"));
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in the password box has its own handling; Enter at a focused button clicks that button.
    ui::ClearAutoDefaults(this);
    buttons->addWidget(CmdOK);
    buttons->addWidget(cmdModify);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 1, 0, 1, 3);

    txtPasswd->onChange = [this] { txtPasswd_Change(); };
    txtPasswd->onKeyDown = [this](int& keyCode, int) {
        if (keyCode == kEnterKey) {
            keyCode = 0;
            CmdOK_Click();
        }
    };
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { cmdModify_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

bool FrmPasswd::Form_Load()
{
    if (AppInstance::PrevInstance()) {
        closeHandingOver();
        return false;
    }
    m_store.emplace();
    txtPasswd->SetText(QString());
    cmdModify->setEnabled(false);
    return true;
}

void FrmPasswd::txtPasswd_Change()
{
    // Nothing disables the button again while the dialog is open.
    if (m_store && m_store->EnablesModify(txtPasswd->Text()))
        cmdModify->setEnabled(true);
}

void FrmPasswd::CmdOK_Click()
{
    if (m_store && m_store->AcceptsLogin(txtPasswd->Text())) {
        closeHandingOver();
        if (onLoggedIn)
            onLoggedIn();
        return;
    }
    prompter::MsgBox(QStringLiteral("输入错误，请检查后重新输入!"), prompter::vbOKOnly);
}

void FrmPasswd::cmdModify_Click()
{
    if (!m_store || !m_store->OpensModify(txtPasswd->Text()))
        return;
    closeHandingOver();
    if (onModify)
        onModify();
}

void FrmPasswd::cmdCancel_Click()
{
    // No other window is open: the program ends.
    closeHandingOver();
    QCoreApplication::quit();
}

void FrmPasswd::reject()
{
    // Escape and the window's close: as "取  消". Without this the program would run on with no
    // window and keep the instance lock, so that every later start ended at once.
    cmdCancel_Click();
}

void FrmPasswd::closeHandingOver()
{
    // The base class's close: it hides the dialog (deleted on close) without taking it for a cancel.
    QDialog::reject();
}

FrmPasswd* FrmPasswd::ShowLogin()
{
    auto* dialog = new FrmPasswd;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!dialog->Form_Load())
        return nullptr;
    dialog->show();
    return dialog;
}
