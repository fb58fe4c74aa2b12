#include "ClsDevInfoEn740.h"

#include "ClsDevType.h"
#include "PanelContext.h"
#include "clsDevInfoCh4600.h"

ClsDevInfoVariant::TransferPolicy ClsDevInfoEn740::FamilyPolicy()
{
    TransferPolicy p;
    p.uploadTries = kTransferRetries;
    p.trays = TransferPolicy::Trays::Bind;
    p.createdKeys = HandKeyKind::En740;
    p.downloadTries = kTransferRetries;
    p.downloadCancelAndYield = true;
    return p;
}

ClsDevInfoEn740::ClsDevInfoEn740()
    : ClsDevInfoVariant(FamilyPolicy())
{
    SetControllerID(1);
    SetDeviceNumber(QStringLiteral("00000000"));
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

std::unique_ptr<ClsDevInfoVariant> ClsDevInfoEn740::NewCompareRecord() const
{
    return std::make_unique<clsDevInfoCh4600>();
}
