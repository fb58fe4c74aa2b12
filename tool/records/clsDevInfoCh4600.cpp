#include "clsDevInfoCh4600.h"

#include "ClsDevType.h"
#include "PanelContext.h"

ClsDevInfoVariant::TransferPolicy clsDevInfoCh4600::FamilyPolicy()
{
    TransferPolicy p;
    p.uploadTries = 1;
    p.yieldAfterEveryUpload = true;
    p.trays = TransferPolicy::Trays::Bind;
    p.createdKeys = HandKeyKind::Ch4600;
    p.downloadTries = 1;
    p.downloadRegisteredOnly = true;
    return p;
}

clsDevInfoCh4600::clsDevInfoCh4600()
    : ClsDevInfoVariant(FamilyPolicy())
{
    SetControllerID(1);
    SetDeviceNumber(QStringLiteral("000000"));
    SetDeviceType(kDefaultType);
    Setonecode(0);
    SetLoopNumber(1);
    SetZoneNumber(0);
    SetDevProperty(1);
    SetDescription(QString());
    Settrayroad(0);
    Settraynum(0);
    Settraycode(0);
    TakeCatalogueNameAndIcon(kDefaultType);
    SetTimeLapse(0);
    SetRegisteredFlag(true);
    SetModifyFlag(RecordState::kUnchanged);
}

std::unique_ptr<ClsDevInfoVariant> clsDevInfoCh4600::NewCompareRecord() const
{
    return std::make_unique<clsDevInfoCh4600>();
}
