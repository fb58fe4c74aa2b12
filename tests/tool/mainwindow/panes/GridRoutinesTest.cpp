// The shared grid and in-place editor routines on real controls, offscreen.
#include "ComboBox.h"
#include "FlexGrid.h"
#include "ImageCombo.h"
#include "MaskEdBox.h"
#include "ModPublicGrid.h"
#include "TextBox.h"
#include "UiControl.h"
#include "UpDown.h"

#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ModPublic;

namespace
{
constexpr ui::Twips kGridLeft(300);
constexpr ui::Twips kGridTop(450);
constexpr ui::VbColor kFixed = 0xC0C0C0;

// A pane holding a grid and its editors, shown offscreen.
class GridPane : public ::testing::Test
{
protected:
    // Builds a 50-row, 4-column grid with the three editors. Sizes that later checks rest on are
    // fixed here: column 1 is 1200 twips wide and the up-down 240.
    void SetUp() override
    {
        pane.resize(900, 700);
        grid = new ui::FlexGrid(&pane);
        ui::Move(grid, kGridLeft, kGridTop, ui::Twips(9000), ui::Twips(6000));
        grid->SetCols(4);
        grid->SetRows(50);
        grid->SetColWidth(1, ui::Twips(1200));
        grid->SetBackColorFixed(kFixed);
        text = new ui::TextBox(&pane);
        mask = new ui::MaskEdBox(&pane);
        upDown = new ui::UpDown(&pane);
        ui::Move(upDown, ui::Twips(0), ui::Twips(0), ui::Twips(240), ui::Twips(300));
        // A child hidden explicitly stays hidden when its parent is shown, so an editor seen later
        // was shown by the routine under test. The pane itself has to be shown, as isVisible() is
        // false under a hidden parent.
        for (QWidget* w :
            { static_cast<QWidget*>(text), static_cast<QWidget*>(mask), static_cast<QWidget*>(upDown) })
            w->hide();
        pane.show();
    }

    // The ASSERT leaves only this helper: a failed write marks the test as failed, but the test
    // body runs on.
    void SetCell(int row, int col, const QString& s) { ASSERT_TRUE(grid->SetTextMatrix(row, col, s)); }
    // The cell colour is read through the current cell, so Back and Fore move it. Checks of Row(),
    // Col() or the selection have to come before the first call.
    ui::VbColor Back(int row, int col)
    {
        grid->SetRow(row);
        grid->SetCol(col);
        return grid->CellBackColor();
    }
    ui::VbColor Fore(int row, int col)
    {
        grid->SetRow(row);
        grid->SetCol(col);
        return grid->CellForeColor();
    }
    // Where an editor lands: the cell's place in the pane plus an offset, in pixels.
    int ExpectedX(int offsetTwips) const
    {
        return ui::TwipsToPixels(ui::Left(grid) + grid->CellLeft() + ui::Twips(offsetTwips));
    }
    int ExpectedY(int offsetTwips) const
    {
        return ui::TwipsToPixels(ui::Top(grid) + grid->CellTop() + ui::Twips(offsetTwips));
    }

    // Parent of the controls below and, by Qt's ownership, the one that deletes them; the raw
    // pointers must not be deleted by a test.
    QWidget pane;
    ui::FlexGrid* grid = nullptr;
    ui::TextBox* text = nullptr;
    ui::MaskEdBox* mask = nullptr;
    ui::UpDown* upDown = nullptr;
};

TEST_F(GridPane, ClearGridKeepsOneEmptyRowAndLeavesColumnZeroAlone)
{
    QPixmap icon(8, 8);
    icon.fill(Qt::red);
    // Column 0 gets the same text, colours and picture as the others, so that the checks can tell
    // what the clearing skips there.
    for (int c = 0; c < grid->Cols(); ++c) {
        SetCell(1, c, QStringLiteral("x"));
        grid->SetRow(1);
        grid->SetCol(c);
        grid->SetCellBackColor(ui::vbYellow);
        grid->SetCellForeColor(ui::vbBlue);
        grid->SetCellPicture(icon);
    }
    ClearGrid(*grid, ui::vbWhite, ui::vbBlack);
    // From 50 rows down to two: the fixed row 0 and one empty row. The current cell ends in the
    // last column of that row.
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), grid->Cols() - 1);
    for (int c = 0; c < grid->Cols(); ++c) {
        // The "?" stands in for a failed read, which would otherwise pass as an empty cell.
        EXPECT_EQ(grid->TextMatrix(1, c).value_or("?"), QString()) << c;
        grid->SetRow(1);
        grid->SetCol(c);
        EXPECT_TRUE(grid->CellPicture().isNull()) << c;
        // Only the colours of column 0 survive; its text and picture are cleared like those of the
        // other columns.
        EXPECT_EQ(Back(1, c), c == 0 ? ui::vbYellow : ui::vbWhite) << c;
        EXPECT_EQ(Fore(1, c), c == 0 ? ui::vbBlue : ui::vbBlack) << c;
    }
}

