// Which group of pane commands a toolbar button reaches. One table for every family: a family runs
// the groups it has (ClsControlInfoDriver::SetPaneCommands); a button of no group, or of a group the
// family does not run, only passes through the command frame.
#pragma once

#include "PaneKind.h"

enum class PaneCommandGroup {
    None,
    HandKeys, // the hand-key pane
    MultiKz, // the multi-line pane
    LoopBar, // the device pane's loop bar (save the loop number, delete the loop)
    DeviceGrid, // the device pane's checks and transfers
    DeviceSave, // the device pane's save
    Controller, // the controller page
    EquationList, // the equation list
    EquationEditor, // the equation editor
    Zone, // the zone list
    BroadCastPanel, // a broadcast or telephone panel's pane
    Repeaters, // the repeater list
    NetNodes, // the network-node list
};

namespace PaneCommandRoutes
{
PaneCommandGroup GroupOf(PaneToolbar toolbar, PaneButton button);
} // namespace PaneCommandRoutes
