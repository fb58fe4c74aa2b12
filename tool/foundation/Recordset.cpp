/*
 * Holds a query result in memory and writes edits of the current row back to its table by SQLite
 * rowid. Open tries to rewrite a plain select so that each row carries its rowid; when that works
 * the table name is kept, and that name makes the result updatable. SetField changes the buffered
 * row and marks the column dirty, and Update turns the dirty columns into one INSERT or UPDATE.
 * The moves and AddNew go through saveIfChanged first, so a failed write stops them. A
 * forward-only read shares the column maps but keeps a running query instead of rows.
 */
#include "Recordset.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace
{

// Name of the hidden first column that carries each row's rowid.
const QString kRowIdColumn = QStringLiteral("qel_rowid_");

// Prefers the engine's own message; the general text is the fallback when the driver passed none.
QString sqlErrorText(const QSqlError& error)
{
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text().trimmed() : db;
}

// "select * from <table> <rest>" -> table and rest; anything else is not updatable.
bool splitPlainSelect(const QString& sql, QString& table, QString& rest)
{
    // The name is limited to letters, digits and underscores, so it can stand between double
    // quotes in later statements, where a table name cannot be a bound parameter. The second
    // capture is empty or starts with white space, so it can follow the closing quote directly.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+\[?([A-Za-z_][A-Za-z0-9_]*)\]?(\s.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return false;
    // For "select * from [Keys] where Id > 3;" the table is "Keys" and the rest, once trimmed, is
    // " where Id > 3".
    table = m.captured(1);
    rest = m.captured(2);
    while (rest.endsWith(QLatin1Char(';')) || rest.endsWith(QLatin1Char(' '))
        || rest.endsWith(QLatin1Char('\n')))
        rest.chop(1);
    // Joins or sub-selects make the result a read-only one.
    static const QRegularExpression notPlain(
        QStringLiteral(R"(\b(join|union|group\s+by|select)\b|,)"), QRegularExpression::CaseInsensitiveOption);
    // The part before WHERE shows whether there is more than one source. A sub-select inside the
    // condition, as in "where Id in (select ...)", does not change which table the rows come from
    // and stays allowed.
    const int wherePos = rest.indexOf(
        QRegularExpression(QStringLiteral(R"(\bwhere\b)"), QRegularExpression::CaseInsensitiveOption));
    const QString fromPart = wherePos < 0 ? rest : rest.left(wherePos);
    if (notPlain.match(fromPart).hasMatch())
        return false;
    if (wherePos >= 0
        && rest.mid(wherePos).contains(QRegularExpression(
            QStringLiteral(R"(\b(union|group\s+by)\b)"), QRegularExpression::CaseInsensitiveOption)))
        return false;
    return true;
}

bool hasOrderBy(const QString& rest)
{
    static const QRegularExpression re(
        QStringLiteral(R"(\border\s+by\b)"), QRegularExpression::CaseInsensitiveOption);
    return re.match(rest).hasMatch();
}

// True when the query ends with its ORDER BY clause (no LIMIT or OFFSET behind it), so that more sort
// keys can be appended.
bool endsWithOrderBy(const QString& rest)
{
    // The lookahead turns down an ORDER BY with a limit after it: in "order by Name limit 5" an
    // appended ", rowid" would become part of the LIMIT clause instead of a sort key.
    static const QRegularExpression re(QStringLiteral(R"(\border\s+by\b(?!.*\b(limit|offset)\b))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(rest).hasMatch();
}

// Expects the lower-case text that loadColumnTypes stores. "int" is searched for inside the type,
// so "bigint" and "int(11)" match, while "bit" has to be the whole type.
bool isIntegerType(const QString& t)
{
    return t.contains(QLatin1String("int")) || t == QLatin1String("bit") || t.contains(QLatin1String("bool"));
}
bool isTextType(const QString& t)
{
    return t.contains(QLatin1String("char")) || t.contains(QLatin1String("clob"))
        || t.contains(QLatin1String("text")) || t == QLatin1String("string");
}
bool isRealType(const QString& t)
{
    return t.contains(QLatin1String("real")) || t.contains(QLatin1String("floa"))
        || t.contains(QLatin1String("doub"));
}

} // namespace

// Const so that the reading methods can record a reason too, which the mutable m_lastError allows.
// Answering false lets a caller report and leave in one return.
bool Recordset::fail(const QString& message) const
{
    m_lastError = message;
    return false;
}

// The rowid form is tried first and the query as given is the fallback, so a failure of the first
// form is not reported; the error the caller sees comes from the second.
bool Recordset::Open(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    // The code below appends to the maps and rows, so they have to be empty first.
    Close();
    m_lastError.clear();
    if (!db.isOpen())
        return fail(QStringLiteral("The database connection is not open."));
    // Kept because Update, Delete and reloadRow run their own queries on it later.
    m_db = db;

    QString table;
    QString rest;
    const bool plain = splitPlainSelect(sql, table, rest);

    auto run = [&](const QString& text, QSqlQuery& q) {
        // The rows are copied out below, so the driver need not keep them as well. This has to be
        // set before the query runs.
        q.setForwardOnly(true);
        if (!q.prepare(text))
            return false;
        for (const QVariant& p : params)
            q.addBindValue(p);
        return q.exec();
    };

    QSqlQuery q(m_db);
    bool withRowId = false;
    if (plain) {
        // arg() with three values fills the places in one pass, so a "%1" inside the query's own
        // text, say in a LIKE pattern, is left alone.
        QString text = QStringLiteral("SELECT rowid AS %1, * FROM \"%2\"%3").arg(kRowIdColumn, table, rest);
        // Rows with equal sort keys come in stored order, so that "the first row wins" holds.
        if (!hasOrderBy(rest))
            text += QStringLiteral(" ORDER BY rowid");
        else if (endsWithOrderBy(rest))
            text += QStringLiteral(", rowid");
        withRowId = run(text, q);
        if (!withRowId)
            q = QSqlQuery(m_db); // a view or a table without rowid: read it as it is, read-only
    }
    if (!withRowId && !run(sql, q))
        return fail(sqlErrorText(q.lastError()));

    const QSqlRecord rec = q.record();
    // With the rowid form, result column 0 is the hidden one, and result column 1 is column 0 to
    // the callers.
    const int first = withRowId ? 1 : 0;
    const int columnCount = rec.count() - first;
    m_columns.reserve(static_cast<std::size_t>(columnCount));
    for (int i = first; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        // When two result columns have the same name, the later one replaces the earlier in both
        // maps; the earlier is still reached by index through FieldAt.
        m_columnIndex.insert(name.toCaseFolded(), i - first);
        m_exactIndex.insert(name, i - first);
        m_columns.push_back(name);
    }
    while (q.next()) {
        Row row;
        row.values.reserve(static_cast<std::size_t>(columnCount));
        if (withRowId)
            row.rowid = q.value(0).toLongLong();
        for (int i = first; i < rec.count(); ++i)
            row.values.push_back(q.value(i));
        m_rows.push_back(std::move(row));
    }
    // next() answers false at the end and on an error alike; without this check a read that broke
    // off would pass for a complete result.
    if (q.lastError().isValid()) {
        const QString err = sqlErrorText(q.lastError());
        Close();
        return fail(err);
    }
    // IsUpdatable tests for a table name, so a result read without rowids stays read-only.
    if (withRowId)
        m_table = table;
    m_open = true;
    m_pos = 0;
    m_dirty.assign(m_columns.size(), false);
    m_anyDirty = false;
    // IsUpdatable looks at m_open and m_table, so this has to come after both are set. Failing to
    // read the types does not fail Open: columns of unknown type take values without conversion.
    if (IsUpdatable() && !loadColumnTypes())
        m_declaredTypes.assign(m_columns.size(), QString());
    return true;
}

// m_table, m_rows and m_declaredTypes stay empty here, so IsUpdatable and hasCurrentRow answer
// false, and the readers have to look at m_forward before they look at the rows.
bool Recordset::OpenForwardOnly(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    Close();
    m_lastError.clear();
    if (!db.isOpen())
        return fail(QStringLiteral("The database connection is not open."));
    m_db = db;
    auto q = std::make_unique<QSqlQuery>(m_db);
    q->setForwardOnly(true);
    bool ok = q->prepare(sql);
    if (ok) {
        for (const QVariant& p : params)
            q->addBindValue(p);
        ok = q->exec();
    }
    if (!ok)
        return fail(sqlErrorText(q->lastError()));
    const QSqlRecord rec = q->record();
    m_columns.reserve(static_cast<std::size_t>(rec.count()));
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        m_columnIndex.insert(name.toCaseFolded(), i);
        m_exactIndex.insert(name, i);
        m_columns.push_back(name);
    }
    // The first row is fetched at once, so that Field can be read before a MoveNext, as after
    // Open. An empty result leaves m_forwardOnRow false at position 0, which IsBOF and IsEOF both
    // report.
    m_forwardOnRow = q->next();
    if (q->lastError().isValid()) {
        const QString err = sqlErrorText(q->lastError());
        Close();
        return fail(err);
    }
    // Handed over once the first fetch has succeeded; a failure before this point leaves m_forward
    // null and the recordset closed.
    m_forward = std::move(q);
    m_forwardPos = 0;
    m_open = true;
    m_dirty.assign(m_columns.size(), false);
    m_anyDirty = false;
    return true;
}

// Field 1 of each answer row is the column's name and field 2 its declared type. Types are matched
// to the result columns by name, and a column without a match keeps "" as its type.
bool Recordset::loadColumnTypes()
{
    m_declaredTypes.assign(m_columns.size(), QString());
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(m_table)))
        return false;
    while (q.next()) {
        const int col = columnIndex(q.value(1).toString());
        if (col >= 0)
            m_declaredTypes[static_cast<std::size_t>(col)] = q.value(2).toString().trimmed().toLower();
    }
    return true;
}

