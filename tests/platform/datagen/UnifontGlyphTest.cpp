#include "UnifontGlyph.h"

#include "Hzk16Font.h"

#include <gtest/gtest.h>

using namespace datagen;

namespace
{

const char* const kWideLine = "554A:00000EFCEA08AA08AAE8AAA8ACA8AAA8AAA8AAA8EAE8AAA80C08080808280810";
const char* const kNarrowLine = "0041:0000000018242442427E424242420000";

} // namespace

TEST(UnifontGlyphTest, WideLineIsTakenRowByRow)
{
    const auto glyph = ParseUnifontLine(kWideLine);
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->codePoint, U'\u554A');
    EXPECT_EQ(glyph->width, 16);
    const Hzk16Glyph cell = ToHzk16Glyph(*glyph);
    // Row 1 is "0EFC": the left byte first, most significant bit the leftmost pixel.
    EXPECT_EQ(cell[2], 0x0E);
    EXPECT_EQ(cell[3], 0xFC);
    EXPECT_EQ(cell[30], 0x08);
    EXPECT_EQ(cell[31], 0x10);
}

TEST(UnifontGlyphTest, NarrowGlyphIsCentredInTheCell)
{
    const auto glyph = ParseUnifontLine(std::string(kNarrowLine) + "\r\n");
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->codePoint, U'A');
    EXPECT_EQ(glyph->width, 8);
    const Hzk16Glyph cell = ToHzk16Glyph(*glyph);
    // Row 4 is 0x18 (two pixels in the middle of 8): shifted by 4 it straddles the two bytes.
    EXPECT_EQ(cell[8], 0x01);
    EXPECT_EQ(cell[9], 0x80);
    // Row 9 is 0x7E.
    EXPECT_EQ(cell[18], 0x07);
    EXPECT_EQ(cell[19], 0xE0);
    EXPECT_EQ(cell[0], 0);
    EXPECT_EQ(cell[1], 0);
}

TEST(UnifontGlyphTest, MalformedLinesAreRejected)
{
    const char* const bad[] = {
        "", "554A", ":0000000018242442427E424242420000",
        "55G4:0000000018242442427E424242420000", // bad code point digit
        "1234567:0000000018242442427E424242420000", // code point too long
        "110000:0000000018242442427E424242420000", // beyond Unicode
        "0041:0000000018242442427E4242424200", // 30 digits
        "0041:0000000018242442427E42424242000000", // 34 digits
        "0041:0000000018242442427E42424242000Z", // bad glyph digit
    };
    for (const char* line : bad)
        EXPECT_FALSE(ParseUnifontLine(line)) << '"' << line << '"';
}

TEST(UnifontGlyphTest, FontHasGlyphsInTheirCellsAndZerosElsewhere)
{
    std::map<char32_t, UnifontGlyph> glyphs;
    glyphs[U'\u554A'] = *ParseUnifontLine(kWideLine);
    glyphs[U'A'] = *ParseUnifontLine(kNarrowLine); // not in GB2312: not placed
    Hzk16Counts counts;
    const std::vector<uint8_t> font = BuildHzk16(glyphs, counts);
    ASSERT_EQ(font.size(), kHzk16FileSize);
    EXPECT_EQ(counts.assigned, 7445);
    EXPECT_EQ(counts.missing, 7444);

    const Hzk16Glyph expected = ToHzk16Glyph(glyphs[U'\u554A']);
    const std::size_t at = *Hzk16CellOffset(16, 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), font.begin() + static_cast<std::ptrdiff_t>(at)));
    // Every byte outside that cell is zero.
    std::size_t nonZeroElsewhere = 0;
    for (std::size_t i = 0; i < font.size(); ++i)
        if (font[i] != 0 && (i < at || i >= at + kHzk16GlyphBytes))
            ++nonZeroElsewhere;
    EXPECT_EQ(nonZeroElsewhere, 0u);
}
