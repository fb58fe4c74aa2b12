// The device pane's "save" of a 740-family controller: two consistency checks over the whole
// controller (equal device code and type; two devices bound to one hand key), each finding put to the
// user, then the loop on show with its devices, the hand keys the devices name (synchronised with the
// device's code and type, or released when the device has no complete binding) and the keys of the
// loop's own panels. A controller never stored is saved whole instead (after the first check). A No
// to any question ends the save before anything is written.
#pragma once

class ClsControlInfoEn740;
class ClsControlInfo;
class ClsDevInfo;
class ClsLoopInfo;
namespace ui
{
class FlexGrid;
}

class En740DeviceSave
{
public:
    explicit En740DeviceSave(ClsControlInfoEn740& driver);
    void Run();

private:
    // Step 4: false when the user answered No.
    bool checkHandKeyBindings(ClsControlInfo& controller, ClsLoopInfo& loop, ui::FlexGrid& grid);
    // Step 5: the loop, each device and the keys it names.
    void saveLoopAndDevices(ClsControlInfo& controller, ClsLoopInfo& loop);
    void syncBoundKey(ClsControlInfo& controller, const ClsDevInfo& device);
    void releaseKeysOf(ClsControlInfo& controller, const ClsDevInfo& device);
    // Step 6: the keys of the loop's panels.
    void savePanelKeys(ClsLoopInfo& loop);

    ClsControlInfoEn740& m_driver;
};
