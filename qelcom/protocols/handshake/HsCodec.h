#pragma once

// Pure conversions of the handshake family: BCD bytes, device identifiers, key and loop bytes,
// description forms, the display-code table of code 200 and the zone-number bytes. No I/O.

#include "WireCodec.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qelcom::hs
{

// What differs between the protocol codes of the family.
struct CodeTraits {
    int code = 0;
    bool longFrames = false; // 55, 155: 47-byte frames, raw descriptions, loop 0 as 0x99
    bool monitorUnit = false; // 200: property byte first, display codes, clock with seconds
    bool fEncoding = false; // 51, 56, 151, 156: formulas through the F encoding
};
CodeTraits TraitsOf(int protocolCode);

using wire::Bcd;
using wire::BcdValue;
using wire::LastPair;

// The number a decimal pair's leading digits spell, as one byte (0 when it starts with a non-digit).
uint8_t DecimalPairToByte(std::string_view pair);

using DeviceBytes = std::array<uint8_t, 4>;

// How a device text becomes four bytes.
struct DeviceTextIn {
    bool starAsA = true; // '*' is the digit A
    bool lastDecimal = true; // pair 4 is a decimal number
};
// Pairs 1-3 (and 4 unless lastDecimal) as hexadecimal. A text shorter than 8 characters reads as if
// filled with "0".
DeviceBytes DeviceTextToBytes(std::string_view text, DeviceTextIn form);

// How four bytes become a device text: pairs 1-3 "%02X", pair 4 by `last`, then optionally every 'A'
// becomes '*'.
std::string DeviceBytesToText(std::span<const uint8_t, 4> bytes, LastPair last, bool aToStar);

// Loop byte: BCD(loop), loop 0 as 0x99 under the long-frame codes.
uint8_t LoopByte(uint8_t loop, const CodeTraits& traits);
int ManualKeyValue(int group, int key); // (group - 1) * 64 + key
int MultiKzKeyValue(int group, int key); // group * 16 + key
int TelBroadKeyValue(int group, int key); // (group - 1) * 128 + key - 1
// The key bytes: the values above, low 8 bits (the caller checks FitsByte first).
uint8_t ManualKeyByte(uint8_t group, uint8_t key);
uint8_t MultiKzKeyByte(uint8_t group, uint8_t key);
uint8_t TelBroadKeyByte(uint8_t group, uint8_t key);

// The display-code table of code 200: the panel's code of a character is BCD(character - 27) for blank,
// '!', digits and letters. 0 when the table has no entry.
uint8_t TextToPanelCode(uint8_t character);
uint8_t PanelCodeToText(uint8_t code);

// Packed form: 7 two-byte slots. The GBK text is padded with blanks to 14 bytes; each slot takes one
// GB2312 character as [BCD(zone)][BCD(position)] or one single byte c as [0x00][c] (through the
// display-code table when displayCodes is set and the table has c); a double-byte character outside
// GB2312 has no zone and position and goes as [0x00]['?'].
std::array<uint8_t, 14> PackDescription(std::string_view gbk, bool displayCodes);
// Reads 14 packed bytes back; zero bytes give no character.
std::string UnpackDescription(std::span<const uint8_t> packed, bool displayCodes);

// Raw form: the GBK bytes padded with blanks to 32 and cut after 32, never in the middle of a
// double-byte character (the freed byte is a blank).
std::array<uint8_t, 32> RawDescription(std::string_view gbk);
// Bytes read back as they are, up to the first zero byte (a text never carries a zero byte).
using wire::TextUpToZero;

// Zone-description bytes 4 and 5: the zone number as three decimal digits followed by 0, read as the
// hexadecimal pairs of digits 3-4 (byte 4) and 1-2 (byte 5).
std::array<uint8_t, 2> ZoneNumberBytes(int16_t zone);

} // namespace qelcom::hs
