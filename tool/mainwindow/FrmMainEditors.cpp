// FrmMain: the equation pane's in-place editors (device text box, operator list, delay box).
#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ComboBox.h"
#include "EquationEditorRules.h"
#include "EquationPaneGrid.h"
#include "EquationText.h"
#include "FlexGrid.h"
#include "FrmMain.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "Prompter.h"
#include "TextBox.h"

namespace
{
constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
constexpr int kDeviceColumn = 1;
constexpr int kActionSide = 1;
constexpr int kConditionSide = 0;

bool KnownType(int type)
{
    return ModPublic::g_colDevTypes.Contains(NumberKey(type));
}

// The current controller's panel takes device codes as digits: a typed group or special term ("G",
// "S") cannot be sent to it.
bool CurrentTakesDigitCodes()
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    return controller && ClsComm::FormulaOfDigitCodes(controller->ControllerType());
}
} // namespace

void FrmMain::BindEquationEditors(ui::TextBox* txt, ui::ComboBox* cmb, ui::MaskEdBox* edit)
{
    if (m_txtBox && m_txtBox != txt) {
        m_txtBox->onChange = nullptr;
        m_txtBox->onDblClick = nullptr;
        m_txtBox->onKeyDown = nullptr;
    }
    if (m_cmbBox && m_cmbBox != cmb) {
        m_cmbBox->onChange = nullptr;
        m_cmbBox->onClick = nullptr;
        m_cmbBox->onKeyDown = nullptr;
    }
    if (m_editBox && m_editBox != edit) {
        m_editBox->onChange = nullptr;
        m_editBox->onKeyPress = nullptr;
    }
    m_txtBox = txt;
    m_cmbBox = cmb;
    m_editBox = edit;
    if (m_txtBox) {
        m_txtBox->onChange = [this] { m_txtBox_Change(); };
        m_txtBox->onDblClick = [this] { m_txtBox_DblClick(); };
        m_txtBox->onKeyDown = [this](int& keyCode, int) { m_txtBox_KeyDown(keyCode); };
    }
    if (m_cmbBox) {
        m_cmbBox->onChange = [this] { m_cmbBox_Change(); };
        m_cmbBox->onClick = [this] { m_cmbBox_Change(); };
        m_cmbBox->onKeyDown = [this](int& keyCode, int) { equationEditorKeyDown(keyCode); };
    }
    if (m_editBox) {
        m_editBox->onChange = [this] { m_editBox_Change(); };
        m_editBox->onKeyPress = [this](int& keyAscii) { equationEditorKeyDown(keyAscii); };
    }
}

void FrmMain::equationEditorKeyDown(int& keyCode)
{
    // Escape takes the typing back: the cells show what they held before the editor was placed.
    if (keyCode != kEscapeKey || !m_equationPane)
        return;
    keyCode = 0;
    m_equationPane->TakeBackEdit();
}

void FrmMain::forEachSelectedRow(const std::function<void(int row)>& write)
{
    ui::FlexGrid* grid = m_activeGrid;
    if (!grid)
        return;
    grid->SetRedraw(false);
    const int from = grid->Row();
    const int to = grid->RowSel();
    const int step = to >= from ? 1 : -1;
    for (int row = from;; row += step) {
        if (m_equationPane)
            m_equationPane->NoteRowBeforeEdit(row);
        write(row);
        if (row == to)
            break;
    }
    grid->SetRedraw(true);
}

void FrmMain::m_txtBox_Change()
{
    syncEquationPane();
    if (!m_txtBox || !m_activeGrid || m_inTxtChange)
        return;
    m_inTxtChange = true;
    ui::FlexGrid* grid = m_activeGrid;
    const int col = grid->Col();
    // Typing stops at the code's length; a longer code the cell holds is shown and kept whole.
    const QString typed = m_txtBox->Text();
    // A code the panel cannot be sent is refused as it is typed (not as the box shows a cell's text):
    // the cells go back to what they held before the box was placed, and the box is hidden.
    if (col == kDeviceColumn && CurrentTakesDigitCodes() && EquationText::NamesGroupOrSpecialTerm(typed)
        && typed != grid->TextMatrix(grid->Row(), col).value_or(QString())) {
        m_inTxtChange = false;
        prompter::MsgBox(
            EquationText::GroupOrSpecialTermRefusal(), prompter::vbOKOnly, QStringLiteral("提示"));
        if (m_equationPane)
            m_equationPane->TakeBackEdit();
        return;
    }
    forEachSelectedRow([&](int row) {
        const QString previous = grid->TextMatrix(row, col).value_or(QString());
        // Placing the box over a cell gives it the cell's text: that is no edit, and the cell stays
        // as it is (a code of a type the catalogue lacks is not rewritten by a mere click).
        if (typed == previous)
            return;
        if (col != kDeviceColumn) {
            grid->SetTextMatrix(row, col, typed);
            return;
        }
        grid->SetTextMatrix(
            row, col, EquationEditorRules::DeviceCode(typed, previous, KnownType, DeviceTerm::TypeInCurrent));
    });
    m_inTxtChange = false;
}

void FrmMain::m_txtBox_DblClick()
{
    if (!m_txtBox)
        return;
    const bool condition = MSFGridEquationInfor->Tag() == QStringLiteral("1");
    ui::FlexGrid* target = condition ? MSFGridEquationInfor : MSFGridEquationInforRight;
    target->setFocus();
    if (Hooks().devList)
        Hooks().devList(*target, condition ? kConditionSide : kActionSide, kDeviceColumn, m_txtBox->Text());
    target->setFocus();
    CmbEquationInforDevNumber->hide();
    CmbEquationInforCondition->hide();
    TxtEquationInforDevNumber->hide();
}

void FrmMain::m_txtBox_KeyDown(int& keyCode)
{
    if (keyCode == kEnterKey && m_txtBox)
        m_txtBox->hide();
    equationEditorKeyDown(keyCode);
}

void FrmMain::m_cmbBox_Change()
{
    syncEquationPane();
    if (!m_cmbBox || !m_activeGrid)
        return;
    const QString text = ModPublic::TruncateString(m_cmbBox->Text(), EquationEditorRules::kCodeLength);
    const int col = m_activeGrid->Col();
    forEachSelectedRow([&](int row) { m_activeGrid->SetTextMatrix(row, col, text); });
}

void FrmMain::m_editBox_Change()
{
    syncEquationPane();
    if (!m_editBox || !m_activeGrid)
        return;
    ui::FlexGrid* grid = m_activeGrid;
    const int col = grid->Col();
    // The delay is a cell of its own: folded into the device code it would make a special term ("S"),
    // which cannot be sent to a 310's panel.
    const QString box = m_editBox->Text();
    forEachSelectedRow([&](int row) {
        const auto cells = EquationEditorRules::Delay(box, grid->TextMatrix(row, col).value_or(QString()),
            grid->TextMatrix(row, kDeviceColumn).value_or(QString()), false);
        grid->SetTextMatrix(row, col, cells.delay);
    });
}
