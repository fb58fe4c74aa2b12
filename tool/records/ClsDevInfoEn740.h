// Device of the 740/7400 family (types 50, 51, 150, 151, 250, 255): 5 tries per transfer, hand keys
// bound from the upload (missing panels filled with 740 keys), compared through a 4600 record.
#pragma once

#include "ClsDevInfoVariant.h"

class ClsDevInfoEn740 : public ClsDevInfoVariant
{
public:
    static constexpr int kTransferRetries = 5;
    static constexpr int kDefaultType = 3;
    ClsDevInfoEn740();
    explicit ClsDevInfoEn740(ForStoredRow);
    static TransferPolicy FamilyPolicy();
    const TransferPolicy& Policy() const override;

protected:
    std::unique_ptr<ClsDevInfoVariant> NewCompareRecord() const override;
    std::unique_ptr<ClsDevInfo> NewDefaultRecord() const override { return std::make_unique<ClsDevInfoEn740>(); }
};
