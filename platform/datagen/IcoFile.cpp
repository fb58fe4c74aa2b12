/*
 * Packs images into one icon file in memory. EncodeIco checks each image and turns it into a
 * bitmap block with EncodeBitmap, then writes the file header, one directory entry per image, and
 * the blocks themselves. The blocks are encoded first because the directory, which precedes them,
 * needs their sizes and offsets.
 */
#include "IcoFile.h"

#include <QtEndian>
#include <cstdint>

namespace datagen
{

namespace
{

    constexpr int kIconDirSize = 6;
    constexpr int kIconDirEntrySize = 16;
    constexpr int kBitmapInfoHeaderSize = 40;
    constexpr int kMaxIconSide = 256;
    constexpr uint16_t kIconResourceType = 1;
    constexpr uint16_t kBitsPerPixel = 32;
    constexpr int kAlphaOpaqueThreshold = 0; // alpha 0 is masked out, anything else drawn

    // Icon files are little-endian whatever the host's byte order, so numbers go through Put16 and
    // Put32.
    void Put16(QByteArray& out, uint16_t v)
    {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    }
    void Put32(QByteArray& out, uint32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }

    // Bytes of one row of the 1-bit mask: padded to a multiple of 4 bytes.
    int MaskRowBytes(int width)
    {
        // Width 16 gives 47 / 32 = 1 word, so 4 bytes; width 33 gives 2 words, so 8 bytes.
        return ((width + 31) / 32) * 4;
    }

    QByteArray EncodeBitmap(const QImage& source)
    {
        // The fixed format lets the loops below read a scan line as QRgb values with colours not
        // multiplied by alpha.
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        const int w = image.width();
        const int h = image.height();
        QByteArray out;
        // The header's height counts the colour rows and the mask rows together.
        Put32(out, kBitmapInfoHeaderSize);
        Put32(out, static_cast<uint32_t>(w));
        Put32(out, static_cast<uint32_t>(2 * h));
        Put16(out, 1); // planes
        Put16(out, kBitsPerPixel);
        Put32(out, 0); // uncompressed
        // Colour and mask bytes without the header: 32 * 32 * 4 + 4 * 32 = 4224 for a 32-pixel
        // square.
        Put32(out, static_cast<uint32_t>(w * h * 4 + MaskRowBytes(w) * h));
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        // Rows bottom-up, pixels as B, G, R, A.
        for (int y = h - 1; y >= 0; --y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                out.append(static_cast<char>(qBlue(line[x])));
                out.append(static_cast<char>(qGreen(line[x])));
                out.append(static_cast<char>(qRed(line[x])));
                out.append(static_cast<char>(qAlpha(line[x])));
            }
        }
        // Mask: bit set = transparent pixel, most significant bit leftmost.
        for (int y = h - 1; y >= 0; --y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            QByteArray row(MaskRowBytes(w), '\0');
            for (int x = 0; x < w; ++x)
                if (qAlpha(line[x]) <= kAlphaOpaqueThreshold)
                    row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            out.append(row);
        }
        return out;
    }

} // namespace

QByteArray EncodeIco(const std::vector<QImage>& images)
{
    if (images.empty())
        return {};
    std::vector<QByteArray> bitmaps;
    for (const QImage& image : images) {
        if (image.isNull() || image.width() > kMaxIconSide || image.height() > kMaxIconSide)
            return {};
        bitmaps.push_back(EncodeBitmap(image));
    }

    QByteArray out;
    Put16(out, 0);
    Put16(out, kIconResourceType);
    Put16(out, static_cast<uint16_t>(images.size()));
    // Offsets count from the start of the file. With two images the first block starts at 6 + 2 *
    // 16 = 38; if it is 16 pixels square it takes 40 + 1024 + 64 = 1128 bytes, so the second
    // starts at 1166.
    uint32_t offset = kIconDirSize + kIconDirEntrySize * static_cast<uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A side of 256 is written as 0.
        out.append(static_cast<char>(images[i].width() % kMaxIconSide));
        out.append(static_cast<char>(images[i].height() % kMaxIconSide));
        out.append('\0'); // no palette
        out.append('\0');
        Put16(out, 1);
        Put16(out, kBitsPerPixel);
        Put32(out, static_cast<uint32_t>(bitmaps[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(bitmaps[i].size());
    }
    // The blocks must follow in directory order with nothing between them, or the offsets above no
    // longer match.
    for (const QByteArray& bitmap : bitmaps)
        out.append(bitmap);
    return out;
}

} // namespace datagen
