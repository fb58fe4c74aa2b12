/*
 * Checks the grid control against a fixed model of 30 rows by 6 columns in which every cell holds
 * its own "row,col" text, so a test can tell where a row came from after it moves. Tests change
 * the grid through its setters or through simulated mouse input, then read back the selection, the
 * geometry and the list of events that the fixture's handlers collected. Row 0 and column 0 are
 * fixed cells, so data starts at 1,1. Setters answer false for values out of range and leave the
 * state alone. Positions and sizes are in twips on the grid's interface and in pixels on the Qt
 * side, and several tests convert between the two.
 */
#include "FlexGrid.h"

#include "TextBox.h"
#include "UiControl.h"
#include "UserInput.h"

#include <QScrollBar>
#include <gtest/gtest.h>

using namespace ui;

namespace
{

// A grid of 30 rows x 6 columns in a shown pane, with every event recorded.
class FlexGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pane.resize(600, 400);
        grid = new FlexGrid(&pane);
        grid->setGeometry(10, 10, 500, 250);
        ASSERT_TRUE(grid->SetRows(30));
        ASSERT_TRUE(grid->SetCols(6));
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 6; ++c)
                grid->SetTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        // The handlers are attached after the grid is filled. Each one that calls state() reads
        // the selection while the event is being raised, which lets a test prove that the
        // selection was set before the event.
        grid->onMouseDown = [this](int b, int s, Twips, Twips) {
            events << QStringLiteral("MouseDown(%1,%2) %3").arg(b).arg(s).arg(state());
        };
        grid->onMouseUp
            = [this](int b, int, Twips, Twips) { events << QStringLiteral("MouseUp(%1)").arg(b); };
        grid->onClick = [this] { events << QStringLiteral("Click ") + state(); };
        grid->onDblClick = [this] { events << QStringLiteral("DblClick ") + state(); };
        grid->onScroll = [this] { events << QStringLiteral("Scroll %1").arg(grid->TopRow()); };
        pane.show();
    }
    // Gives the anchor first and the far end second, as "Row,Col-RowSel,ColSel". An upward
    // selection from 10,2 to 4,5 reads "10,2-4,5", so the ends are not sorted.
    QString state() const
    {
        return QStringLiteral("%1,%2-%3,%4")
            .arg(grid->Row())
            .arg(grid->Col())
            .arg(grid->RowSel())
            .arg(grid->ColSel());
    }

    QWidget pane;
    FlexGrid* grid = nullptr;
    QStringList events;
};

