/*
 * Fills the hook table of FrmMain with lambdas that open the dialogs and device tools. A hook
 * assigned here opens its window only once its installer has run; running one again merely assigns
 * the same lambdas.
 */
#include "ToolWindows.h"

#include "FlexGrid.h"
#include "FrmDataOperator.h"
#include "FrmDevList.h"
#include "FrmDevQuery.h"
#include "FrmMain.h"
#include "FrmMenuOpt.h"
#include "frmDevTypeAdd.h"

namespace ToolWindows
{

void InstallDataOperator()
{
    // A new dialog is built for each call, and exec() holds the caller until it closes.
    FrmMain::Hooks().dataOperator = [](QWidget* owner) {
        FrmDataOperator dialog(owner);
        dialog.exec();
    };
}

void InstallDeviceWindows()
{
    // Must stay a reference: assignments to a copy would not reach the shared table.
    FrmMain::Windows& hooks = FrmMain::Hooks();
    hooks.devList = [](ui::FlexGrid& grid, int side, int col, const QString& deviceNumber) {
        FrmDevList::SetContent(grid, side, col, deviceNumber);
    };
    hooks.devQuery = [](QWidget*) { FrmDevQuery::ShowWindow(); };
    hooks.projectReloaded = [] { FrmDevQuery::ProjectReloaded(); };
    hooks.devTypeAdd = [](QWidget* owner) { frmDevTypeAdd::ShowWindow(owner); };
    hooks.menuOpt = [](QWidget* owner) { FrmMenuOpt::ShowModal(owner); };
    hooks.clearHandKeys = [] { FrmMenuOpt::clearhandkeys(); };
    hooks.menuOptCell = [](ui::FlexGrid& grid, int row, int col) { FrmMenuOpt::SetMsf(grid, row, col); };
}

} // namespace ToolWindows
