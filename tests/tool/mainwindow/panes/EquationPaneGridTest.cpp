// The equation pane's own handlers, driven by real mouse and key events offscreen.
#include "EquationPaneGrid.h"

#include "ClsControlInfo.h"
#include "ComboBox.h"
#include "FlexGrid.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "OptionButton.h"
#include "TextBox.h"
#include "UiControl.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

class CountingController : public ClsControlInfo
{
public:
    // Counts the call and does nothing else. The handlers reach it through
    // ModPublic::g_curController, which SetUp points at this object.
    void DisableAllEvnentControl() override { ++disables; }
    int disables = 0;
};

// Holds the arguments of the latest picker call. The null grid and the -1 values mean that the
// picker has not been opened yet.
struct Picked {
    ui::FlexGrid* grid = nullptr;
    int side = -1;
    int column = -1;
    QString deviceNumber;
    bool editorsHiddenMeanwhile = false;
};

class EquationPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pane.resize(900, 700);
        c.MSFGridEquationInfor = new ui::FlexGrid(&pane);
        c.MSFGridEquationInforRight = new ui::FlexGrid(&pane);
        ui::Move(c.MSFGridEquationInfor, ui::Twips(100), ui::Twips(100), ui::Twips(5000), ui::Twips(3000));
        ui::Move(
            c.MSFGridEquationInforRight, ui::Twips(100), ui::Twips(3300), ui::Twips(5000), ui::Twips(3000));
        for (ui::FlexGrid* g : { c.MSFGridEquationInfor, c.MSFGridEquationInforRight }) {
            // Row 0 is the header, which leaves rows 1 to 3 for data. Column 0 is where the row
            // mark is read, and columns 1 and 2 take the editors.
            g->SetCols(3);
            g->SetRows(4);
        }
        c.TxtEquationInforDevNumber = new ui::TextBox(&pane);
        c.TxtEquationInforDevNumber->SetMaxLength(8);
        c.CmbEquationInforCondition = new ui::ComboBox(&pane, ui::vbComboDropdownList);
        // The empty item comes last, at index 2; the test for an empty operator cell relies on
        // that position.
        for (const char* item : { "x", "+", "" })
            c.CmbEquationInforCondition->AddItem(QString::fromUtf8(item));
        c.MedEquationInforCount = new ui::MaskEdBox(&pane);
        c.MedEquationInforCount->SetMask(QStringLiteral("##"));
        c.CmbEquationInforDevNumber = new ui::ComboBox(&pane);
        c.OptionGas0 = new ui::OptionButton(0, &pane);
        c.OptionGas1 = new ui::OptionButton(1, &pane);
        // Chosen before Connect, so this initial setting doesn't count as a tree click.
        c.OptionGas0->SetValue(true);
        c.TxtBroadCastDetailDeviceNumber = new ui::TextBox(&pane);
        c.TxtTelephoneDetailDeviceNumber = new ui::TextBox(&pane);
        // Hidden explicitly before the pane is shown. Showing a parent also shows the children
        // that were not hidden, and AllHidden would then fail from the start.
        for (QWidget* w : Editors())
            w->hide();
        pane.show();

        controller = std::make_shared<CountingController>();
        ModPublic::g_curController = controller;
        handlers = std::make_unique<EquationPaneGrid>(
            c,
            [this](ui::FlexGrid& grid, int side, int column, const QString& deviceNumber) {
                picked = Picked { &grid, side, column, deviceNumber, AllHidden() };
            },
            [this] { ++treeClicks; });
        // Attaches the handlers to the widgets' events. It comes after all controls exist and are
        // filled, so the setup itself triggers no handler.
        handlers->Connect();
    }
    void TearDown() override { ModPublic::g_curController.reset(); }

    std::vector<QWidget*> Editors() const
    {
        return { c.TxtEquationInforDevNumber, c.CmbEquationInforCondition, c.MedEquationInforCount,
            c.CmbEquationInforDevNumber };
    }
    // Uses isVisible, which is meaningful because SetUp shows the pane; in a hidden pane this
    // would be true no matter what the handlers did.
    bool AllHidden() const
    {
        for (QWidget* w : Editors())
            if (w->isVisible())
                return false;
        return true;
    }
    // CellBackColor reports the current cell, so the grid is moved to column 0 of the row and then
    // put back. Without the restore, a check would change the current row that the next press
    // starts from.
    ui::VbColor FirstCellColour(ui::FlexGrid& g, int row)
    {
        const int r = g.Row(), col = g.Col();
        g.SetRow(row);
        g.SetCol(0);
        const ui::VbColor colour = g.CellBackColor();
        g.SetRow(r);
        g.SetCol(col);
        return colour;
    }

    // Declared first and therefore destroyed last: the controls are its children and stay alive
    // until the handlers working on them are gone.
    QWidget pane;
    EquationPaneGrid::Controls c;
    std::shared_ptr<CountingController> controller;
    std::unique_ptr<EquationPaneGrid> handlers;
    Picked picked;
    int treeClicks = 0;
};

