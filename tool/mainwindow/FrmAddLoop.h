// The dialog "添加回路": adds one or more loops to the current controller, each with one device record
// per loop address. With one loop the user picks its number; with more the numbers are taken
// automatically, each time the lowest free one. Nothing is written to the database here: loops and
// devices are new (ModifyFlag 1) until the controller's next save.
//
// The dialog is loaded afresh for every opening (construct, then exec). Refusals are message boxes
// (caption "提示").
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class ClsControlInfo;
class ClsDevInfo;
class ClsLoopInfo;

namespace ui
{
class ComboBox;
class CommandButton;
class Label;
class TextBox;
} // namespace ui

class FrmAddLoop : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxLoops = 99;
    static constexpr int kDescriptionMaxLength = 20;
    // The device code of a new slot: "0", the loop in two digits, the address in three.
    static QString NewDeviceNumber(int loopNumber, int address);

    explicit FrmAddLoop(QWidget* owner = nullptr);

    // ---- handlers
    void CmbLoopID_Click();
    // Creates the loops and closes the dialog, or refuses with a message (and stays open with one loop).
    void CmdOk_Click();
    void CmdCancel_Click();

    // ---- controls
    ui::ComboBox* CmbLoopID = nullptr;
    ui::TextBox* TxtDescription = nullptr;
    ui::ComboBox* CmbLoopCount = nullptr;
    ui::Label* Label2 = nullptr;
    ui::CommandButton* CmdOk = nullptr;
    ui::CommandButton* CmdCancel = nullptr;

private:
    void BuildControls();
    void Form_Load();
    // Creates loop `loopNumber` of `controller` with its slots and registers it; false when the loop
    // did not get into the controller's loops.
    bool CreateLoop(ClsControlInfo& controller, int loopNumber, bool takeDescription);
};
