#include "KeyBindings.h"

#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "HandKeyBinding.h"
#include "HandKeyDescription.h"
#include "ModPublic.h"
#include "Recordset.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace
{
// A key at either end of a binding act: its binding, and the description the act gave it (the device's
// text) or emptied; its other edits are its own pane's to save.
void SaveIfChanged(ClsKeyInfo* key)
{
    if (key)
        key->SaveBinding();
}
} // namespace

bool KeyBindings::Complete(const ClsDevInfo& d)
{
    return d.traycode() != 0 && d.traynum() != 0 && d.trayroad() != 0;
}

KeyBindings::Stored KeyBindings::StoredOf(const ClsDevInfo& device)
{
    Stored stored;
    Recordset rs;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int rows = db.OpenRecordSet(QStringLiteral("select trayroad, traynum, traycode from deviceinfo "
                                                     "where controllerid = ? and LoopNumber = ? and onecode = ?"),
        rs, { static_cast<int>(device.ControllerID()), static_cast<int>(device.LoopNumber()),
                static_cast<int>(device.onecode()) });
    if (rows > 0 && !rs.IsEOF())
        stored = { true, rs.Value(QStringLiteral("trayroad")).toInt(), rs.Value(QStringLiteral("traynum")).toInt(),
            rs.Value(QStringLiteral("traycode")).toInt() };
    db.CloseRecordSet(rs);
    return stored;
}

bool KeyBindings::StoreKeyNumber(const ClsDevInfo& device)
{
    return device.ModifyFlag() == RecordState::kNew || WriteBindingColumns(device);
}

bool KeyBindings::WriteBindingColumns(const ClsDevInfo& device)
{
    return WriteBindingColumns(device,
        { true, static_cast<int>(device.trayroad()), static_cast<int>(device.traynum()),
            static_cast<int>(device.traycode()) });
}

bool KeyBindings::WriteBindingColumns(const ClsDevInfo& device, const Stored& binding)
{
    QString error;
    if (!ModPublic::g_objDatabase().Execute(
            QStringLiteral("update deviceinfo set trayroad = ?, traynum = ?, traycode = ? where controllerid = ? "
                           "and LoopNumber = ? and onecode = ?"),
            { binding.road, binding.num, binding.code, static_cast<int>(device.ControllerID()),
                static_cast<int>(device.LoopNumber()), static_cast<int>(device.onecode()) },
            &error)) {
        ClsDatabase::ReportError(error);
        return false;
    }
    return true;
}

std::vector<KeyBindings::Row> KeyBindings::StoredRows(int controllerId, int loopNumber, bool otherLoops)
{
    std::vector<Row> rows;
    Recordset rs;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int count = db.OpenRecordSet(QStringLiteral("select LoopNumber, onecode, trayroad, traynum, traycode, "
                                                      "DeviceNumber, DeviceType from deviceinfo where controllerid = ? and ")
            + (otherLoops ? QStringLiteral("LoopNumber <> ?") : QStringLiteral("LoopNumber = ?")),
        rs, { controllerId, loopNumber });
    for (int i = 0; i < count && !rs.IsEOF(); ++i, rs.MoveNext())
        rows.push_back({ rs.Value(QStringLiteral("LoopNumber")).toInt(), rs.Value(QStringLiteral("onecode")).toInt(),
            { true, rs.Value(QStringLiteral("trayroad")).toInt(), rs.Value(QStringLiteral("traynum")).toInt(),
                rs.Value(QStringLiteral("traycode")).toInt() },
            rs.Value(QStringLiteral("DeviceNumber")).toString(), rs.Value(QStringLiteral("DeviceType")).toInt() });
    db.CloseRecordSet(rs);
    return rows;
}

void KeyBindings::WriteBinding(ClsControlInfo& controller, const ClsDevInfo& device)
{
    WriteBinding(controller, device, StoredOf(device));
}

void KeyBindings::WriteBinding(ClsControlInfo& controller, const ClsDevInfo& device, const Stored& stored)
{
    if (!WriteBindingColumns(device))
        return;
    // The binding act freed or moved both ends in memory: the keys at both places are written where changed.
    const HandKeyBinding keeper(controller);
    const std::shared_ptr<ClsKeyInfo> now = keeper.KeyNamedBy(device);
    SaveIfChanged(now.get());
    if (!stored.found || !stored.Complete())
        return;
    const std::shared_ptr<ClsKeyInfo> left = keeper.KeyAt(stored.road, stored.num, stored.code);
    if (left != now)
        SaveIfChanged(left.get());
}

