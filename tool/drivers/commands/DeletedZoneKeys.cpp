#include "DeletedZoneKeys.h"

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "Collection.h"
#include "HandKeyBinding.h"
#include "ModPublic.h"
#include "Recordset.h"

#include <algorithm>

bool DeletedZoneKeys::ReadStoredZones(const ClsControlInfo& controller, std::vector<int>& zones)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    db.OpenRecordSet(QStringLiteral("select ZoneNumber from zoneinfo where controllerid = ?"), rs,
        { static_cast<int>(controller.ControllerID()) });
    if (!rs.IsOpen())
        return false;
    zones.clear();
    for (; !rs.IsEOF(); rs.MoveNext())
        zones.push_back(rs.Value(QStringLiteral("ZoneNumber")).toInt());
    db.CloseRecordSet(rs);
    return true;
}

std::vector<int> DeletedZoneKeys::Gone(ClsControlInfo& controller, const std::vector<int>& storedZones)
{
    std::vector<int> gone;
    // Only a flat key list's zone-indication keys start no device: a panel family's key download sends
    // the device a key names whatever its kind, so freeing one there would unbind a device on one side.
    if (!HandKeyBinding::KeepsFlatList(controller.ControllerType()))
        return gone;
    for (const int number : storedZones)
        if (!controller.zones().Item(NumberKey(number))
            && std::find(gone.begin(), gone.end(), number) == gone.end())
            gone.push_back(number);
    return gone;
}

bool DeletedZoneKeys::FreeStored(
    ClsControlInfo& controller, const std::vector<int>& storedZones, QString* error)
{
    for (const int number : Gone(controller, storedZones))
        if (!ModPublic::g_objDatabase().Execute(
                QStringLiteral(
                    "update keyinfo set KeyType = ?, ZoneNum = 0, DevAddress = 0, DeviceNumber = ?, Devtype = ? "
                    "where controllerid = ? and KeyType = ? and ZoneNum = ?"),
                { ClsKeyInfo::kKeyStartDevice, ClsKeyInfo::kNoDeviceNumber, ClsKeyInfo::kNoDevtype,
                    static_cast<int>(controller.ControllerID()), ClsKeyInfo::kKeyZoneIndication, number },
                error))
            return false;
    return true;
}

void DeletedZoneKeys::FreeInMemory(ClsControlInfo& controller, const std::vector<int>& storedZones)
{
    const std::vector<int> gone = Gone(controller, storedZones);
    if (gone.empty())
        return;
    HandKeyBinding keeper(controller);
    for (const auto& key : keeper.Keys())
        if (key->KeyType() == ClsKeyInfo::kKeyZoneIndication
            && std::find(gone.begin(), gone.end(), key->ZoneNum()) != gone.end())
            Free(keeper, *key);
}

void DeletedZoneKeys::Free(HandKeyBinding& keeper, ClsKeyInfo& key)
{
    // The key's row is freed already: it keeps its flag. A device that named the key is freed with it.
    const int flag = key.ModifyFlag();
    key.SetKeyType(ClsKeyInfo::kKeyStartDevice);
    key.SetZoneNum(0);
    keeper.TakeCode(key, ClsKeyInfo::kNoDeviceNumber, ClsKeyInfo::kNoDevtype);
    key.SetModifyFlag(flag);
}
