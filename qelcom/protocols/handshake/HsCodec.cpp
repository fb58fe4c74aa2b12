/*
 * Adapts the shared wire conversions to the handshake frames by supplying their group sizes, key
 * offsets and display-code table. TraitsOf turns a protocol code into flags, which LoopByte
 * consults. The key functions come in pairs: the Value form keeps the full int for a range check,
 * and the Byte form narrows the same number. Descriptions go out either packed, with or without
 * display codes, or as a raw field.
 */
#include "HsCodec.h"

#include "FrameChecks.h"
#include "HsWire.h"

#include <algorithm>
#include <cstdio>

namespace qelcom::hs
{

namespace
{

    constexpr std::size_t kDeviceByteCount = 4;
    constexpr int kDisplayCodeOffset = 27;
    constexpr int kManualKeysPerGroup = 64;
    constexpr int kMultiKzKeysPerGroup = 16;
    constexpr int kMultiKzKeyOffset = 16; // group * 16 + key
    constexpr int kTelBroadKeysPerGroup = 128;
    constexpr int kTelBroadKeyOffset = -1; // keys count from 0
    constexpr std::size_t kPairChars = 2;

    bool InDisplayTable(uint8_t c)
    {
        return c == ' ' || c == '!' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')
            || (c >= 'a' && c <= 'z');
    }

} // namespace

CodeTraits TraitsOf(int protocolCode)
{
    // The three flags exclude each other, and a code not listed here leaves all of them false.
    CodeTraits t;
    t.code = protocolCode;
    t.longFrames = protocolCode == 55 || protocolCode == 155;
    t.monitorUnit = protocolCode == 200;
    t.fEncoding = protocolCode == 51 || protocolCode == 56 || protocolCode == 151 || protocolCode == 156;
    return t;
}

uint8_t DecimalPairToByte(std::string_view pair)
{
    // Two digits reach at most 99, so nothing is lost in narrowing. "5*" gives 5 and "*5" gives 0.
    return wire::Low8(wire::LeadingDecimal(pair, 0, kPairChars));
}

DeviceBytes DeviceTextToBytes(std::string_view text, DeviceTextIn form)
{
    const std::vector<uint8_t> hex = wire::HexPairBytes(text, kDeviceByteCount, form.starAsA);
    DeviceBytes bytes {};
    std::copy(hex.begin(), hex.end(), bytes.begin());
    if (form.lastDecimal) {
        // The decimal pair is read from the text itself ('*' is no digit either way).
        const std::size_t at = (kDeviceByteCount - 1) * kPairChars;
        // The last pair "12" gives 12 here but 0x12 = 18 in the hexadecimal form. A single digit
        // "5" gives 5, while the hexadecimal form pads it to "50". The length test keeps substr
        // from throwing on a short text.
        bytes.back() = at < text.size() ? DecimalPairToByte(text.substr(at, kPairChars)) : 0;
    }
    return bytes;
}

std::string DeviceBytesToText(std::span<const uint8_t, 4> bytes, LastPair last, bool aToStar)
{
    return wire::DeviceText(bytes, last, aToStar);
}

uint8_t LoopByte(uint8_t loop, const CodeTraits& traits)
{
    if (traits.longFrames && loop == 0)
        return kLoopZeroLong;
    return Bcd(loop);
}

int ManualKeyValue(int group, int key)
{
    // Group 2, key 1 gives 65; group 4, key 63 gives 255, the last value that fits a byte.
    return wire::GroupedKeyValue(group, key, kManualKeysPerGroup, 0);
}

int MultiKzKeyValue(int group, int key)
{
    // The offset cancels the group's minus one: group 1, key 1 gives 17, and group 15, key 15
    // gives 255.
    return wire::GroupedKeyValue(group, key, kMultiKzKeysPerGroup, kMultiKzKeyOffset);
}

int TelBroadKeyValue(int group, int key)
{
    // Group 1, key 1 gives 0 and group 2, key 128 gives 255. Key 0 of group 1 would give -1, which
    // narrows to 255.
    return wire::GroupedKeyValue(group, key, kTelBroadKeysPerGroup, kTelBroadKeyOffset);
}

uint8_t ManualKeyByte(uint8_t group, uint8_t key)
{
    // Values above 255 wrap onto another key: group 5, key 1 is 257 and goes out as 1, the byte of
    // group 1, key 1. The range has to be checked on ManualKeyValue beforehand.
    return wire::Low8(ManualKeyValue(group, key));
}

uint8_t MultiKzKeyByte(uint8_t group, uint8_t key)
{
    return wire::Low8(MultiKzKeyValue(group, key));
}

uint8_t TelBroadKeyByte(uint8_t group, uint8_t key)
{
    return wire::Low8(TelBroadKeyValue(group, key));
}

uint8_t TextToPanelCode(uint8_t character)
{
    if (!InDisplayTable(character))
        return 0;
    // A blank (32) gives 0x05, 'A' (65) gives 0x38 and 'z' (122) gives 0x95. No entry yields 0,
    // which leaves 0 free to mean "not in the table".
    return Bcd(character - kDisplayCodeOffset);
}

uint8_t PanelCodeToText(uint8_t code)
{
    for (int c = ' '; c <= 'z'; ++c) {
        const auto ch = static_cast<uint8_t>(c);
        // The table test must come first, since TextToPanelCode answers 0 for characters outside
        // it and code 0 would then match one of them. Table codes are distinct, so the first match
        // is the only one.
        if (InDisplayTable(ch) && TextToPanelCode(ch) == code)
            return ch;
    }
    return 0;
}

std::array<uint8_t, 14> PackDescription(std::string_view gbk, bool displayCodes)
{
    return wire::PackPanelText(gbk, displayCodes ? &TextToPanelCode : nullptr);
}

std::string UnpackDescription(std::span<const uint8_t> packed, bool displayCodes)
{
    return wire::UnpackPanelText(packed, displayCodes ? &PanelCodeToText : nullptr);
}

std::array<uint8_t, 32> RawDescription(std::string_view gbk)
{
    const std::string field = wire::RawField(gbk, kRawDescriptionBytes);
    std::array<uint8_t, 32> raw {};
    // std::copy does not check the destination, so the field width must not exceed the array's 32
    // bytes.
    std::copy(field.begin(), field.end(), raw.begin());
    return raw;
}

std::array<uint8_t, 2> ZoneNumberBytes(int16_t zone)
{
    char digits[16];
    // The appended zero fills the fourth digit: zone 12 becomes "0120", and the low pair goes
    // first, as 0x20 0x01. Zone 1234 becomes "12340", of which only the first four digits are
    // used, giving 0x34 0x12.
    std::snprintf(digits, sizeof digits, "%03d0", static_cast<int>(zone));
    const std::string_view text(digits);
    const std::string_view high = text.substr(0, kPairChars);
    const std::string_view low = text.size() >= 4 ? text.substr(2, kPairChars) : std::string_view("00");
    return { HexPairToByte(low), HexPairToByte(high) };
}

} // namespace qelcom::hs
