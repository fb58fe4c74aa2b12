// A snapshot of everything a flex grid shows, for tests: every cell (text, colours as VB longs,
// alignment, picture or none), the selection state, the scroll position, the column widths
// (0 = a hidden column), the minimum row height and the Redraw switch. TextDump() renders the cell
// texts as compact lines for golden tables.
#pragma once

#include "FlexGrid.h"

#include <QString>
#include <vector>

namespace ui
{

struct FlexGridSnapshot {
    int rows = 0;
    int cols = 0;
    int row = 0;
    int col = 0;
    int rowSel = 0;
    int colSel = 0;
    int topRow = 0;
    Twips rowHeightMin;
    bool redraw = true;
    std::vector<Twips> colWidths;
    std::vector<std::vector<FlexGrid::CellState>> cells; // [row][col]

    static FlexGridSnapshot Of(const FlexGrid& grid);

    bool ColumnHidden(int col) const { return col >= 0 && col < cols && colWidths[col] == Twips(0); }
    QStringList HeaderTexts() const;
    // One line per row, cells joined by "|" (blanks kept). With `withColours`, a cell whose back or
    // fore colour differs from the grid's default for it gets "{b=<long>}" / "{f=<long>}" appended.
    QString TextDump(bool withColours = false) const;

    VbColor defaultBack = vbWindowBackground;
    VbColor defaultFore = vbWindowText;
    VbColor defaultBackFixed = vbButtonFace;
    VbColor defaultForeFixed = vbButtonText;
};

} // namespace ui
