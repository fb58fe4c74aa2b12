// The commands of the broadcast and telephone toolbars that work on the project alone: delete the
// panel, check the loop's panels for device codes used twice, refresh the panel's keys from the
// project database and save them. They run inside the command frame (CommandFrame::Run) on the pane
// the view left behind (g_curNode, g_curLoop, the pane's grid).
#pragma once

#include "RecordCollections.h"

#include <QString>

class BroadCastPaneKind;
class ClsControlInfoDriver;
struct FamilyCommandRules;
struct PointGridColumns;
class ClsLoopInfo;
namespace ui
{
class FlexGrid;
}

class BroadCastPaneCommands
{
public:
    // Removes the panel of the controller tree's selected node (when it is of the toolbar's kind) from
    // the project database (the rows of the toolbar's kind at its controller, loop and panel; rows of
    // the other kind stay), from its loop and from the tree, then shows the parent node's pane. A
    // database error changes nothing and writes the "数据库错误:" line. `panelsLoop` > 0: the node
    // numbers the panel alone, on that loop (the controller's first).
    static void Delete(const BroadCastPaneKind& kind, int panelsLoop);

    // The duplicate check of the loop's panels (BroadCastDuplicateCheck) with its questions: each
    // duplicate asks Yes/No/Cancel; No stops the check (progress and status reset) and answers false.
    // Without any duplicate, "检测正常" is shown unless `quiet`, titled by the family's checkClearTitle
    // (a null text: the program's title). The progress bar counts panels or keys as the family's rules
    // say. True when the check ran to its end.
    static bool CheckBroadCastDevices(ClsLoopInfo& loop, bool quiet, const FamilyCommandRules& rules);

    // After "确定吗?" answered Yes, re-reads the panel's 90 keys from the project database and rewrites
    // their device-code and type cells. A key whose type the catalogue lacks (or type 0) gets the
    // panel's kind, marked as a change (ModifyFlag 2, project modified). The type cells show each key's
    // own type, as the view does. The panel's kind is the one it is stored as (StoredKind): when that is
    // not the pane's (a conversion undone), it is returned, for the node to follow; else nullptr.
    static const BroadCastPaneKind* Refresh(const BroadCastPaneKind& kind, ui::FlexGrid& grid, const PointGridColumns& cols);
    // The kind of a panel as a load reads it: its first point's type; `shown` for a type of neither.
    static const BroadCastPaneKind& StoredKind(const BroadCastPanel& panel, const BroadCastPaneKind& shown);

    // Saves the panel's keys in one transaction after the quiet duplicate check (a No to one of its
    // questions ends the save before anything is written; the family's rules say whether the
    // telephone pane checks). A controller whose row was never stored is saved whole instead. A failed
    // write rolls every row of the save back and leaves the keys' flags as they were, so that the next
    // save writes them again. The status text counts the keys as the family's rules say; the window
    // handles no event while the save runs. A loop never stored that the keys lie on or name is stored with
    // them (UnstoredLoops).
    static void Save(const BroadCastPaneKind& kind, ui::FlexGrid& grid, const PointGridColumns& cols,
        ClsControlInfoDriver& driver);
};
