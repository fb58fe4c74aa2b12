#include "HandKeyBinding.h"

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsKeyInfo.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsKeyInfoEn740.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "FlagJournal.h"
#include "ModPublic.h"
#include "PanelKeys.h"
#include "PeripheralFamily.h"
#include "RecordViews.h"
#include "Recordset.h"

#include <algorithm>
#include <functional>
#include <set>

namespace
{
const QString kHandKeyPanelText = QStringLiteral("手动盘 ");
// Devtype of the keys of a created panel, by key kind.
constexpr int kNewKeyDevtypeEn740 = 0;
constexpr int kNewKeyDevtypeCh4600 = 3;
// Hand-key numbering of a panel node: loop number x 10 + panel number.
constexpr int kPanelNodeFactor = 10;
constexpr int kMaxPanelsPerLoop = ClsDevInfo::kMaxPanelsPerLoop;

// How the keys of a created panel are made: their class, controller number and device type.
struct CreatedKeys {
    std::function<std::shared_ptr<ClsKeyInfo>()> newKey;
    int controllerID = 0;
    int devtype = 0;
};

CreatedKeys createdKeys(ClsDevInfo::HandKeyKind kind, std::optional<int> newKeyType)
{
    const bool ch4600 = kind == ClsDevInfo::HandKeyKind::Ch4600;
    CreatedKeys made;
    made.newKey = [ch4600]() -> std::shared_ptr<ClsKeyInfo> {
        if (ch4600)
            return std::make_shared<ClsKeyInfoCh4600>();
        return std::make_shared<ClsKeyInfoEn740>();
    };
    // A controller's keys keep its number; without a current controller the class's default.
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    made.controllerID = controller ? controller->ControllerID() : made.newKey()->ControllerID();
    made.devtype = newKeyType.value_or(ch4600 ? kNewKeyDevtypeCh4600 : kNewKeyDevtypeEn740);
    return made;
}

void addMissingKey(KeyPanel& panel, int loopNumber, int panelNumber, int keyNumber, ClsDevInfo::HandKeyKind kind,
    std::optional<int> newKeyType)
{
    // A panel stored in part (an older project, an import) holds only the keys whose rows it read. The
    // key a device is bound to is given to it, free as a new panel's keys are; binding the device then
    // gives it the device, and the next save writes its row.
    if (keyNumber < 1 || keyNumber > PanelKeys::kHandKeysPerPanel || panel.Item(NumberKey(keyNumber)))
        return;
    const CreatedKeys made = createdKeys(kind, newKeyType);
    std::shared_ptr<ClsKeyInfo> key = PanelKeys::HandKey(
        made.newKey, made.controllerID, loopNumber, panelNumber, keyNumber, made.devtype);
    // In key order, as the panel's grid lists them.
    for (int i = 1; i <= panel.Count(); ++i) {
        const std::shared_ptr<ClsKeyInfo>* after = panel.Item(i);
        if (after && *after && (*after)->KeyNum() > keyNumber) {
            panel.AddBefore(std::move(key), NumberKey(keyNumber), i);
            ModPublic::g_bModified = true;
            return;
        }
    }
    panel.Add(std::move(key), NumberKey(keyNumber));
    ModPublic::g_bModified = true;
}

// A record changed by a binding: modified unless new, and the project with it.
template <class Record> void markChanged(Record& record)
{
    FlagJournal::Note(record);
    if (record.ModifyFlag() != RecordState::kNew)
        record.SetModifyFlag(RecordState::kModified);
    ModPublic::g_bModified = true;
}

bool isFree(const QString& code)
{
    return code == ClsKeyInfo::kNoDeviceNumber;
}

// A key's end and a device's end as the database stores them.
struct StoredKeyEnd {
    bool found = false;
    QString number;
    int address = 0;
    int devtype = 0;
};
struct StoredDeviceEnd {
    bool found = false;
    int road = 0;
    int num = 0;
    int code = 0;
};

StoredKeyEnd storedEndOf(int controllerId, const ClsKeyInfo& key)
{
    // A key moved since its row was written is stored where its row still is.
    const ClsKeyInfo::RowPlace place = key.StoredRowPlace();
    const bool moved = place.loop >= 0;
    StoredKeyEnd end;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows
        = db.OpenRecordSet(QStringLiteral("select DeviceNumber, DevAddress, Devtype from KeyInfo where "
                                          "controllerid = ? and loopnum = ? and panelnum = ? and KeyNum = ?"),
            rs,
            { controllerId, static_cast<int>(moved ? place.loop : key.loopnum()),
                static_cast<int>(moved ? place.panel : key.panelnum()), static_cast<int>(key.KeyNum()) });
    if (rows > 0 && !rs.IsEOF())
        end = { true, rs.Value(QStringLiteral("DeviceNumber")).toString(),
            rs.Value(QStringLiteral("DevAddress")).toInt(), rs.Value(QStringLiteral("Devtype")).toInt() };
    db.CloseRecordSet(rs);
    return end;
}

StoredDeviceEnd storedEndOf(int controllerId, const ClsDevInfo& device)
{
    StoredDeviceEnd end;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows
        = db.OpenRecordSet(QStringLiteral("select trayroad, traynum, traycode from deviceinfo where "
                                          "ControllerID = ? and LoopNumber = ? and onecode = ?"),
            rs, { controllerId, static_cast<int>(device.LoopNumber()), static_cast<int>(device.onecode()) });
    if (rows > 0 && !rs.IsEOF())
        end = { true, rs.Value(QStringLiteral("trayroad")).toInt(),
            rs.Value(QStringLiteral("traynum")).toInt(), rs.Value(QStringLiteral("traycode")).toInt() };
    db.CloseRecordSet(rs);
    return end;
}
} // namespace

