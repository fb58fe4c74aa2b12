// A client-side recordset over the project database, with the semantics the records rely on:
//  - Open materialises every row of the result, so RecordCount() is exact, and stands on the first row
//    (an empty result is at BOF and EOF at once);
//  - rows come in stored order: a "select * from <table> ..." without ORDER BY is read in rowid order,
//    and rows whose ORDER BY keys are equal come in rowid order too;
//  - fields are found by column name without regard to case; a Null value is a null QVariant, distinct
//    from an empty text;
//  - SetField writes into the current row's buffer, converted to the column's declared type (a value
//    that does not convert is refused; a text without characters is stored as an empty text, never
//    as Null); AddNew appends an empty row (columns not written keep the
//    column default); Update writes the current row (INSERT or UPDATE by rowid); Delete deletes it;
//  - moving on (MoveNext, MoveFirst, AddNew) saves a changed current row first;
//  - writing a field or moving while past the last row fails.
// A query that is not a plain "select * from <table>" is read-only. Every value from outside reaches
// SQL as a bound parameter. Nothing is thrown: each operation answers false (or nullopt) and leaves
// the reason in LastError().
#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

class Recordset
{
public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;

    // Runs `sql` (with `params` bound to its placeholders, in order) on `db` and reads every row.
    // A recordset that is open is closed first (a pending change of its current row is dropped).
    bool Open(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});
    // Runs `sql` as Open does but reads the rows one at a time as MoveNext reaches them, without
    // keeping them: for a read that walks the result once from its first row to its end. The result is
    // read-only, RecordCount() is unknown (-1) and MoveFirst works only before the first MoveNext.
    bool OpenForwardOnly(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});
    // Closes the recordset; pending changes of the current row are dropped, as a close does.
    void Close();
    bool IsOpen() const { return m_open; }
    bool IsUpdatable() const { return m_open && !m_table.isEmpty(); }
    // The table written by Update/Delete ("" for a read-only result).
    QString TableName() const { return m_table; }

    // Rows in the recordset (deleted rows not counted).
    int RecordCount() const;
    bool IsEOF() const;
    bool IsBOF() const;
    // 1-based position of the current row; 0 when there is none.
    int AbsolutePosition() const;

    bool MoveFirst();
    bool MoveNext();

    // Column names in result order (without the internal row id).
    const std::vector<QString>& FieldNames() const { return m_columns; }
    bool HasField(const QString& name) const { return columnIndex(name) >= 0; }

    // The value of column `name` in the current row: a null QVariant for Null; nullopt when there is
    // no such column or no current row.
    std::optional<QVariant> Field(const QString& name) const;
    // The value, or a null QVariant on any failure (for callers that treat both alike).
    QVariant Value(const QString& name) const { return Field(name).value_or(QVariant()); }
    // Same by 0-based column index (fast path for bulk readers).
    std::optional<QVariant> FieldAt(int column) const;

    // Writes `value` into column `name` of the current row, converted to the column's type.
    bool SetField(const QString& name, const QVariant& value);

    // Saves a changed current row, then appends a new empty row and makes it current.
    bool AddNew();
    // Writes the current row to the table (insert for a new row). Nothing to write is a success.
    bool Update();
    // Deletes the current row from the table; the recordset stays on the deleted row.
    bool Delete();
    // Drops the pending changes of the current row (a new row that was never written disappears).
    void CancelUpdate();
    bool HasPendingChanges() const;

    QString LastError() const { return m_lastError; }

private:
    struct Row {
        std::vector<QVariant> values;
        qint64 rowid = -1;
        bool inserted = true; // false for a row added by AddNew that has not been written yet
        bool deleted = false;
    };

    int columnIndex(const QString& name) const;
    bool hasCurrentRow() const;
    bool fail(const QString& message) const;
    bool loadColumnTypes();
    bool convertForColumn(int column, const QVariant& value, QVariant& out) const;
    bool reloadRow(Row& row);
    bool saveIfChanged();
    void resetDirty();

    QSqlDatabase m_db;
    bool m_open = false;
    // The running query of a forward-only read (nullptr otherwise), whether it stands on a row, and
    // that row's 0-based position.
    std::unique_ptr<QSqlQuery> m_forward;
    bool m_forwardOnRow = false;
    int m_forwardPos = 0;
    QString m_table;
    std::vector<QString> m_columns;
    std::vector<QString> m_declaredTypes; // lower-cased declared type per column ("" unknown)
    QHash<QString, int> m_columnIndex; // case-folded name -> column
    QHash<QString, int> m_exactIndex; // name as the result spells it -> column (fast path)
    std::vector<Row> m_rows;
    int m_pos = 0; // 0-based current row; == m_rows.size() at EOF
    std::vector<bool> m_dirty; // per column, for the current row
    bool m_anyDirty = false;
    mutable QString m_lastError;
};
