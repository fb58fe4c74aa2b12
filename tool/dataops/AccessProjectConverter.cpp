/*
 * Rebuilds a legacy project as a fresh SQLite file and swaps it in once it is complete.
 * ConvertFile opens the Access file as a table source and passes it to Convert, which picks a
 * temporary name, has Build fill that file and then moves it onto the target. Build creates the
 * schema and copies the tables inside one transaction, with CopyTable handling one table at a
 * time. Work stops at the first failure, whose text travels up through the error arguments.
 */
#include "AccessProjectConverter.h"

#include "ClsDatabase.h"
#include "DeviceTypeCatalogue.h"
#include "LegacyTableSource.h"
#include "MdbTableSource.h"
#include "ProjectSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <atomic>

namespace AccessProjectConverter
{
namespace
{
// The project tables copied, in the order they are written.
const QStringList& ProjectTables()
{
    // The two tables added here are optional: Build demands the required ones alone and skips
    // these when the source lacks them.
    static const QStringList tables = ProjectSchema::RequiredTables()
        + QStringList { QStringLiteral("MultiKzinfo"), QStringLiteral("BroadCastinfo") };
    return tables;
}

// Exempt from Build's check for required tables, because its rows can be supplied from the
// defaults.
const QString kCatalogueTable = QStringLiteral("DeviceType");

// Prefers the database's own message and falls back to Qt's general text when that is blank.
QString errorText(const QSqlError& e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

// The public functions let callers pass no error string, so null is accepted here.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Qt replaces an existing connection when a name is used again, so each build gets its own. The
// atomic counter keeps names distinct across threads too.
QString newConnectionName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("QelAccessConvert_%1").arg(++counter);
}

// The columns of a table of the new file.
QStringList TargetColumns(const QSqlDatabase& db, const QString& table)
{
    // Field 1 of a table_info row is the column name. A failed query gives an empty list, which
    // CopyTable takes as nothing to copy.
    QStringList columns;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        while (q.next())
            columns << q.value(1).toString();
    return columns;
}

// Matches columns once, then runs one prepared insert for each row. The positions and names lists
// grow together, so the n-th value bound belongs to the n-th column named.
bool CopyTable(const QSqlDatabase& db, const LegacyTable& from, const QString& table, QString& error)
{
    // Pairs of (position in the source row, target column) for the columns both have.
    QList<int> positions;
    QStringList names;
    for (const QString& column : TargetColumns(db, table)) {
        const int at = from.Column(column);
        if (at >= 0) {
            positions << at;
            names << column;
        }
    }
    // Without a shared column the table stays empty, and this counts as success.
    if (names.isEmpty())
        return true;
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db);
    // Identifiers cannot be bound, so table and column names go into the text and values into the
    // marks. Two columns A and B of table T give "INSERT INTO T (A,B) VALUES (?,?)".
    if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))))) {
        error = errorText(q.lastError());
        return false;
    }
    for (const QVariantList& row : from.rows) {
        for (const int at : positions) {
            // A row shorter than the column list supplies null for what is missing, which keeps
            // the number of bound values equal to the marks.
            const QVariant v = at < row.size() ? row.at(at) : QVariant();
            // SQLite has no boolean type, so true and false are stored as 1 and 0.
            q.addBindValue(v.typeId() == QMetaType::Bool ? QVariant(v.toBool() ? 1 : 0) : v);
        }
        if (!q.exec()) {
            error = QStringLiteral("%1: %2").arg(table, errorText(q.lastError()));
            return false;
        }
    }
    return true;
}

