#include "ClsDevInfoTS4600.h"

#include "ClsDevType.h"
#include "PanelContext.h"

ClsDevInfoVariant::TransferPolicy ClsDevInfoTS4600::FamilyPolicy()
{
    TransferPolicy p;
    p.uploadTries = 1;
    p.yieldAfterEveryUpload = true;
    p.highTypes = true;
    p.propertyAsFlag = true;
    // The panel's reply gives the loop of the device's hand key only.
    p.trays = TransferPolicy::Trays::Road;
    // An upload refreshes the devices the project holds and never registers one, also one of a loop
    // not saved yet: a device taken out of every zone stays out.
    p.uploadRegistersNewDevice = false;
    p.downloadTries = 1;
    p.downloadRegisteredOnly = true;
    return p;
}

ClsDevInfoTS4600::ClsDevInfoTS4600(ForStoredRow)
{
}

const ClsDevInfoVariant::TransferPolicy& ClsDevInfoTS4600::Policy() const
{
    return FamilyPolicyOf<ClsDevInfoTS4600>();
}

ClsDevInfoTS4600::ClsDevInfoTS4600()
{
    SetControllerID(1);
    SetControllerType(kControllerType);
    SetDescription(QString());
    SetDeviceNumber(QStringLiteral("000000"));
    SetDeviceType(kDefaultType);
    // Without the catalogue entry of the default type the rest keeps the initial values.
    const std::shared_ptr<ClsDevType> entry = HighCatalogueEntry(kDefaultType);
    if (!entry)
        return;
    SetDeviceTypeName(entry->mDeviceTypeName);
    SetDevProperty(kDefaultProperty);
    SetImageID(entry->mImageID);
    SetLoopNumber(1);
    Setonecode(0);
    SetRegisteredFlag(true);
    SetTimeLapse(0);
    Settraycode(0);
    Settraynum(0);
    Settrayroad(0);
    SetZoneNumber(0);
    SetModifyFlag(RecordState::kUnchanged);
}

std::unique_ptr<ClsDevInfoVariant> ClsDevInfoTS4600::NewCompareRecord() const
{
    return std::make_unique<ClsDevInfoTS4600>();
}
