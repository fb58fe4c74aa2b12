#pragma once

// The definitions of one batch-family controller, kept for the life of the control object: downloads
// fill it, CloseQelCom sends the changed entries in one batch, the first read over an opened link
// fetches everything from the panel and the later reads over that link are answered from it. Changed
// entries that such a fetch finds unsent are held apart from the lists until a download sends them.
// Texts are GBK bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qelcom
{

struct CacheDevice {
    uint8_t loop = 0; // uploaded multi-line points: loop + 128
    uint8_t address = 0; // uploaded multi-line points: (group - 1) * 15 + key
    std::string code; // 8-character device code; characters 7-8 are the device type
    std::string description;
    uint8_t type = 0;
    uint8_t keyLoop = 0; // hand key that names this device
    uint8_t keyGroup = 0;
    uint8_t keyNumber = 0;
    bool changed = false;
    uint8_t panelLead = 0; // byte 0 of the panel's device record, sent back as is
    uint8_t panelTail = 0; // byte 26 of the panel's device record, sent back as is
};

struct CacheFormula {
    std::string text; // plain equation text
    bool changed = false;
};

// Manual keys, multi-line points and telephone/broadcast keys are keyed by (loop, group, key).
struct CacheManualKey {
    uint8_t loop = 0;
    uint8_t group = 0;
    uint8_t key = 0;
    std::string code;
    bool changed = false;
};

struct CacheMultiKz {
    uint8_t loop = 0;
    uint8_t group = 0;
    uint8_t key = 0;
    uint8_t type = 0;
    std::string code;
    std::string description;
    bool changed = false;
};

struct CacheTelBroadKey {
    static constexpr uint8_t kTelephone = 1;
    static constexpr uint8_t kBroadcast = 0;

    uint8_t loop = 0;
    uint8_t group = 0;
    uint8_t key = 0;
    std::string code;
    bool changed = false;
    uint8_t kind = kBroadcast; // after an upload: the byte the panel sends
};

// Run, alarm and operation records alike.
struct CacheRecord {
    std::string type;
    std::string time;
    std::string code;
    uint8_t detail = 0;
    std::string description;
};

// Where FindDevice found a device, or where a new one goes.
struct DevicePlace {
    bool found = false;
    std::size_t position = 0; // the match, or the insertion point
};

class CDefinitionCache
{
public:
    // The changed entries of the lists that Clear empties: what the panel has not been sent yet.
    struct UnsentEntries {
        std::vector<CacheDevice> devices;
        std::vector<std::pair<std::size_t, CacheFormula>> formulas; // with their positions in the list
        std::vector<CacheManualKey> manualKeys;
        std::vector<CacheTelBroadKey> telBroadKeys;
    };

    // The five definition kinds, in the order of the counts.
    enum Kind { kDevices, kFormulas, kManualKeys, kMultiKz, kTelBroadKeys, kKindCount };
    // The eight sections of the panel's upload header.
    enum Section {
        kSecDevices,
        kSecFormulas,
        kSecManualKeys,
        kSecOperationRecords,
        kSecMultiKz,
        kSecTelBroadKeys,
        kSecRunRecords,
        kSecAlarmRecords,
        kSectionCount
    };

    explicit CDefinitionCache(uint8_t controllerAddress)
        : m_address(controllerAddress)
    {
    }

    uint8_t ControllerAddress() const { return m_address; }

    // Counts the entries and the changed entries of the five definition lists (the section and
    // changed counts), the held entries that no changed list entry replaces counted as changed; true
    // when any entry is changed.
    bool HasChanges();
    uint32_t ChangedCount(Kind kind) const { return m_changedCounts[kind]; }
    uint32_t ChangedTotal() const;
    uint32_t SectionCount(Section section) const { return m_sectionCounts[section]; }
    void SetSectionCount(Section section, uint32_t count) { m_sectionCounts[section] = count; }

    // Set once a batch upload filled the cache; cleared when a link to the controller opens again,
    // since the panel may have changed while no link was open.
    bool Uploaded() const { return m_uploaded; }
    void SetUploaded() { m_uploaded = true; }
    void ClearUploaded() { m_uploaded = false; }
    bool LongHeader() const { return m_longHeader; }
    void SetLongHeader(bool on) { m_longHeader = on; }
    // The panel's loop count; reads of devices on higher loops are refused while it is bounded.
    uint32_t LoopCount() const { return m_loopCount; }
    void SetLoopCount(uint32_t count) { m_loopCount = count; }

    // Device lookups. A device entry is the device at its loop and address: one entry per slot,
    // whatever code it was given. The list is ordered by the code's leading decimal digits.
    // FindDevice gives the slot's entry, or where a new entry with that code goes.
    DevicePlace FindDevice(uint8_t loop, uint8_t address, const std::string& code) const;
    // Where an entry with that code goes: after every entry whose key is equal or smaller.
    std::size_t DeviceInsertionPoint(const std::string& code) const;
    std::optional<std::size_t> FindDeviceAt(uint8_t loop, uint8_t address) const;
    std::optional<std::size_t> FindManualKey(uint8_t loop, uint8_t group, uint8_t key) const;
    // The hand key the panel starts `device` with. The keys name a device by its code alone: of several keys
    // holding one code (one code on several loops), a device takes the first on its own loop, else the first
    // that no other device of that code takes as the key of its own loop. None: no key holds its code.
    std::optional<std::size_t> KeyOfDevice(const CacheDevice& device) const;
    // Whether another device than `device` holding its code names the key at (loop, group, key).
    bool KeyNamesAnother(const CacheDevice& device, uint8_t loop, uint8_t group, uint8_t key) const;
    std::optional<std::size_t> FindMultiKz(uint8_t loop, uint8_t group, uint8_t key) const;
    std::optional<std::size_t> FindTelBroadKey(uint8_t loop, uint8_t group, uint8_t key) const;

    // Index checks of the read operations: formulas, run and alarm records take the index as an
    // unsigned 16-bit value, operation records as it is.
    std::optional<std::size_t> FormulaIndex(int index) const;
    std::optional<std::size_t> RunRecordIndex(int index) const;
    std::optional<std::size_t> AlarmRecordIndex(int index) const;
    std::optional<std::size_t> OperationRecordIndex(int index) const;

    // The loop number when the tally holds it, else 0: the tally lists each uploaded loop once.
    uint32_t IsLoopTallied(uint8_t loop) const;

    // Removes every device, formula, manual-key, record and telephone/broadcast entry and empties the
    // loop tally; multi-line points, the counts and both marks stay.
    void Clear();

    // The changed device, formula, manual-key and telephone/broadcast entries, copied.
    UnsentEntries Unsent() const;
    // Copies the changed entries of the lists into the held store, over held entries of the same key,
    // before an upload replaces the lists with the panel's copies: reads then answer what the panel
    // holds while the held entries still wait for a download.
    void HoldUnsent();
    // Lays the held entries over the lists, except where a changed list entry of the same key, a
    // newer download, supersedes one; the store keeps them until DropHeld.
    void LayHeld();
    // Empties the held store: the panel has taken its entries.
    void DropHeld() { m_held = {}; }
    // A new formula list replaces every held formula.
    void DropHeldFormulas() { m_held.formulas.clear(); }
    // Puts unsent entries back over the lists: each takes the place of the entry with the same key (a
    // device's loop and address, a formula's position, a key's loop, group and key), or is added where
    // a download would add it. A device keeps the panel lead and tail bytes of the entry it replaces.
    void PutBack(const UnsentEntries& unsent);

    // The device-code key: the value of the leading decimal digits (0 when there are none).
    static uint32_t CodeKey(const std::string& code);

    std::vector<CacheDevice>& Devices() { return m_devices; }
    const std::vector<CacheDevice>& Devices() const { return m_devices; }
    std::vector<CacheFormula>& Formulas() { return m_formulas; }
    const std::vector<CacheFormula>& Formulas() const { return m_formulas; }
    std::vector<CacheManualKey>& ManualKeys() { return m_manualKeys; }
    const std::vector<CacheManualKey>& ManualKeys() const { return m_manualKeys; }
    std::vector<CacheMultiKz>& MultiKz() { return m_multiKz; }
    const std::vector<CacheMultiKz>& MultiKz() const { return m_multiKz; }
    std::vector<CacheTelBroadKey>& TelBroadKeys() { return m_telBroadKeys; }
    const std::vector<CacheTelBroadKey>& TelBroadKeys() const { return m_telBroadKeys; }
    std::vector<CacheRecord>& RunRecords() { return m_runRecords; }
    const std::vector<CacheRecord>& RunRecords() const { return m_runRecords; }
    std::vector<CacheRecord>& AlarmRecords() { return m_alarmRecords; }
    const std::vector<CacheRecord>& AlarmRecords() const { return m_alarmRecords; }
    std::vector<CacheRecord>& OperationRecords() { return m_operationRecords; }
    const std::vector<CacheRecord>& OperationRecords() const { return m_operationRecords; }
    std::vector<uint8_t>& LoopTally() { return m_loopTally; }
    const std::vector<uint8_t>& LoopTally() const { return m_loopTally; }

    // The manual-key entry (loop, group, key), appended when missing.
    CacheManualKey& ManualKeyAt(uint8_t loop, uint8_t group, uint8_t key);

private:
    // The held entries that no changed list entry of the same key supersedes.
    UnsentEntries HeldNotSuperseded() const;

    uint8_t m_address;
    std::array<uint32_t, kKindCount> m_changedCounts {};
    std::array<uint32_t, kSectionCount> m_sectionCounts {};
    bool m_uploaded = false;
    bool m_longHeader = false;
    uint32_t m_loopCount = 0;
    std::vector<CacheFormula> m_formulas;
    std::vector<CacheDevice> m_devices;
    std::vector<CacheManualKey> m_manualKeys;
    std::vector<CacheRecord> m_runRecords;
    std::vector<CacheRecord> m_alarmRecords;
    std::vector<CacheRecord> m_operationRecords;
    std::vector<CacheMultiKz> m_multiKz;
    std::vector<CacheTelBroadKey> m_telBroadKeys;
    std::vector<uint8_t> m_loopTally;
    UnsentEntries m_held; // changed entries an upload took out of the lists, not yet downloaded
};

} // namespace qelcom