std::shared_ptr<ClsKeyInfo> HandKeyBinding::MakeHandKey(
    ClsLoopInfo& loop, int panel, int key, ClsDevInfo::HandKeyKind kind, std::optional<int> newKeyType)
{
    KeyPanels& panels = loop.handkeys();
    if (panel <= 0)
        return nullptr;
    if (const std::shared_ptr<KeyPanel>* existing = panels.Item(panel)) {
        if (!*existing)
            return nullptr;
        addMissingKey(**existing, loop.LoopNumber(), panel, key, kind, newKeyType);
        const std::shared_ptr<ClsKeyInfo>* found = (*existing)->Item(NumberKey(key));
        return found ? *found : nullptr;
    }
    if (panel > kMaxPanelsPerLoop)
        return nullptr;

    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    RecordViews* views = RecordViews::Current();
    std::shared_ptr<ClsKeyInfo> made;
    for (int p = 1; p <= panel; ++p) {
        if (panels.Item(p))
            continue;
        const CreatedKeys keys = createdKeys(kind, newKeyType);
        std::shared_ptr<KeyPanel> added
            = PanelKeys::HandKeyPanel(keys.newKey, keys.controllerID, loop.LoopNumber(), p, keys.devtype);
        if (const std::shared_ptr<ClsKeyInfo>* found = added->Item(NumberKey(key)); p == panel && found)
            made = *found;
        panels.Add(std::move(added));
        ModPublic::g_bModified = true;
        const std::shared_ptr<RecordTreeNode> loopNode = loop.treenode();
        if (!views || !loopNode)
            continue;
        auto tag = std::make_shared<ClsNodeType>();
        tag->SetNodeType(NodeKind::HandKeys, controller,
            static_cast<std::int16_t>(loop.LoopNumber() * kPanelNodeFactor + p));
        if (const std::shared_ptr<RecordTreeNode> node = views->ControllerTreeAddChild(loopNode,
                kHandKeyPanelText + QString::number(p), TreeImage::HandKeyPanel, TreeImage::HandKeyPanel))
            node->SetTag(tag);
        loopNode->SetSorted(true);
    }
    return made;
}

HandKeyBinding::HandKeyBinding(ClsControlInfo& controller)
    : m_controller(controller)
    , m_flat(KeepsFlatList(controller.ControllerType()))
{
}

bool HandKeyBinding::KeepsFlatList(int controllerType)
{
    return controllerType == ClsControlInfo::kType310 || controllerType == ClsControlInfo::kType310New
        || controllerType == ClsControlInfo::kTypeNB4600;
}

