// The cells an in-place edit of a grid wrote, each as it was before the edit first wrote it, so that
// Escape can show the grid as it was: the edit notes a row before it first writes there, and putting
// back writes the noted texts again, newest first.
#pragma once

#include <QString>
#include <vector>

namespace ui
{
class FlexGrid;
}

class GridCellNotes
{
public:
    // A new edit: nothing noted.
    void Clear() { m_cells.clear(); }
    // Notes the text cell (row, col) held before the edit first wrote it; a cell noted before keeps its
    // first note.
    void NoteCell(int row, int col, const QString& text);
    // Notes every cell of `row` as it is.
    void NoteRow(const ui::FlexGrid& grid, int row);
    // Writes the noted texts back into `grid` (cells it no longer has are passed over) and forgets them.
    void PutBack(ui::FlexGrid& grid);

private:
    struct Cell {
        int row = 0;
        int col = 0;
        QString text;
    };
    std::vector<Cell> m_cells;
};
