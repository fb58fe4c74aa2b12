// Device of the 4600 family (types 190, 193, 290): one try per transfer, only registered devices are
// sent, hand keys bound from the upload (missing panels filled with 4600 keys, Devtype 3).
#pragma once

#include "ClsDevInfoVariant.h"

class clsDevInfoCh4600 : public ClsDevInfoVariant
{
public:
    static constexpr int kDefaultType = 3;
    clsDevInfoCh4600();
    explicit clsDevInfoCh4600(ForStoredRow);
    static TransferPolicy FamilyPolicy();
    const TransferPolicy& Policy() const override;

protected:
    std::unique_ptr<ClsDevInfoVariant> NewCompareRecord() const override;
    std::unique_ptr<ClsDevInfo> NewDefaultRecord() const override { return std::make_unique<clsDevInfoCh4600>(); }
};
