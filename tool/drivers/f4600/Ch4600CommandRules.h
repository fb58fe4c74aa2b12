// What the shared pane commands and whole-controller transfers do differently for the 4600 family: its
// panels take every download into the communication server's cache and write it when the link closes,
// so no command asks the download question (but the multi-line pane, twice for its selected rows); one
// try per item, device downloads addressed to controller 1, unregistered devices counted as sent; a
// failed device or hand key stops the walk; a failed read ends the command right after its line while
// the panel has never refused a read (BDownload); no closing success line but the multi-line pane's;
// one list of equations with 4-digit numbers and up to 24 devices; the whole upload creates the loops
// the panel reports and keeps a multi-line panel of which any point answered.
#pragma once

#include "FamilyCommandRules.h"

class Ch4600CommandRules
{
public:
    static const FamilyCommandRules& Get();
    // The controller type after the controller page's standard choice: "新国标" turns 190 into 290;
    // 193 (an older firmware without a new-standard variant) and every other choice keep the type.
    static int TypeForStandard(const QString& standard, int controllerType);
};
