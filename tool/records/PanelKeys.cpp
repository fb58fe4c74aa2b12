/*
 * Builds complete panels of new key records and finds a key by its number in a flat list. Both
 * panel builders call the caller's factory once per key and file the record under its key number.
 * The factory must return a separate, non-null record each time: a shared one would end up with
 * the last number in every place.
 */
#include "PanelKeys.h"

#include "ClsBroadCast.h"
#include "ClsKeyInfo.h"

namespace PanelKeys
{
std::shared_ptr<ClsKeyInfo> HandKey(const std::function<std::shared_ptr<ClsKeyInfo>()>& newKey, int controllerID,
    int loopNumber, int panelNumber, int number, int devtype)
{
    const std::shared_ptr<ClsKeyInfo> key = newKey();
    key->SetID(number);
    key->SetControllerID(controllerID);
    key->SetDevtype(devtype);
    key->SetKeyNum(number);
    key->Setpanelnum(panelNumber);
    key->Setloopnum(loopNumber);
    key->SetModifyFlag(RecordState::kNew);
    return key;
}

std::shared_ptr<KeyPanel> HandKeyPanel(const std::function<std::shared_ptr<ClsKeyInfo>()>& newKey,
    int controllerID, int loopNumber, int panelNumber, int devtype)
{
    auto panel = std::make_shared<KeyPanel>();
    // The collection key equals both ID and KeyNum here, so a new panel's keys can be found
    // directly under their number.
    for (int n = 1; n <= kHandKeysPerPanel; ++n)
        panel->Add(HandKey(newKey, controllerID, loopNumber, panelNumber, n, devtype), NumberKey(n));
    return panel;
}

std::shared_ptr<ClsKeyInfo> ListKey(const KeyCollection& keys, int number)
{
    if (number <= 0)
        return nullptr;
    // The number is checked as well as the ID. If the record under ID 5 holds key 7, a search for
    // 5 passes over it and scans the list for a record whose KeyNum is 5.
    if (const std::shared_ptr<ClsKeyInfo>* byId = keys.Item(NumberKey(number)); byId && *byId && (*byId)->KeyNum() == number)
        return *byId;
    for (const auto& k : keys)
        if (k && k->KeyNum() == number)
            return k;
    return nullptr;
}

std::shared_ptr<::BroadCastPanel> BroadCastPanel(const std::function<std::shared_ptr<ClsBroadCast>()>& newKey,
    int controllerID, int loopNumber, int panelNumber, int pointType)
{
    // The leading :: is needed because this function has the same name as the collection type and
    // hides it inside the namespace.
    auto panel = std::make_shared<::BroadCastPanel>();
    for (int n = 1; n <= kBroadCastKeysPerPanel; ++n) {
        const std::shared_ptr<ClsBroadCast> point = newKey();
        point->SetControllerID(controllerID);
        point->SetBroadCastType(pointType);
        point->SetKeyNo(n);
        point->SetPanelNo(panelNumber);
        point->SetLoopNumber(loopNumber);
        point->SetModifyFlag(RecordState::kNew);
        panel->Add(point, NumberKey(n));
    }
    return panel;
}
} // namespace PanelKeys
