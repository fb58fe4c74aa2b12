// The root pane's list of controllers: one row a controller, its tag the controller's ControllerID.
// The row the list highlights is always the current controller's, so that the list's toolbar, which acts
// on the current controller, acts on the row the user sees selected.
#pragma once

#include <memory>

class ClsControlInfo;
namespace ui
{
class ListItem;
class ListView;
} // namespace ui

class ControllerList
{
public:
    // The row (from 1) whose tag is `controllerId`; 0 when there is none.
    static int RowOf(const ui::ListView& list, int controllerId);
    // The controller a row stands for; nullptr for a row without a tag or of no loaded controller.
    static std::shared_ptr<ClsControlInfo> ControllerOf(const ui::ListItem* item);
    // The row the user has selected (the current row, when it is highlighted); nullptr for none.
    static ui::ListItem* SelectedRow(const ui::ListView& list);
    // Highlights the current controller's row and scrolls it into view; no row when no controller is
    // current or it has no row. Raises nothing.
    static void ShowCurrent(ui::ListView& list);
};
