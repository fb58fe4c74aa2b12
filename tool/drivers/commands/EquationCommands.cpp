/*
 * Carries out the toolbar buttons of the equations pane. Run sends each button to the list pane,
 * to an editor action here, or, when nothing else matches, to EquationTransfers. An add or a
 * modify reads both editor grids, lets EquationEditorCheck turn them into one row text, places
 * that row in the list grid, and has EquationListPane rebuild the equations in memory from the
 * grid. The grid is therefore changed first and the list follows it. Paths that stop early for
 * want of an active editor grid, or on a refusal, clear ModPublic::g_bOperating before they
 * return.
 */
#include "EquationCommands.h"

#include "ClsControlInfoDriver.h"
#include "ClsEquationInfo.h"
#include "ComboBox.h"
#include "DriverHost.h"
#include "EquationEditorCheck.h"
#include "EquationGridRows.h"
#include "EquationListPane.h"
#include "EquationTransfers.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "Prompter.h"

#include <vector>

namespace
{
constexpr int kNumberColumn = 0;
constexpr int kCodeColumn = 1;
// Holds the relation to the next condition in the condition grid, and the delay in the action
// grid.
constexpr int kSecondColumn = 2;
const QString kConditionTag = QStringLiteral("1");
const QString kEmptyDelay = QStringLiteral("0");

// A cell without a value reads as empty text, so callers test only for emptiness.
QString Cell(const ui::FlexGrid& grid, int row, int col)
{
    return grid.TextMatrix(row, col).value_or(QString());
}
} // namespace

EquationCommands::EquationCommands(ClsControlInfoDriver& driver)
    : m_driver(driver)
{
}

void EquationCommands::Run(PaneButton button)
{
    ui::FlexGrid* list = m_driver.m_detail.m_MSFDetailGrid.get();
    if (button == PaneButton::Delete) {
        if (list)
            EquationListPane(m_driver).Delete(*list);
    } else if (button == PaneButton::Save) {
        EquationListPane(m_driver).Save();
    } else if (button == PaneButton::NewEquation) {
        newEquation();
    } else if (button == PaneButton::InsertDevice) {
        insertDevice();
    } else if (button == PaneButton::DeleteDevice) {
        deleteDevice();
    } else if (button == PaneButton::Add) {
        addOrModify(true);
    } else if (button == PaneButton::Modify) {
        addOrModify(false);
    } else {
        EquationTransfers(m_driver).Run(button);
    }
}

// The flag and the current row are both set before DetailGrid_Click is called, so the handler
// already finds the list's last row selected.
void EquationCommands::newEquation()
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    m_driver.m_bNewEquation = true;
    main->MSFEquationDetail->SetRow(main->MSFEquationDetail->Rows() - 1);
    m_driver.DetailGrid_Click();
}

// Both Tags must be filled, but only the condition grid's Tag decides: "1" picks the condition
// grid, any other text the action grid.
ui::FlexGrid* EquationCommands::activeEditorGrid() const
{
    DriverHost* main = DriverHost::Current();
    if (!main || main->MSFGridEquationInfor->Tag().isEmpty()
        || main->MSFGridEquationInforRight->Tag().isEmpty())
        return nullptr;
    return main->MSFGridEquationInfor->Tag().trimmed() == kConditionTag ? main->MSFGridEquationInfor
                                                                        : main->MSFGridEquationInforRight;
}

void EquationCommands::insertDevice()
{
    ui::FlexGrid* grid = activeEditorGrid();
    if (!grid) {
        ModPublic::g_bOperating = false;
        return;
    }
    grid->AddItem(QString());
    if (EquationListPane(m_driver).Rules().insertedRowCurrent) {
        grid->SetRow(grid->Rows() - 1);
        grid->SetCol(kCodeColumn);
    }
}

void EquationCommands::deleteDevice()
{
    ui::FlexGrid* grid = activeEditorGrid();
    if (!grid) {
        ModPublic::g_bOperating = false;
        return;
    }
    const EquationRules& rules = EquationListPane(m_driver).Rules();
    // Current() needs no null test here, because activeEditorGrid returned a grid only after
    // finding the host.
    const bool condition = grid == DriverHost::Current()->MSFGridEquationInfor;
    // With fewer than three rows there is just the header and one device row, so that row is
    // blanked rather than removed and the editor keeps a line to type in. In the action grid the
    // delay may go back to "0", by the family's rule.
    if (grid->Rows() < 3) {
        grid->SetTextMatrix(1, kNumberColumn, QString());
        grid->SetTextMatrix(1, kCodeColumn, QString());
        grid->SetTextMatrix(1, kSecondColumn, !condition && rules.emptiedDelayReadsZero ? kEmptyDelay : QString());
        return;
    }
    grid->RemoveItem(grid->Row());
    if (!rules.deleteRenumbers)
        return;
    // Only rows from the current one down need a new number. If row 2 of 4 was removed and row 2
    // is still current, the old rows 3 and 4 become 2 and 3.
    for (int r = grid->Row(); r <= grid->Rows() - 1; ++r)
        grid->SetTextMatrix(r, kNumberColumn, QString::number(r));
}

