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
#include "clsDevInfoCh4600.h"

#include <QHashFunctions>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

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

// The key standing at `keyNumber` of the panel at (loop, panel): found by its key number, as a stored panel is
// keyed by its rows' IDs, which need not be the key numbers.
std::shared_ptr<ClsKeyInfo> keyNumbered(const KeyPanel& panel, int loopNumber, int panelNumber, int keyNumber)
{
    for (const auto& k : panel)
        if (k && k->KeyNum() == keyNumber && k->loopnum() == loopNumber && k->panelnum() == panelNumber)
            return k;
    return nullptr;
}

// The ID a key added to the panel at (loop, panel) takes: its key number where neither the panel's keys, a key
// moved to that place, nor a stored row of that place uses it as an ID, else the lowest such ID free. A key's
// row is found by controller, loop, panel and ID: a taken ID would write over another key's row.
int freeKeyId(const KeyPanel& panel, int controllerId, int loopNumber, int panelNumber, int keyNumber)
{
    std::set<int> used;
    for (const auto& k : panel)
        if (k)
            used.insert(k->ID());
    if (const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController)
        for (const auto& l : controller->loops())
            if (l)
                for (const auto& p : l->handkeys())
                    if (p)
                        for (const auto& k : *p)
                            if (k && k->loopnum() == loopNumber && k->panelnum() == panelNumber)
                                used.insert(k->ID());
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    if (db.OpenRecordSet(QStringLiteral("select ID from KeyInfo where controllerid = ? and loopnum = ? and panelnum = ?"),
            rs, { controllerId, loopNumber, panelNumber })
        > 0)
        for (; !rs.IsEOF(); rs.MoveNext())
            used.insert(rs.Value(QStringLiteral("ID")).toInt());
    db.CloseRecordSet(rs);
    if (!used.count(keyNumber))
        return keyNumber;
    int id = 1;
    while (used.count(id))
        ++id;
    return id;
}

std::shared_ptr<ClsKeyInfo> addMissingKey(KeyPanel& panel, int loopNumber, int panelNumber, int keyNumber,
    ClsDevInfo::HandKeyKind kind, std::optional<int> newKeyType)
{
    // A panel stored in part (an older project, an import) holds only the keys whose rows it read. The
    // key a device is bound to is given to it, free as a new panel's keys are; binding the device then
    // gives it the device, and the next save writes its row.
    if (keyNumber < 1 || keyNumber > PanelKeys::kHandKeysPerPanel)
        return nullptr;
    if (std::shared_ptr<ClsKeyInfo> held = keyNumbered(panel, loopNumber, panelNumber, keyNumber))
        return held;
    const CreatedKeys made = createdKeys(kind, newKeyType);
    const int id = freeKeyId(panel, made.controllerID, loopNumber, panelNumber, keyNumber);
    std::shared_ptr<ClsKeyInfo> key = PanelKeys::HandKey(
        made.newKey, made.controllerID, loopNumber, panelNumber, keyNumber, made.devtype);
    key->SetID(id);
    const std::shared_ptr<ClsKeyInfo> added = key;
    ModPublic::g_bModified = true;
    // In key order, as the panel's grid lists them.
    for (int i = 1; i <= panel.Count(); ++i) {
        const std::shared_ptr<ClsKeyInfo>* after = panel.Item(i);
        if (after && *after && (*after)->KeyNum() > keyNumber) {
            panel.AddBefore(std::move(key), NumberKey(id), i);
            return added;
        }
    }
    panel.Add(std::move(key), NumberKey(id));
    return added;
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
    // Where the row stands: a key moved since it was written goes back there.
    int loop = 0;
    int panel = 0;
    int keyNum = 0;
};
struct StoredDeviceEnd {
    bool found = false;
    int road = 0;
    int num = 0;
    int code = 0;
};

StoredKeyEnd storedEndOf(int controllerId, const ClsKeyInfo& key)
{
    // A key moved since its row was written is stored where its row still is, under its ID (as its save
    // finds it), whatever number it has taken since.
    const int loop = key.RowLoop();
    const int panel = key.RowPanel();
    StoredKeyEnd end;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(QStringLiteral("select DeviceNumber, DevAddress, Devtype, KeyNum from KeyInfo "
                                                     "where controllerid = ? and loopnum = ? and panelnum = ? and ID = ?"),
        rs, { controllerId, loop, panel, static_cast<int>(key.ID()) });
    if (rows > 0 && !rs.IsEOF())
        end = { true, rs.Value(QStringLiteral("DeviceNumber")).toString(),
            rs.Value(QStringLiteral("DevAddress")).toInt(), rs.Value(QStringLiteral("Devtype")).toInt(), loop, panel,
            rs.Value(QStringLiteral("KeyNum")).toInt() };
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
        return addMissingKey(**existing, loop.LoopNumber(), panel, key, kind, newKeyType);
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
    // The electrical-fire unit's keys hold the panel's own type codes, among which the type of a key never
    // used by the other panel families names a device type: its free keys hold none, as a flat list's do.
    if (m_flat || m_controller.ControllerType() == ClsControlInfo::kTypeTS4600)
        return ClsKeyInfo::kNoDevtype;
    return ClsKeyInfo::kNeverUsedDevtype;
}

std::shared_ptr<ClsLoopInfo> HandKeyBinding::FirstLoop() const
{
    const std::shared_ptr<ClsLoopInfo>* loop = m_controller.loops().Item(1);
    return loop ? *loop : nullptr;
}

