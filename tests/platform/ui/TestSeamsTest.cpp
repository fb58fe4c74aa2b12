/*
 * Drives the ui controls the way a user would, with calls such as pressAndDrag, typeText, paste
 * and pickItem, then reads back what the control holds and which handlers ran. Handlers are
 * lambdas that count or append to a local list, so a test can check both the final state and the
 * order of events. The grid tests share one fixture and the menu script tests another; the
 * remaining tests build their own controls. The reporter for dropped characters, the status bar
 * clock and the default locale outlive a single control, so the tests that set them put them back
 * at the end.
 */
#include "ComboBox.h"
#include "FlexGrid.h"
#include "FlexGridSnapshot.h"
#include "ImageCombo.h"
#include "KeyPressFilter.h"
#include "MaskEdBox.h"
#include "MenuScript.h"
#include "PastedText.h"
#include "PictureBox.h"
#include "PopupMenu.h"
#include "Printer.h"
#include "ProgressBar.h"
#include "StatusBar.h"
#include "TextBox.h"
#include "Toolbar.h"
#include "UiControl.h"
#include "UpDown.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace ui;

namespace
{

// A 30 x 5 grid in a shown pane, showing about ten data rows.
class GridDriver : public ::testing::Test
{
protected:
    // Fills each cell with its own row and column, so (2,1) holds 2.1 and a text tells which cell
    // it came from. Row 0 and column 0 are filled too, though selections made from the header and
    // the key column start at 1.
    void SetUp() override
    {
        pane.resize(600, 400);
        // Owned by the pane as its Qt parent, which deletes it.
        grid = new FlexGrid(&pane);
        grid->setGeometry(0, 0, 500, 220);
        ASSERT_TRUE(grid->SetRows(30));
        ASSERT_TRUE(grid->SetCols(5));
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 5; ++c)
                grid->SetTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
        // Set after the grid is filled, so scrolls counts only what a test causes.
        grid->onScroll = [this] { ++scrolls; };
        pane.show();
    }
    // Gives the anchor and the far end as Row,Col-RowSel,ColSel: a drag from (2,1) to (5,3) reads
    // 2,1-5,3, a single cell 2,2-2,2.
    QString selection() const
    {
        return QStringLiteral("%1,%2-%3,%4")
            .arg(grid->Row())
            .arg(grid->Col())
            .arg(grid->RowSel())
            .arg(grid->ColSel());
    }

    QWidget pane;
    FlexGrid* grid = nullptr;
    int scrolls = 0;
};

// The MouseDown handler places an editor and the test types into it while the button is held; the
// drag then extends RowSel from the anchor the handler left.
TEST_F(GridDriver, PressAndDragTypesIntoThePlacedEditorAndExtendsTheSelection)
{
    // A child of the pane, yet on the stack: a test's locals are destroyed before the fixture's
    // members, so the editor leaves the pane's children before the pane deletes the rest.
    TextBox editor(&pane);
    editor.hide();
    QStringList events;
    grid->onMouseDown = [&](int, int, Twips, Twips) {
        events << "MouseDown " + selection();
        // The cell position counts from the grid's corner. It serves as a pane position here only
        // because the grid sits at 0,0.
        ui::Move(&editor, grid->CellLeft(), grid->CellTop(), grid->CellWidth(), grid->CellHeight());
        editor.show();
        editor.SetText(grid->Text());
    };
    grid->onClick = [&] { events << "Click " + selection(); };
    // The x lands behind 2.1 because onMouseDown has filled the editor by the time the callback
    // runs. Click comes after the drag and so sees the whole range, while MouseDown saw only the
    // anchor cell.
    grid->pressAndDrag(2, 1, 5, 3, [&] { editor.typeText(QStringLiteral("x")); });
    EXPECT_EQ(editor.Text(), QStringLiteral("2.1x"));
    EXPECT_EQ(events, QStringList({ "MouseDown 2,1-2,1", "Click 2,1-5,3" }));
    EXPECT_EQ(grid->MouseRow(), 5);
}

TEST_F(GridDriver, DragPastTheBottomEdgeScrollsUntilTheTargetRowShows)
{
    // Rows 3 and 25 cannot show together, so the anchor has to survive being scrolled out of view.
    // How many scrolls it takes is left open.
    grid->pressAndDrag(3, 2, 25, 2);
    EXPECT_EQ(selection(), QStringLiteral("3,2-25,2"));
    EXPECT_TRUE(grid->RowIsVisible(25));
    EXPECT_GT(scrolls, 0);
}

TEST_F(GridDriver, WheelScrollsWithoutTouchingTheSelection)
{
    grid->clickCell(2, 2);
    grid->wheelScroll(2);
    // Two notches of three rows move the top row from 1 to 7, and onScroll runs once for the call,
    // not once per row.
    EXPECT_EQ(grid->TopRow(), 7);
    EXPECT_EQ(scrolls, 1);
    grid->wheelScroll(-5); // stops at the first row
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_EQ(selection(), QStringLiteral("2,2-2,2"));
}

