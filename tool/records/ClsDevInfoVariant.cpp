#include "ClsDevInfoVariant.h"

#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "CurrentPanelContext.h"
#include "DeviceId.h"
#include "FrmMsgBox.h"
#include "HandKeyBinding.h"
#include "ImportedCell.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "PanelPointReply.h"
#include "TransferAttempts.h"

#include <QCoreApplication>

namespace
{

// The description of a reply for an address that holds no device.
const QString kNoDeviceDescription = QStringLiteral("未定义");
// A read of an address that holds nothing fails with the code of a reply the tool cannot take.
constexpr long kEmptySlotResult = 5;
// Values of the property byte and the type offset of the TS4600.
constexpr int kPropertyOn = 1;
constexpr int kHighTypeBase = 100;

void yieldToEvents()
{
    QCoreApplication::processEvents();
}

// The code of a failed call; a client that reports success for a failed call still fails it.
long failureCode(const ClsComm& comm)
{
    const long code = comm.LastResult();
    return code == LinkResult::kOk ? LinkResult::kNotSent : code;
}

} // namespace

QString ClsDevInfoVariant::DeviceID() const
{
    const int type = Policy().highTypes ? DeviceType() % kHighTypeBase : DeviceType();
    return DeviceId::Compose(DeviceNumber(), type);
}

void ClsDevInfoVariant::TakeCatalogueNameAndIcon(int type)
{
    const std::shared_ptr<ClsDevType> entry
        = Policy().highTypes ? HighCatalogueEntry(type) : CatalogueEntry(type);
    if (!entry)
        return;
    SetDeviceTypeName(entry->mDeviceTypeName);
    SetImageID(entry->mImageID);
}

void ClsDevInfoVariant::SetNewDeviceDefaults(const QString& deviceNumber, int type)
{
    SetControllerID(1);
    SetDeviceNumber(deviceNumber);
    SetDeviceType(type);
    Setonecode(0);
    SetLoopNumber(1);
    SetZoneNumber(0);
    SetDevProperty(1);
    SetDescription(QString());
    Settrayroad(0);
    Settraynum(0);
    Settraycode(0);
    TakeCatalogueNameAndIcon(type);
    SetTimeLapse(0);
    SetRegisteredFlag(true);
    SetModifyFlag(RecordState::kUnchanged);
}

LinkResult ClsDevInfoVariant::uploadOnce(const PanelContext& link, const TransferPolicy* comparedFamily,
    bool& cancelled, bool& emptySlot, bool& answeredNoDevice, bool& addressEmpty)
{
    ClsComm* comm = peripherals::LinkClient(link);
    QString deviceId;
    QString description;
    std::uint8_t prop = 0;
    std::uint8_t road = 0;
    std::uint8_t panel = 0;
    std::uint8_t key = 0;
    if (!comm) {
        cancelled = ModPublic::g_bCancel;
        return { LinkResult::kNotSent };
    }
    const bool ok = comm->UploadDevice(
        link.ControllerAddress, LoopNumber(), onecode(), deviceId, description, prop, road, panel, key);
    // The panel's answer for an address that holds nothing is a failed read: nothing is taken. So is a
    // reply that names a device the project could not hold (a code that is no device code, a text the
    // panel's code page cannot carry): what a read takes passes the workbook import's checks.
    if (ok
        && (DeviceId::IsEmptySlot(deviceId)
            || (NamesDevice(deviceId, description) && !Holdable(deviceId, description))))
        emptySlot = true;
    const LinkResult result { !ok ? failureCode(*comm) : emptySlot ? kEmptySlotResult : LinkResult::kOk };
    // Cancelled: the call's result stands and nothing of the reply is taken.
    cancelled = ModPublic::g_bCancel;
    const bool namesDevice = NamesDevice(deviceId, description);
    SetAnsweredEmpty(ok && !cancelled && DeviceId::IsEmptySlot(deviceId));
    answeredNoDevice = ok && !cancelled && (emptySlot || !namesDevice);
    addressEmpty = ok && !cancelled && (DeviceId::IsEmptySlot(deviceId) || !namesDevice);
    if (result.Ok() && !cancelled) {
        if (namesDevice)
            applyReply(link, comparedFamily, deviceId, description, prop, road, panel, key);
        else if (!comparedFamily)
            takeEmptyAddress(link);
    }
    return result;
}

bool ClsDevInfoVariant::Holdable(const QString& deviceId, const QString& description)
{
    return ImportedCell::IsDeviceCode(DeviceId::Code(deviceId))
        && ImportedCell::PanelTextProblem(description, 0).isEmpty();
}