bool HandKeyBinding::LoopTakesKeys(int controllerType, int loopNumber)
{
    if (PeripheralFamilyOf(controllerType) != PeripheralFamily::Ch4600)
        return true;
    static const ClsDevInfoVariant::TransferPolicy keyRules = clsDevInfoCh4600::FamilyPolicy();
    return loopNumber < keyRules.firstKeylessLoop || loopNumber > keyRules.lastKeylessLoop;
}

bool HandKeyBinding::TakesKey(const ClsDevInfo& device) const
{
    return LoopTakesKeys(m_controller.ControllerType(), device.LoopNumber());
}

std::vector<std::shared_ptr<ClsDevInfo>> HandKeyBinding::KeylessDevicesOf(const QString& code) const
{
    std::vector<std::shared_ptr<ClsDevInfo>> keyless;
    if (isFree(code))
        return keyless;
    for (const auto& d : Devices()) {
        if (d->DeviceNumber() != code)
            continue;
        if (TakesKey(*d))
            return {};
        keyless.push_back(d);
    }
    return keyless;
}

QString HandKeyBinding::KeylessDeviceText(const ClsDevInfo& device)
{
    return QStringLiteral("设备%1在回路%2，这个回路的设备不绑定手动键")
        .arg(device.DeviceNumber())
        .arg(device.LoopNumber());
}

bool HandKeyBinding::onFirstLoop(const ClsDevInfo& device) const
{
    const std::shared_ptr<ClsLoopInfo> first = FirstLoop();
    return first && first->LoopNumber() == device.LoopNumber();
}

HandKeyBinding::Act::Act(HandKeyBinding& keeper, const void* by)
    : m_keeper(keeper)
    , m_outer(!keeper.m_inAct)
{
    if (!m_outer)
        return;
    keeper.m_inAct = true;
    keeper.m_act = keeper.m_controller.NextBindingAct();
    keeper.m_actBy = by;
}

HandKeyBinding::Act::~Act()
{
    if (!m_outer)
        return;
    m_keeper.m_inAct = false;
    m_keeper.m_actBy = nullptr;
}

void HandKeyBinding::notePartners(const ClsDevInfo& device, const ClsKeyInfo& key)
{
    std::set<std::pair<const void*, const void*>>& partners = m_controller.BindingPartners();
    partners.emplace(&device, &key);
    partners.emplace(&key, &device);
    // A change made outside an act is an act of its own, done for no record.
    const std::uint64_t act = m_inAct ? m_act : m_controller.NextBindingAct();
    const void* by = m_inAct ? m_actBy : nullptr;
    std::map<const void*, ClsControlInfo::BindingTouch>& touches = m_controller.BindingTouches();
    for (const void* record : { static_cast<const void*>(&device), static_cast<const void*>(&key) }) {
        ClsControlInfo::BindingTouch& touch = touches[record];
        if (touch.act != act) {
            touch.act = act;
            touch.by = by;
            touch.boundTo = nullptr;
        }
        if (by)
            touch.firstActBy.try_emplace(by, act);
    }
}

void HandKeyBinding::noteBound(const ClsDevInfo& device, const ClsKeyInfo& key)
{
    notePartners(device, key);
    std::map<const void*, ClsControlInfo::BindingTouch>& touches = m_controller.BindingTouches();
    touches[&device].boundTo = &key;
    touches[&key].boundTo = &device;
}

std::shared_ptr<ClsKeyInfo> HandKeyBinding::KeyAt(int loop, int panel, int key) const
{
    if (key <= 0)
        return nullptr;
    if (m_flat)
        return PanelKeys::ListKey(m_controller.handkeys(), key);
    if (loop <= 0 || panel <= 0)
        return nullptr;
    const auto standsAt = [&](const std::shared_ptr<ClsKeyInfo>& k) {
        return k && k->KeyNum() == key && k->loopnum() == loop && k->panelnum() == panel;
    };
    bool loopHeld = false;
    for (const auto& l : m_controller.loops()) {
        if (!l || l->LoopNumber() != loop)
            continue;
        loopHeld = true;
        const std::shared_ptr<KeyPanel>* p = l->handkeys().Item(panel);
        if (!p || !*p)
            break;
        // A panel stored with IDs other than the key numbers is keyed by the IDs.
        if (const std::shared_ptr<ClsKeyInfo>* found = (*p)->Item(NumberKey(key)); found && standsAt(*found))
            return *found;
        for (const auto& k : **p)
            if (standsAt(k))
                return k;
        break;
    }
    if (!loopHeld)
        return nullptr;
    // A key moved to another panel or number stays in the panel it was read into until the next start.
    for (const auto& k : Keys())
        if (standsAt(k))
            return k;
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
    if (!TakesKey(device))
        return false;
    // A flat list's key starts a device of the first loop, named by its address; a key of another
    // function names none.
    if (m_flat) {
        if (key.KeyType() != ClsKeyInfo::kKeyStartDevice || !onFirstLoop(device))
            return false;
        if (key.DevAddress() != 0)
            return key.DevAddress() == device.onecode();
    } else if (key.DevAddress() != 0) {
        // The address tells two devices of one code apart (on two loops).
        return !isFree(key.DeviceNumber()) && key.DeviceNumber() == device.DeviceNumber()
            && key.DevAddress() == device.onecode();
    }
    // A key without an address (an older file, a typed code) names the device of its code and type.
    return !isFree(key.DeviceNumber()) && key.DeviceNumber() == device.DeviceNumber()
        && KeyType(key.Devtype()) == KeyType(device.DeviceType());
}

