#include "ClsBroadCast740Ch.h"

#include "ClsComm.h"
#include "PanelPointReply.h"
#include "TransferAttempts.h"

using peripherals::Attempt;

namespace
{
constexpr int kDefaultProperty = 1;
constexpr int kDefaultLoop = 1;
} // namespace

ClsBroadCast740Ch::ClsBroadCast740Ch()
{
    SetControllerID(1);
    SetDescription(QString());
    SetBroadCastNumber(QStringLiteral("000000"));
    SetBroadCastType(kBroadcastType);
    // Without catalogue entry 12 the name stays empty.
    SetBroadCastTypeName(PanelPointReply::CatalogueTypeName(kBroadcastType).value_or(QString()));
    SetBroadCastProperty(kDefaultProperty);
    SetLoopNumber(kDefaultLoop);
    SetKeyNo(0);
    SetDevAddress(0);
    SetRegisteredFlag(true);
    SetModifyFlag(RecordState::kUnchanged);
}

bool ClsBroadCast740Ch::Upload(const PanelContext& link)
{
    return upload(link, true);
}

bool ClsBroadCast740Ch::upload(const PanelContext& link, bool applyToProject)
{
    ClsComm* comm = peripherals::LinkClient(link);
    std::optional<PanelPointReply::Device> device;
    // Telephone keys are read with the broadcast-key upload as well.
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(kTransferRetries, true, [&]() {
        QString deviceId;
        if (!comm
            || !comm->UploadBroadCast(link.ControllerAddress, LoopNumber(), PanelNo(), KeyNo(), deviceId))
            return Attempt::Failed;
        device = PanelPointReply::ParseDeviceId(deviceId);
        return device ? Attempt::Succeeded : Attempt::Failed;
    });
    if (outcome.cancelled || !outcome.ok)
        return outcome.ok;
    SetBroadCastType(device->type);
    if (const auto name = PanelPointReply::CatalogueTypeName(device->type))
        SetBroadCastTypeName(*name);
    SetBroadCastNumber(device->deviceNumber);
    if (applyToProject && ModifyFlag() != RecordState::kNew) {
        SetModifyFlag(RecordState::kModified);
        peripherals::MarkProjectModified();
    }
    return true;
}

bool ClsBroadCast740Ch::Download(const PanelContext& link)
{
    ClsComm* comm = peripherals::LinkClient(link);
    const QString deviceId = PanelPointReply::DeviceIdText(BroadCastNumber(), BroadCastType());
    const int type = BroadCastType();
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(kTransferRetries, true, [&]() {
        if (!comm)
            return Attempt::Failed;
        bool ok = false;
        if (type == kBroadcastType)
            ok = comm->DownBroadCast(link.ControllerAddress, LoopNumber(), PanelNo(), KeyNo(), deviceId);
        else if (type == kTelephoneType)
            ok = comm->DownTelephone(link.ControllerAddress, LoopNumber(), PanelNo(), KeyNo(), deviceId);
        // Any other type selects no transfer: the try fails.
        return ok ? Attempt::Succeeded : Attempt::Failed;
    });
    return outcome.ok;
}

bool ClsBroadCast740Ch::Compare(const PanelContext& link)
{
    ClsBroadCast740Ch scratch;
    scratch.SetControllerID(ControllerID());
    scratch.SetLoopNumber(LoopNumber());
    scratch.SetPanelNo(PanelNo());
    scratch.SetKeyNo(KeyNo());
    if (!scratch.upload(link, false))
        return false;
    // The reply carries no text: only the device is compared.
    return scratch.ControllerID() == ControllerID() && scratch.BroadCastNumber() == BroadCastNumber()
        && scratch.BroadCastType() == BroadCastType();
}
