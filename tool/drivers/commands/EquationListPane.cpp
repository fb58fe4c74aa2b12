/*
 * Keeps the equation list in memory, its grid and the stored equations in step. Edits go from the
 * grid to memory: the caller takes the equations with RowEquations, changes the grid, and passes
 * both to Rebuild, which makes a new list and gives it to the driver. The vector must follow every
 * row inserted or removed, because position i - 1 stands for grid row i. Saving goes from memory
 * to the database, where WriteLists deletes the loaded equations and writes the current ones in
 * one transaction. The family's EquationRules decide whether there are one or two lists and which
 * type an equation takes.
 */
#include "EquationListPane.h"

#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsEquationInfo.h"
#include "CommandDisplay.h"
#include "DatabaseTransaction.h"
#include "DriverHost.h"
#include "EquationGridRows.h"
#include "EquationText.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "OptionButton.h"
#include "Prompter.h"
#include "StoredItems.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
const QString kSaveWord = QStringLiteral("保存");
} // namespace

EquationListPane::EquationListPane(ClsControlInfoDriver& driver)
    : m_driver(driver)
{
}

// Without a host or without the option button the answer is false, so callers then work with the
// normal list.
bool EquationListPane::GasListShown()
{
    DriverHost* main = DriverHost::Current();
    return main && main->OptionGas[0] && !main->OptionGas[0]->Value();
}

// Stops at the first equation that breaks the rule, so the user is told of one at a time. Null
// entries are passed over.
std::optional<QString> EquationListPane::GasRuleBreak(
    const EquationList& list, bool gasList, bool ampersandInTerms)
{
    for (const auto& equation : list) {
        if (!equation)
            continue;
        QString real = equation->GetRealContent();
        const bool gas = EquationGridRows::HasGasDeviceTerm(real, ampersandInTerms);
        const QString head = QStringLiteral("联动公式 ") + QString::number(equation->EquationID());
        if (!gasList && gas)
            return head + QStringLiteral(" 不能包含气体设备");
        if (gasList && !gas)
            return head + QStringLiteral(" 应包含气体设备");
    }
    return std::nullopt;
}

QString EquationListPane::KindName(bool gas)
{
    return gas ? QStringLiteral("气体联动公式") : QStringLiteral("一般联动公式");
}

QString EquationListPane::RowText(const QString& content, int equationId, int numberDigits)
{
    return EquationGridRows::ListRowText(content, numberDigits, equationId);
}

void EquationListPane::WriteRow(
    ui::FlexGrid& grid, const QString& content, int equationId, int row, bool replace, int numberDigits)
{
    if (replace)
        grid.RemoveItem(row);
    // The limit is taken after the removal. Replacing row 4 of a grid with 5 rows leaves 4, and
    // the new row goes in at 4, the end.
    EquationGridRows::AddListRow(
        grid, RowText(content, equationId, numberDigits), std::min(row, grid.Rows()));
    grid.SetRow(row);
    EquationGridRows::MarkRelationCell(grid);
}

void EquationListPane::WriteRow(
    ui::FlexGrid& grid, const QString& content, int equationId, int row, bool replace) const
{
    WriteRow(grid, content, equationId, row, replace, Rules().numberDigits);
}

// Copies the pointers, so the equations outlive the list they came from when Rebuild replaces it.
std::vector<std::shared_ptr<ClsEquationInfo>> EquationListPane::RowEquations() const
{
    std::vector<std::shared_ptr<ClsEquationInfo>> equations;
    for (const std::shared_ptr<ClsEquationInfo>& equation : m_driver.Equations())
        equations.push_back(equation);
    return equations;
}

// Either sign is enough: an equation typed as gas counts as gas even if its text names no gas
// device, and one typed as normal counts as gas if its text does.
int EquationListPane::PanelKind(const ClsEquationInfo& equation)
{
    return equation.EquationType() == ClsEquationInfo::kGasEquation
            || EquationText::NamesGasDevice(equation.GetRealContent())
        ? ClsEquationInfo::kGasEquation
        : ClsEquationInfo::kNormalEquation;
}

