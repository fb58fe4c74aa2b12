// The parts the families' editing tables share: the press rules of the grids every family edits the
// same way (zone list, device grid, multi-line panel, broadcast and telephone codes, equation list),
// the panes' bindings, and the row writers' and equation rows' data taken from a family's view and
// equation rules. A family's tables join the parts it has and add its own rules.
#pragma once

#include "EditingFamily.h"
#include "EquationGridRows.h"
#include "GridRowWriters.h"

#include <functional>
#include <memory>
#include <vector>

struct EquationRules;
struct FamilyViewRules;

namespace EditingTableParts
{
// Whether a count menu first hides the combo member.
enum class MenuHidesCombo { No, Yes };

// Zone list: the description combo (left); the count menu on the description, the copy menu on the
// other columns (right).
std::vector<PressRule> ZonePresses(const ZoneGridColumns& zone, MenuHidesCombo hide);
// How the device grid's property is edited: a spin box for low types, else the list; or the list.
enum class PropertyEditor { SpinOrList, List };

// Device grid: code box and block menu, zone list, type picker, property, description combo and count
// menu. The hand-key columns are the family's.
std::vector<PressRule> DevicePresses(
    const DeviceGridColumns& dev, MenuHidesCombo hide, PropertyEditor property = PropertyEditor::SpinOrList);
// Multi-line panel: type picker, code box and block menu, property, description combo and count menu.
std::vector<PressRule> MultiKzPresses(const PointGridColumns& point, MenuHidesCombo hide);
// Broadcast and telephone panes: the device-code text box.
std::vector<PressRule> BroadCastPresses(const PointGridColumns& point);
// Equation list: the term text box on the odd columns (with `blockMenu` its block menu), no editor
// on the even ones.
std::vector<PressRule> EquationPresses(bool blockMenu = true);
// Hand-key list: the description combo and count menu.
std::vector<PressRule> HandKeyDescriptionPresses(const HandKeyGridColumns& key, MenuHidesCombo hide);
// Repeater or network-node list: the secondary code box and its block menu (column 1), the description
// combo and its count menu (column 2).
std::vector<PressRule> PeripheralPresses(PaneKind pane, EditorControl code, EditorControl description);

// Appends `more` to `rules`.
void Join(std::vector<PressRule>& rules, std::vector<PressRule> more);

// Bindings of a left press: the zone combo on any press, the type picker and spinner of the device
// grid (nothing in its zone view) and, with `multiKz`, of the multi-line panel; with `handKeySpin`
// the hand-key list's spinner.
std::vector<PaneSetup> PaneSetups(bool multiKz, bool handKeySpin);

// The row writers' data from the family's view rules (columns, catalogue, type and property cells).
GridRowWriters::Family RowsOf(const FamilyViewRules& view);
// The equation rows' data from the family's equation rules and its equation record.
EquationGridRows::Family EquationRowsOf(
    const EquationRules& rules, std::function<std::shared_ptr<ClsEquationInfo>()> newEquation);
} // namespace EditingTableParts