// Leaves m_lastError alone; the two opening methods clear it themselves.
void Recordset::Close()
{
    m_forward.reset();
    m_forwardOnRow = false;
    m_forwardPos = 0;
    m_open = false;
    m_table.clear();
    m_columns.clear();
    m_declaredTypes.clear();
    m_columnIndex.clear();
    m_exactIndex.clear();
    m_rows.clear();
    m_pos = 0;
    m_dirty.clear();
    m_anyDirty = false;
}

// Deleted rows stay in m_rows with a flag, so counting walks the whole list and costs more the
// more rows there are. A new row from AddNew counts before it is written.
int Recordset::RecordCount() const
{
    if (m_forward)
        return -1;
    int n = 0;
    for (const Row& r : m_rows)
        if (!r.deleted)
            ++n;
    return n;
}

// Standing on a deleted row is not EOF, because m_pos still points into m_rows.
bool Recordset::IsEOF() const
{
    if (m_forward)
        return !m_forwardOnRow;
    return !m_open || m_pos >= static_cast<int>(m_rows.size());
}

bool Recordset::IsBOF() const
{
    if (m_forward)
        return !m_forwardOnRow && m_forwardPos == 0;
    return !m_open || m_rows.empty();
}

// Deleted rows are left out of the numbering: with rows A, B (deleted) and C, standing on C gives
// 2.
int Recordset::AbsolutePosition() const
{
    if (m_forward)
        return m_forwardOnRow ? m_forwardPos + 1 : 0;
    if (!hasCurrentRow())
        return 0;
    int n = 0;
    for (int i = 0; i <= m_pos; ++i)
        if (!m_rows[static_cast<std::size_t>(i)].deleted)
            ++n;
    return n;
}