ClsDevInfo::HandKeyKind HandKeyBinding::KeyKindOf(int controllerType)
{
    return PeripheralFamilyOf(controllerType) == PeripheralFamily::Ch4600 ? ClsDevInfo::HandKeyKind::Ch4600
                                                                          : ClsDevInfo::HandKeyKind::En740;
}

int HandKeyBinding::KeyType(int deviceType) const
{
    return m_controller.HandKeyType(deviceType);
}

int HandKeyBinding::FreeKeyType() const
{
    return m_flat ? ClsKeyInfo::kNoDevtype : ClsKeyInfo::kNeverUsedDevtype;
}

std::shared_ptr<ClsLoopInfo> HandKeyBinding::FirstLoop() const
{
    const std::shared_ptr<ClsLoopInfo>* loop = m_controller.loops().Item(1);
    return loop ? *loop : nullptr;
}

bool HandKeyBinding::onFirstLoop(const ClsDevInfo& device) const
{
    const std::shared_ptr<ClsLoopInfo> first = FirstLoop();
    return first && first->LoopNumber() == device.LoopNumber();
}

std::shared_ptr<ClsKeyInfo> HandKeyBinding::KeyAt(int loop, int panel, int key) const
{
    if (key <= 0)
        return nullptr;
    if (m_flat) {
        const std::shared_ptr<ClsKeyInfo>* found = m_controller.handkeys().Item(NumberKey(key));
        return found ? *found : nullptr;
    }
    if (loop <= 0 || panel <= 0)
        return nullptr;
    for (const auto& l : m_controller.loops()) {
        if (!l || l->LoopNumber() != loop)
            continue;
        const std::shared_ptr<KeyPanel>* p = l->handkeys().Item(panel);
        if (!p || !*p)
            return nullptr;
        // A panel stored with IDs other than the key numbers is keyed by the IDs.
        if (const std::shared_ptr<ClsKeyInfo>* found = (*p)->Item(NumberKey(key)); found && *found && (*found)->KeyNum() == key)
            return *found;
        for (const auto& k : **p)
            if (k && k->KeyNum() == key)
                return k;
        return nullptr;
    }
    return nullptr;
}

std::shared_ptr<ClsKeyInfo> HandKeyBinding::MakeKeyAt(int loop, int panel, int key, std::optional<int> newKeyType)
{
    if (std::shared_ptr<ClsKeyInfo> found = KeyAt(loop, panel, key); found || m_flat)
        return found;
    if (loop <= 0 || key <= 0)
        return nullptr;
    for (const auto& l : m_controller.loops())
        if (l && l->LoopNumber() == loop)
            return MakeHandKey(*l, panel, key, KeyKindOf(m_controller.ControllerType()), newKeyType);
    return nullptr;
}

std::shared_ptr<ClsKeyInfo> HandKeyBinding::KeyNamedBy(const ClsDevInfo& device) const
{
    if (m_flat)
        return KeyAt(0, 0, device.traycode());
    if (device.trayroad() == 0 || device.traynum() == 0 || device.traycode() == 0)
        return nullptr;
    return KeyAt(device.trayroad(), device.traynum(), device.traycode());
}

bool HandKeyBinding::DeviceNames(const ClsDevInfo& device, const ClsKeyInfo& key) const
{
    return KeyNamedBy(device).get() == &key;
}

bool HandKeyBinding::KeyNames(const ClsKeyInfo& key, const ClsDevInfo& device) const
{
    if (m_flat)
        return key.KeyType() == ClsKeyInfo::kKeyStartDevice && key.DevAddress() > 0
            && key.DevAddress() == device.onecode() && onFirstLoop(device);
    // The address tells two devices of one code apart (on two loops); a key without one (an older file,
    // a typed code) names the device of its code and type.
    if (isFree(key.DeviceNumber()) || key.DeviceNumber() != device.DeviceNumber())
        return false;
    return key.DevAddress() != 0 ? key.DevAddress() == device.onecode()
                                 : KeyType(key.Devtype()) == KeyType(device.DeviceType());
}

