// The device query's listing on paper: A4, the page as a grid of 210 x 297 units, 12-point text, the
// six column headers on the first page only, one row every 10 units from 20 on the first page and from
// 10 on the following ones (27 rows on the first page, 28 on each further one), no empty page after a
// full last page. A failing step ends the document with what was printed so far.
#pragma once

#include <QString>
#include <array>
#include <vector>

namespace ui
{
class Printer;
}

namespace DevQueryPrint
{
using Row = std::array<QString, 6>;

inline constexpr double kPageWidth = 210;
inline constexpr double kPageHeight = 297;
inline constexpr double kFontPoints = 12;

// Prints `rows` on `printer` and ends the document; false when a step failed.
bool Print(ui::Printer& printer, const std::vector<Row>& rows);
} // namespace DevQueryPrint
