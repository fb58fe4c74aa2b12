// The equation list of the equations pane and what its commands share: which list is on show (with
// normal and gas lists, the one OptionGas chooses; else the controller's one list), the gas rule of a
// list, the rebuild of the list from the list grid, the row an equation is shown in, and the list
// toolbar's "delete" and "save".
//  - "delete": the selected equations leave the grid and the list is rebuilt (memory only);
//  - "save": the list on show must keep the gas rule (a refusal removes nothing); then the lists
//    replace the controller's stored equations of the types its family loads in one database
//    transaction (a controller never saved whole is saved whole instead).
#pragma once

#include "EquationGridRows.h"
#include "EquationRules.h"
#include "RecordCollections.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class ClsControlInfo;
class ClsControlInfoDriver;
namespace ui
{
class FlexGrid;
}

class EquationListPane
{
public:
    explicit EquationListPane(ClsControlInfoDriver& driver);

    // True when the gas list is on show (OptionGas(0) not selected).
    static bool GasListShown();
    // The name of a list in the transfer lines: "气体联动公式" (gas) or "一般联动公式".
    static QString KindName(bool gas);
    // The message for the first equation of `list` that breaks the gas rule: a normal equation with a
    // gas action device ("联动公式 n 不能包含气体设备"), a gas equation without one ("联动公式 n 应包含
    // 气体设备"); nullopt when every equation keeps it. `ampersandInTerms`: the family's gas test reads
    // "&" inside an action term.
    static std::optional<QString> GasRuleBreak(const EquationList& list, bool gasList, bool ampersandInTerms);
    // Where the panel keeps gas formulas apart from normal ones: the kind of formula an equation is
    // sent to the panel as, and so the slots it stands in there (ClsEquationInfo::kGasEquation for a
    // gas equation and for one whose action part names a gas device, as its download sends it; else
    // kNormalEquation). The equation's own kind is not changed.
    static int PanelKind(const ClsEquationInfo& equation);
    // The equations of `equations` the panel holds as formulas of `kind`, in list order: the panel's
    // slot i of that kind holds the i-th.
    static std::vector<std::shared_ptr<ClsEquationInfo>> OfPanelKind(
        const std::vector<std::shared_ptr<ClsEquationInfo>>& equations, int kind);
    // The text of a list row for an equation: its number (the first `numberDigits` characters) without
    // leading zeros, then Content after the number. A text without a number gets `equationId`.
    static QString RowText(const QString& content, int equationId, int numberDigits);
    // Writes an equation into the list grid at `row`: header and columns for its text, (with `replace`)
    // the row there before removed, the row inserted, made current, its relation cell marked.
    static void WriteRow(
        ui::FlexGrid& grid, const QString& content, int equationId, int row, bool replace, int numberDigits);
    // Writes the equations of `controller` over its stored equations of the types its family loads in
    // one transaction (two lists: the normal list with EquationType 0, then gas with 1; one list: every
    // equation with 0), with progress and status text. False when anything failed: the database keeps
    // what it had and the error is in the message window.
    static bool WriteLists(ClsControlInfoDriver& controller, const EquationRules& rules);

    // Whether the list on show is the gas list (never for a family with one list).
    bool GasShown() const;
    // Whether the family keeps one list while its panel keeps the gas formulas apart from the normal
    // ones, each kind numbered from 1 in list order.
    bool GasSlotsApart() const;
    // The family's equation rules and its list-row procedures.
    const EquationRules& Rules() const;
    EquationGridRows Rows() const;
    // WriteRow with the family's number width.
    void WriteRow(ui::FlexGrid& grid, const QString& content, int equationId, int row, bool replace) const;

    // The equations of the list on show in list order, as its grid rows 1..n show them (row i holds
    // the i-th); the panel holds them in the same order, so slot i is the i-th too.
    std::vector<std::shared_ptr<ClsEquationInfo>> RowEquations() const;
    // The kind of an equation whose text the user has just written (an editor's "add" or "modify",
    // a term typed in the list, the equation dialog): with two lists, the type of the list on show;
    // where the panel keeps gas formulas apart, gas exactly when an action term, any of them, names a
    // gas device (type 37, EquationText::NamesGasDevice); otherwise the one list's type (the family's
    // saved type, else normal).
    void TakeWrittenKind(ClsEquationInfo& equation) const;
    // The equation of list row `row` (EquationGridRows::EquationFromGridRow; nullptr for an empty row),
    // `held` (the equation the row stood for, nullptr for a new one) giving it its node name,
    // description and kind. A `written` row takes the kind of its text (TakeWrittenKind), as does
    // every row of a two-list family (its list's type). Otherwise the equation keeps `held`'s kind
    // (a new one is normal), whatever its text names.
    std::shared_ptr<ClsEquationInfo> RowEquation(
        const ui::FlexGrid& grid, int row, const ClsEquationInfo* held, bool written = false) const;
    // The list on show replaced by new equations made from the grid's rows 1..Rows-2, renumbered 1..n.
    // `held[i - 1]`, the equation row i held before the grid changed (nullptr for a new row), gives
    // the new equation of that row its node name, description and kind (RowEquation); the row
    // `writtenRow` holds a text the user wrote, whose kind it takes.
    void Rebuild(
        ui::FlexGrid& grid, const std::vector<std::shared_ptr<ClsEquationInfo>>& held, int writtenRow = 0);
    // The list on show (NormalEquations or GasEquations, with two lists) becomes `list`, and Equations
    // with it.
    void ReplaceShownList(const std::shared_ptr<EquationList>& list);

    void Delete(ui::FlexGrid& grid);
    void Save();

private:
    ClsControlInfoDriver& m_driver;
};
