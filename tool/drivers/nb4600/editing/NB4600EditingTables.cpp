#include "NB4600EditingTables.h"

#include "ClsEquationInfoVa310.h"
#include "ClsZoneInfoVa310.h"
#include "NB4600CommandRules.h"
#include "NB4600ViewRules.h"

namespace
{
constexpr PaneKind kZones = PaneKind::Zones;
constexpr PaneKind kHandKeys = PaneKind::HandKeys;
constexpr PaneKind kDevices = PaneKind::Devices;
constexpr PaneKind kEquations = PaneKind::Equations;
constexpr PaneKind kRepeaters = PaneKind::Repeaters;
constexpr PaneKind kNetNodes = PaneKind::NetNodes;

constexpr int kLeft = 1;
constexpr int kRight = 2;
// Combo texts: descriptions keep 7 characters, hand-key descriptions 36.
constexpr int kShortCut = 7;
constexpr int kHandKeyCut = 36;
// Block fill: zone, repeater and network-node descriptions up to 8 characters, the others up to 255.
constexpr int kShortFill = 8;
constexpr int kLongFill = 255;
// The property spinner of a type of 10 or less.
constexpr int kDeviceSpinMax = 6;

using namespace PressRules;
} // namespace

EditingFamily NB4600EditingTables::Editing()
{
    EditingFamily f;
    f.columns = NB4600ViewRules::Get().columns;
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

        Rule(kHandKeys, { key.key, key.type }, 0, A::EndHandler),
        Rule(kHandKeys, { key.device }, kLeft, A::PlaceText, E::HandKeyCode),
        Rule(kHandKeys, { key.device }, kRight, A::BlockMenu),
        Added(Rule(kHandKeys, { key.description }, kLeft, A::PlaceCombo, E::HandKeyDescription)),
        HidingCombo(Rule(kHandKeys, { key.description }, kRight, A::CountMenu)),

        Rule(kDevices, { dev.number }, kLeft, A::PlaceRange, E::DeviceCode),
        Rule(kDevices, { dev.number }, kRight, A::BlockMenu),
        Rule(kDevices, { dev.zone }, kLeft, A::PlaceCombo, E::DeviceZones),
        Rule(kDevices, { dev.type }, kLeft, A::TypePicker),
        Spin(Rule(kDevices, { dev.property }, kLeft, A::PropertyRule, E::DevicePropList), E::DevicePropBox),
        Added(Rule(kDevices, { dev.description }, kLeft, A::PlaceCombo, E::DeviceDescription)),
        HidingCombo(Rule(kDevices, { dev.description }, kRight, A::CountMenu)),
        Rule(kDevices, { dev.key }, kLeft, A::HandKeySelector),
        Rule(kDevices, { dev.key }, kRight, A::CountMenu),

        Of(kEquations, Columns::Odd, kLeft, A::PlaceText, E::EquationTerm),
        Of(kEquations, Columns::Odd, kRight, A::TermBlockMenu),
        Of(kEquations, Columns::Even, kLeft, A::ReleaseText),
    };
    f.spins = { { kDevices, dev.property, 1, kDeviceSpinMax } };
    f.comboTextFits = [](const QString& text) { return text.size() <= kHandKeyCut; };
    f.comboCut = kHandKeyCut;
    f.shortCutPanes = { kZones, kDevices, kRepeaters, kNetNodes };
    f.shortCut = kShortCut;
    f.longCut = kHandKeyCut;
    f.shortFillPanes = { kZones, kRepeaters, kNetNodes };
    f.shortFill = kShortFill;
    f.longFill = kLongFill;
    f.maxPanel = 1;
    f.maxKey = kMaxHandKey;
    f.catalogue = DeviceCatalogue::Gas;
    f.equationDigits = NB4600CommandRules::Get().equations.numberDigits;
    f.newZone = [] { return std::make_shared<ClsZoneInfoVa310>(); };
    return f;
}

GridRowWriters::Family NB4600EditingTables::Rows()
{
    const FamilyViewRules& view = NB4600ViewRules::Get();
    GridRowWriters::Family f;
    f.oldTypeNames = [](int) { return true; };
    f.columns = view.columns;
    f.catalogue = view.catalogue;
    f.typeCodeInCatalogue = view.loopTypeCodeInCatalogue;
    f.propertyTexts = view.propertyTexts;
    return f;
}

EquationGridRows::Family NB4600EditingTables::EquationRows()
{
    EquationGridRows::Family f;
    const EquationRules& rules = NB4600CommandRules::Get().equations;
    f.numberDigits = rules.numberDigits;
    f.trailingTab = rules.trailingTab;
    f.newEquation = [] { return std::make_shared<ClsEquationInfoVa310>(); };
    return f;
}
