/*
 * Supplies only settings for the shared base, which runs the transfers: formula 0 is read for
 * equation 1.
 */
#include "ClsEquationInfoCh4600.h"

EquationFamily ClsEquationInfoCh4600::Policy()
{
    EquationFamily f;
    f.numberDigits = 4;
    f.attempts = 1;
    f.uploadIndexOffset = -1; // equation 1 is the panel's formula 0
    f.walkPastEnd = true;
    f.yieldAfterUpload = true;
    f.maxDevices = 24;
    return f;
}

ClsEquationInfoCh4600::ClsEquationInfoCh4600()
    : ClsEquationInfoFamily(Policy())
{
}
