/*
 * Checks the text rules behind grid editing without a window or a project: counting a block of
 * cells, completing device terms, keeping a hand-key triple consistent, and turning equation rows
 * into text and back into list rows. Most tests are tables: a case struct holds the input and the
 * expected result, and one parameterised body runs the call and compares. The term tests share two
 * lookups, one for known types and one for project devices, and the row tests share a small grid
 * set up afresh for each test. Several calls change their argument or the grid's current cell in
 * place, so those tests check what is left behind as well as the return value.
 */
#include "BlockCounter.h"
#include "EquationGridRows.h"
#include "EquationTerm.h"
#include "FlexGrid.h"
#include "HandKeyCells.h"
#include "ModPublic.h"

#include <gtest/gtest.h>

namespace
{
// One fill of a block: the text of the first cell, the direction, and the text expected in each
// row from the first cell on. The length of expected must equal rows.
struct FillCase {
    const char* start;
    bool up;
    int rows;
    std::vector<const char*> expected;
};

class BlockCounterTest : public ::testing::TestWithParam<FillCase>
{
};

// The text is read before the counter advances, so the first row shows the start text itself, or
// that text with a 1 added when it holds no digits.
TEST_P(BlockCounterTest, CountsFromTheStartText)
{
    const FillCase& c = GetParam();
    BlockCounter counter(QString::fromUtf8(c.start), QString());
    std::vector<QString> got;
    for (int i = 0; i < c.rows; ++i) {
        got.push_back(counter.Text());
        // This also runs after the last read; that extra step is not looked at.
        counter.Advance(c.up);
    }
    // A fatal check, because the loop below indexes expected by the size of got and would read
    // past its end if a case listed too few texts.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], QString::fromUtf8(c.expected[i])) << "row " << i;
}

// The last run of digits counts and the text around it stays: in "1号楼3层" the 3 rises, not the 1.
// Leading zeros hold the width, so "A09" gives "A10", while "99" grows to "100". Counting down
// stops at zero and repeats it: "A01", "A00", "A00". "Room" has no number and begins at "Room1" in
// both directions, so going down it reads "Room1", "Room0", "Room0".
INSTANTIATE_TEST_SUITE_P(Fill, BlockCounterTest,
    ::testing::Values(FillCase { "1号楼3层", true, 3, { "1号楼3层", "1号楼4层", "1号楼5层" } },
        FillCase { "A09", true, 3, { "A09", "A10", "A11" } },
        FillCase { "A02", false, 4, { "A02", "A01", "A00", "A00" } },
        FillCase { "XY1234567", true, 2, { "XY1234567", "XY1234568" } },
        FillCase { "Room", true, 3, { "Room1", "Room2", "Room3" } },
        FillCase { "Room", false, 3, { "Room1", "Room0", "Room0" } },
        FillCase { "99", true, 2, { "99", "100" } },
        FillCase { "ZoneK998", true, 3, { "ZoneK998", "ZoneK999", "ZoneK1000" } }));

// Once the cap is reached the count repeats it: 63, 64, and then 64 again instead of 65 and 66.
TEST(BlockCounter, CapHoldsEveryFollowingStep)
{
    BlockCounter counter(QStringLiteral("63"), QString());
    std::vector<QString> got;
    for (int i = 0; i < 4; ++i) {
        // The cap is given again before each read, so the text taken in this pass is already held
        // to 64 whatever the step before it did.
        counter.Cap(64);
        got.push_back(counter.Text());
        counter.Advance(true);
    }
    EXPECT_EQ(got, (std::vector<QString> { "63", "64", "64", "64" }));
}

// The catalogue the term tests use: a typed type other than 1 or 7 counts as unknown. Types 3 and
// 23 are refused here on purpose of the cases below, where they can come only from a device.
bool KnownTypes(int type)
{
    return type == 1 || type == 7;
}

// The project's devices: 001001 of type 3 and 002002 of type 23, neither type in the catalogue.
std::optional<int> ProjectDevice(const QString& code)
{
    if (code == QStringLiteral("001001"))
        return 3;
    if (code == QStringLiteral("002002"))
        return 23;
    // No device has this code, so a term typed with the code alone falls back to type "01".
    return std::nullopt;
}

// One entry into a term cell: the text typed, the term the cell held before, and whether it is an
// action cell. A condition term is a six-digit code and a two-digit type; an action term adds a
// two-digit delay.
struct TermCase {
    const char* typed;
    const char* previous;
    bool action;
    const char* expected;
};

class EquationTermTest : public ::testing::TestWithParam<TermCase>
{
};

TEST_P(EquationTermTest, Normalises)
{
    const TermCase& c = GetParam();
    EXPECT_EQ(EquationTerm::Normalise(
                  QString::fromUtf8(c.typed), QString::fromUtf8(c.previous), c.action, KnownTypes, ProjectDevice),
        QString::fromUtf8(c.expected));
}

// Short codes are filled with zeros on the left: "123" becomes 000123 and, with no device of that
// code, type 01. A seventh digit is a type of one digit: "1234567" gives 07, which is known, but
// "1234568" gives 01, as 8 is not. A letter inside the code becomes "*", so "12A4" gives
// "0012*401". In the action case "12345678AB" the type 78 stands although the catalogue lacks it,
// and the delay "AB" becomes "00". An empty entry gives back the previous term.
INSTANTIATE_TEST_SUITE_P(Terms, EquationTermTest,
    ::testing::Values(TermCase { "123", "PREV", false, "00012301" }, TermCase { "1234567", "PREV", false, "12345607" },
        TermCase { "1234568", "PREV", false, "12345601" }, TermCase { "123456**", "PREV", false, "123456**" },
        TermCase { "12A4", "PREV", false, "0012*401" }, TermCase { "12345699", "PREV", false, "12345601" },
        TermCase { "0000010105", "PREV", true, "0000010105" }, TermCase { "00000101", "PREV", true, "0000010101" },
        TermCase { "123456**", "PREV", true, "123456**00" }, TermCase { "12345678AB", "PREV", true, "1234567800" },
        TermCase { "", "PREV", false, "PREV" }, TermCase { "", "PREV", true, "PREV" },
        // A code that names a device takes the device's type, unless a type the catalogue holds is typed.
        TermCase { "001001", "PREV", false, "00100103" }, TermCase { "1001", "PREV", false, "00100103" },
        TermCase { "0010019", "PREV", false, "00100103" }, TermCase { "00100199", "PREV", false, "00100103" },
        TermCase { "00100107", "PREV", false, "00100107" }, TermCase { "002002", "PREV", false, "00200223" },
        TermCase { "00100110", "PREV", true, "0010010310" }, TermCase { "0010019905", "PREV", true, "0010010305" },
        // An action cell always holds a 10-character term: one or two digits over a term are its delay,
        // without a term they name a device.
        TermCase { "5", "PREV", true, "0000050100" }, TermCase { "5", "0010010300", true, "0010010305" },
        TermCase { "05", "0010010300", true, "0010010305" }, TermCase { "42", "0010010307", true, "0010010342" },
        TermCase { "05", "", true, "0000050100" }));

// A block edit's run over positions from..to of a term: over the code alone, the term typing the new code
// gives; otherwise the edited cell as typed.
struct RewriteCase {
    // The whole term after the run was replaced, so digits outside from..to are still those of the
    // previous term.
    const char* edited;
    const char* previous;
    // Positions count from 1 and both ends belong to the run: 1 to 6 are the code, 7 and 8 the
    // type, 9 and 10 the delay.
    int from;
    int to;
    bool action;
    const char* expected;
};

class EquationTermRewriteTest : public ::testing::TestWithParam<RewriteCase>
{
};

TEST_P(EquationTermRewriteTest, GivesWhatTypingGives)
{
    const RewriteCase& c = GetParam();
    EXPECT_EQ(EquationTerm::Rewritten(QString::fromUtf8(c.edited), QString::fromUtf8(c.previous), c.from,
                  c.to, c.action, KnownTypes, ProjectDevice),
        QString::fromUtf8(c.expected));
}

// The same edited text can give two results, depending on the run. "00200207" with run 1 to 6 has
// a new code and a left-over 07, so device 002002 supplies 23; with run 1 to 8 the 07 was entered
// too and stays. In an action term the delay outside the run is carried over: "0020020710" becomes
// "0020022310".
INSTANTIATE_TEST_SUITE_P(Terms, EquationTermRewriteTest,
    ::testing::Values(
        // The new code's device gives the type, not the digits the old device left (type 7 is known).
        RewriteCase { "00200207", "00100107", 1, 6, false, "00200223" },
        RewriteCase { "00200207", "00100107", 3, 4, false, "00200223" },
        RewriteCase { "0020020710", "0010010710", 1, 6, true, "0020022310" },
        // A code no device has: "01", as typing it gives.
        RewriteCase { "00300307", "00100107", 1, 6, false, "00300301" },
        RewriteCase { "0030030712", "0010010712", 5, 6, true, "0030030112" },
        // The type digits in the run: typed, a known type stands.
        RewriteCase { "00100107", "00100103", 7, 8, false, "00100107" },
        RewriteCase { "00200207", "00100103", 1, 8, false, "00200207" },
        RewriteCase { "00100199", "00100103", 7, 8, false, "00100103" },
        // A pattern keeps its own type digits.
        RewriteCase { "0020**07", "0010**07", 1, 3, false, "0020**07" }));

// Spaces go around the operators and the relation mark. Behind the mark the action terms have no
// separator, so the text is cut into groups of ten characters.
TEST(EquationTerm, ReadableLayout)
{
    EXPECT_EQ(EquationTerm::Readable(QStringLiteral("01000101+01000201=x01000301010100040101")),
        QStringLiteral("01000101 + 01000201 =x 0100030101 0100040101"));
    EXPECT_EQ(EquationTerm::Readable(QStringLiteral("01000101=0100020101")),
        QStringLiteral("01000101 = 0100020101"));
    // The first "x" joins two conditions, while the one in "==x" belongs to the mark and is not
    // split from it.
    EXPECT_EQ(EquationTerm::Readable(QStringLiteral("01000101x01000201==x0100020101")),
        QStringLiteral("01000101 x 01000201 ==x 0100020101"));
    // No mark: the text ends the grouping.
    EXPECT_EQ(EquationTerm::Readable(QStringLiteral("0100010101000201")), QStringLiteral("0100010101000201"));
}

// One edit of a loop, panel and key triple: the column edited, the three texts as they stand after
// typing, the state reported for the first key, then the three texts expected and whether a key is
// to be bound.
struct CellsCase {
    HandKeyCells::Column edited;
    const char* l;
    const char* p;
    const char* k;
    HandKeyCells::FirstKey first;
    const char* el;
    const char* ep;
    const char* ek;
    bool bind;
};

class HandKeyCellsTest : public ::testing::TestWithParam<CellsCase>
{
};

TEST_P(HandKeyCellsTest, KeepsTheTripleConsistent)
{
    const CellsCase& c = GetParam();
    HandKeyCells cells { QString::fromUtf8(c.l), QString::fromUtf8(c.p), QString::fromUtf8(c.k) };
    // Apply rewrites the three cells in place and returns whether to bind. The lookup ignores its
    // argument, so whichever number is asked about gets the case's answer.
    const bool bind = cells.Apply(c.edited, [&c](int) { return c.first; });
    EXPECT_EQ(cells.L, QString::fromUtf8(c.el));
    EXPECT_EQ(cells.P, QString::fromUtf8(c.ep));
    EXPECT_EQ(cells.K, QString::fromUtf8(c.ek));
    EXPECT_EQ(bind, c.bind);
}

using C = HandKeyCells::Column;
using F = HandKeyCells::FirstKey;
// A zero loop clears the triple. A loop set over an empty panel and key moves to panel 1, and the
// first key's state decides the rest: Free gives key 1 and binds, Missing gives key 1 without
// binding, Bound leaves key 0. Loop text is cut to two characters ("123" to "12"), and "abc"
// counts as zero. A panel set without a loop takes loop 1, and a key set without a panel takes
// loop 1 and panel 1, even if the loop was 2.
INSTANTIATE_TEST_SUITE_P(Rules, HandKeyCellsTest,
    ::testing::Values(CellsCase { C::Loop, "0", "2", "5", F::Free, "0", "0", "0", false },
        CellsCase { C::Loop, "3", "0", "0", F::Free, "3", "1", "1", true },
        CellsCase { C::Loop, "3", "0", "0", F::Missing, "3", "1", "1", false },
        CellsCase { C::Loop, "3", "0", "0", F::Bound, "3", "1", "0", false },
        CellsCase { C::Loop, "3", "2", "5", F::Bound, "3", "2", "5", false },
        CellsCase { C::Loop, "abc", "2", "5", F::Free, "0", "0", "0", false },
        CellsCase { C::Loop, "123", "2", "5", F::Free, "12", "2", "5", false },
        CellsCase { C::Panel, "0", "0", "7", F::Free, "0", "0", "0", false },
        CellsCase { C::Panel, "2", "0", "7", F::Free, "2", "0", "0", false },
        CellsCase { C::Panel, "0", "2", "7", F::Free, "1", "2", "7", false },
        CellsCase { C::Panel, "2", "3", "0", F::Free, "2", "3", "1", false },
        CellsCase { C::Key, "2", "0", "5", F::Free, "1", "1", "5", false },
        CellsCase { C::Key, "0", "0", "0", F::Free, "0", "0", "0", false },
        CellsCase { C::Key, "2", "3", "9", F::Free, "2", "3", "9", false },
        // Every form of zero in the edited cell is zero, written "0".
        CellsCase { C::Loop, "00", "0", "0", F::Free, "0", "0", "0", false },
        CellsCase { C::Loop, "000", "2", "5", F::Free, "0", "0", "0", false },
        CellsCase { C::Panel, "0", "00", "7", F::Free, "0", "0", "0", false },
        CellsCase { C::Panel, "2", "00", "7", F::Free, "2", "0", "0", false },
        CellsCase { C::Key, "0", "0", "00", F::Free, "0", "0", "0", false },
        CellsCase { C::Key, "2", "3", "000", F::Free, "2", "3", "0", false }));

class EquationRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Wider than the rows written below need; the header test relies on it to show that a wide
        // grid is not narrowed.
        grid.SetCols(12);
        grid.SetRows(3);
    }
    // Fills a row from column 0. Cells past the end of the list keep their earlier text, which
    // matters when a test writes the same row twice.
    void Row(int row, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            grid.SetTextMatrix(row, c, cells[c]);
    }
    ui::FlexGrid grid;
    // The first family value is the width to which the equation number is filled with zeros: at 3,
    // "12" becomes "012".
    EquationGridRows rows { EquationGridRows::Family { 3, {} } };
};

