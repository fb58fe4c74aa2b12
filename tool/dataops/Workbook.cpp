#include "Workbook.h"

#include <cmath>
#include <limits>

QString WorkbookSheet::Cell(int row, int col) const
{
    const auto it = m_cells.find({ row, col });
    return it == m_cells.end() ? QString() : it->second.text;
}

void WorkbookSheet::SetText(int row, int col, const QString& text)
{
    m_cells[{ row, col }] = WorkbookCell { text, false };
}

void WorkbookSheet::SetNumber(int row, int col, long long value)
{
    m_cells[{ row, col }] = WorkbookCell { QString::number(value), true };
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
        if (!ok || !std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 1e6)
            return std::nullopt;
        return ToInt16(QString::number(static_cast<long long>(d)));
    }
    if (whole < std::numeric_limits<short>::min() || whole > std::numeric_limits<short>::max())
        return std::nullopt;
    return whole;
}

std::optional<int> TypeCode(const QString& text)
{
    return ToInt16(text.trimmed().left(2));
}

QString Digits(int value, int digits)
{
    if (value < 0)
        return QStringLiteral("-") + QString::number(-value).rightJustified(digits, QLatin1Char('0'));
    return QString::number(value).rightJustified(digits, QLatin1Char('0'));
}

} // namespace CellValue
