/*
 * Builds the pieces a model family's editing table is put together from: press rules for each
 * pane, the pane setups, and the row-writer settings taken from the family's view and equation
 * rules. Each press builder returns a fresh list for the column numbers it is given, and Join
 * strings such lists into one. The builders keep no state, so they can be called in any order.
 */
#include "EditingTableParts.h"

#include "EquationRules.h"
#include "FamilyViewRules.h"

namespace EditingTableParts
{
namespace
{
constexpr int kLeft = 1;
constexpr int kRight = 2;
using A = PressAction;
using E = EditorControl;
using namespace PressRules;

// The menu opens over a cell whose combo may still be placed; with Yes the rule hides that combo
// first.
PressRule CountMenu(PaneKind pane, int column, MenuHidesCombo hide)
{
    const PressRule rule = Rule(pane, { column }, kRight, A::CountMenu);
    return hide == MenuHidesCombo::Yes ? HidingCombo(rule) : rule;
}
} // namespace

// The description combo is not marked Added here because PaneSetups already binds it, with its
// text added, on any press in the zone pane.
std::vector<PressRule> ZonePresses(const ZoneGridColumns& zone, MenuHidesCombo hide)
{
    constexpr PaneKind kZones = PaneKind::Zones;
    // One copy/paste rule serves the two colour columns and the sample.
    const PressRule copy = Rule(kZones, { zone.foreColor, zone.backColor, zone.sample }, kRight, A::CopyMenu);
    return {
        Rule(kZones, { zone.description }, kLeft, A::PlaceCombo, E::ZoneDescription),
        CountMenu(kZones, zone.description, hide),
        hide == MenuHidesCombo::Yes ? HidingCombo(copy) : copy,
    };
}

// With PropertyEditor::List the property column gets the list for every type. Otherwise
// PropertyRule decides by the row's type: under the default limit of 10, type 10 gets the numeric
// box and type 11 the list, so that rule has to name both controls. The hand-key columns get no
// rule here.
std::vector<PressRule> DevicePresses(const DeviceGridColumns& dev, MenuHidesCombo hide, PropertyEditor property)
{
    constexpr PaneKind kDevices = PaneKind::Devices;
    return {
        Rule(kDevices, { dev.number }, kLeft, A::PlaceRange, E::DeviceCode),
        Rule(kDevices, { dev.number }, kRight, A::BlockMenu),
        Rule(kDevices, { dev.zone }, kLeft, A::PlaceCombo, E::DeviceZones),
        Rule(kDevices, { dev.type }, kLeft, A::TypePicker),
        property == PropertyEditor::List
            ? Rule(kDevices, { dev.property }, kLeft, A::PropertyList, E::DevicePropList)
            : Spin(Rule(kDevices, { dev.property }, kLeft, A::PropertyRule, E::DevicePropList), E::DevicePropBox),
        Added(Rule(kDevices, { dev.description }, kLeft, A::PlaceCombo, E::DeviceDescription)),
        CountMenu(kDevices, dev.description, hide),
    };
}

// The property rule carries both the list and the numeric box, since the row's type decides
// between them at the press.
std::vector<PressRule> MultiKzPresses(const PointGridColumns& point, MenuHidesCombo hide)
{
    constexpr PaneKind kMultiKz = PaneKind::MultiKz;
    return {
        Rule(kMultiKz, { point.type }, kLeft, A::TypePicker),
        Rule(kMultiKz, { point.code }, kLeft, A::PlaceRange, E::MultiKzCode),
        Rule(kMultiKz, { point.code }, kRight, A::BlockMenu),
        Spin(Rule(kMultiKz, { point.property }, kLeft, A::PropertyRule, E::MultiKzPropList), E::MultiKzPropBox),
        Added(Rule(kMultiKz, { point.description }, kLeft, A::PlaceCombo, E::MultiKzDescription)),
        CountMenu(kMultiKz, point.description, hide),
    };
}

// Serves two panes with one column layout: the broadcast and telephone grids both use point.code,
// each with its own text control.
std::vector<PressRule> BroadCastPresses(const PointGridColumns& point)
{
    return {
        Rule(PaneKind::BroadCast, { point.code }, kLeft, A::PlaceText, E::BroadCastCode),
        Rule(PaneKind::Telephone, { point.code }, kLeft, A::PlaceText, E::TelephoneCode),
    };
}

// Terms stand in the odd columns: a left press on column 3 places the text box, one on column 4
// releases it and only makes the cell current.
std::vector<PressRule> EquationPresses(bool blockMenu)
{
    constexpr PaneKind kEquations = PaneKind::Equations;
    std::vector<PressRule> rules { Of(kEquations, Columns::Odd, kLeft, A::PlaceText, E::EquationTerm) };
    if (blockMenu)
        rules.push_back(Of(kEquations, Columns::Odd, kRight, A::TermBlockMenu));
    rules.push_back(Of(kEquations, Columns::Even, kLeft, A::ReleaseText));
    return rules;
}

std::vector<PressRule> HandKeyDescriptionPresses(const HandKeyGridColumns& key, MenuHidesCombo hide)
{
    constexpr PaneKind kHandKeys = PaneKind::HandKeys;
    return {
        Added(Rule(kHandKeys, { key.description }, kLeft, A::PlaceCombo, E::HandKeyDescription)),
        CountMenu(kHandKeys, key.description, hide),
    };
}

// The columns are fixed, code in 1 and description in 2, so this fits only grids laid out that
// way. The count menu hides the combo in every case here.
std::vector<PressRule> PeripheralPresses(PaneKind pane, EditorControl code, EditorControl description)
{
    return {
        Rule(pane, { 1 }, kLeft, A::PlaceRange, code),
        Rule(pane, { 1 }, kRight, A::BlockMenu),
        Added(Rule(pane, { 2 }, kLeft, A::PlaceCombo, description)),
        HidingCombo(Rule(pane, { 2 }, kRight, A::CountMenu)),
    };
}

// Appends behind the rules already there, keeping both orders. The second list is taken by value,
// so its rules can be moved out without touching the caller's list.
void Join(std::vector<PressRule>& rules, std::vector<PressRule> more)
{
    rules.insert(rules.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The entries are filled by position: pane, image combo, up-down, any-press combo, zone-view end.
// The three controls share one type, so a swapped pair would still compile.
std::vector<PaneSetup> PaneSetups(bool multiKz, bool handKeySpin)
{
    std::vector<PaneSetup> panes { { PaneKind::Zones, E::None, E::None, E::ZoneDescription, false } };
    if (multiKz)
        panes.push_back({ PaneKind::MultiKz, E::MultiKzType, E::MultiKzSpin, E::None, false });
    if (handKeySpin)
        panes.push_back({ PaneKind::HandKeys, E::None, E::HandKeySpin, E::None, false });
    // The true ends a press in the device pane while it shows a zone's devices.
    panes.push_back({ PaneKind::Devices, E::DeviceType, E::DeviceSpin, E::None, true });
    return panes;
}

// The result keeps the address of the view, so the view must outlive it.
GridRowWriters::Family RowsOf(const FamilyViewRules& view)
{
    GridRowWriters::Family f;
    f.typeNames = view.loopCells;
    f.columns = view.columns;
    f.catalogue = view.catalogue;
    f.typeCodeInCatalogue = view.loopTypeCodeInCatalogue;
    f.propertyTexts = view.propertyTexts;
    f.propertyTextsAboveTypeLimit = view.propertyTextsAboveFlagType;
    f.view = &view;
    return f;
}

// Only the digit count is taken from the rules; the factory for new equations is moved into the
// result.
EquationGridRows::Family EquationRowsOf(
    const EquationRules& rules, std::function<std::shared_ptr<ClsEquationInfo>()> newEquation)
{
    EquationGridRows::Family f;
    f.numberDigits = rules.numberDigits;
    f.newEquation = std::move(newEquation);
    return f;
}
} // namespace EditingTableParts
