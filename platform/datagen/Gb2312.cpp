/*
 * Converts a (zone, position) cell of the code table into a font file offset, its two code bytes,
 * or a Unicode character. Gb2312CellToUnicode uses Hzk16CellOffset as its range check and then
 * decodes the cell's bytes through iconv twice, once per character set.
 */
#include "Gb2312.h"

#include <array>
#include <iconv.h>

namespace datagen
{

namespace
{

    // Decodes the two bytes of one cell in `fromCode` into one UTF-32 character.
    std::optional<char32_t> DecodeCell(const char* fromCode, int zone, int position)
    {
        // Naming the byte order keeps iconv from writing a byte order mark, which would count as a
        // character below.
        iconv_t cd = iconv_open("UTF-32LE", fromCode);
        if (cd == reinterpret_cast<iconv_t>(-1))
            return std::nullopt;
        std::string in = Gb2312CellBytes(zone, position);
        std::array<unsigned char, 8> out {};
        char* inPtr = in.data();
        size_t inLeft = in.size();
        char* outPtr = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size();
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        iconv_close(cd);
        // Exactly one character must come out of exactly these two bytes.
        if (rc == static_cast<size_t>(-1) || inLeft != 0 || out.size() - outLeft != 4)
            return std::nullopt;
        const char32_t c
            = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
        return c;
    }

} // namespace

std::optional<std::size_t> Hzk16CellOffset(int zone, int position)
{
    if (zone < 1 || zone > kGbZones || position < 1 || position > kGbPositions)
        return std::nullopt;
    // Zone 16, position 1 gives (15 * 94 + 0) * 32 = 45120.
    return (std::size_t(zone - 1) * kGbPositions + std::size_t(position - 1)) * kHzk16GlyphBytes;
}

std::string Gb2312CellBytes(int zone, int position)
{
    return { static_cast<char>(kGbByteBase + zone), static_cast<char>(kGbByteBase + position) };
}

std::optional<char32_t> Gb2312CellToUnicode(int zone, int position)
{
    if (!Hzk16CellOffset(zone, position))
        return std::nullopt;
    // This result only tells whether GB2312 assigns the cell; GBK also fills cells that GB2312
    // leaves empty.
    if (!DecodeCell("GB2312", zone, position))
        return std::nullopt;
    return DecodeCell("GBK", zone, position);
}

} // namespace datagen
