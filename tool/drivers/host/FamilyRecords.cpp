/*
 * Builds one table of record factories and loop limits for each controller family and hands out
 * the table that fits a controller type. The 740 table is the base: every other builder starts
 * from a copy of it and overwrites what differs, so a setting left alone keeps the 740's value.
 * ForType keeps the finished tables as shared constants, and the const methods read them to size
 * loops, choose equation lists, build panels and fill a controller with its first records.
 */
#include "FamilyRecords.h"

#include "ClsBroadCast740Ch.h"
#include "ClsControlInfo.h"
#include "ClsDevInfoEn740.h"
#include "ClsDevInfoNB4600.h"
#include "ClsDevInfoTS4600.h"
#include "ClsDevInfoVa310.h"
#include "ClsEquationInfoCh4600.h"
#include "ClsEquationInfoEn740.h"
#include "ClsEquationInfoVa310.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsKeyInfoEn740.h"
#include "ClsKeyInfoVa310.h"
#include "ClsLoopInfoCh4600.h"
#include "ClsLoopInfoEn740.h"
#include "ClsLoopInfoVa310.h"
#include "ClsMultiKz740Ch.h"
#include "ClsNetNodeInfoVa310.h"
#include "ClsRptInfoVa310.h"
#include "ClsZoneInfoCh4600.h"
#include "ClsZoneInfoEn740.h"
#include "ClsZoneInfoVa310.h"
#include "ControllerDrivers.h"
#include "PanelKeys.h"
#include "clsDevInfoCh4600.h"

namespace
{
// The returned lambda makes a fresh record on each call. Its shared_ptr to the concrete class
// converts to the base-class pointer named by the std::function that stores it, so one template
// serves every factory field.
template <typename Record> auto Make()
{
    return [] { return std::make_shared<Record>(); };
}

// Sets both hand-key factories together. Replacing just one would let new keys and keys read from
// storage be of different classes within one family. The ForStoredRow tag picks the constructor
// for a key about to be filled from a row.
template <typename Key> void SetHandKey(FamilyRecords& f)
{
    f.newHandKey = Make<Key>();
    f.newStoredHandKey = [] { return std::make_shared<Key>(ClsKeyInfo::ForStoredRow {}); };
}

// Device counterpart of SetHandKey: both factories change together, so created and loaded devices
// stay of one class.
template <typename Device> void SetDevice(FamilyRecords& f)
{
    f.newDevice = Make<Device>();
    f.newStoredDevice = [] { return std::make_shared<Device>(ClsDevInfo::ForStoredRow {}); };
}

// What every family shares until it says otherwise: the 740's records.
FamilyRecords En740()
{
    FamilyRecords f;
    f.newLoop = Make<ClsLoopInfoEn740>();
    SetDevice<ClsDevInfoEn740>(f);
    SetHandKey<ClsKeyInfoEn740>(f);
    f.newZone = Make<ClsZoneInfoEn740>();
    f.newEquation = Make<ClsEquationInfoEn740>();
    f.newMultiKzPoint = Make<ClsMultiKz740Ch>();
    f.newBroadCastKey = Make<ClsBroadCast740Ch>();
    // The older-standard models name types by their catalogue names, the other types by the new ones.
    f.deviceTypeNames = { false, { ClsControlInfo::kType740, ClsControlInfo::kType7400 } };
    return f;
}

FamilyRecords Ch4600()
{
    // Multi-line points and broadcast keys are not overridden below, so they stay the 740's
    // classes.
    FamilyRecords f = En740();
    f.newLoop = Make<ClsLoopInfoCh4600>();
    SetDevice<clsDevInfoCh4600>(f);
    SetHandKey<ClsKeyInfoCh4600>(f);
    f.newZone = Make<ClsZoneInfoCh4600>();
    f.newEquation = Make<ClsEquationInfoCh4600>();
    // Makes EquationLists return the controller's single list instead of the normal and gas pair.
    f.normalAndGasEquations = false;
    // Loops 63-66 are short loops of 128 devices of type 40.
    f.firstShortLoop = 63;
    f.lastShortLoop = 66;
    f.shortLoopSlots = 128;
    f.shortLoopDeviceType = 40;
    f.deviceTypeNames = { false, { ClsControlInfo::kType4600 } };
    return f;
}

FamilyRecords TS4600()
{
    // Loop, hand-key, zone and equation classes stay the 740's, as do the slot count and the
    // per-loop hand-key panels; the device class is replaced.
    FamilyRecords f = En740();
    SetDevice<ClsDevInfoTS4600>(f);
    f.loopPanels = false;
    // The unit loads no equations of its own; whatever it is given stands in its one list.
    f.normalAndGasEquations = false;
    f.deviceTypeNames = { true, {} };
    return f;
}

FamilyRecords Flat(bool va310)
{
    FamilyRecords f = En740();
    // Order matters here: when va310 is set, the SetHandKey call inside the branch replaces this
    // class.
    SetHandKey<ClsKeyInfoCh4600>(f);
    if (va310) {
        f.newLoop = Make<ClsLoopInfoVa310>();
        SetDevice<ClsDevInfoVa310>(f);
        SetHandKey<ClsKeyInfoVa310>(f);
        f.newZone = Make<ClsZoneInfoVa310>();
        f.newEquation = Make<ClsEquationInfoVa310>();
        f.deviceTypeNames = { false, { ClsControlInfo::kType310 } };
    }
    f.handKeys = FamilyRecords::HandKeyStorage::FlatList;
    f.normalAndGasEquations = false;
    // Both counts are 0 in the 740 base, so a family needs a count and a factory before
    // AddNewControllerPeripherals creates anything for it.
    f.newControllerRepeaters = 64;
    f.newControllerNetNodes = 32;
    f.newRepeater = Make<ClsRptInfoVa310>();
    f.newNetNode = Make<ClsNetNodeInfoVa310>();
    return f;
}
} // namespace

