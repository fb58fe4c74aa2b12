// The block editor "块定义": rewrites positions From..To of one column of the grid's selected run of rows
// with a running number (up, down or equal) and writes each new cell through to the record behind the
// row (a hand key takes the device of its new code as typing the code gives it); clear mode sets the
// device code of a run of hand keys to "000000" and unbinds them. The grids hand it their grid, pressed
// row and column (SetMsf) before the main window's "按块修改"/"清除" item shows it or runs clear mode.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

class ClsMultiKz;
class QLabel;
class TypedKeyCodes;
namespace ui
{
class ComboBox;
class CommandButton;
class FlexGrid;
class MaskEdBox;
} // namespace ui

class FrmMenuOpt : public QDialog
{
    Q_OBJECT
public:
    // Remembers the grid, the pressed row and the pressed column; shows nothing.
    static void SetMsf(ui::FlexGrid& msf, int row, int col);
    // Shows the block editor modally over `owner`.
    static void ShowModal(QWidget* owner);
    // Clear mode on the grid's selected rows, without showing the dialog.
    static void clearhandkeys();
    // Test seam: run with the open dialog once it is shown (the dialog is modal).
    static std::function<void(FrmMenuOpt&)>& OnShown();

    ui::ComboBox* CmbFrom = nullptr;
    ui::ComboBox* CmbTo = nullptr;
    ui::MaskEdBox* MaskEdBoxVal = nullptr;
    ui::ComboBox* CmbMode = nullptr;
    ui::CommandButton* CmdOk = nullptr;
    ui::CommandButton* CmdCancel = nullptr;
    QLabel* LabelFrom = nullptr;

    // ---- the events, as the controls raise them
    void CmbFrom_Click();
    void CmbTo_Click();
    void CmdOk_Click();
    void CmdCancel_Click();

private:
    explicit FrmMenuOpt(QWidget* owner);
    void buildUi();
    void Form_Load();
    void chooseRange();
    // Writes row `row`'s new cell through to its record; a hand key's code waits in `typedKeys` for the
    // end of the run.
    void writeBack(int row, const QString& before, TypedKeyCodes& typedKeys);
    // Whether a record of the pane stands behind row `row` (a pane the editor writes no record of: true).
    bool rowHasRecord(int row) const;
    // The multi-line point behind row `row`: of the controller's one panel, or of the loop's panel the
    // pressed row names.
    std::shared_ptr<ClsMultiKz> multiKzPointOfRow(int row) const;
    // The hand keys given codes by the run: each bound to the device of its code as typing the code binds it.
    void bindTypedKeys(TypedKeyCodes& typedKeys);
};
