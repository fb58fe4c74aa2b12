#pragma once

// The 16x16 glyphs of the font file Hzk16: 32 bytes per GB2312 character in zone-position order from
// zone 1, position 1.

#include <array>
#include <cstdint>
#include <filesystem>

namespace qelcom::hs
{

// The font file in the program folder, by absolute path.
std::filesystem::path DefaultFontFile();

// Byte offset of the glyph of (zone, position): ((zone - 1) * 94 + position - 1) * 32; negative for
// zone or position 0.
long long GlyphOffset(int zone, int position);

// Reads the glyph of (zone, position) in frame order: the 16 bytes at even offsets, then the 16 at odd
// offsets. False when the file cannot be opened or holds no full glyph there (a damaged copy).
bool LoadGlyph(const std::filesystem::path& fontFile, int zone, int position, std::array<uint8_t, 32>& glyph);

} // namespace qelcom::hs
