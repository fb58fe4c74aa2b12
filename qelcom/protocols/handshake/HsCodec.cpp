#include "HsCodec.h"

#include "FrameChecks.h"
#include "HsWire.h"

#include <cstdio>

namespace qelcom::hs
{

namespace
{

    constexpr int kDecimalBase = 10;
    constexpr int kNibble = 16;
    constexpr int kDisplayCodeOffset = 27;
    constexpr int kManualKeysPerGroup = 64;
    constexpr int kMultiKzKeysPerGroup = 16;
    constexpr int kTelBroadKeysPerGroup = 128;
    constexpr std::size_t kPairChars = 2;

    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    bool InDisplayTable(uint8_t c)
    {
        return c == ' ' || c == '!' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')
            || (c >= 'a' && c <= 'z');
    }

    std::string PairAt(std::string_view text, std::size_t index, bool starAsA)
    {
        std::string pair;
        for (std::size_t i = 0; i < kPairChars; ++i) {
            const std::size_t at = index * kPairChars + i;
            char c = at < text.size() ? text[at] : '0';
            if (starAsA && c == '*')
                c = 'A';
            pair.push_back(c);
        }
        return pair;
    }

} // namespace

CodeTraits TraitsOf(int protocolCode)
{
    CodeTraits t;
    t.code = protocolCode;
    t.longFrames = protocolCode == 55 || protocolCode == 155;
    t.decimalType = protocolCode == 51 || protocolCode == 151;
    t.monitorUnit = protocolCode == 200;
    t.fEncoding = protocolCode == 51 || protocolCode == 56 || protocolCode == 151 || protocolCode == 156;
    return t;
}

uint8_t Bcd(int value)
{
    const int v = value & 0xFF;
    return static_cast<uint8_t>((v / kDecimalBase) * kNibble + v % kDecimalBase);
}

int BcdValue(uint8_t byte)
{
    return (byte / kNibble) * kDecimalBase + byte % kNibble;
}

uint8_t DecimalPairToByte(std::string_view pair)
{
    int value = 0;
    for (std::size_t i = 0; i < pair.size() && i < kPairChars && IsDigit(pair[i]); ++i)
        value = value * kDecimalBase + (pair[i] - '0');
    return static_cast<uint8_t>(value);
}

DeviceBytes DeviceTextToBytes(std::string_view text, DeviceTextIn form)
{
    DeviceBytes bytes {};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::string pair = PairAt(text, i, form.starAsA);
        const bool decimal = form.lastDecimal && i + 1 == bytes.size();
        if (decimal) {
            // The decimal pair is read from the text itself ('*' is no digit either way).
            const std::size_t at = i * kPairChars;
            bytes[i] = at < text.size() ? DecimalPairToByte(text.substr(at, kPairChars)) : 0;
        } else {
            bytes[i] = HexPairToByte(pair);
        }
    }
    return bytes;
}

std::string DeviceBytesToText(std::span<const uint8_t, 4> bytes, LastPair last, bool aToStar)
{
    char text[24];
    const char* lastFormat = last == LastPair::Upper ? "%02X" : (last == LastPair::Lower ? "%02x" : "%02d");
    std::snprintf(text, sizeof text, "%02X%02X%02X", bytes[0], bytes[1], bytes[2]);
    std::string result = text;
    std::snprintf(text, sizeof text, lastFormat, bytes[3]);
    result += text;
    if (aToStar) {
        for (char& c : result) {
            if (c == 'A')
                c = '*';
        }
    }
    return result;
}

uint8_t LoopByte(uint8_t loop, const CodeTraits& traits)
{
    if (traits.longFrames && loop == 0)
        return kLoopZeroLong;
    return Bcd(loop);
}

uint8_t ManualKeyByte(uint8_t group, uint8_t key)
{
    return static_cast<uint8_t>((group - 1) * kManualKeysPerGroup + key);
}

