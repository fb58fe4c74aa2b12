// The layout a view builder gives a pane grid before it fills it: column count, FormatString, column
// widths (twips) and a minimum row height equal to the height of the pane's in-place editor, so that
// an editor placed over a cell covers it exactly.
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace ui
{
class FlexGrid;
}

struct GridLayout {
    // 0: the column count is left as the FormatString makes it.
    int cols = 0;
    QString formatString;
    // Widths of columns 0, 1, ... (twips); columns beyond the list keep the widths of their header texts.
    std::vector<int> widths;

    // Applies the layout; the row height follows `rowHeightFrom` when it is given.
    void ApplyTo(ui::FlexGrid& grid, const QWidget* rowHeightFrom) const;
};
