// A network node (网络节点) of a 310 or NB4600 controller and its project row; no panel transfer.
#pragma once

#include "ClsPeripheralInfo.h"

class ClsNetNodeInfo : public ClsPeripheralInfo
{
public:
    ClsNetNodeInfo();

protected:
    std::unique_ptr<ClsPeripheralInfo> NewScratch() const override;
};
