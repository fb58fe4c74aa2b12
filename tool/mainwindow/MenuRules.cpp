#include "MenuRules.h"

#include "ClsControlInfo.h"

namespace
{
void Show(std::set<int>& visible, int from, int to, bool show)
{
    for (int i = from; i <= to; ++i) {
        if (show)
            visible.insert(i);
        else
            visible.erase(i);
    }
}

bool Is310(int type)
{
    return type == ClsControlInfo::kType310 || type == ClsControlInfo::kType310New;
}

// Loops 63 to 66 of the 4600 panels carry no panels of their own.
constexpr int kFirstSpecialLoop = 63;
constexpr int kLastSpecialLoop = 66;
} // namespace

namespace MenuRules
{
std::set<int> ControllerMenuVisible(int type)
{
    // The design state: everything but 7, 8, 12 and 13.
    std::set<int> visible;
    Show(visible, 1, kControllerMenuItems, true);
    for (int hidden : { 7, 8, 12, 13 })
        visible.erase(hidden);
    Show(visible, 17, 20, type == ClsControlInfo::kType310New);
    const bool show = !Is310(type);
    for (int i : { 1, 2, 14, 15 })
        Show(visible, i, i, show);
    if (show
        && (type == ClsControlInfo::kTypeTS4600 || type == ClsControlInfo::kType4600
            || type == ClsControlInfo::kType4600New)) {
        Show(visible, 7, 12, false);
        Show(visible, 14, 15, false);
    }
    // The 193's batch link has no character-library frame, and the gas controller no protocol: their
    // download could only fail.
    if (type == ClsControlInfo::kType4600Batch || type == ClsControlInfo::kTypeNB4600)
        Show(visible, 14, 15, false);
    // The gas controller shows and transfers its first loop only: a loop added to it could be neither
    // shown nor edited, and its loops take no delete.
    if (type == ClsControlInfo::kTypeNB4600)
        Show(visible, 1, 2, false);
    return visible;
}

std::set<int> LoopMenuVisible(int type, int loopNumber, bool loopPanels)
{
    std::set<int> visible;
    Show(visible, 1, kLoopMenuItems, true);
    if (Is310(type)) {
        Show(visible, 1, 10, false);
    } else if (type == ClsControlInfo::kTypeTS4600) {
        Show(visible, 2, 9, false);
    } else if ((type == ClsControlInfo::kType4600 || type == ClsControlInfo::kType4600New)
        && loopNumber >= kFirstSpecialLoop && loopNumber <= kLastSpecialLoop) {
        Show(visible, 1, 1, true);
        Show(visible, 2, 9, false);
        Show(visible, 10, 12, true);
    }
    Show(visible, 4, 9, type > ClsControlInfo::kType310New);
    // A panel is offered only where the family's loops hold one.
    if (!loopPanels)
        Show(visible, 2, 9, false);
    // The gas controller's loops are not deleted from the tree, and neither it nor a 310 takes a pasted
    // loop (its paste changes no device, and no other family takes its copy), so those items would do
    // nothing.
    if (type == ClsControlInfo::kTypeNB4600)
        Show(visible, 1, 1, false);
    if (Is310(type) || type == ClsControlInfo::kTypeNB4600)
        Show(visible, 11, 12, false);
    // The separator below the panel items stands only between items.
    if (visible.count(1) == 0 && visible.lower_bound(2) == visible.lower_bound(10))
        visible.erase(10);
    return visible;
}
} // namespace MenuRules
