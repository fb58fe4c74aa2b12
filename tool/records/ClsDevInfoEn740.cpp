/*
 * Gives the 740-family device record its transfer policy, its new-device defaults and its
 * comparison record through overrides of ClsDevInfoVariant.
 */
#include "ClsDevInfoEn740.h"

#include "ClsDevType.h"
#include "PanelContext.h"
#include "clsDevInfoCh4600.h"

ClsDevInfoVariant::TransferPolicy ClsDevInfoEn740::FamilyPolicy()
{
    TransferPolicy p;
    p.uploadRegisters = true;
    p.uploadTries = kTransferRetries;
    p.trays = TransferPolicy::Trays::Bind;
    p.downloadTries = kTransferRetries;
    p.downloadCancelAndYield = true;
    return p;
}

ClsDevInfoEn740::ClsDevInfoEn740(ForStoredRow)
{
}

const ClsDevInfoVariant::TransferPolicy& ClsDevInfoEn740::Policy() const
{
    return FamilyPolicyOf<ClsDevInfoEn740>();
}

ClsDevInfoEn740::ClsDevInfoEn740()
{
    SetNewDeviceDefaults(QStringLiteral("00000000"), kDefaultType);
}

std::unique_ptr<ClsDevInfoVariant> ClsDevInfoEn740::NewCompareRecord() const
{
    // Unlike NewDefaultRecord, which makes this record's own class for Refresh, this returns
    // another class, with that class's constructor defaults and policy.
    return std::make_unique<clsDevInfoCh4600>();
}
