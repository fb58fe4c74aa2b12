/*
 * Fixes the shared peripheral record to the repeater kind.
 */
#include "ClsRptInfo.h"

ClsRptInfo::ClsRptInfo()
    : ClsPeripheralInfo(Kind::Repeater)
{
}

std::unique_ptr<ClsPeripheralInfo> ClsRptInfo::NewScratch() const
{
    return std::make_unique<ClsRptInfo>();
}
