#include "NB4600EditingTables.h"

#include "ClsEquationInfoVa310.h"
#include "ClsZoneInfoVa310.h"
#include "EditingTableParts.h"
#include "NB4600CommandRules.h"
#include "NB4600ViewRules.h"
#include "Va310EditingTables.h"

namespace
{
using namespace EditingTableParts;
using namespace PressRules;

constexpr PaneKind kHandKeys = PaneKind::HandKeys;
constexpr PaneKind kDevices = PaneKind::Devices;

constexpr int kLeft = 1;
constexpr int kRight = 2;
// Hand-key descriptions keep 36 characters.
constexpr int kHandKeyCut = 36;
// The property spinner of a type of 10 or less.
constexpr int kDeviceSpinMax = 6;
} // namespace

EditingFamily NB4600EditingTables::Editing()
{
    // The 310's tables (flat hand-key list, cuts and fill limits) with the gas controller's own panes,
    // spinner and texts.
    EditingFamily f = Va310EditingTables::Editing();
    f.columns = NB4600ViewRules::Get().columns;
    f.view = &NB4600ViewRules::Get();
    const HandKeyGridColumns& key = f.columns.handKeys;
    const DeviceGridColumns& dev = f.columns.devices;
    using A = PressAction;
    using E = EditorControl;
    f.panes = PaneSetups(false, true);
    f.presses = ZonePresses(f.columns.zones, MenuHidesCombo::Yes);
    Join(f.presses, PeripheralPresses(PaneKind::Repeaters, E::RepeaterCode, E::RepeaterDescription));
    Join(f.presses, PeripheralPresses(PaneKind::NetNodes, E::NetNodeCode, E::NetNodeDescription));
    Join(f.presses,
        { Rule(kHandKeys, { key.key, key.type }, 0, A::EndHandler),
            Rule(kHandKeys, { key.device }, kLeft, A::PlaceText, E::HandKeyCode),
            Rule(kHandKeys, { key.device }, kRight, A::BlockMenu) });
    Join(f.presses, HandKeyDescriptionPresses(key, MenuHidesCombo::Yes));
    Join(f.presses, DevicePresses(dev, MenuHidesCombo::Yes));
    Join(f.presses,
        { Rule(kDevices, { dev.key }, kLeft, A::HandKeySelector),
            Rule(kDevices, { dev.key }, kRight, A::CountMenu) });
    Join(f.presses, EquationPresses(false));
    // Typed 0..6 (an emptied box is 0), stepped 1..6.
    SpinRule deviceSpin { kDevices, dev.property, 1, kDeviceSpinMax };
    deviceSpin.zeroKept = true;
    f.spins = { deviceSpin };
    f.typedMin = 0;
    f.spinTypeLimit = nullptr;
    f.oldTypeNames = nullptr;
    // The hand-key list's descriptions hold 36 characters; the other panes' the seven their cells,
    // records and panel keep, as the 310's do (the gas controller has no multi-line pane).
    f.textLimits.erase(PaneKind::MultiKz);
    f.textLimits[kHandKeys] = TextLimit { kHandKeyCut, nullptr };
    f.handKeyPickMarked = false;
    f.handKeyPickGivesDescription = false; // a key bound through the controller takes no text
    // The text boxes (hand-key codes, equation terms) take typing and Enter only.
    f.textBoxDoubleClick = false;
    f.noZoneGivesDefaultCode = true;
    f.catalogue = DeviceCatalogue::Gas;
    f.equationDigits = NB4600CommandRules::Get().equations.numberDigits;
    f.equationDialogStoresText = true;
    f.deviceDoubleClickSorts = false;
    // The block fill of the device grid leaves the keys' own fields alone, ends when a count of the key
    // column comes to 0 and writes the start text into the other columns.
    f.flatKeyFill.keysReleased = false;
    f.flatKeyFill.endsAtZeroKey = true;
    f.flatKeyFill.otherColumnsTakeStart = true;
    // A key picked or typed in the device grid's hand-key column is bound to the device through the
    // controller's binding (its former device and the device's former key freed). A typed number is held to the keys the controller has, as the 310's is (above 64 or below 0:
    // refused with its message and read as "0"); a text that is no number leaves the device's key as
    // it was.
    f.flatKeyPick.bindsKeys = false;
    f.flatKeyPick.nonNumberKeepsKey = true;
    f.newZone = [] { return std::make_shared<ClsZoneInfoVa310>(); };
    return f;
}

GridRowWriters::Family NB4600EditingTables::Rows()
{
    GridRowWriters::Family f = RowsOf(NB4600ViewRules::Get());
    // A zone without a description shows its three digits alone.
    f.zoneTextAsListed = true;
    return f;
}

EquationGridRows::Family NB4600EditingTables::EquationRows()
{
    return EquationRowsOf(
        NB4600CommandRules::Get().equations, [] { return std::make_shared<ClsEquationInfoVa310>(); });
}