TEST_F(EquationRowsTest, RowTextStopsAtTheFirstEmptyCell)
{
    Row(1, { "12", "01000101", "=", "0100020101" });
    EXPECT_EQ(rows.EquationTextFromGridRow(grid, 1), QStringLiteral("012\t01000101\t=\t0100020101"));
    // The gap in column 2 ends the text, so the term in column 3 is left out although its cell is
    // filled.
    Row(2, { "3", "01000101", "", "0100020101" });
    EXPECT_EQ(rows.EquationTextFromGridRow(grid, 2), QStringLiteral("003\t01000101"));
    grid.SetTextMatrix(2, 0, QString());
    EXPECT_EQ(rows.EquationTextFromGridRow(grid, 2), QString());
    // Cleared first, so that the check below shows a row without a number yields no equation and
    // does not mark the project as changed.
    ModPublic::g_bModified = false;
    EXPECT_EQ(rows.EquationFromGridRow(grid, 2), nullptr);
    EXPECT_FALSE(ModPublic::g_bModified);
    // A number wider than the field is kept whole.
    Row(1, { "1234", "01000101" });
    // Just the number and its Tab are compared, since the "=" and the action term written to this
    // row earlier are still in the grid.
    EXPECT_EQ(rows.EquationTextFromGridRow(grid, 1).left(5), QStringLiteral("1234\t"));
}

