// What one edit of a grid cell began with, so that Escape can put it back: each record the edit's
// keystrokes changed as it was before the edit first changed it, the project's modified flag and the
// mark of the hand-key panels made before that first change, and each cell the edit wrote as it was.
// Taking back puts them back, newest first: the records and cells as before the edit, the panels the
// edit made taken away, the project's flag as it was.
#pragma once

#include "GridCellNotes.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class ClsControlInfoDriver;
namespace ui
{
class FlexGrid;
}

class CellEditStart
{
public:
    // A new edit: nothing noted.
    void Clear();
    // Keeps, before the edit's first change, the project's flag and the panels' mark (once an edit).
    void Begin(ClsControlInfoDriver& driver);
    // Notes, before the edit first changes `record`, how to put it back; a record noted before keeps its
    // first note. The edit's first note also keeps the project's flag and the panels' mark.
    void NoteRecord(const void* record, std::function<void()> putBack, ClsControlInfoDriver& driver);
    // The same for a record whose modified flag alone the edit changes (besides what the pane notes).
    template <class Record> void NoteFlag(const std::shared_ptr<Record>& record, ClsControlInfoDriver& driver)
    {
        if (record)
            NoteRecord(
                record.get(), [record, flag = record->ModifyFlag()] { record->SetModifyFlag(flag); }, driver);
    }
    // Notes, before the edit first writes cell (row, col), the text it held.
    void NoteCell(int row, int col, const QString& text) { m_cells.NoteCell(row, col, text); }
    // Notes every cell of `row` as it is, before the edit first writes the row.
    void NoteRow(const ui::FlexGrid& grid, int row) { m_cells.NoteRow(grid, row); }
    // Notes, before the edit first changes it, the picture of the grid's current cell.
    void NoteCurrentPicture(const ui::FlexGrid& grid) { m_cells.NoteCurrentPicture(grid); }
    // Puts back what was noted (the cells into `grid` when there is one) and forgets it.
    void TakeBack(ClsControlInfoDriver& driver, ui::FlexGrid* grid);

private:
    struct Record {
        const void* record = nullptr;
        std::function<void()> putBack;
    };
    bool m_begun = false;
    bool m_projectModified = false;
    std::size_t m_madePanels = 0;
    std::vector<Record> m_records;
    GridCellNotes m_cells;
};
