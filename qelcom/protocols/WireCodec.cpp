/*
 * Turns numbers and texts into panel bytes and back. GroupedKeyValue answers a plain int so that a
 * caller can test it with FitsByte before Low8 cuts it to a byte. PackPanelText and
 * UnpackPanelText walk the same seven two-byte slots, using Bcd and BcdValue for double-byte
 * characters; a slot's first byte tells the two kinds of character apart, zero marking a
 * single-byte one.
 */
#include "WireCodec.h"

#include "FrameChecks.h"
#include "Gbk.h"

#include <cstdio>

namespace qelcom::wire
{

namespace
{

    constexpr int kDecimalBase = 10;
    constexpr int kNibbleBase = 16;
    constexpr int kByteMask = 0xFF;
    constexpr std::size_t kPairChars = 2;
    constexpr std::size_t kDeviceTextRoom = 24;
    constexpr uint8_t kGbRowCellBase = 0xA0; // GB2312 row/cell = byte - 0xA0
    constexpr uint8_t kGbFirstByte = 0xA1;
    constexpr uint8_t kSingleByteLimit = 0x80;
    constexpr uint8_t kBlank = ' ';
    constexpr uint8_t kUnmappable = '?';

    uint8_t Mapped(uint8_t c, SingleByteMap map)
    {
        if (map == nullptr)
            return c;
        const uint8_t m = map(c);
        return m != 0 ? m : c;
    }

} // namespace

uint8_t Low8(int value)
{
    // Negative values wrap too: -1 gives 0xFF.
    return static_cast<uint8_t>(value & kByteMask);
}

bool FitsByte(int value)
{
    return value >= 0 && value <= kByteMask;
}

uint8_t Bcd(int value)
{
    const int v = value & kByteMask;
    // 45 gives 4 * 16 + 5 = 0x45. From 100 to 159 the high nibble passes 9 (100 gives 0xA0), and
    // from 160 the sum passes 255 and wraps, so 160 gives 0x00.
    return Low8((v / kDecimalBase) * kNibbleBase + v % kDecimalBase);
}

int BcdValue(uint8_t byte)
{
    // Nibbles above 9 are not refused: 0xFF gives 165.
    return (byte / kNibbleBase) * kDecimalBase + byte % kNibbleBase;
}

std::vector<uint8_t> HexPairBytes(std::string_view text, std::size_t count, bool starAsA)
{
    std::vector<uint8_t> bytes(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        std::string pair;
        for (std::size_t k = 0; k < kPairChars; ++k) {
            const std::size_t at = i * kPairChars + k;
            // Padding is on the right, so with count 2 the text "123" is read as the pairs "12"
            // and "30". Text beyond count pairs is ignored.
            char c = at < text.size() ? text[at] : '0';
            if (starAsA && c == '*')
                c = 'A';
            pair.push_back(c);
        }
        bytes[i] = HexPairToByte(pair);
    }
    return bytes;
}

int LeadingDecimal(std::string_view text, std::size_t first, std::size_t count)
{
    // substr throws when its start lies beyond the text, so a short text is answered here.
    if (first >= text.size())
        return 0;
    // The first non-digit ends the number: "12A4" gives 12. Nothing else bounds the value, so
    // count must keep it within int; nine digits fit.
    int value = 0;
    for (const char c : text.substr(first, count)) {
        if (c < '0' || c > '9')
            break;
        value = value * kDecimalBase + (c - '0');
    }
    return value;
}

int GroupedKeyValue(int group, int key, int perGroup, int offset)
{
    return (group - 1) * perGroup + key + offset;
}

int TelBroadPositionValue(int group, int key)
{
    // Group 3, key 75 gives 2 * 90 + 75 = 255, the last position that passes FitsByte; key 76
    // gives 256 and does not.
    return GroupedKeyValue(group, key, kTelBroadKeysPerGroup, 0);
}

std::string DeviceText(std::span<const uint8_t, 4> bytes, LastPair last, bool aToStar)
{
    char text[kDeviceTextRoom];
    // The decimal form has a minimum width only, so a last byte of 100 or more takes three
    // characters and the text grows to nine.
    const char* lastFormat = last == LastPair::Upper ? "%02X" : (last == LastPair::Lower ? "%02x" : "%02d");
    std::snprintf(text, sizeof text, "%02X%02X%02X", unsigned { bytes[0] }, unsigned { bytes[1] },
        unsigned { bytes[2] });
    std::string result = text;
    if (last == LastPair::Decimal)
        std::snprintf(text, sizeof text, lastFormat, int { bytes[3] });
    else
        std::snprintf(text, sizeof text, lastFormat, unsigned { bytes[3] });
    result += text;
    // Only the capital letter is replaced. Bytes 12 A0 05 0A with LastPair::Lower give "12A0050a"
    // and then "12*0050a".
    if (aToStar) {
        for (char& c : result)
            if (c == 'A')
                c = '*';
    }
    return result;
}

std::string HexText(std::span<const uint8_t> bytes)
{
    std::string text;
    char pair[kPairChars + 1];
    for (const uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", unsigned { b });
        text += pair;
    }
    return text;
}

std::vector<uint8_t> HexPairsToBytes(std::string_view text)
{
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += kPairChars)
        bytes.push_back(HexPairToByte(text.substr(i, kPairChars)));
    return bytes;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty pattern is found at every position, so the loop below would not move past it
    // properly.
    if (from.empty())
        return;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Stepping over the inserted text keeps the loop finite when `to` contains `from`, as in
        // replacing "a" by "aa".
        at += to.size();
    }
}