// Also true on a deleted row, so that flag needs a test of its own before values are used.
bool Recordset::hasCurrentRow() const
{
    return m_open && m_pos >= 0 && m_pos < static_cast<int>(m_rows.size());
}

// Answers -1 for an unknown name, which has to be tested before the result is used as an index.
int Recordset::columnIndex(const QString& name) const
{
    const auto exact = m_exactIndex.constFind(name);
    if (exact != m_exactIndex.constEnd())
        return *exact;
    return m_columnIndex.value(name.toCaseFolded(), -1);
}

void Recordset::resetDirty()
{
    std::fill(m_dirty.begin(), m_dirty.end(), false);
    m_anyDirty = false;
}

bool Recordset::HasPendingChanges() const
{
    return hasCurrentRow() && m_anyDirty;
}

// An untouched new row is dropped here, whereas a direct call of Update inserts it with the column
// defaults. An untouched stored row costs no statement.
bool Recordset::saveIfChanged()
{
    if (!hasCurrentRow())
        return true;
    if (!m_rows[static_cast<std::size_t>(m_pos)].inserted && !m_anyDirty) {
        // A new row nobody wrote to is dropped when the walk moves on; new rows are always last.
        m_rows.erase(m_rows.begin() + m_pos);
        resetDirty();
        return true;
    }
    if (!m_anyDirty)
        return true;
    return Update();
}

