/*
 * Covers the smaller controls and two application-wide helpers, mostly by counting or listing the
 * events that an action raises. Actions come from code through the setters or from a simulated
 * user through helpers such as tick, choose and clickTab, Qt key events and mouse clicks, and the
 * tests pin down which of them raise an event and in what order. A QuietScope on the stack
 * silences the events of code changes for as long as it lives. The popup chooser, the DoEvents
 * hook and the busy cursor are state shared by the whole program, so the tests that set them also
 * put them back.
 */
#include "AppEvents.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "Label.h"
#include "ListView.h"
#include "OptionButton.h"
#include "PopupMenu.h"
#include "ProgressBar.h"
#include "QuietScope.h"
#include "TabStrip.h"
#include "TextBox.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace ui;

namespace
{

// Code changes that raise Click / Change, and the same changes inside a QuietScope: one table.
TEST(CodeChangeEvents, MatrixWithAndWithoutQuietScope)
{
    // Each case builds its own control, so the loud and the quiet run do not influence each other.
    struct Case {
        const char* name;
        std::function<int(bool quiet)> run; // answers the number of events raised
        int expected;
    };
    const Case cases[] = {
        { "CheckBox Value to a new value",
            [](bool quiet) {
                CheckBox box;
                int n = 0;
                box.onClick = [&] { ++n; };
                // The scope is created only for the quiet run, after the control has been set up.
                // It lives until the lambda returns and so covers the setters that follow.
                std::optional<QuietScope> scope;
                if (quiet)
                    scope.emplace();
                box.SetValue(vbChecked);
                box.SetValue(vbChecked); // the same value: nothing
                return n;
            },
            1 },
        { "OptionButton Value True",
            [](bool quiet) {
                QWidget frame;
                OptionButton a(0, &frame);
                OptionButton b(1, &frame);
                QList<int> clicks;
                a.onClick = b.onClick = [&](int i) { clicks << i; };
                // Button a is chosen first so that choosing b has something to clear. The click
                // from this preparation is then discarded.
                a.SetValue(true);
                clicks.clear();
                std::optional<QuietScope> scope;
                if (quiet)
                    scope.emplace();
                b.SetValue(true);
                EXPECT_FALSE(a.Value());
                // Folds the check of who clicked into the count. One click from button 1 gives 1 *
                // 1 = 1, while one from button 0 gives 1 * 100 = 100 and fails against the
                // expected 1.
                return static_cast<int>(clicks.size()) * (clicks.isEmpty() || clicks.front() == 1 ? 1 : 100);
            },
            1 },
        { "TextBox Text",
            [](bool quiet) {
                TextBox box;
                int n = 0;
                box.onChange = [&] { ++n; };
                std::optional<QuietScope> scope;
                if (quiet)
                    scope.emplace();
                box.SetText(QStringLiteral("x"));
                return n;
            },
            1 },
        { "Combo ListIndex",
            [](bool quiet) {
                ComboBox combo(nullptr, vbComboDropdownList);
                combo.AddItem(QStringLiteral("a"));
                int n = 0;
                combo.onClick = [&] { ++n; };
                std::optional<QuietScope> scope;
                if (quiet)
                    scope.emplace();
                combo.SetListIndex(0);
                return n;
            },
            1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(false), c.expected) << c.name;
        EXPECT_EQ(c.run(true), 0) << c.name << " (quiet)";
    }
}

TEST(CheckBoxEvents, UserTickRaisesClickWithTheNewValue)
{
    CheckBox box;
    box.show();
    QList<int> seen;
    box.onClick = [&] { seen << box.Value(); };
    EXPECT_TRUE(box.tick());
    EXPECT_TRUE(box.tick());
    // The handler reads Value while Click is raised, so it must already see the new state: 1 after
    // the first tick and 0 after the second.
    EXPECT_EQ(seen, (QList<int> { 1, 0 }));
    EXPECT_FALSE(box.SetValue(3));
    box.setEnabled(false);
    EXPECT_FALSE(box.tick());
    // Neither the refused value 3 nor the tick on the disabled box raised a Click.
    EXPECT_EQ(seen.size(), 2);
}

TEST(OptionButtonEvents, GroupedByContainerOneClickForTheNewChoice)
{
    QWidget frameA;
    QWidget frameB;
    OptionButton gas0(0, &frameA);
    OptionButton gas1(1, &frameA);
    OptionButton own(0, &frameB); // a button in its own group
    QList<int> clicks;
    // Both buttons share one handler, and the index given to the constructor tells them apart.
    gas0.onClick = gas1.onClick = [&](int i) { clicks << i; };
    gas0.SetValue(true);
    own.SetValue(true);
    EXPECT_TRUE(gas0.Value());
    EXPECT_TRUE(own.Value()); // other container, unaffected
    EXPECT_TRUE(gas1.choose());
    EXPECT_TRUE(gas1.choose()); // already chosen: nothing more
    // The 0 comes from setting gas0 in code and the 1 from the first choose. The second choose
    // still answers true but adds no click.
    EXPECT_EQ(clicks, (QList<int> { 0, 1 }));
    EXPECT_FALSE(gas0.Value());
    own.SetValue(false); // the code clears a button kept in its own group
    EXPECT_FALSE(own.Value());
}

TEST(LabelText, PlainTextNoMnemonicColoursReadBack)
{
    // The caption holds markup and an ampersand, both of which a plain QLabel might interpret.
    // They must be kept as ordinary characters.
    Label label(QStringLiteral("<b>A&B</b>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.Caption(), QStringLiteral("<b>A&B</b>"));
    EXPECT_EQ(label.buddy(), nullptr);
    label.SetForeColor(vbRed);
    label.SetBackColor(vbButtonFace);
    EXPECT_EQ(label.ForeColor(), vbRed);
    EXPECT_EQ(label.BackColor(), vbButtonFace);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    label.SetAutoSize(true);
    const int shortWidth = label.width();
    // With auto size on, a new caption must resize the label at once, without waiting for a
    // layout.
    label.SetCaption(QStringLiteral("a much longer caption than before"));
    EXPECT_GT(label.width(), shortWidth);
}

TEST(CommandButtonDefault, EnterClicksOnlyTheDeclaredDefault)
{
    QDialog dialog;
    CommandButton other(QStringLiteral("取消"), &dialog);
    CommandButton ok(QStringLiteral("确定"), &dialog);
    ok.SetDefault(true);
    QStringList clicked;
    other.onClick = [&] { clicked << other.Caption(); };
    ok.onClick = [&] { clicked << ok.Caption(); };
    dialog.show();
    // The focus goes to the button that is not the default. In a QDialog, push buttons are
    // auto-default unless told otherwise, and a focused one would then take Enter for itself.
    other.setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_EQ(clicked, QStringList { QStringLiteral("确定") });
    EXPECT_FALSE(other.autoDefault());
}

TEST(TextBoxKeys, KeyDownComesBeforeKeyPressAndCanDropTheKey)
{
    TextBox box;
    QStringList seen;
    box.onKeyDown = [&](int& code, int shift) {
        seen << QStringLiteral("KeyDown %1 %2").arg(code).arg(shift);
        // Writing 0 into the code drops the key altogether: for X neither KeyPress nor the text
        // change follows.
        if (code == 'X')
            code = 0;
    };
    box.onKeyPress = [&](int& ascii) { seen << QStringLiteral("KeyPress %1").arg(ascii); };
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&box, &a);
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&box, &x);
    // KeyDown reports the key and KeyPress the character, so the same stroke gives 65 and then 97
    // for a lower-case "a".
    EXPECT_EQ(seen, (QStringList { "KeyDown 65 0", "KeyPress 97", "KeyDown 88 0" }));
    EXPECT_EQ(box.Text(), QStringLiteral("a"));
}

struct ProgressCase {
    double max;
    double value;
    bool accepted;
    // A refused value leaves the bar where a new one starts, at 0.
    double valueAfter;
};

TEST(ProgressBarRange, MaxReadsBackAndOutOfRangeValuesAreIgnored)
{
    const ProgressCase cases[] = {
        { 0, 0, true, 0 }, // Max 0: an empty bar, never busy
        { 0, 1, false, 0 },
        { 2.5, 2.5, true, 2.5 },
        { 10, -1, false, 0 },
        { 10, 11, false, 0 },
    };
    for (const ProgressCase& c : cases) {
        ProgressBar bar;
        bar.SetMax(c.max);
        EXPECT_EQ(bar.Max(), c.max);
        EXPECT_EQ(bar.SetValue(c.value), c.accepted) << c.max << " " << c.value;
        EXPECT_EQ(bar.Value(), c.valueAfter);
        // QProgressBar shows a moving busy display when its minimum and maximum are both 0, so Max
        // 0 needs separate treatment to appear as an empty bar.
        EXPECT_FALSE(bar.isBusyIndicator());
    }
}

TEST(TabStripBeforeClick, CancelKeepsTheTabAndRaisesNoClick)
{
    TabStrip tabs;
    tabs.Add(QStringLiteral("net"), QStringLiteral("控制器网络"));
    tabs.Add(QStringLiteral("zone"), QStringLiteral("控制器分区"));
    tabs.SetSelectedIndex(1);
    QStringList events;
    // The handler captures this by reference, so changing it later turns the refusal off without a
    // new handler.
    bool veto = true;
    tabs.onBeforeClick = [&](bool& cancel) {
        events << QStringLiteral("BeforeClick");
        cancel = veto;
    };
    tabs.onClick = [&] { events << QStringLiteral("Click"); };
    // Tabs are counted from 1, so 2 is the second one added. The refused click answers false.
    EXPECT_FALSE(tabs.clickTab(2));
    EXPECT_EQ(tabs.SelectedIndex(), 1);
    veto = false;
    EXPECT_TRUE(tabs.clickTab(2));
    EXPECT_EQ(tabs.SelectedIndex(), 2);
    EXPECT_EQ(events, (QStringList { "BeforeClick", "BeforeClick", "Click" }));
}

TEST(PopupMenuChoice, ClickRunsBeforePopupReturnsAndDismissIsReported)
{
    PopupMenu menu(QStringLiteral("menuChangeNumber"));
    menu.AddItem(1, QStringLiteral("递增"));
    menu.AddItem(2, QStringLiteral("-"));
    menu.AddItem(3, QStringLiteral("递减"));
    QList<int> clicked;
    menu.onClick = [&](int i) { clicked << i; };
    // The chooser takes the place of the user, so Popup returns without anyone touching the menu.
    // Answering 3 picks that item, and an empty optional means the menu was dismissed.
    PopupMenu::SetPopupChooser([](PopupMenu&) { return std::optional<int>(3); });
    EXPECT_TRUE(menu.Popup());
    EXPECT_EQ(clicked, QList<int> { 3 });
    PopupMenu::SetPopupChooser([](PopupMenu&) { return std::optional<int>(); });
    EXPECT_FALSE(menu.Popup());
    EXPECT_EQ(clicked, QList<int> { 3 });
    // The chooser is static and shared by all menus, so leaving it set would affect whatever opens
    // a menu later.
    PopupMenu::SetPopupChooser(nullptr);
}

TEST(ListViewDoubleClick, NoClickAfterTheDoubleClick)
{
    ListView list;
    list.AddColumn(QStringLiteral("名称"), Twips(1500));
    list.resize(300, 200);
    list.show();
    ASSERT_NE(list.Add(QStringLiteral("a"), {}, 5), nullptr); // no image list: added without icon
    QStringList events;
    list.onClick = [&] { events << QStringLiteral("Click"); };
    list.onDblClick = [&] { events << QStringLiteral("DblClick"); };
    EXPECT_EQ(list.SelectedItem(), nullptr); // nothing selected by itself
    EXPECT_TRUE(list.doubleClickItem(1));
    // The first press and release give the Click and the second press gives the DblClick. The last
    // release must not add another Click.
    EXPECT_EQ(events, (QStringList { "Click", "DblClick" }));
}

// Keys that move the current row or change the selection raise KeySelect (and no Click); a press of a
// button other than the left one selects nothing, since it raises no Click either. SelectNone raises
// nothing.
TEST(ListViewSelection, KeysRaiseKeySelectAndOnlyTheLeftButtonSelects)
{
    ListView list;
    list.AddColumn(QStringLiteral("名称"), Twips(1500));
    list.resize(300, 200);
    list.show();
    for (const char* text : { "alpha", "beta", "gamma" })
        ASSERT_NE(list.Add(QString::fromUtf8(text)), nullptr);
    QStringList events;
    list.onClick = [&] { events << QStringLiteral("Click"); };
    list.onKeySelect = [&] { events << QStringLiteral("KeySelect"); };
    // Row 1 is the starting point for the table below. Any event raised by this call is cleared
    // before the first case runs.
    ASSERT_TRUE(list.SetSelected(1, true));
    // Gives the row's centre in viewport coordinates, which is why the clicks below are sent to
    // the viewport and not to the list itself.
    const auto rowAt = [&](int row) { return list.visualItemRect(list.Item(row)).center(); };
    struct Case {
        const char* act;
        std::function<void()> run;
        QStringList events;
        int selected; // the one selected row, which is the current row; 0 for none
    };
    // The cases share one list and run in order, each starting from the row the previous one left.
    // Down goes from 1 to 2, End to 3, a further Down stays there, and "b" finds "beta" in row 2.
    // Moving or removing a case changes what the later ones should expect.
    const std::vector<Case> cases {
        { "Down", [&] { QTest::keyClick(&list, Qt::Key_Down); }, { "KeySelect" }, 2 },
        { "End", [&] { QTest::keyClick(&list, Qt::Key_End); }, { "KeySelect" }, 3 },
        { "Down on the last row", [&] { QTest::keyClick(&list, Qt::Key_Down); }, {}, 3 },
        { "typing a row's first letter", [&] { QTest::keyClicks(&list, QStringLiteral("b")); },
            { "KeySelect" }, 2 },
        { "a right press and release on row 1",
            [&] { QTest::mouseClick(list.viewport(), Qt::RightButton, Qt::NoModifier, rowAt(1)); }, {}, 2 },
        { "a middle press and release on row 3",
            [&] { QTest::mouseClick(list.viewport(), Qt::MiddleButton, Qt::NoModifier, rowAt(3)); }, {}, 2 },
        { "a left click on row 1",
            [&] { QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, rowAt(1)); },
            { "Click" }, 1 },
        { "SelectNone", [&] { list.SelectNone(); }, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        events.clear();
        c.run();
        EXPECT_EQ(events, c.events);
        // Collects every selected row instead of asking only for the current one, so a second row
        // left selected by mistake would show up.
        QList<int> selected;
        for (int i = 1; i <= list.Count(); ++i)
            if (list.Item(i)->Selected())
                selected << i;
        EXPECT_EQ(selected, c.selected ? QList<int> { c.selected } : QList<int> {});
        EXPECT_EQ(list.SelectedItem(), c.selected ? list.Item(c.selected) : nullptr);
    }
}

TEST(DoEventsHook, CountsYieldsAndRunsTheHookAtEach)
{
    // The counter is kept between calls from anywhere in the program, so it has to start from zero
    // here.
    ResetDoEventsCount();
    SetDoEventsProcesses(false);
    QList<int> seen;
    // The hook receives the running count, which is 1 at the first yield and 2 at the second.
    SetDoEventsHook([&](int k) { seen << k; });
    DoEvents();
    DoEvents();
    EXPECT_EQ(DoEventsCount(), 2);
    EXPECT_EQ(seen, (QList<int> { 1, 2 }));
    // The hook refers to the local list, so it must be removed before the test returns. A later
    // DoEvents would otherwise write into a destroyed object.
    SetDoEventsHook(nullptr);
    SetDoEventsProcesses(true);
}

TEST(BusyCursorSwitch, TwoOnsNeedOneOff)
{
    SetBusyCursor(true);
    SetBusyCursor(true);
    SetBusyCursor(false);
    EXPECT_FALSE(BusyCursor());
    // Qt keeps override cursors on a stack, where two pushes need two pops. The helper acts as a
    // switch instead, so a single off must leave the stack empty.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
