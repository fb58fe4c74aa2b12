/*
 * Keeps the definitions in plain vectors and finds entries by walking them. An entry not yet sent
 * is flagged as changed in its list, or sits in the held store once an upload has replaced the
 * lists. HoldUnsent copies flagged entries into the store, LayHeld returns them to the lists, and
 * HeldNotSuperseded supplies the rule for both laying and counting: a newer changed entry with the
 * same key wins. The changed counts are stored figures, so HasChanges must run before they or
 * their total are read.
 */
#include "CDefinitionCache.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace qelcom
{

namespace
{

    template <typename Entry> uint32_t CountChanged(const std::vector<Entry>& entries)
    {
        uint32_t count = 0;
        for (const Entry& e : entries)
            if (e.changed)
                ++count;
        return count;
    }

    // Returns the first match, so of two entries with the same loop, group and key the later one
    // is not reached.
    template <typename Entry>
    std::optional<std::size_t> FindKeyed(
        const std::vector<Entry>& entries, uint8_t loop, uint8_t group, uint8_t key)
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].loop == loop && entries[i].group == group && entries[i].key == key)
                return i;
        return std::nullopt;
    }

    template <typename Entry> std::vector<Entry> ChangedOf(const std::vector<Entry>& entries)
    {
        std::vector<Entry> changed;
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(changed),
            [](const Entry& e) { return e.changed; });
        return changed;
    }

    // The code is not part of a device's identity: a device with a new code at the same loop and
    // address replaces the old one.
    bool SameSlot(const CacheDevice& a, const CacheDevice& b)
    {
        return a.loop == b.loop && a.address == b.address;
    }

    template <typename Entry> bool SameKey(const Entry& a, const Entry& b)
    {
        return a.loop == b.loop && a.group == b.group && a.key == b.key;
    }

    bool SamePosition(
        const std::pair<std::size_t, CacheFormula>& a, const std::pair<std::size_t, CacheFormula>& b)
    {
        return a.first == b.first;
    }

    // Each newer entry takes the place of the base entry with the same key, or joins the base.
    template <typename Entry, typename Same>
    void Overlay(std::vector<Entry>& base, const std::vector<Entry>& newer, Same same)
    {
        // Entries that joined the base are searched too, so if the newer list repeats a key its
        // last entry wins. Base entries keep their order.
        for (const Entry& entry : newer) {
            const auto at
                = std::find_if(base.begin(), base.end(), [&](const Entry& b) { return same(b, entry); });
            if (at != base.end())
                *at = entry;
            else
                base.push_back(entry);
        }
    }

    // The held entries with no changed list entry of the same key.
    template <typename Entry, typename Same>
    std::vector<Entry> NotSuperseded(
        const std::vector<Entry>& held, const std::vector<Entry>& list, Same same)
    {
        // Only a changed list entry supersedes a held one. An unchanged entry with the same key,
        // such as the panel's copy after an upload, leaves the held entry in force.
        std::vector<Entry> kept;
        std::copy_if(held.begin(), held.end(), std::back_inserter(kept), [&](const Entry& h) {
            return std::none_of(
                list.begin(), list.end(), [&](const Entry& l) { return l.changed && same(l, h); });
        });
        return kept;
    }

    // Lists indexed with the low 16 bits of the caller's number.
    std::optional<std::size_t> Index16(int index, std::size_t size)
    {
        // 65537 becomes 1, and -1 becomes 65535, which is refused unless the list is that long.
        const auto n = static_cast<std::size_t>(static_cast<uint16_t>(index));
        if (size == 0 || n >= size)
            return std::nullopt;
        return n;
    }

} // namespace

