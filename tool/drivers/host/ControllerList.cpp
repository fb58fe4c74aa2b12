/*
 * Links list rows to controllers through the ControllerID kept in each row's tag. ShowCurrent uses
 * RowOf to move the highlight to the current controller.
 */
#include "ControllerList.h"

#include "ClsControlInfo.h"
#include "ListView.h"
#include "ModPublic.h"

#include <any>

int ControllerList::RowOf(const ui::ListView& list, int controllerId)
{
    for (int i = 1; i <= list.Count(); ++i) {
        // The pointer form of any_cast gives null for an empty tag or another type instead of
        // throwing, so such rows are passed over.
        const int* id = std::any_cast<int>(&list.Item(i)->Tag);
        if (id && *id == controllerId)
            return i;
    }
    return 0;
}

std::shared_ptr<ClsControlInfo> ControllerList::ControllerOf(const ui::ListItem* item)
{
    const int* id = item ? std::any_cast<int>(&item->Tag) : nullptr;
    std::shared_ptr<ClsControlInfo>* controller
        = id ? ModPublic::g_colControllers.Item(NumberKey(*id)) : nullptr;
    return controller ? *controller : nullptr;
}

ui::ListItem* ControllerList::SelectedRow(const ui::ListView& list)
{
    ui::ListItem* item = list.SelectedItem();
    // The list can have a current item that is not highlighted, so both are checked.
    return item && item->Selected() ? item : nullptr;
}

void ControllerList::ShowCurrent(ui::ListView& list)
{
    const std::shared_ptr<ClsControlInfo> current = ModPublic::g_curController;
    const int row = current ? RowOf(list, current->ControllerID()) : 0;
    // Rows count from 1, which leaves 0 free to mean no row.
    if (row == 0) {
        list.SelectNone();
        return;
    }
    list.SetSelected(row, true);
    list.scrollToItem(list.Item(row));
}
