// The password-change dialog: writes the new password when both boxes agree and goes back to the login.
#pragma once

#include <QDialog>

class QPushButton;
namespace ui
{
class TextBox;
}

class FrmModifyPasswd : public QDialog
{
    Q_OBJECT
public:
    explicit FrmModifyPasswd(QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

    // Escape and the window's close: the same as "取  消" (the login shows again).
    void reject() override;

    ui::TextBox* txtNewPasswd = nullptr;
    ui::TextBox* txtSecondPasswd = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Shows a new change dialog (deleted when closed).
    static FrmModifyPasswd* ShowModify();

private:
    // Closes the dialog and shows the login again (both buttons end this way).
    void backToLogin();

    bool m_closing = false;
};
