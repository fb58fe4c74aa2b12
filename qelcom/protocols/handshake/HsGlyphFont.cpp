#include "HsGlyphFont.h"

#include "HsWire.h"
#include "ShellFolders.h"

#include <fstream>

namespace qelcom::hs
{

namespace
{
    constexpr const char* kFontFileName = "Hzk16";
    constexpr std::size_t kHalfGlyph = 16;
} // namespace

std::filesystem::path DefaultFontFile()
{
    return shell::ProgramFolder() / kFontFileName;
}

long long GlyphOffset(int zone, int position)
{
    return (static_cast<long long>(zone - 1) * kGbPositionsPerZone + (position - 1))
        * static_cast<long long>(kGlyphBytes);
}

bool LoadGlyph(const std::filesystem::path& fontFile, int zone, int position, std::array<uint8_t, 32>& glyph)
{
    glyph.fill(0);
    std::ifstream file(fontFile, std::ios::binary);
    if (!file)
        return false;
    // A file too short to hold the character (a damaged copy) holds no glyph for it: sending zeros would
    // put a blank character on the panel and report it done.
    const long long offset = GlyphOffset(zone, position);
    std::array<char, kGlyphBytes> cell {};
    if (offset < 0)
        return false;
    file.seekg(offset);
    if (file)
        file.read(cell.data(), static_cast<std::streamsize>(cell.size()));
    if (!file)
        return false;
    for (std::size_t i = 0; i < kHalfGlyph; ++i) {
        glyph[i] = static_cast<uint8_t>(cell[i * 2]);
        glyph[kHalfGlyph + i] = static_cast<uint8_t>(cell[i * 2 + 1]);
    }
    return true;
}

} // namespace qelcom::hs
