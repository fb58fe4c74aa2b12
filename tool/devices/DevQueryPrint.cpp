/*
 * Draws the query's rows through the printer one text at a time, with a running y kept by PrintAll
 * and each cell's x taken from fixed column tables. Any step that reports failure stops the
 * drawing at once, and Print then ends the document on success and failure alike.
 */
#include "DevQueryPrint.h"

#include "Printer.h"

#include <cmath>

namespace DevQueryPrint
{

namespace
{
constexpr double W = kPageWidth;
constexpr double H = kPageHeight;
const std::array<double, 6> kHeaderX = { W / 30, 2 * W / 15, 13 * W / 60, 17 * W / 60, 21 * W / 60, 9 * W / 15 };
const std::array<double, 6> kRowX = { W / 30, 5 * W / 30, 7 * W / 30, 9 * W / 30, 21 * W / 60, 7 * W / 15 };
const std::array<const char*, 6> kHeaders = { "设备编码", "一次码", "回路", "分区", "设备类型", "描述" };
constexpr double kLineStep = H / 30;
constexpr double kFirstRowY = H / 15;
constexpr double kLastLine = 0.95 * H;

bool PrintAt(ui::Printer& printer, double x, double y, const QString& text)
{
    printer.SetCurrentX(x);
    printer.SetCurrentY(y);
    return printer.Print(text);
}

bool PrintAll(ui::Printer& printer, const std::vector<Row>& rows)
{
    printer.SetFontSize(kFontPoints);
    if (!printer.SetPaperSize(ui::vbPRPSA4))
        return false;
    printer.SetScale(W, H);
    const double headerY = std::round(kLineStep);
    for (std::size_t c = 0; c < kHeaders.size(); ++c)
        if (!PrintAt(printer, kHeaderX[c], headerY, QString::fromUtf8(kHeaders[c])))
            return false;
    double y = std::round(kFirstRowY);
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            if (!PrintAt(printer, kRowX[c], y, row[c]))
                return false;
        // Rounding at each step turns the 9.9 step into whole tens: 19.8 starts at 20, then 29.9
        // becomes 30, so the rows do not drift by 0.1 each.
        y = std::round(y + kLineStep);
        // The limit is 282.15, so the row at 280 is a page's last: the next y, 290, passes it.
        if (kLastLine < y) {
            y = std::round(kLineStep);
            // The break is made only when a further row is printed.
            if (!printer.NewPage())
                return false;
        }
    }
    return true;
}
} // namespace

bool Print(ui::Printer& printer, const std::vector<Row>& rows)
{
    const bool ok = PrintAll(printer, rows);
    // EndDoc is called before the results are combined, because "ok && printer.EndDoc()" would
    // skip it after a failed step.
    const bool ended = printer.EndDoc();
    return ok && ended;
}

} // namespace DevQueryPrint
