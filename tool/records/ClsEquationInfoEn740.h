// Linkage equation of the 740, 7400 and TS4600 drivers (types 50, 51, 150, 151, 200, 250, 255): 3-digit
// numbers, up to 5 attempts.
#pragma once

#include "ClsEquationInfoFamily.h"

class ClsEquationInfoEn740 : public ClsEquationInfoFamily
{
public:
    ClsEquationInfoEn740();
    static EquationFamily Policy();
};
