// The repeater (显示盘) of the 310 and NB4600 drivers: the record with the panel transfers.
#pragma once

#include "ClsRptInfo.h"

class ClsRptInfoVa310 : public ClsRptInfo
{
public:
    ClsRptInfoVa310();

    // Reads device number and text from the panel (up to 5 attempts).
    bool Upload(const PanelContext& link) override;
    // Writes them (up to 5 attempts); the record does not change.
    bool Download(const PanelContext& link) override;
    // Reads the panel's copy into a scratch record and compares; nothing in the project changes.
    CompareOutcome CompareWithPanel(const PanelContext& link) override;

protected:
    std::unique_ptr<ClsPeripheralInfo> NewScratch() const override;
};
