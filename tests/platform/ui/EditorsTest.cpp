/*
 * Checks the editing controls: text box, masked box, both combos, the up-down and the image list
 * that supplies their pictures. Handlers write into a list or counter, so the tests can compare
 * which events came, how often and in what order, for changes from code and for typing and picks
 * alike. The controls differ on purpose in these expectations: a ComboBox raises Click when code
 * changes its selection, while an ImageCombo stays silent until the user picks. Several handlers
 * set the text again from inside Change, so those tests also fix how nested events are ordered.
 */
#include "ComboBox.h"
#include "ImageCombo.h"
#include "ImageList.h"
#include "MaskEdBox.h"
#include "TextBox.h"
#include "UpDown.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace ui;

namespace
{

TEST(TextBoxEvents, ChangeOnlyWhenTheTextDiffersAndNestedSetsReEnter)
{
    TextBox box;
    QStringList seen;
    // The text is logged before the nested set, so "abc" stands before "ab". The nesting ends by
    // itself: the inner call sees "ab", which does not meet the condition.
    box.onChange = [&] {
        seen << box.Text();
        if (box.Text() == QStringLiteral("abc"))
            box.SetText(QStringLiteral("ab")); // nested: raises Change again before returning
    };
    box.SetText(QStringLiteral("x"));
    // The same text again raises nothing, hence a single "x" in the list.
    box.SetText(QStringLiteral("x"));
    box.SetText(QStringLiteral("abc"));
    EXPECT_EQ(seen, (QStringList { "x", "abc", "ab" }));
}

TEST(TextBoxEvents, KeyPressCanSwallowOrReplaceACharacter)
{
    TextBox box;
    // The handler gets the character by reference: 0 drops it and another value replaces it. From
    // "axb1" the a becomes A, the x is dropped, b becomes B and 1 passes unchanged.
    box.onKeyPress = [](int& k) {
        if (k == 'x')
            k = 0;
        else if (k >= 'a' && k <= 'z')
            k -= 'a' - 'A';
    };
    box.typeText(QStringLiteral("axb1"));
    EXPECT_EQ(box.Text(), QStringLiteral("AB1"));
    // The limit of 2 applies to typing: of "1234" the last two characters are dropped.
    box.SetMaxLength(2);
    box.SetText(QString());
    box.typeText(QStringLiteral("1234"));
    EXPECT_EQ(box.Text(), QStringLiteral("12"));
}

// One row of the table: does this text fit this mask with "_" as the prompt character?
struct MaskCase {
    const char* mask;
    const char* text;
    bool fits;
};

TEST(MaskEdBoxRules, TextMustFitTheMask)
{
    // A fit needs the full length of the mask, with a digit or the prompt in each "#" place and
    // the mask's own character elsewhere. So "7" is too short, and "012_345" fails because the
    // prompt stands where the hyphen belongs. An empty mask accepts any text, as the last row
    // shows.
    const MaskCase cases[]
        = { { "###", "007", true }, { "###", "__7", true }, { "###", "___", true }, { "###", "7", false },
              { "###", "1234", false }, { "###", "a12", false }, { "###-###", "012-345", true },
              { "###-###", "012_345", false }, { "###-###", "___-__5", true }, { "", "1-禁止", true } };
    for (const auto& c : cases)
        EXPECT_EQ(
            MaskEdBox::Fits(QString::fromUtf8(c.mask), QLatin1Char('_'), QString::fromUtf8(c.text)), c.fits)
            << c.mask << " " << c.text;
}

TEST(MaskEdBoxEvents, TextIncludesPromptsAndChangeFiresOnCodeSets)
{
    MaskEdBox box;
    int changes = 0;
    box.onChange = [&] { ++changes; };
    box.SetMask(QStringLiteral("###"));
    EXPECT_EQ(box.Text(), QStringLiteral("___"));
    // Counting starts after the mask is in place, so the numbers below belong to the SetText calls
    // alone.
    changes = 0;
    EXPECT_TRUE(box.SetText(QStringLiteral("__7")));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.Text(), QStringLiteral("__7")); // the blanks are part of the text
    EXPECT_TRUE(box.SetText(QStringLiteral("__7")));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(box.SetText(QStringLiteral("7a"))); // refused, unchanged
    EXPECT_FALSE(box.SetText(QStringLiteral("1234"))); // longer than the mask
    EXPECT_EQ(box.Text(), QStringLiteral("__7"));
    EXPECT_EQ(changes, 1);
    // SetText is more lenient than Fits, which refuses "7" for the same mask: a short text is
    // accepted and the remaining places are filled with prompts.
    EXPECT_TRUE(box.SetText(QStringLiteral("7"))); // a shorter text fills from the left
    EXPECT_EQ(box.Text(), QStringLiteral("7__"));
    EXPECT_EQ(changes, 2);
}

