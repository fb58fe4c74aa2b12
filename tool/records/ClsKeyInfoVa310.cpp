#include "ClsKeyInfoVa310.h"

#include "ClsComm.h"
#include "ClsControlInfo.h"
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
// The device number of a key without a device.
const QString kNoDeviceNumber = QStringLiteral("000000");

// A device type in the form the controller's keys hold it.
int keyTypeOf(const PanelContext& link, int deviceType)
{
    return link.Controller ? link.Controller->HandKeyType(deviceType) : deviceType;
}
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
    SetAnsweredEmpty(false);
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
    if (*oneCode == kNoDeviceOneCode) {
        SetAnsweredEmpty(true); // no device on the key: the record stays as it was
        return false;
    }
    // Binding the key needs the controller's first loop.
    if (!link.FirstLoop)
        return false;

    SetDevAddress(*oneCode);
    // The device end of the binding is the caller's to move (the key's reading binds that device).
    if (const auto device = link.FirstLoop->FirstWithOneCode(*oneCode)) {
        SetDeviceNumber(device->DeviceNumber);
        SetDevtype(device->DeviceType);
    } else {
        // The panel named an address where the first loop has no device: the key binds none, so no
        // later download can send the device it held before.
        SetDeviceNumber(kNoDeviceNumber);
        SetDevtype(0);
    }
    if (applyToProject && ModifyFlag() != RecordState::kNew) {
        SetModifyFlag(RecordState::kModified);
        peripherals::MarkProjectModified();
    }
    return true;
}

std::optional<ClsKeyInfoVa310::StartedDevice> ClsKeyInfoVa310::startedDevice(const PanelContext& link) const
{
    const bool namesCode = DeviceNumber() != kNoDeviceNumber;
    if (!namesCode && DevAddress() == 0)
        return StartedDevice {};
    if (!link.FirstLoop)
        return std::nullopt;
    if (DevAddress() != 0) {
        const auto device = link.FirstLoop->Keyed(DevAddress());
        if (device && (!namesCode || device->DeviceNumber == DeviceNumber()))
            return StartedDevice { DevAddress(), device->DeviceNumber };
        if (!namesCode)
            return std::nullopt;
    }
    // The key names its device by code (and, without an address, by type): it starts the first loop's
    // device of that code bound to it, the one that names the key back. A code whose device there is not
    // bound to the key (one picked from another loop, where a device of the same code stands on the first
    // loop) starts nothing, rather than that other device.
    const std::optional<FirstLoopDevices::Named> named = link.FirstLoop->NamingKey(DeviceNumber(), KeyNum());
    if (!named || named->oneCode == kNoDeviceOneCode)
        return std::nullopt;
    if (DevAddress() == 0 && keyTypeOf(link, Devtype()) != keyTypeOf(link, named->device.DeviceType))
        return std::nullopt;
    return StartedDevice { named->oneCode, DeviceNumber() };
}

bool ClsKeyInfoVa310::Download(const PanelContext& link)
{
    ClsComm* comm = peripherals::LinkClient(link);
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(kTransferRetries, true, [&]() {
        int address = DevAddress();
        QString boundDevice;
        if (KeyType() == kKeyStartDevice) {
            // A device the panel cannot hold is never replaced by another one, nor by an empty key.
            const std::optional<StartedDevice> device = startedDevice(link);
            if (!device)
                return Attempt::Abandoned;
            address = device->oneCode;
            boundDevice = device->deviceNumber;
        }
        const auto code = HandKeyCode::Code310(KeyType(), ZoneNum(), address, Devtype(), boundDevice);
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

CompareOutcome ClsKeyInfoVa310::CompareWithPanel(const PanelContext& link)
{
    ClsKeyInfoVa310 scratch;
    scratch.SetControllerID(ControllerID());
    scratch.Setloopnum(loopnum());
    scratch.Setpanelnum(panelnum());
    scratch.SetKeyNum(KeyNum());
    // A reply that came with a cancel was not taken into the scratch key: nothing was read. The answer
    // that the key starts no device leaves the scratch key at address 0.
    const bool read = scratch.upload(link, false);
    if ((!read && !scratch.AnsweredEmpty()) || peripherals::CancelRequested())
        return CompareOutcome::NotRead;
    // The reply carries the one-code only: KeyType and ZoneNum are not on the link.
    int expected = DevAddress();
    if (KeyType() == kKeyStartDevice) {
        const std::optional<StartedDevice> device = startedDevice(link);
        if (!device)
            return CompareOutcome::Differs;
        expected = device->oneCode;
    }
    const bool same = scratch.ControllerID() == ControllerID() && scratch.KeyNum() == KeyNum()
        && scratch.DevAddress() == expected;
    return same ? CompareOutcome::Same : CompareOutcome::Differs;
}
