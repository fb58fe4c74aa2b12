/*
 * Walks the result of one SQLite statement through the engine's C interface, on the connection
 * that Qt's driver holds. Open takes a prepared statement from the cache or prepares one, binds
 * the parameters and steps to the first row; Next steps on, and the column readers look at the row
 * the statement stands on. Close offers the statement back to the cache, while a failed one is
 * finalized. The readers need a row under the cursor, so they belong after an Open or Next that
 * reached one.
 */
#include "SqliteCursor.h"

#include "SqliteStatementCache.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <algorithm>
#include <sqlite3.h>

namespace
{

// The type name is compared before the cast, because another driver's handle is a different type
// of pointer. Null stands for a closed connection or a foreign driver.
sqlite3* EngineHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Binds one parameter the way Qt's SQLite driver binds it.
int Bind(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        // This buffer ends with the block, so SQLITE_TRANSIENT makes the engine take its own copy.
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, value.toInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(value.toULongLong()));
    default: {
        // The length is passed in bytes: "abc" has 3 characters and counts as 6.
        const QString text = value.toString();
        return sqlite3_bind_text16(stmt, index, text.utf16(), static_cast<int>(text.size() * sizeof(QChar)),
            SQLITE_TRANSIENT);
    }
    }
}

} // namespace

SqliteCursor::~SqliteCursor()
{
    Close();
}

bool SqliteCursor::Supports(const QSqlDatabase& db)
{
    return EngineHandle(db) != nullptr;
}

// The message is copied before the statement is finalized. Finalizing null does nothing, so this
// also serves failures that come before a statement exists.
bool SqliteCursor::fail()
{
    m_error = m_db ? QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(m_db))).trimmed()
                   : QStringLiteral("The database connection is not open.");
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_cache = nullptr;
    m_onRow = false;
    return false;
}

bool SqliteCursor::Open(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    // Comes first because giving back the previous statement needs the old m_db and m_sql.
    Close();
    m_error.clear();
    m_db = EngineHandle(db);
    if (!m_db)
        return fail();
    SqliteStatementCache* cache = SqliteStatementCache::Current();
    if (cache) {
        SqliteStatementCache::Statement kept = cache->Take(m_db, sql);
        m_stmt = kept.stmt;
        m_columns = std::move(kept.columns);
    }
    // A kept statement brings its column names along; prepare reads them from the new one.
    if (!m_stmt && !prepare(sql))
        return false;
    if (sqlite3_bind_parameter_count(m_stmt) != params.size()) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_error = QStringLiteral("Parameter count mismatch");
        return false;
    }
    for (int i = 0; i < params.size(); ++i)
        if (Bind(m_stmt, i + 1, params[i]) != SQLITE_OK)
            return fail();
    // Set after binding has succeeded, so a statement that failed earlier is finalized and does
    // not reach the cache.
    if (cache) {
        m_cache = cache;
        m_sql = sql;
    }
    // Next answers false for an empty result and for an error; an empty m_error tells that the
    // result merely has no rows.
    return Next() || m_error.isEmpty();
}

bool SqliteCursor::prepare(const QString& sql)
{
    // Receives the place behind the first statement: for "select 1; select 2" it points to "
    // select 2".
    const void* tail = nullptr;
    if (sqlite3_prepare16_v2(m_db, sql.utf16(), static_cast<int>(sql.size() * sizeof(QChar)), &m_stmt, &tail)
            != SQLITE_OK
        || !m_stmt)
        return fail();
    // One statement only: a second one behind it is refused, not passed over.
    if (tail && !QString::fromUtf16(static_cast<const char16_t*>(tail)).trimmed().isEmpty()) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_error = QStringLiteral("Unable to execute multiple statements at a time");
        return false;
    }
    const int count = sqlite3_column_count(m_stmt);
    m_columns.clear();
    m_columns.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_columns.push_back(QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(m_stmt, i))));
    return true;
}

void SqliteCursor::Close()
{
    // A statement goes back to the cache it came through only while that cache still serves this
    // thread (a cache that went finalized what it held, not this one, which is finalized here).
    if (m_stmt && m_cache && m_cache == SqliteStatementCache::Current())
        m_cache->GiveBack(m_db, m_sql, { m_stmt, std::move(m_columns) });
    else if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_cache = nullptr;
    m_sql.clear();
    m_db = nullptr;
    m_onRow = false;
    m_columns.clear();
}

// False means the end or an error. Stop there: SQLite starts a finished statement again from its
// first row when it is stepped once more.
bool SqliteCursor::Next()
{
    if (!m_stmt) {
        m_onRow = false;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_onRow = true;
        return true;
    }
    if (rc == SQLITE_DONE) {
        m_onRow = false;
        return false;
    }
    return fail();
}

// Ask for the kind before reading the value as text: SQLite leaves the reported type undefined
// once a column has been converted.
SqliteCursor::Kind SqliteCursor::KindAt(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Real;
    case SQLITE_TEXT:
        return Kind::Text;
    case SQLITE_BLOB:
        return Kind::Blob;
    default:
        return Kind::Null;
    }
}

qint64 SqliteCursor::IntegerAt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteCursor::RealAt(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString SqliteCursor::TextAt(int column) const
{
    // Plain ASCII (codes, numbers, most names) is taken from the file's own UTF-8 without a UTF-16
    // copy in the engine; other text is asked for in UTF-16, which gives the exact length to keep.
    const std::string_view bytes = Utf8At(column);
    if (!bytes.data())
        return QString(); // Null
    const bool ascii
        = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // This call may convert the column in place, so `bytes` must not be used after it.
    const auto* wide = static_cast<const QChar*>(sqlite3_column_text16(m_stmt, column));
    // Asked after the text, so that it counts the UTF-16 form; 10 bytes are 5 characters.
    const int wideBytes = sqlite3_column_bytes16(m_stmt, column);
    return wide ? QString(wide, wideBytes / static_cast<int>(sizeof(QChar))) : QString();
}

// The view points into the engine's memory and ends with the next step, a conversion of the column
// or Close, so copy what has to last. The length comes from the engine, which keeps text with zero
// bytes inside whole.
std::string_view SqliteCursor::Utf8At(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return {};
    return { text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)) };
}

QVariant SqliteCursor::Field(int column) const
{
    switch (KindAt(column)) {
    case Kind::Integer:
        return QVariant(qlonglong(IntegerAt(column)));
    case Kind::Real:
        return QVariant(RealAt(column));
    case Kind::Text:
        return QVariant(TextAt(column));
    case Kind::Blob: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        // QByteArray copies the bytes, so the value outlives the row.
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_stmt, column)));
    }
    case Kind::Null:
        break;
    }
    return QVariant(QMetaType::fromType<QString>());
}