bool Recordset::MoveFirst()
{
    if (!m_open)
        return fail(QStringLiteral("The recordset is closed."));
    if (m_forward) {
        if (m_forwardPos != 0)
            return fail(QStringLiteral("The recordset reads forward only: it cannot move back."));
        if (!m_forwardOnRow)
            return fail(QStringLiteral("Either BOF or EOF is True: the recordset has no rows."));
        return true;
    }
    // When the engine refuses the write, the move ends with m_pos and the dirty flags unchanged,
    // so the caller can correct the field and try again, or call CancelUpdate.
    if (!saveIfChanged())
        return false;
    m_pos = 0;
    while (m_pos < static_cast<int>(m_rows.size()) && m_rows[static_cast<std::size_t>(m_pos)].deleted)
        ++m_pos;
    // With no row left to stand on, m_pos rests at the end, so the recordset is at EOF after this
    // failure.
    if (m_pos >= static_cast<int>(m_rows.size()))
        return fail(QStringLiteral("Either BOF or EOF is True: the recordset has no rows."));
    return true;
}

// Stepping off the last row succeeds and leaves the recordset at EOF; the call after that fails. A
// loop over the rows therefore tests IsEOF, and false from here means an error.
bool Recordset::MoveNext()
{
    if (m_forward) {
        if (!m_forwardOnRow)
            return fail(QStringLiteral("Either BOF or EOF is True: there is no current row."));
        // The position advances even when no row follows, so that IsBOF, which looks for position
        // 0, is false past the end of a result that had rows.
        m_forwardOnRow = m_forward->next();
        ++m_forwardPos;
        if (!m_forwardOnRow && m_forward->lastError().isValid())
            return fail(sqlErrorText(m_forward->lastError()));
        return true;
    }
    if (!hasCurrentRow())
        return fail(QStringLiteral("Either BOF or EOF is True: there is no current row."));
    // saveIfChanged may erase the current row, and the size is how that shows. With 5 rows and
    // m_pos 4, the drop leaves 4 rows and m_pos 4, which is already the end; the increment below
    // would put m_pos one beyond it.
    const std::size_t before = m_rows.size();
    if (!saveIfChanged())
        return false;
    if (m_rows.size() < before)
        return true; // the dropped new row was the last: now past the end
    ++m_pos;
    while (m_pos < static_cast<int>(m_rows.size()) && m_rows[static_cast<std::size_t>(m_pos)].deleted)
        ++m_pos;
    return true;
}

std::optional<QVariant> Recordset::Field(const QString& name) const
{
    const int col = columnIndex(name);
    if (col < 0) {
        fail(QStringLiteral("Item cannot be found in the collection: no field named %1.").arg(name));
        return std::nullopt;
    }
    return FieldAt(col);
}

std::optional<QVariant> Recordset::FieldAt(int column) const
{
    if (m_forward) {
        if (!m_forwardOnRow) {
            fail(QStringLiteral("Either BOF or EOF is True: there is no current row."));
            return std::nullopt;
        }
        if (column < 0 || column >= static_cast<int>(m_columns.size())) {
            fail(QStringLiteral("No field at position %1.").arg(column));
            return std::nullopt;
        }
        return m_forward->value(column);
    }
    if (!hasCurrentRow()) {
        fail(QStringLiteral("Either BOF or EOF is True: there is no current row."));
        return std::nullopt;
    }
    const Row& row = m_rows[static_cast<std::size_t>(m_pos)];
    if (row.deleted) {
        fail(QStringLiteral("The current row has been deleted."));
        return std::nullopt;
    }
    if (column < 0 || column >= static_cast<int>(row.values.size())) {
        fail(QStringLiteral("No field at position %1.").arg(column));
        return std::nullopt;
    }
    return row.values[static_cast<std::size_t>(column)];
}

