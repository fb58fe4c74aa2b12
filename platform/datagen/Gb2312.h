#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace datagen
{

// The GB2312 code table: 94 zones of 94 positions. A character's two bytes in the host's
// code page are 0xA0 + zone and 0xA0 + position.
constexpr int kGbZones = 94;
constexpr int kGbPositions = 94;
constexpr uint8_t kGbByteBase = 0xA0;

// The 16x16 font file: one 32-byte cell per (zone, position), zone-major from (1, 1).
constexpr std::size_t kHzk16GlyphBytes = 32;
constexpr std::size_t kHzk16FileSize = std::size_t(kGbZones) * kGbPositions * kHzk16GlyphBytes;

// Level-1 hanzi (the common characters, in pinyin order): zones 16 to 55; zone 55 ends early.
constexpr int kLevel1FirstZone = 16;
constexpr int kLevel1LastZone = 55;

// Byte offset of the glyph of (zone, position) in the font file; none outside 1..94.
std::optional<std::size_t> Hzk16CellOffset(int zone, int position);

// The two code-page bytes of (zone, position).
std::string Gb2312CellBytes(int zone, int position);

// The Unicode character at (zone, position) when GB2312 assigns one there, else none. The
// character is the one that code page 936 (GBK) gives for these bytes, so that a character
// converted to the host's code page finds its glyph in the cell it is looked up in.
std::optional<char32_t> Gb2312CellToUnicode(int zone, int position);

} // namespace datagen
