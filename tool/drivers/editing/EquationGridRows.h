// One row of an equation grid (the equation list: column 0 the number without leading zeros, then one
// token of Content per cell: device terms in odd columns, joiners, the relation mark and the blank
// between action terms in even columns; the row ends at its first empty cell):
//  - EquationTextFromGridRow: the row back as Content ("007<Tab>01000101<Tab>=<Tab>...");
//  - EquationFromGridRow: a new equation record from the row (ModifyFlag 1, g_bModified);
//  - SetEquationGridHeader: enough columns and the captions for a Content;
//  - AddListRow: a list row inserted with enough columns for all its cells;
//  - MarkRelationCell: the relation mark of the current row in red;
//  - HasGasDeviceTerm: whether the action part of a RealContent names a gas device (type "37").
// The family differences are data (Family): the number's digits and whether the text keeps a Tab
// after its last cell.
//
// Usage from a 740 command:  driver.m_editing.EquationRows().EquationFromGridRow(grid, row);
#pragma once

#include <QString>
#include <functional>
#include <memory>

class ClsEquationInfo;
namespace ui
{
class FlexGrid;
}

class EquationGridRows
{
public:
    struct Family {
        int numberDigits = 3;
        // Makes the family's new equation record.
        std::function<std::shared_ptr<ClsEquationInfo>()> newEquation;
    };

    explicit EquationGridRows(Family family);

    // The Content of `row`; "" when its first cell is empty (or the row is not the grid's).
    QString EquationTextFromGridRow(const ui::FlexGrid& grid, int row) const;
    // A new equation record from `row` (ControllerID of g_curController, EquationID the number cell,
    // Content the row text, ModifyFlag 1) and g_bModified set; nullptr for an empty first cell. `held`,
    // the equation the row held before (if any), gives it its node name, description and EquationType,
    // which the grid does not show.
    std::shared_ptr<ClsEquationInfo> EquationFromGridRow(
        const ui::FlexGrid& grid, int row, const ClsEquationInfo* held = nullptr) const;
    // The list row of an equation: its number, then the cells of its Content after the number. A
    // Content that does not begin with a number of `numberDigits` digits and a Tab (or its end) is listed
    // under `equationId`: a first field too short for a device's code (a damaged number) is dropped, a
    // longer one is kept as the first cell, so that no device of it is lost. `numbered` (when given)
    // tells which it was.
    static QString ListRowText(
        const QString& content, int numberDigits, int equationId, bool* numbered = nullptr);
    // `content` under the number `number` (`numberDigits` wide): the text after its own number, the
    // whole text when it has none; an empty text gives the number alone.
    static QString Renumbered(const QString& content, int number, int numberDigits);
    // Raises Cols to (Tabs in text) + 1 when lower and sets the captions "ID", "设备", "R", ...
    static void SetEquationGridHeader(ui::FlexGrid& grid, const QString& text);
    // Inserts a list row (ListRowText's output) at `row`, the grid first made wide enough for every
    // cell of it: a row wider than its Content (a number put before an unnumbered text) keeps its last
    // cell.
    static void AddListRow(ui::FlexGrid& grid, const QString& rowText, int row);
    // Colours the first cell of the current row that begins with "=" red and makes it current.
    static void MarkRelationCell(ui::FlexGrid& grid);
    // Walks the 10-character codes from the end of `text` (while every character is a digit, "*" or,
    // with `ampersand`, "&"), cutting each off `text`; true when one of them has type "37".
    static bool HasGasDeviceTerm(QString& text, bool ampersand);

private:
    Family m_family;
};
