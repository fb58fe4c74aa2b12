// Units and colours as the ported code uses them: twips (15 per logical pixel) and VB colours
// (0x00BBGGRR, red in the low byte; negative values 0x80000000 | index name system colours).
//
// Every position and length the controls take or report is a `Twips`; pixels are Qt's plain ints and
// QPoints and stay inside the controls. A twips value handed where pixels are expected (or the other
// way round) does not compile: the only ways across are TwipsToPixels and PixelsToTwips.
#pragma once

#include <QColor>
#include <compare>
#include <cstdint>
#include <iosfwd>

namespace ui
{

using VbColor = std::int32_t;

constexpr int kTwipsPerPixel = 15;

// A position or length in twips.
class Twips
{
public:
    constexpr Twips() = default;
    constexpr explicit Twips(int value)
        : m_value(value)
    {
    }
    constexpr int value() const { return m_value; }

    constexpr auto operator<=>(const Twips&) const = default;
    constexpr Twips operator-() const { return Twips(-m_value); }
    constexpr Twips& operator+=(Twips other)
    {
        m_value += other.m_value;
        return *this;
    }
    constexpr Twips& operator-=(Twips other)
    {
        m_value -= other.m_value;
        return *this;
    }
    friend constexpr Twips operator+(Twips a, Twips b) { return Twips(a.m_value + b.m_value); }
    friend constexpr Twips operator-(Twips a, Twips b) { return Twips(a.m_value - b.m_value); }
    friend constexpr Twips operator*(Twips a, int n) { return Twips(a.m_value * n); }
    friend constexpr Twips operator*(int n, Twips a) { return Twips(a.m_value * n); }
    friend constexpr Twips operator/(Twips a, int n) { return Twips(a.m_value / n); }

private:
    int m_value = 0;
};

// For test output.
std::ostream& operator<<(std::ostream& out, Twips twips);

int TwipsToPixels(Twips twips); // nearest pixel
Twips PixelsToTwips(int pixels);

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
