/*
 * Keeps the linkage equations of the grid, the driver's lists and the database in step. The grid
 * is the source after an edit: Delete removes rows, then Rebuild renumbers the rest and makes a
 * new list from them, which ReplaceShownList puts in place of the normal or gas list on show. Save
 * checks the gas rule on the shown list, then has WriteLists replace the stored equations, or
 * saves the whole controller when it was never stored. Which kind is on show is read from the main
 * window's option button each time.
 */
#include "En740EquationList.h"

#include "ClsControlInfoEn740.h"
#include "ClsDatabase.h"
#include "ClsEquationInfo.h"
#include "CommandDisplay.h"
#include "DatabaseTransaction.h"
#include "DriverHost.h"
#include "EquationGridRows.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "OptionButton.h"
#include "Prompter.h"

#include <algorithm>

namespace
{
constexpr int kNumberDigits = 3;
// Removes both kinds at once, so whoever runs it must write the normal and the gas list again, not
// just the one on show.
const QString kDeleteEquations = QStringLiteral("delete from equationinfo where controllerid = ?");
const QString kSaveWord = QStringLiteral("保存");
} // namespace

En740EquationList::En740EquationList(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

// The gas list counts as shown when option 0 exists and is off. Without a main window or that
// button the answer is false, meaning the normal list.
bool En740EquationList::GasListShown()
{
    DriverHost* main = DriverHost::Current();
    return main && main->OptionGas[0] && !main->OptionGas[0]->Value();
}

// Returns the message for the first equation that breaks the rule, or nothing when the list keeps
// it: a normal equation may hold no gas device term, a gas equation must hold one. Empty entries
// are passed over.
std::optional<QString> En740EquationList::GasRuleBreak(const EquationList& list, bool gasList)
{
    for (const auto& equation : list) {
        if (!equation)
            continue;
        QString real = equation->GetRealContent();
        const bool gas = EquationGridRows::HasGasDeviceTerm(real);
        const QString head = QStringLiteral("联动公式 ") + QString::number(equation->EquationID());
        if (!gasList && gas)
            return head + QStringLiteral(" 不能包含气体设备");
        if (gasList && !gas)
            return head + QStringLiteral(" 应包含气体设备");
    }
    return std::nullopt;
}

QString En740EquationList::KindName(bool gas)
{
    return gas ? QStringLiteral("气体联动公式") : QStringLiteral("一般联动公式");
}

// Rewrites the three-digit number at the start without leading zeros: "012xyz" gives "12xyz". When
// those characters are no number, equationId takes their place: "abcxyz" with 5 gives "5xyz".
QString En740EquationList::RowText(const QString& content, int equationId)
{
    bool ok = false;
    const int number = content.left(kNumberDigits).toInt(&ok);
    return QString::number(ok ? number : equationId) + content.mid(kNumberDigits);
}

void En740EquationList::WriteRow(ui::FlexGrid& grid, const QString& content, int equationId, bool replace)
{
    EquationGridRows::SetEquationGridHeader(grid, content);
    if (replace)
        grid.RemoveItem(equationId);
    // The row index is the equation number, row 0 being the header. Replacing equation 3 in a grid
    // of 4 rows first leaves 3 rows, so the insert at min(3, 3) puts it back at the end.
    grid.AddItem(RowText(content, equationId), std::min(equationId, grid.Rows()));
    // The row is selected first because MarkRelationCell is given only the grid.
    grid.SetRow(equationId);
    EquationGridRows::MarkRelationCell(grid);
}

// Deletes and rewrites both lists in one transaction, so a failure at any step leaves the stored
// equations as they were. Returns true only after the commit.
bool En740EquationList::WriteLists(ClsControlInfo& controller)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    DatabaseTransaction transaction(db);
    bool ok = transaction.Began()
        && db.Execute(
            kDeleteEquations, { static_cast<int>(controller.ControllerID()) }, transaction.ErrorSink());
    const std::pair<EquationList*, int> lists[]
        = { { &controller.NormalEquations(), ClsEquationInfo::kNormalEquation },
              { &controller.GasEquations(), ClsEquationInfo::kGasEquation } };
    for (const auto& [list, type] : lists) {
        if (!ok || list->Count() == 0)
            continue;
        const QString label = type == ClsEquationInfo::kGasEquation ? QStringLiteral(" 气体联动公式:")
                                                                    : QStringLiteral(" 一般联动公式:");
        CommandDisplay::SetProgressMax(list->Count());
        int n = 0;
        for (const auto& equation : *list) {
            if (!equation)
                continue;
            // The delete above has removed the stored rows, so each equation must go in as a new
            // record even if it was loaded from the database.
            equation->SetModifyFlag(RecordState::kNew);
            equation->SetEquationType(type);
            // A failed write has reported itself; the transaction then takes nothing.
            if (!equation->Save()) {
                ok = false;
                break;
            }
            ++n;
            CommandDisplay::SetProgressValue(n);
            CommandDisplay::SetStatus(CommandDisplay::StatusText(kSaveWord, label, n, list->Count()));
        }
        CommandDisplay::Reset();
    }
    if (ok && transaction.Commit())
        return true;
    transaction.Rollback();
    // Reports only errors the transaction itself collected.
    if (!transaction.Error().isEmpty())
        ClsDatabase::ReportError(transaction.Error());
    return false;
}

// Puts one list object in two places: the list of its kind and the driver's current list. Rebuild
// adds its equations after this call, so the list is still empty here.
void En740EquationList::ReplaceShownList(const std::shared_ptr<EquationList>& list)
{
    if (GasListShown())
        m_driver.SetGasEquations(list);
    else
        m_driver.SetNormalEquations(list);
    m_driver.SetEquations(list);
}

void En740EquationList::Rebuild(ui::FlexGrid& grid)
{
    auto list = std::make_shared<EquationList>();
    ReplaceShownList(list);
    // The last grid row is left out: with 5 rows, rows 1 to 3 are read. A row that yields no
    // equation still gets its number, and that number's key is then absent from the list.
    for (int i = 1; i <= grid.Rows() - 2; ++i) {
        grid.SetTextMatrix(i, 0, QString::number(i));
        if (std::shared_ptr<ClsEquationInfo> equation
            = m_driver.m_editing.EquationRows().EquationFromGridRow(grid, i))
            list->Add(equation, NumberKey(i));
    }
}

void En740EquationList::Delete(ui::FlexGrid& grid)
{
    // Row and RowSel are the two ends of the selection and may come in either order.
    const int top = std::min(grid.Row(), grid.RowSel());
    const int bottom = std::max(grid.Row(), grid.RowSel());
    // Runs from the bottom up, because removing a row shifts those below it: going down over rows
    // 2 to 4, removing 2 would move 3 into its place and the loop would miss it.
    for (int i = bottom; i >= top; --i) {
        if (i < 1 || grid.TextMatrix(i, 0).value_or(QString()).isEmpty())
            continue;
        // With the header and one row left, the row is cleared and stays in the grid.
        if (grid.Rows() == 2)
            ModPublic::ClearGrid(grid, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
        else
            grid.RemoveItem(i);
    }
    Rebuild(grid);
}

void En740EquationList::Save()
{
    // A list that breaks the gas rule is not saved; nothing is removed from it.
    if (const std::optional<QString> message = GasRuleBreak(m_driver.Equations(), GasListShown())) {
        prompter::MsgBox(*message, prompter::vbOKOnly);
        ModPublic::g_bOperating = false;
        return;
    }
    if (m_driver.bSaved().toBool())
        WriteLists(m_driver);
    else
        m_driver.Save();
}
