// In-place editing of a family's detail grids: the grid's pointer events place the editor of the pane
// and column over the cell, the editors' events write the value back into the selected rows and their
// records, and the grid menus count, clear, copy and paste. The mechanics are the shared GridEditor's;
// this class gives it the family's tables (an EditingFamily, the row writers' and equation rows'
// family data) and the main window's controls.
//
// Other parts of the driver reach the shared row procedures through it:
//   Rows()          - WriteZoneRow, WriteDeviceRow, LoopExists, GetLoopByNumber
//                     (GridRowWriters.h)
//   EquationRows()  - EquationTextFromGridRow, EquationFromGridRow, SetEquationGridHeader,
//                     MarkRelationCell, HasGasDeviceTerm (EquationGridRows.h)
#pragma once

#include "EditingFamily.h"
#include "EditorHost.h"
#include "EquationGridRows.h"
#include "GridRowWriters.h"
#include "UiUnits.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class ClsControlInfoDriver;
class ClsEquationInfo;
class GridEditor;

class FamilyGridEditing
{
public:
    // `family.showZoneGrid` redraws the family's zone pane (after a zone paste).
    FamilyGridEditing(ClsControlInfoDriver& driver, EditingFamily family, const GridRowWriters::Family& rows,
        const EquationGridRows::Family& equationRows);
    virtual ~FamilyGridEditing();
    FamilyGridEditing(const FamilyGridEditing&) = delete;
    FamilyGridEditing& operator=(const FamilyGridEditing&) = delete;

    // Grid events (from the driver's DetailEvents).
    void MouseDown(int button, int shift, ui::Twips x, ui::Twips y);
    void Click();
    void DblClick();
    void Scroll();
    // The grid menus: 1 count up, 3 count down, 5 clear, 6 copy zones, 7 paste zones.
    void MenuClick(std::int16_t index);

    // The shared row procedures with the family's data.
    const GridRowWriters& Rows() const { return m_rows; }
    const EquationGridRows& EquationRows() const { return m_equationRows; }

    // The shared editing engine (its editor handlers are bound through the driver's DetailControls).
    GridEditor& Editor();

    // The main window's controls and dialogs the editing uses. Tests adjust them (a dialog answered by
    // the test instead of shown); nullptr removes the adjustment.
    static void SetHostAdjust(std::function<void(EditorHost& host)> adjust);

    // The equation dialog "联动公式" over the main window, as the editing opens it: the text of "确定",
    // or an empty text when it ends otherwise (Escape, the close box).
    static QString ShowEquationDialog(const QString& text, const std::shared_ptr<ClsEquationInfo>& equation,
        bool editable, const EditorHost::EquationLimit& typedLimit);

private:
    ClsControlInfoDriver& m_driver;
    EditingFamily m_family;
    GridRowWriters m_rows;
    EquationGridRows m_equationRows;
    std::unique_ptr<GridEditor> m_editor;
};