TEST_F(GridPane, ClearGridWithLeaveColoursChangesNoColour)
{
    for (int c = 0; c < grid->Cols(); ++c) {
        grid->SetRow(1);
        grid->SetCol(c);
        grid->SetCellBackColor(ui::vbCyan);
        grid->SetCellForeColor(ui::vbRed);
    }
    // With the leave value for both colours, the cyan and red set above have to survive in the
    // data columns too, not just in column 0.
    ClearGrid(*grid, kLeaveColor, kLeaveColor);
    for (int c = 0; c < grid->Cols(); ++c) {
        EXPECT_EQ(Back(1, c), ui::vbCyan);
        EXPECT_EQ(Fore(1, c), ui::vbRed);
    }
}

TEST_F(GridPane, ColorGridRowWithLeaveBackChangesOnlyForeColoursOfDataColumns)
{
    for (int c = 0; c < grid->Cols(); ++c) {
        grid->SetRow(4);
        grid->SetCol(c);
        grid->SetCellBackColor(ui::vbYellow);
        grid->SetCellForeColor(ui::vbBlack);
    }
    // The third argument is the column in which the current cell is left; it does not limit the
    // colouring, which covers columns 1 to 3.
    EXPECT_TRUE(ColorGridRow(*grid, 4, 2, ui::vbRed, kLeaveColor));
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(Fore(4, 0), ui::vbBlack);
    for (int c = 1; c < grid->Cols(); ++c) {
        EXPECT_EQ(Fore(4, c), ui::vbRed);
        EXPECT_EQ(Back(4, c), ui::vbYellow);
    }
    // Row 99 lies past the 50 rows, and the routine reports that by its result.
    EXPECT_FALSE(ColorGridRow(*grid, 99, 1, ui::vbRed, ui::vbRed));
}

struct MarkCase {
    const char* name;
    int row; // -1: omitted
    // True leaves the marks of other rows standing; false takes them away first.
    bool keep;
    // Kept in ascending order, as the test gathers the rows from 1 upwards and compares the
    // vectors element by element.
    std::vector<int> red; // rows red in column 0 afterwards
};

// GridPane already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MarkGridRowTest : public GridPane, public ::testing::WithParamInterface<MarkCase>
{
};

TEST_P(MarkGridRowTest, MarksTheRowAndRestoresTheSelection)
{
    const MarkCase& c = GetParam();
    // Two marks left from before: with keep they stay beside the new one, without it they go.
    for (int r : { 3, 5 }) {
        grid->SetRow(r);
        grid->SetCol(0);
        grid->SetCellBackColor(kGridMarkColor);
    }
    // Colours that are not the exact mark stay.
    grid->SetRow(8);
    grid->SetCol(0);
    grid->SetCellBackColor(254);
    grid->SetRow(9);
    grid->SetCol(0);
    grid->SetCellBackColor(ui::vbBlue);
    // Current cell (6, 2), selection to (7, 3).
    grid->SetRow(6);
    grid->SetCol(2);
    grid->SetRowSel(7);
    grid->SetColSel(3);

    MarkGridRow(*grid, c.row, c.keep);

    // An omitted or missing row leaves the current row at 6; a valid one becomes current. Column
    // and selection ends stay as set. These checks stand before the scan below, whose Back calls
    // move the current cell.
    EXPECT_EQ(grid->Row(), c.row < 0 || c.row >= grid->Rows() ? 6 : c.row);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->RowSel(), 7);
    EXPECT_EQ(grid->ColSel(), 3);
    // Repainting has to be on again after the call, whichever path the case took.
    EXPECT_TRUE(grid->Redraw());
    std::vector<int> red;
    for (int r = 1; r < grid->Rows(); ++r)
        if (Back(r, 0) == kGridMarkColor)
            red.push_back(r);
    EXPECT_EQ(red, c.red);
    EXPECT_EQ(Back(8, 0), 254);
    EXPECT_EQ(Back(9, 0), ui::vbBlue);
    // A removed mark gives way to the grid's fixed back colour from SetUp, not to white or to no
    // colour.
    if (!c.keep) {
        EXPECT_EQ(Back(3, 0), kFixed);
        EXPECT_EQ(Back(5, 0), kFixed);
    }
}

