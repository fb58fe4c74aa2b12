// The hand-key panel grid (pane kind "HANDKEYS"): the keys of one hand-key panel of a loop, one row
// each, in the main window's hand-key pane. Makes that panel the controller's current key list
// (handkeys, the same collection object) and its loop the current loop.
#pragma once

#include "RecordCollections.h"

#include <QString>
#include <functional>

class ClsControlInfoDriver;
struct FamilyViewRules;
namespace ui
{
class FlexGrid;
}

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
    static QString TypeCell(int devtype, int controllerType, const FamilyViewRules& rules);
    // Every row of a hand-key grid whose key (column 0 holds its ID) holds another code than the row's code
    // cell shows shows the key's code and type again (`typeText` gives a type's cell): a binding moved by
    // one row's action frees the other key of the device in its own row.
    static void ShowMovedKeys(ui::FlexGrid& grid, const KeyCollection& keys, int deviceCol, int typeCol,
        const std::function<QString(int devtype)>& typeText);
};
