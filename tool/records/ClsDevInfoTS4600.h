// Device of the TS4600 electrical-fire monitor (type 200): types 100-199 (the panel's code plus 100,
// named from g_colDevTypesHigh, sent mod 100), one try per transfer, property taken as 1/0, the reply's
// hand-key loop read (the binding kept or freed by it), only registered devices are sent.
#pragma once

#include "ClsDevInfoVariant.h"

class ClsDevInfoTS4600 : public ClsDevInfoVariant
{
public:
    static constexpr int kDefaultType = 101;
    static constexpr int kControllerType = 200;
    // The property list's first entry, "0-允许": what the grid shows a new device with, what its
    // download sends and what an upload of it gives back.
    static constexpr int kDefaultProperty = 0;
    ClsDevInfoTS4600();
    explicit ClsDevInfoTS4600(ForStoredRow);
    static TransferPolicy FamilyPolicy();
    const TransferPolicy& Policy() const override;

protected:
    std::unique_ptr<ClsDevInfoVariant> NewCompareRecord() const override;
    std::unique_ptr<ClsDevInfo> NewDefaultRecord() const override { return std::make_unique<ClsDevInfoTS4600>(); }
};
