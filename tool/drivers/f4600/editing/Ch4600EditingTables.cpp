#include "Ch4600EditingTables.h"

#include "Ch4600CommandRules.h"
#include "Ch4600ViewRules.h"
#include "ClsControlInfo.h"
#include "ClsEquationInfo.h"
#include "CommandDisplay.h"
#include "CurrentPanelContext.h"
#include "EditedRecords.h"
#include "EditingTableParts.h"
#include "FamilyRecords.h"
#include "HandKeyBinding.h"
#include "PanelText.h"

namespace
{
using C = ClsControlInfo;

constexpr PaneKind kZones = PaneKind::Zones;
constexpr PaneKind kHandKeys = PaneKind::HandKeys;
constexpr PaneKind kMultiKz = PaneKind::MultiKz;
constexpr PaneKind kDevices = PaneKind::Devices;
constexpr PaneKind kRepeaters = PaneKind::Repeaters;
constexpr PaneKind kNetNodes = PaneKind::NetNodes;

constexpr int kLeft = 1;
constexpr int kRight = 2;
// The highest device property, stepped or typed (the workbook import takes 0-6 too).
constexpr int kDeviceSpinMax = 6;
constexpr int kMultiKzSpinMax = 99;
// Device and multi-line descriptions: the panel's field holds so many bytes of its code page, so no
// text of more characters fits.
constexpr int kDescriptionBytes = 20;
// Zone descriptions.
constexpr int kShortDescriptionLength = 7;

bool ShortLoop(const QString& loopCell)
{
    bool ok = false;
    const int loop = loopCell.trimmed().toInt(&ok);
    const FamilyRecords& records = FamilyRecords::ForType(C::kType4600);
    return ok && loop >= records.firstShortLoop && loop <= records.lastShortLoop;
}

// The equation is read afresh from the panel when the controller has reported normal equations; a
// read that fails, or a link that does not open, leaves the list's text as it was.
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
    // A link that does not open reads nothing (the client has said why): the dialog shows the list's
    // text.
    if (!CommandLink::Open())
        return;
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

using namespace EditingTableParts;
using namespace PressRules;
} // namespace

bool Ch4600EditingTables::ComboTextFits(const QString& text)
{
    return PanelText::CutToBytes(text, kDescriptionBytes) == text;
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
    return HandKeyBinding::LoopTakesKeys(C::kType4600, loopNumber);
}

EditingFamily Ch4600EditingTables::Editing()
{
    EditingFamily f;
    f.columns = Ch4600ViewRules::Get().columns;
    f.view = &Ch4600ViewRules::Get();
    const HandKeyGridColumns& key = f.columns.handKeys;
    const PointGridColumns& point = f.columns.points;
    const DeviceGridColumns& dev = f.columns.devices;
    using A = PressAction;
    using E = EditorControl;
    f.panes = PaneSetups(true, false);
    f.presses = ZonePresses(f.columns.zones, MenuHidesCombo::No);
    Join(f.presses,
        // The code box shows the key's code; a key takes a device only from the picker (a double-click).
        { Locked(Rule(kHandKeys, { key.device }, kLeft, A::PlaceText, E::HandKeyCode)),
            Rule(kHandKeys, { key.device }, kRight, A::ClearBlockMenu) });
    Join(f.presses, BroadCastPresses(point));
    Join(f.presses, MultiKzPresses(point, MenuHidesCombo::No));
    Join(f.presses, DevicePresses(dev, MenuHidesCombo::No));
    Join(f.presses,
        { Rule(kDevices, { dev.keyLoop, dev.keyPanel, dev.key }, kLeft, A::HandKeySelector),
            Rule(kDevices, { dev.key }, kRight, A::CountMenu) });
    Join(f.presses, EquationPresses());
    f.spins
        = { { kDevices, dev.property, 1, kDeviceSpinMax }, { kMultiKz, point.property, 1, kMultiKzSpinMax } };
    // A device's and a multi-line point's description hold what the panel's field keeps (20 bytes:
    // twenty letters, digits, signs or blanks, ten Chinese characters, or a mix); a zone's (and a
    // repeater's or node's) seven, as its cell and the panel keep.
    f.textLimits[kDevices] = TextLimit { kDescriptionBytes, &ComboTextFits };
    f.textLimits[kMultiKz] = TextLimit { kDescriptionBytes, &ComboTextFits };
    for (const PaneKind pane : { kZones, kRepeaters, kNetNodes })
        f.textLimits[pane] = TextLimit { kShortDescriptionLength, nullptr };
    f.handKeyClampsNumbersOnly = true;
    f.handKeyBindsFirstKey = false;
    // A count of the key column leaves the keys of unbound devices alone.
    f.fillMovesBoundKeysOnly = true;
    f.handKeyLoopListed = &HandKeyLoopListed;
    f.typePickerExcluded = &TypePickerExcluded;
    f.equationDigits = Ch4600CommandRules::Get().equations.numberDigits;
    f.beforeEquationDialog = &ReadEquationFromPanel;
    f.newZone = FamilyRecords::ForType(C::kType4600).newZone;
    return f;
}

GridRowWriters::Family Ch4600EditingTables::Rows()
{
    return RowsOf(Ch4600ViewRules::Get());
}

EquationGridRows::Family Ch4600EditingTables::EquationRows()
{
    // A row's text is the number in four digits and its cells, Tab-separated, without a Tab at its end.
    return EquationRowsOf(Ch4600CommandRules::Get().equations, FamilyRecords::ForType(C::kType4600).newEquation);
}
