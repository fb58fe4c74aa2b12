/*
 * Exercises the path from a control's event to its listeners, first on the bare Event and
 * EventBinding pair, then through EditorSlot, which ties a set of bindings to one control, and
 * EventLog, which turns events into readable lines. The tests drive controls from code or with
 * simulated clicks and compare the collected strings with the expected sequence. Order is the main
 * thing checked: the directly assigned handler runs first, then the bound ones in the order they
 * were bound. The rest covers lifetime, where a handler, a control or the event itself goes away
 * while something still refers to it.
 */
#include "ComboBox.h"
#include "EditorSlot.h"
#include "Event.h"
#include "EventLog.h"
#include "FlexGrid.h"
#include "ImageCombo.h"
#include "MaskEdBox.h"
#include "QuietScope.h"
#include "TextBox.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace ui;

namespace
{

TEST(Event, PrimaryAssignmentKeepsItsPlaceAndBindingsFollowInOrder)
{
    Event<int> event;
    QStringList calls;
    EXPECT_FALSE(event);
    event = [&](int v) { calls << QStringLiteral("primary %1").arg(v); };
    EventBinding second = event.Bind([&](int v) { calls << QStringLiteral("second %1").arg(v); });
    // Replacing the primary handler keeps it first.
    event = [&](int v) { calls << QStringLiteral("primary' %1").arg(v); };
    event(7);
    EXPECT_EQ(calls, QStringList({ "primary' 7", "second 7" }));

    calls.clear();
    // Assigning nullptr removes only the primary handler. The event converts to true as long as a
    // handler remains, so it turns false only after second is released.
    event = nullptr;
    EXPECT_TRUE(event); // the second binding is still there
    EXPECT_TRUE(second.IsBound());
    second.Release();
    EXPECT_FALSE(second.IsBound());
    EXPECT_FALSE(event);
    event(1);
    EXPECT_TRUE(calls.isEmpty());
}

TEST(Event, ByReferenceArgumentsPassFromHandlerToHandler)
{
    Event<int&> keyPress;
    keyPress = [](int& key) { key = key == '1' ? 0 : key; }; // drops "1"
    QList<int> seen;
    // The returned EventBinding is discarded, yet the handler stays bound and is called. Dropping
    // the handle is not the same as calling Release.
    keyPress.Bind([&](int& key) { seen << key; });
    for (int key : { '1', '2' })
        keyPress(key);
    // For '1' the primary handler writes 0 into the shared argument, so the bound handler sees 0.
    // '2' passes through unchanged.
    EXPECT_EQ(seen, QList<int>({ 0, '2' }));
}

TEST(Event, HandlersReleasedOrReplacedWhileRaisingAreSafe)
{
    Event<> event;
    QStringList calls;
    // Declared before the primary handler so that its lambda can capture it by reference. It
    // receives its binding further down, before the event is raised.
    EventBinding later;
    // The first handler releases the second one and replaces itself while running.
    event = [&] {
        calls << "first";
        later.Release();
        event = [&] { calls << "first again"; };
    };
    later = event.Bind([&] { calls << "released"; });
    event.Bind([&] { calls << "third"; });
    event();
    // The second handler is released before its turn in the same raise, so "released" does not
    // appear, while the third still runs. The replacement primary waits for the next raise.
    EXPECT_EQ(calls, QStringList({ "first", "third" }));
    calls.clear();
    event();
    EXPECT_EQ(calls, QStringList({ "first again", "third" }));
}

TEST(Event, BindingOutlivingItsEventIsHarmless)
{
    EventBinding binding;
    {
        Event<> event;
        // The event dies at the end of this block while the binding lives on, and the binding must
        // then report itself unbound.
        binding = event.Bind([] {});
        EXPECT_TRUE(binding.IsBound());
    }
    EXPECT_FALSE(binding.IsBound());
    binding.Release();
}

// Two drivers' slots on the same editor, plus the owner's own handler: all three hear each Change in
// binding order; a released slot hears nothing more; hide keeps the binding.
TEST(EditorSlot, SeveralSlotsOnOneControlHearItInBindingOrder)
{
    QWidget pane;
    TextBox box(&pane);
    QStringList calls;
    box.onChange = [&] { calls << "owner " + box.Text(); };
    // The slot calls this function when it is bound to a control. Handlers registered through the
    // bindings argument belong to the slot, which is how release can drop them without touching
    // the owner's handler.
    EditorSlot<TextBox> first([&](TextBox& b, EventBindings& bindings) {
        bindings.Bind(b.onChange, [&] { calls << "first " + b.Text(); });
    });
    EditorSlot<TextBox> second([&](TextBox& b, EventBindings& bindings) {
        bindings.Bind(b.onChange, [&] { calls << "second " + b.Text(); });
    });
    EXPECT_FALSE(first.hide()); // unbound: a skipped failure
    EXPECT_FALSE(first.with([](TextBox&) {}));
    ASSERT_TRUE(first.bind(&box));
    ASSERT_TRUE(second.bind(&box));
    box.SetText(QStringLiteral("a"));
    EXPECT_EQ(calls, QStringList({ "owner a", "first a", "second a" }));

    calls.clear();
    // The box is shown first so that isHidden below proves that hide did something.
    box.show();
    EXPECT_TRUE(first.hide());
    EXPECT_TRUE(box.isHidden());
    first.release();
    EXPECT_FALSE(first.isBound());
    box.SetText(QStringLiteral("b"));
    EXPECT_EQ(calls, QStringList({ "owner b", "second b" }));

    // Binding another control drops the previous binding.
    calls.clear();
    TextBox other(&pane);
    ASSERT_TRUE(second.bind(&other));
    box.SetText(QStringLiteral("c"));
    other.SetText(QStringLiteral("d"));
    // The box now reaches only its owner: first was released and second has moved to the other
    // control.
    EXPECT_EQ(calls, QStringList({ "owner c", "second d" }));
}

TEST(EditorSlot, ControlDestroyedWhileBoundLeavesTheSlotUnbound)
{
    EditorSlot<MaskEdBox> slot(
        [](MaskEdBox& b, EventBindings& bindings) { bindings.Bind(b.onChange, [] {}); });
    {
        MaskEdBox box;
        ASSERT_TRUE(slot.bind(&box));
    }
    EXPECT_FALSE(slot.isBound());
    EXPECT_FALSE(slot.hide());
    // Releasing a slot whose control has already been destroyed must be harmless.
    slot.release();
}

// The event log records nested events in the order raised and nothing from silent code changes.
TEST(EventLog, RecordsNestedChangesAndLeavesSilentChangesOut)
{
    TextBox box;
    box.setObjectName(QStringLiteral("TxtDetailMove"));
    ComboBox combo(nullptr, vbComboDropdownList);
    combo.setObjectName(QStringLiteral("CmbDetailMove"));
    ImageCombo image;
    image.setObjectName(QStringLiteral("ImgCmbDetailMove"));
    EventLog log;
    log.Attach(box);
    log.Attach(combo);
    log.Attach(image);
    // A Change handler that sets the text again re-enters Change.
    box.onChange = [&] {
        if (box.Text() == QStringLiteral("1"))
            box.SetText(QStringLiteral("01"));
    };
    box.SetText(QStringLiteral("1"));
    combo.AddItem(QStringLiteral("a"));
    combo.AddItem(QStringLiteral("b"));
    combo.SetListIndex(1);
    combo.SetListIndex(1); // same index: nothing
    combo.Clear();
    ASSERT_TRUE(image.AddItem(QStringLiteral("k1"), QStringLiteral("one")));
    ASSERT_TRUE(image.SelectByKey(QStringLiteral("k1")));
    {
        QuietScope quiet;
        box.SetText(QStringLiteral("2"));
    }
    // Only the two box changes and the first SetListIndex(1) leave entries. Adding items, Clear
    // and selecting by key in the image combo add none.
    EXPECT_EQ(log.Entries(),
        QStringList({ "TxtDetailMove.Change()", "TxtDetailMove.Change()", "CmbDetailMove.Click()" }));
    log.Clear();
    log.Detach();
    box.SetText(QStringLiteral("3"));
    EXPECT_TRUE(log.Entries().isEmpty());
}

TEST(EventLog, GridClickSequencesFromTheDriver)
{
    QWidget pane;
    pane.resize(600, 400);
    auto* grid = new FlexGrid(&pane);
    grid->setObjectName(QStringLiteral("MSFGridDevicesDetail"));
    grid->setGeometry(0, 0, 500, 300);
    ASSERT_TRUE(grid->SetRows(10));
    ASSERT_TRUE(grid->SetCols(4));
    pane.show();
    EventLog log;
    log.Attach(*grid);
    grid->dblClickCell(2, 2);
    // The second press of a double click shows up as DblClick instead of a second MouseDown, and
    // the release after it brings MouseUp but no Click.
    EXPECT_EQ(log.Entries(),
        QStringList({ "MSFGridDevicesDetail.MouseDown(1,0)", "MSFGridDevicesDetail.MouseUp(1,0)",
            "MSFGridDevicesDetail.Click()", "MSFGridDevicesDetail.DblClick()",
            "MSFGridDevicesDetail.MouseUp(1,0)" }))
        << log.Entries().join(QLatin1Char(' ')).toStdString();
    log.Clear();
    grid->rightClickCell(3, 3);
    // A right click logs the press alone, with neither MouseUp nor Click.
    EXPECT_EQ(log.Entries(), QStringList({ "MSFGridDevicesDetail.MouseDown(2,0)" }));
    EXPECT_EQ(log.Only(QStringLiteral("Click")), QStringList());
}

} // namespace
