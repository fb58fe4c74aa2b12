/*
 * Keeps sheets as rows of cells that grow on demand, and converts between type codes and cell
 * texts. Cell and Kind answer with defaults outside the stored area, while the setters go through
 * at, which enlarges it. TypeText and TypeCode both rely on the zero padding of Digits, so a code
 * is read by the form it is written in.
 */
#include "Workbook.h"

#include "ModPublic.h"

#include <algorithm>
#include <cmath>
#include <limits>

QString WorkbookSheet::Cell(int row, int col) const
{
    if (row < 1 || col < 1 || static_cast<std::size_t>(row) > m_rows.size())
        return QString();
    const std::vector<WorkbookCell>& cells = m_rows[static_cast<std::size_t>(row - 1)];
    if (static_cast<std::size_t>(col) > cells.size())
        return QString();
    const WorkbookCell& cell = cells[static_cast<std::size_t>(col - 1)];
    return cell.number ? QString::number(cell.value) : cell.text;
}

// Row and col must be at least 1; neither is checked here. Rows differ in length: a first write to
// (5, 3) makes five rows, four of them empty. A later write may move the cells, so the reference
// is for immediate use.
WorkbookCell& WorkbookSheet::at(int row, int col)
{
    const auto r = static_cast<std::size_t>(row - 1);
    const auto c = static_cast<std::size_t>(col - 1);
    if (m_rows.size() <= r)
        m_rows.resize(r + 1);
    if (m_rows[r].size() <= c) {
        m_rows[r].reserve(std::max<std::size_t>(c + 1, 8));
        m_rows[r].resize(c + 1);
    }
    return m_rows[r][c];
}

void WorkbookSheet::SetText(int row, int col, const QString& text)
{
    // The whole cell is replaced, its kind going back to Text, so SetKind has to come after
    // SetText.
    at(row, col) = WorkbookCell { text, 0, false, true };
}

void WorkbookSheet::SetNumber(int row, int col, long long value)
{
    at(row, col) = WorkbookCell { QString(), value, true, true };
}

CellKind WorkbookSheet::Kind(int row, int col) const
{
    if (row < 1 || col < 1 || static_cast<std::size_t>(row) > m_rows.size())
        return CellKind::Text;
    const std::vector<WorkbookCell>& cells = m_rows[static_cast<std::size_t>(row - 1)];
    if (static_cast<std::size_t>(col) > cells.size())
        return CellKind::Text;
    const WorkbookCell& cell = cells[static_cast<std::size_t>(col - 1)];
    return cell.number ? CellKind::Number : cell.kind;
}

void WorkbookSheet::SetKind(int row, int col, CellKind kind)
{
    // This does not mark the cell as written: ForEachCell and CellCount pass over one that has
    // only a kind.
    at(row, col).kind = kind;
}

long WorkbookSheet::CellCount() const
{
    long n = 0;
    ForEachCell([&](int, int, const WorkbookCell&) { ++n; });
    return n;
}

WorkbookSheet* Workbook::Sheet(const QString& name)
{
    for (WorkbookSheet& sheet : m_sheets)
        if (sheet.Name() == name)
            return &sheet;
    return nullptr;
}

const WorkbookSheet* Workbook::Sheet(const QString& name) const
{
    return const_cast<Workbook*>(this)->Sheet(name);
}

WorkbookSheet& Workbook::AddSheet(const QString& name)
{
    // Growing the vector can move the sheets, which invalidates references and pointers obtained
    // earlier from AddSheet or Sheet.
    m_sheets.emplace_back(name);
    return m_sheets.back();
}

namespace CellValue
{

std::optional<int> ToInt16(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int whole = t.toInt(&ok);
    if (!ok) {
        const double d = t.toDouble(&ok);
        // The 1e6 bound keeps the cast in range. "3.0" comes back through ToInt16 as "3";
        // "40000.0" becomes "40000" and fails the 16-bit check.
        if (!ok || !std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 1e6)
            return std::nullopt;
        return ToInt16(QString::number(static_cast<long long>(d)));
    }
    if (whole < std::numeric_limits<short>::min() || whole > std::numeric_limits<short>::max())
        return std::nullopt;
    return whole;
}

std::optional<int> TypeCode(const QString& text, int highest, const TypeNameOf& nameOf)
{
    const QString t = text.trimmed();
    qsizetype digits = 0;
    while (digits < t.size() && t.at(digits) >= QLatin1Char('0') && t.at(digits) <= QLatin1Char('9'))
        ++digits;
    // A name follows two digits at least: "7.5", "5感烟" or "-5" names no type.
    if (digits == 0 || (digits < 2 && digits < t.size()))
        return std::nullopt;
    // The cell as the export writes an entry: its code as Digits(code, 2) writes it, then its name.
    // The longest code first: where two entries match ("101x" as 10 "1x" and as 101 "x"), the one the
    // digits alone would give wins.
    for (qsizetype width = digits; width >= 2; --width) {
        bool ok = false;
        const int code = t.left(width).toInt(&ok);
        // For "072线制", width 3 gives 72, which Digits writes as "72", not "072"; width 2 gives 7,
        // written "07", leaving "2线制" to match.
        if (!ok || code > highest || Digits(code, 2) != t.left(width))
            continue;
        if (nameOf(code).contains(t.mid(width)))
            return code;
    }
    // Without a catalogue match "072x" is 7, but "072" with no name after it goes on to read as
    // 72.
    if (digits > 2 && digits < t.size() && t.at(0) == QLatin1Char('0'))
        return t.left(2).toInt();
    // Every digit counts ("101漏电探测器" is type 101); a number past int is past every type.
    bool ok = false;
    const int code = t.left(digits).toInt(&ok);
    // The result may exceed `highest`, which limits only the catalogue match above.
    return ok ? code : std::numeric_limits<int>::max();
}

QString Digits(int value, int digits)
{
    // The sign is not counted in the width: Digits(-5, 2) is "-05".
    if (value < 0)
        return QStringLiteral("-") + QString::number(-value).rightJustified(digits, QLatin1Char('0'));
    return QString::number(value).rightJustified(digits, QLatin1Char('0'));
}

QString TypeText(int code, const QString& name)
{
    const bool digitFirst
        = !name.isEmpty() && name.at(0) >= QLatin1Char('0') && name.at(0) <= QLatin1Char('9');
    // Without the dash, 14 and "3线制" would run together as "143线制", which TypeCode reads as 143
    // when no name matches.
    return Digits(code, 2) + (digitFirst ? QStringLiteral("-") : QString()) + name;
}

} // namespace CellValue
