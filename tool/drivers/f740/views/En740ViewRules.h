// What the shared view builders need to know about the 740/7400 family (types 50, 51, 150, 151, 250,
// 255): which type names each grid and picker shows, and which entries its pickers offer.
#pragma once

#include "FamilyViewRules.h"

class En740ViewRules
{
public:
    static const FamilyViewRules& Get();
};
