#pragma once

// The records of the 38400-baud batch transfer, as pure functions over bytes: the download records the
// server builds from its cache, the panel's upload header and the upload records it decodes. Texts are
// GBK bytes. Every decoder reads only inside the bytes it is given.

#include "CDefinitionCache.h"
#include "PanelTextFields.h"
#include "WireCodec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qelcom::batch
{

// Download handshake and acknowledgements.
inline constexpr uint8_t kDownloadStart = 0x41; // 'A'
inline constexpr uint8_t kTransferStart = 0x48; // 'H'
inline constexpr uint8_t kReadyAck = 0xBB;
inline constexpr uint8_t kDeviceAck = 0xE0;
inline constexpr uint8_t kManualKeyAck = 0xE1;
inline constexpr uint8_t kFormulaAck = 0xE2;
inline constexpr uint8_t kMultiKzAck = 0xE3;
inline constexpr uint8_t kTelBroadAck = 0xE4;
inline constexpr uint8_t kFinishedAck = 0xEF;
// Upload: 'H' then this byte asks for the header; the block request asks for the next block.
inline constexpr uint8_t kUploadRequest = 0xE1;
inline constexpr uint8_t kBlockRequest = 0xEF;
// Byte 0 of every section's end record.
inline constexpr uint8_t kEndMark = 0xFF;

// Record lengths.
inline constexpr std::size_t kDeviceRecordSize = 30;
inline constexpr std::size_t kManualKeyRecordSize = 8;
inline constexpr std::size_t kFormulaRecordSize = 130;
inline constexpr std::size_t kMultiKzRecordSize = 30;
inline constexpr std::size_t kTelBroadRecordSize = 8;
inline constexpr std::size_t kUpManualKeySize = 8;
inline constexpr std::size_t kUpPrimarySize = 2;
inline constexpr std::size_t kUpFormulaSize = 128;
inline constexpr std::size_t kUpKeyIndexSize = 2;
inline constexpr std::size_t kUpSecondarySize = 28;
inline constexpr std::size_t kUpEventRecordSize = 32;
inline constexpr std::size_t kUpTelBroadSize = 8;

inline constexpr std::size_t kDescriptionBytes = fields::kBatchDescriptionBytes;
inline constexpr std::size_t kFormulaPayloadRoom = 123;
inline constexpr std::size_t kCodeBytes = 4;
// Multi-line points are numbered 15 keys to a group; telephone/broadcast keys 90; manual keys 64.
inline constexpr int kMultiKzKeysPerGroup = 15;
inline constexpr int kTelBroadKeysPerGroup = wire::kTelBroadKeysPerGroup;
inline constexpr int kManualKeysPerGroup = 64;
// Uploaded multi-line points are devices on loop + 128.
inline constexpr int kMultiKzLoopOffset = 128;
// The formula text the tool sends for an empty formula.
inline constexpr const char* kEmptyFormula = "00000000=0000000000";

// Upload header lengths.
inline constexpr std::size_t kHeaderLong = 224;
inline constexpr std::size_t kHeader190 = 190;
inline constexpr std::size_t kHeader188 = 188;
inline constexpr std::size_t kHeaderShortest = 184;
// The device list holds fewer entries than this; a header that announces more is refused.
inline constexpr uint32_t kMaxDevices = 19999;

// Where a key sits in its download record: a manual key at (group - 1) * 64 + key - 1, a multi-line
// point's address (group - 1) * 15 + key, a telephone/broadcast key (group - 1) * 90 + key; low 8 bits.
uint8_t ManualKeyPosition(int group, int key);
uint8_t MultiKzAddress(int group, int key);
uint8_t TelBroadPosition(int group, int key);

// The 8 hexadecimal characters of a device code as 4 bytes, pair by pair in either case; a missing
// character counts as "0".
std::array<uint8_t, kCodeBytes> CodeBytes(const std::string& code);
// 4 bytes as the lower-case text "%02x%02x%02x%02x".
std::string CodeText(std::span<const uint8_t> bytes);
// Replaces every `from` by `to`.
std::string ReplaceChar(std::string text, char from, char to);

// The formula payload: the replacements that turn the equation text into hexadecimal pairs, then one
// byte per pair.
std::vector<uint8_t> FormulaPayload(const std::string& text);
// True when the formula fits its record.
bool FormulaFits(const std::string& text);

std::vector<uint8_t> DeviceRecord(const CacheDevice& device);
std::vector<uint8_t> ManualKeyRecord(const CacheManualKey& key);
// number: the entry's position in the formula list + 1.
std::vector<uint8_t> FormulaRecord(const std::string& text, uint16_t number);
std::vector<uint8_t> MultiKzRecord(const CacheMultiKz& point);
std::vector<uint8_t> TelBroadRecord(const CacheTelBroadKey& key);
std::vector<uint8_t> EndRecord(std::size_t size);

// The counts an upload header carries.
struct UploadHeader {
    std::array<uint32_t, CDefinitionCache::kSectionCount> counts {};
    std::optional<uint32_t> loopCount; // only the 190-byte form carries it
    bool telBroadCarried = false; // only the 190-byte form announces the telephone/broadcast section
    bool longHeader = false;
    bool newTypeTable = false;
};

// Decodes a header of 224, 190, 188 or 184 bytes; nothing for any other length or for a device count
// the cache cannot hold.
std::optional<UploadHeader> DecodeHeader(std::span<const uint8_t> header);

// Upload records (each decoder takes exactly its record's bytes).
CacheManualKey DecodeManualKey(std::span<const uint8_t> record);
CacheDevice DecodePrimary(std::span<const uint8_t> record);
std::string DecodeFormula(std::span<const uint8_t> record);
// Completes `device` from its secondary-code record.
void ApplySecondary(std::span<const uint8_t> record, CacheDevice& device);
// alarm: the type text is the one character whose code is byte 0; else the name from the table.
CacheRecord DecodeEventRecord(std::span<const uint8_t> record, bool alarm, bool newTable);
CacheTelBroadKey DecodeTelBroad(std::span<const uint8_t> record);

// A telephone/broadcast key by its place in the records: loop, position byte, and the kind the
// download record gave it (0 broadcast, 1 telephone).
struct TelBroadPlace {
    uint8_t loop = 0;
    uint8_t position = 0;
    uint8_t kind = 0;
    // The panel's group and key of the position: group = (p - 1) / 90 + 1, as an upload reads it.
    int Group() const;
    int Key() const;
};

// The places of the `sent` telephone/broadcast download records whose copy among the panel's `read`
// upload records is missing or holds another device code or kind, in the order first sent. These
// records carry no sum: a record damaged on the line is stored as it arrived. The last record sent to a
// place is the one the panel keeps there; byte 7, which an upload does not read, is not compared.
std::vector<TelBroadPlace> TelBroadDifferences(
    const std::vector<std::vector<uint8_t>>& sent, const std::vector<std::vector<uint8_t>>& read);

// The name of a run or operation record type (GBK); empty for a code the table does not know.
std::string RecordTypeName(uint8_t code, bool newTable);

} // namespace qelcom::batch