namespace
{
// A key's row: its loop and panel (where the row still is, for a key moved since it was written) and its
// ID, as the key's save finds it, whatever number the key has taken since.
std::tuple<int, int, int> PlaceOf(const ClsKeyInfo& k)
{
    return { k.RowLoop(), k.RowPanel(), k.ID() };
}
} // namespace

KeyBindings::StoredEnds KeyBindings::ReadStoredEnds(ClsControlInfo& controller)
{
    const int controllerId = static_cast<int>(controller.ControllerID());
    StoredEnds ends;
    for (const std::shared_ptr<ClsKeyInfo>& k : HandKeyBinding(controller).Keys())
        ends.keyRows[k.get()] = PlaceOf(*k);
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const auto* driver = dynamic_cast<const ClsControlInfoDriver*>(&controller);
    const EditingFamily* family = driver ? driver->EditingRules() : nullptr;
    int count = db.OpenRecordSet(QStringLiteral("select LoopNumber, onecode, trayroad, traynum, traycode, "
                                                "DeviceNumber, DeviceType, Description from deviceinfo "
                                                "where controllerid = ?"),
        rs, { controllerId });
    for (int i = 0; i < count && !rs.IsEOF(); ++i, rs.MoveNext()) {
        const std::pair<int, int> place { rs.Value(QStringLiteral("LoopNumber")).toInt(),
            rs.Value(QStringLiteral("onecode")).toInt() };
        ends.devices[place] = { true, rs.Value(QStringLiteral("trayroad")).toInt(),
            rs.Value(QStringLiteral("traynum")).toInt(), rs.Value(QStringLiteral("traycode")).toInt() };
        ends.codes[place] = rs.Value(QStringLiteral("DeviceNumber")).toString();
        ends.types[place] = rs.Value(QStringLiteral("DeviceType")).toInt();
        ends.keyTexts[place]
            = HandKeyDescription::FromText(rs.Value(QStringLiteral("Description")).toString(), family);
    }
    db.CloseRecordSet(rs);
    Recordset keys;
    count = db.OpenRecordSet(QStringLiteral("select loopnum, panelnum, ID, DeviceNumber, DevAddress, Devtype "
                                            "from KeyInfo where controllerid = ?"),
        keys, { controllerId });
    for (int i = 0; i < count && !keys.IsEOF(); ++i, keys.MoveNext())
        ends.keys[{ keys.Value(QStringLiteral("loopnum")).toInt(),
            keys.Value(QStringLiteral("panelnum")).toInt(), keys.Value(QStringLiteral("ID")).toInt() }]
            = { keys.Value(QStringLiteral("DeviceNumber")).toString(),
                  keys.Value(QStringLiteral("DevAddress")).toInt(),
                  keys.Value(QStringLiteral("Devtype")).toInt() };
    db.CloseRecordSet(keys);
    return ends;
}

bool KeyBindings::WriteKeyBindingColumns(const ClsKeyInfo& key)
{
    return WriteKeyBindingColumns(
        key, { key.DeviceNumber(), static_cast<int>(key.DevAddress()), static_cast<int>(key.Devtype()) });
}

bool KeyBindings::WriteKeyBindingColumns(const ClsKeyInfo& key, const KeyEnd& end)
{
    QString error;
    if (!ModPublic::g_objDatabase().Execute(
            QStringLiteral(
                "update KeyInfo set DeviceNumber = ?, DevAddress = ?, Devtype = ? where controllerid = ? "
                "and loopnum = ? and panelnum = ? and ID = ?"),
            { end.number, end.address, end.devtype, static_cast<int>(key.ControllerID()), key.RowLoop(),
                key.RowPanel(), static_cast<int>(key.ID()) },
            &error)) {
        ClsDatabase::ReportError(error);
        return false;
    }
    return true;
}