std::shared_ptr<ClsDevInfo> HandKeyBinding::DeviceNamedBy(const ClsKeyInfo& key) const
{
    if (m_flat) {
        const std::shared_ptr<ClsLoopInfo> first = FirstLoop();
        if (!first || key.KeyType() != ClsKeyInfo::kKeyStartDevice || key.DevAddress() <= 0)
            return nullptr;
        const std::shared_ptr<ClsDevInfo>* found = first->Devices().Item(NumberKey(key.DevAddress()));
        return found ? *found : nullptr;
    }
    if (isFree(key.DeviceNumber()))
        return nullptr;
    std::shared_ptr<ClsDevInfo> named;
    for (const auto& d : Devices()) {
        if (!KeyNames(key, *d))
            continue;
        if (DeviceNames(*d, key))
            return d;
        if (!named)
            named = d;
    }
    return named;
}

std::shared_ptr<ClsDevInfo> HandKeyBinding::BoundDevice(const ClsKeyInfo& key) const
{
    std::shared_ptr<ClsDevInfo> d = DeviceNamedBy(key);
    return d && DeviceNames(*d, key) ? d : nullptr;
}

std::shared_ptr<ClsKeyInfo> HandKeyBinding::BoundKey(const ClsDevInfo& device) const
{
    std::shared_ptr<ClsKeyInfo> k = KeyNamedBy(device);
    return k && KeyNames(*k, device) ? k : nullptr;
}

std::vector<std::shared_ptr<ClsKeyInfo>> HandKeyBinding::Keys() const
{
    std::vector<std::shared_ptr<ClsKeyInfo>> keys;
    if (m_flat) {
        for (const auto& k : m_controller.handkeys())
            if (k)
                keys.push_back(k);
        return keys;
    }
    for (const auto& l : m_controller.loops()) {
        if (!l)
            continue;
        for (const auto& panel : l->handkeys()) {
            if (!panel)
                continue;
            for (const auto& k : *panel)
                if (k)
                    keys.push_back(k);
        }
    }
    return keys;
}

std::vector<std::shared_ptr<ClsDevInfo>> HandKeyBinding::Devices() const
{
    std::vector<std::shared_ptr<ClsDevInfo>> devices;
    for (const auto& l : m_controller.loops()) {
        if (!l)
            continue;
        for (const auto& d : l->Devices())
            if (d)
                devices.push_back(d);
    }
    return devices;
}

void HandKeyBinding::setDeviceEnd(ClsDevInfo& device, int loop, int panel, int key)
{
    if (m_flat) {
        // The device names a key of the list by its number alone; a freed device keeps its other columns.
        if (key == 0) {
            if (device.traycode() == 0)
                return;
            device.Settraycode(0);
            markChanged(device);
            return;
        }
        loop = 1;
        panel = 1;
    }
    if (device.trayroad() == loop && device.traynum() == panel && device.traycode() == key)
        return;
    device.Settrayroad(loop);
    device.Settraynum(panel);
    device.Settraycode(key);
    markChanged(device);
}

void HandKeyBinding::freeKeyEnd(ClsKeyInfo& key, int type)
{
    if (isFree(key.DeviceNumber()) && key.DevAddress() == 0)
        return;
    key.Release(type);
    markChanged(key);
}

bool HandKeyBinding::Bind(ClsDevInfo& device, ClsKeyInfo& key)
{
    if (m_flat && (!onFirstLoop(device) || key.KeyType() != ClsKeyInfo::kKeyStartDevice))
        return false;
    // The key's former device gives it up.
    for (const auto& other : Devices())
        if (other.get() != &device && DeviceNames(*other, key))
            freeDeviceEnd(*other);
    // So does any other key that names the device, unless another device is bound to it.
    for (const auto& other : Keys()) {
        if (other.get() == &key || !KeyNames(*other, device))
            continue;
        const std::shared_ptr<ClsDevInfo> holder = BoundDevice(*other);
        if (!holder || holder.get() == &device)
            freeKeyEnd(*other);
    }
    setDeviceEnd(device, key.loopnum(), key.panelnum(), key.KeyNum());
    const int keyType = KeyType(device.DeviceType());
    if (key.DeviceNumber() != device.DeviceNumber() || key.DevAddress() != device.onecode()
        || KeyType(key.Devtype()) != keyType) {
        key.TakeDevice(device.DeviceNumber(), device.onecode(), keyType);
        markChanged(key);
    }
    return true;
}

void HandKeyBinding::FreeKey(ClsKeyInfo& key)
{
    FreeKey(key, FreeKeyType());
}

