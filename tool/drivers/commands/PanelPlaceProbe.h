// Whether a panel place the project holds no panel of (a hand-key, multi-line or broadcast/telephone
// panel of a loop) holds something on the panel: scratch items of the place (keys or points that
// nothing in the project keeps, new records so that their reads mark nothing as changed) are read in
// order until one answers with what it holds. The whole upload asks it of the panels it does not keep,
// the whole download of the panels the project has deleted and the panel keeps.
#pragma once

#include "RowTransferLoop.h"

#include <functional>

class ClsControlInfoDriver;
struct PanelContext;

namespace PanelPlaceProbe
{

// Items asked of a place before it is taken to hold nothing, where the asker does not read the whole
// panel: a panel whose first items are all free is taken as none.
inline constexpr int kItemsAsked = 3;

// Reads the items of `items` (shared pointers to records with Upload(link) and AnsweredEmpty()) in
// order; true at the first read that `holds` (a callable taking the item read) accepts. An item read
// that holds nothing or answered empty goes on to the next, until `asked` items (0: every item) have
// been; a read that got no answer, or a cancel, ends the looking with false. No read counts as an item
// of the command.
template <typename Items, typename Holds>
bool HoldsAny(const Items& items, const PanelContext& link, int asked, Holds holds)
{
    int done = 0;
    for (const auto& item : items) {
        if (!item || RowTransfer::CancelRequested())
            return false;
        const bool read = item->Upload(link);
        if (RowTransfer::CancelRequested())
            return false;
        if (read && std::invoke(holds, *item))
            return true;
        if ((!read && !item->AnsweredEmpty()) || ++done == asked)
            return false;
    }
    return false;
}

// Whether the panel holds hand-key panel `panel` / multi-line panel `panel` of loop `loop` of the
// driver's controller: one of its first kItemsAsked keys or points names a device (a key or point
// downloaded free holds nothing).
bool HoldsKeyPanel(const ClsControlInfoDriver& driver, const PanelContext& link, int loop, int panel);
bool HoldsPointPanel(const ClsControlInfoDriver& driver, const PanelContext& link, int loop, int panel);

} // namespace PanelPlaceProbe