// Decides by the declared type: integer first, then text, then real. A column of another or
// unknown type takes the value unchanged. `out` is written on success only.
bool Recordset::convertForColumn(int column, const QVariant& value, QVariant& out) const
{
    // Null passes for each type here; a column that forbids it is refused by the engine when
    // Update runs.
    if (value.isNull()) {
        out = QVariant();
        return true;
    }
    // A text without characters is an empty text, never Null: a Null would not read back into a
    // text field.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) {
        const QString& declared
            = m_declaredTypes.empty() ? QString() : m_declaredTypes[static_cast<std::size_t>(column)];
        // An empty text for a number column goes on to the parsing below, which refuses it as a
        // type mismatch.
        if (!isIntegerType(declared) && !isRealType(declared)) {
            out = QVariant(QString::fromLatin1(""));
            return true;
        }
    }
    const QString& type
        = m_declaredTypes.empty() ? QString() : m_declaredTypes[static_cast<std::size_t>(column)];
    if (isIntegerType(type)) {
        // Handled before the text route, where a Bool would read as "true" and be refused.
        if (value.typeId() == QMetaType::Bool) {
            out = QVariant(qlonglong(value.toBool() ? 1 : 0));
            return true;
        }
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            // The test for finite values is needed beside the range: comparisons with NaN are
            // false, so NaN would pass both limits.
            if (!std::isfinite(d) || d < double(std::numeric_limits<qlonglong>::min())
                || d > double(std::numeric_limits<qlonglong>::max()))
                return fail(
                    QStringLiteral("Overflow: %1 does not fit column %2.").arg(d).arg(m_columns[column]));
            // Halves are rounded away from zero: 2.5 is stored as 3 and -2.5 as -3.
            out = QVariant(qlonglong(std::llround(d)));
            return true;
        }
        bool ok = false;
        // The text has to be a whole number: " 42 " becomes 42, while the text "2.5" is refused
        // although the number 2.5 is rounded above.
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("Type mismatch: \"%1\" is not a number for column %2.")
                            .arg(value.toString(), m_columns[static_cast<std::size_t>(column)]));
        out = QVariant(n);
        return true;
    }
    if (isTextType(type)) {
        out = QVariant(value.toString());
        return true;
    }
    if (isRealType(type)) {
        bool ok = false;
        // Other kinds of value are read through their text, so the integer 7 becomes 7.0, and
        // "1,5" is refused because the decimal sign has to be a point.
        const double d = value.toString().trimmed().toDouble(&ok);
        if (!ok && value.typeId() != QMetaType::Double)
            return fail(QStringLiteral("Type mismatch: \"%1\" is not a number for column %2.")
                            .arg(value.toString(), m_columns[static_cast<std::size_t>(column)]));
        out = QVariant(ok ? d : value.toDouble());
        return true;
    }
    out = value;
    return true;
}

// Changes the buffer and leaves the table alone until Update. A column becomes dirty even when the
// new value equals the old one, so it is still written.
bool Recordset::SetField(const QString& name, const QVariant& value)
{
    if (!hasCurrentRow())
        return fail(QStringLiteral("Either BOF or EOF is True: there is no current row."));
    if (!IsUpdatable())
        return fail(QStringLiteral("The recordset is read-only."));
    Row& row = m_rows[static_cast<std::size_t>(m_pos)];
    if (row.deleted)
        return fail(QStringLiteral("The current row has been deleted."));
    const int col = columnIndex(name);
    if (col < 0)
        return fail(QStringLiteral("Item cannot be found in the collection: no field named %1.").arg(name));
    // Converted into a separate value first, so that a refused one leaves the buffer and the dirty
    // flags as they were.
    QVariant converted;
    if (!convertForColumn(col, value, converted))
        return false;
    row.values[static_cast<std::size_t>(col)] = converted;
    m_dirty[static_cast<std::size_t>(col)] = true;
    m_anyDirty = true;
    return true;
}

// Needs no current row, so it works on an empty table and at EOF. Calling it twice without writing
// a field keeps one new row, since saveIfChanged drops the first.
bool Recordset::AddNew()
{
    if (!IsUpdatable())
        return fail(m_open ? QStringLiteral("The recordset is read-only.")
                           : QStringLiteral("The recordset is closed."));
    if (!saveIfChanged())
        return false;
    Row row;
    // These Nulls are not sent to the table: with the dirty flags clear, Update leaves the columns
    // out of its INSERT.
    row.values.assign(m_columns.size(), QVariant());
    row.inserted = false;
    m_rows.push_back(std::move(row));
    // New rows go to the end, so erasing one later does not shift the others.
    m_pos = static_cast<int>(m_rows.size()) - 1;
    resetDirty();
    return true;
}

