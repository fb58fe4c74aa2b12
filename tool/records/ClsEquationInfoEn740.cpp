/*
 * Supplies only settings; whatever is left unset keeps its EquationFamily default.
 */
#include "ClsEquationInfoEn740.h"

EquationFamily ClsEquationInfoEn740::Policy()
{
    EquationFamily f;
    f.numberDigits = 3;
    f.attempts = 5;
    return f;
}

ClsEquationInfoEn740::ClsEquationInfoEn740()
    : ClsEquationInfoFamily(Policy())
{
}
