#include "Ch4600EditingTables.h"

#include "Ch4600CommandRules.h"
#include "Ch4600ViewRules.h"
#include "ClsControlInfo.h"
#include "ClsEquationInfo.h"
#include "CommandDisplay.h"
#include "CurrentPanelContext.h"
#include "EditedRecords.h"
#include "FamilyRecords.h"

namespace
{
using C = ClsControlInfo;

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
constexpr int kDeviceSpinMax = 6;
constexpr int kMultiKzSpinMax = 99;
// Typed combo texts: the characters of the plain keyboard set count singly up to this length; a text
// with any other character (a Chinese character, a blank) up to the shorter one.
constexpr int kPlainComboLength = 20;
constexpr int kOtherComboLength = 10;
const QString kPlainCharacters
    = QStringLiteral("0123456789asdfghjkl;'qwertyuiop[]zxcvbnm,.<>?{}-=_+|!@#$%^&*()ASDFGHJKLQWERTYUIOPZXCVBNM");

bool ShortLoop(const QString& loopCell)
{
    bool ok = false;
    const int loop = loopCell.trimmed().toInt(&ok);
    const FamilyRecords& records = FamilyRecords::ForType(C::kType4600);
    return ok && loop >= records.firstShortLoop && loop <= records.lastShortLoop;
}

// The equation is read afresh from the panel when the controller has reported normal equations; a
// read that fails leaves the list's text as it was.
void ReadEquationFromPanel(ClsEquationInfo& equation, int number)
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller || controller->TotalEquNormal() <= 0)
        return;
    const std::shared_ptr<ClsEquationInfo> read = FamilyRecords::ForType(C::kType4600).newEquation();
    if (!read)
        return;
    read->SetEquationID(number);
    read->SetControllerID(controller->ControllerID());
    CommandLink::Open();
    bool ok = false;
    {
        const CurrentPanelContext link;
        ok = read->Upload(link);
    }
    CommandLink::Close();
    if (!ok || read->Content().isEmpty())
        return;
    equation.SetEquationID(number);
    equation.SetContent(read->Content());
    EditedRecords::MarkModified(equation);
}

using namespace PressRules;
} // namespace

bool Ch4600EditingTables::ComboTextFits(const QString& text)
{
    bool plain = true;
    for (const QChar c : text)
        if (!kPlainCharacters.contains(c)) {
            plain = false;
            break;
        }
    return text.size() <= (plain ? kPlainComboLength : kOtherComboLength);
}

bool Ch4600EditingTables::TypePickerExcluded(PaneKind pane, int controllerType, const QString& loopCell)
{
    const bool excludedType = pane == kDevices
        ? (controllerType == C::kType4600 || controllerType == C::kType4600New)
        : (pane == kMultiKz && controllerType == C::kType4600);
    return excludedType && ShortLoop(loopCell);
}

bool Ch4600EditingTables::HandKeyLoopListed(int loopNumber)
{
    return !ShortLoop(QString::number(loopNumber));
}

EditingFamily Ch4600EditingTables::Editing()
{
    EditingFamily f;
    f.columns = Ch4600ViewRules::Get().columns;
    const ZoneGridColumns& zone = f.columns.zones;
    const HandKeyGridColumns& key = f.columns.handKeys;
    const PointGridColumns& point = f.columns.points;
    const DeviceGridColumns& dev = f.columns.devices;
    using A = PressAction;
    using E = EditorControl;
    f.panes = {
        { kZones, E::None, E::None, E::ZoneDescription, false },
        { kMultiKz, E::MultiKzType, E::MultiKzSpin, E::None, false },
        { kDevices, E::DeviceType, E::DeviceSpin, E::None, true },
    };
    f.presses = {
        Rule(kZones, { zone.description }, kLeft, A::PlaceCombo, E::ZoneDescription),
        Rule(kZones, { zone.description }, kRight, A::CountMenu),
        Rule(kZones, { zone.foreColor, zone.backColor, zone.sample }, kRight, A::CopyMenu),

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
        Rule(kMultiKz, { point.description }, kRight, A::CountMenu),

        Rule(kDevices, { dev.number }, kLeft, A::PlaceRange, E::DeviceCode),
        Rule(kDevices, { dev.number }, kRight, A::BlockMenu),
        Rule(kDevices, { dev.zone }, kLeft, A::PlaceCombo, E::DeviceZones),
        Rule(kDevices, { dev.type }, kLeft, A::TypePicker),
        Spin(Rule(kDevices, { dev.property }, kLeft, A::PropertyRule, E::DevicePropList), E::DevicePropBox),
        Added(Rule(kDevices, { dev.description }, kLeft, A::PlaceCombo, E::DeviceDescription)),
        Rule(kDevices, { dev.description }, kRight, A::CountMenu),
        Rule(kDevices, { dev.keyLoop, dev.keyPanel, dev.key }, kLeft, A::HandKeySelector),
        Rule(kDevices, { dev.key }, kRight, A::CountMenu),

        Of(kEquations, Columns::Odd, kLeft, A::PlaceText, E::EquationTerm),
        Of(kEquations, Columns::Odd, kRight, A::TermBlockMenu),
        Of(kEquations, Columns::Even, kLeft, A::ReleaseText),
    };
    f.spins
        = { { kDevices, dev.property, 1, kDeviceSpinMax }, { kMultiKz, point.property, 1, kMultiKzSpinMax } };
    f.comboTextFits = &ComboTextFits;
    f.shortCutPanes = { kZones, kRepeaters, kNetNodes };
    f.shortFillPanes = { kZones };
    f.handKeyClampsNumbersOnly = true;
    f.handKeyBindsFirstKey = false;
    f.handKeyZeroKeyClears = true;
    // A device whose key is set to 0 no longer names that key: the key is freed (else it would keep
    // naming a device that is not bound to it).
    f.handKeyReleasedOnZero = true;
    f.handKeyLoopListed = &HandKeyLoopListed;
    f.typePickerExcluded = &TypePickerExcluded;
    f.equationDigits = Ch4600CommandRules::Get().equations.numberDigits;
    f.beforeEquationDialog = &ReadEquationFromPanel;
    f.newZone = FamilyRecords::ForType(C::kType4600).newZone;
    return f;
}

GridRowWriters::Family Ch4600EditingTables::Rows()
{
    GridRowWriters::Family f;
    f.oldTypeNames = [](int controllerType) { return controllerType == C::kType4600; };
    f.handKeyKind = ClsDevInfo::HandKeyKind::Ch4600;
    f.columns = Ch4600ViewRules::Get().columns;
    return f;
}

EquationGridRows::Family Ch4600EditingTables::EquationRows()
{
    EquationGridRows::Family f;
    // A row's text is the number in four digits and its cells, Tab-separated, without a Tab at its end.
    f.numberDigits = Ch4600CommandRules::Get().equations.numberDigits;
    f.trailingTab = false;
    f.newEquation = FamilyRecords::ForType(C::kType4600).newEquation;
    return f;
}