TEST_F(FlexGridTest, SizeChangesTruncateAppendAndRefuseBelowTwo)
{
    // A single row would leave no data row under the header, so it is refused and the count stays
    // at 30.
    EXPECT_FALSE(grid->SetRows(1));
    EXPECT_FALSE(grid->SetCols(0));
    EXPECT_EQ(grid->Rows(), 30);
    ASSERT_TRUE(grid->SetRow(20));
    // Row 20 is coloured and then cut off by shrinking to 10 rows. When the grid grows again, the
    // new row 20 must not bring the old colour or text back.
    grid->SetCellBackColor(255);
    ASSERT_TRUE(grid->SetRows(10));
    EXPECT_EQ(grid->Row(), 9); // clamped into range
    ASSERT_TRUE(grid->SetRows(25));
    EXPECT_EQ(grid->TextMatrix(20, 1), QString()); // appended rows are empty and default
    grid->SetRow(20);
    EXPECT_EQ(grid->CellBackColor(), vbWindowBackground);
    EXPECT_EQ(grid->TextMatrix(9, 5), QStringLiteral("9,5"));
    // A cell outside the grid answers nullopt, which callers can tell apart from the empty string
    // of an existing blank cell.
    EXPECT_EQ(grid->TextMatrix(25, 1), std::nullopt);
    EXPECT_EQ(grid->TextMatrix(1, 6), std::nullopt);
    EXPECT_EQ(grid->TextMatrix(-1, 0), std::nullopt);
    EXPECT_FALSE(grid->SetTextMatrix(25, 0, QStringLiteral("x")));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(FlexGridTest, RowAndColAreTheAnchorAndCollapseTheSelectionSilently)
{
    ASSERT_TRUE(grid->SetRow(10));
    ASSERT_TRUE(grid->SetCol(2));
    ASSERT_TRUE(grid->SetRowSel(4)); // upward selection: the end above the anchor
    ASSERT_TRUE(grid->SetColSel(5));
    EXPECT_EQ(state(), QStringLiteral("10,2-4,5"));
    // Setting only the row collapses both ends: the far end 4,5 is dropped and the column stays at
    // the anchor's 2.
    ASSERT_TRUE(grid->SetRow(7));
    EXPECT_EQ(state(), QStringLiteral("7,2-7,2"));
    ASSERT_TRUE(grid->SetRowSel(9));
    ASSERT_TRUE(grid->SetCol(0)); // fixed cells can be made current to format them
    EXPECT_EQ(state(), QStringLiteral("7,0-7,0"));
    EXPECT_FALSE(grid->SetRow(30));
    EXPECT_FALSE(grid->SetColSel(-1));
    // The refused calls must not collapse or move the selection either.
    EXPECT_EQ(state(), QStringLiteral("7,0-7,0"));
    EXPECT_EQ(grid->Text(), QStringLiteral("7,0"));
    EXPECT_EQ(grid->TopRow(), 1); // setting Row never scrolls
    EXPECT_TRUE(events.isEmpty());
}

// One simulated click and what it should lead to: the joined event texts, which include the
// selection seen by the handlers, and the cell under the pointer. The modifiers appear as the
// second number of MouseDown, 1 for Shift and 2 for Ctrl.
struct PressCase {
    const char* name;
    int row, col;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    const char* expectedEvents;
    int mouseRow, mouseCol;
};

class FlexGridPress : public FlexGridTest, public ::testing::WithParamInterface<PressCase>
{
};

TEST_P(FlexGridPress, SetsTheSelectionBeforeTheEvents)
{
    const PressCase& c = GetParam();
    // Every case starts from the selection 3,2-5,3. Row and column have to be set before the far
    // end, because setting either one collapses the selection.
    grid->SetRow(3);
    grid->SetCol(2);
    grid->SetRowSel(5);
    grid->SetColSel(3);
    grid->clickCell(c.row, c.col, c.button, c.modifiers);
    EXPECT_EQ(events.join(QStringLiteral(" | ")), QString::fromUtf8(c.expectedEvents));
    EXPECT_EQ(grid->MouseRow(), c.mouseRow);
    EXPECT_EQ(grid->MouseCol(), c.mouseCol);
}

// Shift keeps the anchor 3,2 and moves only the far end. A press on a fixed cell selects data
// cells only: header column 3 gives 1,3-29,3, key row 8 gives 8,1-8,5 and the corner gives
// 1,1-29,5. MouseRow and MouseCol still report the fixed cell that was hit.
INSTANTIATE_TEST_SUITE_P(Presses, FlexGridPress,
    ::testing::Values(PressCase { "DataCell", 4, 4, Qt::LeftButton, Qt::NoModifier,
                          "MouseDown(1,0) 4,4-4,4 | MouseUp(1) | Click 4,4-4,4", 4, 4 },
        PressCase { "ShiftKeepsTheAnchor", 7, 1, Qt::LeftButton, Qt::ShiftModifier,
            "MouseDown(1,1) 3,2-7,1 | MouseUp(1) | Click 3,2-7,1", 7, 1 },
        PressCase { "CtrlIsAPlainPress", 6, 5, Qt::LeftButton, Qt::ControlModifier,
            "MouseDown(1,2) 6,5-6,5 | MouseUp(1) | Click 6,5-6,5", 6, 5 },
        PressCase { "HeaderSelectsTheColumn", 0, 3, Qt::LeftButton, Qt::NoModifier,
            "MouseDown(1,0) 1,3-29,3 | MouseUp(1) | Click 1,3-29,3", 0, 3 },
        PressCase { "KeyColumnSelectsTheRow", 8, 0, Qt::LeftButton, Qt::NoModifier,
            "MouseDown(1,0) 8,1-8,5 | MouseUp(1) | Click 8,1-8,5", 8, 0 },
        PressCase { "CornerSelectsAll", 0, 0, Qt::LeftButton, Qt::NoModifier,
            "MouseDown(1,0) 1,1-29,5 | MouseUp(1) | Click 1,1-29,5", 0, 0 },
        PressCase { "RightPressChangesNothing", 9, 4, Qt::RightButton, Qt::NoModifier,
            "MouseDown(2,0) 3,2-5,3", 9, 4 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlexGridTest, PressPastTheLastColumnReportsMinusOneAndKeepsTheSelection)
{
    // A narrow last column leaves empty space to its right for the press to land in. The ASSERT_LT
    // below stops the test if that space is not there.
    grid->SetColWidth(5, Twips(300));
    grid->SetRow(2);
    const QRect last = grid->cellRectInViewport(2, 5);
    ASSERT_LT(last.right() + 20, grid->viewport()->width());
    grid->sendMouse(QEvent::MouseButtonPress, QPoint(last.right() + 10, last.center().y()), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(grid->MouseRow(), 2);
    EXPECT_EQ(grid->MouseCol(), -1);
    // The row was set to 2 above, and column 1 is the one the grid started with, so the press
    // itself moved nothing.
    EXPECT_EQ(state(), QStringLiteral("2,1-2,1"));
    EXPECT_EQ(events.size(), 1);
}

TEST_F(FlexGridTest, DragExtendsFromTheAnchorAsTheMouseDownHandlerLeftIt)
{
    // Replaces the fixture's handler, so no MouseDown text is recorded here. The press on 5,2
    // makes that cell the anchor, the handler moves it to 3,2, and the drag to 7,4 must extend
    // from there and not from the pressed cell.
    grid->onMouseDown = [this](int, int, Twips, Twips) { grid->SetRow(3); };
    grid->mousePressCell(5, 2);
    grid->mouseMoveToCell(7, 4);
    EXPECT_EQ(state(), QStringLiteral("3,2-7,4"));
    grid->mouseReleaseCell(7, 4);
    EXPECT_EQ(grid->MouseRow(), 7);
    EXPECT_EQ(events.last(), QStringLiteral("Click 3,2-7,4"));
}

TEST_F(FlexGridTest, HeaderDoubleClickReachesDblClickWithRowOne)
{
    grid->doubleClickCell(0, 2);
    // The header press has already selected the column by the time DblClick is raised, so a
    // handler reads Row as 1 and not 0.
    EXPECT_EQ(events.filter(QStringLiteral("DblClick")), QStringList { QStringLiteral("DblClick 1,2-29,2") });
    const auto clicks = std::count_if(
        events.begin(), events.end(), [](const QString& e) { return e.startsWith(QStringLiteral("Click")); });
    EXPECT_EQ(clicks, 1); // the second release is no Click
}

TEST_F(FlexGridTest, TopRowScrollsAsFarAsPossibleAndRaisesScroll)
{
    ASSERT_TRUE(grid->SetTopRow(5));
    EXPECT_EQ(grid->TopRow(), 5);
    EXPECT_EQ(events, QStringList { QStringLiteral("Scroll 5") });
    EXPECT_FALSE(grid->RowIsVisible(4));
    EXPECT_TRUE(grid->RowIsVisible(5));
    // The header row does not scroll away, so it counts as visible whatever the top row is.
    EXPECT_TRUE(grid->RowIsVisible(0));
    ASSERT_TRUE(grid->SetTopRow(29)); // clamped to the last top row that fills the view
    EXPECT_LT(grid->TopRow(), 29);
    EXPECT_TRUE(grid->RowIsVisible(29));
    EXPECT_FALSE(grid->SetTopRow(0));
    EXPECT_FALSE(grid->SetTopRow(30));
    const int top = grid->TopRow();
    events.clear();
    ASSERT_TRUE(grid->SetTopRow(29)); // no change: no Scroll
    EXPECT_TRUE(events.isEmpty());
    // Scroll bar value 0 stands for top row 1, since the fixed row is not part of the scrolled
    // range.
    grid->verticalScrollBar()->setValue(0); // the user's scroll raises it too
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_EQ(events, QStringList { QStringLiteral("Scroll 1") });
    // Confirms that the grid really was scrolled before the bar was moved; otherwise the check for
    // top row 1 would prove nothing.
    EXPECT_NE(top, 1);
}

TEST_F(FlexGridTest, RowIsVisibleMeansEntirelyVisible)
{
    const int h = grid->cellRectInViewport(1, 1).height();
    int lastFull = 0;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->RowIsVisible(r))
            lastFull = r;
    // Rows 0 to lastFull fill (lastFull + 1) * h pixels, as the rows share one height and the
    // header takes one of them. With h at 20 and a view of 250, lastFull would be 11: 240 fits and
    // 260 does not.
    EXPECT_LE((lastFull + 1) * h, grid->viewport()->height());
    EXPECT_GT((lastFull + 2) * h, grid->viewport()->height());
}

TEST_F(FlexGridTest, FormatStringSetsHeadersAlignmentsAndWidthsAndNeverLowersCols)
{
    // Fields are split at "|", and a leading "^" or "<" sets the column's alignment and is left
    // out of the header text. Three fields on six columns change only the first three; the eight
    // fields further down raise the count to 8.
    grid->SetFormatString(QStringLiteral("^序号|<  名称  |描述"));
    EXPECT_EQ(grid->Cols(), 6);
    EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("序号"));
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("  名称  ")); // blanks kept
    EXPECT_EQ(grid->TextMatrix(0, 3), QStringLiteral("0,3")); // cells beyond the fields stay
    EXPECT_EQ(grid->ColAlignment(0), flexAlignCenterCenter);
    EXPECT_EQ(grid->ColAlignment(1), flexAlignLeftCenter);
    EXPECT_EQ(grid->ColAlignment(2), flexAlignGeneral);
    EXPECT_GT(grid->ColWidth(1), grid->ColWidth(2)); // the blanks count
    grid->SetColWidth(2, Twips(3000)); // explicit widths win
    EXPECT_EQ(grid->ColWidth(2), Twips(3000));
    grid->SetFormatString(QStringLiteral("a|b|c|d|e|f|g|h"));
    EXPECT_EQ(grid->Cols(), 8);
}

TEST_F(FlexGridTest, AddItemSplitsTabsAndFormatsMoveWithTheirRows)
{
    grid->SetRows(3);
    grid->SetRow(2);
    grid->SetCol(0);
    grid->SetCellBackColor(255);
    grid->SetRow(1);
    // Seven fields meet six columns, so "extra" is dropped and "d" ends up in column 5. The field
    // holding a single blank is kept as it is. The new row goes in at index 2 and pushes the
    // coloured row down to 3.
    ASSERT_TRUE(grid->AddItem(QStringLiteral("7\ta\t \tb\tc\td\textra"), 2));
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->Row(), 1); // the current cell keeps its row number
    EXPECT_EQ(grid->TextMatrix(2, 0), QStringLiteral("7"));
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral(" "));
    EXPECT_EQ(grid->TextMatrix(2, 5), QStringLiteral("d"));
    grid->SetRow(3);
    grid->SetCol(0);
    EXPECT_EQ(grid->CellBackColor(), 255); // moved down with its row
    grid->SetRow(2);
    // The current column is 0, so the default colour here is that of a fixed cell and not the
    // window background.
    EXPECT_EQ(grid->CellBackColor(), vbButtonFace); // the new row is default
    ASSERT_TRUE(grid->AddItem(QStringLiteral("x")));
    // Without an index the row is appended, here as row 4, and columns beyond the given fields are
    // empty.
    EXPECT_EQ(grid->TextMatrix(4, 0), QStringLiteral("x"));
    EXPECT_EQ(grid->TextMatrix(4, 1), QString());
    // Index 0 would displace the header, and 7 lies past the end of a grid that has five rows by
    // now.
    EXPECT_FALSE(grid->AddItem(QStringLiteral("y"), 0));
    EXPECT_FALSE(grid->AddItem(QStringLiteral("y"), 7));
}

