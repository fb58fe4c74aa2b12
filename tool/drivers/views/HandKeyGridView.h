// The hand-key panel grid (pane kind "HANDKEYS"): the keys of one hand-key panel of a loop, one row
// each, in the main window's hand-key pane. Makes that panel the controller's current key list
// (handkeys, the same collection object) and its loop the current loop.
#pragma once

#include <QString>

class ClsControlInfoDriver;
struct FamilyViewRules;

class HandKeyGridView
{
public:
    // Shows the panel that g_curNode names (loop x 10 + position). A node whose loop or panel is gone
    // shows no key and leaves the controller an empty key list, so that the pane's commands act on
    // nothing.
    static void Show(ClsControlInfoDriver& driver, const FamilyViewRules& rules);
    // The type cell of a key of that type on this controller: the name the family's rule gives the
    // controller's standard. The pane's commands that rewrite the cell write it the same way.
    static QString TypeCell(int devtype, const ClsControlInfoDriver& driver, const FamilyViewRules& rules);
};