namespace
{
using DevicePtr = std::shared_ptr<ClsDevInfo>;
using KeyPtr = std::shared_ptr<ClsKeyInfo>;

std::pair<int, int> PlaceOf(const ClsDevInfo& d)
{
    return { static_cast<int>(d.LoopNumber()), static_cast<int>(d.onecode()) };
}

// Where the key's row stood before the save: a key moved to another loop or panel and saved stands
// elsewhere now, and its stored end is the one its former row held.
std::tuple<int, int, int> PlaceBefore(const ClsKeyInfo& k, const KeyBindings::StoredEnds& before)
{
    const auto row = before.keyRows.find(&k);
    return row != before.keyRows.end() ? row->second : PlaceOf(k);
}

// The keys of the panel holding the key (a flat list's key alone).
std::vector<KeyPtr> PanelOf(ClsControlInfo& controller, const KeyPtr& key)
{
    for (const auto& loop : controller.loops()) {
        if (!loop)
            continue;
        for (const auto& panel : loop->handkeys()) {
            if (!panel)
                continue;
            std::vector<KeyPtr> keys;
            for (const KeyPtr& k : *panel)
                keys.push_back(k);
            if (std::find(keys.begin(), keys.end(), key) != keys.end())
                return keys;
        }
    }
    return { key };
}

KeyBindings::Stored EndOf(const ClsDevInfo& d)
{
    return { true, static_cast<int>(d.trayroad()), static_cast<int>(d.traynum()), static_cast<int>(d.traycode()) };
}

KeyBindings::KeyEnd EndOf(const ClsKeyInfo& k)
{
    return { k.DeviceNumber(), static_cast<int>(k.DevAddress()), static_cast<int>(k.Devtype()) };
}

bool SameEnd(const KeyBindings::Stored& a, const KeyBindings::Stored& b)
{
    return a.road == b.road && a.num == b.num && a.code == b.code;
}

// Who names whom among a controller's records, in memory and as stored before a save, found once: a key
// names only devices of its code (a flat list's key, the first loop's device at its address).
class Naming
{
public:
    Naming(const HandKeyBinding& keeper, const std::vector<DevicePtr>& devices, const std::vector<KeyPtr>& keys,
        const KeyBindings::StoredEnds& before)
        : m_keeper(keeper)
    {
        const std::shared_ptr<ClsLoopInfo> first = keeper.FlatList() ? keeper.FirstLoop() : nullptr;
        for (const DevicePtr& d : devices) {
            m_byNumber.emplace(d->DeviceNumber(), d);
            if (first && d->LoopNumber() == first->LoopNumber())
                m_byAddress.emplace(static_cast<int>(d->onecode()), d);
            if (const KeyPtr k = keeper.KeyNamedBy(*d))
                m_namingNow[k.get()].push_back(d);
            const auto b = before.devices.find(PlaceOf(*d));
            if (b != before.devices.end() && (keeper.FlatList() ? b->second.code != 0 : b->second.Complete()))
                if (const KeyPtr k = keeper.KeyAt(b->second.road, b->second.num, b->second.code))
                    m_namingBefore[k.get()].push_back(d);
        }
        for (const KeyPtr& k : keys) {
            for (const DevicePtr& d : m_namedByKeyNow[k.get()] = named(k, EndOf(*k)))
                m_namedNow[d.get()].push_back(k);
            if (const auto b = before.keys.find(PlaceBefore(*k, before)); b != before.keys.end())
                for (const DevicePtr& d : m_namedBefore[k.get()] = named(k, b->second))
                    m_namedAsStored[d.get()].push_back(k);
        }
    }

    // The devices naming the key now / whose stored row named it.
    const std::vector<DevicePtr>& DevicesNamingNow(const ClsKeyInfo& k) const { return find(m_namingNow, &k); }
    const std::vector<DevicePtr>& DevicesNamingBefore(const ClsKeyInfo& k) const { return find(m_namingBefore, &k); }
    // The devices the key names now / its stored row named.
    const std::vector<DevicePtr>& NamedByKeyNow(const ClsKeyInfo& k) const { return find(m_namedByKeyNow, &k); }
    const std::vector<DevicePtr>& NamedByKeyBefore(const ClsKeyInfo& k) const { return find(m_namedBefore, &k); }
    // The keys naming the device now / whose stored row named it.
    const std::vector<KeyPtr>& KeysNamingNow(const ClsDevInfo& d) const { return find(m_namedNow, &d); }
    const std::vector<KeyPtr>& KeysNamingBefore(const ClsDevInfo& d) const { return find(m_namedAsStored, &d); }

private:
    template <typename Map> static const typename Map::mapped_type& find(const Map& map, const void* record)
    {
        static const typename Map::mapped_type none;
        const auto it = map.find(record);
        return it == map.end() ? none : it->second;
    }

