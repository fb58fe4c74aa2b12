#pragma once

#include "Gb2312.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace datagen
{

constexpr int kGlyphRows = 16;

// One glyph of a unifont .hex file ("XXXX:" then 32 hex digits for 8 pixels wide or 64 for
// 16 wide; each row the most significant bit leftmost).
struct UnifontGlyph {
    char32_t codePoint = 0;
    int width = 0; // 8 or 16
    std::vector<uint8_t> bytes; // 16 rows of width / 8 bytes
};

// One 16x16 cell of the font file: 16 rows of 2 bytes, row by row, most significant bit
// of the first byte the leftmost pixel.
using Hzk16Glyph = std::array<uint8_t, kHzk16GlyphBytes>;

// Parses one line; none for a malformed line (bad code point, length or digit).
std::optional<UnifontGlyph> ParseUnifontLine(std::string_view line);

// The glyph in the 16x16 cell; an 8-wide glyph is centred in the cell.
Hzk16Glyph ToHzk16Glyph(const UnifontGlyph& glyph);

// Reads the glyphs of the wanted characters from a .hex file. Malformed lines are skipped.
// False with `error` set when the file cannot be read.
bool LoadUnifont(const std::filesystem::path& hexFile, const std::set<char32_t>& wanted,
    std::map<char32_t, UnifontGlyph>& glyphs, std::string& error);

} // namespace datagen