// Code sets of the masked box, position by position.
TEST(MaskEdBoxEvents, SetTextTable)
{
    // ok is the expected return value and shown the text afterwards, which for a refused text is
    // the blank mask.
    struct Case {
        const char* mask;
        const char* text;
        bool ok;
        const char* shown;
    };
    // Traced for "12": the digits take the first two places, the third gets a prompt, the hyphen
    // comes from the mask and three prompts follow, giving "12_-___". "123+456" matches up to the
    // fourth character, where the mask has a hyphen, and then none of it is kept.
    const Case cases[] = {
        { "###-###", "12_-3__", true, "12_-3__" },
        { "###-###", "12", true, "12_-___" },
        { "###-###", "123-4", true, "123-4__" },
        { "###-###", "123+456", false, "___-___" }, // a wrong literal
        { "###", "1-禁止", false, "___" }, // refused by the "#" places
        { "###", "", true, "___" },
    };
    for (const Case& c : cases) {
        MaskEdBox box;
        int changes = 0;
        box.onChange = [&] { ++changes; };
        box.SetMask(QString::fromUtf8(c.mask));
        EXPECT_EQ(changes, 0) << c.mask << ": setting the mask raises nothing";
        // The mask also sets the length limit, 7 for "###-###" with the hyphen counted.
        EXPECT_EQ(box.maxLength(), static_cast<int>(QString::fromUtf8(c.mask).size()));
        EXPECT_EQ(box.SetText(QString::fromUtf8(c.text)), c.ok) << c.text;
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.shown)) << c.text;
        // The blank form is the mask with "_" for each "#". One Change is expected when the text
        // ends up different from it, and none when the text was refused or empty, since the box
        // then still shows what it showed before.
        EXPECT_EQ(changes, box.Text() != box.Mask().replace(QLatin1Char('#'), QLatin1Char('_')) ? 1 : 0)
            << c.text;
    }
}

TEST(MaskEdBoxEvents, TypingFillsPlaceholdersSkipsLiteralsAndRefusesOtherCharacters)
{
    MaskEdBox box;
    box.SetMask(QStringLiteral("###-###"));
    QStringList seen;
    box.onChange = [&] { seen << box.Text(); };
    box.SetSelStart(0);
    // 1 and 2 are taken, a is refused without moving on, 3 fills the third place, and 4 jumps over
    // the hyphen to the fifth.
    box.typeText(QStringLiteral("12a3456"));
    EXPECT_EQ(box.Text(), QStringLiteral("123-456"));
    box.typeText(QStringLiteral("\b\b"));
    EXPECT_EQ(box.Text(), QStringLiteral("123-4__"));
    // Six accepted digits and two backspaces make eight changes; the refused letter raises none.
    EXPECT_EQ(seen.size(), 8);
    box.SetSelStart(0);
    // Typing over a selection of the whole text clears it first: the digit takes the first place,
    // the others return to prompts and the hyphen stays.
    box.SetSelLength(7);
    box.typeText(QStringLiteral("9"));
    EXPECT_EQ(box.Text(), QStringLiteral("9__-___"));
}

