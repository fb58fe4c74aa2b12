/*
 * Converts twips to pixels and back, and 0x00BBGGRR colours to QColor and back. A negative colour
 * is looked up by its index in the application palette at the time of the call; the others are
 * split into their three bytes.
 */
#include "UiUnits.h"

#include <QApplication>
#include <QPalette>
#include <cmath>
#include <ostream>

namespace ui
{

namespace
{
    constexpr VbColor kRgbMask = 0xFFFFFF;
    constexpr int kByteMask = 0xFF;
    constexpr int kGreenShift = 8;
    constexpr int kBlueShift = 16;
    constexpr int kSystemIndexMask = 0xFF;
} // namespace

int TwipsToPixels(Twips twips)
{
    // Halves round away from zero: 22 twips (1.47) give 1 pixel and 23 (1.53) give 2. Whole pixels
    // survive the way to twips and back.
    return static_cast<int>(std::lround(static_cast<double>(twips.value()) / kTwipsPerPixel));
}

Twips PixelsToTwips(int pixels)
{
    return Twips(pixels * kTwipsPerPixel);
}

std::ostream& operator<<(std::ostream& out, Twips twips)
{
    return out << twips.value() << " twips";
}

bool IsSystemColor(VbColor color)
{
    // The system colour flag is the sign bit of the 32-bit value.
    return color < 0;
}

QColor ToQColor(VbColor color)
{
    if (IsSystemColor(color)) {
        const QPalette palette = QApplication::palette();
        switch (color & kSystemIndexMask) {
        case 0x00:
        case 0x0F:
            return palette.color(QPalette::Button);
        case 0x01:
            return palette.color(QPalette::Dark);
        case 0x05:
            return palette.color(QPalette::Base);
        case 0x08:
            return palette.color(QPalette::Text);
        case 0x0D:
            return palette.color(QPalette::Highlight);
        case 0x0E:
            return palette.color(QPalette::HighlightedText);
        case 0x11:
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 0x12:
            return palette.color(QPalette::ButtonText);
        case 0x18:
            return palette.color(QPalette::ToolTipBase);
        default:
            // An index without a case of its own takes the window colour.
            return palette.color(QPalette::Window);
        }
    }
    return QColor(color & kByteMask, (color >> kGreenShift) & kByteMask, (color >> kBlueShift) & kByteMask);
}

VbColor FromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

VbColor InvertColor(VbColor color)
{
    // Masking first clears the sign bit, so the result never reads as a system colour.
    return (color & kRgbMask) ^ kRgbMask;
}

} // namespace ui