void HandKeyBinding::FreeKey(ClsKeyInfo& key, int freedKeyType)
{
    for (const auto& d : Devices())
        if (DeviceNames(*d, key))
            freeDeviceEnd(*d);
    freeKeyEnd(key, freedKeyType);
}

void HandKeyBinding::FreeDevice(ClsDevInfo& device)
{
    FreeDevice(device, FreeKeyType());
}

void HandKeyBinding::FreeDevice(ClsDevInfo& device, int freedKeyType)
{
    for (const auto& k : Keys()) {
        if (!KeyNames(*k, device))
            continue;
        const std::shared_ptr<ClsDevInfo> holder = BoundDevice(*k);
        if (!holder || holder.get() == &device)
            freeKeyEnd(*k, freedKeyType);
    }
    freeDeviceEnd(device);
}

void HandKeyBinding::FreeDeviceAt(ClsDevInfo& device, int loop, int panel)
{
    FreeDevice(device);
    if (!m_flat)
        setDeviceEnd(device, loop, panel, 0);
}

std::function<void()> HandKeyBinding::EndOf(const std::shared_ptr<ClsDevInfo>& device)
{
    return [device, road = device->trayroad(), num = device->traynum(), code = device->traycode(),
               flag = device->ModifyFlag()] {
        device->Settrayroad(road);
        device->Settraynum(num);
        device->Settraycode(code);
        device->SetModifyFlag(flag);
    };
}

std::function<void()> HandKeyBinding::EndOf(const std::shared_ptr<ClsKeyInfo>& key)
{
    return [key, number = key->DeviceNumber(), address = key->DevAddress(), type = key->Devtype(),
               former = key->FormerBinding(), flag = key->ModifyFlag()] {
        key->SetDeviceNumber(number);
        key->SetDevAddress(address);
        key->SetDevtype(type);
        key->SetFormerBinding(former);
        key->SetModifyFlag(flag);
    };
}

void HandKeyBinding::TakeCode(ClsKeyInfo& key, const QString& code, int type)
{
    FreeKey(key);
    if (key.DeviceNumber() == code && key.DevAddress() == 0 && key.Devtype() == type)
        return;
    key.TakeDevice(code, 0, type);
    markChanged(key);
}

void HandKeyBinding::TakeKeyReading(ClsKeyInfo& key, bool addressRead)
{
    // A panel key read without its address still holds the address of the device it named before: the
    // code and type read name the device.
    if (!addressRead && !m_flat)
        key.SetDevAddress(0);
    if (const std::shared_ptr<ClsDevInfo> named = DeviceNamedBy(key); named && Bind(*named, key))
        return;
    for (const auto& d : Devices())
        if (DeviceNames(*d, key))
            freeDeviceEnd(*d);
}

void HandKeyBinding::TakeDeviceReading(ClsDevInfo& device)
{
    const bool namesAKey = m_flat ? device.traycode() != 0
                                  : device.trayroad() != 0 && device.traynum() != 0 && device.traycode() != 0;
    const std::shared_ptr<ClsKeyInfo> key
        = namesAKey ? MakeKeyAt(device.trayroad(), device.traynum(), device.traycode()) : nullptr;
    if (key) {
        if (!Bind(device, *key))
            FreeDevice(device);
        return;
    }
    // No key the project can hold (none named, a loop it lacks, a panel above 4): the device keeps what the
    // panel holds, and no key of the project names it any more.
    for (const auto& k : Keys()) {
        if (!KeyNames(*k, device))
            continue;
        const std::shared_ptr<ClsDevInfo> holder = BoundDevice(*k);
        if (!holder || holder.get() == &device)
            freeKeyEnd(*k);
    }
}

void HandKeyBinding::FollowDevice(ClsDevInfo& device)
{
    const std::shared_ptr<ClsKeyInfo> key = KeyNamedBy(device);
    if (!key)
        return;
    // A key another device is bound to stays with it: the two devices naming one key are the user's to
    // settle.
    if (const std::shared_ptr<ClsDevInfo> holder = BoundDevice(*key); holder && holder.get() != &device)
        return;
    Bind(device, *key);
}

