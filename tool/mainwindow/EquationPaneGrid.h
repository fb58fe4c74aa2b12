// The main window's own handlers on the linkage-equation pane: which of the two editor grids (the
// condition grid MSFGridEquationInfor and the action grid MSFGridEquationInforRight) is active, which
// shared in-place editor goes onto the pressed cell, the device picker opened from the fixed first
// column, the normal/gas switch, and the key filters of the broadcast and telephone number boxes.
//
// The widgets belong to the main window; this object only acts on them. The main window wires the
// controls' events to the handlers (Connect does it in one call) and reads ActiveGrid() and the bound
// editors in its editors' change handlers.
#pragma once

#include "GridCellNotes.h"
#include "UiUnits.h"

#include <QString>
#include <functional>

class QWidget;

namespace ui
{
class ComboBox;
class FlexGrid;
class MaskEdBox;
class OptionButton;
class TextBox;
} // namespace ui

class EquationPaneGrid
{
public:
    // The controls of the pane (owned by the main window). Option buttons and the two number boxes may
    // be null when a caller does not wire them.
    struct Controls {
        ui::FlexGrid* MSFGridEquationInfor = nullptr; // condition side
        ui::FlexGrid* MSFGridEquationInforRight = nullptr; // action side
        ui::TextBox* TxtEquationInforDevNumber = nullptr; // device code, at most 8 characters
        ui::ComboBox* CmbEquationInforCondition = nullptr; // "x", "+", ""
        ui::MaskEdBox* MedEquationInforCount = nullptr; // delay
        ui::ComboBox* CmbEquationInforDevNumber = nullptr; // only ever hidden here
        ui::OptionButton* OptionGas0 = nullptr; // "一般"
        ui::OptionButton* OptionGas1 = nullptr; // "气体"
        ui::TextBox* TxtBroadCastDetailDeviceNumber = nullptr;
        ui::TextBox* TxtTelephoneDetailDeviceNumber = nullptr;
    };

    // Side of an editor grid as the device picker takes it.
    static constexpr int kConditionSide = 0;
    static constexpr int kActionSide = 1;
    // The column the device picker fills.
    static constexpr int kDeviceColumn = 1;
    // The second data column: the operator (condition side) or the delay (action side).
    static constexpr int kSecondColumn = 2;

    // Opens the device picker modal over the main window for `grid` (FrmDevList.m_devicenumber :=
    // deviceNumber, then FrmDevList.SetContent(grid, side, column)); returns when it has closed.
    using DevicePicker
        = std::function<void(ui::FlexGrid& grid, int side, int column, const QString& deviceNumber)>;
    // Shows the pane of the tree's selected node again (FrmMain.TVController_Click).
    using TreeClick = std::function<void()>;

    EquationPaneGrid(const Controls& controls, DevicePicker picker, TreeClick treeClick);

    // Sets the events of the controls given to the handlers below.
    void Connect();

    // ---- handlers
    void MSFGridEquationInfor_MouseDown(int button, int shift, ui::Twips x, ui::Twips y);
    void MSFGridEquationInforRight_MouseDown(int button, int shift, ui::Twips x, ui::Twips y);
    void MSFGridEquationInfor_DblClick();
    void MSFGridEquationInforRight_DblClick();
    void OptionGas_Click(int index);
    void TxtBroadCastDetailDeviceNumber_KeyPress(int& keyAscii);
    void TxtTelephoneDetailDeviceNumber_KeyPress(int& keyAscii);

    // ---- what the main window's editor handlers read
    // The editor grid of the last mouse-down (nullptr before the first).
    ui::FlexGrid* ActiveGrid() const { return m_activeGrid; }
    // The editors bound last (m_txtBox, m_cmbBox, m_editBox); nullptr before their first placement.
    ui::TextBox* TxtBox() const { return m_txtBox; }
    ui::ComboBox* CmbBox() const { return m_cmbBox; }
    ui::MaskEdBox* EditBox() const { return m_editBox; }

    // Hides the four equation editors (as the mouse-down does before placing one).
    void HideEditors();

    // ---- Escape in a placed editor
    // Notes the cells of `row` of the active grid as they are, before the editor placed last first
    // writes the row.
    void NoteRowBeforeEdit(int row);
    // Takes the edit of the editor placed last back: the active grid's cells it wrote as they were before
    // it; the editors are hidden and the grid takes the focus.
    void TakeBackEdit();

private:
    void MouseDown(ui::FlexGrid& grid, bool condition, int button);
    void DblClick(ui::FlexGrid& grid, int side);
    void NumberKeyFilter(ui::TextBox* box, int& keyAscii);

    Controls m_c;
    DevicePicker m_picker;
    TreeClick m_treeClick;
    ui::FlexGrid* m_activeGrid = nullptr;
    ui::TextBox* m_txtBox = nullptr;
    ui::ComboBox* m_cmbBox = nullptr;
    ui::MaskEdBox* m_editBox = nullptr;
    // The cells the edit of the editor placed last wrote, as they were.
    GridCellNotes m_editNotes;
};
