#include "ClsKeyInfoVa310.h"

#include "ClsComm.h"
#include "HandKeyCode.h"
#include "TransferAttempts.h"

using peripherals::Attempt;

namespace
{
// Loop and key-group arguments of the 310 key upload: the key is addressed by its number alone.
constexpr int kUploadLoop = 0;
constexpr int kUploadKeyGroup = 0;
// One-code of the reply "000": no device bound to the key.
constexpr int kNoDeviceOneCode = 0;
} // namespace

ClsKeyInfoVa310::ClsKeyInfoVa310(ForStoredRow)
{
}

ClsKeyInfoVa310::ClsKeyInfoVa310()
{
    SetControllerID(1);
    SetDescription(QString());
    SetDevAddress(0);
    SetDeviceNumber(QStringLiteral("000000"));
    SetDevtype(0);
    SetKeyNum(0);
    SetKeyType(kKeyStartDevice);
    Setloopnum(1);
    Setpanelnum(0);
    SetZoneNum(0);
    SetModifyFlag(RecordState::kUnchanged);
}

bool ClsKeyInfoVa310::Upload(const PanelContext& link)
{
    return upload(link, true);
}

bool ClsKeyInfoVa310::upload(const PanelContext& link, bool applyToProject)
{
    ClsComm* comm = peripherals::LinkClient(link);
    std::optional<int> oneCode;
    bool callOk = false;
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(kTransferRetries, true, [&]() {
        QString reply;
        callOk = comm
            && comm->UploadManualKey(link.ControllerAddress, kUploadLoop, kUploadKeyGroup, KeyNum(), reply);
        oneCode = callOk ? HandKeyCode::ParseOneCode(reply) : std::nullopt;
        return oneCode ? Attempt::Succeeded : Attempt::Failed;
    });
    if (outcome.cancelled)
        return callOk; // the call's answer, not applied
    if (!outcome.ok)
        return false;
    if (*oneCode == kNoDeviceOneCode)
        return true; // no device on the key: the record stays as it was
    // Binding the key needs the controller's first loop.
    if (!link.FirstLoop)
        return false;

    SetDevAddress(*oneCode);
    if (const auto device = link.FirstLoop->FirstWithOneCode(*oneCode)) {
        SetDeviceNumber(device->DeviceNumber);
        SetDevtype(device->DeviceType);
        if (applyToProject)
            link.FirstLoop->SetTrayCode(*oneCode, KeyNum());
    }
    if (applyToProject && ModifyFlag() != RecordState::kNew) {
        SetModifyFlag(RecordState::kModified);
        peripherals::MarkProjectModified();
    }
    return true;
}

bool ClsKeyInfoVa310::Download(const PanelContext& link)
{
    ClsComm* comm = peripherals::LinkClient(link);
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(kTransferRetries, true, [&]() {
        QString boundDevice;
        if (KeyType() == kKeyStartDevice && DevAddress() != 0) {
            // The bound device must be in the controller's first loop; without it nothing is sent.
            const auto device = link.FirstLoop ? link.FirstLoop->Keyed(DevAddress()) : std::nullopt;
            if (!device)
                return Attempt::Abandoned;
            boundDevice = device->DeviceNumber;
        }
        const auto code = HandKeyCode::Code310(KeyType(), ZoneNum(), DevAddress(), Devtype(), boundDevice);
        if (!code)
            return Attempt::Failed; // a key without a function has no code and is never sent
        if (!comm
            || !comm->DownloadManualKey(
                link.ControllerAddress, code->loop, code->keyGroup, KeyNum(), code->code))
            return Attempt::Failed;
        return Attempt::Succeeded;
    });
    return outcome.ok;
}

bool ClsKeyInfoVa310::Compare(const PanelContext& link)
{
    ClsKeyInfoVa310 scratch;
    scratch.SetControllerID(ControllerID());
    scratch.Setloopnum(loopnum());
    scratch.Setpanelnum(panelnum());
    scratch.SetKeyNum(KeyNum());
    if (!scratch.upload(link, false))
        return false;
    // The reply carries the one-code only: KeyType and ZoneNum are not on the link.
    return scratch.ControllerID() == ControllerID() && scratch.KeyNum() == KeyNum()
        && scratch.DevAddress() == DevAddress();
}
