/*
 * Keeps the first text and picture noted for each cell and writes them back on PutBack, which also
 * empties the notes. Texts are addressed by row and column, while pictures go through the grid's
 * current cell, so restoring pictures has to move that cell and then return it.
 */
#include "GridCellNotes.h"

#include "FlexGrid.h"

#include <algorithm>

void GridCellNotes::NoteCell(int row, int col, const QString& text)
{
    // A repeated note is dropped, because by then the cell may already hold text the edit wrote.
    if (std::none_of(
            m_cells.begin(), m_cells.end(), [&](const Cell& c) { return c.row == row && c.col == col; }))
        m_cells.push_back({ row, col, text });
}

void GridCellNotes::NoteRow(const ui::FlexGrid& grid, int row)
{
    for (int c = 0; c < grid.Cols(); ++c)
        NoteCell(row, c, grid.TextMatrix(row, c).value_or(QString()));
}

void GridCellNotes::NoteCurrentPicture(const ui::FlexGrid& grid)
{
    const int row = grid.Row();
    const int col = grid.Col();
    if (std::none_of(
            m_pictures.begin(), m_pictures.end(), [&](const Picture& p) { return p.row == row && p.col == col; }))
        m_pictures.push_back({ row, col, grid.CellPicture() });
}

void GridCellNotes::PutBack(ui::FlexGrid& grid)
{
    for (auto c = m_cells.rbegin(); c != m_cells.rend(); ++c)
        if (c->row < grid.Rows() && c->col < grid.Cols())
            grid.SetTextMatrix(c->row, c->col, c->text);
    m_cells.clear();
    if (m_pictures.empty())
        return;
    const int row = grid.Row();
    const int col = grid.Col();
    const int rowSel = grid.RowSel();
    const int colSel = grid.ColSel();
    for (auto p = m_pictures.rbegin(); p != m_pictures.rend(); ++p) {
        if (p->row >= grid.Rows() || p->col >= grid.Cols())
            continue;
        grid.SetRow(p->row);
        grid.SetCol(p->col);
        grid.SetCellPicture(p->picture);
    }
    m_pictures.clear();
    grid.SetRow(row);
    grid.SetCol(col);
    // The selection is written last, overriding whatever moving the current cell did to it.
    grid.SetRowSel(rowSel);
    grid.SetColSel(colSel);
}
