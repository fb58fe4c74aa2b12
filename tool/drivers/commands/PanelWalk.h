// The walk of a loop's panels (hand-key, multi-line or broadcast/telephone) that the whole-controller
// download and upload share: the panels holding at least one item, in order, numbered from 1 (an
// empty panel is passed over and not counted, so the number is the panel ordinal of the texts); for
// each such panel `begin(items in the panel)`, then `visit(item, ordinal)` for each item in order, then
// `end()`. What `visit` answers decides how the walk goes on.
#pragma once

#include <functional>

namespace PanelWalk
{

enum class Step {
    Next, // the next item follows
    LeavePanel, // the rest of the panel is passed over (end() runs), the next panel follows
    End, // the command has ended: the walk stops at once, end() does not run
};

// Calls `each(panel, ordinal)` for each panel of `panels` (a collection of shared pointers to panels)
// that holds at least one item, in order; false as soon as `each` answers false.
template <typename Panels, typename Each>
bool EachPanel(const Panels& panels, Each each)
{
    int ordinal = 0;
    for (const auto& panel : panels) {
        if (!panel || panel->Count() == 0)
            continue;
        if (!each(*panel, ++ordinal))
            return false;
    }
    return true;
}

// Whether any panel of `panels` holds at least one item.
template <typename Panels>
bool HoldsItems(const Panels& panels)
{
    return !EachPanel(panels, [](const auto&, int) { return false; });
}

// Whether any item of any panel of `panels` answers true to `holds` (a callable taking the item).
template <typename Panels, typename Holds>
bool AnyItem(const Panels& panels, Holds holds)
{
    return !EachPanel(panels, [&](const auto& panel, int) {
        for (const auto& item : panel)
            if (item && std::invoke(holds, *item))
                return false;
        return true;
    });
}

// Walks `panels` (a collection of shared pointers to panels, each a collection of shared pointers to
// items); false when a visit answered Step::End.
template <typename Panels, typename Begin, typename Visit, typename End>
bool Run(const Panels& panels, Begin begin, Visit visit, End end)
{
    return EachPanel(panels, [&](const auto& panel, int ordinal) {
        begin(panel.Count());
        for (const auto& item : panel) {
            if (!item)
                continue;
            const Step step = visit(*item, ordinal);
            if (step == Step::End)
                return false;
            if (step == Step::LeavePanel)
                break;
        }
        end();
        return true;
    });
}

} // namespace PanelWalk