TEST_F(EquationRowsTest, TheFourDigitFamilysRowTextEndsWithoutATab)
{
    EquationGridRows wide { EquationGridRows::Family { 4, {} } };
    Row(1, { "7", "01000101", "=", "0100020101" });
    EXPECT_EQ(wide.EquationTextFromGridRow(grid, 1), QStringLiteral("0007\t01000101\t=\t0100020101"));
}

TEST_F(EquationRowsTest, HeaderRaisesColumnsOnly)
{
    ui::FlexGrid narrow;
    EquationGridRows::SetEquationGridHeader(narrow, QStringLiteral("001"));
    EXPECT_EQ(narrow.FormatString(), QStringLiteral("^ID      "));
    // A number and seven terms make eight columns, so the grid grows from one; the captions after
    // the number alternate between device and relation.
    EquationGridRows::SetEquationGridHeader(narrow, QStringLiteral("001\ta\tb\tc\td\te\tf\tg"));
    EXPECT_EQ(narrow.Cols(), 8);
    EXPECT_EQ(narrow.FormatString(),
        QStringLiteral("^ID      |^设备       |^R  |^设备       |^R  |^设备       |^R  |^设备       "));
    // Six fields need fewer columns than the grid has, and it keeps its 12.
    EquationGridRows::SetEquationGridHeader(grid, QStringLiteral("001\ta\tb\tc\td\te"));
    EXPECT_EQ(grid.Cols(), 12);
}