std::vector<std::shared_ptr<ClsEquationInfo>> EquationListPane::OfPanelKind(
    const std::vector<std::shared_ptr<ClsEquationInfo>>& equations, int kind)
{
    std::vector<std::shared_ptr<ClsEquationInfo>> ofKind;
    // A null entry is dropped and takes up no slot, so the following equations move forward.
    for (const std::shared_ptr<ClsEquationInfo>& equation : equations)
        if (equation && PanelKind(*equation) == kind)
            ofKind.push_back(equation);
    return ofKind;
}

const EquationRules& EquationListPane::Rules() const
{
    return m_driver.CommandRules().equations;
}

EquationGridRows EquationListPane::Rows() const
{
    return EquationGridRows({ .numberDigits = Rules().numberDigits,
        .newEquation = m_driver.Records().newEquation });
}

bool EquationListPane::GasShown() const
{
    return Rules().normalAndGasLists && GasListShown();
}

bool EquationListPane::GasSlotsApart() const
{
    return !Rules().normalAndGasLists && Rules().gasSlotsApart;
}

// Deletion and rewriting share one transaction, so a failure halfway does not cost the user the
// equations stored before. The ok flag carries a failure past all the remaining steps to the
// rollback.
bool EquationListPane::WriteLists(ClsControlInfoDriver& controller, const EquationRules& rules)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    DatabaseTransaction transaction(db);
    // Rows of a type the family does not load were never shown; they stay.
    bool ok = transaction.Began()
        && StoredItems::DeleteLoadedEquations(db, static_cast<int>(controller.ControllerID()),
            controller.StoredRules(), transaction.ErrorSink());
    // The two-list families store the list an equation stands in as its type; a one-list family's
    // equations take the family's type, or keep each its own.
    struct Pass {
        EquationList* list;
        // Empty means that each equation is saved with the type it already has.
        std::optional<int> type;
        QString label;
    };
    std::vector<Pass> passes;
    // Both lists are written, not just the one on show, because the deletion above is not limited
    // to the shown list.
    if (rules.normalAndGasLists)
        passes = { { &controller.NormalEquations(), ClsEquationInfo::kNormalEquation,
                       QStringLiteral(" 一般联动公式:") },
            { &controller.GasEquations(), ClsEquationInfo::kGasEquation, QStringLiteral(" 气体联动公式:") } };
    else
        passes
            = { { &controller.Equations(), rules.oneListSavedType, QStringLiteral(" 联动公式:") } };
    for (const auto& [list, type, label] : passes) {
        // After a failure the remaining passes do nothing, and an empty list never starts a
        // progress bar with a maximum of zero.
        if (!ok || list->Count() == 0)
            continue;
        CommandDisplay::SetProgressMax(list->Count());
        int n = 0;
        for (const auto& equation : *list) {
            if (!equation)
                continue;
            // The stored rows have just been deleted, so each equation is marked new, including
            // those that were loaded from the database.
            equation->SetModifyFlag(RecordState::kNew);
            if (type)
                equation->SetEquationType(*type);
            // A failed write has reported itself; the transaction then takes nothing.
            if (!equation->Save()) {
                ok = false;
                // Leaves only the inner loop, so the progress display is still reset below.
                break;
            }
            ++n;
            CommandDisplay::SetProgressValue(n);
            CommandDisplay::SetStatus(CommandDisplay::StatusText(kSaveWord, label, n, list->Count()));
        }
        CommandDisplay::Reset();
    }
    // A commit that fails falls through to the rollback just as a failed write does.
    if (ok && transaction.Commit())
        return true;
    transaction.Rollback();
    if (!transaction.Error().isEmpty())
        ClsDatabase::ReportError(transaction.Error());
    return false;
}

// Equations receives the same pointer as the normal or gas list, so code reading either one finds
// the list on show.
void EquationListPane::ReplaceShownList(const std::shared_ptr<EquationList>& list)
{
    if (Rules().normalAndGasLists) {
        if (GasListShown())
            m_driver.SetGasEquations(list);
        else
            m_driver.SetNormalEquations(list);
    }
    m_driver.SetEquations(list);
}