// From marks at 3 and 5, "replace" leaves only 7 and "keep" gives 3, 5, 7. "omitted" marks the
// current row 6. "missingRow" asks for row 77 of 50: the old marks still go, but no new one is
// set.
INSTANTIATE_TEST_SUITE_P(Cases, MarkGridRowTest,
    ::testing::Values(MarkCase { "replace", 7, false, { 7 } }, MarkCase { "keep", 7, true, { 3, 5, 7 } },
        MarkCase { "omitted", -1, false, { 6 } }, MarkCase { "missingRow", 77, false, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AddComboItemOnce, AddsExactTextOnceCaseCounts)
{
    ui::ComboBox combo(nullptr, ui::vbComboDropdown);
    combo.AddItem(QStringLiteral("Abc"));
    // Differs from the item "Abc" in case only, so it counts as new; the second call then finds it
    // and adds nothing.
    combo.SetText(QStringLiteral("abc"));
    AddComboItemOnce(combo);
    AddComboItemOnce(combo);
    ASSERT_EQ(combo.ListCount(), 2);
    EXPECT_EQ(combo.List(1), QStringLiteral("abc"));
    // An empty text is an item like any other: added by the first call, found by the second.
    combo.SetText(QString());
    AddComboItemOnce(combo);
    AddComboItemOnce(combo);
    ASSERT_EQ(combo.ListCount(), 3);
    EXPECT_EQ(combo.List(2), QString());
}

TEST_F(GridPane, PlaceCellEditorCoversTheCellAndFollowsItWhenScrolling)
{
    SetCell(10, 1, QStringLiteral("01002003"));
    // Makes the cell current, lays the box over it, copies the cell text in, selects all 8
    // characters and gives the box the focus.
    PlaceCellEditor(*grid, *text, 10, 1);
    EXPECT_EQ(grid->Row(), 10);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->x(), ExpectedX(-10));
    EXPECT_EQ(text->y(), ExpectedY(-20));
    EXPECT_EQ(text->width(), ui::TwipsToPixels(grid->CellWidth()));
    EXPECT_EQ(text->Text(), QStringLiteral("01002003"));
    EXPECT_EQ(text->SelStart(), 0);
    EXPECT_EQ(text->SelLength(), 8);
    EXPECT_EQ(pane.focusWidget(), text);

    // Taken while row 1 is the top row. With row 5 on top the cell has moved up by 5 - 1 = 4 rows,
    // which presumes rows of equal height.
    const int y0 = text->y();
    const int rowPx = ui::TwipsToPixels(grid->CellHeight());
    ASSERT_TRUE(grid->SetTopRow(5));
    EXPECT_EQ(text->y(), y0 - 4 * rowPx);
    EXPECT_TRUE(text->isVisible());
    ASSERT_TRUE(grid->SetTopRow(30)); // the cell leaves the view: so does the editor
    EXPECT_FALSE(text->isVisible());
    ASSERT_TRUE(grid->SetTopRow(1)); // back again, at its place
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->y(), y0);

    // Ends the following of the cell. The same scroll out and back that revived the editor above
    // now has to leave it hidden.
    ReleaseCellEditor(*grid, *text);
    EXPECT_FALSE(text->isVisible());
    ASSERT_TRUE(grid->SetTopRow(30));
    ASSERT_TRUE(grid->SetTopRow(1));
    EXPECT_FALSE(text->isVisible()); // a released editor does not come back
}

