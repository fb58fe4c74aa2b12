/*
 * Checks conversions between units the ui code works in: twips and pixels, colour numbers and
 * QColor, key events and character codes. Most tests run a table of inputs and expected results
 * through a function or a pair of opposite ones. The static_asserts do their work at compile time
 * and stop the build if plain ints are taken where twips belong.
 */
#include "UiUnits.h"

#include "FlexGrid.h"
#include "KeyPressFilter.h"
#include "TreeView.h"
#include "UiControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <gtest/gtest.h>
#include <type_traits>

using namespace ui;

namespace
{

TEST(UiUnits, TwipsRoundToTheNearestPixelAtFifteenPerPixel)
{
    const struct {
        int twips;
        int pixels;
    } cases[]
        = { { 0, 0 }, { 15, 1 }, { 7, 0 }, { 8, 1 }, { 1440, 96 }, { -10, -1 }, { -20, -1 }, { 5440, 363 } };
    // 15 is odd, so no whole number of twips lies exactly between two pixels: 7/15 goes down to 0,
    // 8/15 up to 1. Negative values go to the nearest too, so -10 and -20 both give -1.
    for (const auto& c : cases)
        EXPECT_EQ(TwipsToPixels(Twips(c.twips)), c.pixels) << c.twips;
    EXPECT_EQ(PixelsToTwips(96), Twips(1440));
}

// Twips and pixels do not mix: neither converts to the other by itself, and the controls' hit test
// and geometry take and give twips only.
static_assert(!std::is_convertible_v<int, Twips>);
static_assert(!std::is_convertible_v<Twips, int>);
static_assert(!std::is_invocable_v<decltype(&TreeView::HitTest), const TreeView*, int, int>);
static_assert(std::is_invocable_v<decltype(&TreeView::HitTest), const TreeView*, Twips, Twips>);
static_assert(!std::is_invocable_v<decltype(&FlexGrid::SetColWidth), FlexGrid*, int, int>);
static_assert(std::is_same_v<decltype(std::declval<FlexGrid>().CellLeft()), Twips>);
static_assert(std::is_same_v<decltype(Left(nullptr)), Twips>);
// Tries the rule on a bare function type with four Twips parameters, without naming a function of
// that type.
static_assert(
    !std::is_invocable_v<void (*)(QWidget*, Twips, Twips, Twips, Twips), QWidget*, int, int, int, int>);

TEST(UiUnits, TwipsArithmeticKeepsTheUnit)
{
    constexpr Twips a(300);
    EXPECT_EQ(a + Twips(15), Twips(315));
    EXPECT_EQ(a - Twips(600), Twips(-300));
    EXPECT_EQ(a * 2, Twips(600));
    EXPECT_EQ(a / 4, Twips(75));
    EXPECT_LT(Twips(-1), Twips(0));
    EXPECT_EQ(TwipsToPixels(PixelsToTwips(37)), 37);
}

TEST(UiUnits, VbColoursHoldRedInTheLowByte)
{
    const struct {
        VbColor vb;
        QColor qt;
    } cases[] = { { 255, QColor(255, 0, 0) }, { 0xFFFFFF, QColor(255, 255, 255) },
        { 0xFFFF00, QColor(0, 255, 255) }, { 0xFF0000, QColor(0, 0, 255) }, { 0, QColor(0, 0, 0) },
        { RGB(1, 2, 3), QColor(1, 2, 3) } };
    for (const auto& c : cases) {
        // 0xFFFF00 has 00 in the low byte, so no red, and gives cyan. RGB(1, 2, 3) is 1 + 2 * 256
        // + 3 * 65536 = 197121.
        EXPECT_EQ(ToQColor(c.vb), c.qt) << c.vb;
        EXPECT_EQ(FromQColor(c.qt), c.vb);
    }
}

TEST(UiUnits, InversionAndSystemColours)
{
    // Each colour byte is turned over: 16777215 - 255 = 16776960.
    EXPECT_EQ(InvertColor(255), 16776960);
    EXPECT_EQ(InvertColor(0xFFFFFF), 0);
    EXPECT_TRUE(IsSystemColor(vbButtonFace));
    EXPECT_EQ(static_cast<std::uint32_t>(vbButtonFace), 0x8000000Fu);
    EXPECT_EQ(ToQColor(vbButtonFace), QApplication::palette().color(QPalette::Button));
    EXPECT_FALSE(IsSystemColor(0xFFFFFF));
}

TEST(KeyAscii, CodesOfTypedKeys)
{
    const struct {
        int key;
        const char* text;
        int ascii;
    } cases[] = { { Qt::Key_A, "a", 'a' }, { Qt::Key_Backspace, "\b", 8 }, { Qt::Key_Return, "\r", 13 },
        { Qt::Key_Escape, "\x1b", 27 }, { Qt::Key_Left, "", 0 }, { Qt::Key_F1, "", 0 },
        { Qt::Key_Delete, "\x7f", 0 } };
    for (const auto& c : cases) {
        // Delete comes with the text 0x7F and must still give 0, so the text alone cannot decide
        // the code.
        QKeyEvent e(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromLatin1(c.text));
        EXPECT_EQ(KeyAsciiOf(&e), c.ascii) << c.key;
    }
}

} // namespace
