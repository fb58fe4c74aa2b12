// A repeater (显示盘) of a 310 or NB4600 controller and its project row; no panel transfer.
#pragma once

#include "ClsPeripheralInfo.h"

class ClsRptInfo : public ClsPeripheralInfo
{
public:
    ClsRptInfo();

protected:
    std::unique_ptr<ClsPeripheralInfo> NewScratch() const override;
};
