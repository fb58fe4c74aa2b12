// A loop's own rows as its device pane's save writes them: the loop's row, then each device (the key it
// names following a device changed since it was stored, and, where the family says so, written with it
// and given the device's description). A zone made since the project was last saved that a device written
// names is stored first, so that no stored device row names a zone the file lacks. Runs inside the caller's
// transaction; what it changes besides the loop and its devices (a zone's flag) is kept in the caller's
// snapshot, to be put back if the save rolls back.
#pragma once

#include <set>

class ClsControlInfoDriver;
class ClsDevInfo;
class ClsLoopInfo;
class FlagSnapshot;
class HandKeyBinding;

class LoopDeviceRows
{
public:
    LoopDeviceRows(ClsControlInfoDriver& driver, FlagSnapshot& kept);
    // The loop's row (as its flag says) and its devices' rows. False when a write failed (reported).
    bool Write(ClsLoopInfo& loop);

private:
    // The zone the device names, when the controller holds it and its row was never written: written now.
    bool storeZoneOf(const ClsDevInfo& device);
    // The key the device names, written where a binding act changed it.
    void saveBoundKey(const HandKeyBinding& keeper, const ClsDevInfo& device);
    // A key a binding act gave the device takes its description where it has none.
    void giveDescription(const HandKeyBinding& keeper, const ClsDevInfo& device);

    ClsControlInfoDriver& m_driver;
    FlagSnapshot& m_kept;
    // The controller's zone numbers with a stored row, read on the first device written.
    std::set<int> m_storedZones;
    bool m_zonesRead = false;
};
