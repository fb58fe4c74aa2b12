// The tables of a SQLite file, read through Qt Sql on a read-only connection of its own (the tests'
// older-format fixtures, converted project files and the copies of Access files). Columns declared
// BOOLEAN give bools.
#pragma once

#include "LegacyTableSource.h"

class SqliteTableSource : public LegacyTableSource
{
public:
    SqliteTableSource();
    ~SqliteTableSource() override;
    SqliteTableSource(const SqliteTableSource&) = delete;
    SqliteTableSource& operator=(const SqliteTableSource&) = delete;

    // True when the file starts as a SQLite database does.
    static bool IsSqliteFile(const QString& path);

    bool Open(const QString& path, QString* error = nullptr) override;
    QStringList TableNames() const override;
    std::optional<LegacyTable> ReadTable(const QString& name, QString* error = nullptr) const override;

private:
    void close();

    QString m_connectionName;
    bool m_open = false;
};
