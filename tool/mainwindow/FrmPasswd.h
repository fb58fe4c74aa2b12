// The login dialog, the program's first window: refuses a second instance, checks the typed password
// (PasswordStore) and on success hands over to the main window; "修  改" leads to the password change.
#pragma once

#include "PasswordStore.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
namespace ui
{
class TextBox;
}

class FrmPasswd : public QDialog
{
    Q_OBJECT
public:
    explicit FrmPasswd(QWidget* parent = nullptr);

    // Loading: false when another instance runs (the dialog closes and nothing else happens);
    // otherwise reads the stored password, disables cmdModify and empties the box.
    bool Form_Load();

    void txtPasswd_Change();
    void CmdOK_Click();
    void cmdModify_Click();
    void cmdCancel_Click();

    // Escape and the window's close: the same as "取  消" (the program ends).
    void reject() override;

    ui::TextBox* txtPasswd = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdCancel = nullptr;

    // What a successful login does (the program shows the main window); what 修改 does (shows the
    // change dialog). Both run after the login dialog has closed.
    static std::function<void()> onLoggedIn;
    static std::function<void()> onModify;

    // Shows a new login dialog (deleted when closed); nullptr when another instance runs.
    static FrmPasswd* ShowLogin();

private:
    // Closes the dialog for a button that hands over to the next window (or ends the program), so that
    // the close is not taken for a cancel.
    void closeHandingOver();

    std::optional<PasswordStore> m_store;
};
