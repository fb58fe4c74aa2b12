#include "TS4600EditingTables.h"

#include "ClsEquationInfoEn740.h"
#include "ClsZoneInfoEn740.h"
#include "TS4600ViewRules.h"

namespace
{
constexpr PaneKind kZones = PaneKind::Zones;
constexpr PaneKind kHandKeys = PaneKind::HandKeys;
constexpr PaneKind kDevices = PaneKind::Devices;

constexpr int kLeft = 1;
constexpr int kRight = 2;
// Combo texts: zone descriptions keep 7 characters, device and key descriptions 32.
constexpr int kZoneCut = 7;
constexpr int kDescriptionCut = 32;
// Block fill: zone descriptions up to 8 characters, device and key descriptions up to 255.
constexpr int kZoneFill = 8;
constexpr int kDescriptionFill = 255;

using namespace PressRules;
} // namespace

EditingFamily TS4600EditingTables::Editing()
{
    EditingFamily f;
    f.columns = TS4600ViewRules::Get().columns;
    const ZoneGridColumns& zone = f.columns.zones;
    const HandKeyGridColumns& key = f.columns.handKeys;
    const DeviceGridColumns& dev = f.columns.devices;
    using A = PressAction;
    using E = EditorControl;
    f.panes = {
        { kZones, E::None, E::None, E::ZoneDescription, false },
        { kHandKeys, E::None, E::HandKeySpin, E::None, false },
        { kDevices, E::DeviceType, E::DeviceSpin, E::None, true },
    };
    f.presses = {
        Rule(kZones, { zone.description }, kLeft, A::PlaceCombo, E::ZoneDescription),
        HidingCombo(Rule(kZones, { zone.description }, kRight, A::CountMenu)),
        HidingCombo(Rule(kZones, { zone.foreColor, zone.backColor, zone.sample }, kRight, A::CopyMenu)),

        Spin(Rule(kHandKeys, { key.loop, key.panel, key.key }, kLeft, A::PlaceSpin), E::HandKeyNumberBox),
        Rule(kHandKeys, { key.type }, 0, A::EndHandler),
        Rule(kHandKeys, { key.device }, kLeft, A::PlaceText, E::HandKeyCode),
        Rule(kHandKeys, { key.device }, kRight, A::BlockMenu),
        Added(Rule(kHandKeys, { key.description }, kLeft, A::PlaceCombo, E::HandKeyDescription)),
        HidingCombo(Rule(kHandKeys, { key.description }, kRight, A::CountMenu)),

        Rule(kDevices, { dev.number }, kLeft, A::PlaceRange, E::DeviceCode),
        Rule(kDevices, { dev.number }, kRight, A::BlockMenu),
        Rule(kDevices, { dev.zone }, kLeft, A::PlaceCombo, E::DeviceZones),
        Rule(kDevices, { dev.type }, kLeft, A::TypePicker),
        Rule(kDevices, { dev.property }, kLeft, A::PropertyList, E::DevicePropList),
        Added(Rule(kDevices, { dev.description }, kLeft, A::PlaceCombo, E::DeviceDescription)),
        HidingCombo(Rule(kDevices, { dev.description }, kRight, A::CountMenu)),
    };
    // The spinners cycle through the numbers a key may take (0 names no loop, panel or key).
    f.spins = { { kHandKeys, key.loop, 1, kSpinLoopMax }, { kHandKeys, key.panel, 1, kMaxHandKeyPanel },
        { kHandKeys, key.key, 1, kMaxHandKey } };
    f.shortCutPanes = { kZones };
    f.shortCut = kZoneCut;
    f.longCut = kDescriptionCut;
    f.shortFillPanes = { kZones };
    f.shortFill = kZoneFill;
    f.longFill = kDescriptionFill;
    f.maxPanel = kMaxHandKeyPanel;
    f.maxKey = kMaxHandKey;
    f.catalogue = DeviceCatalogue::High;
    f.propertyFromFirstDigit = true;
    f.newZone = [] { return std::make_shared<ClsZoneInfoEn740>(); };
    return f;
}

GridRowWriters::Family TS4600EditingTables::Rows()
{
    const FamilyViewRules& view = TS4600ViewRules::Get();
    GridRowWriters::Family f;
    f.oldTypeNames = [](int) { return true; };
    f.handKeyKind = ClsDevInfo::HandKeyKind::En740;
    f.columns = view.columns;
    f.catalogue = view.catalogue;
    f.typeCodeInCatalogue = view.loopTypeCodeInCatalogue;
    f.propertyTexts = view.propertyTexts;
    f.zoneTextAsListed = true;
    return f;
}

EquationGridRows::Family TS4600EditingTables::EquationRows()
{
    EquationGridRows::Family f;
    f.newEquation = [] { return std::make_shared<ClsEquationInfoEn740>(); };
    return f;
}
