#include "En740EditingTables.h"

#include "ClsControlInfo.h"
#include "ClsControlInfoEn740.h"
#include "ClsEquationInfoEn740.h"
#include "ClsZoneInfoEn740.h"
#include "En740ViewRules.h"

namespace
{
constexpr PaneKind kZones = PaneKind::Zones;
constexpr PaneKind kHandKeys = PaneKind::HandKeys;
constexpr PaneKind kBroadCast = PaneKind::BroadCast;
constexpr PaneKind kTelephone = PaneKind::Telephone;
constexpr PaneKind kMultiKz = PaneKind::MultiKz;
constexpr PaneKind kDevices = PaneKind::Devices;
constexpr PaneKind kEquations = PaneKind::Equations;
constexpr PaneKind kRepeaters = PaneKind::Repeaters;
constexpr PaneKind kNetNodes = PaneKind::NetNodes;

constexpr int kLeft = 1;
constexpr int kRight = 2;
// Loops of the panel's own multi-line board, where type 50 offers no type picker.
constexpr int kFirstBoardLoop = 63;
constexpr int kLastBoardLoop = 66;
constexpr int kDeviceSpinMax = 6;
constexpr int kMultiKzSpinMax = 99;

using namespace PressRules;
} // namespace

EditingFamily En740EditingTables::Editing()
{
    EditingFamily f;
    f.columns = En740ViewRules::Get().columns;
    const ZoneGridColumns& zone = f.columns.zones;
    const HandKeyGridColumns& key = f.columns.handKeys;
    const PointGridColumns& point = f.columns.points;
    const DeviceGridColumns& dev = f.columns.devices;
    f.panes = {
        { kZones, EditorControl::None, EditorControl::None, EditorControl::ZoneDescription, false },
        { kMultiKz, EditorControl::MultiKzType, EditorControl::MultiKzSpin, EditorControl::None, false },
        { kDevices, EditorControl::DeviceType, EditorControl::DeviceSpin, EditorControl::None, true },
    };
    using A = PressAction;
    using E = EditorControl;
    f.presses = {
        Rule(kZones, { zone.description }, kLeft, A::PlaceCombo, E::ZoneDescription),
        HidingCombo(Rule(kZones, { zone.description }, kRight, A::CountMenu)),
        HidingCombo(Rule(kZones, { zone.foreColor, zone.backColor, zone.sample }, kRight, A::CopyMenu)),

        Rule(kHandKeys, { key.type }, 0, A::EndHandler),
        Rule(kHandKeys, { key.device }, kLeft, A::PlaceText, E::HandKeyCode),
        Rule(kHandKeys, { key.device }, kRight, A::ClearBlockMenu),

        Rule(kBroadCast, { point.code }, kLeft, A::PlaceText, E::BroadCastCode),
        Rule(kTelephone, { point.code }, kLeft, A::PlaceText, E::TelephoneCode),

        Rule(kMultiKz, { point.type }, kLeft, A::TypePicker),
        Rule(kMultiKz, { point.code }, kLeft, A::PlaceRange, E::MultiKzCode),
        Rule(kMultiKz, { point.code }, kRight, A::BlockMenu),
        Spin(Rule(kMultiKz, { point.property }, kLeft, A::PropertyRule, E::MultiKzPropList),
            E::MultiKzPropBox),
        Added(Rule(kMultiKz, { point.description }, kLeft, A::PlaceCombo, E::MultiKzDescription)),
        HidingCombo(Rule(kMultiKz, { point.description }, kRight, A::CountMenu)),

        Rule(kDevices, { dev.number }, kLeft, A::PlaceRange, E::DeviceCode),
        Rule(kDevices, { dev.number }, kRight, A::BlockMenu),
        Rule(kDevices, { dev.zone }, kLeft, A::PlaceCombo, E::DeviceZones),
        Rule(kDevices, { dev.type }, kLeft, A::TypePicker),
        Spin(Rule(kDevices, { dev.property }, kLeft, A::PropertyRule, E::DevicePropList), E::DevicePropBox),
        Added(Rule(kDevices, { dev.description }, kLeft, A::PlaceCombo, E::DeviceDescription)),
        HidingCombo(Rule(kDevices, { dev.description }, kRight, A::CountMenu)),
        Rule(kDevices, { dev.keyLoop, dev.keyPanel, dev.key }, kLeft, A::HandKeySelector),
        Rule(kDevices, { dev.key }, kRight, A::CountMenu),

        Of(kEquations, Columns::Odd, kLeft, A::PlaceText, E::EquationTerm),
        Of(kEquations, Columns::Odd, kRight, A::TermBlockMenu),
        Of(kEquations, Columns::Even, kLeft, A::ReleaseText),
    };
    f.spins
        = { { kDevices, dev.property, 1, kDeviceSpinMax }, { kMultiKz, point.property, 1, kMultiKzSpinMax } };
    f.comboTextFits = [](const QString& text) { return text.size() <= kComboTextLength; };
    f.shortCutPanes = { kZones, kRepeaters, kNetNodes };
    f.shortFillPanes = { kZones, kRepeaters, kNetNodes };
    f.typePickerExcluded = [](PaneKind pane, int controllerType, const QString& loopCell) {
        if (pane != kMultiKz || controllerType != ClsControlInfo::kType740)
            return false;
        bool ok = false;
        const int loop = loopCell.trimmed().toInt(&ok);
        return ok && loop >= kFirstBoardLoop && loop <= kLastBoardLoop;
    };
    f.equationDigits = ClsControlInfoEn740::CommandRules740().equations.numberDigits;
    f.newZone = [] { return std::make_shared<ClsZoneInfoEn740>(); };
    return f;
}

GridRowWriters::Family En740EditingTables::Rows()
{
    GridRowWriters::Family f;
    f.oldTypeNames = [](int controllerType) {
        return controllerType == ClsControlInfo::kType740 || controllerType == ClsControlInfo::kType7400;
    };
    f.handKeyKind = ClsDevInfo::HandKeyKind::En740;
    f.columns = En740ViewRules::Get().columns;
    return f;
}

EquationGridRows::Family En740EditingTables::EquationRows()
{
    EquationGridRows::Family f;
    // The number width and the row text's end are the family's equation rules.
    const EquationRules& rules = ClsControlInfoEn740::CommandRules740().equations;
    f.numberDigits = rules.numberDigits;
    f.trailingTab = rules.trailingTab;
    f.newEquation = [] { return std::make_shared<ClsEquationInfoEn740>(); };
    return f;
}
