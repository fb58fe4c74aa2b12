#include "FrmModifyPasswd.h"

#include "CommandButton.h"
#include "FrmPasswd.h"
#include "PasswordStore.h"
#include "Prompter.h"
#include "TextBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FrmModifyPasswd::FrmModifyPasswd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmModifyPasswd"));
    setWindowTitle(QStringLiteral("密码确认"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("输入更新密码："), this), 0, 0);
    txtNewPasswd = new ui::TextBox(this);
    txtNewPasswd->setObjectName(QStringLiteral("txtNewPasswd"));
    txtNewPasswd->setEchoMode(QLineEdit::Password);
    // Typed characters are shown as '*'.
    txtNewPasswd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    layout->addWidget(txtNewPasswd, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("输入确认密码："), this), 1, 0);
    txtSecondPasswd = new ui::TextBox(this);
    txtSecondPasswd->setObjectName(QStringLiteral("txtSecondPasswd"));
    txtSecondPasswd->setEchoMode(QLineEdit::Password);
    // Typed characters are shown as '*'.
    txtSecondPasswd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    layout->addWidget(txtSecondPasswd, 1, 1);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("确  认"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    // No default button: Enter in a box presses neither button.
    ui::ClearAutoDefaults(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void FrmModifyPasswd::cmdOK_Click()
{
    // Unequal entries are ignored silently. A failed write leaves the old password in force: the user
    // is told so and the dialog stays, so the change is not taken for done.
    if (txtNewPasswd->Text() != txtSecondPasswd->Text())
        return;
    if (!PasswordStore().Write(txtNewPasswd->Text())) {
        prompter::MsgBox(QStringLiteral("新密码没能保存，原密码仍然有效!"), prompter::vbOKOnly | prompter::vbExclamation,
            QStringLiteral("提示"));
        return;
    }
    backToLogin();
}

void FrmModifyPasswd::cmdCancel_Click()
{
    backToLogin();
}

void FrmModifyPasswd::reject()
{
    // Escape and the window's close: as "取  消", never a program without a window.
    cmdCancel_Click();
}

void FrmModifyPasswd::backToLogin()
{
    if (m_closing)
        return;
    m_closing = true;
    // The base class's close: it hides the dialog (deleted on close) without coming back here.
    QDialog::reject();
    FrmPasswd::ShowLogin();
}

FrmModifyPasswd* FrmModifyPasswd::ShowModify()
{
    auto* dialog = new FrmModifyPasswd;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}
