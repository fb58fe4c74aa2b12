// The small steps every pane editor takes: reading a cell, finding the record a grid row shows (by the
// key in column 0 or by number), flagging a record changed, and walking the selected rows.
#pragma once

#include "FlagJournal.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "PanelContext.h"

#include <QString>
#include <memory>

class ClsDevInfo;
class ClsKeyInfo;
class ClsMultiKz;
class ClsZoneInfo;

namespace EditedRecords
{
// "key" followed by the text: the collection key of a number cell.
QString Key(const QString& text);
bool IsNumber(const QString& s);
// The number a cell reads as (0 for a text that is not a number).
int Number(const QString& s);
QString Cell(const ui::FlexGrid& g, int row, int col);

// The device of the current loop (g_curLoop) whose one-code stands in column 0 of the row.
std::shared_ptr<ClsDevInfo> DeviceOfRow(const ui::FlexGrid& g, int row);
// The point `key` of the multi-line panel at `panelPosition` of the current loop.
std::shared_ptr<ClsMultiKz> PointOf(int panelPosition, const QString& key);
// The zone of the current controller with that number.
std::shared_ptr<ClsZoneInfo> ZoneOf(const QString& number);
// Key `key` (by number) of panel `panel` (by position) of the current controller's loop numbered `loop`.
std::shared_ptr<ClsKeyInfo> HandKey(int loop, int panel, int key);
// True when the device-type catalogue has the type.
bool KnownType(int type);

// ModifyFlag 2 unless the record is still new; the project is modified with it.
template <class Record> void MarkModified(Record& record)
{
    if (record.ModifyFlag() != RecordState::kNew) {
        FlagJournal::Note(record);
        record.SetModifyFlag(RecordState::kModified);
        ModPublic::g_bModified = true;
    }
}
// ModifyFlag 2 unless the record is still new; the project is modified in any case (the commands'
// steps that rewrite a key from its device).
template <class Record> void MarkModifiedAndProject(Record& record)
{
    FlagJournal::Note(record);
    if (record.ModifyFlag() != RecordState::kNew)
        record.SetModifyFlag(RecordState::kModified);
    ModPublic::g_bModified = true;
}
// ModifyFlag 2 also for a new record, and the project modified (a hand-key binding changes the stored
// rows of the device and its keys).
template <class Record> void MarkRewritten(Record& record)
{
    FlagJournal::Note(record);
    record.SetModifyFlag(RecordState::kModified);
    ModPublic::g_bModified = true;
}

// Visits Row..RowSel (read once), stepping towards RowSel, while `visit(row, first, last)` answers true;
// redrawing off meanwhile.
template <class Visit> void ForEachBlockRow(ui::FlexGrid& g, Visit&& visit)
{
    const int first = g.Row();
    const int last = g.RowSel();
    const int step = last > first ? 1 : -1;
    g.SetRedraw(false);
    for (int r = first;; r += step) {
        if (!visit(r, first, last))
            break;
        if (r == last)
            break;
    }
    g.SetRedraw(true);
}
} // namespace EditedRecords
