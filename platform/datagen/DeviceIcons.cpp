/*
 * Draws a numbered icon for each device type and writes them out as .ico files. WriteDeviceIcons
 * walks the numbers from 1 up, has DrawDeviceIcon paint each one at the small and the large side,
 * lets EncodeIco pack the two images together, and saves the result. DrawDeviceIcon derives colour
 * and shape from the number alone, fills the outline from ShapePath, then has DrawNumber stamp the
 * digits on top. Nothing is kept between icons.
 */
#include "DeviceIcons.h"

#include "IcoFile.h"

#include <QColor>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSaveFile>
#include <array>
#include <cmath>
#include <numbers>

namespace datagen
{

namespace
{

    // The table's size is also the divisor that picks the shape. Nine colours times five shapes
    // give 45 pairs, exactly kDeviceIconCount; a higher count needs more entries here or in
    // kShapes, or the shape index runs past its array.
    const std::array<QColor, 9> kColours {
        QColor(0xE5, 0x39, 0x35), // red
        QColor(0xFB, 0x8C, 0x00), // orange
        QColor(0xFD, 0xD8, 0x35), // yellow
        QColor(0x43, 0xA0, 0x47), // green
        QColor(0x00, 0x89, 0x7B), // teal
        QColor(0x1E, 0x88, 0xE5), // blue
        QColor(0x39, 0x49, 0xAB), // indigo
        QColor(0x8E, 0x24, 0xAA), // purple
        QColor(0x6D, 0x4C, 0x41), // brown
    };

    enum class Shape { Circle, Square, Diamond, Triangle, Hexagon };
    // The order fixes which numbers get which shape: 1 to 9 are circles, 10 to 18 squares, 19 to
    // 27 diamonds, 28 to 36 triangles, 37 to 45 hexagons.
    constexpr std::array<Shape, 5> kShapes { Shape::Circle, Shape::Square, Shape::Diamond, Shape::Triangle,
        Shape::Hexagon };

    // Digits 0-9 as 3x5 pixel bitmaps, one row per entry, bit 2 the leftmost pixel.
    constexpr int kDigitWidth = 3;
    constexpr int kDigitHeight = 5;
    constexpr std::array<std::array<uint8_t, kDigitHeight>, 10> kDigitRows { {
        { 7, 5, 5, 5, 7 }, // 0
        { 2, 6, 2, 2, 7 }, // 1
        { 7, 1, 7, 4, 7 }, // 2
        { 7, 1, 7, 1, 7 }, // 3
        { 5, 5, 7, 1, 1 }, // 4
        { 7, 4, 7, 1, 7 }, // 5
        { 7, 4, 7, 5, 7 }, // 6
        { 7, 1, 1, 1, 1 }, // 7
        { 7, 5, 7, 5, 7 }, // 8
        { 7, 5, 7, 1, 7 }, // 9
    } };
    constexpr int kDigitGap = 1;
    constexpr int kTextBase = 10;
    constexpr int kHexagonCorners = 6;
    constexpr int kDarkerPercent = 160;

    QPainterPath ShapePath(Shape shape, const QRectF& r)
    {
        QPainterPath path;
        const QPointF c = r.center();
        switch (shape) {
        case Shape::Circle:
            path.addEllipse(r);
            break;
        case Shape::Square:
            path.addRoundedRect(r, r.width() / 6, r.height() / 6);
            break;
        case Shape::Diamond:
            path.addPolygon(QPolygonF({ QPointF(c.x(), r.top()), QPointF(r.right(), c.y()),
                QPointF(c.x(), r.bottom()), QPointF(r.left(), c.y()) }));
            path.closeSubpath();
            break;
        case Shape::Triangle:
            path.addPolygon(QPolygonF(
                { QPointF(c.x(), r.top()), QPointF(r.right(), r.bottom()), QPointF(r.left(), r.bottom()) }));
            path.closeSubpath();
            break;
        case Shape::Hexagon: {
            QPolygonF hexagon;
            for (int i = 0; i < kHexagonCorners; ++i) {
                // Corners lie 60 degrees apart, starting at the middle of the right edge, so the
                // top and bottom sides are flat and stay a little inside `r`.
                const double a = std::numbers::pi / 3 * i;
                hexagon << QPointF(c.x() + r.width() / 2 * std::cos(a), c.y() + r.height() / 2 * std::sin(a));
            }
            path.addPolygon(hexagon);
            path.closeSubpath();
            break;
        }
        }
        return path;
    }

