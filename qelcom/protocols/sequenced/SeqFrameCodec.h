#pragma once

// The pieces every frame of the sequenced-frame family is made of: address forms, BCD, the frame
// envelope, device bytes and the description fields. Pure functions over bytes; texts are GBK.

#include "WireCodec.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qelcom::seq
{

using wire::Bcd;
using wire::HexText;
using wire::Low8;
using wire::RawField;
// The reverse reading of a BCD byte: (x div 16) * 10 + x mod 16, 8 bits.
uint8_t FromBcd(uint8_t value);

// Address byte forms.
uint8_t UploadAddress(uint8_t id); // ID + 0x20
uint8_t AckByte(uint8_t id); // ID + 0x50
uint8_t DataAddress(uint8_t id); // ID + 0x10
uint8_t LongPollAddress(uint8_t id); // BCD(ID) + 0x20
uint8_t ShortPollByte(uint8_t id); // BCD(ID) + 0x30

// [address][n][sequence][body ...][sum], zero-filled, n counting every byte. A sent frame's sum turns
// 0xBB into 0xB5; a panel's reply carries the plain sum.
std::vector<uint8_t> BuildFrame(uint8_t address, uint8_t sequence, std::span<const uint8_t> body);
std::vector<uint8_t> BuildReplyFrame(uint8_t address, uint8_t sequence, std::span<const uint8_t> body);
// The plain low 8 bits of the sum of the bytes.
uint8_t PlainSum(std::span<const uint8_t> bytes);

// Device bytes from the character pairs of a device text through HexPairToByte, "*" read as the
// digit A; a missing pair counts as "00".
std::vector<uint8_t> DeviceBytes(std::string_view text, std::size_t count);
// The decimal value of count characters from `first` (leading digits; none gives 0).
int DecimalValue(std::string_view text, std::size_t first, std::size_t count);

// The 7 panel characters of a description (14 bytes): a GB2312 character as its row and cell in BCD,
// a single-byte character c as 0x00, c. The text is blank-padded to 14 bytes first; the rest after
// 7 characters is dropped. A double-byte character outside GB2312 goes as "?".
std::array<uint8_t, 14> EncodePanelText(std::string_view gbk);
// The reverse: a pair (a, b) with a != 0 gives D(a) + 0xA0, D(b) + 0xA0; a = 0 gives b, and a zero b
// gives no character (an empty panel slot must not put zero bytes into the text).
std::string DecodePanelText(std::span<const uint8_t> pairs);

// The 32 title bytes: the title (cut to 32 without splitting a character); when shorter, one 0x00
// and then the title's first byte up to the end (an empty title: 32 zero bytes).
std::array<uint8_t, 32> TitleField(std::string_view gbk);

} // namespace qelcom::seq