    // The devices the key's end names holding `end`: the one definition of naming, asked of the key with its
    // binding columns set so for the moment.
    std::vector<DevicePtr> named(const KeyPtr& key, const KeyBindings::KeyEnd& end) const
    {
        std::vector<DevicePtr> candidates;
        if (m_keeper.FlatList()) {
            const auto [from, to] = m_byAddress.equal_range(end.address);
            for (auto it = from; it != to; ++it)
                candidates.push_back(it->second);
        } else if (end.number != ClsKeyInfo::kNoDeviceNumber) {
            const auto [from, to] = m_byNumber.equal_range(end.number);
            for (auto it = from; it != to; ++it)
                candidates.push_back(it->second);
        }
        if (candidates.empty())
            return candidates;
        const std::function<void()> restore = HandKeyBinding::EndOf(key);
        key->SetDeviceNumber(end.number);
        key->SetDevAddress(end.address);
        key->SetDevtype(end.devtype);
        std::vector<DevicePtr> found;
        for (const DevicePtr& d : candidates)
            if (m_keeper.KeyNames(*key, *d))
                found.push_back(d);
        restore();
        return found;
    }

    const HandKeyBinding& m_keeper;
    std::multimap<QString, DevicePtr> m_byNumber;
    std::multimap<int, DevicePtr> m_byAddress;
    std::map<const void*, std::vector<DevicePtr>> m_namingNow;
    std::map<const void*, std::vector<DevicePtr>> m_namingBefore;
    std::map<const void*, std::vector<DevicePtr>> m_namedByKeyNow;
    std::map<const void*, std::vector<DevicePtr>> m_namedBefore;
    std::map<const void*, std::vector<KeyPtr>> m_namedNow;
    std::map<const void*, std::vector<KeyPtr>> m_namedAsStored;
};
} // namespace

KeyBindings::KeyEnd KeyBindings::RowEndOf(const HandKeyBinding& keeper, const ClsKeyInfo& key, const StoredEnds& stored)
{
    KeyEnd end = EndOf(key);
    const DevicePtr device = keeper.BoundDevice(key);
    if (!device || device->ModifyFlag() == RecordState::kNew)
        return end;
    const auto code = stored.codes.find(PlaceOf(*device));
    const auto type = stored.types.find(PlaceOf(*device));
    if (code == stored.codes.end() || type == stored.types.end())
        return end;
    // A row stored with the free code names no key: the device's row is written free and the key's holds the
    // key's own end.
    if (code->second == ClsKeyInfo::kNoDeviceNumber)
        return end;
    if (code->second != device->DeviceNumber() || type->second != static_cast<int>(device->DeviceType())) {
        end.number = code->second;
        end.devtype = keeper.KeyType(type->second);
    }
    return end;
}

std::optional<QString> KeyBindings::RowTextOf(
    const HandKeyBinding& keeper, const ClsKeyInfo& key, const StoredEnds& stored)
{
    const std::optional<QString> given = key.GivenText();
    if (!given || *given != key.Description())
        return std::nullopt;
    const DevicePtr device = keeper.BoundDevice(key);
    if (!device)
        return std::nullopt;
    const auto text = stored.keyTexts.find(PlaceOf(*device));
    const QString rowText
        = text == stored.keyTexts.end() || device->ModifyFlag() == RecordState::kNew ? QString() : text->second;
    if (rowText == key.Description())
        return std::nullopt;
    return rowText;
}

