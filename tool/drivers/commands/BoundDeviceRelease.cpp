#include "BoundDeviceRelease.h"

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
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

// A key row as stored: its place and its end.
struct StoredKey {
    Place place;
    QString number;
    int address = 0;
    int type = 0;
    int keyType = 0;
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
    const int count = db.OpenRecordSet(QStringLiteral("select loopnum, panelnum, KeyNum, DeviceNumber, DevAddress, "
                                                      "Devtype, KeyType from KeyInfo where controllerid = ?"),
        rs, { controllerId });
    for (int i = 0; i < count && !rs.IsEOF(); ++i, rs.MoveNext())
        rows.push_back({ { rs.Value(QStringLiteral("loopnum")).toInt(), rs.Value(QStringLiteral("panelnum")).toInt(),
                             rs.Value(QStringLiteral("KeyNum")).toInt() },
            rs.Value(QStringLiteral("DeviceNumber")).toString(), rs.Value(QStringLiteral("DevAddress")).toInt(),
            rs.Value(QStringLiteral("Devtype")).toInt(), rs.Value(QStringLiteral("KeyType")).toInt() });
    db.CloseRecordSet(rs);
    return rows;
}

std::shared_ptr<ClsDevInfo> DeviceOf(ClsControlInfo& controller, int loopNumber, int onecode)
{
    const std::shared_ptr<ClsLoopInfo>* loop = controller.loops().Item(NumberKey(loopNumber));
    const std::shared_ptr<ClsDevInfo>* device = loop && *loop ? (*loop)->Devices().Item(NumberKey(onecode)) : nullptr;
    return device ? *device : nullptr;
}

// The stored rows as records, so that the keeper's rule reads them as it reads the records in memory.
std::unique_ptr<ClsKeyInfo> KeyOfRow(const StoredKey& row)
{
    auto key = std::make_unique<ClsKeyInfo>();
    key->SetKeyNum(row.place.key);
    key->SetDeviceNumber(row.number);
    key->SetDevAddress(row.address);
    key->SetDevtype(row.type);
    key->SetKeyType(row.keyType);
    return key;
}

std::unique_ptr<ClsDevInfo> DeviceOfRow(const StoredDevice& row)
{
    auto device = std::make_unique<ClsDevInfo>();
    device->SetLoopNumber(row.loop);
    device->Setonecode(row.onecode);
    device->SetDeviceNumber(row.number);
    device->SetDeviceType(row.type);
    return device;
}

template <typename T, typename Pred> bool Contains(const std::vector<T>& items, Pred pred)
{
    return std::any_of(items.begin(), items.end(), pred);
}

// The keys held in the lists of the panels going (every panel of the loop when no panel is named).
std::vector<std::shared_ptr<ClsKeyInfo>> KeysHeldByPanels(
    ClsControlInfo& controller, int loopNumber, std::optional<int> panelNumber)
{
    std::vector<std::shared_ptr<ClsKeyInfo>> held;
    for (const auto& loop : controller.loops()) {
        if (!loop || loop->LoopNumber() != loopNumber)
            continue;
        int position = 0;
        for (const auto& panel : loop->handkeys()) {
            ++position;
            if (panel && (!panelNumber || position == *panelNumber))
                for (const auto& key : *panel)
                    if (key)
                        held.push_back(key);
        }
    }
    return held;
}
} // namespace

