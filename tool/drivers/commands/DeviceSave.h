// The device pane's "save": two consistency checks over the whole controller (duplicate devices by the
// family's rule; two devices bound to one hand key), each finding put to the user, then the loop on
// show with its devices, the hand keys the devices name (synchronised with the device's code and type,
// and its description where the key has none and the family says so; or released when the device has
// no complete binding) and the keys of the loop's own panels. The shared-key question comes in a pass
// after the duplicate pass, or, where the family says so (saveSharedKeysPerPair), right after each
// pair's duplicate question in the one scan. A controller never stored is saved whole instead, after
// the duplicate scan (with its shared-key questions where they are asked per pair). A No to any
// question ends the save before anything is written. The family's CommandRules() say which of the hand-key steps it
// has (saveChecksSharedHandKeys, saveSyncsBoundKeys, saveSyncCopiesDescription, saveWritesPanelKeys).
#pragma once

class ClsControlInfoDriver;
class ClsControlInfo;
class ClsDevInfo;
class ClsLoopInfo;
struct FamilyCommandRules;
namespace ui
{
class FlexGrid;
}

class DeviceSave
{
public:
    explicit DeviceSave(ClsControlInfoDriver& driver);
    void Run();

private:
    // Step 4: false when the user answered No.
    bool checkHandKeyBindings(ClsControlInfo& controller, ClsLoopInfo& loop, ui::FlexGrid& grid);
    // Step 5: the loop, each device and (saveSyncsBoundKeys) the keys it names.
    void saveLoopAndDevices(ClsControlInfo& controller, ClsLoopInfo& loop, const FamilyCommandRules& rules);
    void syncBoundKey(ClsControlInfo& controller, const ClsDevInfo& device, bool copyDescription);
    void releaseKeysOf(ClsControlInfo& controller, const ClsDevInfo& device);
    // Step 6: the keys of the loop's panels.
    void savePanelKeys(ClsLoopInfo& loop);
    // A key of another loop's panel that a device of this loop gave up in the grid (changed in memory,
    // its stored row still naming the device's code) is written too, free or as another device took it,
    // so no stored key names a device whose own row no longer names it.
    void saveKeysLeftOnOtherLoops(ClsControlInfo& controller, ClsLoopInfo& loop);

    ClsControlInfoDriver& m_driver;
};