TEST_F(EquationPane, RightButtonOnADataCellActivatesTheGridOnly)
{
    // Opens an editor first, so the check that all are hidden proves that the press closed it.
    c.TxtEquationInforDevNumber->show();
    c.MSFGridEquationInfor->mousePressCell(2, 1, Qt::RightButton);
    EXPECT_EQ(handlers->ActiveGrid(), c.MSFGridEquationInfor);
    EXPECT_EQ(c.MSFGridEquationInfor->Tag(), QStringLiteral("1"));
    EXPECT_EQ(c.MSFGridEquationInforRight->Tag(), QStringLiteral("0"));
    EXPECT_EQ(controller->disables, 1);
    EXPECT_TRUE(AllHidden());
    EXPECT_NE(FirstCellColour(*c.MSFGridEquationInfor, 2), ModPublic::kGridMarkColor);
    EXPECT_EQ(handlers->TxtBox(), nullptr);
}

TEST_F(EquationPane, PressOnTheHeaderRowMarksTheCurrentRowAndPlacesNoEditor)
{
    // A header press has no data row of its own, so the mark goes to the row that was current
    // before, here row 3.
    c.MSFGridEquationInforRight->SetRow(3);
    c.MSFGridEquationInforRight->mousePressCell(0, 2, Qt::RightButton);
    EXPECT_EQ(c.MSFGridEquationInfor->Tag(), QStringLiteral("0"));
    EXPECT_EQ(c.MSFGridEquationInforRight->Tag(), QStringLiteral("1"));
    EXPECT_EQ(FirstCellColour(*c.MSFGridEquationInforRight, 3), ModPublic::kGridMarkColor);
    EXPECT_TRUE(AllHidden());
}

TEST_F(EquationPane, LeftPressPlacesTheEditorOfTheColumnAndMarksTheRow)
{
    ui::FlexGrid& cond = *c.MSFGridEquationInfor;
    cond.SetTextMatrix(1, 1, QStringLiteral("01002003"));
    cond.mousePressCell(1, 1);
    EXPECT_EQ(handlers->TxtBox(), c.TxtEquationInforDevNumber);
    EXPECT_TRUE(c.TxtEquationInforDevNumber->isVisible());
    EXPECT_EQ(c.TxtEquationInforDevNumber->Text(), QStringLiteral("01002003"));
    // The whole text is selected, so the first key typed replaces the old number.
    EXPECT_EQ(c.TxtEquationInforDevNumber->SelLength(), 8);
    EXPECT_EQ(FirstCellColour(cond, 1), ModPublic::kGridMarkColor);

    // An empty operator cell: the combo shows its empty (last) item.
    cond.mousePressCell(2, 2);
    EXPECT_FALSE(c.TxtEquationInforDevNumber->isVisible());
    EXPECT_EQ(handlers->CmbBox(), c.CmbEquationInforCondition);
    EXPECT_TRUE(c.CmbEquationInforCondition->isVisible());
    EXPECT_EQ(c.CmbEquationInforCondition->ListIndex(), 2);
    // Moving to row 2 gives row 1 its fixed colour back, so one marked row remains.
    EXPECT_EQ(FirstCellColour(cond, 1), cond.BackColorFixed());
    EXPECT_EQ(FirstCellColour(cond, 2), ModPublic::kGridMarkColor);

    cond.SetTextMatrix(3, 2, QStringLiteral("x"));
    cond.mousePressCell(3, 2);
    EXPECT_EQ(c.CmbEquationInforCondition->Text(), QStringLiteral("x"));

    // The action grid's second column takes the delay box, zero-filled.
    ui::FlexGrid& action = *c.MSFGridEquationInforRight;
    action.SetTextMatrix(1, 2, QStringLiteral("5"));
    action.mousePressCell(1, 2);
    EXPECT_EQ(handlers->ActiveGrid(), &action);
    EXPECT_EQ(handlers->EditBox(), c.MedEquationInforCount);
    EXPECT_FALSE(c.CmbEquationInforCondition->isVisible());
    EXPECT_TRUE(c.MedEquationInforCount->isVisible());
    EXPECT_EQ(c.MedEquationInforCount->Text(), QStringLiteral("05"));
    EXPECT_EQ(cond.Tag(), QStringLiteral("0"));
    EXPECT_EQ(action.Tag(), QStringLiteral("1"));
}

