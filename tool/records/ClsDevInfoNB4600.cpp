/*
 * Builds the gas controller's device record by borrowing the 310 record's policy and comparison
 * class while setting its own new-device defaults.
 */
#include "ClsDevInfoNB4600.h"

#include "ClsDevInfoVa310.h"
#include "ClsDevType.h"
#include "PanelContext.h"

ClsDevInfoVariant::TransferPolicy ClsDevInfoNB4600::FamilyPolicy()
{
    TransferPolicy p;
    // Replaces the whole policy, so the two overrides must come after it; the 310's retry counts
    // carry over.
    p = ClsDevInfoVa310::FamilyPolicy();
    p.highestUploadAddress.reset();
    p.messageNamesLoop = false;
    return p;
}

ClsDevInfoNB4600::ClsDevInfoNB4600(ForStoredRow)
{
}

const ClsDevInfoVariant::TransferPolicy& ClsDevInfoNB4600::Policy() const
{
    return FamilyPolicyOf<ClsDevInfoNB4600>();
}

ClsDevInfoNB4600::ClsDevInfoNB4600()
{
    SetControllerID(1);
    SetDescription(QString());
    SetDeviceType(kDefaultType);
    SetDevProperty(1);
    SetLoopNumber(1);
    Setonecode(0);
    SetRegisteredFlag(false);
    SetTimeLapse(0);
    Settraycode(0);
    Settraynum(0);
    Settrayroad(0);
    SetZoneNumber(0);
    SetDeviceNumber(QStringLiteral("00000000"));
    // Save returns true without writing a row while this flag stands.
    SetModifyFlag(RecordState::kUnchanged);
}

std::unique_ptr<ClsDevInfoVariant> ClsDevInfoNB4600::NewCompareRecord() const
{
    return std::make_unique<ClsDevInfoVa310>();
}
