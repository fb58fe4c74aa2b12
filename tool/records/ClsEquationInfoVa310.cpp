/*
 * Supplies only settings for the shared base; a download here takes its formula kind from
 * EquationType, not mequtype.
 */
#include "ClsEquationInfoVa310.h"

EquationFamily ClsEquationInfoVa310::Policy()
{
    EquationFamily f;
    f.numberDigits = 3;
    f.attempts = 5;
    f.gasRule = true;
    f.emptySlotReply = true;
    f.downloadThroughLayout = true;
    f.kindFromEquationType = true;
    return f;
}

ClsEquationInfoVa310::ClsEquationInfoVa310()
    : ClsEquationInfoFamily(Policy())
{
}