TEST_F(GridDriver, RightClickLeavesTheSelectionAndHeaderKeyColumnClicksSelectLines)
{
    // A range is made first, so that a right click which collapsed it would show. A header click
    // then takes rows 1 to 29 of its column, a key column click columns 1 to 4 of its row, and a
    // click with Ctrl goes back to a single cell.
    grid->clickCell(4, 2);
    grid->shiftClick(6, 3);
    grid->rightClickCell(8, 1);
    EXPECT_EQ(selection(), QStringLiteral("4,2-6,3"));
    EXPECT_EQ(grid->MouseRow(), 8);
    grid->clickHeader(3);
    EXPECT_EQ(selection(), QStringLiteral("1,3-29,3"));
    grid->clickKeyColumn(5);
    EXPECT_EQ(selection(), QStringLiteral("5,1-5,4"));
    grid->ctrlClick(7, 2);
    EXPECT_EQ(selection(), QStringLiteral("7,2-7,2"));
}

TEST_F(GridDriver, EditorPlacedOverACellReportsThatCell)
{
    TextBox editor(&pane);
    ASSERT_TRUE(grid->SetRow(3));
    ASSERT_TRUE(grid->SetCol(2));
    // The grid's own position is added because the editor is placed in the pane, while CellLeft
    // and CellTop count from the grid.
    ui::Move(&editor, ui::Left(grid) + grid->CellLeft(), ui::Top(grid) + grid->CellTop(), grid->CellWidth(),
        grid->CellHeight());
    EXPECT_EQ(grid->cellCoveredBy(&editor), std::make_pair(3, 2));
    TextBox elsewhere; // not beside the grid
    EXPECT_FALSE(grid->cellCoveredBy(&elsewhere));
}

// A paste brings into a text box or a combo's edit part only what typing could: the control characters
// it carries are dropped where they come in and handed to the reporter once the paste is done; a text
// set by code keeps its own.
TEST(EditorDriver, PasteDropsWhatTypingCouldNotBringAndReportsIt)
{
    QStringList reports;
    // Not tied to one control: the box and the combo below both report through it. It refers to
    // the local list, so it has to be cleared before the test returns.
    SetUntypeableReporter([&reports](const QString& dropped) { reports << dropped; });
    TextBox box;
    box.SetText(QStringLiteral("a\tb"));
    box.setCursorPosition(3);
    // Five characters are pasted and two remain, so the cursor goes from 3 to 5. The tab that
    // SetText brought stays where it is.
    box.paste(QStringLiteral("c\r\nd") + QChar(u'\a'));
    EXPECT_EQ(box.Text(), QStringLiteral("a\tbcd"));
    EXPECT_EQ(box.cursorPosition(), 5);
    EXPECT_TRUE(reports.isEmpty()) << "named once the paste is done";
    // The report waits for the event loop, so events must be processed before the list is read.
    // One paste gives one entry, its dropped characters joined in their order.
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, QStringList { QStringLiteral("\r\n") + QChar(u'\a') });

    reports.clear();
    ComboBox combo(nullptr, vbComboDropdown);
    combo.SetText(QStringLiteral("x"));
    combo.lineEdit()->setCursorPosition(1);
    // Goes straight to the line edit and meets the same filter, so the rule does not depend on a
    // paste method of the control.
    combo.lineEdit()->insert(QStringLiteral("\ty") + QChar(u'\0'));
    EXPECT_EQ(combo.Text(), QStringLiteral("xy"));
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, QStringList { QStringLiteral("\t") + QChar(u'\0') });

    // A paste of nothing but what typing brings names nothing.
    reports.clear();
    box.paste(QStringLiteral("e"));
    QCoreApplication::processEvents();
    EXPECT_EQ(box.Text(), QStringLiteral("a\tbcde"));
    EXPECT_TRUE(reports.isEmpty());
    SetUntypeableReporter(nullptr);
}