bool ClsDevInfoVariant::NamesDevice(const QString& deviceId, const QString& description)
{
    // The 310-protocol panels answer an address without a device with the free code and type 0.
    const bool freeAddress
        = DeviceId::Code(deviceId) == ImportedCell::kFreeCode && DeviceId::Type(deviceId) == 0;
    return deviceId.size() > DeviceId::kCodeLength && !freeAddress
        && PanelPointReply::TrimPanelPadding(description) != kNoDeviceDescription;
}

void ClsDevInfoVariant::takeEmptyAddress(const PanelContext& link)
{
    // The panel holds no device here: the record no longer stands for one on the panel, so that the
    // save stores it unregistered and no later download sends it. Its code, type and texts stay. Its
    // binding goes with it, at both ends, also where the device was unregistered already: a key left bound
    // to it would start a device the panel lacks.
    if (link.Controller)
        HandKeyBinding(*link.Controller).FreeBinding(*this);
    if (!RegisteredFlag())
        return;
    SetRegisteredFlag(false);
    if (ModifyFlag() != RecordState::kNew)
        SetModifyFlag(RecordState::kModified);
    ModPublic::g_bModified = true;
}

LinkResult ClsDevInfoVariant::Upload(const PanelContext& link)
{
    return upload(link, nullptr);
}

LinkResult ClsDevInfoVariant::UploadFromPanelWalk(const PanelContext& link)
{
    bool answeredNoDevice = false;
    const LinkResult result = upload(link, nullptr, &answeredNoDevice);
    // An answer naming no device has unregistered the record already, as in every upload. A device the
    // project has never stored is registered only by default: an answer it could not take (the empty
    // slot's, a reply the project cannot hold) takes that away too. A stored device keeps its
    // registration after such a failed read.
    if (answeredNoDevice && ModifyFlag() == RecordState::kNew)
        SetRegisteredFlag(false);
    return result;
}

LinkResult ClsDevInfoVariant::upload(const PanelContext& link, const TransferPolicy* comparedFamily,
    bool* answeredNoDevice, bool* addressEmpty)
{
    LinkResult result { LinkResult::kNotSent };
    SetAnsweredEmpty(false);
    for (int attempt = 0; attempt < Policy().uploadTries; ++attempt) {
        if (Policy().highestUploadAddress && onecode() > *Policy().highestUploadAddress)
            return result;
        bool cancelled = false;
        bool emptySlot = false;
        bool noDevice = false;
        bool empty = false;
        result = uploadOnce(link, comparedFamily, cancelled, emptySlot, noDevice, empty);
        if (answeredNoDevice)
            *answeredNoDevice = noDevice;
        if (addressEmpty)
            *addressEmpty = empty;
        if (cancelled || emptySlot)
            return result; // an answered empty slot is not asked again
        if (!result.Ok() || Policy().yieldAfterEveryUpload)
            yieldToEvents();
        if (result.Ok())
            return result;
    }
    return result;
}

void ClsDevInfoVariant::applyReply(const PanelContext& link, const TransferPolicy* comparedFamily,
    const QString& deviceId, const QString& description, std::uint8_t prop, std::uint8_t road,
    std::uint8_t panel, std::uint8_t key)
{
    // Each step that fails is skipped; applying never fails the upload.
    const QString numberBefore = DeviceNumber();
    const int typeBefore = DeviceType();
    // The key bound to the device as it was: the new code or type may name it no longer, and the reading
    // frees it all the same when it takes the device elsewhere or to no key.
    const std::shared_ptr<ClsKeyInfo> boundBefore
        = !comparedFamily && link.Controller ? HandKeyBinding(*link.Controller).BoundKey(*this) : nullptr;
    const std::optional<int> code = DeviceId::Type(deviceId);
    if (code) {
        SetDeviceType(Policy().highTypes ? kHighTypeBase + *code : *code);
    } else {
        SetDeviceType(0);
        QString line = QStringLiteral("上传设备定义：");
        if (Policy().messageNamesLoop)
            line += QStringLiteral("回路为") + QString::number(LoopNumber());
        line += QStringLiteral("一次码为") + QString::number(onecode()) + QStringLiteral("的设备的类型（")
            + DeviceId::TypeForMessage(deviceId) + QStringLiteral("）在数据库中不存在")
            + Policy().messageBreak
            + QStringLiteral("请添加此设备类型或者进行更正,系统已经把这个设备的类型设为未定义");
        FrmMsgBox::SetMsgBoxText(line);
    }
    const std::shared_ptr<ClsDevType> entry
        = Policy().highTypes ? HighCatalogueEntry(DeviceType()) : CatalogueEntry(DeviceType());
    if (entry)
        SetDeviceTypeName(entry->mDeviceTypeName);
    SetDeviceNumber(DeviceId::Code(deviceId));
    SetDevProperty(Policy().propertyAsFlag ? (prop == kPropertyOn ? 1 : 0) : prop);
    // The binding is read before the text: a key the reading takes the device away from gives up the text
    // it took from the device as the device held it.
    switch (Policy().trays) {
    case TransferPolicy::Trays::Bind:
        bindHandKey(link, comparedFamily, road, panel, key, boundBefore);
        break;
    case TransferPolicy::Trays::Road:
        takeKeyLoop(link, comparedFamily, road, boundBefore);
        break;
    case TransferPolicy::Trays::Keep:
        break;
    }
    SetDescription(description);
    // A reply that moved no binding (it names no key the reading could take, or the family reads none)
    // still changed the device's code or type: the key it is bound to follows.
    if (!comparedFamily && link.Controller && (DeviceNumber() != numberBefore || DeviceType() != typeBefore))
        HandKeyBinding(*link.Controller).FollowDevice(*this);
    if (entry)
        SetImageID(entry->mImageID);
    if (comparedFamily)
        return;
    // A device the project has never stored has no registration of its own to keep: the panel's
    // definition registers it, unless the family's upload only refreshes what the project holds.
    if (Policy().uploadRegisters || (Policy().uploadRegistersNewDevice && ModifyFlag() == RecordState::kNew))
        SetRegisteredFlag(true);
    if (ModifyFlag() != RecordState::kNew)
        SetModifyFlag(RecordState::kModified);
    ModPublic::g_bModified = true;
}

