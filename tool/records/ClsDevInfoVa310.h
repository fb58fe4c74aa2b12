// Device of the 310 family (types 20, 220): 5 tries per transfer, addresses above 242 are not
// uploaded, the description loses the trailing blanks and NULs the panel pads it with (a leading blank is
// kept), the hand-key bytes of the reply are ignored.
#pragma once

#include "ClsDevInfoVariant.h"

class ClsDevInfoVa310 : public ClsDevInfoVariant
{
public:
    static constexpr int kTransferRetries = 5;
    static constexpr int kDefaultType = 3;
    // Highest loop address this variant uploads (also on type 220, whose loops hold 248 devices).
    static constexpr int kHighestAddress = 242;
    ClsDevInfoVa310();
    explicit ClsDevInfoVa310(ForStoredRow);
    static TransferPolicy FamilyPolicy();
    const TransferPolicy& Policy() const override;

protected:
    std::unique_ptr<ClsDevInfoVariant> NewCompareRecord() const override;
    std::unique_ptr<ClsDevInfo> NewDefaultRecord() const override { return std::make_unique<ClsDevInfoVa310>(); }
};
