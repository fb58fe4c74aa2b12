// The keys of a new panel of a loop: the 64 keys of a hand-key panel, the 90 keys of a broadcast or
// telephone panel, each numbered, placed on its loop and panel and marked new. The record class comes
// from the caller (a family's factory, FamilyRecords), so that every place that makes a panel (the loop
// menu, the imports, an upload, a device bound to a panel its loop lacks) makes it the same way.
#pragma once

#include "RecordCollections.h"

#include <functional>
#include <memory>

namespace PanelKeys
{
constexpr int kHandKeysPerPanel = 64;
constexpr int kBroadCastKeysPerPanel = 90;

// Hand key `number` of a panel (ID and KeyNum the number) of device type `devtype`, new.
std::shared_ptr<ClsKeyInfo> HandKey(const std::function<std::shared_ptr<ClsKeyInfo>()>& newKey, int controllerID,
    int loopNumber, int panelNumber, int number, int devtype);
// Hand keys 1-64 (ID and KeyNum the key's number) of device type `devtype`.
std::shared_ptr<KeyPanel> HandKeyPanel(const std::function<std::shared_ptr<ClsKeyInfo>()>& newKey,
    int controllerID, int loopNumber, int panelNumber, int devtype);
// Key `number` of a controller's one list of keys (310, gas controller). The list is keyed by the keys' record
// IDs, which a list written by another program need not number as its keys: the key stored under that ID
// where it holds the number, else the first key that holds it; nullptr for none.
std::shared_ptr<ClsKeyInfo> ListKey(const KeyCollection& keys, int number);
// Broadcast or telephone keys 1-90 of type `pointType` (12 broadcast, 14 telephone).
std::shared_ptr<::BroadCastPanel> BroadCastPanel(const std::function<std::shared_ptr<ClsBroadCast>()>& newKey,
    int controllerID, int loopNumber, int panelNumber, int pointType);
} // namespace PanelKeys