    // Writes the decimal number centred, a little below the middle of the image, in white pixels with a
    // dark outline so that it reads on every colour; `scale` pixels per font pixel.
    void DrawNumber(QImage& image, int number, int scale)
    {
        const QString text = QString::number(number);
        // The last digit has no gap after it: two digits at scale 2 take (2 * 4 - 1) * 2 = 14
        // pixels.
        const int textWidth = (text.size() * (kDigitWidth + kDigitGap) - kDigitGap) * scale;
        const int textHeight = kDigitHeight * scale;
        const int left = (image.width() - textWidth) / 2;
        const int top = (image.height() - textHeight) / 2 + scale;

        // Calls `plot` with the top left corner of each set font pixel, so both passes below cover
        // the same pixels. The table lookup needs digits only, so `number` must not be negative.
        auto forEachPixel = [&](auto&& plot) {
            for (int i = 0; i < text.size(); ++i) {
                const auto& rows = kDigitRows[static_cast<std::size_t>(text[i].digitValue())];
                const int x0 = left + i * (kDigitWidth + kDigitGap) * scale;
                for (int row = 0; row < kDigitHeight; ++row)
                    for (int col = 0; col < kDigitWidth; ++col)
                        if (rows[static_cast<std::size_t>(row)] & (1 << (kDigitWidth - 1 - col)))
                            plot(x0 + col * scale, top + row * scale);
            }
        };
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The black pass must finish for the whole number first: each block reaches one font pixel
        // beyond its own on every side and would cover white pixels already drawn.
        forEachPixel([&](int x, int y) {
            painter.fillRect(QRect(x - scale, y - scale, 3 * scale, 3 * scale), QColor(Qt::black));
        });
        forEachPixel([&](int x, int y) { painter.fillRect(QRect(x, y, scale, scale), QColor(Qt::white)); });
    }

} // namespace

QString DeviceIconFileName(int number)
{
    return QStringLiteral("%1.ico").arg(number, 2, kTextBase, QLatin1Char('0'));
}

// A number outside 1..kDeviceIconCount gives a fully transparent image.
QImage DrawDeviceIcon(int number, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (number < 1 || number > kDeviceIconCount)
        return image;
    const std::size_t index = static_cast<std::size_t>(number - 1);
    const QColor colour = kColours[index % kColours.size()];
    // Number 23 has index 22: colour 22 % 9 = 4 (teal), shape 22 / 9 = 2 (diamond).
    const Shape shape = kShapes[index / kColours.size()];
    // 1 for a 16-pixel icon and 2 for a 32-pixel one. A side below 16 would give 0 and digits
    // without size.
    const int scale = side / kSmallIconSide;

    {
        // The block ends this painter before DrawNumber opens its own, since an image takes only
        // one active painter at a time.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The pen is centred on the path, so half its width lies outside. At side 32 the box runs
        // from 1 to 31 and the 2-pixel outline just reaches the image edge.
        const double inset = 0.5 * scale;
        const QRectF box(inset, inset, side - 2 * inset, side - 2 * inset);
        painter.setPen(QPen(colour.darker(kDarkerPercent), scale));
        painter.setBrush(colour);
        painter.drawPath(ShapePath(shape, box));
    }
    DrawNumber(image, number, scale);
    return image;
}

bool WriteDeviceIcons(const QString& folder, QString& error)
{
    const QDir dir(folder);
    for (int number = 1; number <= kDeviceIconCount; ++number) {
        const QByteArray ico
            = EncodeIco({ DrawDeviceIcon(number, kSmallIconSide), DrawDeviceIcon(number, kLargeIconSide) });
        QSaveFile file(dir.filePath(DeviceIconFileName(number)));
        // Only commit replaces the target, so a failure before it leaves an existing icon as it
        // was. Icons written in earlier rounds stay.
        if (ico.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()
            || !file.commit()) {
            error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
            return false;
        }
    }
    return true;
}

} // namespace datagen