TEST_F(FlexGridTest, RemoveItemNeverRemovesTheHeaderOrTheLastDataRow)
{
    grid->SetRows(4);
    EXPECT_FALSE(grid->RemoveItem(0));
    EXPECT_FALSE(grid->RemoveItem(4));
    ASSERT_TRUE(grid->RemoveItem(1));
    // The old row 2 has moved up into place 1 and brought its text with it.
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("2,1"));
    ASSERT_TRUE(grid->RemoveItem(2));
    // Two rows are left, the header and one data row, so removing row 1 would break the minimum of
    // two.
    EXPECT_FALSE(grid->RemoveItem(1));
    EXPECT_EQ(grid->Rows(), 2);
}

TEST_F(FlexGridTest, CellColoursReadBackExactlyAsWritten)
{
    // Includes 0 and a system colour constant, because the value must come back as written and not
    // as a resolved RGB colour.
    const VbColor values[] = { 255, 0, 0xFFFFFF, vbButtonFace, 16776960 };
    for (VbColor v : values) {
        grid->SetRow(2);
        grid->SetCol(3);
        grid->SetCellBackColor(v);
        grid->SetCellForeColor(v);
        EXPECT_EQ(grid->CellBackColor(), v);
        EXPECT_EQ(grid->CellForeColor(), v);
    }
    grid->SetCellBackColor(0);
    EXPECT_EQ(grid->paintedBackColor(2, 3), QColor(Qt::black)); // 0 is black, not "standard"
    grid->SetCol(0);
    // A cell that was never coloured answers the colour of its area, fixed or data, instead of a
    // special marker.
    EXPECT_EQ(grid->CellBackColor(), grid->BackColorFixed());
    grid->SetCol(1);
    EXPECT_EQ(grid->CellBackColor(), grid->BackColor());
    EXPECT_EQ(grid->paintedBackColor(2, 1), ToQColor(vbWindowBackground));
    EXPECT_TRUE(grid->SetCellAlignment(4));
    EXPECT_FALSE(grid->SetCellAlignment(10));
    // The refused value 10 leaves the earlier alignment in place.
    EXPECT_EQ(grid->CellAlignment(), 4);
}

