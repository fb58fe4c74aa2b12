/*
 * Reads glyphs from a text file of "code point:bitmap" lines in hexadecimal and fits them to 16x16
 * cells. LoadUnifont passes each line to ParseUnifontLine and keeps the glyphs whose code points
 * are wanted. ToHzk16Glyph later turns a kept glyph, 8 or 16 pixels wide, into the cell layout.
 */
#include "UnifontGlyph.h"

#include <fstream>

namespace datagen
{

namespace
{

    constexpr std::size_t kNarrowHexDigits = 32;
    constexpr std::size_t kWideHexDigits = 64;
    constexpr std::size_t kMaxCodePointDigits = 6;
    constexpr char32_t kMaxCodePoint = 0x10FFFF;
    constexpr int kHalfCellShift = 4; // centres 8 pixels in 16

    int HexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    }

} // namespace

std::optional<UnifontGlyph> ParseUnifontLine(std::string_view line)
{
    // The file is read in binary and getline drops just the line feed, so a carriage return would
    // otherwise spoil the digit count.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.remove_suffix(1);
    const std::size_t colon = line.find(':');
    // At most six digits keep the value within 24 bits, so it cannot overflow before the range
    // check.
    if (colon == std::string_view::npos || colon == 0 || colon > kMaxCodePointDigits)
        return std::nullopt;

    UnifontGlyph glyph;
    for (char c : line.substr(0, colon)) {
        const int v = HexValue(c);
        if (v < 0)
            return std::nullopt;
        glyph.codePoint = glyph.codePoint * 16 + char32_t(v);
    }
    if (glyph.codePoint > kMaxCodePoint)
        return std::nullopt;

    const std::string_view digits = line.substr(colon + 1);
    if (digits.size() == kNarrowHexDigits)
        glyph.width = 8;
    else if (digits.size() == kWideHexDigits)
        glyph.width = 16;
    else
        return std::nullopt;
    glyph.bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int hi = HexValue(digits[i]);
        // Both accepted lengths are even, so a second digit always exists.
        const int lo = HexValue(digits[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        glyph.bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return glyph;
}

Hzk16Glyph ToHzk16Glyph(const UnifontGlyph& glyph)
{
    Hzk16Glyph cell {};
    const std::size_t bytesPerRow = glyph.width == 16 ? 2 : 1;
    // A glyph whose byte count does not fit its width gives a blank cell.
    if (glyph.bytes.size() != bytesPerRow * kGlyphRows)
        return cell;
    for (int row = 0; row < kGlyphRows; ++row) {
        if (bytesPerRow == 2) {
            cell[row * 2] = glyph.bytes[row * 2];
            cell[row * 2 + 1] = glyph.bytes[row * 2 + 1];
        } else {
            const uint8_t b = glyph.bytes[row];
            // A full row 0xFF becomes 0x0F, 0xF0: four blank pixels on each side.
            cell[row * 2] = static_cast<uint8_t>(b >> kHalfCellShift);
            cell[row * 2 + 1] = static_cast<uint8_t>(b << kHalfCellShift);
        }
    }
    return cell;
}

bool LoadUnifont(const std::filesystem::path& hexFile, const std::set<char32_t>& wanted,
    std::map<char32_t, UnifontGlyph>& glyphs, std::string& error)
{
    std::ifstream in(hexFile, std::ios::binary);
    if (!in) {
        error = "cannot read " + hexFile.string();
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        auto glyph = ParseUnifontLine(line);
        // Lines that do not parse are skipped without an error. If a code point appears twice, the
        // later line wins.
        if (glyph && wanted.count(glyph->codePoint))
            glyphs[glyph->codePoint] = std::move(*glyph);
    }
    // Reaching the end of the file does not set bad(), so this catches real read errors only.
    // Wanted characters that were not found are not reported here.
    if (in.bad()) {
        error = "error while reading " + hexFile.string();
        return false;
    }
    return true;
}

} // namespace datagen
