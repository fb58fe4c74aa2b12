#include "Gb2312.h"

#include "Hzk16Font.h"

#include <gtest/gtest.h>

using namespace datagen;

TEST(Gb2312Test, CellOffsetIsZoneMajorWith32BytesPerCell)
{
    struct Case {
        int zone, position;
        std::size_t offset;
    };
    const Case cases[] = {
        { 1, 1, 0 },
        { 1, 2, 32 },
        { 1, 94, 93 * 32 },
        { 2, 1, 94 * 32 },
        { 16, 1, 15 * 94 * 32 }, // 啊, the first level-1 hanzi
        { 55, 89, (54 * 94 + 88) * 32 }, // 座, the last one
        { 94, 94, kHzk16FileSize - 32 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hzk16CellOffset(c.zone, c.position), c.offset) << c.zone << "/" << c.position;
}

TEST(Gb2312Test, CellOutsideTheTableHasNoOffset)
{
    const std::pair<int, int> outside[] = { { 0, 1 }, { 1, 0 }, { 95, 1 }, { 1, 95 }, { -1, -1 } };
    for (auto [zone, position] : outside) {
        EXPECT_FALSE(Hzk16CellOffset(zone, position)) << zone << "/" << position;
        EXPECT_FALSE(Gb2312CellToUnicode(zone, position)) << zone << "/" << position;
    }
}

TEST(Gb2312Test, CellsMapToTheCharactersOfCodePage936)
{
    struct Case {
        int zone, position;
        char32_t expected;
    };
    const Case cases[] = {
        { 1, 1, U'\u3000' }, // ideographic space
        { 1, 4, U'\u00B7' }, // middle dot: the code page's character, which the host converts to A1A4
        { 3, 33, U'\uFF21' }, // full-width A
        { 16, 1, U'\u554A' }, // 啊
        { 55, 89, U'\u5EA7' }, // 座
        { 87, 94, U'\u9F44' }, // 齄, the last cell of GB2312
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gb2312CellToUnicode(c.zone, c.position), c.expected) << c.zone << "/" << c.position;
}

TEST(Gb2312Test, UnassignedCellsHaveNoCharacter)
{
    // Zone 10-15 are empty in GB2312 (user-defined in the code page), zone 55 ends at 89,
    // zones 88-94 are empty.
    const std::pair<int, int> empty[]
        = { { 10, 1 }, { 15, 94 }, { 55, 90 }, { 55, 94 }, { 88, 1 }, { 94, 94 } };
    for (auto [zone, position] : empty)
        EXPECT_FALSE(Gb2312CellToUnicode(zone, position)) << zone << "/" << position;
}

TEST(Gb2312Test, TheTableHolds7445Characters)
{
    // 682 symbols and 6763 hanzi.
    EXPECT_EQ(Gb2312Characters().size(), 7445u);
}
