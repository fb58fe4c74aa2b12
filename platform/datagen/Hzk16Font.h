#pragma once

#include "UnifontGlyph.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace datagen
{

struct Hzk16Counts {
    int assigned = 0; // cells to which GB2312 assigns a character
    int missing = 0; // of those, cells without a glyph in the source (left blank)
};

// Every Unicode character GB2312 assigns to a cell.
std::set<char32_t> Gb2312Characters();

// The whole font file: kHzk16FileSize bytes, each assigned cell holding its character's
// glyph from `glyphs`; unassigned cells and characters without a glyph stay all-zero.
std::vector<uint8_t> BuildHzk16(const std::map<char32_t, UnifontGlyph>& glyphs, Hzk16Counts& counts);

} // namespace datagen
