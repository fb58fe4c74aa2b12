/*
 * Runs the whole data generation into a temporary folder and checks the files it leaves: the font,
 * the known character file and the icon folder. Expected glyphs are taken from the same unifont
 * file the generator reads, through ParseUnifontLine and ToHzk16Glyph, so the font test is about
 * placing glyphs in the right cells and not about their shapes. A second test covers a missing
 * glyph file.
 */
#include "ProgramData.h"

#include "Gb2312.h"
#include "KnownCharacters.h"
#include "UnifontGlyph.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace datagen;
namespace fs = std::filesystem;

namespace
{

// Binary mode keeps CR LF and zero bytes as they are. A file that cannot be opened reads as an
// empty string.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The glyph of `codePoint` as the unifont file has it, placed in a 16x16 cell.
std::string UnifontCell(char32_t codePoint)
{
    std::ifstream in(QEL_TEST_UNIFONT_HEX);
    std::string line;
    while (std::getline(in, line)) {
        const auto glyph = ParseUnifontLine(line);
        if (glyph && glyph->codePoint == codePoint) {
            const Hzk16Glyph cell = ToHzk16Glyph(*glyph);
            return { cell.begin(), cell.end() };
        }
    }
    // No such glyph: the caller's size check turns the empty result into a failure before anything
    // is compared.
    return {};
}

} // namespace

TEST(ProgramDataTest, GeneratesTheFontTheCharacterFileAndTheIcons)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = dir.path().toStdString();
    std::string summary;
    std::string error;
    ASSERT_TRUE(GenerateProgramData(folder, QEL_TEST_UNIFONT_HEX, summary, error)) << error;
    EXPECT_NE(summary.find("7445"), std::string::npos) << summary;

    const std::string font = ReadAll(folder / kHzk16FileName);
    ASSERT_EQ(font.size(), kHzk16FileSize);
    struct Cell {
        int zone, position;
        char32_t character;
    };
    for (const Cell& c :
        { Cell { 16, 1, U'\u554A' }, Cell { 55, 89, U'\u5EA7' }, Cell { 3, 33, U'\uFF21' } }) {
        const std::string expected = UnifontCell(c.character);
        ASSERT_EQ(expected.size(), kHzk16GlyphBytes);
        // Cell 16/1, for example, starts at 15 * 94 * 32 = 45120. The offset is an optional and
        // may be dereferenced here because the listed cells lie inside the table.
        EXPECT_EQ(font.substr(*Hzk16CellOffset(c.zone, c.position), kHzk16GlyphBytes), expected)
            << c.zone << "/" << c.position;
    }
    // Zone 55 ends at position 89, so cell 90 has an offset but no character and must stay zero.
    EXPECT_EQ(font.substr(*Hzk16CellOffset(55, 90), kHzk16GlyphBytes), std::string(kHzk16GlyphBytes, '\0'));

    EXPECT_EQ(ReadAll(folder / kKnownCharacterFileName), KnownCharacterFileContent());
    EXPECT_TRUE(fs::is_regular_file(folder / kDeviceIconFolder / "01.ico"));
    EXPECT_TRUE(fs::is_regular_file(folder / kDeviceIconFolder / "45.ico"));
}

TEST(ProgramDataTest, MissingGlyphFileIsReportedWithItsPath)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    std::string summary;
    std::string error;
    EXPECT_FALSE(GenerateProgramData(folder, folder / "no-such.hex", summary, error));
    EXPECT_NE(error.find("no-such.hex"), std::string::npos) << error;
    // The failure must come before the font is written, so that no partial result is left.
    EXPECT_FALSE(fs::exists(folder / kHzk16FileName));
}