TEST(ComboBoxEvents, EditableComboRaisesChangeForTextAndClickForPicks)
{
    ComboBox combo(nullptr, vbComboDropdown);
    QStringList events;
    combo.onChange = [&] { events << QStringLiteral("Change ") + combo.Text(); };
    combo.onClick = [&] { events << QStringLiteral("Click %1").arg(combo.ListIndex()); };
    combo.AddItem(QStringLiteral("01-烟感"));
    combo.AddItem(QStringLiteral("02-温感"));
    EXPECT_EQ(combo.ListIndex(), -1); // adding selects nothing
    // The first call changes the text and raises Change; the second finds the same text and raises
    // nothing.
    combo.SetText(QStringLiteral("abc"));
    combo.SetText(QStringLiteral("abc"));
    combo.pickItem(1);
    combo.pickItem(1); // the same item again: Click again
    // Unlike pickItem, which raises Click even for the item already selected, SetListIndex raises
    // it only when the index changes.
    combo.SetListIndex(0);
    combo.SetListIndex(0); // unchanged: nothing
    combo.typeText(QStringLiteral("x"));
    // Emptying the combo removes its text as well, yet neither this nor the later AddItem adds an
    // event to the list.
    combo.Clear();
    combo.AddItem(QStringLiteral("z"));
    EXPECT_EQ(events, (QStringList { "Change abc", "Click 1", "Click 1", "Click 0", "Change 01-烟感x" }));
    EXPECT_EQ(combo.Text(), QString());
}

// A combo whose shown text names an item it has not selected (its text set before the item was added,
// as an in-place editor's is) loses the focus: by a press elsewhere, by being hidden or disabled. None
// of these is a pick of the user's, so neither combo raises Click; the user's pick still does.
TEST(ComboBoxEvents, LosingTheFocusIsNoPick)
{
    // Each entry takes the focus away in its own way. The second parameter is the line edit that
    // receives the focus when another control is pressed; the other two ways leave it alone.
    const std::vector<std::pair<const char*, std::function<void(QWidget & combo, QLineEdit & other)>>> ways {
        { "another control pressed",
            [](QWidget&, QLineEdit& other) { other.setFocus(Qt::MouseFocusReason); } },
        { "hidden", [](QWidget& combo, QLineEdit&) { combo.hide(); } },
        { "disabled", [](QWidget& combo, QLineEdit&) { combo.setEnabled(false); } },
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        QWidget window;
        // The controls are children of the window but live on the stack, so they must be declared
        // after it: they are then destroyed first and the window does not delete them a second
        // time.
        ComboBox combo(&window, vbComboDropdown);
        ImageCombo picker(&window);
        QLineEdit other(&window);
        picker.move(0, 40);
        other.move(0, 80);
        int clicks = 0;
        combo.onClick = [&] { ++clicks; };
        picker.onClick = [&] { ++clicks; };
        // Text first, then the item: the shown text names an item that was not selected by it. The
        // picker gets there the other way round, with its text set after the item.
        combo.SetText(QStringLiteral("门9"));
        combo.AddItem(QStringLiteral("门9"));
        picker.AddItem(QStringLiteral("key1"), QStringLiteral("01-烟感"));
        picker.SetText(QStringLiteral("01-烟感"));
        window.show();
        QApplication::setActiveWindow(&window);
        // A control has the focus only in the active window, so hasFocus below would fail if the
        // test did not wait for this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        for (QWidget* control : { static_cast<QWidget*>(&combo), static_cast<QWidget*>(&picker) }) {
            control->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(control->hasFocus());
            leave(*control, other);
            EXPECT_FALSE(control->hasFocus());
        }
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(combo.Text(), QStringLiteral("门9"));
    }
    // The counterpart: without a pick that does raise Click, a combo that never raises it would
    // pass the loop above.
    ComboBox combo;
    int clicks = 0;
    combo.onClick = [&] { ++clicks; };
    combo.AddItem(QStringLiteral("门9"));
    combo.pickItem(0);
    EXPECT_EQ(clicks, 1);
}

TEST(ComboBoxEvents, ListStyleTextMustNameAnItem)
{
    ComboBox combo(nullptr, vbComboDropdownList);
    int clicks = 0;
    int changes = 0;
    combo.onClick = [&] { ++clicks; };
    combo.onChange = [&] { ++changes; };
    combo.AddItem(QStringLiteral("a"));
    combo.AddItem(QStringLiteral("B"));
    // The match is case-sensitive: "b" does not name the item "B" and is refused.
    EXPECT_FALSE(combo.SetText(QStringLiteral("b")));
    EXPECT_TRUE(combo.SetText(QStringLiteral("B")));
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_TRUE(combo.SetText(QStringLiteral("B")));
    // The first SetText("B") selects item 1 and raises Click; repeating it changes nothing. In
    // this style the change of text shows up as Click and not as Change.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 0);
    // Indexes count from 0, so with two items 1 is the last one.
    EXPECT_FALSE(combo.SetListIndex(2));
}

