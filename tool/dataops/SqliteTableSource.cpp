/*
 * Loads the tables of one SQLite file into memory through a Qt SQL connection registered under a
 * name unique to the object. Open checks the header, connects read-only and runs a probe query
 * before it sets m_open, without which TableNames returns an empty list. ReadTable resolves its
 * name through TableName before querying. No connection handle is kept as a member: methods look
 * it up by m_connectionName, and close unregisters it.
 */
#include "SqliteTableSource.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <atomic>
#include <vector>

namespace
{
// The explicit length keeps the closing zero byte: 15 characters and the zero make the 16 bytes
// compared.
const QByteArray kSqliteHeader("SQLite format 3\0", 16);

QString newConnectionName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("QelLegacySource_%1").arg(++counter);
}

QString errorText(const QSqlError& e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}
} // namespace

SqliteTableSource::SqliteTableSource()
    : m_connectionName(newConnectionName())
{
}

SqliteTableSource::~SqliteTableSource()
{
    close();
}

void SqliteTableSource::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // The inner scope destroys this handle before removeDatabase, which needs the connection
        // out of use. Passing false keeps the lookup from opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

bool SqliteTableSource::IsSqliteFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(kSqliteHeader.size()) == kSqliteHeader;
}

bool SqliteTableSource::Open(const QString& path, QString* error)
{
    close();
    if (!IsSqliteFile(path)) {
        setError(error, QStringLiteral("不是SQLite数据库文件"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        setError(error, errorText(db.lastError()));
        close();
        return false;
    }
    QSqlQuery probe(db);
    // SQLite reads little of a file on opening, so damage may first show when the schema is read.
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        setError(error, QStringLiteral("数据库文件已损坏（%1）").arg(errorText(probe.lastError())));
        probe = QSqlQuery();
        close();
        return false;
    }
    m_open = true;
    return true;
}

QStringList SqliteTableSource::TableNames() const
{
    QStringList names;
    if (!m_open)
        return names;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid")))
        return names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::optional<LegacyTable> SqliteTableSource::ReadTable(const QString& name, QString* error) const
{
    // Only a name the file itself lists is put into the statement, quoted as an identifier.
    const QString table = TableName(name);
    if (table.isEmpty()) {
        setError(error, QStringLiteral("表 %1 不存在").arg(name));
        return std::nullopt;
    }
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    q.setForwardOnly(true);
    QString quoted = table;
    // A quote inside the name is doubled, so a"b is sent as "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // A table without a rowid makes the first statement fail; the second reads it in whatever
    // order SQLite gives.
    if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(quoted))
        && !q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(quoted))) {
        setError(error, errorText(q.lastError()));
        return std::nullopt;
    }
    LegacyTable out;
    out.name = table;
    const QSqlRecord record = q.record();
    // Columns declared BOOLEAN (the Yes/No columns of an Access file's copy) give bools.
    std::vector<bool> yesNo;
    for (int i = 0; i < record.count(); ++i) {
        out.columns << record.fieldName(i);
        yesNo.push_back(record.field(i).metaType().id() == QMetaType::Bool);
    }
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i) {
            const QVariant v = q.value(i);
            // NULL is tested first, or it would become false in a BOOLEAN column. There -1 and 1
            // both give true, while text stays text, since toLongLong would make "True" 0.
            if (v.isNull())
                row << QVariant();
            else if (yesNo[static_cast<std::size_t>(i)] && v.typeId() != QMetaType::QString)
                row << QVariant(v.toLongLong() != 0);
            else
                row << v;
        }
        out.rows.push_back(std::move(row));
    }
    // next() returns false at the end and on failure alike; this check keeps a partly read table
    // from passing as whole.
    if (q.lastError().isValid()) {
        setError(error, errorText(q.lastError()));
        return std::nullopt;
    }
    return out;
}
