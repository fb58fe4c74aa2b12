#include "Va310EditingTables.h"

#include "ClsControlInfo.h"
#include "ClsEquationInfoVa310.h"
#include "ClsZoneInfoVa310.h"
#include "EditingTableParts.h"
#include "Va310CommandRules.h"
#include "Va310ViewRules.h"

namespace
{
using C = ClsControlInfo;
using namespace EditingTableParts;
using namespace PressRules;

constexpr PaneKind kZones = PaneKind::Zones;
constexpr PaneKind kHandKeys = PaneKind::HandKeys;
constexpr PaneKind kDevices = PaneKind::Devices;
constexpr PaneKind kMultiKz = PaneKind::MultiKz;
constexpr PaneKind kRepeaters = PaneKind::Repeaters;
constexpr PaneKind kNetNodes = PaneKind::NetNodes;

constexpr int kLeft = 1;
constexpr int kRight = 2;
// Property spinner: typed values 0-9; the device grid cycles 0-9 (0 stays), the multi-line panel 1-9.
constexpr int kSpinMax = 9;
// Types up to this get the spinner on a type-20 controller's device grid; elsewhere every two-digit type.
constexpr int kOldDeviceSpinTypes = 10;
constexpr int kTwoDigitTypes = 99;
} // namespace

EditingFamily Va310EditingTables::Editing()
{
    EditingFamily f;
    f.columns = Va310ViewRules::Get().columns;
    f.view = &Va310ViewRules::Get();
    const HandKeyGridColumns& key = f.columns.handKeys;
    const DeviceGridColumns& dev = f.columns.devices;
    using A = PressAction;
    using E = EditorControl;
    f.panes = PaneSetups(true, false);
    f.presses = ZonePresses(f.columns.zones, MenuHidesCombo::Yes);
    Join(f.presses, PeripheralPresses(kRepeaters, E::RepeaterCode, E::RepeaterDescription));
    Join(f.presses, PeripheralPresses(kNetNodes, E::NetNodeCode, E::NetNodeDescription));
    Join(f.presses,
        { Rule(kHandKeys, { key.device }, kLeft, A::PlaceText, E::HandKeyCode),
            Rule(kHandKeys, { key.device }, kRight, A::ClearBlockMenu) });
    Join(f.presses, HandKeyDescriptionPresses(key, MenuHidesCombo::Yes));
    Join(f.presses, BroadCastPresses(f.columns.points));
    Join(f.presses, MultiKzPresses(f.columns.points, MenuHidesCombo::Yes));
    Join(f.presses, DevicePresses(dev, MenuHidesCombo::Yes));
    Join(f.presses,
        { Rule(kDevices, { dev.key }, kLeft, A::HandKeySelector),
            HidingCombo(Rule(kDevices, { dev.key }, kRight, A::CountMenu)) });
    Join(f.presses, EquationPresses(false));

    SpinRule deviceSpin { kDevices, dev.property, 0, kSpinMax };
    deviceSpin.zeroKept = true;
    f.spins = { deviceSpin, { kMultiKz, f.columns.points.property, 1, kSpinMax } };
    f.typedMin = 0;
    f.spinTypeLimit = [](PaneKind pane, int controllerType) {
        return pane == kDevices && controllerType != C::kType310New ? kOldDeviceSpinTypes : kTwoDigitTypes;
    };
    f.lowTypeProperty = 1;
    f.oldTypeNames = [](int controllerType) { return controllerType != C::kType310New; };

    // Each description holds what its cell, its record and its panel keep: 7 characters on the device,
    // zone, repeater, network-node and multi-line panes, 36 on the hand keys.
    for (const PaneKind pane : { kZones, kRepeaters, kNetNodes, kDevices, kMultiKz })
        f.textLimits[pane] = TextLimit { kComboTextLength, nullptr };
    f.textLimits[kHandKeys] = TextLimit { kHandKeyCut, nullptr };
    f.controllerMultiKz = true;

    f.flatHandKeys = true;
    // A key picked for a device keeps its own description; only the block fill gives it the device's.
    f.handKeyPickGivesDescription = false;
    // An emptied or non-numeric key text binds no key (it is how a number is typed anew); a number
    // above 64 is refused.
    f.handKeyClampsNumbersOnly = true;
    f.maxPanel = 1;
    f.maxKey = kMaxHandKey;
    f.handKeyPickMarked = false;

    f.fillUpFromZeroStartsAtOne = true;
    f.maxPastedZone = kMaxPastedZone;

    // Placing an editor on a cell changes nothing; spin steps and what is typed or picked commit.
    f.placementCommits = false;
    f.equationDigits = Va310CommandRules::Get().equations.numberDigits;
    f.equationDialogFromHeader = true;
    f.newZone = [] { return std::make_shared<ClsZoneInfoVa310>(); };
    return f;
}

GridRowWriters::Family Va310EditingTables::Rows()
{
    GridRowWriters::Family f = RowsOf(Va310ViewRules::Get());
    // A zone without a description shows its three digits alone.
    f.zoneTextAsListed = true;
    return f;
}

EquationGridRows::Family Va310EditingTables::EquationRows()
{
    return EquationRowsOf(
        Va310CommandRules::Get().equations, [] { return std::make_shared<ClsEquationInfoVa310>(); });
}