TEST(ComboBoxEvents, ChangeHandlerSettingTextReEntersChange)
{
    ComboBox combo;
    QStringList seen;
    // Trims to three characters from inside the event. The fourth typed letter gives "abcd", which
    // is logged and then cut to "abc"; the nested Change logs that and stops, as three is not more
    // than three.
    combo.onChange = [&] {
        seen << combo.Text();
        if (combo.Text().size() > 3)
            combo.SetText(combo.Text().left(3));
    };
    combo.typeText(QStringLiteral("abcd"));
    EXPECT_EQ(seen, (QStringList { "a", "ab", "abc", "abcd", "abc" }));
    EXPECT_EQ(combo.Text(), QStringLiteral("abc"));
}

TEST(ComboBoxEvents, SortedComboKeepsItsOrder)
{
    ComboBox combo;
    combo.SetSorted(true);
    // Case is ignored in the order, so "B" comes between "a" and "c" instead of ahead of both.
    for (const char* t : { "c", "a", "B" })
        combo.AddItem(QString::fromLatin1(t));
    EXPECT_EQ(combo.List(0), QStringLiteral("a"));
    EXPECT_EQ(combo.List(1), QStringLiteral("B"));
    EXPECT_EQ(combo.List(2), QStringLiteral("c"));
}