// Reading stops at the first character that is not a digit: "12A4" gives 12, and a text without
// leading digits gives 0.
uint32_t CDefinitionCache::CodeKey(const std::string& code)
{
    // Leading digits as a decimal number, saturating instead of overflowing.
    constexpr uint32_t kDecimal = 10;
    constexpr uint32_t kSaturated = UINT32_MAX;
    // 64 bits wide, so that one more digit on a value within 32 bits cannot wrap before the test
    // below: 4294967296 is seen as too large and gives the saturated key.
    uint64_t value = 0;
    for (const char c : code) {
        if (c < '0' || c > '9')
            break;
        value = value * kDecimal + static_cast<uint32_t>(c - '0');
        if (value > kSaturated)
            return kSaturated;
    }
    return static_cast<uint32_t>(value);
}

// Refreshes the section counts from the list sizes and the changed counts from the flags, then
// answers from the total. Held entries count as changed even before they are laid back.
bool CDefinitionCache::HasChanges()
{
    m_sectionCounts[kSecDevices] = static_cast<uint32_t>(m_devices.size());
    m_sectionCounts[kSecFormulas] = static_cast<uint32_t>(m_formulas.size());
    m_sectionCounts[kSecManualKeys] = static_cast<uint32_t>(m_manualKeys.size());
    m_sectionCounts[kSecMultiKz] = static_cast<uint32_t>(m_multiKz.size());
    m_sectionCounts[kSecTelBroadKeys] = static_cast<uint32_t>(m_telBroadKeys.size());
    const UnsentEntries held = HeldNotSuperseded();
    const auto size = [](const auto& entries) { return static_cast<uint32_t>(entries.size()); };
    m_changedCounts[kDevices] = CountChanged(m_devices) + size(held.devices);
    m_changedCounts[kFormulas] = CountChanged(m_formulas) + size(held.formulas);
    m_changedCounts[kManualKeys] = CountChanged(m_manualKeys) + size(held.manualKeys);
    // Multi-line points have no held part, because Unsent does not collect them.
    m_changedCounts[kMultiKz] = CountChanged(m_multiKz);
    m_changedCounts[kTelBroadKeys] = CountChanged(m_telBroadKeys) + size(held.telBroadKeys);
    return ChangedTotal() != 0;
}

uint32_t CDefinitionCache::ChangedTotal() const
{
    uint32_t total = 0;
    for (const uint32_t c : m_changedCounts)
        total += c;
    return total;
}

// The slot decides whether the device is found; the code serves only to choose where a new one
// would go, so a found device may carry another code.
DevicePlace CDefinitionCache::FindDevice(uint8_t loop, uint8_t address, const std::string& code) const
{
    if (const auto at = FindDeviceAt(loop, address))
        return { true, *at };
    return { false, DeviceInsertionPoint(code) };
}

// The first larger key marks the place, so equal codes keep their order of arrival: with keys 5,
// 7, 7, 9 a new 7 goes to index 3. A list in ascending order stays so; one in another order is not
// sorted by this.
std::size_t CDefinitionCache::DeviceInsertionPoint(const std::string& code) const
{
    const uint32_t key = CodeKey(code);
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        if (CodeKey(m_devices[i].code) > key)
            return i;
    return m_devices.size();
}

