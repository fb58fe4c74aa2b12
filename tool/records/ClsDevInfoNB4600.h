// Device of the NB4600 combustible-gas controller (type 300): as the 310 device without the address
// bound, default type 201 and unregistered; its message names no loop; compared through a 310 record.
#pragma once

#include "ClsDevInfoVariant.h"

class ClsDevInfoNB4600 : public ClsDevInfoVariant
{
public:
    static constexpr int kDefaultType = 201;
    ClsDevInfoNB4600();
    explicit ClsDevInfoNB4600(ForStoredRow);
    static TransferPolicy FamilyPolicy();
    const TransferPolicy& Policy() const override;

protected:
    std::unique_ptr<ClsDevInfoVariant> NewCompareRecord() const override;
    std::unique_ptr<ClsDevInfo> NewDefaultRecord() const override { return std::make_unique<ClsDevInfoNB4600>(); }
};