TEST(ImageComboEvents, CodeSelectionIsSilentUserPickRaisesClick)
{
    ImageList images;
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    images.Add(pm, QStringLiteral("k1"));
    ImageCombo combo;
    combo.SetImageList(&images);
    int clicks = 0;
    combo.onClick = [&] { ++clicks; };
    EXPECT_TRUE(combo.AddItem(QStringLiteral("a"), QStringLiteral("甲"), 1));
    EXPECT_TRUE(combo.AddItem(QStringLiteral("b"), QStringLiteral("乙")));
    EXPECT_FALSE(combo.AddItem(QStringLiteral("a"), QStringLiteral("dup")));
    // Picture 2 is not loaded and 0 means none: both add the item without an icon.
    EXPECT_TRUE(combo.AddItem(QStringLiteral("c"), QStringLiteral("丙"), 2));
    EXPECT_TRUE(combo.AddItem(QStringLiteral("d"), QStringLiteral("未定义"), 0));
    // itemIcon counts from 0, so 2 is the third item, the one with the unloaded picture.
    // SelectedIndex and pickItem count from 1, and 0 means nothing is selected.
    EXPECT_TRUE(combo.itemIcon(2).isNull());
    EXPECT_FALSE(combo.itemIcon(0).isNull());
    // Adding items selects none of them.
    EXPECT_EQ(combo.SelectedIndex(), 0);
    EXPECT_TRUE(combo.SelectByKey(QStringLiteral("a")));
    EXPECT_FALSE(combo.SelectByKey(QStringLiteral("zz")));
    EXPECT_EQ(combo.SelectedKey(), QStringLiteral("a"));
    // Text shows anything; the selection stays only while the text is the selected item's own.
    EXPECT_TRUE(combo.SetText(QStringLiteral("甲")));
    EXPECT_EQ(combo.SelectedKey(), QStringLiteral("a"));
    EXPECT_TRUE(combo.SetText(QStringLiteral("?\?\?-未定义")));
    EXPECT_EQ(combo.Text(), QStringLiteral("?\?\?-未定义"));
    EXPECT_EQ(combo.SelectedIndex(), 0);
    EXPECT_EQ(clicks, 0);
    // Picks as the user, by the count from 1, and so takes "b" and raises the one Click of this
    // test.
    combo.pickItem(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(combo.SelectedKey(), QStringLiteral("b"));
    EXPECT_EQ(combo.Text(), QStringLiteral("乙"));
}

// Digits typed into the picker pick the item of that number, as the user enters a device type by its
// code; a number that a further digit could still lengthen is shown and waits for that digit or Enter.
TEST(ImageComboEvents, TypedDigitsPickTheNumberedItem)
{
    struct Case {
        const char* keys; // digits typed; "\n" is Enter
        const char* selected; // the key of the item on show afterwards ("" none)
        int clicks;
    };
    // With the codes 01, 07, 10 and 19, "7" can only be 07 and is picked at once. "1" could still
    // become 10 or 19, so 01 is shown without a Click until Enter confirms it. "10" raises one
    // Click, not two, since the first digit was merely shown. "5" and "55" name no item and leave
    // nothing selected.
    const Case cases[] = { { "7", "k07", 1 }, { "19", "k19", 1 }, { "1", "k01", 0 }, { "1\n", "k01", 1 },
        { "10", "k10", 1 }, { "07", "k07", 1 }, { "5", "", 0 }, { "55", "", 0 } };
    for (const Case& c : cases) {
        ImageCombo combo;
        // The key is "k" and the first two characters of the text, so "07-感温" gets k07, the form
        // the table expects.
        for (const char* text : { "01-感烟", "07-感温", "10-手报", "19-模块", "?\?\?-未定义" })
            combo.AddItem(QStringLiteral("k") + QString::fromUtf8(text).left(2), QString::fromUtf8(text));
        // Starts with nothing selected, so a key found afterwards can come from the typing alone.
        // It runs before the handler is attached.
        combo.SetSelectedIndex(0);
        combo.show();
        int clicks = 0;
        combo.onClick = [&] { ++clicks; };
        for (const char* k = c.keys; *k; ++k) {
            if (*k == '\n')
                QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
            else
                QTest::keyClicks(combo.lineEdit(), QString(QLatin1Char(*k)));
        }
        EXPECT_EQ(combo.SelectedKey().toStdString(), c.selected) << c.keys;
        EXPECT_EQ(clicks, c.clicks) << c.keys;
    }
}

TEST(UpDownEvents, ClicksStepTheValueAndRaiseTheirEvents)
{
    UpDown spin;
    spin.SetMin(1);
    spin.SetMax(3);
    // With wrapping on, a step up from the maximum 3 goes to 1 and a step down from 1 goes back to
    // 3.
    spin.SetWrap(true);
    ASSERT_TRUE(spin.SetValue(3));
    QStringList events;
    spin.onUpClick = [&] { events << QStringLiteral("Up %1").arg(spin.Value()); };
    spin.onDownClick = [&] { events << QStringLiteral("Down %1").arg(spin.Value()); };
    spin.onChange = [&] { events << QStringLiteral("Change %1").arg(spin.Value()); };
    spin.clickUp();
    spin.clickDown();
    // Change comes before the Up or Down event, and both handlers already read the new value.
    EXPECT_EQ(events, (QStringList { "Change 1", "Up 1", "Change 3", "Down 3" }));
    // Wrapping applies to the steps, not to values set from code: 4 is above the maximum and is
    // refused.
    EXPECT_FALSE(spin.SetValue(4));
}

TEST(ImageListPictures, IndexesKeysAndOverlay)
{
    ImageList images;
    QPixmap red(8, 8);
    red.fill(Qt::red);
    QPixmap clear(8, 8);
    clear.fill(Qt::transparent);
    // Add returns the new picture's number, counting from 1, so 0 is free to report a refusal such
    // as the repeated key below.
    EXPECT_EQ(images.Add(red, QStringLiteral("r")), 1);
    EXPECT_EQ(images.Add(clear), 2);
    EXPECT_EQ(images.Add(red, QStringLiteral("r")), 0);
    EXPECT_EQ(images.IndexOf(QStringLiteral("r")), 1);
    EXPECT_TRUE(images.Picture(3).isNull());
    // The second picture is laid over the first; as it is fully transparent, the red shows through
    // at the middle. A number with no picture behind it gives a null result.
    EXPECT_EQ(images.Overlay(1, 2).toImage().pixelColor(4, 4), QColor(Qt::red));
    EXPECT_TRUE(images.Overlay(1, 5).isNull());
}

} // namespace
