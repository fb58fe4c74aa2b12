// Linkage equation of the 310 and NB4600 drivers (types 20, 220, 300): 3-digit numbers, up to 5 attempts, the
// gas rule, "00000000" as the empty slot and the download text passed once more through the layout walk.
#pragma once

#include "ClsEquationInfoFamily.h"

class ClsEquationInfoVa310 : public ClsEquationInfoFamily
{
public:
    ClsEquationInfoVa310();
    static EquationFamily Policy();
};
