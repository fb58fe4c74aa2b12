/*
 * Checks the device icons from drawing to disk: file names, images drawn per number and side,
 * their packing into ICO bytes, and the folder of files written from them. Encoded bytes are
 * decoded again with Qt's own ICO reader, so encoder and reader must agree on the format. The
 * tests share no state; those that write use a temporary folder which QTemporaryDir removes when
 * it goes out of scope.
 */
#include "DeviceIcons.h"

#include "IcoFile.h"

#include <QBuffer>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace datagen;

namespace
{

QImage ReadIco(const QByteArray& data, int index)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // A new reader already stands at image 0, so only later indexes need a jump. An index the file
    // lacks gives a null image, which callers must check before reading pixels.
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    return reader.read();
}

} // namespace

TEST(DeviceIconsTest, FileNamesHaveTwoDigits)
{
    EXPECT_EQ(DeviceIconFileName(1), "01.ico");
    EXPECT_EQ(DeviceIconFileName(7), "07.ico");
    EXPECT_EQ(DeviceIconFileName(45), "45.ico");
}

TEST(DeviceIconsTest, EveryIconDiffersFromEveryOther)
{
    for (int side : { kSmallIconSide, kLargeIconSide }) {
        std::vector<QImage> icons;
        for (int n = 1; n <= kDeviceIconCount; ++n) {
            icons.push_back(DrawDeviceIcon(n, side));
            ASSERT_EQ(icons.back().size(), QSize(side, side));
        }
        // Compares each unordered pair once. The vector counts from 0 and the icons from 1, hence
        // the + 1 in the message.
        for (std::size_t a = 0; a < icons.size(); ++a)
            for (std::size_t b = a + 1; b < icons.size(); ++b)
                EXPECT_NE(icons[a], icons[b]) << side << ": " << a + 1 << " and " << b + 1;
    }
}

TEST(DeviceIconsTest, IconFileReadsBackPixelForPixel)
{
    const QImage small = DrawDeviceIcon(12, kSmallIconSide);
    const QImage large = DrawDeviceIcon(12, kLargeIconSide);
    const QByteArray ico = EncodeIco({ small, large });
    ASSERT_FALSE(ico.isEmpty());

    const QImage first = ReadIco(ico, 0);
    const QImage second = ReadIco(ico, 1);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // QImage equality also depends on the pixel format, so both sides are brought to ARGB32 first.
    EXPECT_EQ(first.convertToFormat(QImage::Format_ARGB32), small.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(second.convertToFormat(QImage::Format_ARGB32), large.convertToFormat(QImage::Format_ARGB32));
    // Corners are outside every shape: transparent after the round trip.
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);
}

TEST(DeviceIconsTest, ImagesAnIconCannotHoldGiveNoFile)
{
    EXPECT_TRUE(EncodeIco({}).isEmpty());
    EXPECT_TRUE(EncodeIco({ QImage() }).isEmpty());
    // An ICO directory entry keeps the width in one byte, with 0 meaning 256, so 257 is the first
    // width that does not fit.
    EXPECT_TRUE(EncodeIco({ QImage(257, 16, QImage::Format_ARGB32) }).isEmpty());
}

TEST(DeviceIconsTest, WrittenFilesLoadAsIconsWithBothSizes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    ASSERT_TRUE(WriteDeviceIcons(dir.path(), error)) << error.toStdString();
    const QStringList files = QDir(dir.path()).entryList({ "*.ico" }, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), kDeviceIconCount);
    for (int n = 1; n <= kDeviceIconCount; ++n) {
        const QString path = QDir(dir.path()).filePath(DeviceIconFileName(n));
        // The zero-padded names make name order equal number order, so entry n - 1 must be icon n.
        EXPECT_EQ(files[n - 1], DeviceIconFileName(n));
        const QImage image(path);
        // Loading without an index yields the first image in the file, so this also fixes the
        // small image as the first one.
        EXPECT_EQ(image.size(), QSize(kSmallIconSide, kSmallIconSide)) << n;
        const QIcon icon(path);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(kLargeIconSide, kLargeIconSide))) << n;
    }
}

TEST(DeviceIconsTest, WritingIntoAMissingFolderFailsWithTheFileName)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(WriteDeviceIcons(dir.filePath("missing"), error));
    EXPECT_TRUE(error.contains("01.ico"));
}