// The returned pointers refer to lists reached through the controller and own nothing, so they
// must not be used after the controller is gone.
std::vector<EquationList*> FamilyRecords::EquationLists(ClsControlInfo& controller) const
{
    if (normalAndGasEquations)
        return { &controller.NormalEquations(), &controller.GasEquations() };
    return { &controller.Equations() };
}

bool FamilyRecords::IsShortLoop(int loopNumber) const
{
    // The test for a positive first loop makes 0 mean "no short loops"; without it, loop 0 would
    // match the default range 0 to 0. With 63 to 66, loop 63 is short and loop 62 is not.
    return firstShortLoop > 0 && loopNumber >= firstShortLoop && loopNumber <= lastShortLoop;
}

int FamilyRecords::HeldDeviceType(int loopNumber, int type) const
{
    // On the 4600, a device of type 5 is held as type 40 on loop 64 but stays type 5 on loop 10.
    return IsShortLoop(loopNumber) ? shortLoopDeviceType : type;
}

void FamilyRecords::AddNewControllerPeripherals(ClsControlInfo& controller) const
{
    // An empty factory ends the loop before its first pass, since calling an empty std::function
    // would throw. Numbers already present are skipped, so existing records are kept and a second
    // call adds nothing.
    for (int i = 1; newRepeater && i <= newControllerRepeaters; ++i) {
        if (controller.Repeaters().Contains(NumberKey(i)))
            continue;
        const std::shared_ptr<ClsRptInfo> repeater = newRepeater();
        repeater->SetControllerID(controller.ControllerID());
        repeater->SetSerialNumber(i);
        repeater->SetModifyFlag(RecordState::kNew);
        controller.Repeaters().Add(repeater, NumberKey(i));
    }
    for (int i = 1; newNetNode && i <= newControllerNetNodes; ++i) {
        if (controller.NetNodes().Contains(NumberKey(i)))
            continue;
        const std::shared_ptr<ClsNetNodeInfo> node = newNetNode();
        node->SetControllerID(controller.ControllerID());
        node->SetSerialNumber(i);
        node->SetModifyFlag(RecordState::kNew);
        controller.NetNodes().Add(node, NumberKey(i));
    }
}

void FamilyRecords::AddNewControllerHandKeys(ClsControlInfo& controller) const
{
    constexpr int kDeviceKeyType = 2; // a key that starts one device
    // Families with panels on each loop get their keys through NewHandKeyPanel instead.
    if (handKeys != HandKeyStorage::FlatList)
        return;
    KeyCollection& keys = controller.handkeys();
    for (int i = 1; i <= kFlatHandKeys; ++i) {
        if (keys.Contains(NumberKey(i)))
            continue;
        const std::shared_ptr<ClsKeyInfo> key = newHandKey();
        key->SetControllerID(controller.ControllerID());
        key->SetKeyType(kDeviceKeyType);
        // Key number, ID and collection key are all the same i, which is what the Contains test
        // above relies on to find gaps.
        key->SetKeyNum(i);
        key->SetID(i);
        key->Setloopnum(1);
        key->Setpanelnum(0);
        key->SetModifyFlag(RecordState::kNew);
        keys.Add(key, NumberKey(i));
    }
}

std::shared_ptr<KeyPanel> FamilyRecords::NewHandKeyPanel(
    int controllerID, int loopNumber, int panelNumber, int devtype) const
{
    // Handing over the factory lets one panel builder serve all families while the keys still come
    // out in this family's class.
    return PanelKeys::HandKeyPanel(newHandKey, controllerID, loopNumber, panelNumber, devtype);
}

std::shared_ptr<BroadCastPanel> FamilyRecords::NewBroadCastPanel(
    int controllerID, int loopNumber, int panelNumber, int pointType) const
{
    return PanelKeys::BroadCastPanel(newBroadCastKey, controllerID, loopNumber, panelNumber, pointType);
}

int FamilyRecords::SlotsPerLoop(int loopNumber) const
{
    return IsShortLoop(loopNumber) ? shortLoopSlots : slotsPerLoop;
}

const FamilyRecords& FamilyRecords::ForType(int controllerType)
{
    // These statics are built once, on the first call, and callers share them by const reference.
    // A caller that wants a variation has to change its own copy.
    static const FamilyRecords en740 = En740();
    static const FamilyRecords ch4600 = Ch4600();
    static const FamilyRecords ts4600 = TS4600();
    static const FamilyRecords va310 = Flat(true);
    // Differs from the plain 310 table in its slot count alone: 248 for each loop.
    static const FamilyRecords va310New = [] {
        FamilyRecords f = Flat(true);
        f.slotsPerLoop = kSlots310New;
        return f;
    }();
    static const FamilyRecords nb4600 = [] {
        // The 310's records, with the gas controller's own device (type 201, unregistered); its loops
        // hold no panels of any kind.
        FamilyRecords f = Flat(true);
        // Must follow Flat(true), which has already set the 310's device factories.
        SetDevice<ClsDevInfoNB4600>(f);
        f.loopPanels = false;
        f.deviceTypeNames = { true, {} };
        return f;
    }();
    const QString family = ControllerDrivers::FamilyName(controllerType);
    if (family == QLatin1String("Ch4600"))
        return ch4600;
    if (family == QLatin1String("TS4600"))
        return ts4600;
    // The family name covers both 310 variants, so the controller type itself decides between the
    // two tables.
    if (family == QLatin1String("Va310"))
        return controllerType == ClsControlInfo::kType310New ? va310New : va310;
    if (family == QLatin1String("NB4600"))
        return nb4600;
    return en740;
}
