// What the 310 family's pane commands do differently from the base's defaults: the 310's closing
// lines and texts, every device sent (registered or not) with its bound key, addresses above 242 off
// the link, the duplicate checks of its device and multi-line panes, the flat hand-key list with its
// address check, save and write-back, the zone limit and compare, the one-way standard switch, the one
// equation list read slot by slot, and the whole-controller transfers in the family's order.
//
// Make() gives a copy to start from (the NB4600 family's rules are the 310's with its differences).
#pragma once

#include "FamilyCommandRules.h"

class Va310CommandRules
{
public:
    static FamilyCommandRules Make();
    static const FamilyCommandRules& Get();

    // The controller type after the controller page's standard choice: "新国标" turns 20 into 220; the
    // switch goes one way, any other choice keeps the type.
    static int TypeForStandard(const QString& standard, int controllerType);
};