TEST_F(GridPane, PlaceCellEditorOnListComboSkipsATextItDoesNotHold)
{
    // A local with the pane as parent: it is destroyed at the end of the test, before the pane,
    // and so leaves the pane's children in time. A drop-down list can show only texts it holds.
    ui::ComboBox combo(&pane, ui::vbComboDropdownList);
    combo.AddItem(QStringLiteral("x"));
    combo.AddItem(QStringLiteral("+"));
    SetCell(2, 2, QStringLiteral("+"));
    PlaceCellEditor(*grid, combo, 2, 2);
    EXPECT_EQ(combo.Text(), QStringLiteral("+"));
    EXPECT_TRUE(combo.isVisible());
    SetCell(3, 2, QStringLiteral("??"));
    PlaceCellEditor(*grid, combo, 3, 2);
    EXPECT_EQ(combo.Text(), QStringLiteral("+"));
    EXPECT_EQ(combo.x(), ExpectedX(-10));
}

// Shared by several tests: the text put in, and the text the box has to show afterwards.
struct TextCase {
    const char* cell;
    const char* shown;
};

TEST_F(GridPane, PlaceMaskEditorZeroFillsToTheMask)
{
    mask->SetMask(QStringLiteral("###"));
    // Short text is filled with zeros on the left to the mask's three digits. "1234" does not fit
    // and becomes all zeros rather than being cut.
    const TextCase cases[] = { { "7", "007" }, { "123", "123" }, { "1234", "000" }, { "", "000" } };
    for (const TextCase& c : cases) {
        SetCell(2, 2, QString::fromUtf8(c.cell));
        PlaceMaskEditor(*grid, *mask, 2, 2);
        EXPECT_EQ(mask->Text(), QString::fromUtf8(c.shown)) << c.cell;
    }
    EXPECT_TRUE(mask->isVisible());
    EXPECT_EQ(mask->x(), ExpectedX(0));
    EXPECT_EQ(mask->y(), ExpectedY(0));
    EXPECT_EQ(mask->SelLength(), 3);
}

TEST_F(GridPane, PlaceSpinEditorFitsTheTextAndPutsTheUpDownBesideTheBox)
{
    mask->SetMask(QStringLiteral("###"));
    // Unlike the plain mask editor, this one pads with the prompt character, "7" giving "__7", and
    // cuts text that is too long, "1234" giving "123".
    const TextCase cases[] = { { "7", "__7" }, { "1234", "123" }, { "045", "045" } };
    for (const TextCase& c : cases) {
        SetCell(3, 1, QString::fromUtf8(c.cell));
        PlaceSpinEditor(*grid, *mask, *upDown, 3, 1);
        EXPECT_EQ(mask->Text(), QString::fromUtf8(c.shown)) << c.cell;
    }
    EXPECT_EQ(grid->CellWidth(), ui::Twips(1200));
    // 1200 - 960 = 240 twips, just the up-down's width, so box and up-down together fill the cell.
    EXPECT_EQ(ui::Width(mask), ui::Twips(960));
    EXPECT_EQ(upDown->x(), mask->x() + mask->width());
    EXPECT_EQ(upDown->y(), mask->y());
    EXPECT_EQ(mask->y(), ExpectedY(-10));
    EXPECT_TRUE(upDown->isVisible());
    EXPECT_TRUE(mask->isVisible());

    // Both follow the cell.
    const int y0 = mask->y();
    ASSERT_TRUE(grid->SetTopRow(2));
    EXPECT_EQ(mask->y(), y0 - ui::TwipsToPixels(grid->CellHeight()));
    EXPECT_EQ(upDown->y(), mask->y());
}

TEST_F(GridPane, PlaceRangeEditorShowsSixDigitsSplitByAHyphen)
{
    mask->SetMask(QStringLiteral("###-###"));
    // The digits are filled to six and then split in threes: "12345" becomes "012345" and shows as
    // "012-345". Seven digits do not fit and give zeros.
    const TextCase cases[]
        = { { "12345", "012-345" }, { "1234567", "000-000" }, { "", "000-000" }, { "005017", "005-017" } };
    for (const TextCase& c : cases) {
        SetCell(4, 3, QString::fromUtf8(c.cell));
        PlaceRangeEditor(*grid, *mask, 4, 3);
        EXPECT_EQ(mask->Text(), QString::fromUtf8(c.shown)) << c.cell;
    }
    EXPECT_EQ(mask->y(), ExpectedY(-20));
    // Six digits and the hyphen: the whole text is selected.
    EXPECT_EQ(mask->SelLength(), 7);
}

