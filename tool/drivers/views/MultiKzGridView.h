// The multi-line panel grid (pane kind "MULTIKZ"): the keys of one multi-line panel of a loop, key k
// in row k, with the choice lists of the pane's in-place editors (loop, property, device type). Makes
// the panel's loop the current loop.
//
// The controller's hand-key list is left as it is: the multi-line commands find the panel on show
// through g_curLoop and g_curNode (position = node number mod 10).
#pragma once

#include "RecordCollections.h"

#include <memory>

class ClsControlInfoDriver;
struct FamilyViewRules;

class MultiKzGridView
{
public:
    // Loop-number list of the pane's loop editor: "1" .. this.
    static constexpr int kLoopListMax = 99;

    // A key the panel lacks shows only its number; a panel (or loop) that is gone shows no row.
    static void Show(ClsControlInfoDriver& driver, const FamilyViewRules& rules);
    // The same for a panel the family keeps elsewhere (the 310's one panel on the controller), with
    // `loopNumber` shown in the loop editor; nullptr shows no row.
    static void ShowPanel(ClsControlInfoDriver& driver, const FamilyViewRules& rules,
        const std::shared_ptr<MultiKzPanel>& panel, int loopNumber);
};
