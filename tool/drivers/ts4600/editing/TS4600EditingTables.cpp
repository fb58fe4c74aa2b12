/*
 * Builds the data that steers the shared grid editing for this unit; the editing itself happens
 * elsewhere. Each function returns a fresh value, and the editing and row-writer data both start
 * from the same view rules, so presses, spinners and row writers agree on the columns.
 */
#include "TS4600EditingTables.h"

#include "ClsEquationInfoEn740.h"
#include "ClsZoneInfoEn740.h"
#include "EditingTableParts.h"
#include "EquationRules.h"
#include "TS4600ViewRules.h"

namespace
{
constexpr PaneKind kZones = PaneKind::Zones;
constexpr PaneKind kHandKeys = PaneKind::HandKeys;
constexpr PaneKind kDevices = PaneKind::Devices;

constexpr int kLeft = 1;
constexpr int kRight = 2;
// Descriptions: a zone's keeps 7 characters, a key's 32; a device's holds what the panel's packed
// description field keeps: 7 characters, Chinese or not.
constexpr int kZoneLength = 7;
constexpr int kKeyDescriptionLength = 32;
constexpr int kDeviceDescriptionLength = 7;

using namespace EditingTableParts;
using namespace PressRules;
} // namespace

// The family is not complete on return: the driver's constructor adds showZoneGrid, which needs
// the driver instance.
EditingFamily TS4600EditingTables::Editing()
{
    EditingFamily f;
    f.columns = TS4600ViewRules::Get().columns;
    // Only a pointer is kept, so the view rules must outlive the family.
    f.view = &TS4600ViewRules::Get();
    const HandKeyGridColumns& key = f.columns.handKeys;
    const DeviceGridColumns& dev = f.columns.devices;
    using A = PressAction;
    using E = EditorControl;
    f.panes = PaneSetups(false, true);
    // This assignment has to precede the Join calls, since it would replace any rules joined
    // before it.
    f.presses = ZonePresses(f.columns.zones, MenuHidesCombo::Yes);
    Join(f.presses,
        { Spin(Rule(kHandKeys, { key.loop, key.panel, key.key }, kLeft, A::PlaceSpin), E::HandKeyNumberBox),
            Rule(kHandKeys, { key.type }, 0, A::EndHandler),
            Rule(kHandKeys, { key.device }, kLeft, A::PlaceText, E::HandKeyCode),
            Rule(kHandKeys, { key.device }, kRight, A::BlockMenu) });
    Join(f.presses, HandKeyDescriptionPresses(key, MenuHidesCombo::Yes));
    Join(f.presses, DevicePresses(dev, MenuHidesCombo::Yes, PropertyEditor::List));
    // The spinners cycle from 0 through the numbers a key may take.
    f.spins = { { kHandKeys, key.loop, 0, kSpinLoopMax }, { kHandKeys, key.panel, 0, kMaxHandKeyPanel },
        { kHandKeys, key.key, 0, kMaxHandKey } };
    f.textLimits[kZones] = TextLimit { kZoneLength, nullptr };
    f.textLimits[kDevices] = TextLimit { kDeviceDescriptionLength, nullptr };
    f.textLimits[kHandKeys] = TextLimit { kKeyDescriptionLength, nullptr };
    // The hand-key editor refuses numbers outside 1 to these limits: panel 5 or key 65 is turned
    // down, and so is the 0 the spinners pass through, unless the key already held that number
    // when the edit began.
    f.maxPanel = kMaxHandKeyPanel;
    f.maxKey = kMaxHandKey;
    f.catalogue = DeviceCatalogue::High;
    f.propertyFromFirstDigit = true;
    f.deviceDoubleClickSorts = false;
    // New zones get the same class as zones loaded from the database.
    f.newZone = [] { return std::make_shared<ClsZoneInfoEn740>(); };
    return f;
}

GridRowWriters::Family TS4600EditingTables::Rows()
{
    GridRowWriters::Family f = RowsOf(TS4600ViewRules::Get());
    f.zoneTextAsListed = true;
    return f;
}

// The unit has no equation pane, but the editing object is constructed with this data too, so
// default rules are given.
EquationGridRows::Family TS4600EditingTables::EquationRows()
{
    return EquationRowsOf(EquationRules {}, [] { return std::make_shared<ClsEquationInfoEn740>(); });
}