bool KeyBindings::SaveKey(const HandKeyBinding& keeper, ClsKeyInfo& key, const StoredEnds& stored)
{
    const KeyEnd row = RowEndOf(keeper, key, stored);
    const std::optional<QString> rowText = RowTextOf(keeper, key, stored);
    const std::optional<QString> given = key.GivenText();
    if (!key.Save())
        return false;
    if (rowText) {
        if (!WriteKeyDescription(key, *rowText))
            return false;
        // The device's text waits for the device's own save, which writes it into the key's row too.
        key.SetGivenText(given);
        key.SetModifyFlag(RecordState::kModified);
    }
    if (row == EndOf(key))
        return true;
    return WriteKeyBindingColumns(key, row);
}

bool KeyBindings::WriteKeyDescription(const ClsKeyInfo& key, const QString& text)
{
    QString error;
    if (!ModPublic::g_objDatabase().Execute(
            QStringLiteral("update KeyInfo set Description = ? where controllerid = ? and loopnum = ? and "
                           "panelnum = ? and ID = ?"),
            { text, static_cast<int>(key.ControllerID()), key.RowLoop(), key.RowPanel(),
                static_cast<int>(key.ID()) },
            &error)) {
        ClsDatabase::ReportError(error);
        return false;
    }
    return true;
}