// Context-menu paste raises Change but no KeyPress; MaxLength and the mask still hold.
TEST(EditorDriver, PasteKeyAndDoubleClickSeams)
{
    TextBox box;
    box.SetMaxLength(3);
    box.SetText(QStringLiteral("ab"));
    int changes = 0, keyPresses = 0, dblClicks = 0;
    box.onChange = [&] { ++changes; };
    box.onKeyPress = [&](int&) { ++keyPresses; };
    box.onDblClick = [&] { ++dblClicks; };
    box.setCursorPosition(2);
    // MaxLength 3 leaves one place behind ab, so only x goes in, with a single Change for the
    // whole paste.
    box.paste(QStringLiteral("xyz"));
    EXPECT_EQ(box.Text(), QStringLiteral("abx"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(keyPresses, 0);
    box.dblClick();
    EXPECT_EQ(dblClicks, 1);
    QList<int> keys;
    // Replaces the counting handler. The code is noted before it is zeroed, so the list shows what
    // arrived although the handler drops it.
    box.onKeyPress = [&](int& key) {
        keys << key;
        key = 0; // a dropped Ctrl+V pastes nothing
    };
    ui::pressKey(&box, Qt::Key_V, Qt::ControlModifier);
    ui::pressKey(&box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(keys, QList<int>({ 22, vbKeyReturn }));

    MaskEdBox mask;
    mask.SetMask(QStringLiteral("###-###"));
    // Shorter than the mask: the missing places are filled with blanks, so this is held as
    // 12_-3__, and the paste at index 2 fills the first blank.
    ASSERT_TRUE(mask.SetText(QStringLiteral("12_-3")));
    int maskChanges = 0;
    mask.onChange = [&] { ++maskChanges; };
    mask.setCursorPosition(2);
    EXPECT_TRUE(mask.paste(QStringLiteral("9")));
    EXPECT_EQ(mask.Text(), QStringLiteral("129-3__"));
    mask.setCursorPosition(4);
    // Three digit places remain from index 4. The x fits none of them and 1234 is one too long;
    // both are refused whole, with no partial write and no Change, which leaves the count at 1.
    EXPECT_FALSE(mask.paste(QStringLiteral("x")));
    EXPECT_FALSE(mask.paste(QStringLiteral("1234"))); // would overwrite past the end
    EXPECT_EQ(mask.Text(), QStringLiteral("129-3__"));
    EXPECT_EQ(maskChanges, 1);
}

// Ctrl+V reaches KeyPress as 22; dropping it blocks the keyboard paste, letting it through pastes.
TEST(EditorDriver, DroppingKeyAscii22BlocksAKeyboardPaste)
{
    QApplication::clipboard()->setText(QStringLiteral("77"));
    // Both rounds press the same key over the same clipboard text, so the empty box in the first
    // is due to the handler and not to a paste that never worked.
    for (const bool drop : { true, false }) {
        TextBox box;
        box.onKeyPress = [&](int& key) {
            if (drop && key == 22)
                key = 0;
        };
        ui::pressKey(&box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.Text(), drop ? QString() : QStringLiteral("77")) << drop;
    }
}

// The typing limit holds for whatever way the user brings text in: what is past it is dropped, over
// a selection too; a text set by code stays whole, and deleting from it is still an edit.
TEST(EditorDriver, TypingLimitHoldsForEveryUserEdit)
{
    const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    QApplication::clipboard()->setText(thirty);
    struct Case {
        const char* name;
        std::function<void(TextBox&)> edit;
        int changes; // into the empty box: one per key typed, one for a whole paste
    };
    // Each way brings in the same 30 characters. Typed singly, the first 20 raise a Change each
    // and the last 10 raise none; the other ways deliver the text in one piece.
    const Case cases[] = {
        { "typed", [&](TextBox& box) { box.typeText(thirty); }, 20 },
        { "Ctrl+V", [](TextBox& box) { ui::pressKey(&box, Qt::Key_V, Qt::ControlModifier); }, 1 },
        { "Shift+Insert", [](TextBox& box) { ui::pressKey(&box, Qt::Key_Insert, Qt::ShiftModifier); }, 1 },
        { "context menu", [&](TextBox& box) { box.paste(thirty); }, 1 },
        { "input method",
            [&](TextBox& box) {
                QInputMethodEvent commit;
                commit.setCommitString(thirty);
                QApplication::sendEvent(&box, &commit);
            },
            1 },
    };
    for (const Case& c : cases) {
        TextBox box;
        box.SetTypingLimit(20);
        int changes = 0;
        box.onChange = [&] { ++changes; };
        c.edit(box);
        EXPECT_EQ(box.Text(), thirty.left(20)) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;

        // Pasted between kept characters, over a selection: only what fits goes in.
        box.SetText(QStringLiteral("0123456789ABCDEF"));
        // Two of 16 characters are replaced: 14 stay, so 6 more fit under the limit of 20. The
        // cursor ends behind them, at 4 + 6 = 10.
        box.setSelection(4, 2);
        c.edit(box);
        EXPECT_EQ(box.Text(), QStringLiteral("0123") + thirty.left(6) + QStringLiteral("6789ABCDEF"))
            << c.name;
        EXPECT_EQ(box.cursorPosition(), 10) << c.name;

        // A longer text set by code is shown whole and takes nothing more.
        const QString longer = QStringLiteral("一号楼东区消防控制室主机甲一号楼东区乙丙丁戊");
        // 22 characters, already over 20, so nothing can be added at any position.
        box.SetText(longer);
        box.setCursorPosition(3);
        c.edit(box);
        EXPECT_EQ(box.Text(), longer) << c.name;
        box.setCursorPosition(3);
        // Removes the character at index 2 and leaves 21, still over the limit. A check on the
        // length alone would refuse this and keep the user from shortening the text.
        ui::pressKey(&box, Qt::Key_Backspace);
        EXPECT_EQ(box.Text(), longer.left(2) + longer.mid(3)) << c.name;
    }
}

// Over a longer text set by code, a run replaced by a text of the same length brings in only what keeps
// the text within the limit, however it comes in.
TEST(EditorDriver, TypingLimitHoldsOverALongerTextSetByCode)
{
    const QString longer = QStringLiteral("一号楼东区消防控制室主机甲一号楼东区乙丙丁戊");
    ASSERT_EQ(longer.size(), 22);
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    const std::pair<const char*, std::function<void(TextBox&)>> edits[] = {
        { "Ctrl+V", [](TextBox& box) { ui::pressKey(&box, Qt::Key_V, Qt::ControlModifier); } },
        { "input method",
            [](TextBox& box) {
                QInputMethodEvent commit;
                commit.setCommitString(QStringLiteral("xyz"));
                QApplication::sendEvent(&box, &commit);
            } },
    };
    for (const auto& [name, edit] : edits) {
        TextBox box;
        box.SetTypingLimit(20);
        box.SetText(longer);
        // Taking out 3 of 22 characters leaves 19, so one place is free and only x goes in. Three
        // for three would keep the length at 22, so a check that merely refuses growth would let
        // xyz through whole.
        box.setSelection(3, 3);
        edit(box);
        EXPECT_EQ(box.Text(), longer.left(3) + QStringLiteral("x") + longer.mid(6)) << name;
    }
}

// A combo's typing rule holds for whatever way the user brings text into its edit part: what the rule
// refuses is dropped where it comes in, over a selection too, also where the rule is about the kind of
// characters (a text with a Chinese character holds 10 here, one of letters 20). A text set by code or
// picked from the list stays whole and takes nothing more; deleting from it is still an edit.
TEST(EditorDriver, ComboTypingRuleHoldsForEveryUserEdit)
{
    const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    QApplication::clipboard()->setText(thirty);
    // Judges the whole text an edit would give, not just the part brought in, since one new
    // character can lower the limit for the rest. The first character above 0x7F settles it at 10.
    const auto rule = [](const QString& text) {
        for (const QChar c : text)
            if (c.unicode() > 0x7F)
                return text.size() <= 10;
        return text.size() <= 20;
    };
    struct Case {
        const char* name;
        std::function<void(QLineEdit&, const QString&)> edit;
    };
    const Case cases[] = {
        { "typed",
            [](QLineEdit& edit, const QString& text) {
                for (const QChar ch : text) {
                    // The key code can be 0 because the line edit inserts the event's text.
                    // sendEvent returns after handling it, so each character is judged against the
                    // text the one before left.
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(&edit, &press);
                }
            } },
        { "Ctrl+V",
            [](QLineEdit& edit, const QString& text) {
                // Set on each call, since the steps below bring in different texts.
                QApplication::clipboard()->setText(text);
                ui::pressKey(&edit, Qt::Key_V, Qt::ControlModifier);
            } },
        { "input method",
            [](QLineEdit& edit, const QString& text) {
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QApplication::sendEvent(&edit, &commit);
            } },
    };
    for (const Case& c : cases) {
        ComboBox combo;
        combo.AddItem(QStringLiteral("一号楼东区消防控制室主机甲"));
        combo.SetTypingRule(rule);
        QLineEdit& edit = *combo.lineEdit();
        QStringList changes;
        combo.onChange = [&] { changes << combo.Text(); };
        c.edit(edit, thirty);
        EXPECT_EQ(combo.Text(), thirty.left(20)) << c.name;
        // value gives an empty string for an index out of range, so a Change that never came fails
        // the comparison instead of reading outside the list.
        EXPECT_EQ(changes.value(changes.size() - 1), thirty.left(20)) << c.name;

        // Over a selection between kept characters: only what fits goes in.
        combo.SetText(QStringLiteral("0123456789ABCDEF"));
        edit.setSelection(4, 2);
        c.edit(edit, thirty);
        EXPECT_EQ(combo.Text(), QStringLiteral("0123") + thirty.left(6) + QStringLiteral("6789ABCDEF")) << c.name;
        // A Chinese character makes it a text of 10 at most.
        combo.SetText(QStringLiteral("ABCDEFGH"));
        edit.setCursorPosition(8);
        // Eight letters are well within 20, but 甲 brings the limit down to 10: 甲 makes 9, 乙 makes
        // 10, 丙 would make 11. The longest beginning the rule accepts goes in, also when the text
        // arrives in one piece.
        c.edit(edit, QStringLiteral("甲乙丙丁"));
        EXPECT_EQ(combo.Text(), QStringLiteral("ABCDEFGH甲乙")) << c.name;

        // A longer text picked from the list is shown whole and takes nothing more.
        changes.clear();
        // The item has 13 characters, over its limit of 10. As changes was emptied before the
        // pick, the check below covers both steps: neither picking an item nor the refused x
        // raises Change.
        ASSERT_TRUE(combo.pickItem(0));
        const QString longer = combo.Text();
        ASSERT_GT(longer.size(), 10);
        edit.setCursorPosition(3);
        c.edit(edit, QStringLiteral("x"));
        EXPECT_EQ(combo.Text(), longer) << c.name;
        EXPECT_TRUE(changes.isEmpty()) << c.name;
        edit.setCursorPosition(3);
        // Leaves 12 characters, which the rule itself would refuse; a deletion passes all the
        // same.
        ui::pressKey(&edit, Qt::Key_Backspace);
        EXPECT_EQ(combo.Text(), longer.left(2) + longer.mid(3)) << c.name;
    }
}

TEST(EditorDriver, ImageItemPickedByKeyAndSpinSteps)
{
    ImageCombo combo;
    ASSERT_TRUE(combo.AddItem(QStringLiteral("key99"), QStringLiteral("99-未定义")));
    ASSERT_TRUE(combo.AddItem(QStringLiteral("key01"), QStringLiteral("01-感烟")));
    QStringList clicks;
    // SelectedKey already gives the new item when the handler runs. An unknown key returns false
    // and raises no click, so the list keeps one entry.
    combo.onClick = [&] { clicks << combo.SelectedKey(); };
    EXPECT_TRUE(combo.pickImageItem(QStringLiteral("key01")));
    EXPECT_FALSE(combo.pickImageItem(QStringLiteral("key02")));
    EXPECT_EQ(clicks, QStringList({ "key01" }));

    UpDown spin;
    int ups = 0, downs = 0;
    spin.onUpClick = [&] { ++ups; };
    spin.onDownClick = [&] { ++downs; };
    // The argument is a number of arrow clicks: the handler runs three times, not once with a step
    // of 3.
    spin.spinUp(3);
    spin.spinDown(2);
    EXPECT_EQ(ups, 3);
    EXPECT_EQ(downs, 2);
}

TEST(FlexGridSnapshot, CapturesCellsColoursHiddenColumnsAndRendersText)
{
    FlexGrid grid;
    ASSERT_TRUE(grid.SetRows(3));
    ASSERT_TRUE(grid.SetCols(3));
    // The signs in front of a caption set its alignment and are not part of it. The blank behind
    // 名称 is, and the header texts keep it.
    grid.SetFormatString(QStringLiteral("^序号|<名称 |类型"));
    // Tabs part the cells, and the row goes in at index 1, ahead of the two empty ones: 3 rows
    // become 4, and the dump ends in two lines of bare separators.
    ASSERT_TRUE(grid.AddItem(QStringLiteral("1\t \tA"), 1));
    ASSERT_TRUE(grid.SetRow(1));
    ASSERT_TRUE(grid.SetCol(0));
    // Cell colours go to the current cell, so Row and Col are set first: this one reaches (1,0),
    // the text colour below (1,2).
    grid.SetCellBackColor(255);
    ASSERT_TRUE(grid.SetCol(2));
    // Black is 0, and a colour set to 0 still counts as set: the dump marks it {f=0}.
    grid.SetCellForeColor(0);
    // A width of zero hides the column, but its cells stay in the snapshot, so A still appears in
    // the dump.
    ASSERT_TRUE(grid.SetColWidth(2, Twips(0)));
    ASSERT_TRUE(grid.SetRowSel(2));

    const FlexGridSnapshot snap = FlexGridSnapshot::Of(grid);
    EXPECT_EQ(snap.rows, 4);
    EXPECT_EQ(snap.row, 1);
    EXPECT_EQ(snap.col, 2);
    EXPECT_EQ(snap.rowSel, 2);
    EXPECT_TRUE(snap.ColumnHidden(2));
    EXPECT_FALSE(snap.ColumnHidden(1));
    EXPECT_TRUE(snap.redraw);
    EXPECT_EQ(snap.HeaderTexts(), QStringList({ "序号", "名称 ", "类型" }));
    EXPECT_EQ(snap.cells[1][0].backColor, 255);
    EXPECT_EQ(snap.cells[1][2].foreColor, 0);
    // No colour was set on this header cell; the snapshot gives the one that applies to fixed
    // cells.
    EXPECT_EQ(snap.cells[0][0].backColor, grid.BackColorFixed());
    EXPECT_EQ(snap.TextDump(), QStringLiteral("序号|名称 |类型\n1| |A\n||\n||"));
    EXPECT_EQ(snap.TextDump(true).section(QLatin1Char('\n'), 1, 1), QStringLiteral("1{b=255}| |A{f=0}"));
}

class MenuScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Naming std::pair in the first entry gives the list its type, so the others can be plain
        // braces. The dash captions make items 2 and 4 separators.
        for (auto [index, caption] :
            { std::pair { 1, "递增" }, { 2, "-" }, { 3, "递减" }, { 4, "-" }, { 5, "清空" } })
            ASSERT_TRUE(menu.AddItem(index, QString::fromUtf8(caption)));
        menu.onClick = [this](int index) { clicks << index; };
    }
    PopupMenu menu { QStringLiteral("menuChangeNumber") };
    QList<int> clicks;
};

TEST_F(MenuScriptTest, AnswersInOrderAndRecordsTheItemsAtPopupTime)
{
    MenuScript script;
    // Popup takes the next answer while it runs, so the answers are queued before the menu opens.
    script.Pick(5, QStringLiteral("menuChangeNumber"));
    script.Dismiss();
    // Item 3 is hidden only for the first popup and item 1 disabled only for the second. The
    // checks below would fail if the script looked at the live menu instead of keeping its state
    // at each popup.
    menu.SetItemVisible(3, false);
    EXPECT_TRUE(menu.Popup());
    menu.SetItemVisible(3, true);
    menu.SetItemEnabled(1, false);
    EXPECT_FALSE(menu.Popup()); // dismissed: nothing ran
    EXPECT_EQ(clicks, QList<int>({ 5 }));

    ASSERT_EQ(script.Popups().size(), 2u);
    const MenuScript::Popup& first = script.Popups()[0];
    EXPECT_EQ(first.menu, QStringLiteral("menuChangeNumber"));
    EXPECT_EQ(MenuScript::VisibleCaptions(first), QStringList({ "递增", "-", "-", "清空" }));
    EXPECT_EQ(first.answer, 5);
    EXPECT_FALSE(script.Popups()[1].answer.has_value());
    EXPECT_FALSE(script.Popups()[1].items[0].enabled);
    EXPECT_TRUE(script.Errors().isEmpty());
    EXPECT_EQ(script.Unused(), 0);
}

TEST_F(MenuScriptTest, UnexpectedPopupsWrongMenusAndUnchoosableItemsAreErrors)
{
    {
        // Three answers meet four popups. The separator cannot be chosen, the second answer names
        // another menu, the third names none and so fits this one, and the fourth popup finds no
        // answer. That makes three errors, and clicks on 1 and 3.
        MenuScript script;
        script.Pick(2); // a separator
        script.Pick(1, QStringLiteral("menuCopyPaste"));
        script.Pick(3);
        EXPECT_FALSE(menu.Popup());
        EXPECT_TRUE(menu.Popup()); // the wrong menu is reported, the pick still runs
        EXPECT_TRUE(menu.Popup());
        EXPECT_FALSE(menu.Popup()); // nothing left: unexpected, dismissed
        EXPECT_EQ(script.Errors().size(), 3);
        EXPECT_FALSE(script.Popups().back().expected);
    }
    // The chooser is gone with the script.
    EXPECT_FALSE(PopupMenu::PopupChooser());
    EXPECT_EQ(clicks, QList<int>({ 1, 3 }));
}

TEST(MenuCaption, DashCaptionMakesAndUnmakesASeparator)
{
    PopupMenu menu(QStringLiteral("menuLoopOperator"));
    ASSERT_TRUE(menu.AddItem(1, QStringLiteral("-")));
    EXPECT_EQ(menu.Caption(1), QStringLiteral("-"));
    // A separator refuses the click. Its index survives the change of caption, so the same item
    // can be clicked afterwards and reports 1.
    EXPECT_FALSE(menu.clickItem(1));
    int clicked = 0;
    menu.onClick = [&](int index) { clicked = index; };
    ASSERT_TRUE(menu.SetCaption(1, QStringLiteral("添加回路")));
    EXPECT_TRUE(menu.clickItem(1));
    EXPECT_EQ(clicked, 1);
}

TEST(ProgressHistory, RecordsAcceptedSetsAndVisibilityButNotIgnoredValues)
{
    QWidget frame;
    ProgressBar bar(&frame);
    // Shown before recording starts, so the history opens with SetMax and its first entry is
    // already visible.
    frame.show();
    bar.SetRecordHistory(true);
    bar.SetMax(3);
    for (double v : { 1.0, 2.0, 4.0, 3.0 })
        bar.SetValue(v); // 4 is out of range: ignored, not recorded
    bar.hide();
    // Pulls the value from 3 down to 0 in the same entry. Qt turns a progress bar whose minimum
    // and maximum are both 0 into a busy indicator, hence the last check.
    bar.SetMax(0);
    using S = ProgressBar::State;
    EXPECT_EQ(bar.History(),
        std::vector<S>({ { 3, 0, true }, { 3, 1, true }, { 3, 2, true }, { 3, 3, true }, { 3, 3, false },
            { 0, 0, false } }));
    EXPECT_FALSE(bar.isBusyIndicator());
}

TEST(StatusBarPanels, DateAndTimePanelsFollowTheClockAndTextsAreRecorded)
{
    QDateTime now(QDate(2024, 3, 5), QTime(9, 7, 30));
    // The clock is static, not part of one bar, and the lambda reads now by reference, so
    // assigning to now moves the time on. It must be taken out again before now goes out of scope.
    StatusBar::SetClock([&] { return now; });
    StatusBar bar;
    bar.Add(Twips(5440));
    bar.Add(Twips(1440), true);
    bar.Add(Twips(1440), false, sbrDate);
    bar.Add(Twips(1440), false, sbrTime);
    EXPECT_TRUE(bar.ClockRunning());
    // Panels count from 1, so the date is in 3 and the time in 4. The style of a fifth, which does
    // not exist, is -1.
    EXPECT_EQ(bar.PanelText(3), StatusBar::DateText(now));
    EXPECT_EQ(bar.PanelText(4), StatusBar::TimeText(now));
    now = QDateTime(QDate(2024, 3, 6), QTime(0, 1, 0));
    bar.RefreshClockPanels(); // what the timer does each second
    EXPECT_EQ(bar.PanelText(3), StatusBar::DateText(now));
    EXPECT_EQ(bar.PanelText(4), StatusBar::TimeText(now));
    EXPECT_EQ(bar.PanelStyle(4), sbrTime);
    EXPECT_EQ(bar.PanelStyle(5), -1);

    // The Chinese short date and a 24-hour time, whatever the machine's locale.
    const QLocale previous;
    for (const QLocale& locale : { QLocale(QLocale::English, QLocale::UnitedStates),
             QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Chinese, QLocale::China) }) {
        QLocale::setDefault(locale);
        // The day shows that no zero is put before it, the hour that it is not cut to 12, and the
        // minutes that they do get their zero; the seconds are left out.
        now = QDateTime(QDate(2026, 12, 3), QTime(13, 5, 9));
        bar.RefreshClockPanels();
        EXPECT_EQ(bar.PanelText(3), QStringLiteral("2026/12/3")) << locale.name().toStdString();
        EXPECT_EQ(bar.PanelText(4), QStringLiteral("13:05")) << locale.name().toStdString();
    }
    QLocale::setDefault(previous);

    // Turned on only here, so the clock texts above are not in the history. Clearing the panel is
    // recorded like the two other sets, which makes three.
    bar.SetRecordHistory(true);
    bar.SetPanelText(1, QStringLiteral("正在 下载 设备:1/2"));
    bar.SetPanelText(1, QStringLiteral("正在 下载 设备:2/2"));
    bar.SetPanelText(1, QString());
    EXPECT_EQ(bar.History().size(), 3u);
    EXPECT_EQ(bar.History()[1], std::make_pair(1, QStringLiteral("正在 下载 设备:2/2")));
    StatusBar::SetClock(nullptr);
}