TEST_F(FlexGridTest, CellGeometryIsRelativeToTheGridInTwips)
{
    grid->SetRow(2);
    grid->SetCol(1);
    const QRect pane = grid->cellRectInPane(2, 1);
    // CellLeft and CellTop count from the grid's own corner, so adding the grid's position gives
    // the place in the pane. Code that puts an editor over a cell relies on this sum.
    EXPECT_EQ(Left(grid) + grid->CellLeft(), PixelsToTwips(pane.x()));
    EXPECT_EQ(Top(grid) + grid->CellTop(), PixelsToTwips(pane.y()));
    EXPECT_EQ(grid->CellWidth(), grid->ColWidth(1));
    grid->SetRowHeightMin(Twips(600));
    EXPECT_EQ(grid->CellHeight(), Twips(600));
    grid->SetColWidth(3, Twips(0)); // hidden, texts kept
    EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral("1,3"));
    EXPECT_EQ(grid->cellRectInViewport(1, 3).width(), 0);
}

// MouseDown reports the pointer's place in the grid in twips: handed back against the cell geometry it
// lies inside the pressed cell, with the grid scrolled and framed, whichever button.
TEST_F(FlexGridTest, MouseDownPlaceLiesInsideThePressedCell)
{
    // The thick frame moves the viewport away from the grid's corner. A position reported relative
    // to the viewport would then differ from one relative to the grid.
    grid->setFrameShape(QFrame::Box);
    grid->setLineWidth(4);
    ASSERT_TRUE(grid->SetTopRow(12));
    const struct {
        int row;
        int col;
        Qt::MouseButton button;
    } cases[] = { { 14, 3, Qt::LeftButton }, { 12, 1, Qt::LeftButton }, { 16, 5, Qt::RightButton },
        { 27, 2, Qt::LeftButton }, { 3, 4, Qt::LeftButton } };
    for (const auto& c : cases) {
        // Starting at -1 makes the lower bounds below fail if the handler is not called.
        Twips x(-1);
        Twips y(-1);
        grid->onMouseDown = [&](int, int, Twips px, Twips py) {
            x = px;
            y = py;
        };
        ASSERT_TRUE(userinput::ClickCell(*grid, c.row, c.col, c.button)) << c.row;
        EXPECT_EQ(grid->MouseRow(), c.row);
        EXPECT_EQ(grid->MouseCol(), c.col);
        if (c.button == Qt::RightButton) {
            // A right press moves nothing: the place is checked against the cell made current here.
            ASSERT_TRUE(grid->SetRow(c.row));
            ASSERT_TRUE(grid->SetCol(c.col));
        }
        EXPECT_EQ(grid->Row(), c.row);
        EXPECT_EQ(grid->Col(), c.col);
        EXPECT_GE(x, grid->CellLeft()) << c.row;
        // The range is half open: a point at left plus width already belongs to the next column.
        EXPECT_LT(x, grid->CellLeft() + grid->CellWidth()) << c.row;
        EXPECT_GE(y, grid->CellTop()) << c.row;
        EXPECT_LT(y, grid->CellTop() + grid->CellHeight()) << c.row;
    }
}