bool HandKeyBinding::NamesADevice(const ClsKeyInfo& key) const
{
    if (m_flat)
        return key.KeyType() == ClsKeyInfo::kKeyStartDevice && key.DevAddress() > 0;
    return !isFree(key.DeviceNumber());
}

std::shared_ptr<ClsDevInfo> HandKeyBinding::DeviceNamedBy(const ClsKeyInfo& key) const
{
    if (m_flat && key.DevAddress() != 0) {
        const std::shared_ptr<ClsLoopInfo> first = FirstLoop();
        if (!first || key.KeyType() != ClsKeyInfo::kKeyStartDevice || key.DevAddress() < 0)
            return nullptr;
        const std::shared_ptr<ClsDevInfo>* found = first->Devices().Item(NumberKey(key.DevAddress()));
        return found ? *found : nullptr;
    }
    if (isFree(key.DeviceNumber()))
        return nullptr;
    const std::vector<std::shared_ptr<ClsDevInfo>> named = devicesNamedBy(key);
    for (const auto& d : named)
        if (DeviceNames(*d, key))
            return d;
    if (named.size() < 2)
        return named.empty() ? nullptr : named.front();
    // One code and type on several loops (at one address too): the key's end names each of them. The key
    // is taken to name a device bound to no other key before one another key holds, and of those the one
    // on the key's own loop: a reading never takes a device away from its own key while another is free.
    std::shared_ptr<ClsDevInfo> best;
    int bestRank = -1;
    for (const auto& d : named) {
        const std::shared_ptr<ClsKeyInfo> held = BoundKey(*d);
        const int rank = (held && held.get() != &key ? 0 : 2) + (d->LoopNumber() == key.loopnum() ? 1 : 0);
        if (rank > bestRank) {
            bestRank = rank;
            best = d;
        }
    }
    return best;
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

// The ends of a controller's records, indexed. Each entry is a candidate, checked again when asked for:
// an end that changes is filed under its new value and leaves its old entry behind.
struct HandKeyBinding::EndIndex {
    // Where a record stands in the order of Devices() or Keys(): its loop and its place among the loop's
    // devices (or the keys of the loop's panels, panel by panel).
    struct Place {
        const ClsLoopInfo* loop = nullptr;
        int index = 0;
    };
    struct Device {
        std::shared_ptr<ClsDevInfo> record;
        Place place;
    };
    struct Key {
        std::shared_ptr<ClsKeyInfo> record;
        Place place;
        int loopNumber = 0; // the number of the loop whose panel holds the key
    };
    struct LoopCount {
        const ClsLoopInfo* loop = nullptr;
        int devices = 0;
        int keys = 0;
    };

    static std::int64_t keyEnd(int loop, int key)
    {
        return (static_cast<std::int64_t>(loop) << 32) | static_cast<std::uint32_t>(key);
    }
    template <class Entry> static void file(std::vector<const Entry*>& bucket, const Entry& entry)
    {
        if (std::find(bucket.begin(), bucket.end(), &entry) == bucket.end())
            bucket.push_back(&entry);
    }
    void fileDevice(const Device& device)
    {
        const ClsDevInfo& d = *device.record;
        if (codesFiled)
            file(devicesByCode[qHash(d.DeviceNumber())], device);
        if (d.trayroad() != 0 && d.traynum() != 0 && d.traycode() != 0)
            file(byKeyEnd[keyEnd(d.trayroad(), d.traycode())], device);
    }
    void fileKey(const Key& key)
    {
        if (!isFree(key.record->DeviceNumber()))
            file(keysByCode[qHash(key.record->DeviceNumber())], key);
    }
    // The devices by their codes, filed when first asked for (few runs of binds ask).
    const std::vector<const Device*>* devicesOfCode(const QString& code)
    {
        if (!codesFiled) {
            codesFiled = true;
            for (const auto& [record, device] : devices)
                file(devicesByCode[qHash(record->DeviceNumber())], device);
        }
        const auto found = devicesByCode.find(qHash(code));
        return found != devicesByCode.end() ? &found->second : nullptr;
    }
    // The loop's records not yet indexed taken in, and every record's place in it brought up to date.
    void takeLoop(ClsLoopInfo& loop)
    {
        int at = 0;
        for (const auto& d : loop.Devices()) {
            if (!d)
                continue;
            const auto [entry, added] = devices.try_emplace(d.get());
            entry->second.place = { &loop, at++ };
            if (added) {
                entry->second.record = d;
                fileDevice(entry->second);
            }
        }
        at = 0;
        for (const auto& panel : loop.handkeys()) {
            if (!panel)
                continue;
            for (const auto& k : *panel) {
                if (!k)
                    continue;
                const auto [entry, added] = keys.try_emplace(k.get());
                entry->second.place = { &loop, at++ };
                entry->second.loopNumber = loop.LoopNumber();
                if (added) {
                    entry->second.record = k;
                    fileKey(entry->second);
                }
            }
        }
    }
    // The records in the order of Devices() or Keys().
    template <class Entry> auto inOrder(std::vector<const Entry*> entries) const
    {
        std::sort(entries.begin(), entries.end(), [this](const Entry* a, const Entry* b) {
            const int la = loopOrder.at(a->place.loop);
            const int lb = loopOrder.at(b->place.loop);
            return la != lb ? la < lb : a->place.index < b->place.index;
        });
        std::vector<decltype(Entry::record)> records;
        records.reserve(entries.size());
        for (const Entry* e : entries)
            records.push_back(e->record);
        return records;
    }

    std::vector<LoopCount> counted; // each loop's records as last counted
    std::unordered_map<const ClsLoopInfo*, int> loopOrder;
    std::unordered_map<const ClsDevInfo*, Device> devices;
    std::unordered_map<const ClsKeyInfo*, Key> keys;
    // The devices by the loop and key number their ends name and by their codes; the keys by the codes
    // they name (a free key names none). Codes are filed by their hashes.
    std::unordered_map<std::int64_t, std::vector<const Device*>> byKeyEnd;
    bool codesFiled = false;
    std::unordered_map<std::size_t, std::vector<const Device*>> devicesByCode;
    std::unordered_map<std::size_t, std::vector<const Key*>> keysByCode;
};

void HandKeyBinding::IndexEnds()
{
    if (!m_index)
        m_index = std::make_shared<EndIndex>();
}

HandKeyBinding::EndIndex* HandKeyBinding::endIndex() const
{
    if (!m_index || m_flat)
        return nullptr;
    EndIndex& index = *m_index;
    std::vector<EndIndex::LoopCount> now;
    std::vector<ClsLoopInfo*> loops;
    now.reserve(index.counted.size() + 1);
    for (const auto& l : m_controller.loops()) {
        if (!l)
            continue;
        int keys = 0;
        for (const auto& panel : l->handkeys())
            if (panel)
                keys += panel->Count();
        now.push_back({ l.get(), l->Devices().Count(), keys });
        loops.push_back(l.get());
    }
    const auto same = [](const EndIndex::LoopCount& a, const EndIndex::LoopCount& b) {
        return a.loop == b.loop && a.devices == b.devices && a.keys == b.keys;
    };
    if (std::equal(now.begin(), now.end(), index.counted.begin(), index.counted.end(), same))
        return &index;
    // Records are added in place: a loop whose count rose is taken in again. A loop gone or a record
    // removed makes the index anew.
    std::unordered_map<const ClsLoopInfo*, EndIndex::LoopCount> before;
    for (const EndIndex::LoopCount& c : index.counted)
        before.emplace(c.loop, c);
    bool anew = false;
    std::size_t present = 0;
    for (const EndIndex::LoopCount& c : now) {
        if (const auto was = before.find(c.loop); was != before.end()) {
            ++present;
            anew = anew || c.devices < was->second.devices || c.keys < was->second.keys;
        }
    }
    if (anew || present != before.size()) {
        index = EndIndex();
        before.clear();
    }
    index.loopOrder.clear();
    for (std::size_t i = 0; i < now.size(); ++i) {
        index.loopOrder.emplace(now[i].loop, static_cast<int>(i));
        const auto was = before.find(now[i].loop);
        if (was == before.end() || !same(was->second, now[i]))
            index.takeLoop(*loops[i]);
    }
    index.counted = std::move(now);
    return &index;
}

void HandKeyBinding::noteEnd(const ClsDevInfo& device) const
{
    if (!m_index)
        return;
    if (const auto entry = m_index->devices.find(&device); entry != m_index->devices.end())
        m_index->fileDevice(entry->second);
}

void HandKeyBinding::noteEnd(const ClsKeyInfo& key) const
{
    if (!m_index)
        return;
    if (const auto entry = m_index->keys.find(&key); entry != m_index->keys.end())
        m_index->fileKey(entry->second);
}

std::vector<std::shared_ptr<ClsDevInfo>> HandKeyBinding::devicesNaming(const ClsKeyInfo& key) const
{
    if (const EndIndex* index = endIndex()) {
        // A device naming a key of a panel names the key's loop and number.
        if (const auto k = index->keys.find(&key); k != index->keys.end()) {
            std::vector<const EndIndex::Device*> found;
            if (const auto bucket
                = index->byKeyEnd.find(EndIndex::keyEnd(k->second.loopNumber, key.KeyNum()));
                bucket != index->byKeyEnd.end())
                for (const EndIndex::Device* d : bucket->second)
                    if (DeviceNames(*d->record, key))
                        found.push_back(d);
            return index->inOrder(std::move(found));
        }
    }
    std::vector<std::shared_ptr<ClsDevInfo>> found;
    for (const auto& l : m_controller.loops()) {
        if (!l)
            continue;
        for (const auto& d : l->Devices())
            if (d && DeviceNames(*d, key))
                found.push_back(d);
    }
    return found;
}

std::vector<std::shared_ptr<ClsKeyInfo>> HandKeyBinding::keysNaming(const ClsDevInfo& device) const
{
    if (const EndIndex* index = endIndex()) {
        // A panel's key names a device by its code, which no free key holds.
        std::vector<const EndIndex::Key*> found;
        if (const auto bucket = index->keysByCode.find(qHash(device.DeviceNumber()));
            bucket != index->keysByCode.end())
            for (const EndIndex::Key* k : bucket->second)
                if (KeyNames(*k->record, device))
                    found.push_back(k);
        return index->inOrder(std::move(found));
    }
    std::vector<std::shared_ptr<ClsKeyInfo>> found;
    for (const auto& k : Keys())
        if (KeyNames(*k, device))
            found.push_back(k);
    return found;
}

std::vector<std::shared_ptr<ClsDevInfo>> HandKeyBinding::devicesNamedBy(const ClsKeyInfo& key) const
{
    if (EndIndex* index = endIndex()) {
        std::vector<const EndIndex::Device*> found;
        if (const auto* bucket = index->devicesOfCode(key.DeviceNumber()))
            for (const EndIndex::Device* d : *bucket)
                if (KeyNames(key, *d->record))
                    found.push_back(d);
        return index->inOrder(std::move(found));
    }
    std::vector<std::shared_ptr<ClsDevInfo>> found;
    for (const auto& d : Devices())
        if (KeyNames(key, *d))
            found.push_back(d);
    return found;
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
    noteEnd(device);
    markChanged(device);
}

void HandKeyBinding::freeKeyEnd(ClsKeyInfo& key, int type)
{
    if (isFree(key.DeviceNumber()) && key.DevAddress() == 0)
        return;
    key.Release(type);
    noteEnd(key);
    markChanged(key);
}

bool HandKeyBinding::Bind(ClsDevInfo& device, ClsKeyInfo& key)
{
    const Act act(*this, &device);
    return bind(device, key, nullptr, true);
}

bool HandKeyBinding::BindForKey(ClsDevInfo& device, ClsKeyInfo& key)
{
    const Act act(*this, &key);
    return bind(device, key, nullptr, true);
}

bool HandKeyBinding::bind(ClsDevInfo& device, ClsKeyInfo& key, const ClsKeyInfo* former, bool everyKeyNaming)
{
    if (!TakesKey(device) || (m_flat && (!onFirstLoop(device) || key.KeyType() != ClsKeyInfo::kKeyStartDevice)))
        return false;
    // A panel key names its device by code, and the free code names none: a key given it would leave the
    // device naming a key that does not name it back.
    if (!m_flat && isFree(device.DeviceNumber()))
        return false;
    // The key's former device gives it up.
    for (const auto& other : devicesNaming(key))
        if (other.get() != &device) {
            notePartners(*other, key);
            freeDeviceEnd(*other);
        }
    // So does any other key that names the device, unless another device is bound to it.
    for (const auto& other : keysNaming(device)) {
        if (other.get() == &key || (!everyKeyNaming && other.get() != former))
            continue;
        notePartners(device, *other);
        const std::shared_ptr<ClsDevInfo> holder = BoundDevice(*other);
        if (!holder || holder.get() == &device)
            freeKeyEnd(*other);
    }
    noteBound(device, key);
    setDeviceEnd(device, key.loopnum(), key.panelnum(), key.KeyNum());
    const int keyType = KeyType(device.DeviceType());
    if (key.DeviceNumber() != device.DeviceNumber() || key.DevAddress() != device.onecode()
        || KeyType(key.Devtype()) != keyType) {
        key.TakeDevice(device.DeviceNumber(), device.onecode(), keyType);
        noteEnd(key);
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
    const Act act(*this, &key);
    for (const auto& d : devicesNaming(key)) {
        notePartners(*d, key);
        freeDeviceEnd(*d);
    }
    freeKeyEnd(key, freedKeyType);
}

void HandKeyBinding::FreeDevice(ClsDevInfo& device)
{
    FreeDevice(device, FreeKeyType());
}

void HandKeyBinding::FreeDevice(ClsDevInfo& device, int freedKeyType)
{
    const Act act(*this, &device);
    for (const auto& k : keysNaming(device)) {
        notePartners(device, *k);
        const std::shared_ptr<ClsDevInfo> holder = BoundDevice(*k);
        if (!holder || holder.get() == &device)
            freeKeyEnd(*k, freedKeyType);
    }
    freeDeviceEnd(device);
}

void HandKeyBinding::FreeBinding(ClsDevInfo& device)
{
    const Act act(*this, &device);
    const std::shared_ptr<ClsKeyInfo> key = BoundKey(device);
    if (!key)
        return;
    notePartners(device, *key);
    freeKeyEnd(*key);
    freeDeviceEnd(device);
    dropDeviceText(device, *key);
}

void HandKeyBinding::dropDeviceText(const ClsDevInfo& device, ClsKeyInfo& key)
{
    const QString text = key.Description();
    // Only the device's own text, or the text a binding act gave the key, goes: a text of the key's own
    // stays, also one that reads as the start of the device's.
    if (text.isEmpty() || (device.Description() != text && key.GivenText() != text))
        return;
    key.GiveBindingText(QString());
    markChanged(key);
}

void HandKeyBinding::FreeDeviceAt(ClsDevInfo& device, int loop, int panel)
{
    const Act act(*this, &device);
    FreeDevice(device);
    if (!m_flat) {
        setDeviceEnd(device, loop, panel, 0);
        return;
    }
    // A flat list's device names its key by number alone: the loop and panel columns name nothing and
    // are only kept as given.
    if (device.trayroad() == loop && device.traynum() == panel)
        return;
    device.Settrayroad(loop);
    device.Settraynum(panel);
    markChanged(device);
}

void HandKeyBinding::MoveKey(ClsKeyInfo& key, int loop, int panel, int number)
{
    const Act act(*this, &key);
    const std::shared_ptr<ClsDevInfo> bound = BoundDevice(key);
    // The binding is made again at the key's new place, by the key's act.
    if (bound)
        noteBound(*bound, key);
    if (key.loopnum() != loop || key.panelnum() != panel || key.KeyNum() != number) {
        key.SetKeyNum(number);
        // Another loop or panel moves the key's stored row at the next save.
        key.MoveTo(loop, panel);
        markChanged(key);
    }
    if (bound)
        setDeviceEnd(*bound, loop, panel, number);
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
               former = key->FormerBinding(), given = key->GivenText(), flag = key->ModifyFlag()] {
        key->SetDeviceNumber(number);
        key->SetDevAddress(address);
        key->SetDevtype(type);
        key->SetFormerBinding(former);
        key->SetGivenText(given);
        key->SetModifyFlag(flag);
    };
}

bool HandKeyBinding::TakesCode(const ClsKeyInfo& key, const QString& code) const
{
    if (code == ClsKeyInfo::kNoDeviceNumber || code == key.DeviceNumber())
        return true;
    if (m_flat && key.KeyType() != ClsKeyInfo::kKeyStartDevice)
        return false;
    return KeylessDevicesOf(code).empty();
}

QString HandKeyBinding::CodeRefusedText(const ClsKeyInfo& key, const QString& code) const
{
    if (const std::vector<std::shared_ptr<ClsDevInfo>> keyless = KeylessDevicesOf(code); !keyless.empty())
        return QStringLiteral("手动键%1不能写入设备编码%2：").arg(key.KeyNum()).arg(code)
            + KeylessDeviceText(*keyless.front());
    const QString function = key.KeyType() == ClsKeyInfo::kKeyZoneIndication ? QStringLiteral("分区指示键")
        : key.KeyType() == ClsKeyInfo::kKeySilence                           ? QStringLiteral("消音键")
                                                   : QStringLiteral("不启动设备的键");
    return QStringLiteral("手动键%1是%2，不启动设备，不能写入设备编码%3")
        .arg(key.KeyNum())
        .arg(function, code);
}

void HandKeyBinding::TakeCode(ClsKeyInfo& key, const QString& code, int type)
{
    const Act act(*this, &key);
    FreeKey(key);
    if (key.DeviceNumber() == code && key.DevAddress() == 0 && key.Devtype() == type)
        return;
    key.TakeDevice(code, 0, type);
    noteEnd(key);
    markChanged(key);
}

void HandKeyBinding::TakeKeyReading(ClsKeyInfo& key, bool addressRead)
{
    const Act act(*this, &key);
    // A panel key read without its address still holds the address of the device it named before: the
    // code and type read name the device.
    noteEnd(key);
    if (!addressRead && !m_flat)
        key.SetDevAddress(0);
    if (const std::shared_ptr<ClsDevInfo> named = DeviceNamedBy(key); named && Bind(*named, key))
        return;
    for (const auto& d : devicesNaming(key)) {
        notePartners(*d, key);
        freeDeviceEnd(*d);
    }
}

bool HandKeyBinding::TakeDeviceReading(ClsDevInfo& device, int loop, int panel, int number)
{
    return TakeDeviceReading(device, loop, panel, number, BoundKey(device));
}

bool HandKeyBinding::TakeDeviceReading(
    ClsDevInfo& device, int loop, int panel, int number, const std::shared_ptr<ClsKeyInfo>& boundBefore)
{
    const Act act(*this, &device);
    // The one key end the reading can leave is the key bound to the device before it. A key that only
    // named the device (a disagreement stored from an older file) is no end of that binding, and the
    // device's reading says nothing of it: it stays as stored.
    const std::shared_ptr<ClsKeyInfo>& former = boundBefore;
    // A device that takes no key stays free, whatever the reading names.
    if (!TakesKey(device)) {
        freeDeviceEnd(device);
        return true;
    }
    device.Settrayroad(loop);
    device.Settraynum(panel);
    device.Settraycode(number);
    noteEnd(device);
    const auto leaveFormer = [&](const ClsKeyInfo* kept) {
        if (!former || former.get() == kept)
            return;
        notePartners(device, *former);
        // A key another device is bound to now is that device's.
        if (const std::shared_ptr<ClsDevInfo> holder = BoundDevice(*former); holder && holder.get() != &device)
            return;
        freeKeyEnd(*former);
    };
    const bool namesAKey = m_flat ? number != 0 : loop != 0 && panel != 0 && number != 0;
    const std::shared_ptr<ClsKeyInfo> key = namesAKey ? MakeKeyAt(loop, panel, number) : nullptr;
    // The key left free keeps no text it took from the device, as a key the grid frees.
    const auto forgetFormer = [&] {
        if (former && former != key && !NamesADevice(*former))
            dropDeviceText(device, *former);
    };
    if (key) {
        if (!bind(device, *key, former.get(), false)) {
            leaveFormer(nullptr);
            freeDeviceEnd(device);
        } else {
            // The former key may name the device by a code the reading has just replaced: bind does not
            // find it among the keys naming the device, and it is freed here.
            leaveFormer(key.get());
        }
        forgetFormer();
        return true;
    }
    leaveFormer(nullptr);
    forgetFormer();
    // A key the project cannot hold: a device naming it would start nothing the project shows.
    if (namesAKey) {
        freeDeviceEnd(device);
        return false;
    }
    // No key named: the device keeps what the panel holds.
    return true;
}

void HandKeyBinding::FollowDevice(ClsDevInfo& device)
{
    const Act act(*this, &device);
    noteEnd(device);
    const std::shared_ptr<ClsKeyInfo> key = KeyNamedBy(device);
    if (!key)
        return;
    // The free code names no device: a device given it leaves its key, both ends free (the key, which
    // names the device by its former code, is freed here unless another device is bound to it).
    if (device.DeviceNumber() == ClsKeyInfo::kNoDeviceNumber) {
        if (const std::shared_ptr<ClsDevInfo> holder = BoundDevice(*key); !holder || holder.get() == &device) {
            notePartners(device, *key);
            FreeKey(*key);
        }
        FreeDevice(device);
        return;
    }
    // A key another device is bound to stays with it: the two devices naming one key are the user's to
    // settle.
    if (const std::shared_ptr<ClsDevInfo> holder = BoundDevice(*key); holder && holder.get() != &device)
        return;
    Bind(device, *key);
}

void HandKeyBinding::RenumberLoop(ClsLoopInfo& loop, int newNumber)
{
    const int oldNumber = loop.LoopNumber();
    if (oldNumber == newNumber)
        return;
    std::vector<std::shared_ptr<ClsDevInfo>> following;
    std::vector<std::shared_ptr<ClsKeyInfo>> bound;
    if (!m_flat)
        for (const auto& d : Devices())
            if (d->trayroad() == oldNumber) {
                following.push_back(d);
                if (const std::shared_ptr<ClsKeyInfo> key = BoundKey(*d))
                    bound.push_back(key);
            }
    loop.SetLoopNumber(newNumber);
    // The loop's devices are where the loop is (a flat list's keys name the first loop's devices).
    for (const auto& d : loop.Devices())
        if (d)
            d->SetLoopNumber(newNumber);
    // A key is renumbered by the loop it names, not by the panel holding it: a key moved to another loop
    // stays in the panel it was read into until the next start. Its stored row, still where it was
    // written, moves with the rows of its loop.
    if (!m_flat)
        for (const auto& key : Keys())
            key->RenumberLoop(oldNumber, newNumber);
    for (const auto& d : following)
        setDeviceEnd(*d, newNumber, d->traynum(), d->traycode());
    for (const auto& key : bound)
        markChanged(*key);
}

void HandKeyBinding::CarryToKey(ClsDevInfo& device)
{
    const std::shared_ptr<ClsKeyInfo> key = KeyNamedBy(device);
    if (!key)
        return;
    if (const std::shared_ptr<ClsDevInfo> holder = BoundDevice(*key); holder && holder.get() != &device)
        return;
    if (!TakesKey(device) || (m_flat && (!onFirstLoop(device) || key->KeyType() != ClsKeyInfo::kKeyStartDevice)))
        return;
    const int keyType = KeyType(device.DeviceType());
    if (key->DeviceNumber() == device.DeviceNumber() && key->DevAddress() == device.onecode()
        && KeyType(key->Devtype()) == keyType)
        return;
    key->TakeDevice(device.DeviceNumber(), device.onecode(), keyType);
    markChanged(*key);
}

void HandKeyBinding::CarryForSave(ClsDevInfo& device)
{
    if (device.ModifyFlag() != RecordState::kUnchanged) {
        CarryToKey(device);
        return;
    }
    if (const std::shared_ptr<ClsKeyInfo> key = KeyNamedBy(device); key && key->ModifyFlag() == RecordState::kNew)
        CarryToKey(device);
}

void HandKeyBinding::CarryToUnwrittenKeys()
{
    for (const auto& d : Devices())
        if (const std::shared_ptr<ClsKeyInfo> key = KeyNamedBy(*d); key && key->ModifyFlag() == RecordState::kNew)
            CarryToKey(*d);
}

void HandKeyBinding::PutBackAsStored(const std::vector<std::shared_ptr<ClsKeyInfo>>& keys,
    const std::vector<std::shared_ptr<ClsDevInfo>>& devices)
{
    PutBackAsStored(keys, devices, {});
}

std::set<const void*> HandKeyBinding::KeptOverRefresh(const std::set<const void*>& own) const
{
    std::set<const void*> kept;
    const std::map<const void*, ClsControlInfo::BindingTouch>& touches = m_controller.BindingTouches();
    if (touches.empty())
        return kept;
    const auto changedByOwnBefore = [&](const ClsControlInfo::BindingTouch& touch, std::uint64_t act) {
        for (const auto& [by, first] : touch.firstActBy)
            if (first < act && own.count(by))
                return true;
        return false;
    };
    for (const auto& d : Devices()) {
        const auto deviceTouch = touches.find(d.get());
        if (deviceTouch == touches.end())
            continue;
        const ClsControlInfo::BindingTouch& dt = deviceTouch->second;
        if (!dt.by || own.count(dt.by) || !dt.boundTo)
            continue;
        const auto keyTouch = touches.find(dt.boundTo);
        if (keyTouch == touches.end())
            continue;
        const ClsControlInfo::BindingTouch& kt = keyTouch->second;
        // Both ends still as that act left them: bound to each other by it, and by nothing since.
        if (kt.act != dt.act || kt.boundTo != d.get())
            continue;
        const std::shared_ptr<ClsKeyInfo> key = BoundKey(*d);
        if (!key || key.get() != dt.boundTo)
            continue;
        if (changedByOwnBefore(dt, dt.act) || changedByOwnBefore(kt, dt.act)) {
            kept.insert(d.get());
            kept.insert(key.get());
        }
    }
    return kept;
}

std::set<const void*> HandKeyBinding::PutBackAsStored(const std::vector<std::shared_ptr<ClsKeyInfo>>& keys,
    const std::vector<std::shared_ptr<ClsDevInfo>>& devices, const std::set<const void*>& kept)
{
    const int controllerId = static_cast<int>(m_controller.ControllerID());
    std::vector<std::shared_ptr<ClsKeyInfo>> keyQueue(keys);
    std::vector<std::shared_ptr<ClsDevInfo>> deviceQueue(devices);
    std::set<const void*> done;
    // The records put back, and the kept records they reached.
    std::vector<std::shared_ptr<ClsKeyInfo>> keysBack;
    std::vector<std::shared_ptr<ClsDevInfo>> devicesBack;
    bool keptReached = false;
    const auto queueDevice = [&](const std::shared_ptr<ClsDevInfo>& d) {
        if (d && kept.count(d.get()))
            keptReached = true;
        else if (d && !done.count(d.get()))
            deviceQueue.push_back(d);
    };
    const auto queueKey = [&](const std::shared_ptr<ClsKeyInfo>& k) {
        if (k && kept.count(k.get()))
            keptReached = true;
        else if (k && !done.count(k.get()))
            keyQueue.push_back(k);
    };
    // The records a binding act bound to or freed from a record put back go back too: an act that took a
    // key from another device, or left a key for another, is taken back whole.
    const std::set<std::pair<const void*, const void*>>& partners = m_controller.BindingPartners();
    std::map<const void*, std::shared_ptr<ClsDevInfo>> devicesHeld;
    std::map<const void*, std::shared_ptr<ClsKeyInfo>> keysHeld;
    if (!partners.empty()) {
        for (const auto& d : Devices())
            devicesHeld.emplace(d.get(), d);
        for (const auto& k : Keys())
            keysHeld.emplace(k.get(), k);
    }
    const auto partnersOf = [&](const void* record, auto& held, const auto& queue) {
        for (auto it = partners.lower_bound({ record, nullptr }); it != partners.end() && it->first == record;
             ++it)
            if (const auto found = held.find(it->second); found != held.end())
                queue(found->second);
    };
    while (!keyQueue.empty() || !deviceQueue.empty()) {
        if (!keyQueue.empty()) {
            const std::shared_ptr<ClsKeyInfo> key = keyQueue.back();
            keyQueue.pop_back();
            if (!key || kept.count(key.get()) || !done.insert(key.get()).second)
                continue;
            keysBack.push_back(key);
            // The devices bound through the key before and after it goes back.
            for (const auto& d : devicesNaming(*key))
                queueDevice(d);
            queueDevice(DeviceNamedBy(*key));
            partnersOf(key.get(), devicesHeld, queueDevice);
            const StoredKeyEnd stored = storedEndOf(controllerId, *key);
            if (stored.found) {
                // A key moved to another loop, panel or number goes back to where its row stands.
                if (key->loopnum() != stored.loop || key->panelnum() != stored.panel || key->KeyNum() != stored.keyNum) {
                    key->SetKeyNum(stored.keyNum);
                    key->MoveTo(stored.loop, stored.panel);
                }
                key->SetDeviceNumber(stored.number);
                key->SetDevAddress(stored.address);
                key->SetDevtype(stored.devtype);
                key->SetFormerBinding(std::nullopt);
            } else {
                key->Release(FreeKeyType());
            }
            noteEnd(*key);
            queueDevice(DeviceNamedBy(*key));
            continue;
        }
        const std::shared_ptr<ClsDevInfo> device = deviceQueue.back();
        deviceQueue.pop_back();
        if (!device || kept.count(device.get()) || !done.insert(device.get()).second)
            continue;
        devicesBack.push_back(device);
        queueKey(KeyNamedBy(*device));
        partnersOf(device.get(), keysHeld, queueKey);
        for (const auto& k : keysNaming(*device))
            queueKey(k);
        const StoredDeviceEnd stored = storedEndOf(controllerId, *device);
        device->Settrayroad(stored.road);
        device->Settraynum(stored.num);
        device->Settraycode(stored.code);
        noteEnd(*device);
        queueKey(KeyNamedBy(*device));
    }
    // An end put back that names a kept record, bound to another since, is freed: both ends agree.
    std::set<const void*> freed;
    if (keptReached) {
        for (const auto& device : devicesBack)
            if (const std::shared_ptr<ClsKeyInfo> key = KeyNamedBy(*device);
                key && kept.count(key.get()) && !KeyNames(*key, *device)) {
                freeDeviceEnd(*device);
                freed.insert(device.get());
            }
        for (const auto& key : keysBack)
            if (const std::shared_ptr<ClsDevInfo> device = DeviceNamedBy(*key);
                device && kept.count(device.get()) && !DeviceNames(*device, *key)) {
                freeKeyEnd(*key);
                freed.insert(key.get());
            }
    }
    ForgetPartners(m_controller, done);
    return freed;
}

void HandKeyBinding::ForgetPartners(ClsControlInfo& controller, const std::set<const void*>& records)
{
    std::set<std::pair<const void*, const void*>>& partners = controller.BindingPartners();
    for (auto it = partners.begin(); it != partners.end();)
        it = records.count(it->first) != 0 || records.count(it->second) != 0 ? partners.erase(it) : std::next(it);
    std::map<const void*, ClsControlInfo::BindingTouch>& touches = controller.BindingTouches();
    for (const void* record : records)
        touches.erase(record);
}

void HandKeyBinding::RefreshKeys(const std::vector<std::shared_ptr<ClsKeyInfo>>& keys)
{
    std::set<const void*> own;
    for (const auto& key : keys)
        own.insert(key.get());
    const std::set<const void*> kept = KeptOverRefresh(own);
    const std::set<const void*> freed = PutBackAsStored(keys, {}, kept);
    std::vector<std::function<void()>> keptEnds;
    for (const auto& key : keys)
        if (kept.count(key.get()) || freed.count(key.get()))
            keptEnds.push_back(EndOf(key));
    for (const auto& key : keys)
        key->Refresh();
    for (const auto& keepEnd : keptEnds)
        keepEnd();
    FollowChangedDevices(keys);
}

void HandKeyBinding::FollowChangedDevices(const std::vector<std::shared_ptr<ClsKeyInfo>>& keys)
{
    for (const auto& key : keys) {
        if (!key)
            continue;
        for (const auto& d : devicesNaming(*key))
            if (d->ModifyFlag() != RecordState::kUnchanged)
                CarryToKey(*d);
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
