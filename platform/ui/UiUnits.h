// Units and colours as the ported code uses them: twips (15 per logical pixel) and VB colours
// (0x00BBGGRR, red in the low byte; negative values 0x80000000 | index name system colours).
#pragma once

#include <QColor>
#include <cstdint>

namespace ui
{

using VbColor = std::int32_t;

constexpr int kTwipsPerPixel = 15;

int TwipsToPixels(int twips); // nearest pixel
int PixelsToTwips(int pixels);

// System colours (0x80000000 | index).
constexpr VbColor kSystemColorFlag = static_cast<VbColor>(0x80000000u);
constexpr VbColor vbScrollBars = kSystemColorFlag | 0x00;
constexpr VbColor vbDesktop = kSystemColorFlag | 0x01;
constexpr VbColor vbWindowBackground = kSystemColorFlag | 0x05;
constexpr VbColor vbWindowText = kSystemColorFlag | 0x08;
constexpr VbColor vbHighlight = kSystemColorFlag | 0x0D;
constexpr VbColor vbHighlightText = kSystemColorFlag | 0x0E;
constexpr VbColor vbButtonFace = kSystemColorFlag | 0x0F;
constexpr VbColor vbGrayText = kSystemColorFlag | 0x11;
constexpr VbColor vbButtonText = kSystemColorFlag | 0x12;
constexpr VbColor vbInfoBackground = kSystemColorFlag | 0x18;

constexpr VbColor vbBlack = 0x000000;
constexpr VbColor vbRed = 0x0000FF;
constexpr VbColor vbGreen = 0x00FF00;
constexpr VbColor vbBlue = 0xFF0000;
constexpr VbColor vbYellow = 0x00FFFF;
constexpr VbColor vbCyan = 0xFFFF00;
constexpr VbColor vbWhite = 0xFFFFFF;

bool IsSystemColor(VbColor color);
// A VB colour as a QColor; system colours come from the application palette. 0 is black.
QColor ToQColor(VbColor color);
// A QColor as a VB colour (alpha dropped).
VbColor FromQColor(const QColor& color);
constexpr VbColor RGB(int r, int g, int b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
// The readable text colour on a background: the RGB value XOR 0xFFFFFF (255 -> 16776960).
VbColor InvertColor(VbColor color);

} // namespace ui
