/*
 * Assigns the device dialogs to the main window's hook table, so a call through a hook reaches
 * them only once Install has run.
 */
#include "DeviceWindows.h"

#include "FlexGrid.h"
#include "FrmDevList.h"
#include "FrmDevQuery.h"
#include "FrmMain.h"
#include "FrmMenuOpt.h"
#include "frmDevTypeAdd.h"

namespace DeviceWindows
{

void Install()
{
    // Held by reference, since filling a copy would leave the main window's own table as it was.
    FrmMain::Windows& hooks = FrmMain::Hooks();
    hooks.devList = [](ui::FlexGrid& grid, int side, int col, const QString& deviceNumber) {
        FrmDevList::SetContent(grid, side, col, deviceNumber);
    };
    hooks.devQuery = [](QWidget*) { FrmDevQuery::ShowWindow(); };
    hooks.devTypeAdd = [](QWidget* owner) { frmDevTypeAdd::ShowWindow(owner); };
    hooks.menuOpt = [](QWidget* owner) { FrmMenuOpt::ShowModal(owner); };
    hooks.clearHandKeys = [] { FrmMenuOpt::clearhandkeys(); };
    hooks.menuOptCell = [](ui::FlexGrid& grid, int row, int col) { FrmMenuOpt::SetMsf(grid, row, col); };
}

} // namespace DeviceWindows