std::optional<std::size_t> CDefinitionCache::FindDeviceAt(uint8_t loop, uint8_t address) const
{
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        if (m_devices[i].loop == loop && m_devices[i].address == address)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> CDefinitionCache::FindManualKey(uint8_t loop, uint8_t group, uint8_t key) const
{
    return FindKeyed(m_manualKeys, loop, group, key);
}

std::optional<std::size_t> CDefinitionCache::FindMultiKz(uint8_t loop, uint8_t group, uint8_t key) const
{
    return FindKeyed(m_multiKz, loop, group, key);
}

std::optional<std::size_t> CDefinitionCache::FindTelBroadKey(uint8_t loop, uint8_t group, uint8_t key) const
{
    return FindKeyed(m_telBroadKeys, loop, group, key);
}

// Prefers a key with the device's code on the device's own loop, then takes one from another loop
// that no other device has a better claim to. If two devices on loops 1 and 2 share a code and its
// keys lie on loops 2 and 3, the first device gets the key on loop 3.
std::optional<std::size_t> CDefinitionCache::KeyOfDevice(const CacheDevice& device) const
{
    const auto firstOnLoop = [this, &device](uint8_t loop) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < m_manualKeys.size(); ++i)
            if (m_manualKeys[i].code == device.code && m_manualKeys[i].loop == loop)
                return i;
        return std::nullopt;
    };
    if (const auto own = firstOnLoop(device.loop))
        return own;
    for (std::size_t i = 0; i < m_manualKeys.size(); ++i) {
        if (m_manualKeys[i].code != device.code)
            continue;
        // Another device claims only the first matching key on its own loop; a second key with
        // that code there remains available.
        const bool ownOfAnother = std::any_of(m_devices.begin(), m_devices.end(), [&](const CacheDevice& other) {
            return &other != &device && other.code == device.code && other.loop == m_manualKeys[i].loop
                && firstOnLoop(other.loop) == i;
        });
        if (!ownOfAnother)
            return i;
    }
    return std::nullopt;
}

// Compares the slot as well as the object, so a copy of a listed device is not taken for another
// device.
bool CDefinitionCache::KeyNamesAnother(const CacheDevice& device, uint8_t loop, uint8_t group, uint8_t key) const
{
    return std::any_of(m_devices.begin(), m_devices.end(), [&](const CacheDevice& other) {
        return &other != &device && (other.loop != device.loop || other.address != device.address)
            && other.code == device.code && other.keyLoop == loop && other.keyGroup == group
            && other.keyNumber == key;
    });
}

// Adds the key when it is missing. The reference holds only until the list next grows or is
// cleared.
CacheManualKey& CDefinitionCache::ManualKeyAt(uint8_t loop, uint8_t group, uint8_t key)
{
    if (const auto at = FindManualKey(loop, group, key))
        return m_manualKeys[*at];
    CacheManualKey entry;
    entry.loop = loop;
    entry.group = group;
    entry.key = key;
    m_manualKeys.push_back(entry);
    return m_manualKeys.back();
}

std::optional<std::size_t> CDefinitionCache::FormulaIndex(int index) const
{
    return Index16(index, m_formulas.size());
}

std::optional<std::size_t> CDefinitionCache::RunRecordIndex(int index) const
{
    return Index16(index, m_runRecords.size());
}

std::optional<std::size_t> CDefinitionCache::AlarmRecordIndex(int index) const
{
    return Index16(index, m_alarmRecords.size());
}

