/*
 * Puts a layout on a grid, setting the explicit widths after the FormatString, because the header
 * texts size the columns and would otherwise override them.
 */
#include "GridLayout.h"

#include "FlexGrid.h"
#include "UiUnits.h"

#include <QWidget>

void GridLayout::ApplyTo(ui::FlexGrid& grid, const QWidget* rowHeightFrom) const
{
    if (cols > 0)
        grid.SetCols(cols);
    grid.SetFormatString(formatString);
    if (rowHeightFrom)
        grid.SetRowHeightMin(ui::PixelsToTwips(rowHeightFrom->height()));
    for (std::size_t c = 0; c < widths.size(); ++c)
        grid.SetColWidth(static_cast<int>(c), ui::Twips(widths[c]));
}