std::string TextUpToZero(std::span<const uint8_t> field)
{
    std::string text;
    for (const uint8_t b : field) {
        if (b == 0)
            break;
        text.push_back(static_cast<char>(b));
    }
    return text;
}

std::string RawField(std::string_view gbk, std::size_t width)
{
    return codepage::FitGbk(gbk, width);
}

std::array<uint8_t, kPanelTextBytes> PackPanelText(std::string_view gbk, SingleByteMap map)
{
    // Seven slots use at most 14 bytes, so this length is enough even for double-byte characters
    // alone. The padding blanks are part of the text and go through the map like typed ones.
    const std::string text = codepage::PadGbk(gbk, kPanelTextBytes);
    std::array<uint8_t, kPanelTextBytes> out {};
    std::size_t at = 0;
    for (std::size_t slot = 0; slot < kPanelTextChars; ++slot) {
        uint8_t first = 0;
        uint8_t second = kBlank;
        if (at < text.size()) {
            const auto b1 = static_cast<uint8_t>(text[at]);
            if (b1 < kSingleByteLimit) {
                second = Mapped(b1, map);
                at += 1;
            } else if (at + 1 < text.size()) {
                const auto b2 = static_cast<uint8_t>(text[at + 1]);
                if (b1 >= kGbFirstByte && b2 >= kGbFirstByte) {
                    // Bytes B0 A1 are row 16, cell 1 and go out as 0x16 0x01. Row and cell lie
                    // between 1 and 95 here, so both fit two decimal digits and the first byte is
                    // never zero, which is what UnpackPanelText relies on.
                    first = Bcd(b1 - kGbRowCellBase);
                    second = Bcd(b2 - kGbRowCellBase);
                } else {
                    second = kUnmappable; // no row and cell outside GB2312
                }
                // Both bytes are consumed even when the character became '?', otherwise its second
                // byte would be taken for the start of the next character.
                at += 2;
            } else {
                second = kUnmappable; // a lead byte without its second byte
                at += 1;
            }
        }
        out[slot * 2] = first;
        out[slot * 2 + 1] = second;
    }
    return out;
}

std::string UnpackPanelText(std::span<const uint8_t> packed, SingleByteMap map)
{
    std::string text;
    // A slot cut off after its first byte is not read, so a short or empty field gives a shorter
    // text.
    for (std::size_t slot = 0; slot < kPanelTextChars && slot * 2 + 1 < packed.size(); ++slot) {
        const uint8_t a = packed[slot * 2];
        const uint8_t b = packed[slot * 2 + 1];
        if (a != 0) {
            // The sum is cut to 8 bits because the nibbles are unchecked; 0x16 0x01 gives back B0
            // A1. Padding blanks stay in the result.
            text.push_back(static_cast<char>(Low8(BcdValue(a) + kGbRowCellBase)));
            text.push_back(static_cast<char>(Low8(BcdValue(b) + kGbRowCellBase)));
        } else if (b != 0) {
            text.push_back(static_cast<char>(Mapped(b, map)));
        }
    }
    return text;
}

} // namespace qelcom::wire
