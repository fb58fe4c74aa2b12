#include "GridCellNotes.h"

#include "FlexGrid.h"

#include <algorithm>

void GridCellNotes::NoteCell(int row, int col, const QString& text)
{
    if (std::none_of(
            m_cells.begin(), m_cells.end(), [&](const Cell& c) { return c.row == row && c.col == col; }))
        m_cells.push_back({ row, col, text });
}

void GridCellNotes::NoteRow(const ui::FlexGrid& grid, int row)
{
    for (int c = 0; c < grid.Cols(); ++c)
        NoteCell(row, c, grid.TextMatrix(row, c).value_or(QString()));
}

void GridCellNotes::PutBack(ui::FlexGrid& grid)
{
    for (auto c = m_cells.rbegin(); c != m_cells.rend(); ++c)
        if (c->row < grid.Rows() && c->col < grid.Cols())
            grid.SetTextMatrix(c->row, c->col, c->text);
    m_cells.clear();
}