// NewPage is lazy: 27 lines per page, a break after every 27th line.
TEST(PrinterPages, PageBreakAfterTheLastLineLeavesNoEmptyPage)
{
    struct Case {
        int lines;
        int pages;
    };
    constexpr int kLinesPerPage = 27;
    // With 27 or 54 lines the last NewPage has nothing after it and adds no page; with 28 or 55
    // the one extra line opens the next page.
    for (const Case& c : { Case { 27, 1 }, Case { 28, 2 }, Case { 54, 2 }, Case { 55, 3 } }) {
        Printer printer(nullptr);
        printer.SetFontSize(12);
        for (int i = 1; i <= c.lines; ++i) {
            printer.SetCurrentX(10);
            printer.SetCurrentY(10 + (i - 1) % kLinesPerPage * 10);
            ASSERT_TRUE(printer.Print(QString::number(i)));
            if (i % kLinesPerPage == 0) {
                ASSERT_TRUE(printer.NewPage());
            }
        }
        ASSERT_TRUE(printer.EndDoc());
        EXPECT_EQ(printer.PageCount(), c.pages) << c.lines << " lines";
        // Pages count from 1, so this is the last one. It must hold the last line, in the font
        // size set once before the first page.
        const auto last = printer.printedOn(c.pages);
        ASSERT_FALSE(last.empty());
        EXPECT_EQ(last.back().text, QString::number(c.lines));
        EXPECT_EQ(last.back().fontSize, 12);
    }
}

