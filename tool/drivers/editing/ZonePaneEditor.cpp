/*
 * Ties rows of the zone grid to zone records through the number in each row: an edit looks the
 * zone up by that number, writes the record, marks it modified and brings the row's sample cell
 * into line. Colours come from a dialog on click, descriptions from the cell editor or the block
 * fill. Copy and paste share the clipboard in ModPublic, so they work across controllers; a paste
 * goes into whichever controller is current at that moment. Before a description edit, noteRow
 * stores how to put the record back.
 */
#include "ZonePaneEditor.h"

#include "ClsControlInfoDriver.h"
#include "ClsCopyPaste.h"
#include "ClsZoneInfo.h"
#include "ClsZoneInfoVariant.h"
#include "DevicePane.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "GridEditor.h"
#include "ModPublic.h"
#include "Prompter.h"

#include <algorithm>

using namespace EditedRecords;

namespace
{
// XOR with this flips the 24 colour bits, so a cell painted 0x0000FF gets the text colour
// 0xFFFF00.
constexpr ui::VbColor kInvertMask = 0xFFFFFF;
}

ZonePaneEditor::ZonePaneEditor(const EditingContext& context, PaneKind pane)
    : PaneEditor(context, pane)
{
    m_hasFill = true;
}

void ZonePaneEditor::Click(ui::FlexGrid& g)
{
    if (g.MouseCol() < 1 || g.MouseRow() < 1)
        return;
    const ZoneGridColumns& cols = m_ctx.Columns().zones;
    const int row = m_ctx.EditRow();
    const int col = m_ctx.EditCol();
    const QString number = Cell(g, row, cols.number);
    if (number.isEmpty())
        return;
    const std::shared_ptr<ClsZoneInfo> zone = ZoneOf(number);
    if (!zone || (col != cols.foreColor && col != cols.backColor))
        return;
    // A cancelled dialog changes nothing.
    const std::optional<std::int32_t> chosen = prompter::current().ShowColor(g.CellBackColor());
    if (!chosen)
        return;
    const ui::VbColor colour = *chosen;
    // These setters act on the grid's current cell, which shows the picked colour as its
    // background and as a decimal number, 255 for 0x0000FF.
    g.SetCellBackColor(colour);
    g.SetCellForeColor(colour ^ kInvertMask);
    g.SetText(QString::number(colour));
    if (col == cols.foreColor)
        zone->SetForeColor(colour);
    else
        zone->SetBackColor(colour);
    MarkModified(*zone);
    // Cell colours are set on the current cell, so the column has to move to the sample first; it
    // stays there afterwards.
    g.SetCol(cols.sample);
    g.SetCellBackColor(zone->BackColor());
    g.SetCellForeColor(zone->ForeColor());
}

bool ZonePaneEditor::TakesEdit(ui::FlexGrid& g, int row, int) const
{
    const QString number = Cell(g, row, m_ctx.Columns().zones.number);
    return !number.isEmpty() && ZoneOf(number) != nullptr;
}

void ZonePaneEditor::noteRow(ui::FlexGrid& g, int r)
{
    const QString number = Cell(g, r, m_ctx.Columns().zones.number);
    const std::shared_ptr<ClsZoneInfo> zone = number.isEmpty() ? nullptr : ZoneOf(number);
    // The lambda owns the zone and holds copies of the old values, so it can restore them whatever
    // the edit does later. Colours are not kept.
    if (zone)
        m_editStart.NoteRecord(zone.get(),
            [zone, description = zone->Description(), flag = zone->ModifyFlag()] {
                zone->SetDescription(description);
                zone->SetModifyFlag(flag);
            },
            m_ctx.driver);
}

void ZonePaneEditor::CommitComboRow(
    ui::FlexGrid& g, int r, int first, int last, const QString&, const QString&)
{
    const ZoneGridColumns& cols = m_ctx.Columns().zones;
    const int c = m_ctx.EditCol();
    const QString number = Cell(g, r, cols.number);
    if (number.isEmpty())
        return;
    const std::shared_ptr<ClsZoneInfo> zone = ZoneOf(number);
    if (!zone)
        return;
    MarkModified(*zone);
    // The text is read from the grid cell, not from the arguments, so the cell must already hold
    // the new description.
    zone->SetDescription(Cell(g, r, c));
    g.SetRow(r);
    g.SetCol(cols.sample);
    g.SetCellBackColor(zone->BackColor());
    g.SetCellForeColor(zone->ForeColor());
    g.SetTextMatrix(r, cols.sample, zone->Description());
    // Painting the sample moved the current cell, so the column and the selected rows are put
    // back. RowSel comes last because setting Row on a FlexGrid collapses the selection.
    g.SetCol(c);
    g.SetRow(first);
    g.SetRowSel(last);
}