void ClsDevInfoVariant::bindHandKey(const PanelContext& link, const TransferPolicy* comparedFamily,
    std::uint8_t road, std::uint8_t panel, std::uint8_t key, const std::shared_ptr<ClsKeyInfo>& boundBefore)
{
    // A reading that names no key (loop, panel or number 0) is the panel's "no key": the device holds
    // none, and the key that named it is freed.
    const bool namesAKey = road != 0 && panel != 0 && key != 0;
    if (namesAKey) {
        if (key > kKeysPerPanel || panel > kMaxPanelsPerLoop)
            return;
        const TransferPolicy& keyRules = comparedFamily ? *comparedFamily : Policy();
        if (road >= keyRules.firstKeylessLoop && road <= keyRules.lastKeylessLoop)
            return;
    }
    if (comparedFamily) {
        // A comparison binds nothing and creates no panel.
        Settrayroad(namesAKey ? road : 0);
        Settraynum(namesAKey ? panel : 0);
        Settraycode(namesAKey ? key : 0);
        return;
    }
    if (namesAKey)
        takeBinding(link, road, panel, key, boundBefore);
    else
        takeBinding(link, 0, 0, 0, boundBefore);
}

void ClsDevInfoVariant::takeKeyLoop(const PanelContext& link, const TransferPolicy* comparedFamily, std::uint8_t road,
    const std::shared_ptr<ClsKeyInfo>& boundBefore)
{
    // The reply names the loop of the device's key, not its panel or number. A comparison holds the loop
    // read. A reading of the loop the device names (none included) says nothing against its end: the
    // binding stays as it is. No loop where the device names one: the panel starts no key with the device,
    // which is freed with its key. Another loop: a key the reply does not say, which the project cannot
    // hold: the device is freed too.
    if (comparedFamily) {
        Settrayroad(road);
        return;
    }
    if (road == trayroad())
        return;
    takeBinding(link, 0, 0, 0, boundBefore);
}