TEST(PrinterPages, NewPageBeforeAnythingOrTwiceMakesOneBreak)
{
    Printer printer(nullptr);
    // A break takes effect only between two prints, so this one and the second of the pair below
    // add nothing: a is on page 1, b on page 2.
    printer.NewPage();
    printer.Print(QStringLiteral("a"));
    printer.NewPage();
    printer.NewPage();
    printer.SetFontSize(9);
    printer.Print(QStringLiteral("b"));
    EXPECT_EQ(printer.PageCount(), 2);
    ASSERT_EQ(printer.printed().size(), 2u);
    EXPECT_EQ(printer.printed()[0].page, 1);
    EXPECT_EQ(printer.printed()[1].page, 2);
    EXPECT_EQ(printer.printed()[1].fontSize, 9);
}

// The zone view hides buttons 1, 2, 3, 5, 6, 7 by position, separators counted.
TEST(ToolbarPositions, IndexCountsSeparatorsAndClicksNeedAnEnabledShownToolbar)
{
    QWidget window;
    Toolbar bar(&window);
    ASSERT_TRUE(bar.Add(QStringLiteral("New"), QStringLiteral("新建")));
    // A separator takes a position but has no key, so Save is at 3 and New Equ at 5. Looking up
    // the empty key gives 0, not the first separator.
    ASSERT_TRUE(bar.Add(QString(), QString(), 0, tbrSeparator));
    ASSERT_TRUE(bar.Add(QStringLiteral("Save"), QStringLiteral("保存")));
    ASSERT_TRUE(bar.Add(QString(), QString(), 0, tbrSeparator));
    ASSERT_TRUE(bar.Add(QStringLiteral("New Equ"), QStringLiteral("新方程")));
    window.show();
    QStringList clicks;
    bar.onButtonClick = [&](const QString& key) { clicks << key; };

    EXPECT_EQ(bar.ButtonIndex(QStringLiteral("Save")), 3);
    EXPECT_EQ(bar.ButtonIndex(QString()), 0);
    EXPECT_TRUE(bar.IsSeparator(2));
    EXPECT_EQ(bar.ButtonCaption(5), QStringLiteral("新方程"));
    EXPECT_TRUE(bar.SetButtonVisible(1, false));
    EXPECT_TRUE(bar.SetButtonEnabled(3, false));
    EXPECT_FALSE(bar.SetButtonVisible(6, false));
    EXPECT_FALSE(bar.ButtonVisible(QStringLiteral("New")));
    EXPECT_FALSE(bar.ButtonEnabled(QStringLiteral("Save")));

    struct Case {
        const char* name;
        std::function<bool()> click;
        bool fires;
    };
    // The missing key differs from Save only in its first letter's case, so keys are compared
    // exactly.
    const Case cases[] = {
        { "hidden button", [&] { return bar.clickButton(1); }, false },
        { "separator", [&] { return bar.clickButton(2); }, false },
        { "disabled button", [&] { return bar.clickButton(QStringLiteral("Save")); }, false },
        { "missing key", [&] { return bar.clickButton(QStringLiteral("save")); }, false },
        { "by position", [&] { return bar.clickButton(5); }, true },
        { "disabled toolbar",
            [&] {
                ui::SetEnabled(&bar, false);
                // Held until the toolbar is enabled again, so a case placed after this one would
                // not meet a disabled toolbar.
                const bool fired = bar.clickButton(QStringLiteral("New Equ"));
                ui::SetEnabled(&bar, true);
                return fired;
            },
            false },
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the return value and the handler can be checked against
        // each other.
        clicks.clear();
        EXPECT_EQ(c.click(), c.fires) << c.name;
        EXPECT_EQ(clicks.size(), c.fires ? 1 : 0) << c.name;
    }
    // This list counts from 0 where positions count from 1: states[4] is position 5. Hidden
    // buttons and separators keep their entries.
    const auto states = bar.buttons();
    ASSERT_EQ(states.size(), 5u);
    EXPECT_FALSE(states[0].visible);
    EXPECT_TRUE(states[1].separator);
    EXPECT_FALSE(states[2].enabled);
    EXPECT_EQ(states[4].key, QStringLiteral("New Equ"));
}

TEST(PictureBoxPane, ScaleSizeInTwipsAndResizeRaisedOnEveryChange)
{
    PictureBox box;
    int resizes = 0;
    box.onResize = [&] { ++resizes; };
    box.resize(100, 40);
    box.show();
    box.resize(200, 40);
    // 200 x 40 pixels at 15 twips each give 3000 x 600.
    EXPECT_EQ(box.ScaleWidth(), Twips(3000));
    EXPECT_EQ(box.ScaleHeight(), Twips(600));
    // The exact count is left open: Qt holds back the resize event of a widget not yet shown, so
    // calls and events need not match one to one.
    EXPECT_GE(resizes, 1);
    EXPECT_FALSE(box.LoadPicture(QStringLiteral("/nonexistent/logo.ico")));
    EXPECT_TRUE(box.Picture().isNull());
}

} // namespace
