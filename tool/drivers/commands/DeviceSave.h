// The device pane's "save": two consistency checks over the whole controller (duplicate devices by the
// family's rule; two devices bound to one hand key), each finding put to the user, then the loop on
// show with its devices, the hand keys the devices name (following the device's code and type, and taking
// its description where the key has none and the family says so), the keys its devices left, and the keys
// of the loop's own panels; then the other ends of every binding written, on any loop. A save frees no key
// and no device the user did not free. The shared-key question comes in a pass
// after the duplicate pass, or, where the family says so (saveSharedKeysPerPair), right after each
// pair's duplicate question in the one scan. A controller never stored is saved whole instead, after
// the duplicate scan (with its shared-key questions where they are asked per pair). A No to any
// question ends the save before anything is written. A zone made since the last save that a device written
// names, and a loop never stored that a row written lies on or names (a panel of a new loop a device is
// bound to), are stored in the same transaction (LoopDeviceRows, UnstoredLoops). The family's CommandRules() say which of the hand-key
// steps it has (saveChecksSharedHandKeys, saveSyncsBoundKeys, saveSyncCopiesDescription,
// saveWritesPanelKeys).
#pragma once

#include <memory>
#include <vector>

class ClsControlInfoDriver;
class ClsControlInfo;
class ClsDevInfo;
class ClsKeyInfo;
class ClsLoopInfo;
namespace ui
{
class FlexGrid;
}
class GridRowWriters;

class DeviceSave
{
public:
    // `rows` rewrites the key cells of a device whose binding a shared-key question cleared.
    DeviceSave(ClsControlInfoDriver& driver, const GridRowWriters& rows);
    void Run();

private:
    // The shared-key check: false when the user answered No.
    bool checkHandKeyBindings(ClsControlInfo& controller, ClsLoopInfo& loop, ui::FlexGrid& grid);
    // The keys of the loop's panels.
    void savePanelKeys(ClsLoopInfo& loop);
    // The keys that the loop's devices were last written bound to and are bound to no longer (read before
    // the devices are written). The save writes each one that changed in memory, freed or taken by another
    // device, so no stored key names a device whose row no longer names it.
    std::vector<std::shared_ptr<ClsKeyInfo>> keysLeft(ClsControlInfo& controller, ClsLoopInfo& loop);
    // A panel the save wrote in part (a binding to a panel made in the grid) is written whole: its keys
    // not written yet are written too, so a stored panel always holds all its keys. So is a panel never
    // stored (made by an upload) that a device of the loop is bound to.
    void completeNewPanels(ClsControlInfo& controller, ClsLoopInfo& loop);
    // The bindings the shared-key question cleared on devices of other loops are written (the binding
    // alone, with the key the device was stored bound to), as the key now naming the shown loop's device is.
    void writeClearedBindings(ClsControlInfo& controller, ClsLoopInfo& loop);

    std::vector<std::shared_ptr<ClsDevInfo>> m_clearedElsewhere;

    ClsControlInfoDriver& m_driver;
    const GridRowWriters& m_rows;
};
