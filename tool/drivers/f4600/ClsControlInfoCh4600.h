// The driver of the 4600 family (types 190, 193 and 290). It loads a controller with its loops (loops
// 63-66 hold 128 devices and show no hand-key columns), devices, hand-key panels, (type 290 only)
// multi-line and broadcast/telephone panels, zones and its one list of equations (4-digit numbers),
// shows every pane through the shared views with the family's rules and runs every pane command and
// the whole-controller transfers through the shared commands with the family's command rules
// (Ch4600CommandRules), and edits its grids in place through the shared grid editing with the
// family's tables (Ch4600EditingTables); the tree nodes, the save and the delete are the shared driver
// frame's.
#pragma once

#include "ClsControlInfoDriver.h"
#include "FamilyGridEditing.h"
#include "GridRowWriters.h"

#include <memory>

class ClsControlInfoCh4600 : public ClsControlInfoDriver
{
public:
    ClsControlInfoCh4600();

    // Registers the driver with ControllerDrivers for the family's three types.
    static void RegisterDriver();
    // Whether a type loads multi-line and broadcast/telephone panels (the new-standard type).
    static bool HasPeripheralPanels(int controllerType);

    // The shared row procedures (row writers, loop look-ups, hand-key panel creation) with the
    // family's columns, type names and hand keys; the pane commands write their rows through it.
    const GridRowWriters& Rows() const { return m_editing->Rows(); }

    // Grid events and the grid menus (count up, count down, clear, copy and paste zones) go to the
    // in-place editing.
    void DetailGrid_MouseDown(int button, int shift, ui::Twips x, ui::Twips y) override;
    void DetailGrid_Click() override;
    void DetailGrid_DblClick() override;
    void DetailGrid_Scroll() override;
    void MenuClick(std::int16_t index) override;

    // The in-place editing of the detail grids (keeps its state between grid events).
    FamilyGridEditing& Editing() { return *m_editing; }

protected:
    void LoadController() override;
    // A stored row with Principle set is a new-standard controller, whatever code it stores (193 too).
    int TypeOfStoredRow(int code, bool principle) const override;

private:
    // Gives the base the family's pane views and command groups.
    void registerPanes();

    std::unique_ptr<FamilyGridEditing> m_editing;
};
