/*
 * Names are matched without case by scanning in order, so the first match wins; an absent name
 * gives -1, an invalid QVariant or an empty string.
 */
#include "LegacyTableSource.h"

int LegacyTable::Column(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant LegacyTable::Value(std::size_t row, const QString& column) const
{
    const int at = Column(column);
    // A row shorter than the column list also gives an invalid QVariant.
    if (at < 0 || row >= rows.size() || at >= rows[row].size())
        return {};
    return rows[row].at(at);
}

bool LegacyTableSource::HasTable(const QString& name) const
{
    return !TableName(name).isEmpty();
}

QString LegacyTableSource::TableName(const QString& name) const
{
    for (const QString& table : TableNames())
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return table;
    return {};
}