void EquationListPane::TakeWrittenKind(ClsEquationInfo& equation) const
{
    if (Rules().normalAndGasLists) {
        equation.SetEquationType(GasListShown() ? ClsEquationInfo::kGasEquation : ClsEquationInfo::kNormalEquation);
    } else if (GasSlotsApart()) {
        equation.SetEquationType(EquationText::NamesGasDevice(equation.GetRealContent())
                ? ClsEquationInfo::kGasEquation
                : ClsEquationInfo::kNormalEquation);
    } else {
        // Reached only by a one-list family whose panel does not separate gas formulas; the text
        // of the equation plays no part here.
        equation.SetEquationType(Rules().oneListSavedType.value_or(ClsEquationInfo::kNormalEquation));
    }
}

std::shared_ptr<ClsEquationInfo> EquationListPane::RowEquation(
    const ui::FlexGrid& grid, int row, const ClsEquationInfo* held, bool written) const
{
    std::shared_ptr<ClsEquationInfo> equation = Rows().EquationFromGridRow(grid, row, held);
    if (!equation)
        return nullptr;
    // This runs after the equation was made from the row and from held, so a kind taken over from
    // held is replaced.
    if (written || Rules().normalAndGasLists)
        TakeWrittenKind(*equation);
    return equation;
}

void EquationListPane::Rebuild(
    ui::FlexGrid& grid, const std::vector<std::shared_ptr<ClsEquationInfo>>& held, int writtenRow)
{
    auto list = std::make_shared<EquationList>();
    // The empty list is handed over first and filled afterwards, which works because the driver
    // shares this object through the pointer.
    ReplaceShownList(list);
    // The last grid row is the empty one for new equations and is left out: with 5 grid rows, rows
    // 1 to 3 are read.
    for (int i = 1; i <= grid.Rows() - 2; ++i) {
        // The number is written before the row is read, so the equation is made from its new
        // number and not from the old one.
        grid.SetTextMatrix(i, 0, QString::number(i));
        // Rows beyond the end of held count as new and have no earlier equation to take from.
        const ClsEquationInfo* before = i <= static_cast<int>(held.size()) ? held[i - 1].get() : nullptr;
        if (std::shared_ptr<ClsEquationInfo> equation = RowEquation(grid, i, before, i == writtenRow))
            list->Add(equation, NumberKey(i));
    }
}

void EquationListPane::Delete(ui::FlexGrid& grid)
{
    std::vector<std::shared_ptr<ClsEquationInfo>> held = RowEquations();
    // A selection dragged upwards has RowSel above Row, so the two are put in order first.
    const int top = std::min(grid.Row(), grid.RowSel());
    const int bottom = std::max(grid.Row(), grid.RowSel());
    // Works from the bottom up, so a removal never shifts a row still to be visited: for rows 2 to
    // 4 it removes 4, then 3, then 2.
    for (int i = bottom; i >= top; --i) {
        // The selection may include the header or the closing empty row; neither is an equation.
        if (i < 1 || grid.TextMatrix(i, 0).value_or(QString()).isEmpty())
            continue;
        // Every removal is a change of the project, also that of the list's last equation.
        ModPublic::g_bModified = true;
        // With only the header and one row left, the row is cleared instead of removed, so the
        // grid keeps a row below its header.
        if (grid.Rows() == 2)
            ModPublic::ClearGrid(grid, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
        else
            grid.RemoveItem(i);
        // The rows below move up with their equations.
        if (i <= static_cast<int>(held.size()))
            held.erase(held.begin() + (i - 1));
    }
    // No written row is passed, so in a one-list family the remaining equations keep their kinds
    // and only their numbers change.
    Rebuild(grid, held);
}

// The gas rule is tested before anything reaches the database, so a refusal leaves both the stored
// equations and the list as they were.
void EquationListPane::Save()
{
    // A list that breaks the gas rule is not saved; nothing is removed from it.
    if (Rules().normalAndGasLists)
        if (const std::optional<QString> message = GasRuleBreak(
                m_driver.Equations(), GasListShown(), Rules().gasTermsHoldAmpersand)) {
            prompter::MsgBox(*message, prompter::vbOKOnly);
            ModPublic::g_bOperating = false;
            return;
        }
    if (m_driver.bSaved().toBool())
        WriteLists(m_driver, Rules());
    else
        m_driver.Save();
}
