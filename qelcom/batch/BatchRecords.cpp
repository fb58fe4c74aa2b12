/*
 * Converts cache entries to and from the fixed-size byte records that a batch transfer exchanges
 * with the panel. The encoders start from a zeroed record and fill in the fields; where the layout
 * has a sum, it is written last because it covers the others. On the way up, DecodeHeader comes
 * first: its counts and flags describe the sections, and its type-table flag is what the event
 * decoding needs to name a record. TelBroadDifferences works on raw records of both directions and
 * tells which sent keys the panel does not hold. Nothing here keeps state between calls.
 */
#include "BatchRecords.h"

#include "FrameChecks.h"
#include "Gbk.h"
#include "WireCodec.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace qelcom::batch
{

namespace
{

    constexpr std::size_t kCodeChars = 8;
    constexpr int kManualKeyOffset = -1; // manual keys count from 0

    // Device record layout.
    constexpr std::size_t kDevLoop = 0;
    constexpr std::size_t kDevAddress = 1;
    constexpr std::size_t kDevLead = 2;
    constexpr std::size_t kDevCode = 3;
    // The four code bytes fill 3 to 6 and the description's 20 bytes fill 8 to 27, so the tail at
    // 28 follows without a gap. MultiKzRecord uses these same offsets, so moving one changes both
    // records.
    constexpr std::size_t kDevType = 7;
    constexpr std::size_t kDevDescription = 8;
    constexpr std::size_t kDevTail = 28;
    constexpr std::size_t kDevSum = 29;
    // Manual-key record layout.
    constexpr std::size_t kKeyLoop = 0;
    constexpr std::size_t kKeyPosition = 1;
    constexpr std::size_t kKeyCode = 2;
    constexpr std::size_t kKeySum = 6;
    // Formula record layout.
    constexpr std::size_t kFormulaNumberHigh = 0;
    constexpr std::size_t kFormulaNumberLow = 1;
    constexpr std::size_t kFormulaLength = 2;
    constexpr std::size_t kFormulaTerms = 3;
    constexpr std::size_t kFormulaOne = 4;
    constexpr std::size_t kFormulaMark = 5;
    constexpr std::size_t kFormulaPayload = 6;
    constexpr uint8_t kFormulaMarkByte = 0xFD;
    // The length byte counts itself, the terms, the one and the mark (bytes 2 to 5) plus the
    // payload, but neither the number before it nor the sum behind it.
    constexpr std::size_t kFormulaHeadBytes = 4;
    // Telephone/broadcast record layout.
    constexpr std::size_t kTelKind = 6;
    constexpr const char* kBroadcastTypeText = "12";
    // An offset into the code's hex text, not into the record: characters 6 and 7 are the digits
    // of the fourth code byte, so "01020312" ends in the broadcast type.
    constexpr std::size_t kTypeField = 6;
    constexpr std::size_t kTypeFieldChars = 2;

    // Upload header positions.
    constexpr std::size_t kHdrDevices = 51;
    constexpr std::size_t kHdrFormulas = 53;
    constexpr std::size_t kHdrMultiKz = 172;
    constexpr std::size_t kHdrManualKeys = 174;
    constexpr std::size_t kHdrRunRecords = 176;
    constexpr std::size_t kHdrAlarmRecords = 180;
    constexpr std::size_t kHdrOperationRecords = 184;
    constexpr std::size_t kHdrTelGroups = 188;
    constexpr std::size_t kHdrLoopCount = 189;
    constexpr std::size_t kHdrLongRunRecords = 217;
    // These two are the only header count stored high byte first, hence two named positions
    // instead of one LittleEndian read.
    constexpr std::size_t kHdrLongAlarmHigh = 222;
    constexpr std::size_t kHdrLongAlarmLow = 223;
    constexpr uint32_t kByteShift = 8;

    // Upload record positions.
    constexpr std::size_t kUpFormulaUsed = 0;
    // The used length counts from the start of the record, so a value of 9 means five formula
    // bytes, 4 to 8.
    constexpr std::size_t kUpFormulaFirst = 4;
    constexpr uint8_t kGroupShift = 6;
    constexpr uint8_t kKeyNumberMask = 0x3F;
    constexpr std::size_t kSecLead = 0;
    constexpr std::size_t kSecCode = 1;
    constexpr std::size_t kSecType = 5;
    constexpr std::size_t kSecDescription = 6;
    constexpr std::size_t kSecTail = 26;
    constexpr std::size_t kEvType = 0;
    constexpr std::size_t kEvTime = 1;
    constexpr std::size_t kEvCode = 5;
    constexpr std::size_t kEvDetail = 9;
    constexpr std::size_t kEvDescription = 10;
    constexpr std::size_t kTelUpLoop = 0;
    constexpr std::size_t kTelUpPosition = 1;
    constexpr std::size_t kTelUpCode = 2;
    // This is the last of the four code bytes at 2 to 5, not a field of its own; the kind follows
    // directly behind it.
    constexpr std::size_t kTelUpType = 5;
    constexpr std::size_t kTelUpKind = 6;
    constexpr uint8_t kBroadcastDeviceType = 0x12;
    constexpr uint8_t kTelephoneDeviceType = 0x14;
    constexpr const char* kNoDevice = "00000000";
    constexpr std::size_t kNumberedColumn = 10; // a "B" in the last column of each 10 stays

    // Low byte first: 0x2C 0x01 gives 300. Reads at and at + 1 without a bounds check, so the
    // caller must have settled the length before.
    uint16_t LittleEndian(std::span<const uint8_t> bytes, std::size_t at)
    {
        return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << kByteShift));
    }

    // Overwrites kCodeBytes bytes in place and never grows the record, which must already reach
    // that far.
    void PutCode(std::vector<uint8_t>& record, std::size_t at, const std::string& code)
    {
        const auto bytes = CodeBytes(code);
        std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // At most the first 20 bytes of a description, never half a double-byte character; the record's
    // zeros stay behind a shorter text.
    void PutDescription(std::vector<uint8_t>& record, std::size_t at, const std::string& description)
    {
        const std::string field = codepage::CutGbk(description, kDescriptionBytes);
        std::copy(field.begin(), field.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
    }

    using wire::ReplaceAll;
    using wire::TextUpToZero;

    // Both indexes belong to the summed range; callers pass the byte just before the sum as the
    // last one, so the sum never includes itself.
    uint8_t Sum(const std::vector<uint8_t>& record, std::size_t first, std::size_t last)
    {
        return FrameSum(std::span<const uint8_t>(record), first, last);
    }

    struct TypeName {
        uint8_t code;
        const char* name;
    };

    // The names are padded to eight GBK bytes. Codes 21 to 49 have no entry. The numbering differs
    // from the old table: code 4 is a fault here and an action there, so a record read with the
    // wrong table gets a plausible but false name.
    constexpr TypeName kNewTable[] = { { 0, "火警    " }, { 1, "预警    " }, { 2, "监管    " },
        { 3, "动作    " }, { 4, "故障    " }, { 5, "屏蔽    " }, { 6, "自检    " }, { 7, "反馈    " },
        { 8, "延时    " }, { 9, "启动    " }, { 10, "待启动  " }, { 11, "故障恢复" }, { 12, "取消屏蔽" },
        { 13, "取消自检" }, { 14, "反馈恢复" }, { 15, "停动    " }, { 16, "探测器脏" }, { 17, "主电故障" },
        { 18, "备电故障" }, { 19, "输出故障" }, { 20, "气体启动" }, { 50, "密码设置" }, { 51, "设备注册" },
        { 52, "设备定义" }, { 53, "联动公式" }, { 54, "设备调试" }, { 55, "网络设置" }, { 56, "工作方式" },
        { 57, "时间设置" }, { 58, "防盗设置" }, { 59, "启动设置" }, { 60, "屏幕设置" }, { 61, "打印设置" },
        { 62, "喷洒设置" }, { 63, "预警设置" }, { 64, "工程名称" }, { 65, "消音操作" }, { 66, "警报消音" },
        { 67, "启动停动" }, { 68, "屏蔽操作" }, { 69, "自检操作" }, { 70, "火警传输" }, { 71, "火警确认" },
        { 72, "用户登录" }, { 73, "- 开机 -" }, { 74, "- 关机 -" }, { 75, "系统复位" }, { 76, "数据错误" },
        { 77, "重码检测" }, { 78, "火警    " } };

    constexpr TypeName kOldTable[] = { { 0, "火警    " }, { 1, "异常    " }, { 2, "故障    " },
        { 3, "延时    " }, { 4, "动作    " }, { 5, "启动    " }, { 6, "隔离    " }, { 7, "待启动  " },
        { 8, "恢复    " }, { 9, "停动    " }, { 10, "释放    " }, { 11, "" }, { 12, "探测器脏" },
        { 13, "主电故障" }, { 14, "备电故障" }, { 15, "输出故障" }, { 16, "故障恢复" }, { 50, "密码设置" },
        { 51, "设备注册" }, { 52, "设备定义" }, { 53, "联动公式" }, { 54, "设备调试" }, { 55, "网络设置" },
        { 56, "工作方式" }, { 57, "时间设置" }, { 58, "防盗设置" }, { 59, "自动设置" }, { 60, "屏幕设置" },
        { 61, "打印设置" }, { 62, "喷洒设置" }, { 63, "工程名称" }, { 64, "消音操作" }, { 65, "警报消音" },
        { 66, "启动停动" }, { 67, "隔离释放" }, { 68, "用户登录" }, { 69, "- 开机 -" }, { 70, "- 关机 -" },
        { 71, "系统复位" } };

} // namespace

uint8_t ManualKeyPosition(int group, int key)
{
    return wire::Low8(wire::GroupedKeyValue(group, key, kManualKeysPerGroup, kManualKeyOffset));
}

uint8_t MultiKzAddress(int group, int key)
{
    // Has its own group size and an offset of 0 where manual keys use -1, so the two numberings
    // must not be swapped.
    return wire::Low8(wire::GroupedKeyValue(group, key, kMultiKzKeysPerGroup, 0));
}

uint8_t TelBroadPosition(int group, int key)
{
    return wire::Low8(wire::TelBroadPositionValue(group, key));
}

std::array<uint8_t, kCodeBytes> CodeBytes(const std::string& code)
{
    const std::vector<uint8_t> pairs = wire::HexPairBytes(code, kCodeBytes, false);
    // Zeroed first, so that a code yielding fewer pairs leaves zeros in the remaining bytes.
    std::array<uint8_t, kCodeBytes> bytes {};
    std::copy(pairs.begin(), pairs.end(), bytes.begin());
    return bytes;
}

// Writes lowercase digits, which DecodeEventRecord relies on when it looks for 'a'. Bytes absent
// from a short span count as 0: 0x01 0xA2 alone gives "01a20000".
std::string CodeText(std::span<const uint8_t> bytes)
{
    char text[kCodeChars + 1] = {};
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", bytes.size() > 0 ? bytes[0] : 0,
        bytes.size() > 1 ? bytes[1] : 0, bytes.size() > 2 ? bytes[2] : 0, bytes.size() > 3 ? bytes[3] : 0);
    return text;
}