struct ClampCase {
    const char* box;
    const char* minimum;
    const char* expected;
};

TEST(ClampMaskedNumber, ClampsAndZeroFills)
{
    // The prompt characters and the minus sign do not count: "_7_" gives 7 and "-5" gives 5, not
    // the minimum. A box without digits counts as 0, and "300" comes down to the maximum 255.
    const ClampCase cases[] = {
        { "_7_", "0", "007" }, { "300", "0", "255" }, { "", "0", "000" }, { "___", "0", "000" },
        { "-5", "0", "005" }, { "0", "1", "001" }, { "12", "0", "012" },
        { "0255", "0", "000" }, // in range but longer than the length: zeros
    };
    ui::MaskEdBox box;
    for (const ClampCase& c : cases) {
        ASSERT_TRUE(box.SetText(QString::fromUtf8(c.box))) << c.box;
        const std::optional<QString> v
            = ClampMaskedNumber(box, 3, QString::fromUtf8(c.minimum), QStringLiteral("255"));
        ASSERT_TRUE(v.has_value()) << c.box;
        EXPECT_EQ(*v, QString::fromUtf8(c.expected)) << c.box;
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.box)); // the box is not written
    }
    // Text that is no number gives no value at all, rather than the minimum or zeros.
    ASSERT_TRUE(box.SetText(QStringLiteral("0-允许")));
    EXPECT_FALSE(ClampMaskedNumber(box, 3, QStringLiteral("0"), QStringLiteral("255")).has_value());
}

struct SpinCase {
    const char* box;
    bool up;
    const char* expected;
};

TEST(SpinCellValue, StepsAndWraps)
{
    // Past either end of 0 to 255 the value wraps to the other one. "400", already above the
    // range, also goes to "000" on a step up, and an empty box steps from 0 to "001".
    const SpinCase cases[] = { { "254", true, "255" }, { "255", true, "000" }, { "000", false, "255" },
        { "010", false, "009" }, { "400", true, "000" }, { "", true, "001" } };
    ui::MaskEdBox box;
    for (const SpinCase& c : cases) {
        ASSERT_TRUE(box.SetText(QString::fromUtf8(c.box)));
        EXPECT_TRUE(SpinCellValue(box, c.up, 3, QStringLiteral("0"), QStringLiteral("255")));
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.expected)) << c.box << (c.up ? " up" : " down");
    }
    ASSERT_TRUE(box.SetText(QStringLiteral("0-允许")));
    // The failure is reported and the text stays, so a flag text is not overwritten by a spin.
    EXPECT_FALSE(SpinCellValue(box, true, 3, QStringLiteral("0"), QStringLiteral("255")));
    EXPECT_EQ(box.Text(), QStringLiteral("0-允许"));
}

TEST(ClampAllowFlag, ShowsTheFlagOnlyWhenAsked)
{
    // The range is 1 to 6: "0" ends up with the same flag as the minimum 1, while 4 shows the
    // other one.
    const TextCase cases[] = { { "001", "1-禁止" }, { "4", "0-允许" }, { "0", "1-禁止" } };
    ui::MaskEdBox box;
    for (const TextCase& c : cases) {
        ASSERT_TRUE(box.SetText(QString::fromUtf8(c.cell)));
        EXPECT_TRUE(ClampAllowFlag(box, true, 3, QStringLiteral("1"), QStringLiteral("6")));
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.shown)) << c.cell;
    }
    ASSERT_TRUE(box.SetText(QStringLiteral("4")));
    // Without the flag asked for, the call succeeds and the box keeps "4" as it is, not even
    // filled to "004".
    EXPECT_TRUE(ClampAllowFlag(box, false, 3, QStringLiteral("1"), QStringLiteral("6")));
    EXPECT_EQ(box.Text(), QStringLiteral("4"));
    // A box already showing a flag text is no number: nothing changes.
    ASSERT_TRUE(box.SetText(QStringLiteral("0-允许")));
    EXPECT_FALSE(ClampAllowFlag(box, true, 3, QStringLiteral("1"), QStringLiteral("6")));
    EXPECT_EQ(box.Text(), QStringLiteral("0-允许"));
}

} // namespace
