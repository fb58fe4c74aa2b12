#include "ClsKeyInfoEn740.h"

#include "ClsComm.h"
#include "EmptyAnswer.h"
#include "HandKeyCode.h"
#include "PeripheralValues.h"
#include "TransferAttempts.h"

using peripherals::Attempt;

namespace
{
const QString kEmptyKeyNumber = QStringLiteral("000000");
// The batch cache's answer for a key it does not hold.
const QString kZeroReply = QStringLiteral("00000000");
// The 740 default device type of a key.
constexpr int kDefaultDevtype = 3;
} // namespace

namespace
{
// The 740's policy, shared by its keys.
const ClsKeyInfoEn740::Policy& policy740()
{
    static const ClsKeyInfoEn740::Policy policy;
    return policy;
}
} // namespace

ClsKeyInfoEn740::ClsKeyInfoEn740()
    : ClsKeyInfoEn740(policy740())
{
}

ClsKeyInfoEn740::ClsKeyInfoEn740(ForStoredRow tag)
    : ClsKeyInfoEn740(policy740(), tag)
{
}

ClsKeyInfoEn740::ClsKeyInfoEn740(const Policy& policy, ForStoredRow)
    : m_policy(&policy)
{
}

ClsKeyInfoEn740::ClsKeyInfoEn740(const Policy& policy)
    : m_policy(&policy)
{
    SetControllerID(1);
    SetDescription(QString());
    SetDevAddress(0);
    SetDeviceNumber(kEmptyKeyNumber);
    SetDevtype(kDefaultDevtype);
    SetKeyNum(0);
    SetKeyType(kKeyStartDevice);
    Setloopnum(0);
    Setpanelnum(0);
    SetZoneNum(0);
    SetModifyFlag(RecordState::kUnchanged);
}

std::unique_ptr<ClsKeyInfoEn740> ClsKeyInfoEn740::NewScratch() const
{
    return std::make_unique<ClsKeyInfoEn740>();
}

bool ClsKeyInfoEn740::Upload(const PanelContext& link)
{
    return upload(link, true);
}

bool ClsKeyInfoEn740::addressable() const
{
    return !m_policy->handshakeLimits || HandKeyCode::FitsHandshakeKeyByte(panelnum(), KeyNum());
}

bool ClsKeyInfoEn740::upload(const PanelContext& link, bool applyToProject)
{
    if (!addressable()) {
        // The panel has no such key, so it holds nothing there: the empty answer, without a call. A
        // bound key is named, as it can never be read.
        SetAnsweredEmpty(true);
        if (applyToProject && !EmptyAnswer::HeldFree(*this))
            peripherals::WriteMessageLine(
                HandKeyCode::KeyWithoutAddressMessage(loopnum(), panelnum(), KeyNum()));
        return false;
    }
    ClsComm* comm = peripherals::LinkClient(link);
    bool callOk = false;
    bool noDevice = false;
    std::optional<HandKeyCode::DeviceIdReply> parsed;
    const peripherals::TransferOutcome outcome = peripherals::RunAttempts(m_policy->attempts, true, [&]() {
        QString reply;
        callOk
            = comm && comm->UploadManualKey(link.ControllerAddress, loopnum(), panelnum(), KeyNum(), reply);
        noDevice = callOk
            && (HandKeyCode::IsNoDeviceReply(reply) || (m_policy->zeroReplyIsEmpty && reply == kZeroReply));
        parsed = callOk && !noDevice ? HandKeyCode::ParseDeviceId(reply) : std::nullopt;
        // A reply too short for a device identifier is a bad reply: the attempt failed.
        return noDevice || parsed ? Attempt::Succeeded : Attempt::Failed;
    });
    SetAnsweredEmpty(false);
    if (outcome.cancelled)
        return callOk; // the call's answer, not applied
    SetAnsweredEmpty(outcome.ok && noDevice);
    bool result = false;
    if (outcome.ok && parsed) {
        // The reply carries no address: the one the key held was that of the device it named before.
        SetDevAddress(0);
        SetDeviceNumber(parsed->deviceNumber);
        if (parsed->devtype) {
            SetDevtype(*parsed->devtype);
        } else {
            SetDevtype(0);
            if (applyToProject)
                peripherals::WriteMessageLine(
                    HandKeyCode::UnknownTypeMessage(DeviceNumber(), parsed->typeText));
        }
        if (applyToProject && ModifyFlag() != RecordState::kNew) {
            SetModifyFlag(RecordState::kModified);
            peripherals::MarkProjectModified();
        }
        result = true;
    }
    if (m_policy->yieldAfterUpload && outcome.ok)
        peripherals::YieldToUserInterface(); // a failed attempt has yielded already
    return result; // no device on the key: the record stays as it was
}

bool ClsKeyInfoEn740::Download(const PanelContext& link)
{
    if (!addressable()) {
        // A free key the panel has no place for loses nothing; a bound one is named and not sent.
        if (EmptyAnswer::HeldFree(*this))
            return true;
        peripherals::WriteMessageLine(HandKeyCode::KeyWithoutAddressMessage(loopnum(), panelnum(), KeyNum()));
        return false;
    }
    if (m_policy->handshakeLimits && Devtype() == HandKeyCode::kCodedDeviceType
        && !EmptyAnswer::HeldFree(*this)) {
        // Sent, the key would start a device of type 0 on the panel: it is not sent, and named.
        peripherals::WriteMessageLine(HandKeyCode::AnyTypeNotHeldMessage(DeviceNumber()));
        return false;
    }
    ClsComm* comm = peripherals::LinkClient(link);
    const int controller = m_policy->downloadController.value_or(link.ControllerAddress);
    const QString code = HandKeyCode::DeviceIdCode(DeviceNumber(), Devtype());
    const peripherals::TransferOutcome outcome
        = peripherals::RunAttempts(m_policy->attempts, m_policy->cancelOnDownload, [&]() {
              if (!comm || !comm->DownloadManualKey(controller, loopnum(), panelnum(), KeyNum(), code))
                  return Attempt::Failed;
              return Attempt::Succeeded;
          });
    return outcome.ok;
}

CompareOutcome ClsKeyInfoEn740::CompareWithPanel(const PanelContext& link)
{
    const std::unique_ptr<ClsKeyInfoEn740> scratch = NewScratch();
    scratch->SetControllerID(ControllerID());
    scratch->Setloopnum(loopnum());
    scratch->Setpanelnum(panelnum());
    scratch->SetKeyNum(KeyNum());
    const bool read = scratch->upload(link, false);
    // A reply that came with a cancel was not taken into the scratch key: nothing was read.
    if (peripherals::CancelRequested())
        return CompareOutcome::NotRead;
    // The panel answered that the key starts no device ("FFFFFFFF", or the family's other empty
    // answer): the same as a free key, a difference for a key that starts one. The upload keeps such a
    // key a failed read; the compare has its answer.
    if (!read && scratch->AnsweredEmpty())
        return EmptyAnswer::HeldFree(*this) ? CompareOutcome::Same : CompareOutcome::Differs;
    if (!read)
        return CompareOutcome::NotRead;
    // The reply carries the device number and type.
    const bool same = scratch->ControllerID() == ControllerID() && scratch->KeyNum() == KeyNum()
        && scratch->DeviceNumber() == DeviceNumber() && scratch->Devtype() == Devtype();
    return same ? CompareOutcome::Same : CompareOutcome::Differs;
}
