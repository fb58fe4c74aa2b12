// The cells an in-place edit of a grid wrote, each as it was before the edit first wrote it, so that
// Escape can show the grid as it was: the edit notes a row before it first writes there, and putting
// back writes the noted texts again, newest first.
#pragma once

#include <QPixmap>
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
    void Clear()
    {
        m_cells.clear();
        m_pictures.clear();
    }
    // Notes the text cell (row, col) held before the edit first wrote it; a cell noted before keeps its
    // first note.
    void NoteCell(int row, int col, const QString& text);
    // Notes every cell of `row` as it is.
    void NoteRow(const ui::FlexGrid& grid, int row);
    // Notes the picture the grid's current cell shows, before the edit first changes it; a cell noted
    // before keeps its first note.
    void NoteCurrentPicture(const ui::FlexGrid& grid);
    // Writes the noted texts and pictures back into `grid` (cells it no longer has are passed over; the
    // current cell and the selection stay as they are) and forgets them.
    void PutBack(ui::FlexGrid& grid);

private:
    struct Cell {
        int row = 0;
        int col = 0;
        QString text;
    };
    struct Picture {
        int row = 0;
        int col = 0;
        QPixmap picture;
    };
    std::vector<Cell> m_cells;
    std::vector<Picture> m_pictures;
};