// Tests the full number instead of its low 16 bits: a negative index is refused and 65536 does not
// fold to 0.
std::optional<std::size_t> CDefinitionCache::OperationRecordIndex(int index) const
{
    if (m_operationRecords.empty() || index < 0
        || static_cast<std::size_t>(index) >= m_operationRecords.size())
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

uint32_t CDefinitionCache::IsLoopTallied(uint8_t loop) const
{
    return std::find(m_loopTally.begin(), m_loopTally.end(), loop) != m_loopTally.end() ? loop : 0;
}

// The multi-line points, the held store and the counts are left as they are. Callers that still
// need unsent entries must copy or hold them first.
void CDefinitionCache::Clear()
{
    m_devices.clear();
    m_formulas.clear();
    m_manualKeys.clear();
    m_runRecords.clear();
    m_alarmRecords.clear();
    m_operationRecords.clear();
    m_telBroadKeys.clear();
    m_loopTally.clear();
}

CDefinitionCache::UnsentEntries CDefinitionCache::Unsent() const
{
    UnsentEntries unsent;
    unsent.devices = ChangedOf(m_devices);
    // A formula is known only by its place in the list, so the place travels with it.
    for (std::size_t i = 0; i < m_formulas.size(); ++i)
        if (m_formulas[i].changed)
            unsent.formulas.emplace_back(i, m_formulas[i]);
    unsent.manualKeys = ChangedOf(m_manualKeys);
    unsent.telBroadKeys = ChangedOf(m_telBroadKeys);
    return unsent;
}

void CDefinitionCache::PutBack(const UnsentEntries& unsent)
{
    for (const CacheDevice& device : unsent.devices) {
        CacheDevice entry = device;
        if (const auto at = FindDeviceAt(device.loop, device.address)) {
            // The panel fields of the entry already in the slot are carried over into the
            // returning one, which otherwise replaces it whole.
            entry.panelLead = m_devices[*at].panelLead;
            entry.panelTail = m_devices[*at].panelTail;
            if (m_devices[*at].code == entry.code) {
                m_devices[*at] = entry;
                continue;
            }
            // Under a new code the device has to move: the old entry goes first, so that the
            // insertion point is worked out on the list it will enter.
            m_devices.erase(m_devices.begin() + static_cast<std::ptrdiff_t>(*at));
        }
        m_devices.insert(
            m_devices.begin() + static_cast<std::ptrdiff_t>(DeviceInsertionPoint(entry.code)), entry);
    }
    for (const auto& [position, formula] : unsent.formulas) {
        if (position < m_formulas.size())
            m_formulas[position] = formula;
        else
            m_formulas.push_back(formula);
    }
    for (const CacheManualKey& key : unsent.manualKeys)
        ManualKeyAt(key.loop, key.group, key.key) = key;
    for (const CacheTelBroadKey& key : unsent.telBroadKeys) {
        if (const auto at = FindTelBroadKey(key.loop, key.group, key.key))
            m_telBroadKeys[*at] = key;
        else
            m_telBroadKeys.push_back(key);
    }
}

// Merges into the store instead of replacing it, so entries held by an earlier upload survive a
// second one. The lists themselves are not touched.
void CDefinitionCache::HoldUnsent()
{
    const UnsentEntries unsent = Unsent();
    Overlay(m_held.devices, unsent.devices, SameSlot);
    Overlay(m_held.formulas, unsent.formulas, SamePosition);
    Overlay(m_held.manualKeys, unsent.manualKeys, SameKey<CacheManualKey>);
    Overlay(m_held.telBroadKeys, unsent.telBroadKeys, SameKey<CacheTelBroadKey>);
}

CDefinitionCache::UnsentEntries CDefinitionCache::HeldNotSuperseded() const
{
    UnsentEntries kept;
    kept.devices = NotSuperseded(m_held.devices, m_devices, SameSlot);
    // A formula whose place lies beyond the list cannot have been superseded and is kept.
    for (const auto& entry : m_held.formulas)
        if (entry.first >= m_formulas.size() || !m_formulas[entry.first].changed)
            kept.formulas.push_back(entry);
    kept.manualKeys = NotSuperseded(m_held.manualKeys, m_manualKeys, SameKey<CacheManualKey>);
    kept.telBroadKeys = NotSuperseded(m_held.telBroadKeys, m_telBroadKeys, SameKey<CacheTelBroadKey>);
    return kept;
}

void CDefinitionCache::LayHeld()
{
    // A held formula beyond the list's end joins it at the end; the store follows it there, so that the
    // list's entry supersedes it from now on and a second laying does not add it again.
    std::sort(m_held.formulas.begin(), m_held.formulas.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    // With 3 formulas in the list, held places 5 and 8 become 3 and 4. Sorting first keeps the
    // held formulas in their relative order as they are added.
    for (auto& [position, formula] : m_held.formulas) {
        if (position < m_formulas.size())
            continue;
        m_formulas.push_back(formula);
        position = m_formulas.size() - 1;
    }
    // The store is not emptied here. The laid copies are flagged as changed and supersede their
    // held originals, so after a failed download this can run again without duplicates.
    PutBack(HeldNotSuperseded());
}

} // namespace qelcom