TEST_F(FlexGridTest, APlacedEditorFollowsItsCellWhenTheGridScrolls)
{
    TextBox editor(&pane);
    grid->SetRow(3);
    grid->SetCol(2);
    const QRect cell = grid->cellRectInPane(3, 2);
    // The editor sits one pixel up and left of its cell. That offset has to survive scrolling,
    // which is why the expected positions below repeat the -1.
    editor.setGeometry(cell.x() - 1, cell.y() - 1, cell.width(), cell.height());
    editor.show();
    grid->FollowCell(&editor);
    const int h = cell.height();

    grid->SetTopRow(2);
    // Going from top row 1 to 2 moves the content up by one row height, and the editor with it.
    EXPECT_EQ(editor.pos(), QPoint(cell.x() - 1, cell.y() - 1 - h));
    EXPECT_TRUE(Visible(&editor));
    grid->SetTopRow(5); // row 3 is out of view: the editor is hidden
    EXPECT_FALSE(Visible(&editor));
    grid->SetTopRow(1); // and back
    EXPECT_TRUE(Visible(&editor));
    EXPECT_EQ(editor.pos(), QPoint(cell.x() - 1, cell.y() - 1));

    editor.hide(); // hidden by code: scrolling does not show it again
    grid->StopFollowing(&editor);
    grid->SetTopRow(2);
    EXPECT_FALSE(Visible(&editor));
}

TEST_F(FlexGridTest, RedrawIsAFlagTheCallerRestores)
{
    grid->SetRedraw(false);
    // Writing a cell must not switch redrawing back on; the flag stays false until the caller sets
    // it.
    grid->SetTextMatrix(1, 1, QStringLiteral("x"));
    EXPECT_FALSE(grid->Redraw());
    grid->SetRedraw(true);
    EXPECT_TRUE(grid->Redraw());
    grid->SetTag(QStringLiteral("1"));
    EXPECT_EQ(grid->Tag(), QStringLiteral("1"));
}

} // namespace