// On failure a partial file may remain at the path; the caller removes it.
bool Build(const LegacyTableSource& source, const QString& path, QString& error)
{
    // Checked before the database is opened, so an unsuitable source costs no file.
    for (const QString& table : ProjectSchema::RequiredTables())
        if (table != kCatalogueTable && !source.HasTable(table)) {
            error = QStringLiteral("文件中没有项目数据表 %1").arg(table);
            return false;
        }
    const QString name = newConnectionName();
    // Declared outside the block because the connection and query must be destroyed before
    // removeDatabase, which otherwise finds the connection still in use.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        if (!ok)
            error = errorText(db.lastError());
        ok = ok && db.transaction();
        QSqlQuery q(db);
        for (const QString& statement : ProjectSchema::CreateStatements()) {
            if (!ok)
                break;
            ok = q.exec(statement);
            if (!ok)
                error = errorText(q.lastError());
        }
        for (const QString& table : ProjectTables()) {
            if (!ok)
                break;
            // Just optional tables and the catalogue can be absent at this point.
            if (!source.HasTable(table))
                continue;
            QString readError;
            const std::optional<LegacyTable> rows = source.ReadTable(table, &readError);
            if (!rows) {
                error = readError;
                ok = false;
                break;
            }
            ok = CopyTable(db, *rows, table, error);
        }
        // A file without its own catalogue gets the default one.
        if (ok && !source.HasTable(kCatalogueTable)) {
            q.prepare(QStringLiteral("INSERT INTO DeviceType (DeviceTypeID, DeviceTypeName, ImageID, processtype, "
                                     "DeviceTypeNewName) VALUES (?, ?, ?, ?, ?)"));
            for (const DeviceTypeCatalogue::Row& r : DeviceTypeCatalogue::DefaultRows()) {
                q.addBindValue(r.DeviceTypeID);
                q.addBindValue(r.DeviceTypeName);
                q.addBindValue(r.ImageID);
                q.addBindValue(r.processtype);
                q.addBindValue(r.DeviceTypeNewName);
                if (!q.exec()) {
                    error = errorText(q.lastError());
                    ok = false;
                    break;
                }
            }
        }
        // Schema, copied rows and default catalogue become permanent together or not at all.
        if (ok) {
            ok = db.commit();
            if (!ok)
                error = errorText(db.lastError());
        } else if (db.isOpen()) {
            db.rollback();
        }
        if (ok) {
            // A sound database answers with the single value "ok". The check follows the commit,
            // so it covers what was written.
            ok = q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()
                && q.value(0).toString() == QLatin1String("ok");
            if (!ok)
                error = QStringLiteral("转换后的数据库检查未通过");
        }
        // Releases the last statement, which would otherwise still hold the database when it is
        // closed.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
} // namespace

bool Convert(const LegacyTableSource& source, const QString& target, QString* error)
{
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath())) {
        setError(error, QStringLiteral("不能创建文件夹 %1").arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }
    // Built under a temporary name in the target's folder, then renamed over the target.
    QString temporary;
    {
        QTemporaryFile file(info.absolutePath() + QStringLiteral("/.convert-XXXXXX.db"));
        // Auto-removal is off, so Convert itself deletes the temporary file on every failure path
        // below.
        file.setAutoRemove(false);
        if (!file.open()) {
            setError(error, file.errorString());
            return false;
        }
        temporary = file.fileName();
    }
    QFile::remove(temporary); // SQLite creates the file itself
    QString reason;
    if (!Build(source, temporary, reason)) {
        QFile::remove(temporary);
        setError(error, reason);
        return false;
    }
    // QFile::rename does not overwrite, so the old target has to go first. This waits until Build
    // has succeeded.
    if (QFile::exists(target) && !QFile::remove(target)) {
        QFile::remove(temporary);
        setError(error, QStringLiteral("不能替换文件 %1").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        setError(error, QStringLiteral("不能写入文件 %1").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    return true;
}

bool ConvertFile(const QString& accessFile, const QString& target, QString* error)
{
    // Open fills in the error itself, so a failure is passed on unchanged.
    MdbTableSource source;
    if (!source.Open(accessFile, error))
        return false;
    return Convert(source, target, error);
}

void Install()
{
    // The lambda captures nothing and can therefore be kept for as long as the program runs.
    ClsDatabase::SetAccessConverter(
        [](const QString& accessFile, const QString& target, QString* error) {
            return ConvertFile(accessFile, target, error);
        });
}
} // namespace AccessProjectConverter
