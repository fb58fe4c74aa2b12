// What the shared view builders show differently for the 4600 family: type names by the old standard
// on type 190 alone (193, an older firmware, and 290 show the new-standard names), the device picker's
// order, loops 63-66 without hand-key columns, 4-digit equation numbers and one list of equations.
#pragma once

#include "FamilyViewRules.h"

class Ch4600ViewRules
{
public:
    static const FamilyViewRules& Get();
};
