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
// Combo texts: zone descriptions keep 7 characters, key descriptions 32. A device description holds
// what the panel's packed description field keeps: 7 characters, Chinese or not.
constexpr int kZoneCut = 7;
constexpr int kDescriptionCut = 32;
constexpr int kDeviceDescriptionLength = 7;
// Block fill: zone descriptions up to 8 characters, key descriptions up to 255; a device description
// longer than the panel keeps is not taken.
constexpr int kZoneFill = 8;
constexpr int kDescriptionFill = 255;

using namespace EditingTableParts;
using namespace PressRules;
} // namespace

EditingFamily TS4600EditingTables::Editing()
{
    EditingFamily f;
    f.columns = TS4600ViewRules::Get().columns;
    const HandKeyGridColumns& key = f.columns.handKeys;
    const DeviceGridColumns& dev = f.columns.devices;
    using A = PressAction;
    using E = EditorControl;
    f.panes = PaneSetups(false, true);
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
    // The device description box refuses an 8th character where it is typed, and a fill that would
    // write a longer description leaves the row as it was; a longer entry picked from the list is cut.
    f.comboTextFits = [](const QString& text) { return text.size() <= kDeviceDescriptionLength; };
    f.comboCut = kDeviceDescriptionLength;
    f.comboTextFitsPanes = { kDevices };
    f.shortCutPanes = { kZones, kDevices };
    static_assert(kZoneCut == kDeviceDescriptionLength, "the short panes share one cut");
    f.shortCut = kZoneCut;
    f.longCut = kDescriptionCut;
    f.shortFillPanes = { kZones };
    f.shortFill = kZoneFill;
    f.longFill = kDescriptionFill;
    f.maxPanel = kMaxHandKeyPanel;
    f.maxKey = kMaxHandKey;
    f.catalogue = DeviceCatalogue::High;
    f.propertyFromFirstDigit = true;
    f.deviceDoubleClickSorts = false;
    f.newZone = [] { return std::make_shared<ClsZoneInfoEn740>(); };
    return f;
}

GridRowWriters::Family TS4600EditingTables::Rows()
{
    GridRowWriters::Family f = RowsOf(TS4600ViewRules::Get(), [](int) { return true; });
    f.zoneTextAsListed = true;
    return f;
}

EquationGridRows::Family TS4600EditingTables::EquationRows()
{
    return EquationRowsOf(EquationRules {}, [] { return std::make_shared<ClsEquationInfoEn740>(); });
}
