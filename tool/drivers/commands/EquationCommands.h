// The commands of the equations pane, run inside the toolbar command frame: the list toolbar
// ("TLBEquationDetail": transfers and refresh in EquationTransfers, "delete" and "save" in
// EquationListPane) and the equation editor ("TLBEquationInfor"):
//  - "new equ": the list's trailing empty row becomes current and the editor is emptied;
//  - "insertdevice" / "deletedevice": a row appended to / removed from the active editor grid (nothing
//    before the first mouse press in one of the editor grids);
//  - "add" / "modify": the editor is checked (EquationEditorCheck, with the family's device limit and
//    gas rule) and its equation inserted below the selected one or put in its place; the list on show
//    is rebuilt from the grid.
#pragma once

#include "PaneKind.h"

#include <QString>

class ClsControlInfoDriver;
namespace ui
{
class FlexGrid;
}

class EquationCommands
{
public:
    explicit EquationCommands(ClsControlInfoDriver& driver);

    // Runs the command of a button of either toolbar (their keys do not overlap).
    void Run(PaneButton button);

private:
    void newEquation();
    // The active editor grid (condition grid when its Tag reads 1); nullptr while the Tags are empty.
    ui::FlexGrid* activeEditorGrid() const;
    void insertDevice();
    void deleteDevice();
    void addOrModify(bool add);

    ClsControlInfoDriver& m_driver;
};