void EquationCommands::addOrModify(bool add)
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    ui::FlexGrid& conditionGrid = *main->MSFGridEquationInfor;
    ui::FlexGrid& actionGrid = *main->MSFGridEquationInforRight;
    ui::FlexGrid& list = *main->MSFEquationDetail;

    // Row 0 is the header, so device rows start at 1. Blank rows are passed on too, and the check
    // names them by number in its refusal.
    std::vector<EquationEditorCheck::ConditionRow> conditions;
    for (int r = 1; r <= conditionGrid.Rows() - 1; ++r)
        conditions.push_back({ Cell(conditionGrid, r, kCodeColumn), Cell(conditionGrid, r, kSecondColumn) });
    std::vector<EquationEditorCheck::ActionRow> actions;
    for (int r = 1; r <= actionGrid.Rows() - 1; ++r)
        actions.push_back({ Cell(actionGrid, r, kCodeColumn), Cell(actionGrid, r, kSecondColumn) });

    const EquationListPane pane(m_driver);
    const EquationEditorCheck::Outcome outcome = EquationEditorCheck::Build(
        conditions, main->ComboActionMode->Text().trimmed(), actions, pane.Rules(), pane.GasShown());
    // This comes before the refusal test because Build can set the flag and still refuse because
    // of a later rule.
    if (outcome.clearLastRelation)
        conditionGrid.SetTextMatrix(conditionGrid.Rows() - 1, kSecondColumn, QString());
    if (outcome.refusal) {
        prompter::MsgBox(outcome.refusal->message, prompter::vbOKOnly,
            EquationEditorCheck::TitleText(outcome.refusal->title));
        ModPublic::g_bOperating = false;
        return;
    }

    // The column count is only ever raised, since longer equations in other rows may need more
    // columns than this one.
    list.SetFormatString(outcome.header);
    if (list.Cols() < outcome.cols)
        list.SetCols(outcome.cols);
    // A row without a number is the empty row that closes the list, not an equation.
    const bool onEquation = !Cell(list, list.Row(), kNumberColumn).isEmpty();
    // The equations the rows hold, kept in step with the rows: a new equation's row holds none, and a
    // modified equation stays the one its row held.
    std::vector<std::shared_ptr<ClsEquationInfo>> held = pane.RowEquations();
    // The row whose text was composed here: its equation takes the kind of that text.
    int written = 0;
    // Grid row r corresponds to held[r - 1], so an insertion in the grid needs a null entry at the
    // same place. Without it, each equation below would pass its name, description and kind to the
    // wrong row.
    const auto insertRow = [&](int row) {
        list.AddItem(outcome.rowText, row);
        written = row;
        if (row >= 1 && row - 1 <= static_cast<int>(held.size()))
            held.insert(held.begin() + (row - 1), nullptr);
    };
    if (add) {
        // Only the header and one row exist, so the new text takes row 1 and pushes the existing
        // row down to 2.
        if (list.Rows() == 2) {
            insertRow(1);
        } else {
            // With equation 3 selected, the new row becomes 4 and is made current. With the
            // closing empty row 5 selected, the new row takes 5 and the empty row, now 6, stays
            // current.
            const int row = list.Row();
            insertRow(onEquation ? row + 1 : row);
            list.SetRow(row + 1);
        }
    } else if (onEquation) {
        // The new row goes in front of the selected one, which then leaves (a list of one row too).
        const int row = list.Row();
        // AddItem is called directly and not through insertRow: the row count ends unchanged, so
        // held must not shift, and held[row - 1] still describes the equation being modified.
        list.AddItem(outcome.rowText, row);
        list.RemoveItem(row + 1);
        list.SetRow(row);
        written = row;
    } else {
        // A modify with no equation selected acts as an append: with 5 grid rows the text goes in
        // at row 4 and the empty row moves to 5.
        const int row = list.Rows() - 1;
        insertRow(row);
        list.SetRow(row);
    }
    ModPublic::MarkGridRow(list, -1, false);
    EquationGridRows::MarkRelationCell(list);
    // Every composed row text starts with number 1; the rebuild writes the real row numbers over
    // it.
    EquationListPane(m_driver).Rebuild(list, held, written);
    if (add)
        list.SetTopRow(list.Rows() - 1);
}
