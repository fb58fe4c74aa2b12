/*
 * Walks all cells of the code table, either to collect their characters or to lay out the font. A
 * caller can use the collected set to load just the glyphs needed, then pass them to BuildHzk16.
 */
#include "Hzk16Font.h"

#include <algorithm>

namespace datagen
{

std::set<char32_t> Gb2312Characters()
{
    std::set<char32_t> characters;
    for (int zone = 1; zone <= kGbZones; ++zone)
        for (int position = 1; position <= kGbPositions; ++position)
            if (auto c = Gb2312CellToUnicode(zone, position))
                characters.insert(*c);
    return characters;
}

std::vector<uint8_t> BuildHzk16(const std::map<char32_t, UnifontGlyph>& glyphs, Hzk16Counts& counts)
{
    counts = {};
    std::vector<uint8_t> font(kHzk16FileSize, 0);
    for (int zone = 1; zone <= kGbZones; ++zone) {
        for (int position = 1; position <= kGbPositions; ++position) {
            const auto c = Gb2312CellToUnicode(zone, position);
            if (!c)
                continue;
            ++counts.assigned;
            const auto found = glyphs.find(*c);
            if (found == glyphs.end()) {
                ++counts.missing;
                continue;
            }
            const Hzk16Glyph cell = ToHzk16Glyph(found->second);
            // The offset always has a value here, because Gb2312CellToUnicode yields a character
            // only for cells that pass the same range check.
            std::copy(cell.begin(), cell.end(), font.begin() + *Hzk16CellOffset(zone, position));
        }
    }
    return font;
}

} // namespace datagen