uint8_t MultiKzKeyByte(uint8_t group, uint8_t key)
{
    return static_cast<uint8_t>(group * kMultiKzKeysPerGroup + key);
}

uint8_t TelBroadKeyByte(uint8_t group, uint8_t key)
{
    return static_cast<uint8_t>((group - 1) * kTelBroadKeysPerGroup + key - 1);
}

uint8_t TextToPanelCode(uint8_t character)
{
    if (!InDisplayTable(character))
        return 0;
    return Bcd(character - kDisplayCodeOffset);
}

uint8_t PanelCodeToText(uint8_t code)
{
    for (int c = ' '; c <= 'z'; ++c) {
        const auto ch = static_cast<uint8_t>(c);
        if (InDisplayTable(ch) && TextToPanelCode(ch) == code)
            return ch;
    }
    return 0;
}

std::array<uint8_t, 14> PackDescription(std::string_view gbk, bool displayCodes)
{
    std::string text(gbk);
    if (text.size() < kPackedBytes)
        text.append(kPackedBytes - text.size(), static_cast<char>(kBlank));
    std::array<uint8_t, 14> packed {};
    std::size_t at = 0;
    for (std::size_t slot = 0; slot < kPackedSlots && at < text.size(); ++slot) {
        const auto b0 = static_cast<uint8_t>(text[at]);
        if (b0 >= kFirstDoubleByte && at + 1 < text.size()) {
            const auto b1 = static_cast<uint8_t>(text[at + 1]);
            packed[slot * 2] = Bcd(static_cast<uint8_t>(b0 - kGbBase));
            packed[slot * 2 + 1] = Bcd(static_cast<uint8_t>(b1 - kGbBase));
            at += 2;
        } else {
            uint8_t c = b0;
            if (displayCodes) {
                const uint8_t code = TextToPanelCode(b0);
                if (code != 0)
                    c = code;
            }
            packed[slot * 2] = 0;
            packed[slot * 2 + 1] = c;
            at += 1;
        }
    }
    return packed;
}

std::string UnpackDescription(std::span<const uint8_t> packed, bool displayCodes)
{
    std::string text;
    for (std::size_t slot = 0; slot < kPackedSlots && slot * 2 + 1 < packed.size(); ++slot) {
        const uint8_t s0 = packed[slot * 2];
        const uint8_t s1 = packed[slot * 2 + 1];
        if (s0 != 0) {
            text.push_back(static_cast<char>(static_cast<uint8_t>(BcdValue(s0) + kGbBase)));
            text.push_back(static_cast<char>(static_cast<uint8_t>(BcdValue(s1) + kGbBase)));
        } else if (s1 != 0) {
            uint8_t c = s1;
            if (displayCodes) {
                const uint8_t ch = PanelCodeToText(s1);
                if (ch != 0)
                    c = ch;
            }
            text.push_back(static_cast<char>(c));
        }
    }
    return text;
}

std::array<uint8_t, 32> RawDescription(std::string_view gbk)
{
    std::array<uint8_t, 32> raw {};
    raw.fill(kBlank);
    for (std::size_t i = 0; i < raw.size() && i < gbk.size(); ++i)
        raw[i] = static_cast<uint8_t>(gbk[i]);
    return raw;
}

std::string TextUpToZero(std::span<const uint8_t> bytes)
{
    std::string text;
    for (const uint8_t b : bytes) {
        if (b == 0)
            break;
        text.push_back(static_cast<char>(b));
    }
    return text;
}

std::array<uint8_t, 2> ZoneNumberBytes(int16_t zone)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d0", static_cast<int>(zone));
    const std::string_view text(digits);
    const std::string_view high = text.substr(0, kPairChars);
    const std::string_view low = text.size() >= 4 ? text.substr(2, kPairChars) : std::string_view("00");
    return { HexPairToByte(low), HexPairToByte(high) };
}

} // namespace qelcom::hs