TEST_F(EquationRowsTest, RelationCellIsMarkedRed)
{
    Row(1, { "7", "01000101", "==x", "0100020101" });
    grid.SetRow(1);
    // The current cell is the one just after the relation; marking steps back one column to colour
    // it. For the "+" row below, the current column ends where it was.
    grid.SetCol(3);
    EquationGridRows::MarkRelationCell(grid);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.CellForeColor(), 255);
    Row(2, { "8", "01000101", "+", "01000102" });
    grid.SetRow(2);
    grid.SetCol(3);
    EquationGridRows::MarkRelationCell(grid);
    EXPECT_EQ(grid.Col(), 3);
}

// One equation text, the expected answer, and the text expected to remain after the call.
struct GasCase {
    const char* text;
    bool ampersand; // the family's gas test reads "&" inside a term
    bool found;
    const char* left;
};

class GasTermTest : public ::testing::TestWithParam<GasCase>
{
};

// Action terms are taken off the end ten characters at a time, and type 37 in the seventh and
// eighth places marks gas. The walk does not stop at a match: in the first case the last term is
// the gas one, yet both action terms are gone from what remains. A character it cannot read ends
// it, so with "#100020101" last, the 37 before it is not reached and the text stays whole.
TEST_P(GasTermTest, WalksActionCodesFromTheEnd)
{
    // A named copy is needed because the call shortens the string it is given.
    QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(EquationGridRows::HasGasDeviceTerm(text, GetParam().ampersand), GetParam().found);
    EXPECT_EQ(text, QString::fromUtf8(GetParam().left));
}

