#include "ClsMultiKz740Ch.h"

#include "ClsComm.h"
#include "PanelPointReply.h"
#include "TransferAttempts.h"

using peripherals::Attempt;

namespace
{
constexpr int kDefaultProperty = 1;
constexpr int kDefaultLoop = 1;
} // namespace

ClsMultiKz740Ch::ClsMultiKz740Ch()
{
    SetControllerID(1);
    SetDescription(QString());
    SetMultiKzNumber(QStringLiteral("000000"));
    SetMultiKzType(kDefaultType);
    // Without catalogue entry 3 the name stays empty.
    SetMultiKzTypeName(PanelPointReply::CatalogueTypeName(kDefaultType).value_or(QString()));
    SetmkzProperty(kDefaultProperty);
    SetLoopNumber(kDefaultLoop);
    SetKeyNo(0);
    SetRegisteredFlag(true);
    SetModifyFlag(RecordState::kUnchanged);
}

bool ClsMultiKz740Ch::Upload(const PanelContext& link)
{
    return upload(link, true);
}

bool ClsMultiKz740Ch::upload(const PanelContext& link, bool applyToProject)
{
    ClsComm* comm = peripherals::LinkClient(link);
    std::optional<PanelPointReply::Device> device;
    std::uint8_t property = 0;
    QString description;
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(kUploadRetries, true, [&]() {
        QString deviceId;
        description.clear();
        if (!comm
            || !comm->UploadMultikz(
                link.ControllerAddress, LoopNumber(), PanelNo(), KeyNo(), property, deviceId, description))
            return Attempt::Failed;
        device = PanelPointReply::ParseDeviceId(deviceId);
        return device ? Attempt::Succeeded : Attempt::Failed;
    });
    if (outcome.cancelled || !outcome.ok)
        return outcome.ok;
    SetMultiKzType(device->type);
    if (const auto name = PanelPointReply::CatalogueTypeName(device->type))
        SetMultiKzTypeName(*name);
    SetMultiKzNumber(device->deviceNumber);
    SetmkzProperty(property);
    SetDescription(description);
    if (applyToProject && ModifyFlag() != RecordState::kNew) {
        SetModifyFlag(RecordState::kModified);
        peripherals::MarkProjectModified();
    }
    return true;
}

bool ClsMultiKz740Ch::Download(const PanelContext& link)
{
    ClsComm* comm = peripherals::LinkClient(link);
    const QString deviceId = PanelPointReply::DeviceIdText(MultiKzNumber(), MultiKzType());
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(kDownloadRetries, true, [&]() {
        const bool ok = comm
            && comm->DownMultiKz(link.ControllerAddress, LoopNumber(), PanelNo(), KeyNo(), mkzProperty(),
                deviceId, Description());
        return ok ? Attempt::Succeeded : Attempt::Failed;
    });
    return outcome.ok;
}

bool ClsMultiKz740Ch::Compare(const PanelContext& link)
{
    ClsMultiKz740Ch scratch;
    scratch.SetControllerID(ControllerID());
    scratch.SetLoopNumber(LoopNumber());
    scratch.SetPanelNo(PanelNo());
    scratch.SetKeyNo(KeyNo());
    if (!scratch.upload(link, false))
        return false;
    return scratch.ControllerID() == ControllerID()
        && PanelPointReply::SamePanelText(scratch.Description(), Description())
        && scratch.MultiKzNumber() == MultiKzNumber() && scratch.MultiKzType() == MultiKzType()
        && scratch.mkzProperty() == mkzProperty();
}