bool KeyBindings::WriteOtherEnds(ClsControlInfo& controller, const StoredEnds& before,
    const std::vector<std::shared_ptr<ClsKeyInfo>>& saved, const std::vector<std::shared_ptr<ClsDevInfo>>& savedDevices)
{
    const HandKeyBinding keeper(controller);
    StoredEnds after = ReadStoredEnds(controller);
    const std::vector<DevicePtr> devices = keeper.Devices();
    const std::vector<KeyPtr> keys = keeper.Keys();
    std::vector<DevicePtr> deviceQueue;
    std::vector<KeyPtr> keyQueue;
    // The ends the save wrote.
    for (const DevicePtr& d : devices) {
        const auto b = before.devices.find(PlaceOf(*d));
        const auto a = after.devices.find(PlaceOf(*d));
        if (a == after.devices.end())
            continue;
        const auto written = [&](const auto& was, const auto& now) {
            const auto w = was.find(PlaceOf(*d));
            const auto n = now.find(PlaceOf(*d));
            return w != was.end() && n != now.end() && w->second != n->second;
        };
        if (b == before.devices.end() || !SameEnd(b->second, a->second) || written(before.codes, after.codes)
            || written(before.types, after.types))
            deviceQueue.push_back(d);
    }
    for (const KeyPtr& k : keys) {
        const auto b = before.keys.find(PlaceBefore(*k, before));
        const auto a = after.keys.find(PlaceOf(*k));
        if (a != after.keys.end() && (b == before.keys.end() || !(b->second == a->second)))
            keyQueue.push_back(k);
    }
    // A key the save wrote is followed even when its row reads as before: the same code, type and address
    // may name another device now (two devices alike on two loops), whose row and the former one's differ.
    for (const KeyPtr& k : saved)
        if (k && k->ModifyFlag() != RecordState::kDeleted && after.keys.count(PlaceOf(*k)) != 0)
            keyQueue.push_back(k);
    // A touched end held otherwise than stored is written, and its own touched ends follow. A touched key is
    // followed whether written or not: its row alone does not tell which of two alike devices it names.
    bool ok = true;
    const auto touchDevice = [&](const DevicePtr& d) {
        if (!d || d->ModifyFlag() == RecordState::kNew)
            return;
        const auto a = after.devices.find(PlaceOf(*d));
        if (a == after.devices.end())
            return;
        // A row still holding the free code while the device was given a code and a key: no key can name
        // the row, which is written free until the device's own save.
        const auto code = after.codes.find(PlaceOf(*d));
        const bool freeCode = code != after.codes.end() && code->second == ClsKeyInfo::kNoDeviceNumber
            && d->DeviceNumber() != ClsKeyInfo::kNoDeviceNumber;
        const Stored end = freeCode ? Stored { true, 0, 0, 0 } : EndOf(*d);
        if (SameEnd(a->second, end))
            return;
        if (!WriteBindingColumns(*d, end)) {
            ok = false;
            return;
        }
        a->second = end;
        deviceQueue.push_back(d);
    };
    const auto touchKey = [&](const KeyPtr& k) {
        if (!k || k->ModifyFlag() == RecordState::kDeleted)
            return;
        const auto a = after.keys.find(PlaceOf(*k));
        if (a == after.keys.end()) {
            // A key without a row (made in memory when a device was bound to it) is written whole, with
            // the keys of its panel that have none either: a panel made for the binding is stored as one.
            for (const KeyPtr& unstored : PanelOf(controller, k)) {
                if (!unstored || unstored->ModifyFlag() == RecordState::kDeleted
                    || after.keys.count(PlaceOf(*unstored)) != 0)
                    continue;
                if (!SaveKey(keeper, *unstored, after)) {
                    ok = false;
                    return;
                }
                after.keys[PlaceOf(*unstored)] = RowEndOf(keeper, *unstored, after);
                keyQueue.push_back(unstored);
            }
            return;
        }
        const KeyEnd row = RowEndOf(keeper, *k, after);
        if (!(a->second == row)) {
            if (!WriteKeyBindingColumns(*k, row)) {
                ok = false;
                return;
            }
            a->second = row;
        }
        keyQueue.push_back(k);
    };
    const Naming naming(keeper, devices, keys, before);
    // The records each binding act paired with a record: the act's other ends.
    const std::set<std::pair<const void*, const void*>>& partners = controller.BindingPartners();
    std::map<const void*, DevicePtr> devicesHeld;
    std::map<const void*, KeyPtr> keysHeld;
    if (!partners.empty()) {
        for (const DevicePtr& d : devices)
            devicesHeld.emplace(d.get(), d);
        for (const KeyPtr& k : keys)
            keysHeld.emplace(k.get(), k);
    }
    const auto touchPartners = [&](const void* record, const auto& held, const auto& touch) {
        for (auto it = partners.lower_bound({ record, nullptr }); it != partners.end() && it->first == record; ++it)
            if (const auto found = held.find(it->second); found != held.end())
                touch(found->second);
    };
    // A device the save wrote whose row reads as before (bound by an act, then freed again) reaches the other
    // ends of the acts that paired it, and only those.
    for (const DevicePtr& d : savedDevices)
        if (d)
            touchPartners(d.get(), keysHeld, touchKey);
    // A key the save wrote itself holds the end its row is to hold (RowEndOf): a key the device pane's save
    // wrote with a bound device's code edited on another loop and not saved names the device as its row does.
    for (const KeyPtr& k : std::vector<KeyPtr>(keyQueue))
        touchKey(k);
    std::set<const void*> done;
    while (ok && (!deviceQueue.empty() || !keyQueue.empty())) {
        if (!deviceQueue.empty()) {
            const DevicePtr d = deviceQueue.back();
            deviceQueue.pop_back();
            if (!done.insert(d.get()).second)
                continue;
            // The key it named as stored, the key it names now, and every key naming it, as stored or now.
            if (const auto b = before.devices.find(PlaceOf(*d));
                b != before.devices.end() && (keeper.FlatList() ? b->second.code != 0 : b->second.Complete()))
                touchKey(keeper.KeyAt(b->second.road, b->second.num, b->second.code));
            touchKey(keeper.KeyNamedBy(*d));
            for (const KeyPtr& k : naming.KeysNamingNow(*d))
                touchKey(k);
            for (const KeyPtr& k : naming.KeysNamingBefore(*d))
                touchKey(k);
            touchPartners(d.get(), keysHeld, touchKey);
            continue;
        }
        const KeyPtr k = keyQueue.back();
        keyQueue.pop_back();
        if (!done.insert(k.get()).second)
            continue;
        // The devices it named as stored, the ones it names now, and every device naming it, as stored or now.
        for (const DevicePtr& d : naming.NamedByKeyBefore(*k))
            touchDevice(d);
        for (const DevicePtr& d : naming.NamedByKeyNow(*k))
            touchDevice(d);
        for (const DevicePtr& d : naming.DevicesNamingNow(*k))
            touchDevice(d);
        for (const DevicePtr& d : naming.DevicesNamingBefore(*k))
            touchDevice(d);
        touchPartners(k.get(), devicesHeld, touchDevice);
    }
    // Every end an act paired with a record written here is written too: the acts are stored.
    if (ok)
        HandKeyBinding::ForgetPartners(controller, done);
    return ok;
}
