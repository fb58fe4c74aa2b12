// A zone-indication key names its zone by number. Once a deleted zone is saved away, a key still naming
// it would send the panel a zone the project no longer has: the save that removes the zone's row frees
// such keys (they start no device, at no address, with the free code), in the file in the same
// transaction and in memory (a start-device key with the free code and no type). Only the zones the save removes count: a key naming a zone the project
// never held (a workbook carries no zones) is left as it is. Only the families that keep one flat key
// list have such keys; a panel family's keys are left to the binding rules.
#pragma once

#include <QString>
#include <vector>

class ClsControlInfo;
class ClsKeyInfo;
class HandKeyBinding;

class DeletedZoneKeys
{
public:
    // The zone numbers the file holds for the controller, read before the save rewrites them; false when
    // the read failed (the database has reported it).
    static bool ReadStoredZones(const ClsControlInfo& controller, std::vector<int>& zones);
    // Frees in the file every zone-indication key of the controller naming one of `storedZones` that the
    // controller no longer has; false with `error` set when a statement failed.
    static bool FreeStored(ClsControlInfo& controller, const std::vector<int>& storedZones, QString* error);
    // The same in memory, for every key of the controller's list. The keys' modified flags stay: their rows
    // were freed with them.
    static void FreeInMemory(ClsControlInfo& controller, const std::vector<int>& storedZones);

private:
    static std::vector<int> Gone(ClsControlInfo& controller, const std::vector<int>& storedZones);
    static void Free(HandKeyBinding& keeper, ClsKeyInfo& key);
};
