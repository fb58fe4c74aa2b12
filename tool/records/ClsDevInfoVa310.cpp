#include "ClsDevInfoVa310.h"

#include "ClsDevType.h"
#include "PanelContext.h"

ClsDevInfoVariant::TransferPolicy ClsDevInfoVa310::FamilyPolicy()
{
    TransferPolicy p;
    p.uploadTries = kTransferRetries;
    p.highestUploadAddress = kHighestAddress;
    p.trimDescription = true;
    p.trays = TransferPolicy::Trays::Keep;
    p.messageBreak = QStringLiteral("\r\n");
    p.downloadTries = kTransferRetries;
    p.downloadCancelAndYield = true;
    p.compareTrays = false;
    return p;
}

ClsDevInfoVa310::ClsDevInfoVa310()
    : ClsDevInfoVariant(FamilyPolicy())
{
    SetControllerID(1);
    SetDescription(QString());
    SetDeviceType(kDefaultType);
    TakeCatalogueNameAndIcon(kDefaultType);
    SetDevProperty(1);
    SetLoopNumber(1);
    Setonecode(0);
    SetRegisteredFlag(true);
    SetTimeLapse(0);
    Settraycode(0);
    Settraynum(0);
    Settrayroad(0);
    SetZoneNumber(0);
    SetDeviceNumber(QStringLiteral("00000000"));
    SetModifyFlag(RecordState::kUnchanged);
}

std::unique_ptr<ClsDevInfoVariant> ClsDevInfoVa310::NewCompareRecord() const
{
    return std::make_unique<ClsDevInfoVa310>();
}
