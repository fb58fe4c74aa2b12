/*
 * Copies what a grid shows into plain values, so that later reads need only the copy and not the
 * grid. Of() takes the sizes first, because its own loops and TextDump() run up to them. The four
 * default colours come along so that TextDump() can tell which cells were coloured differently.
 */
#include "FlexGridSnapshot.h"

#include <QStringList>

namespace ui
{

FlexGridSnapshot FlexGridSnapshot::Of(const FlexGrid& grid)
{
    FlexGridSnapshot s;
    s.rows = grid.Rows();
    s.cols = grid.Cols();
    s.row = grid.Row();
    s.col = grid.Col();
    s.rowSel = grid.RowSel();
    s.colSel = grid.ColSel();
    s.topRow = grid.TopRow();
    s.rowHeightMin = grid.RowHeightMin();
    s.redraw = grid.Redraw();
    s.defaultBack = grid.BackColor();
    s.defaultFore = grid.ForeColor();
    s.defaultBackFixed = grid.BackColorFixed();
    s.defaultForeFixed = grid.ForeColorFixed();
    for (int c = 0; c < s.cols; ++c)
        s.colWidths.push_back(grid.ColWidth(c));
    s.cells.resize(s.rows);
    // Each cell is copied by value, so a later change to the grid does not reach the snapshot.
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c)
            s.cells[r].push_back(*grid.cellState(r, c));
    return s;
}

QStringList FlexGridSnapshot::HeaderTexts() const
{
    QStringList texts;
    // front() needs at least one row; without rows the list stays empty.
    if (!cells.empty())
        for (const FlexGrid::CellState& cell : cells.front())
            texts << cell.text;
    return texts;
}

QString FlexGridSnapshot::TextDump(bool withColours) const
{
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        QStringList fields;
        for (int c = 0; c < cols; ++c) {
            const FlexGrid::CellState& cell = cells[r][c];
            QString field = cell.text;
            if (withColours) {
                // Row 0 and column 0 are measured against the fixed colours: a cell at (0, 3) in
                // defaultBackFixed gets no mark.
                const bool fixed = r == 0 || c == 0;
                if (cell.backColor != (fixed ? defaultBackFixed : defaultBack))
                    field += QStringLiteral("{b=%1}").arg(cell.backColor);
                if (cell.foreColor != (fixed ? defaultForeFixed : defaultFore))
                    field += QStringLiteral("{f=%1}").arg(cell.foreColor);
            }
            fields << field;
        }
        lines << fields.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace ui
