// Reading the tables of another project file, whatever engine holds it: the older-format import and
// the Access project converter read whole tables through this interface and do every selection and
// ordering in C++, so no value of the file ever reaches a query. Two implementations: MdbTableSource
// (Access .mdb files, read by the reader program into a SQLite copy) and SqliteTableSource (SQLite files, through Qt Sql).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// One table as read: its column names in table order and its rows. A value without a value (Null) is
// an invalid QVariant; numbers are numbers, texts are texts, Yes/No values are bools.
struct LegacyTable {
    QString name;
    QStringList columns;
    std::vector<QVariantList> rows;

    // The position of a column, compared without case; -1 when the table has none of that name.
    int Column(const QString& column) const;
    bool HasColumn(const QString& column) const { return Column(column) >= 0; }
    // The value of `column` in row `row` (0-based); an invalid QVariant for a missing column.
    QVariant Value(std::size_t row, const QString& column) const;
};

class LegacyTableSource
{
public:
    virtual ~LegacyTableSource() = default;

    // Opens the file; false with the reason in *error when it cannot be read by this engine.
    virtual bool Open(const QString& path, QString* error = nullptr) = 0;
    // The names of the user tables (system tables left out).
    virtual QStringList TableNames() const = 0;
    // The whole table `name` (compared without case); nullopt with the reason in *error when the file
    // has no such table or it cannot be read.
    virtual std::optional<LegacyTable> ReadTable(const QString& name, QString* error = nullptr) const = 0;

    // Whether the file has a table of that name (compared without case).
    bool HasTable(const QString& name) const;
    // The table's name as the file spells it; empty when there is none.
    QString TableName(const QString& name) const;
};
