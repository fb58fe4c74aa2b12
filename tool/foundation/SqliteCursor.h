// One forward walk over the result of a statement, read straight from SQLite: the statement runs on
// the engine handle under a Qt SQLite connection and each field is read in its stored type (an
// integer, a real, a text, bytes or Null) without going through a QVariant. Field(i) gives the value
// as Qt's SQLite driver gives it, for callers that want a QVariant after all.
// Only for a connection whose driver is Qt's SQLite driver (Supports); the cursor serves the thread
// that owns the connection and must be closed (or destroyed) before the connection closes. While a
// SqliteStatementCache lives on the thread, the cursor takes its statement from it and hands it back.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <string_view>
#include <vector>

class QSqlDatabase;
class SqliteStatementCache;
struct sqlite3;
struct sqlite3_stmt;

class SqliteCursor
{
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    SqliteCursor() = default;
    ~SqliteCursor();
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;

    // Whether `db` is an open connection of Qt's SQLite driver whose engine handle can be used.
    static bool Supports(const QSqlDatabase& db);

    // Prepares `sql` on `db`, binds `params` to its placeholders in order and steps to the first row.
    // False (with the engine's message in Error()) when the statement does not prepare or run.
    bool Open(const QSqlDatabase& db, const QString& sql, const QVariantList& params);
    void Close();

    // Whether the cursor stands on a row, and steps to the next (false at the end or on an error).
    bool OnRow() const { return m_onRow; }
    bool Next();
    QString Error() const { return m_error; }

    // Column names in result order.
    const std::vector<QString>& Columns() const { return m_columns; }

    // The fields of the current row (the column must be in range and the cursor on a row).
    Kind KindAt(int column) const;
    qint64 IntegerAt(int column) const;
    double RealAt(int column) const;
    QString TextAt(int column) const;
    // The stored UTF-8 bytes of a text field, valid until the cursor moves or the field is read again
    // (no data for a Null field).
    std::string_view Utf8At(int column) const;
    // The field as a QVariant, as Qt's SQLite driver reads it: Integer as qlonglong, Real as double,
    // Text as QString, bytes as QByteArray, Null as a null QVariant of type QString.
    QVariant Field(int column) const;

private:
    bool fail();
    bool prepare(const QString& sql);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    SqliteStatementCache* m_cache = nullptr; // where the statement goes back to on Close
    QString m_sql;
    bool m_onRow = false;
    std::vector<QString> m_columns;
    QString m_error;
};
