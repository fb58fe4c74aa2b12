// How a family keeps its hand keys, and everything that follows from it. The 740, 4600 and TS4600
// keep hand-key panels under each loop (panel p of loop L, node "手动盘 p" under the loop, the
// controller's handkeys re-pointed at the panel a pane shows); the 310 and NB4600 keep one flat list
// of 64 keys owned by the controller (one node "手动盘" under the controller, keys bound to devices by
// their number alone). The driver frame, the views and the loaders ask the family's store
// (FamilyRecords::handKeys) instead of branching on the family.
#pragma once

#include "FamilyRecords.h"
#include "RecordCollections.h"

#include <memory>

class ClsControlInfoDriver;
class ClsDevInfo;
struct ItemKind;

class HandKeyStore
{
public:
    virtual ~HandKeyStore() = default;

    static const HandKeyStore& Of(FamilyRecords::HandKeyStorage storage);
    static const HandKeyStore& Of(const FamilyRecords& family) { return Of(family.handKeys); }

    // The save pass, the modification flags a save keeps, the table a delete clears and the tree nodes.
    virtual ItemKind Kind() const = 0;
    // The keys a new controller starts with (added to what the controller already holds).
    virtual void AddNewControllerKeys(ClsControlInfoDriver& driver) const = 0;
    // Device pass of a save, before the device is written: writes the key a device names where a binding act
    // changed it; the key of a device changed since it was stored follows it. The same in every family.
    static bool SaveBoundKey(ClsControlInfoDriver& driver, ClsDevInfo& device);
    // The keys the hand-key pane of the node numbered `nodeNumber` lists; the controller's handkeys
    // are those keys afterwards (the pane's commands act on them).
    virtual std::shared_ptr<KeyCollection> PaneKeys(ClsControlInfoDriver& driver, int nodeNumber) const = 0;
};
