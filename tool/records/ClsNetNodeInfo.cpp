/*
 * Fixes the kind to NetNode, so the base's Save and Refresh use netnodeinfo.
 */
#include "ClsNetNodeInfo.h"

ClsNetNodeInfo::ClsNetNodeInfo()
    : ClsPeripheralInfo(Kind::NetNode)
{
}

std::unique_ptr<ClsPeripheralInfo> ClsNetNodeInfo::NewScratch() const
{
    return std::make_unique<ClsNetNodeInfo>();
}
