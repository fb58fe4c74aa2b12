// The driver of the 310 family (types 20 and 220). A controller holds its loops and devices (242
// addresses a loop, 248 on type 220), one flat list of 64 hand keys, its repeaters and network nodes,
// one equation list and its zones; type 220 adds one multi-line panel of 14 points kept on the
// controller and the broadcast and telephone panels of loop 1 (nodes under the controller). The
// shared driver frame saves, deletes and routes; this class loads and gives the family's item kinds
// and views.
//
// A controller whose stored rows could not all be read is kept as far as it was read, but is never
// saved: a save would write the missing part over the stored rows.
#pragma once

#include "ClsControlInfoDriver.h"
#include "FamilyGridEditing.h"
#include "StoredItemRules.h"

#include <map>
#include <memory>

class ClsControlInfoVa310 : public ClsControlInfoDriver
{
public:
    ClsControlInfoVa310();
    ~ClsControlInfoVa310() override;

    // Registers the driver with ControllerDrivers for types 20 and 220.
    static void RegisterDriver();
    // Whether a type has the multi-line and broadcast/telephone panels (220).
    static bool HasPeripheralPanels(int controllerType) { return controllerType == kType310New; }

    // Device addresses of a loop as loaded: 242, or 248 for type 220.
    int MaxDevices() const { return m_nMaxDevices; }
    // The BroadCastType (12 broadcast, 14 telephone) of each loop-1 panel, by panel number.
    const std::map<int, int>& PanelTypes() const { return m_colPanelTypes; }

    // Zone 0, loop 1 with its 242 devices (248 on type 220), the 64 hand keys, the repeaters and
    // network nodes, and on type 220 the multi-line panel: each marked new where the controller lacks it.
    void AddNewControllerItems() override;

    // A controller of type 220 without its multi-line panel gets the panel's 14 points (new) and its
    // "多线制" node under the controller node (the controller page's save after a switch to the newer
    // standard). Nothing for type 20 or a panel that exists.
    void AddMultiKzNode();
    // After the whole upload made broadcast or telephone panels: their kinds noted, and their nodes
    // placed under the controller node, as the loaded ones are.
    void PlaceUploadedPanels();
    // The nodes of the loop-1 broadcast and telephone panels under the controller node, one per panel
    // of a noted kind (PanelTypes), named by the panel's own number. Nothing for type 20.
    void AddLoopOnePanelNodes(ui::TreeNode* controllerNode);
    // The row writers of the detail grids the commands rewrite (device rows after an upload).
    const GridRowWriters& RowWriters() const { return m_editing->Rows(); }

    // Grid events and the grid menus go to the in-place editing.
    void DetailGrid_MouseDown(int button, int shift, ui::Twips x, ui::Twips y) override;
    void DetailGrid_Click() override;
    void DetailGrid_DblClick() override;
    void DetailGrid_Scroll() override;
    void MenuClick(std::int16_t index) override;

    // The in-place editing of the detail grids (the shared editing with the family's tables).
    FamilyGridEditing& Editing() { return *m_editing; }

protected:
    // A family built on the 310's (the NB4600): the 310's loading, items and save for its own type.
    explicit ClsControlInfoVa310(int controllerType);
    // How the shared reader reads this family's stored items.
    static StoredItemRules StoredRules();

    void LoadController() override;
    // Loop 1's stored panels taken after a switch to the newer standard: kinds noted and nodes placed
    // under the controller node, as loading places them.
    void placeTakenLoopPanels() override;
    // The family's editing tables (the 310's until a family built on it gives its own); `tables`
    // without a zone-grid redraw gets the shared zone view.
    void SetEditing(EditingFamily tables, const GridRowWriters::Family& rows,
        const EquationGridRows::Family& equationRows);

private:
    void registerPanes();
    // Gives the base the family's command rules and command groups.
    void registerCommands();
    void notePanelTypes();
    // Reads the multi-line panel's stored points into an empty panel (a controller of the older standard
    // loads none); false when none is stored. A failed read is reported.
    bool takeStoredMultiKzPoints();
    // The 14 points of the multi-line panel with the given modification flag, for the numbers the
    // panel does not hold yet.
    void addDefaultMultiKzPoints(int modifyFlag);

    std::map<int, int> m_colPanelTypes;
    int m_nMaxDevices = kDefaultMaxDevicesPerLoop;
    std::unique_ptr<FamilyGridEditing> m_editing;
};
