// Installs the device dialogs as the main window's hooks: the device picker for the equation editor and
// the drivers' hand-key, broadcast and telephone grids, the device query of the controller menu, the
// device-type editor of the toolbar, and the block editor of the grids' "Block Modify" menu.
#pragma once

namespace DeviceWindows
{
void Install();
}