std::string ReplaceChar(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

std::vector<uint8_t> FormulaPayload(const std::string& text)
{
    // The wildcards become hex digits first, then each operator a two-digit code, so that the
    // whole text can be read as pairs: "1*==x02" turns into "1Aee02" and then the bytes 1A EE 02.
    std::string hex = ReplaceChar(text, '*', 'A');
    hex = ReplaceChar(hex, '#', 'B');
    // The longer operators must go before their parts. Were "==" or "x" replaced earlier, "==x"
    // would no longer be found and would end up as two codes instead of one.
    ReplaceAll(hex, "==x", "ee");
    ReplaceAll(hex, "=x", "ec");
    ReplaceAll(hex, "==", "ed");
    ReplaceAll(hex, "=", "eb");
    ReplaceAll(hex, "x", "fb");
    ReplaceAll(hex, "+", "fd");
    return wire::HexPairsToBytes(hex);
}

// Measures the encoded bytes, not the text: two digits take one byte, and so does the
// three-character "==x".
bool FormulaFits(const std::string& text)
{
    return FormulaPayload(text).size() <= kFormulaPayloadRoom;
}

std::vector<uint8_t> DeviceRecord(const CacheDevice& device)
{
    std::vector<uint8_t> record(kDeviceRecordSize, 0);
    record[kDevLoop] = device.loop;
    record[kDevAddress] = device.address;
    // The lead and tail bytes go back as ApplySecondary took them from the panel, so an uploaded
    // device keeps them when it is sent again.
    record[kDevLead] = device.panelLead;
    PutCode(record, kDevCode, device.code);
    record[kDevType] = device.type;
    PutDescription(record, kDevDescription, device.description);
    record[kDevTail] = device.panelTail;
    record[kDevSum] = Sum(record, 0, kDevSum - 1);
    return record;
}

std::vector<uint8_t> ManualKeyRecord(const CacheManualKey& key)
{
    std::vector<uint8_t> record(kManualKeyRecordSize, 0);
    record[kKeyLoop] = key.loop;
    record[kKeyPosition] = ManualKeyPosition(key.group, key.key);
    PutCode(record, kKeyCode, key.code);
    record[kKeySum] = Sum(record, 0, kKeySum - 1);
    return record;
}

std::vector<uint8_t> FormulaRecord(const std::string& text, uint16_t number)
{
    std::vector<uint8_t> record(kFormulaRecordSize, 0);
    std::vector<uint8_t> payload = FormulaPayload(text);
    // DownFormula refuses a formula that does not fit; cut defensively all the same.
    if (payload.size() > kFormulaPayloadRoom)
        payload.resize(kFormulaPayloadRoom);
    const std::size_t n = payload.size();
    // High byte first, unlike the LittleEndian header counts: number 300 is written as 01 2C.
    record[kFormulaNumberHigh] = static_cast<uint8_t>(number >> kByteShift);
    record[kFormulaNumberLow] = static_cast<uint8_t>(number);
    record[kFormulaLength] = static_cast<uint8_t>(n + kFormulaHeadBytes);
    // Terms are separated by '+', so two of them mean three terms; a text without any, even an
    // empty one, counts as one.
    record[kFormulaTerms] = static_cast<uint8_t>(std::count(text.begin(), text.end(), '+') + 1);
    record[kFormulaOne] = 1;
    record[kFormulaMark] = kFormulaMarkByte;
    std::copy(payload.begin(), payload.end(), record.begin() + kFormulaPayload);
    // The sum sits right behind the payload, not at a fixed place, and leaves out the number. With
    // 3 payload bytes the length is 7 and byte 9 holds the sum of bytes 2 to 8. The record size
    // must therefore leave one byte beyond kFormulaPayloadRoom.
    record[kFormulaPayload + n] = Sum(record, kFormulaLength, kFormulaPayload + n - 1);
    return record;
}

std::vector<uint8_t> MultiKzRecord(const CacheMultiKz& point)
{
    std::vector<uint8_t> record(kMultiKzRecordSize, 0);
    record[kDevLoop] = point.loop;
    record[kDevAddress] = MultiKzAddress(point.group, point.key);
    PutCode(record, kDevCode, point.code);
    record[kDevType] = point.type;
    PutDescription(record, kDevDescription, point.description);
    // The lead and tail bytes stay zero, since a point has no such values, but they are still
    // inside the summed range.
    record[kDevSum] = Sum(record, 0, kDevSum - 1);
    return record;
}

std::vector<uint8_t> TelBroadRecord(const CacheTelBroadKey& key)
{
    std::vector<uint8_t> record(kTelBroadRecordSize, 0);
    record[kKeyLoop] = key.loop;
    record[kKeyPosition] = TelBroadPosition(key.group, key.key);
    PutCode(record, kKeyCode, key.code);
    // The size test must come first: compare throws when its start lies beyond the end of a short
    // code. Such a code is sent with kind 1.
    const bool broadcast = key.code.size() >= kTypeField + kTypeFieldChars
        && key.code.compare(kTypeField, kTypeFieldChars, kBroadcastTypeText) == 0;
    record[kTelKind] = broadcast ? 0 : 1;
    return record;
}

// The size must be at least 1, as the mark goes into the first byte; the rest stays zero.
std::vector<uint8_t> EndRecord(std::size_t size)
{
    std::vector<uint8_t> record(size, 0);
    record[0] = kEndMark;
    return record;
}

std::optional<UploadHeader> DecodeHeader(std::span<const uint8_t> h)
{
    using C = CDefinitionCache;
    UploadHeader header;
    const std::size_t length = h.size();
    // The length is the only sign of which layout this is, and the reads below are unchecked, so
    // an unknown length has to be turned away before them. Sections that a layout does not carry
    // keep the counts UploadHeader starts with.
    if (length != kHeaderLong && length != kHeader190 && length != kHeader188 && length != kHeaderShortest)
        return std::nullopt;
    header.counts[C::kSecDevices] = LittleEndian(h, kHdrDevices);
    header.counts[C::kSecFormulas] = LittleEndian(h, kHdrFormulas);
    header.counts[C::kSecManualKeys] = LittleEndian(h, kHdrManualKeys);
    if (length == kHeaderLong) {
        header.counts[C::kSecRunRecords] = LittleEndian(h, kHdrLongRunRecords);
        header.counts[C::kSecAlarmRecords]
            = (static_cast<uint32_t>(h[kHdrLongAlarmHigh]) << kByteShift) | h[kHdrLongAlarmLow];
        header.longHeader = true;
        header.newTypeTable = true;
    } else {
        header.counts[C::kSecRunRecords] = LittleEndian(h, kHdrRunRecords);
        header.counts[C::kSecAlarmRecords] = LittleEndian(h, kHdrAlarmRecords);
    }
    if (length == kHeader190 || length == kHeader188) {
        header.counts[C::kSecMultiKz] = LittleEndian(h, kHdrMultiKz);
        header.counts[C::kSecOperationRecords] = LittleEndian(h, kHdrOperationRecords);
    }
    if (length == kHeader190) {
        // The header gives groups while the section is counted in keys: 2 groups are 180 keys.
        header.counts[C::kSecTelBroadKeys] = static_cast<uint32_t>(h[kHdrTelGroups]) * kTelBroadKeysPerGroup;
        header.loopCount = h[kHdrLoopCount];
        header.telBroadCarried = true;
        header.newTypeTable = true;
    }
    // Devices and MultiKz points share one limit, so neither count alone decides. The caller gets
    // the same empty result as for an unknown length.
    if (header.counts[C::kSecDevices] + header.counts[C::kSecMultiKz] > kMaxDevices)
        return std::nullopt;
    return header;
}

CacheManualKey DecodeManualKey(std::span<const uint8_t> r)
{
    CacheManualKey key;
    key.loop = r[kKeyLoop];
    // The top two bits hold the group and the low six the key, both from 0 on the wire and from 1
    // in the cache: 0x45 is group 2, key 6.
    key.group = static_cast<uint8_t>((r[kKeyPosition] >> kGroupShift) + 1);
    key.key = static_cast<uint8_t>((r[kKeyPosition] & kKeyNumberMask) + 1);
    key.code = CodeText(r.subspan(kKeyCode, kCodeBytes));
    return key;
}

// Fills in the place only; ApplySecondary adds the other fields and leaves loop and address alone.
CacheDevice DecodePrimary(std::span<const uint8_t> r)
{
    CacheDevice device;
    device.loop = r[0];
    device.address = r[1];
    return device;
}

// The record must hold at least kUpFormulaFirst bytes, or the clamp below has no valid range. A
// used length under that gives an empty formula.
std::string DecodeFormula(std::span<const uint8_t> r)
{
    // The used length is clamped to the record so that a bad length never reads past it.
    const std::size_t used = std::clamp<std::size_t>(r[kUpFormulaUsed], kUpFormulaFirst, r.size());
    std::string hex = wire::HexText(r.subspan(kUpFormulaFirst, used - kUpFormulaFirst));
    // Eight code digits and a two-digit operator make ten columns, so a B in the last column
    // belongs to EB or FB and any other is a '#': "01020B04EB" becomes "01020#04EB", then
    // "01020#04=". This must run before the replacements, which shorten the text and shift the
    // columns.
    for (std::size_t p = 0; p < hex.size(); ++p)
        if (hex[p] == 'B' && p % kNumberedColumn != kNumberedColumn - 1)
            hex[p] = '#';
    ReplaceAll(hex, "EB", "=");
    ReplaceAll(hex, "EC", "=x");
    ReplaceAll(hex, "ED", "==");
    ReplaceAll(hex, "EE", "==x");
    ReplaceAll(hex, "FB", "x");
    ReplaceAll(hex, "FD", "+");
    return ReplaceChar(hex, 'A', '*');
}

void ApplySecondary(std::span<const uint8_t> r, CacheDevice& device)
{
    device.panelLead = r[kSecLead];
    device.code = CodeText(r.subspan(kSecCode, kCodeBytes));
    device.type = r[kSecType];
    device.description = TextUpToZero(r.subspan(kSecDescription, kDescriptionBytes));
    device.panelTail = r[kSecTail];
    // The entry now equals what the panel holds, so there is nothing to download.
    device.changed = false;
}

std::string RecordTypeName(uint8_t code, bool newTable)
{
    // Generic because the two tables are arrays of different length. An unlisted code gives an
    // empty name, which is not an error.
    const auto find = [code](const auto& table) -> std::string {
        for (const TypeName& t : table)
            if (t.code == code)
                return codepage::Utf8ToGbk(t.name);
        return {};
    };
    return newTable ? find(kNewTable) : find(kOldTable);
}

CacheRecord DecodeEventRecord(std::span<const uint8_t> r, bool alarm, bool newTable)
{
    CacheRecord record;
    // An alarm keeps its raw type byte as a one-character string, of length 1 even when the byte
    // is 0; the tables name only the other records.
    record.type
        = alarm ? std::string(1, static_cast<char>(r[kEvType])) : RecordTypeName(r[kEvType], newTable);
    char time[32] = {};
    // The bytes are plain binary, not packed decimal: 3, 9, 14, 5 gives "03-09 14:05 ", with the
    // trailing space as part of the text.
    std::snprintf(time, sizeof time, "%02d-%02d %02d:%02d ", r[kEvTime], r[kEvTime + 1], r[kEvTime + 2],
        r[kEvTime + 3]);
    record.time = time;
    record.code = ReplaceChar(CodeText(r.subspan(kEvCode, kCodeBytes)), 'a', '*');
    record.detail = r[kEvDetail];
    record.description = TextUpToZero(r.subspan(kEvDescription, kDescriptionBytes));
    return record;
}

CacheTelBroadKey DecodeTelBroad(std::span<const uint8_t> r)
{
    CacheTelBroadKey key;
    key.loop = r[kTelUpLoop];
    // Position p = (group - 1) * 90 + key, as the download writes it.
    const int p = r[kTelUpPosition];
    // Subtracting 1 first keeps key 90 in its own group: 90 is group 1, key 90, and 91 is group 2,
    // key 1. Position 0 falls to group 1 with key 0.
    const int group = p >= 1 ? (p - 1) / kTelBroadKeysPerGroup + 1 : 1;
    key.group = static_cast<uint8_t>(group);
    key.key = static_cast<uint8_t>(p - (group - 1) * kTelBroadKeysPerGroup);
    const uint8_t type = r[kTelUpType];
    // A code of any other type is replaced by zeros, so the cached key does not show what the
    // panel really sent.
    key.code = (type == kBroadcastDeviceType || type == kTelephoneDeviceType)
        ? CodeText(r.subspan(kTelUpCode, kCodeBytes))
        : std::string(kNoDevice);
    key.kind = r[kTelUpKind];
    key.changed = false;
    return key;
}

// Must stay in step with the split in DecodeTelBroad, or a reported difference would name another
// key than the cache does.
int TelBroadPlace::Group() const
{
    return position >= 1 ? (position - 1) / kTelBroadKeysPerGroup + 1 : 1;
}

int TelBroadPlace::Key() const
{
    return position - (Group() - 1) * kTelBroadKeysPerGroup;
}

// Takes raw records rather than decoded keys, because DecodeTelBroad blanks codes of other types
// and would hide such a difference. The maps point into both arguments and copy nothing.
std::vector<TelBroadPlace> TelBroadDifferences(
    const std::vector<std::vector<uint8_t>>& sent, const std::vector<std::vector<uint8_t>>& read)
{
    using Place = std::pair<uint8_t, uint8_t>; // loop, position byte
    constexpr std::size_t kCompared = kTelKind + 1; // the code bytes and the kind
    // What each place is to hold: the last record sent there; places in the order first sent.
    std::map<Place, const std::vector<uint8_t>*> expected;
    // The map sorts by place, so the order of sending needs a list of its own.
    std::vector<Place> order;
    for (const std::vector<uint8_t>& r : sent) {
        // Too short to hold the kind byte, so it could not be compared; a short record on the read
        // side is passed over too, which makes its place count as lacking.
        if (r.size() < kCompared)
            continue;
        const Place at { r[kKeyLoop], r[kKeyPosition] };
        if (expected.count(at) == 0)
            order.push_back(at);
        expected[at] = &r;
    }
    // What the panel holds at each place (its records are unique by place; the first one counts).
    std::map<Place, const std::vector<uint8_t>*> held;
    for (const std::vector<uint8_t>& r : read)
        if (r.size() >= kCompared)
            held.emplace(Place { r[kTelUpLoop], r[kTelUpPosition] }, &r);

    std::vector<TelBroadPlace> differing;
    for (const Place& at : order) {
        const std::vector<uint8_t>& want = *expected[at];
        const auto found = held.find(at);
        // Loop and position already match through the map key, leaving the code and kind, bytes 2
        // to 6 in both layouts. A place the panel does not list differs even when the code sent
        // there was all zeros.
        const bool same = found != held.end()
            && std::equal(want.begin() + kKeyCode, want.begin() + kCompared, found->second->begin() + kTelUpCode);
        if (!same)
            differing.push_back({ at.first, at.second, want[kTelKind] });
    }
    return differing;
}

} // namespace qelcom::batch
