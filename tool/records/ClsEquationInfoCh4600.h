// Linkage equation of the 4600 driver (types 190, 193, 290): 4-digit numbers, one attempt, formula EquationID
// - 1, and an uploaded text that ends with a Tab and a space.
#pragma once

#include "ClsEquationInfoFamily.h"

class ClsEquationInfoCh4600 : public ClsEquationInfoFamily
{
public:
    ClsEquationInfoCh4600();
    static EquationFamily Policy();
};
