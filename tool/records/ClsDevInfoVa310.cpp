/*
 * Sets the 310 record's transfer policy and new-device defaults, and compares through a record of
 * its own class.
 */
#include "ClsDevInfoVa310.h"

#include "ClsDevType.h"
#include "PanelContext.h"

// ClsDevInfoNB4600 starts from this policy, so a value changed here reaches it too, except
// highestUploadAddress and messageNamesLoop, which it overrides.
ClsDevInfoVariant::TransferPolicy ClsDevInfoVa310::FamilyPolicy()
{
    TransferPolicy p;
    p.uploadTries = kTransferRetries;
    p.highestUploadAddress = kHighestAddress;
    p.trays = TransferPolicy::Trays::Keep;
    p.messageBreak = QStringLiteral("\r\n");
    p.downloadTries = kTransferRetries;
    p.downloadCancelAndYield = true;
    p.compareTrays = false;
    return p;
}

ClsDevInfoVa310::ClsDevInfoVa310(ForStoredRow)
{
}

const ClsDevInfoVariant::TransferPolicy& ClsDevInfoVa310::Policy() const
{
    return FamilyPolicyOf<ClsDevInfoVa310>();
}

ClsDevInfoVa310::ClsDevInfoVa310()
{
    SetNewDeviceDefaults(QStringLiteral("00000000"), kDefaultType);
}

std::unique_ptr<ClsDevInfoVariant> ClsDevInfoVa310::NewCompareRecord() const
{
    return std::make_unique<ClsDevInfoVa310>();
}