INSTANTIATE_TEST_SUITE_P(Gas, GasTermTest,
    ::testing::Values(GasCase { "01000101+01000201=01000301010000013700", true, true, "01000101+01000201=" },
        GasCase { "01000101=0100030101", true, false, "01000101=" }, GasCase { "", true, false, "" },
        GasCase { "0100", true, false, "0100" }, GasCase { "01000101=******3700", true, true, "01000101=" },
        GasCase { "01000101=0000013700#100020101", true, false, "01000101=0000013700#100020101" },
        GasCase { "01000101=0000013700#100020101", false, false, "01000101=0000013700#100020101" },
        GasCase { "01000101=0000013700", false, true, "01000101=" },
        // "&" inside a term: read over where the family's test takes it, else it ends the walk.
        GasCase { "01000101=0000013700&100020101", true, true, "01000101=" },
        GasCase { "01000101=0000013700&100020101", false, false, "01000101=0000013700&100020101" },
        GasCase { "01000101=00&0013700", true, true, "01000101=" },
        GasCase { "01000101=00&0013700", false, false, "01000101=00&0013700" }));
} // namespace

// The list row of a stored equation: a text that does not begin with its number and a Tab is listed
// under the equation's own number without losing a term (a short damaged number is dropped).
TEST(EquationGridRows, ListRowTextKeepsEveryTerm)
{
    struct Case {
        const char* content;
        int digits;
        const char* row;
        bool numbered;
    };
    // The number must have exactly the family's width and is listed without its leading zeros:
    // "0012" is 12 at width 4, but at width 3 it is no number and the row goes under 7. The
    // eight-character "50100102" in first place is a term and is kept behind the 7. An empty text
    // still gives the number and its Tab.
    const Case cases[] = {
        { "001\t50100102\t=\t5020010200", 3, "1\t50100102\t=\t5020010200", true },
        { "0012\t50100102\t=\t5020010200", 4, "12\t50100102\t=\t5020010200", true },
        { "50100102\t=\t5020010200", 3, "7\t50100102\t=\t5020010200", false },
        { "12\t50100102\t=\t5020010200", 3, "7\t50100102\t=\t5020010200", false },
        { "x2\t50100102\t=\t5020010200", 3, "7\t50100102\t=\t5020010200", false },
        { "0012\t50100102\t=\t5020010200", 3, "7\t50100102\t=\t5020010200", false },
        { "", 3, "7\t", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Starts as the opposite of the expected value, so a call that never sets the flag fails
        // the check.
        bool numbered = !c.numbered;
        EXPECT_EQ(EquationGridRows::ListRowText(QString::fromUtf8(c.content), c.digits, 7, &numbered),
            QString::fromUtf8(c.row));
        EXPECT_EQ(numbered, c.numbered);
    }
}
