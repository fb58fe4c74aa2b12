/*
 * Keeps one zone in step with its zoneinfo row and shows it in a grid row. ModifyFlag steers the
 * storage: Save skips an unchanged zone, deletes the row of a deleted one and otherwise updates or
 * inserts. Save and Refresh find the row by ControllerID and ZoneNumber, so both must be set
 * first. ZoneAdd marks the zone as new but writes nothing to the database; that is left to a later
 * Save.
 */
#include "ClsZoneInfo.h"

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "RecordRow.h"
#include "RecordValue.h"
#include "RecordViews.h"

namespace
{

const QString kSelectRow = QStringLiteral("select * from zoneinfo where ControllerID = ? and ZoneNumber = ?");

// Columns of the zone grid.
constexpr int kColNumber = 0;
constexpr int kColForeColor = 1;
constexpr int kColBackColor = 2;
constexpr int kColDescription = 3;
constexpr int kColSample = 4;

// A text colour that stays readable on `back`: each colour component complemented.
ui::VbColor complement(std::int32_t back)
{
    // XOR with 0xFFFFFF flips the 24 colour bits: 255 (red) gives 16776960, and white gives 0,
    // which is black.
    return static_cast<ui::VbColor>(ClsZoneInfo::kWhite ^ back);
}

} // namespace

bool ClsZoneInfo::Compare()
{
    return false;
}
bool ClsZoneInfo::Download()
{
    return false;
}
bool ClsZoneInfo::Upload()
{
    return false;
}

bool ClsZoneInfo::SetControllerID(const QVariant& v)
{
    return RecordValue::Assign(m_ControllerID, v);
}
bool ClsZoneInfo::SetZoneNumber(const QVariant& v)
{
    return RecordValue::Assign(m_ZoneNumber, v);
}
bool ClsZoneInfo::SetBackColor(const QVariant& v)
{
    return RecordValue::Assign(m_BackColor, v);
}
bool ClsZoneInfo::SetForeColor(const QVariant& v)
{
    return RecordValue::Assign(m_ForeColor, v);
}
bool ClsZoneInfo::SetDescription(const QVariant& v)
{
    return RecordValue::Assign(m_Description, v);
}

bool ClsZoneInfo::Save()
{
    if (m_ModifyFlag == RecordState::kUnchanged)
        return true;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int found = db.OpenRecordSet(
        kSelectRow, rs, { static_cast<int>(m_ControllerID), static_cast<int>(m_ZoneNumber) });
    // IsOpen tells a failed query from an empty result: an open set without rows goes on, and the
    // zone is inserted below.
    if (!rs.IsOpen())
        return false; // reported by OpenRecordSet

    if (m_ModifyFlag == RecordState::kDeleted) {
        // A failed deletion (no row) is not reported; the zone leaves the collection either way.
        if (found > 0)
            rs.Delete();
        db.CloseRecordSet(rs);
        // Remove can drop the last shared_ptr to this zone, so no member may be used after it.
        if (ModPublic::g_curController)
            ModPublic::g_curController->zones().Remove(NumberKey(m_ZoneNumber));
        return true;
    }

    QString error;
    // The chain stops at the first failure. AddNew runs when no row was found; otherwise Write
    // changes the existing row. Both key columns are written too, so that an inserted row can be
    // found again.
    const bool ok = (found > 0 || rs.AddNew())
        && RecordRow::Write(rs,
            { { QStringLiteral("ControllerID"), m_ControllerID },
                { QStringLiteral("ZoneNumber"), m_ZoneNumber }, { QStringLiteral("BackColor"), m_BackColor },
                { QStringLiteral("ForeColor"), m_ForeColor },
                { QStringLiteral("Description"), m_Description } },
            error)
        && rs.Update();
    if (!ok) {
        // The text is empty when the failure was not in Write but in AddNew or Update; then the
        // recordset's own error is shown. It is fetched before the set is cancelled and closed.
        RecordRow::Report(error.isEmpty() ? rs.LastError() : error);
        rs.CancelUpdate();
        db.CloseRecordSet(rs);
        return false;
    }
    db.CloseRecordSet(rs);
    // Cleared after Update has succeeded, so a zone whose save failed is written again by the next
    // Save.
    m_ModifyFlag = RecordState::kUnchanged;
    return true;
}

bool ClsZoneInfo::Refresh()
{
    // A zone marked as deleted passes this test, and a successful read takes the mark away.
    if (m_ModifyFlag == RecordState::kUnchanged || m_ModifyFlag == RecordState::kNew)
        return false;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int found = db.OpenRecordSet(
        kSelectRow, rs, { static_cast<int>(m_ControllerID), static_cast<int>(m_ZoneNumber) });
    if (found <= 0) {
        db.CloseRecordSet(rs);
        return false;
    }
    QString error;
    const bool ok = RecordRow::Read(rs, QStringLiteral("ControllerID"), m_ControllerID, error)
        && RecordRow::Read(rs, QStringLiteral("ZoneNumber"), m_ZoneNumber, error)
        && RecordRow::Read(rs, QStringLiteral("BackColor"), m_BackColor, error)
        && RecordRow::Read(rs, QStringLiteral("ForeColor"), m_ForeColor, error)
        && RecordRow::Read(rs, QStringLiteral("Description"), m_Description, error);
    db.CloseRecordSet(rs);
    if (!ok) {
        RecordRow::Report(error);
        return false;
    }
    m_ModifyFlag = RecordState::kUnchanged;
    return true;
}

bool ClsZoneInfo::ZoneAdd(ui::FlexGrid* msf, bool badd)
{
    if (!badd)
        return true;
    if (ModPublic::g_curController)
        m_ControllerID = ModPublic::g_curController->ControllerID();
    m_ModifyFlag = RecordState::kNew;
    ModPublic::g_bModified = true;
    if (!msf)
        return true;

    ui::FlexGrid& grid = *msf;
    const int r = grid.Row();
    grid.SetTextMatrix(r, kColNumber, QString::number(m_ZoneNumber));
    // The colour calls name no cell and act on the current one, so SetCol must come before them;
    // SetTextMatrix names its own cell.
    grid.SetCol(kColForeColor);
    // The cell is a swatch of the text colour with its number on top: colour 0 gives a black cell
    // with a white "0".
    grid.SetCellBackColor(static_cast<ui::VbColor>(m_ForeColor));
    grid.SetCellForeColor(complement(m_ForeColor));
    grid.SetTextMatrix(r, kColForeColor, QString::number(m_ForeColor));
    grid.SetCol(kColBackColor);
    grid.SetTextMatrix(r, kColBackColor, QString::number(m_BackColor));
    grid.SetCellBackColor(static_cast<ui::VbColor>(m_BackColor));
    grid.SetCellForeColor(complement(m_BackColor));
    grid.SetTextMatrix(r, kColDescription, m_Description);
    // The sample cell shows the description in the zone's real colour pair, without the
    // complement.
    grid.SetCol(kColSample);
    grid.SetCellForeColor(static_cast<ui::VbColor>(m_ForeColor));
    grid.SetCellBackColor(static_cast<ui::VbColor>(m_BackColor));
    grid.SetTextMatrix(r, kColSample, m_Description);
    if (RecordViews* views = RecordViews::Current())
        views->MarkGridRow(grid, grid.Row(), false);
    return true;
}