BoundDeviceRelease::BoundDeviceRelease(
    ClsControlInfo& controller, int loopNumber, std::optional<int> panelNumber, const ClsLoopInfo* deletedLoop)
    : m_controller(controller)
    , m_controllerId(controller.ControllerID())
{
    takeBackMovesIn(loopNumber, panelNumber);
    const HandKeyBinding keeper(controller);
    m_flat = keeper.FlatList();
    m_freeKeyType = keeper.FreeKeyType();
    // A device's end names a key: a flat list's by its number alone.
    const auto namesKey = [&](const Place& p) { return m_flat ? p.key != 0 : p.loop != 0 && p.panel != 0 && p.key != 0; };
    const auto samePlace = [&](const Place& a, const Place& b) { return m_flat ? a.key == b.key : a == b; };
    // A flat list's keys stay with the controller.
    const auto going = [&](const Place& p) {
        return !m_flat && namesKey(p) && p.loop == loopNumber && (!panelNumber || p.panel == *panelNumber);
    };
    const auto deleted = [&](int deviceLoop) { return deletedLoop && deviceLoop == loopNumber; };
    const std::shared_ptr<ClsLoopInfo> first = keeper.FirstLoop();
    const bool firstLoopGoing = m_flat && deletedLoop && first.get() == deletedLoop;

    // The stored rows: those that name a key going, or whose device names one in memory, are freed; the
    // key such a row names elsewhere, and the key a row of the deleted loop names, loses its device.
    const std::vector<StoredDevice> rows = StoredDevices(m_controllerId);
    std::vector<const StoredDevice*> left;
    std::vector<const StoredDevice*> freed;
    for (const StoredDevice& row : rows) {
        if (deleted(row.loop)) {
            if (namesKey(row.binding) && !going(row.binding))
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
        if (!rowGoing && namesKey(row.binding))
            left.push_back(&row);
    }

    // In memory: the keys going (or, of a flat list, naming the first loop as it goes) and the devices of
    // the deleted loop.
    for (const auto& key : keeper.Keys()) {
        if (m_flat ? firstLoopGoing && keeper.NamesADevice(*key)
                   : key->loopnum() == loopNumber && (!panelNumber || key->panelnum() == *panelNumber))
            m_goingKeys.push_back(key);
    }
    // A key moved away from a panel going (not saved since) is held in that panel's list and goes with it.
    if (!m_flat)
        for (const auto& key : KeysHeldByPanels(controller, loopNumber, panelNumber))
            if (std::find(m_goingKeys.begin(), m_goingKeys.end(), key) == m_goingKeys.end())
                m_goingKeys.push_back(key);
    if (deletedLoop)
        for (const auto& device : keeper.Devices())
            if (device->LoopNumber() == deletedLoop->LoopNumber())
                m_goneDevices.push_back(device);
    for (const auto& device : keeper.Devices())
        if (!deleted(device->LoopNumber()) && going(PlaceOf(*device)))
            m_namingGoing.push_back(device);

    // A key left is freed where its row still names the device and no device row that stays is bound to
    // it; in memory too where the key still names that device and no device that stays is bound to it.
    const std::vector<StoredKey> keys = StoredKeys(m_controllerId);
    const auto freeKeyRow = [&](const Place& place) {
        const KeyPlace freedPlace { m_flat ? 0 : place.loop, m_flat ? 0 : place.panel, place.key };
        if (std::find(m_freedKeyRows.begin(), m_freedKeyRows.end(), freedPlace) == m_freedKeyRows.end())
            m_freedKeyRows.push_back(freedPlace);
    };
    for (const StoredDevice* row : left) {
        const Place& place = row->binding;
        const auto key
            = std::find_if(keys.begin(), keys.end(), [&](const StoredKey& k) { return samePlace(k.place, place); });
        if (key == keys.end() || !keeper.KeyNames(*KeyOfRow(*key), *DeviceOfRow(*row)))
            continue;
        const bool rowHeld = Contains(rows, [&](const StoredDevice& other) {
            return samePlace(other.binding, place) && !deleted(other.loop)
                && std::find(freed.begin(), freed.end(), &other) == freed.end();
        });
        if (!rowHeld)
            freeKeyRow(place);
    }
    // The first loop of a flat list going: no stored key may name an address there any more.
    if (firstLoopGoing)
        for (const StoredKey& key : keys)
            if (keeper.NamesADevice(*KeyOfRow(key)))
                freeKeyRow(key.place);
}

void BoundDeviceRelease::takeBackMovesIn(int loopNumber, std::optional<int> panelNumber)
{
    HandKeyBinding keeper(m_controller);
    if (keeper.FlatList())
        return;
    const auto onPlaceGoing = [&](const ClsKeyInfo& key) {
        return key.loopnum() == loopNumber && (!panelNumber || key.panelnum() == *panelNumber);
    };
    const std::vector<std::shared_ptr<ClsKeyInfo>> held = KeysHeldByPanels(m_controller, loopNumber, panelNumber);
    std::vector<std::shared_ptr<ClsKeyInfo>> movedIn;
    for (const auto& key : keeper.Keys())
        if (key && onPlaceGoing(*key) && std::find(held.begin(), held.end(), key) == held.end())
            movedIn.push_back(key);
    if (!movedIn.empty())
        keeper.PutBackAsStored(movedIn, {});
}

bool BoundDeviceRelease::WriteRows(ClsDatabase& db, QString* error) const
{
    for (const DeviceRow& row : m_freedRows)
        if (!db.Execute(QStringLiteral("update deviceinfo set trayroad = 0, traynum = 0, traycode = 0 "
                                       "where controllerid = ? and LoopNumber = ? and onecode = ?"),
                { m_controllerId, row.loop, row.onecode }, error))
            return false;
    for (const KeyPlace& key : m_freedKeyRows) {
        const bool ok = m_flat
            ? db.Execute(QStringLiteral("update KeyInfo set DeviceNumber = ?, DevAddress = 0, Devtype = ? "
                                        "where ControllerID = ? and KeyNum = ?"),
                  { ClsKeyInfo::kNoDeviceNumber, m_freeKeyType, m_controllerId, key.key }, error)
            : db.Execute(QStringLiteral("update KeyInfo set DeviceNumber = ?, DevAddress = 0, Devtype = ? "
                                        "where ControllerID = ? and loopnum = ? and panelnum = ? and KeyNum = ?"),
                  { ClsKeyInfo::kNoDeviceNumber, m_freeKeyType, m_controllerId, key.loop, key.panel, key.key },
                  error);
        if (!ok)
            return false;
    }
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
    for (const auto& device : m_namingGoing)
        keeper.FreeDevice(*device);
    for (const auto& [device, flag] : deviceFlags)
        device->SetModifyFlag(flag);
    for (const auto& [key, flag] : keyFlags)
        key->SetModifyFlag(flag);
    ModPublic::g_bModified = modified;
}
