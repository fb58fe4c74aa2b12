#include "EquationPaneGrid.h"

#include "ClsControlInfo.h"
#include "ComboBox.h"
#include "FlexGrid.h"
#include "KeyPressFilter.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "OptionButton.h"
#include "QuietScope.h"
#include "TextBox.h"
#include "UiControl.h"

namespace
{
const QString kActiveTag = QStringLiteral("1");
const QString kInactiveTag = QStringLiteral("0");
// What the broadcast and telephone code boxes take from the keyboard besides Backspace: the digits of a
// device code. Their commit pads a shorter code with zeros in front (12 is stored as 000012).
const QString kCodeDigits = QStringLiteral("0123456789");
} // namespace

EquationPaneGrid::EquationPaneGrid(const Controls& controls, DevicePicker picker, TreeClick treeClick)
    : m_c(controls)
    , m_picker(std::move(picker))
    , m_treeClick(std::move(treeClick))
{
}

void EquationPaneGrid::Connect()
{
    if (m_c.MSFGridEquationInfor) {
        m_c.MSFGridEquationInfor->onMouseDown = [this](int button, int shift, ui::Twips x, ui::Twips y) {
            MSFGridEquationInfor_MouseDown(button, shift, x, y);
        };
        m_c.MSFGridEquationInfor->onDblClick = [this] { MSFGridEquationInfor_DblClick(); };
    }
    if (m_c.MSFGridEquationInforRight) {
        m_c.MSFGridEquationInforRight->onMouseDown = [this](int button, int shift, ui::Twips x, ui::Twips y) {
            MSFGridEquationInforRight_MouseDown(button, shift, x, y);
        };
        m_c.MSFGridEquationInforRight->onDblClick = [this] { MSFGridEquationInforRight_DblClick(); };
    }
    for (ui::OptionButton* option : { m_c.OptionGas0, m_c.OptionGas1 })
        if (option)
            option->onClick = [this](int index) { OptionGas_Click(index); };
    if (m_c.TxtBroadCastDetailDeviceNumber)
        m_c.TxtBroadCastDetailDeviceNumber->onKeyPress
            = [this](int& keyAscii) { TxtBroadCastDetailDeviceNumber_KeyPress(keyAscii); };
    if (m_c.TxtTelephoneDetailDeviceNumber)
        m_c.TxtTelephoneDetailDeviceNumber->onKeyPress
            = [this](int& keyAscii) { TxtTelephoneDetailDeviceNumber_KeyPress(keyAscii); };
    // A paste or a drop brings in no more than the keys do: digits.
    for (ui::TextBox* box : { m_c.TxtBroadCastDetailDeviceNumber, m_c.TxtTelephoneDetailDeviceNumber })
        if (box)
            box->SetInsertableCharacters(kCodeDigits);
}

void EquationPaneGrid::MSFGridEquationInfor_MouseDown(int button, int, ui::Twips, ui::Twips)
{
    if (m_c.MSFGridEquationInfor)
        MouseDown(*m_c.MSFGridEquationInfor, true, button);
}

void EquationPaneGrid::MSFGridEquationInforRight_MouseDown(int button, int, ui::Twips, ui::Twips)
{
    if (m_c.MSFGridEquationInforRight)
        MouseDown(*m_c.MSFGridEquationInforRight, false, button);
}

void EquationPaneGrid::MSFGridEquationInfor_DblClick()
{
    if (m_c.MSFGridEquationInfor)
        DblClick(*m_c.MSFGridEquationInfor, kConditionSide);
}

void EquationPaneGrid::MSFGridEquationInforRight_DblClick()
{
    if (m_c.MSFGridEquationInforRight)
        DblClick(*m_c.MSFGridEquationInforRight, kActionSide);
}

void EquationPaneGrid::OptionGas_Click(int)
{
    // Showing the selected node's pane again rebuilds the equation pane with the list the option selects.
    if (m_treeClick)
        m_treeClick();
}

void EquationPaneGrid::TxtBroadCastDetailDeviceNumber_KeyPress(int& keyAscii)
{
    NumberKeyFilter(m_c.TxtBroadCastDetailDeviceNumber, keyAscii);
}