bool ZonePaneEditor::CommitFillRow(
    ui::FlexGrid& g, int r, int, const QString& text, BlockCounter&, bool, bool)
{
    const ZoneGridColumns& cols = m_ctx.Columns().zones;
    // A row without a number counts as done, while a number with no zone answers false; neither
    // writes anything.
    if (Cell(g, r, cols.number).isEmpty())
        return true;
    const std::shared_ptr<ClsZoneInfo> zone = ZoneOf(Cell(g, r, cols.number));
    if (!zone)
        return false;
    MarkModified(*zone);
    zone->SetDescription(text);
    g.SetTextMatrix(r, cols.sample, text);
    return true;
}

void ZonePaneEditor::MenuCommand(ui::FlexGrid& g, int index)
{
    if (index == GridEditor::kMenuCopyZones)
        copyZones(g);
    else if (index == GridEditor::kMenuPasteZones)
        pasteZones();
}

void ZonePaneEditor::copyZones(ui::FlexGrid& g)
{
    // A selection dragged upwards has Row below RowSel: Row 7 and RowSel 3 still copy rows 3 to 7.
    const int first = std::min(g.Row(), g.RowSel());
    const int last = std::max(g.Row(), g.RowSel());
    ModPublic::g_objCopyPaste.m_controller = ModPublic::g_curController;
    ModPublic::g_objCopyPaste.m_zoneids.Clear();
    for (int r = first; r <= last; ++r)
        if (const std::shared_ptr<ClsZoneInfo> zone = ZoneOf(Cell(g, r, m_ctx.Columns().zones.number)))
            ModPublic::g_objCopyPaste.m_zoneids.Add(zone);
}

void ZonePaneEditor::pasteZones()
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return;
    ZoneCollection& zones = controller->zones();
    // A copy of the references: pasting into the copied controller must not disturb the walk.
    std::vector<std::shared_ptr<ClsZoneInfo>> clipboard;
    for (const std::shared_ptr<ClsZoneInfo>& zone : ModPublic::g_objCopyPaste.m_zoneids)
        clipboard.push_back(zone);
    const int maxZone = m_ctx.family.maxPastedZone;
    // A paste creates no zone beyond what the pane's "new" allows; the box is shown once, and the
    // pasted zones the controller already holds are still updated.
    const FamilyCommandRules& rules = m_ctx.driver.CommandRules();
    bool refusedNew = false;
    for (const std::shared_ptr<ClsZoneInfo>& source : clipboard) {
        if (!source)
            continue;
        // A limit of 0 means no bound. Each zone above the limit gets its own message, and the
        // paste goes on with the next.
        if (maxZone > 0 && source->ZoneNumber() > maxZone) {
            prompter::MsgBox(QStringLiteral("The maximal zone number is ") + QString::number(maxZone)
                    + QStringLiteral(", so the zone ") + QString::number(source->ZoneNumber())
                    + QStringLiteral(" will be ignored"),
                prompter::vbOKOnly, QStringLiteral("Information"));
            continue;
        }
        std::shared_ptr<ClsZoneInfo> target;
        for (const std::shared_ptr<ClsZoneInfo>& zone : zones) {
            if (zone && zone->ZoneNumber() == source->ZoneNumber()) {
                target = zone;
                break;
            }
        }
        if (target) {
            // Read before MarkModified, which may replace the flag.
            const bool deleted = target->ModifyFlag() == RecordState::kDeleted;
            target->SetBackColor(source->BackColor());
            target->SetDescription(source->Description());
            target->SetForeColor(source->ForeColor());
            MarkModified(*target);
            // A deleted zone comes back to the grid; its zone-tree node comes back with it.
            if (deleted)
                target->ZoneAdd(m_ctx.Grid(), false);
            continue;
        }
        if (!m_ctx.family.newZone)
            continue;
        // Zones marked deleted stay in the collection and count too. Each insertion raises the
        // count: with a limit of 100 and 99 held, one new zone fits and the next is refused.
        if (zones.Count() >= rules.maxZones) {
            if (!refusedNew)
                prompter::MsgBox(rules.tooManyZonesText, prompter::vbOKOnly, DevicePane::kTitle);
            refusedNew = true;
            continue;
        }
        const std::shared_ptr<ClsZoneInfo> zone = m_ctx.family.newZone();
        zone->SetZoneNumber(source->ZoneNumber());
        zone->SetBackColor(source->BackColor());
        zone->SetControllerID(controller->ControllerID());
        zone->SetDescription(source->Description());
        zone->SetForeColor(source->ForeColor());
        zone->SetModifyFlag(RecordState::kNew);
        // A new zone keeps its kNew flag and does not pass through MarkModified, so the global
        // modified flag is set here.
        ModPublic::g_bModified = true;
        ClsZoneInfoVariant::InsertInNumberOrder(zones, zone);
        zone->ZoneAdd(m_ctx.Grid(), false);
    }
    if (m_ctx.family.showZoneGrid)
        m_ctx.family.showZoneGrid();
}