void HandKeyBinding::CarryToKey(ClsDevInfo& device)
{
    const std::shared_ptr<ClsKeyInfo> key = KeyNamedBy(device);
    if (!key)
        return;
    if (const std::shared_ptr<ClsDevInfo> holder = BoundDevice(*key); holder && holder.get() != &device)
        return;
    if (m_flat && (!onFirstLoop(device) || key->KeyType() != ClsKeyInfo::kKeyStartDevice))
        return;
    const int keyType = KeyType(device.DeviceType());
    if (key->DeviceNumber() == device.DeviceNumber() && key->DevAddress() == device.onecode()
        && KeyType(key->Devtype()) == keyType)
        return;
    key->TakeDevice(device.DeviceNumber(), device.onecode(), keyType);
    markChanged(*key);
}

void HandKeyBinding::PutBackAsStored(const std::vector<std::shared_ptr<ClsKeyInfo>>& keys,
    const std::vector<std::shared_ptr<ClsDevInfo>>& devices)
{
    const int controllerId = static_cast<int>(m_controller.ControllerID());
    std::vector<std::shared_ptr<ClsKeyInfo>> keyQueue(keys);
    std::vector<std::shared_ptr<ClsDevInfo>> deviceQueue(devices);
    std::set<const void*> done;
    const auto queueDevice = [&](const std::shared_ptr<ClsDevInfo>& d) {
        if (d && !done.count(d.get()))
            deviceQueue.push_back(d);
    };
    const auto queueKey = [&](const std::shared_ptr<ClsKeyInfo>& k) {
        if (k && !done.count(k.get()))
            keyQueue.push_back(k);
    };
    while (!keyQueue.empty() || !deviceQueue.empty()) {
        if (!keyQueue.empty()) {
            const std::shared_ptr<ClsKeyInfo> key = keyQueue.back();
            keyQueue.pop_back();
            if (!key || !done.insert(key.get()).second)
                continue;
            // The devices bound through the key before and after it goes back.
            for (const auto& d : Devices())
                if (DeviceNames(*d, *key))
                    queueDevice(d);
            queueDevice(DeviceNamedBy(*key));
            const StoredKeyEnd stored = storedEndOf(controllerId, *key);
            if (stored.found) {
                key->SetDeviceNumber(stored.number);
                key->SetDevAddress(stored.address);
                key->SetDevtype(stored.devtype);
                key->SetFormerBinding(std::nullopt);
            } else {
                key->Release(FreeKeyType());
            }
            queueDevice(DeviceNamedBy(*key));
            continue;
        }
        const std::shared_ptr<ClsDevInfo> device = deviceQueue.back();
        deviceQueue.pop_back();
        if (!device || !done.insert(device.get()).second)
            continue;
        queueKey(KeyNamedBy(*device));
        for (const auto& k : Keys())
            if (KeyNames(*k, *device))
                queueKey(k);
        const StoredDeviceEnd stored = storedEndOf(controllerId, *device);
        device->Settrayroad(stored.road);
        device->Settraynum(stored.num);
        device->Settraycode(stored.code);
        queueKey(KeyNamedBy(*device));
    }
}

std::vector<HandKeyBinding::Disagreement> HandKeyBinding::Disagreements() const
{
    using Kind = Disagreement::Kind;
    std::vector<Disagreement> found;
    std::set<const ClsKeyInfo*> held;
    for (const auto& d : Devices()) {
        const bool namesAKey
            = m_flat ? d->traycode() != 0 : d->trayroad() != 0 && d->traynum() != 0 && d->traycode() != 0;
        if (!namesAKey)
            continue;
        const std::shared_ptr<ClsKeyInfo> key = KeyNamedBy(*d);
        if (!key)
            found.push_back({ Kind::KeyMissing, d, nullptr });
        else if (!KeyNames(*key, *d))
            found.push_back({ Kind::KeyNamesAnother, d, key });
        else if (!held.insert(key.get()).second)
            found.push_back({ Kind::KeyShared, d, key });
    }
    for (const auto& k : Keys()) {
        const std::shared_ptr<ClsDevInfo> d = DeviceNamedBy(*k);
        if (d && !DeviceNames(*d, *k))
            found.push_back({ Kind::DeviceNamesAnother, d, k });
    }
    return found;
}
