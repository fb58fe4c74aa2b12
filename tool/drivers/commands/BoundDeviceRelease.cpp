#include "BoundDeviceRelease.h"

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "CodePairing.h"
#include "HandKeyBinding.h"
#include "ModPublic.h"
#include "Recordset.h"

#include <algorithm>
#include <utility>

namespace
{
struct Place {
    int loop = 0;
    int panel = 0;
    int key = 0;
    bool Complete() const { return loop != 0 && panel != 0 && key != 0; }
    bool Any() const { return loop != 0 || panel != 0 || key != 0; }
    bool operator==(const Place&) const = default;
};

Place PlaceOf(const ClsDevInfo& device)
{
    return { device.trayroad(), device.traynum(), device.traycode() };
}

// A device row as stored: where it is, the device it holds and the key it is bound to.
struct StoredDevice {
    int loop = 0;
    int onecode = 0;
    QString number;
    int type = 0;
    Place binding;
};

// A key row as stored: its place and the device it names.
struct StoredKey {
    Place place;
    QString number;
    int type = 0;
};

std::vector<StoredDevice> StoredDevices(int controllerId)
{
    std::vector<StoredDevice> rows;
    Recordset rs;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int count = db.OpenRecordSet(QStringLiteral("select LoopNumber, onecode, DeviceNumber, DeviceType, trayroad, "
                                                      "traynum, traycode from deviceinfo where controllerid = ?"),
        rs, { controllerId });
    for (int i = 0; i < count && !rs.IsEOF(); ++i, rs.MoveNext())
        rows.push_back({ rs.Value(QStringLiteral("LoopNumber")).toInt(), rs.Value(QStringLiteral("onecode")).toInt(),
            rs.Value(QStringLiteral("DeviceNumber")).toString(), rs.Value(QStringLiteral("DeviceType")).toInt(),
            { rs.Value(QStringLiteral("trayroad")).toInt(), rs.Value(QStringLiteral("traynum")).toInt(),
                rs.Value(QStringLiteral("traycode")).toInt() } });
    db.CloseRecordSet(rs);
    return rows;
}

std::vector<StoredKey> StoredKeys(int controllerId)
{
    std::vector<StoredKey> rows;
    Recordset rs;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int count = db.OpenRecordSet(
        QStringLiteral("select loopnum, panelnum, KeyNum, DeviceNumber, Devtype from KeyInfo where controllerid = ?"),
        rs, { controllerId });
    for (int i = 0; i < count && !rs.IsEOF(); ++i, rs.MoveNext())
        rows.push_back({ { rs.Value(QStringLiteral("loopnum")).toInt(), rs.Value(QStringLiteral("panelnum")).toInt(),
                             rs.Value(QStringLiteral("KeyNum")).toInt() },
            rs.Value(QStringLiteral("DeviceNumber")).toString(), rs.Value(QStringLiteral("Devtype")).toInt() });
    db.CloseRecordSet(rs);
    return rows;
}

std::shared_ptr<ClsDevInfo> DeviceOf(ClsControlInfo& controller, int loopNumber, int onecode)
{
    const std::shared_ptr<ClsLoopInfo>* loop = controller.loops().Item(NumberKey(loopNumber));
    const std::shared_ptr<ClsDevInfo>* device = loop && *loop ? (*loop)->Devices().Item(NumberKey(onecode)) : nullptr;
    return device ? *device : nullptr;
}

// Whether a key holding `keyNumber` and `keyType` names the device of that code and type.
bool KeyNames(const ClsControlInfo& controller, const QString& keyNumber, int keyType, const StoredDevice& device)
{
    return CodePairing::Binds(keyNumber, device.number) && keyType == controller.HandKeyType(device.type);
}

template <typename T, typename Pred> bool Contains(const std::vector<T>& items, Pred pred)
{
    return std::any_of(items.begin(), items.end(), pred);
}
} // namespace