// Placing the delay box is no edit: the box shows the cell's delay without raising its change (which
// writes into the grid), whatever it held before; a cell it cannot show leaves it blank.
TEST_F(EquationPane, PlacingTheDelayBoxRaisesNoChange)
{
    ui::FlexGrid& action = *c.MSFGridEquationInforRight;
    int changes = 0;
    // Assigned after Connect, so this counter takes the place of any handler set there before.
    c.MedEquationInforCount->onChange = [&changes] { ++changes; };
    action.SetTextMatrix(1, 2, QStringLiteral("5"));
    action.SetTextMatrix(2, 2, QStringLiteral("x"));
    const struct {
        int row;
        const char* boxBefore;
        const char* shown;
    } cases[] = {
        { 1, "7", "05" }, // the delay typed in another row
        { 3, "7", "00" }, // an empty cell
        { 2, "7", "__" }, // a cell the box cannot show
        { 1, "", "05" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.row);
        c.MedEquationInforCount->SetText(QString::fromUtf8(k.boxBefore));
        // Filling the box on the line above may raise a change itself, so the count starts again
        // just before the press under test.
        changes = 0;
        action.mousePressCell(k.row, 2);
        EXPECT_EQ(handlers->EditBox(), c.MedEquationInforCount);
        EXPECT_EQ(c.MedEquationInforCount->Text(), QString::fromUtf8(k.shown));
        EXPECT_EQ(changes, 0);
    }
    // What the user types raises it.
    QTest::keyClick(c.MedEquationInforCount, Qt::Key_3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c.MedEquationInforCount->Text(), QStringLiteral("3_"));
}

TEST_F(EquationPane, DoubleClickOnTheFirstColumnOpensThePicker)
{
    ui::FlexGrid& action = *c.MSFGridEquationInforRight;
    action.SetTextMatrix(2, 1, QStringLiteral("01**2003"));
    // Columns 1 and 2 hold editable cells; a double click there must not open the picker.
    for (int col : { 1, 2 }) {
        action.doubleClickCell(2, col);
        EXPECT_EQ(picked.grid, nullptr) << col;
    }
    action.doubleClickCell(2, 0);
    EXPECT_EQ(picked.grid, &action);
    EXPECT_EQ(picked.side, EquationPaneGrid::kActionSide);
    // The click was on column 0, but the picker is told column 1, the cell whose device number it
    // receives.
    EXPECT_EQ(picked.column, 1);
    EXPECT_EQ(picked.deviceNumber, QStringLiteral("01**2003"));
    EXPECT_TRUE(AllHidden());

    // Also on the last (blank) row of the condition grid.
    ui::FlexGrid& cond = *c.MSFGridEquationInfor;
    cond.doubleClickCell(cond.Rows() - 1, 0);
    EXPECT_EQ(picked.grid, &cond);
    EXPECT_EQ(picked.side, EquationPaneGrid::kConditionSide);
    EXPECT_EQ(picked.deviceNumber, QString());
}

TEST_F(EquationPane, GasOptionShowsTheSelectedNodeAgain)
{
    // OptionGas0 is already set, so the other option goes first. Each choice gives one click: the
    // option that is switched off at the same time adds none.
    ASSERT_TRUE(c.OptionGas1->choose());
    EXPECT_EQ(treeClicks, 1);
    ASSERT_TRUE(c.OptionGas0->choose());
    EXPECT_EQ(treeClicks, 2);
}

// The broadcast and telephone code boxes take a typed code: digits and Backspace pass, any other key is
// refused; Enter selects the whole text. (They once took only "0", so a typed code became "000000".)
TEST_F(EquationPane, NumberBoxesTakeDigitsAndEnter)
{
    for (ui::TextBox* box : { c.TxtBroadCastDetailDeviceNumber, c.TxtTelephoneDetailDeviceNumber }) {
        box->show();
        box->SetText(QStringLiteral("012345"));
        // With all six digits selected, an accepted key would replace them. The refused keys below
        // must therefore leave the text standing.
        box->SetSelStart(0);
        box->SetSelLength(6);
        box->typeText(QStringLiteral("a-* "));
        EXPECT_EQ(box->Text(), QStringLiteral("012345"));
        box->typeText(QStringLiteral("5010"));
        EXPECT_EQ(box->Text(), QStringLiteral("5010"));
        // Two Backspaces turn "5010" into "50", then 1 is taken, x is refused and 3 is taken,
        // which gives "5013".
        box->typeText(QStringLiteral("\b\b1x3"));
        EXPECT_EQ(box->Text(), QStringLiteral("5013"));
        int enter = 13;
        if (box == c.TxtBroadCastDetailDeviceNumber)
            handlers->TxtBroadCastDetailDeviceNumber_KeyPress(enter);
        else
            handlers->TxtTelephoneDetailDeviceNumber_KeyPress(enter);
        EXPECT_EQ(enter, 13); // not cancelled
        EXPECT_EQ(box->SelLength(), 4);
        EXPECT_EQ(pane.focusWidget(), box);
        // A paste brings in digits as typing does, nothing else.
        box->SetSelStart(0);
        box->SetSelLength(4);
        // A paste with a letter in it is refused as a whole and not filtered; otherwise the box
        // would now hold "501". The selection stays too, so the next paste replaces the full text.
        box->paste(QStringLiteral("50a1"));
        EXPECT_EQ(box->Text(), QStringLiteral("5013"));
        box->paste(QStringLiteral("501003"));
        EXPECT_EQ(box->Text(), QStringLiteral("501003"));
    }
}

} // namespace
