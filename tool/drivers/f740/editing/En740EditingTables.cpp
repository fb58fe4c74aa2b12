#include "En740EditingTables.h"

#include "ClsControlInfo.h"
#include "ClsControlInfoEn740.h"
#include "ClsEquationInfoEn740.h"
#include "ClsZoneInfoEn740.h"
#include "EditingTableParts.h"
#include "En740ViewRules.h"

namespace
{
constexpr PaneKind kZones = PaneKind::Zones;
constexpr PaneKind kHandKeys = PaneKind::HandKeys;
constexpr PaneKind kMultiKz = PaneKind::MultiKz;
constexpr PaneKind kDevices = PaneKind::Devices;
constexpr PaneKind kRepeaters = PaneKind::Repeaters;
constexpr PaneKind kNetNodes = PaneKind::NetNodes;

constexpr int kLeft = 1;
constexpr int kRight = 2;
// Loops of the panel's own multi-line board, where type 50 offers no type picker.
constexpr int kFirstBoardLoop = 63;
constexpr int kLastBoardLoop = 66;
// The highest device property, stepped or typed (the workbook import takes 0-6 too).
constexpr int kDeviceSpinMax = 6;
constexpr int kMultiKzSpinMax = 99;

using namespace EditingTableParts;
using namespace PressRules;
} // namespace

EditingFamily En740EditingTables::Editing()
{
    EditingFamily f;
    f.columns = En740ViewRules::Get().columns;
    f.view = &En740ViewRules::Get();
    const HandKeyGridColumns& key = f.columns.handKeys;
    const DeviceGridColumns& dev = f.columns.devices;
    f.panes = PaneSetups(true, false);
    using A = PressAction;
    using E = EditorControl;
    f.presses = ZonePresses(f.columns.zones, MenuHidesCombo::Yes);
    Join(f.presses,
        { Rule(kHandKeys, { key.type }, 0, A::EndHandler),
            // A key takes its device through the picker (a double-click in the box), not by typing.
            Locked(Rule(kHandKeys, { key.device }, kLeft, A::PlaceText, E::HandKeyCode)),
            Rule(kHandKeys, { key.device }, kRight, A::ClearBlockMenu) });
    Join(f.presses, BroadCastPresses(f.columns.points));
    Join(f.presses, MultiKzPresses(f.columns.points, MenuHidesCombo::Yes));
    Join(f.presses, DevicePresses(dev, MenuHidesCombo::Yes));
    Join(f.presses,
        { Rule(kDevices, { dev.keyLoop, dev.keyPanel, dev.key }, kLeft, A::HandKeySelector),
            Rule(kDevices, { dev.key }, kRight, A::CountMenu) });
    Join(f.presses, EquationPresses());
    const PointGridColumns& point = f.columns.points;
    f.spins
        = { { kDevices, dev.property, 1, kDeviceSpinMax }, { kMultiKz, point.property, 1, kMultiKzSpinMax } };
    // Every description holds what the panel keeps: seven characters.
    for (const PaneKind pane : { kZones, kDevices, kMultiKz, kRepeaters, kNetNodes })
        f.textLimits[pane] = TextLimit { kComboTextLength, nullptr };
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
    return RowsOf(En740ViewRules::Get());
}

EquationGridRows::Family En740EditingTables::EquationRows()
{
    // The number width and the row text's end are the family's equation rules.
    return EquationRowsOf(
        ClsControlInfoEn740::CommandRules740().equations, [] { return std::make_shared<ClsEquationInfoEn740>(); });
}