BoundDeviceRelease::BoundDeviceRelease(
    ClsControlInfo& controller, int loopNumber, std::optional<int> panelNumber, const ClsLoopInfo* deletedLoop)
    : m_controller(controller)
    , m_controllerId(controller.ControllerID())
{
    const auto going = [&](const Place& p) {
        return p.Complete() && p.loop == loopNumber && (!panelNumber || p.panel == *panelNumber);
    };
    const auto deleted = [&](int deviceLoop) { return deletedLoop && deviceLoop == loopNumber; };

    // The stored rows: those that name a key going, or whose device names one in memory, are freed; the
    // key such a row names elsewhere, and the key a row of the deleted loop names, loses its device.
    const std::vector<StoredDevice> rows = StoredDevices(m_controllerId);
    std::vector<const StoredDevice*> left;
    std::vector<const StoredDevice*> freed;
    for (const StoredDevice& row : rows) {
        if (deleted(row.loop)) {
            if (row.binding.Complete() && !going(row.binding))
                left.push_back(&row);
            continue;
        }
        const std::shared_ptr<ClsDevInfo> device = DeviceOf(controller, row.loop, row.onecode);
        const bool rowGoing = going(row.binding);
        if (!rowGoing && !(device && going(PlaceOf(*device))))
            continue;
        if (row.binding.Any()) {
            m_freedRows.push_back({ row.loop, row.onecode });
            freed.push_back(&row);
        }
        if (!rowGoing && row.binding.Complete())
            left.push_back(&row);
    }

    // In memory: the keys going (a flat key list belongs to no loop) and the devices of the deleted loop.
    HandKeyBinding keeper(controller);
    for (const auto& key : keeper.FlatList() ? std::vector<std::shared_ptr<ClsKeyInfo>>() : keeper.Keys())
        if (key->loopnum() == loopNumber && (!panelNumber || key->panelnum() == *panelNumber))
            m_goingKeys.push_back(key);
    if (deletedLoop)
        for (const auto& device : keeper.Devices())
            if (device->LoopNumber() == deletedLoop->LoopNumber())
                m_goneDevices.push_back(device);

    // A key left is freed where its row still names the device and no device row that stays is bound to
    // it; in memory too where the key still names that device and no device that stays is bound to it.
    const std::vector<StoredKey> keys = StoredKeys(m_controllerId);
    for (const StoredDevice* row : left) {
        const Place& place = row->binding;
        const auto key = std::find_if(keys.begin(), keys.end(), [&](const StoredKey& k) { return k.place == place; });
        if (key == keys.end() || !KeyNames(controller, key->number, key->type, *row))
            continue;
        const bool rowHeld = Contains(rows, [&](const StoredDevice& other) {
            return other.binding == place && !deleted(other.loop)
                && std::find(freed.begin(), freed.end(), &other) == freed.end();
        });
        const KeyPlace freedPlace { place.loop, place.panel, place.key };
        if (rowHeld || std::find(m_freedKeyRows.begin(), m_freedKeyRows.end(), freedPlace) != m_freedKeyRows.end())
            continue;
        m_freedKeyRows.push_back(freedPlace);
    }
}

bool BoundDeviceRelease::WriteRows(ClsDatabase& db, QString* error) const
{
    for (const DeviceRow& row : m_freedRows)
        if (!db.Execute(QStringLiteral("update deviceinfo set trayroad = 0, traynum = 0, traycode = 0 "
                                       "where controllerid = ? and LoopNumber = ? and onecode = ?"),
                { m_controllerId, row.loop, row.onecode }, error))
            return false;
    for (const KeyPlace& key : m_freedKeyRows)
        if (!db.Execute(QStringLiteral("update KeyInfo set DeviceNumber = ?, DevAddress = 0, Devtype = ? "
                                       "where ControllerID = ? and loopnum = ? and panelnum = ? and KeyNum = ?"),
                { ClsKeyInfo::kNoDeviceNumber, ClsKeyInfo::kNeverUsedDevtype, m_controllerId, key.loop, key.panel,
                    key.key },
                error))
            return false;
    return true;
}

void BoundDeviceRelease::ApplyInMemory() const
{
    // The keys going free the devices bound to them; the devices going free the keys that name them. The
    // rows of the records freed were written with the delete: their flags and the project's stay.
    HandKeyBinding keeper(m_controller);
    std::vector<std::pair<std::shared_ptr<ClsDevInfo>, int>> deviceFlags;
    std::vector<std::pair<std::shared_ptr<ClsKeyInfo>, int>> keyFlags;
    for (const auto& device : keeper.Devices())
        deviceFlags.emplace_back(device, device->ModifyFlag());
    for (const auto& key : keeper.Keys())
        keyFlags.emplace_back(key, key->ModifyFlag());
    const bool modified = ModPublic::g_bModified;
    for (const auto& key : m_goingKeys)
        keeper.FreeKey(*key);
    for (const auto& device : m_goneDevices)
        keeper.FreeDevice(*device);
    for (const auto& [device, flag] : deviceFlags)
        device->SetModifyFlag(flag);
    for (const auto& [key, flag] : keyFlags)
        key->SetModifyFlag(flag);
    ModPublic::g_bModified = modified;
}