// Overwrites the buffer with what the table holds for row.rowid, so the rowid has to be set before
// the call. Values are placed by name, because this query has no hidden first column.
bool Recordset::reloadRow(Row& row)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM \"%1\" WHERE rowid = ?").arg(m_table));
    q.addBindValue(row.rowid);
    if (!q.exec() || !q.next())
        return fail(sqlErrorText(q.lastError()));
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const int col = columnIndex(rec.fieldName(i));
        if (col >= 0)
            row.values[static_cast<std::size_t>(col)] = q.value(i);
    }
    return true;
}

bool Recordset::Update()
{
    if (!hasCurrentRow())
        return fail(QStringLiteral("Either BOF or EOF is True: there is no current row."));
    if (!IsUpdatable())
        return fail(QStringLiteral("The recordset is read-only."));
    Row& row = m_rows[static_cast<std::size_t>(m_pos)];
    if (row.deleted)
        return true; // nothing left to write for a deleted row

    // Both lists are filled in column order, so each placeholder meets its own value. With Name
    // and Port dirty on a new row of Keys, the statement becomes INSERT INTO "Keys"
    // ("Name","Port") VALUES (?,?).
    QStringList names;
    QVariantList values;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (m_dirty[c]) {
            names << QStringLiteral("\"%1\"").arg(m_columns[c]);
            values << row.values[c];
        }
    }
    QSqlQuery q(m_db);
    if (!row.inserted) {
        QString sql;
        // SQLite accepts no empty column list, so a new row without written fields needs this
        // form.
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(m_table);
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                      .arg(m_table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        if (!q.prepare(sql))
            return fail(sqlErrorText(q.lastError()));
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return fail(sqlErrorText(q.lastError()));
        // Has to be set before reloadRow, which finds the row by it.
        row.rowid = q.lastInsertId().toLongLong();
        // Marked as stored before the reload: should that fail, the next Update must not insert
        // the row a second time.
        row.inserted = true;
        resetDirty();
        // Columns not written now hold their defaults: read them back.
        return reloadRow(row);
    }
    if (names.isEmpty())
        return true;
    QStringList sets;
    for (const QString& n : names)
        sets << n + QStringLiteral(" = ?");
    if (!q.prepare(
            QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = ?").arg(m_table, sets.join(QLatin1Char(',')))))
        return fail(sqlErrorText(q.lastError()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    // Bound last because its placeholder follows those of the SET list.
    q.addBindValue(row.rowid);
    if (!q.exec())
        return fail(sqlErrorText(q.lastError()));
    resetDirty();
    return true;
}

bool Recordset::Delete()
{
    if (!hasCurrentRow())
        return fail(QStringLiteral("Either BOF or EOF is True: there is no current row."));
    if (!IsUpdatable())
        return fail(QStringLiteral("The recordset is read-only."));
    Row& row = m_rows[static_cast<std::size_t>(m_pos)];
    if (row.deleted)
        return fail(QStringLiteral("The current row has already been deleted."));
    if (!row.inserted) {
        // A new row that was never written: it simply disappears.
        m_rows.erase(m_rows.begin() + m_pos);
        // The erased row was the last one, so m_pos now equals the size and the recordset is at
        // EOF.
        resetDirty();
        return true;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(m_table));
    q.addBindValue(row.rowid);
    if (!q.exec())
        return fail(sqlErrorText(q.lastError()));
    // The row is flagged and not erased, so m_pos keeps its meaning and MoveNext goes on to the
    // row after it.
    row.deleted = true;
    resetDirty();
    return true;
}

// A new row goes away even when fields were written to it. For a stored row the buffer has no
// earlier copy, so the old values are read from the table again.
void Recordset::CancelUpdate()
{
    if (!hasCurrentRow())
        return;
    Row& row = m_rows[static_cast<std::size_t>(m_pos)];
    if (!row.inserted) {
        m_rows.erase(m_rows.begin() + m_pos);
    } else if (m_anyDirty) {
        reloadRow(row);
    }
    resetDirty();
}