void ClsDevInfoVariant::takeBinding(
    const PanelContext& link, int road, int panel, int key, const std::shared_ptr<ClsKeyInfo>& boundBefore)
{
    // The reading moves the binding: the key it names (made where the loop lacks its panel) names this
    // device, and the key it leaves and the key's former device are freed.
    ClsControlInfo* controller = link.Controller;
    if (!controller) {
        Settrayroad(road);
        Settraynum(panel);
        Settraycode(key);
        return;
    }
    HandKeyBinding keeper(*controller);
    if (Policy().keyReadingGuesses) {
        // The device keeps the key it is bound to while the panel's key still names it; a key the panel
        // names it by that is bound to another device of its code and type (on another loop) stays that
        // device's.
        const std::shared_ptr<ClsKeyInfo> read
            = road != 0 && panel != 0 && key != 0 ? keeper.KeyAt(road, panel, key) : nullptr;
        if (boundBefore && boundBefore != read && keeper.KeyNames(*boundBefore, *this)
            && boundBefore->CompareWithPanel(link) == CompareOutcome::Same) {
            keeper.TakeDeviceReading(
                *this, boundBefore->loopnum(), boundBefore->panelnum(), boundBefore->KeyNum(), boundBefore);
            return;
        }
        const std::shared_ptr<ClsDevInfo> holder = read ? keeper.BoundDevice(*read) : nullptr;
        if (holder && holder.get() != this && holder->DeviceNumber() == DeviceNumber()
            && holder->DeviceType() == DeviceType()) {
            road = 0;
            panel = 0;
            key = 0;
        }
    }
    if (keeper.TakeDeviceReading(*this, road, panel, key, boundBefore))
        return;
    // The panel names a key the project lacks (a loop deleted since, a key the list lacks): the device is
    // left free, and the message window names the key.
    QString line = QStringLiteral("上传设备定义：");
    if (Policy().messageNamesLoop)
        line += QStringLiteral("回路为") + QString::number(LoopNumber());
    const QString keyName = keeper.FlatList()
        ? QStringLiteral("手动键") + QString::number(key)
        : QStringLiteral("回路") + QString::number(road) + QStringLiteral("手动盘") + QString::number(panel)
            + QStringLiteral("键") + QString::number(key);
    line += QStringLiteral("一次码为") + QString::number(onecode()) + QStringLiteral("的设备绑定的手动键（") + keyName
        + QStringLiteral("）在数据库中不存在") + Policy().messageBreak
        + QStringLiteral("系统已经把这个设备设为没有绑定手动键");
    FrmMsgBox::SetMsgBoxText(line);
}

LinkResult ClsDevInfoVariant::Download(const PanelContext& link)
{
    if (Policy().downloadRegisteredOnly && !RegisteredFlag())
        return {};
    // An address the loop does not have: nothing a panel could hold there.
    const TransferPolicy& policy = Policy();
    const bool shortLoop = policy.firstShortLoop > 0 && LoopNumber() >= policy.firstShortLoop
        && LoopNumber() <= policy.lastShortLoop;
    if (shortLoop && onecode() > policy.shortLoopSlots)
        return { LinkResult::kNotSent };
    ClsComm* comm = peripherals::LinkClient(link);
    if (!comm)
        return { LinkResult::kNotSent };
    LinkResult result { LinkResult::kNotSent };
    for (int attempt = 0; attempt < Policy().downloadTries; ++attempt) {
        const bool ok = comm->DownloadDevice(link.ControllerAddress, LoopNumber(), onecode(), DeviceID(),
            Description(), DevProperty(), trayroad(), traynum(), traycode());
        result = { ok ? LinkResult::kOk : failureCode(*comm) };
        if (!Policy().downloadCancelAndYield)
            continue;
        if (ok || ModPublic::g_bCancel)
            break;
        yieldToEvents();
    }
    return result;
}

ClsDevInfoVariant::CompareOutcome ClsDevInfoVariant::CompareWithPanel(
    const PanelContext& link, Unregistered unregistered)
{
    const std::unique_ptr<ClsDevInfoVariant> fresh = NewCompareRecord();
    fresh->SetControllerID(ControllerID());
    fresh->SetLoopNumber(LoopNumber());
    fresh->Setonecode(onecode());
    bool answeredNoDevice = false;
    bool addressEmpty = false;
    const LinkResult read = fresh->upload(link, &Policy(), &answeredNoDevice, &addressEmpty);
    if (!RegisteredFlag()) {
        // The project holds no device at this address: an empty panel address matches it.
        if (addressEmpty)
            return CompareOutcome::Same;
        // Any answer naming a device there (one the project could not hold included) differs from it.
        if (unregistered == Unregistered::NoDevice && (answeredNoDevice || read.Ok()))
            return CompareOutcome::Differs;
    }
    if (!read.Ok())
        return CompareOutcome::NotRead;
    return sameAs(*fresh) ? CompareOutcome::Same : CompareOutcome::Differs;
}

ClsDevInfoVariant::CompareOutcome ClsDevInfoVariant::CompareWithPanel()
{
    return CompareWithPanel(CurrentPanelContext());
}

bool ClsDevInfoVariant::Compare(const PanelContext& link)
{
    return CompareWithPanel(link) == CompareOutcome::Same;
}

bool ClsDevInfoVariant::sameAs(const ClsDevInfo& other) const
{
    const bool five = other.ControllerID() == ControllerID()
        && PanelPointReply::TrimPanelPadding(other.Description())
            == PanelPointReply::TrimPanelPadding(Description())
        && other.DeviceNumber() == DeviceNumber() && other.DeviceType() == DeviceType()
        && other.DevProperty() == DevProperty();
    if (!five || !Policy().compareTrays)
        return five;
    if (Policy().trays == TransferPolicy::Trays::Road)
        return other.trayroad() == trayroad();
    return other.traycode() == traycode() && other.traynum() == traynum() && other.trayroad() == trayroad();
}
