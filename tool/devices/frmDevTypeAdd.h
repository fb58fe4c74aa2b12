// The device-type catalogue editor "设备类型": a modeless dialog over the main window that edits the rows
// of the table DeviceType (number, name, icon) together with the in-memory catalogues, and pushes a
// type's name into the stored and loaded devices of that type ("编辑"). The numbers it offers and the
// name column it edits follow the controller current when it loads: the TS4600 view lists the types
// above 100 by their number mod 100; the other views list 1 up to the highest type below 100.
// Every value reaches SQL as a bound parameter.
#pragma once

#include <QDialog>

class QLabel;
namespace ui
{
class ComboBox;
class CommandButton;
class TextBox;
} // namespace ui

class frmDevTypeAdd : public QDialog
{
    Q_OBJECT
public:
    // Loads and shows the dialog over `owner`, or brings the loaded one forward.
    static frmDevTypeAdd* ShowWindow(QWidget* owner);
    static frmDevTypeAdd* Loaded();

    ui::ComboBox* Combo1 = nullptr; // the numbers shown
    ui::TextBox* Text1 = nullptr; // the name
    QString IconNumber() const { return m_iconNumber; } // "00" = no icon
    QLabel* Image1 = nullptr; // the icon, centred in its box
    ui::CommandButton* cmdBrowser = nullptr;
    ui::CommandButton* Command1 = nullptr; // "保存"
    ui::CommandButton* Command3 = nullptr; // "编辑"
    ui::CommandButton* Command2 = nullptr; // "退出"

    // ---- the events, as the controls raise them
    void Combo1_Click();
    void cmdBrowser_Click();
    void Command1_Click();
    void Command3_Click();
    void Command2_Click();

private:
    explicit frmDevTypeAdd(QWidget* owner);
    void buildUi();
    void Form_Load();
    // The type number of the shown number under the current controller.
    int typeNumber(int shown) const;
    // Whether the name box holds a name; a refusal is said when it does not.
    bool nameGiven();
    void setPicture(const QString& path);

    QString m_iconNumber = QStringLiteral("0");
    // Fixed when the window opens: the TS4600's view (types shown as 1-99, stored as 101-199) and the
    // name column the controller current then names its types by.
    bool m_ts4600View = false;
    QString m_nameColumn = QStringLiteral("DeviceTypeName");
};
