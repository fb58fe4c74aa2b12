#pragma once

// Conversions both serial frame families share: BCD bytes, device texts as hexadecimal pairs, raw GBK
// text fields and the packed 7-character panel text. Pure functions over bytes; texts are GBK.

#include "PanelTextFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qelcom::wire
{

inline constexpr std::size_t kPanelTextChars = fields::kPackedTextChars;
inline constexpr std::size_t kPanelTextBytes = 14; // 7 slots of 2 bytes

uint8_t Low8(int value);
// True when a value fits the byte it goes into. A value narrowed to 8 bits that does not fit would reach
// another definition's slot, so such an item is refused before anything is sent.
bool FitsByte(int value);
// BCD of the value's low 8 bits: tens in the high nibble; values above 99 give bytes that do not read
// back.
uint8_t Bcd(int value);
// A BCD byte read back: (b div 16) * 10 + b mod 16.
int BcdValue(uint8_t byte);

// `count` bytes from the character pairs of a device text, each pair through HexPairToByte; with
// starAsA, '*' is the digit A. A missing character counts as '0'.
std::vector<uint8_t> HexPairBytes(std::string_view text, std::size_t count, bool starAsA);

// The number the leading digits of text[first, first + count) spell (0 when none; nothing is read
// beyond the text).
int LeadingDecimal(std::string_view text, std::size_t first, std::size_t count);

// The number of key `key` in group `group` (both counted from 1) where groups hold `perGroup` keys:
// (group - 1) * perGroup + key + offset. Each family and key kind has its own size and offset.
int GroupedKeyValue(int group, int key, int perGroup, int offset);

// Telephone and broadcast keys of the sequenced-frame and batch panels: groups of 90 keys, the key's
// position (group - 1) * 90 + key going out as one byte. A position past 255 would land on another
// key's slot once narrowed, so both families refuse a key whose position does not pass FitsByte.
inline constexpr int kTelBroadKeysPerGroup = 90;
int TelBroadPositionValue(int group, int key);

// How the last of four device bytes is written.
enum class LastPair { Upper, Lower, Decimal };
// Four device bytes as text: bytes 1-3 "%02X", byte 4 by `last`; with aToStar every 'A' becomes '*'.
std::string DeviceText(std::span<const uint8_t, 4> bytes, LastPair last, bool aToStar);
// "%02X" of every byte.
std::string HexText(std::span<const uint8_t> bytes);
// Hexadecimal pairs from the start of a text, each through HexPairToByte; an odd last digit is dropped.
std::vector<uint8_t> HexPairsToBytes(std::string_view text);

// Replaces every occurrence, left to right, without rescanning the inserted text (an empty `from`
// changes nothing).
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

// A text field read back as its bytes are, up to the first zero byte and never beyond the field (a text
// never carries a zero byte).
std::string TextUpToZero(std::span<const uint8_t> field);

// A raw text field of exactly `width` bytes: blank-padded, cut without splitting a double-byte
// character (the byte that frees is a blank).
std::string RawField(std::string_view gbk, std::size_t width);

// What a single-byte character becomes on the wire and back (a display-code table); 0 when it has no
// entry, and the character then goes as it is.
using SingleByteMap = uint8_t (*)(uint8_t);

// The packed panel text: the description blank-padded to 14 bytes, then 7 slots in order. A GB2312
// character (both bytes 0xA1 or above) goes as [BCD(row)][BCD(cell)]; a single-byte character c as
// [0x00][c] (through `map` when given); a double-byte character outside GB2312, or a lead byte without
// its second byte, as [0x00]['?']. The rest after 7 characters is dropped.
std::array<uint8_t, kPanelTextBytes> PackPanelText(std::string_view gbk, SingleByteMap map = nullptr);
// The reverse: a slot [a][b] with a != 0 gives the bytes BCD value + 0xA0 of a and b; [0x00][c] gives
// c (through `map` when given); a zero byte gives no character.
std::string UnpackPanelText(std::span<const uint8_t> packed, SingleByteMap map = nullptr);

} // namespace qelcom::wire
