#include "ClsMultiKz740Ch.h"

#include "ClsComm.h"
#include "EmptyAnswer.h"
#include "PanelPointReply.h"
#include "TransferAttempts.h"
#include "UntypedMultiKzPoint.h"

namespace
{
constexpr int kDefaultProperty = 1;
constexpr int kDefaultLoop = 1;
// The device number of a point without a device.
const QString kNoDeviceNumber = QStringLiteral("000000");
} // namespace

ClsMultiKz740Ch::ClsMultiKz740Ch()
{
    SetControllerID(1);
    SetDescription(QString());
    SetMultiKzNumber(kNoDeviceNumber);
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
    std::uint8_t property = 0;
    QString description;
    const PanelPointReply::UploadResult reply
        = PanelPointReply::UploadDevice(kUploadRetries, [&](QString& deviceId) {
              description.clear();
              return comm
                  && comm->UploadMultikz(link.ControllerAddress, LoopNumber(), PanelNo(), KeyNo(), property,
                      deviceId, description);
          });
    SetAnsweredEmpty(!reply.outcome.ok && reply.noDevice);
    if (!reply.Apply())
        return reply.outcome.ok;
    SetMultiKzType(reply.device->type);
    if (const auto name = PanelPointReply::CatalogueTypeName(reply.device->type))
        SetMultiKzTypeName(*name);
    // A device read registers the point; a key the panel holds free ("000000", as a free point is
    // downloaded) leaves the registration as it was, as a failed or empty read (returned above) does.
    TakeDeviceCode(reply.device->deviceNumber);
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
    // A device code without a type would reach the panel as a key without a device: the point could
    // not be read back, so it is not sent and counts as a failed item.
    if (UntypedMultiKzPoint::Is(*this))
        return false;
    ClsComm* comm = peripherals::LinkClient(link);
    const QString deviceId = PanelPointReply::DeviceIdText(MultiKzNumber(), MultiKzType());
    return PanelPointReply::DownloadPoint(kDownloadRetries, [&]() {
        return comm
            && comm->DownMultiKz(link.ControllerAddress, LoopNumber(), PanelNo(), KeyNo(), mkzProperty(),
                deviceId, Description());
    });
}

CompareOutcome ClsMultiKz740Ch::CompareWithPanel(const PanelContext& link)
{
    ClsMultiKz740Ch scratch;
    scratch.SetControllerID(ControllerID());
    scratch.SetLoopNumber(LoopNumber());
    scratch.SetPanelNo(PanelNo());
    scratch.SetKeyNo(KeyNo());
    const bool read = scratch.upload(link, false);
    // A reply that came with a cancel was not taken into the scratch point: nothing was read.
    if (peripherals::CancelRequested())
        return CompareOutcome::NotRead;
    // The panel answered that the key drives no device: the same as a free point, a difference for a
    // point that drives one. The upload keeps such a key a failed read; the compare has its answer.
    if (!read && scratch.AnsweredEmpty())
        return EmptyAnswer::HeldFree(*this) ? CompareOutcome::Same : CompareOutcome::Differs;
    if (!read)
        return CompareOutcome::NotRead;
    const bool same = scratch.ControllerID() == ControllerID()
        && PanelPointReply::SamePanelText(scratch.Description(), Description())
        && scratch.MultiKzNumber() == MultiKzNumber() && scratch.MultiKzType() == MultiKzType()
        && scratch.mkzProperty() == mkzProperty();
    return same ? CompareOutcome::Same : CompareOutcome::Differs;
}
