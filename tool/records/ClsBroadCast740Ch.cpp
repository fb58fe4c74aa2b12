#include "ClsBroadCast740Ch.h"

#include "ClsComm.h"
#include "EmptyAnswer.h"
#include "PanelPointReply.h"
#include "TransferAttempts.h"

namespace
{
constexpr int kDefaultProperty = 1;
constexpr int kDefaultLoop = 1;
// The device number of a key without a device.
const QString kNoDeviceNumber = QStringLiteral("000000");
} // namespace

ClsBroadCast740Ch::ClsBroadCast740Ch()
{
    SetControllerID(1);
    SetDescription(QString());
    SetBroadCastNumber(kNoDeviceNumber);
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

bool ClsBroadCast740Ch::upload(const PanelContext& link, bool applyToProject, bool* answeredEmpty)
{
    ClsComm* comm = peripherals::LinkClient(link);
    // Telephone keys are read with the broadcast-key upload as well.
    const PanelPointReply::UploadResult reply = PanelPointReply::UploadDevice(
        kTransferRetries, [&](QString& deviceId) {
            return comm
                && comm->UploadBroadCast(link.ControllerAddress, LoopNumber(), PanelNo(), KeyNo(), deviceId);
        });
    if (answeredEmpty)
        *answeredEmpty = reply.noDevice;
    SetAnsweredEmpty(!reply.outcome.ok && reply.noDevice);
    if (!reply.Apply())
        return reply.outcome.ok;
    SetBroadCastType(reply.device->type);
    if (const auto name = PanelPointReply::CatalogueTypeName(reply.device->type))
        SetBroadCastTypeName(*name);
    SetBroadCastNumber(reply.device->deviceNumber);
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
    return PanelPointReply::DownloadPoint(kTransferRetries, [&]() {
        if (!comm)
            return false;
        if (type == kBroadcastType)
            return comm->DownBroadCast(link.ControllerAddress, LoopNumber(), PanelNo(), KeyNo(), deviceId);
        if (type == kTelephoneType)
            return comm->DownTelephone(link.ControllerAddress, LoopNumber(), PanelNo(), KeyNo(), deviceId);
        return false; // any other type selects no transfer: the try fails
    });
}

bool ClsBroadCast740Ch::Compare(const PanelContext& link)
{
    return CompareWithPanel(link) == CompareOutcome::Same;
}

ClsBroadCast740Ch::CompareOutcome ClsBroadCast740Ch::CompareWithPanel(const PanelContext& link)
{
    ClsBroadCast740Ch scratch;
    scratch.SetControllerID(ControllerID());
    scratch.SetLoopNumber(LoopNumber());
    scratch.SetPanelNo(PanelNo());
    scratch.SetKeyNo(KeyNo());
    // A reply that came with a cancel was not taken into the scratch key: nothing was read.
    bool answeredEmpty = false;
    const bool read = scratch.upload(link, false, &answeredEmpty);
    if (peripherals::CancelRequested())
        return CompareOutcome::NotRead;
    // The panel answered that it holds no device on the key (a record damaged on its way, for one, may
    // have been stored under another key): what the project holds there must be no device either.
    if (!read && answeredEmpty)
        return EmptyAnswer::HeldFree(*this) ? CompareOutcome::Same : CompareOutcome::Differs;
    if (!read)
        return CompareOutcome::NotRead;
    // The reply carries no text: only the device is compared.
    const bool same = scratch.ControllerID() == ControllerID()
        && scratch.BroadCastNumber() == BroadCastNumber() && scratch.BroadCastType() == BroadCastType();
    return same ? CompareOutcome::Same : CompareOutcome::Differs;
}
