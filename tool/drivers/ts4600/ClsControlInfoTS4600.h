// The driver of the TS4600 electrical-fire monitor (type 200): a reduced 740 driver. A unit holds
// loops with their devices (types stored as 100 + the panel's code) and hand-key panels, and zones; it
// has no equations, multi-line, broadcast/telephone, repeater or network-node items. Loading gives
// the controller node loop nodes only: a panel's node appears when a device save creates the panel.
#pragma once

#include "ClsControlInfoDriver.h"
#include "FamilyGridEditing.h"

#include <memory>

class ClsControlInfoTS4600 : public ClsControlInfoDriver
{
public:
    ClsControlInfoTS4600();

    // Registers the driver with ControllerDrivers for type 200.
    static void RegisterDriver();

    // Grid events and the grid menus go to the in-place editing.
    void DetailGrid_MouseDown(int button, int shift, ui::Twips x, ui::Twips y) override;
    void DetailGrid_Click() override;
    void DetailGrid_DblClick() override;
    void DetailGrid_Scroll() override;
    void MenuClick(std::int16_t index) override;

    // The in-place editing of the detail grids (the shared editing with the TS4600's tables).
    FamilyGridEditing& Editing() { return *m_editing; }

protected:
    void LoadController() override;

private:
    // The item kinds of a unit: devices, hand-key panels (no nodes at load), equations (stored by
    // replacement, never loaded), zones and loops; a delete also clears the tables of the items the
    // unit has not (multi-line, broadcast, repeaters, network nodes), should another program have
    // left rows there.
    static std::vector<ItemKind> ItemKindsOfUnit();
    // Gives the base the family's pane views.
    void registerPanes();

    std::unique_ptr<FamilyGridEditing> m_editing;
};