void EquationPaneGrid::TxtTelephoneDetailDeviceNumber_KeyPress(int& keyAscii)
{
    NumberKeyFilter(m_c.TxtTelephoneDetailDeviceNumber, keyAscii);
}

void EquationPaneGrid::HideEditors()
{
    QWidget* editors[] = { m_c.MedEquationInforCount, m_c.CmbEquationInforDevNumber,
        m_c.CmbEquationInforCondition, m_c.TxtEquationInforDevNumber };
    for (QWidget* editor : editors) {
        if (!editor)
            continue;
        for (ui::FlexGrid* grid : { m_c.MSFGridEquationInfor, m_c.MSFGridEquationInforRight })
            if (grid)
                grid->StopFollowing(editor);
        ui::SetVisible(editor, false);
    }
}

void EquationPaneGrid::NoteRowBeforeEdit(int row)
{
    if (m_activeGrid)
        m_editNotes.NoteRow(*m_activeGrid, row);
}

void EquationPaneGrid::TakeBackEdit()
{
    HideEditors();
    if (!m_activeGrid)
        return;
    m_editNotes.PutBack(*m_activeGrid);
    m_activeGrid->setFocus();
}

void EquationPaneGrid::MouseDown(ui::FlexGrid& grid, bool condition, int button)
{
    if (ModPublic::g_curController)
        ModPublic::g_curController->DisableAllEvnentControl();
    m_activeGrid = &grid;
    HideEditors();
    // An editor placed now begins a new edit.
    m_editNotes.Clear();
    if (m_c.MSFGridEquationInfor)
        m_c.MSFGridEquationInfor->SetTag(condition ? kActiveTag : kInactiveTag);
    if (m_c.MSFGridEquationInforRight)
        m_c.MSFGridEquationInforRight->SetTag(condition ? kInactiveTag : kActiveTag);

    if (grid.MouseRow() < 1 || grid.MouseCol() < 1) {
        ModPublic::MarkGridRow(grid, grid.Row(), false);
        return;
    }
    if (button != ui::vbLeftButton)
        return;

    ModPublic::MarkGridRow(grid, grid.Row(), false);
    const int row = grid.Row();
    const int col = grid.Col();
    if (col == kDeviceColumn) {
        if (m_c.TxtEquationInforDevNumber) {
            m_txtBox = m_c.TxtEquationInforDevNumber;
            ModPublic::PlaceCellEditor(grid, *m_txtBox, row, col);
        }
    } else if (col == kSecondColumn && condition) {
        if (m_c.CmbEquationInforCondition) {
            m_cmbBox = m_c.CmbEquationInforCondition;
            ModPublic::PlaceCellEditor(grid, *m_cmbBox, row, col);
            // An empty operator cell shows the empty item (the list's last).
            if (grid.Text().isEmpty())
                m_cmbBox->SetListIndex(m_cmbBox->ListCount() - 1);
        }
    } else if (col == kSecondColumn) {
        if (m_c.MedEquationInforCount) {
            m_editBox = m_c.MedEquationInforCount;
            // Placing the box shows the cell's delay; that is no edit, and nothing is written back
            // (the box's change writes into the selected rows). A cell the box cannot show leaves it
            // blank rather than showing the delay of the cell placed on before.
            const ui::QuietScope quiet;
            m_editBox->SetText(QString());
            ModPublic::PlaceMaskEditor(grid, *m_editBox, row, col);
        }
    }
}

void EquationPaneGrid::DblClick(ui::FlexGrid& grid, int side)
{
    if (grid.MouseCol() != 0)
        return;
    const QString deviceNumber = grid.TextMatrix(grid.Row(), kDeviceColumn).value_or(QString());
    if (m_picker)
        m_picker(grid, side, kDeviceColumn, deviceNumber);
    HideEditors();
}

void EquationPaneGrid::NumberKeyFilter(ui::TextBox* box, int& keyAscii)
{
    if (keyAscii == ui::vbKeyBack || (keyAscii >= '0' && keyAscii <= '9'))
        return;
    if (keyAscii == ui::vbKeyReturn) {
        if (box) {
            ui::SetFocus(box);
            box->SetSelStart(0);
            box->SetSelLength(static_cast<int>(box->Text().size()));
        }
        return;
    }
    keyAscii = 0;
}
