// Which items of the controller and loop popups are shown for a controller type (and loop number), and
// the texts and limits of the panels the loop popup adds. Pure tables; the main window applies them.
#pragma once

#include <QString>
#include <set>

namespace MenuRules
{
constexpr int kControllerMenuItems = 20;
constexpr int kLoopMenuItems = 12;

// Visible indexes of menuControllerOperator (1..20) for a controller of `controllerType`.
std::set<int> ControllerMenuVisible(int controllerType);
// Visible indexes of menuLoopOperator (1..12) for loop `loopNumber` of such a controller;
// `loopPanels`: whether the family's loops hold panels (without them none of the items that add a
// panel, 2 to 9, is offered).
std::set<int> LoopMenuVisible(int controllerType, int loopNumber, bool loopPanels);
} // namespace MenuRules
