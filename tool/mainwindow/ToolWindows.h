// Installs the dialogs and windows the main window opens as its hooks: the data dialog of the toolbar's
// "数据库" button, and the device tools — the device picker of the equation editor and of the drivers'
// hand-key, broadcast and telephone grids, the device query of the controller menu, the device-type
// editor of the toolbar and the block editor of the grids' "Block Modify" menu. They sit below the
// window and reach it only through the drivers' host.
#pragma once

namespace ToolWindows
{
void InstallDataOperator();
void InstallDeviceWindows();
} // namespace ToolWindows
