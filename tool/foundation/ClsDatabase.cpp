#include "ClsDatabase.h"

#include "AccessFileReader.h"
#include "DeviceTypeCatalogue.h"
#include "FileLock.h"
#include "FileWriteReason.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ProjectSchema.h"
#include "Prompter.h"
#include "SaveDialog.h"
#include "ShellFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

const QString kDbErrorPrefix = QStringLiteral("数据库错误:");
const QString kDatabaseFileName = QStringLiteral("QelFireSystem.db");
const QString kAccessDatabaseFileName = QStringLiteral("QelFireSystem.mdb");
const QString kProjectFolderName = QStringLiteral("Project");
const QString kBackupFolderName = QStringLiteral("Backup");
const QString kOlderFormatTable = QStringLiteral("building_struct");
// Milliseconds a statement waits for a lock held by another connection before it fails.
constexpr int kBusyTimeoutMs = 3000;
// The first bytes of a SQLite file and the signatures of an Access file (at offset 4).
const QByteArray kSqliteHeader("SQLite format 3\0", 16);
const QByteArray kJetSignature("Standard Jet DB");
const QByteArray kAceSignature("Standard ACE DB");
constexpr int kAccessSignatureOffset = 4;

const QString kSaveQuestion = QStringLiteral("保存当前的定义吗?");
const QString kPromptTitle = QStringLiteral("提示");
const QString kBackupTitle = QStringLiteral("Backup database to...");
const QString kRestoreTitle = QStringLiteral("restore database from...");
const QString kBackupFilter = QStringLiteral("Database File(*.db)|*.db");
const QString kRestoreFilter = QStringLiteral("Database File(*.db;*.mdb)|*.db;*.mdb");
constexpr int kDialogFlags = 12; // read-only box hidden, current folder left unchanged
const QString kBackupDone = QStringLiteral("数据库备份成功!");
const QString kRestoreDone = QStringLiteral("数据库已经恢复，项目已从恢复的数据库重新载入!");
const QString kRestoreKept = QStringLiteral("\n恢复前的项目文件保存在 ");
const QString kOlderFormatRefused = QStringLiteral("数据库选择错误，选择的是1.5版之前的数据库！");
const QString kAccessRefused
    = QStringLiteral("数据库选择错误，选择的是Access格式(.mdb)"
                     "的数据库！本程序目前不能还原这种格式的数据库，请选择本程序备份的数据库文件(.db)。");
const QString kAccessConversionFailed = QStringLiteral("Access格式的项目数据库转换失败：");
const QString kNotProjectRefused = QStringLiteral("数据库选择错误，选择的文件不是有效的项目数据库！");
const QString kBackupOntoProject
    = QStringLiteral("备份文件选择错误，不能备份到当前的项目数据库上，请选择另外的文件名！");
const QString kProjectInUse = QStringLiteral(
    "正被另一个配置程序使用。同一个项目文件同时只能由一个程序打开，否则两个程序的保存会互相覆盖。");
const QString kRestoreOfProject = QStringLiteral("数据库选择错误，选择的是当前的项目数据库，不需要还原！");
const QString kBackupFailed = QStringLiteral("数据库备份失败：不能写入备份文件 %1（%2）。");
const QString kBackupSourceFailed = QStringLiteral("数据库备份失败：不能读取项目文件 %1（%2）。");
const QString kBackupNotDone = QStringLiteral("数据库没有备份。");
const QString kRestoreNotDone = QStringLiteral("数据库没有还原，修改仍然保留。");

// The error lines name what was being done (the innermost OperationScope) and to which file (the project
// database last opened).
QString s_operation;
QString s_reportedPath;
QString s_reportedConnection;
QString s_lastReported;
QString s_firstReported;
std::function<bool(const QString&)> s_writableCheck;
// Transactions open on any connection of the program's, and the database whose DatabaseTransaction is
// open (its errors fail it).
int s_openTransactions = 0;
ClsDatabase* s_actDatabase = nullptr;

sqlite3* engineHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Why the program may not write `path` (the system's error number), 0 where it may. A check set by
// SetWritableCheck answers in place of the system; a path it refuses is refused as without permission.
int writeRefusal(const QString& path)
{
    if (s_writableCheck)
        return s_writableCheck(path) ? 0 : EACCES;
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 ? 0 : errno;
}

// Why a file the engine found missing could not be made. A file the engine cannot create it next tries
// to open for reading, which fails as missing: where the folder is there, the folder refused the file
// (a read-only file system, no permission), and that is the cause, not a missing folder. Empty where the
// folder takes writes: the engine's own text then says what failed.
QString missingFileCause(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir())
        return FileWriteReason::Text(ENOENT);
    if (const int refusal = writeRefusal(folder); refusal != 0)
        return FileWriteReason::Text(refusal);
    return QString();
}

// Why the engine could not open or write a file of the project, in the words every file write of the
// program uses: the system's error the engine kept from its last failed open or write on the project's
// connection. Empty for any other error, or where the engine kept none.
QString systemCause(const QString& engineText)
{
    if (!engineText.contains(QLatin1String("unable to open database file"), Qt::CaseInsensitive)
        && !engineText.contains(QLatin1String("disk I/O error"), Qt::CaseInsensitive))
        return QString();
    sqlite3* db = engineHandle(QSqlDatabase::database(s_reportedConnection, false));
    const int error = db ? sqlite3_system_errno(db) : 0;
    if (error == ENOENT || error == ENOTDIR)
        return missingFileCause(s_reportedPath.isEmpty() ? ClsDatabase::DefaultDatabasePath() : s_reportedPath);
    return error != 0 ? FileWriteReason::Text(error) : QString();
}

bool mayWrite(const QString& path)
{
    return writeRefusal(path) == 0;
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString errorText(const QSqlError& e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

QString newConnectionName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("QelFire_%1").arg(++counter);
}

QByteArray fileHead(const QString& path, int bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(bytes);
}

// A scratch connection on a file, removed when it goes out of scope. Read-only unless `writable`.
class ScratchConnection
{
public:
    explicit ScratchConnection(const QString& path, bool writable = false)
        : m_name(newConnectionName())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(writable ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs)
                                      : ClsDatabase::ReadOnlyConnectOptions());
        m_open = db.open();
        if (!m_open)
            m_error = errorText(db.lastError());
    }
    ~ScratchConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool open() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

bool tableExistsOn(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

// The journal the engine keeps beside a file during a save. One left behind with content is a save that
// was cut off (the program or the computer stopped): opening the file for writing rolls it back.
QString journalOf(const QString& path)
{
    return path + QStringLiteral("-journal");
}

bool hasJournal(const QString& path)
{
    const QFileInfo journal(journalOf(path));
    return journal.isFile() && journal.size() > 0;
}

// A name in the backup folder no file has yet: "<stem>.<what>.<date-time>[-n].db".
QString freeBackupName(const QString& path, const QString& what)
{
    const QString stem = ClsDatabase::BackupFolder() + QLatin1Char('/') + QFileInfo(path).completeBaseName()
        + QLatin1Char('.') + what + QLatin1Char('.')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(journalOf(name)); ++n)
        name = stem + QStringLiteral("-%1.db").arg(n);
    return name;
}

bool copyFile(const QString& from, const QString& to, QString* why)
{
    std::error_code ec;
    if (shell::ReplaceCopy(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), &ec))
        return true;
    if (why)
        *why = FileWriteReason::Text(ec.value());
    return false;
}

// What is wrong with a path given as a file, in the user's words; empty for a regular file.
QString notAFile(const QString& path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? QStringLiteral("文件不存在") : FileWriteReason::Text(errno);
    if (S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("这是一个文件夹，不是文件");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("这是一个命名管道，不是普通文件");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("这是一个套接字，不是普通文件");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("这是一个设备，不是普通文件");
    return QStringLiteral("不是普通文件");
}

// The name of a restore's trial copy, beside the file it is to replace: the program's own prefix, a
// template of six letters or digits, and ".db".
const QString kTrialCopyPrefix = QStringLiteral(".qelcfg-restore-");

// The names of the hidden copies an interrupted backup or restore can leave in the program's own folders
// (the program killed, the power gone): the temporary file of a copy and a restore's trial copy (with its
// journal), both under the program's own prefixes; and the same copies under the names the program gave
// them before, where the name itself tells they were the program's: the project file's temporary copy
// and the trial copy in the project folder, the temporary copy of a kept "before-restore" or
// "interrupted" file in the backup folder. A user's own hidden file, however its name looks, is none of
// these: a copy under a name the user chose is recognised by the program's prefix alone.
bool isStaleCopy(const QString& name, bool projectFolder)
{
    static const QRegularExpression own(
        QStringLiteral("^%1.+\\.[A-Za-z0-9]{6}$|^%2[A-Za-z0-9]{6}\\.db(-journal)?$")
            .arg(QRegularExpression::escape(QString::fromLatin1(shell::kTemporaryCopyPrefix)),
                QRegularExpression::escape(kTrialCopyPrefix)));
    static const QRegularExpression formerInProject(
        QStringLiteral("^\\.(restore-[A-Za-z0-9]{6}\\.db(-journal)?|%1\\.[A-Za-z0-9]{6})$")
            .arg(QRegularExpression::escape(kDatabaseFileName)));
    static const QRegularExpression formerInBackup(
        QStringLiteral("^\\..+\\.(before-restore|interrupted)\\.[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.db(-journal)?"
                       "\\.[A-Za-z0-9]{6}$"));
    return own.match(name).hasMatch()
        || (projectFolder ? formerInProject : formerInBackup).match(name).hasMatch();
}

// Removes the stale copies (above) from the project folder and the backup folder. Only one instance of
// the program runs per program folder, so none of them belongs to a copy still being written.
void removeStaleCopies()
{
    for (const bool projectFolder : { true, false }) {
        const QDir dir(projectFolder ? ClsDatabase::ProjectFolder() : ClsDatabase::BackupFolder());
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (isStaleCopy(name, projectFolder))
                QFile::remove(dir.filePath(name));
    }
}

// Removes, in a folder the user chose, the temporary file a cut-off copy onto `target` itself left: the
// program's prefix and the target's name. Nothing else in that folder is touched.
void removeStaleCopiesOf(const QString& target)
{
    const QFileInfo info(target);
    const QRegularExpression left(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$")
            .arg(QRegularExpression::escape(
                QString::fromLatin1(shell::kTemporaryCopyPrefix) + info.fileName())));
    const QDir dir(info.absolutePath());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (left.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
}

// Copies a file whose save was cut off, with its journal, into the backup folder as they are; answers
// the copy's path (empty when it could not be made).
QString keepInterruptedSave(const QString& path)
{
    QDir().mkpath(ClsDatabase::BackupFolder());
    const QString copy = freeBackupName(path, QStringLiteral("interrupted"));
    if (copyFile(path, copy, nullptr) && copyFile(journalOf(path), journalOf(copy), nullptr))
        return copy;
    QFile::remove(copy);
    return QString();
}

// A column of a project table and whether it holds whole numbers.
struct SchemaColumn {
    QString name;
    bool integer = false;
};
struct SchemaTable {
    QString name;
    std::vector<SchemaColumn> columns;
};

// The columns every project table has, taken from the schema of a new project (less those the in-place
// upgrades add).
const std::vector<SchemaTable>& requiredColumns()
{
    static const std::vector<SchemaTable> tables = [] {
        std::vector<SchemaTable> result;
        ScratchConnection scratch(QStringLiteral(":memory:"), true);
        QSqlQuery q(scratch.db());
        for (const QString& statement : ProjectSchema::CreateStatements())
            q.exec(statement);
        const auto upgrades = ProjectSchema::UpgradeColumns();
        for (const QString& table : ProjectSchema::RequiredTables()) {
            SchemaTable t { table, {} };
            q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
            while (q.next()) {
                const QString column = q.value(1).toString();
                if (std::find(upgrades.begin(), upgrades.end(), std::pair(table, column)) == upgrades.end())
                    t.columns.push_back({ column, q.value(2).toString() == QLatin1String("INTEGER") });
            }
            result.push_back(std::move(t));
        }
        return result;
    }();
    return tables;
}

// The first required column a table of `db` lacks; empty when none.
QString missingColumn(const QSqlDatabase& db, const SchemaTable& table)
{
    QSqlQuery q(db);
    QStringList present;
    if (q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table.name)))
        while (q.next())
            present << q.value(1).toString();
    for (const SchemaColumn& c : table.columns)
        if (!present.contains(c.name, Qt::CaseInsensitive))
            return c.name;
    return QString();
}

// Whether a stored value reads as a whole number the way the loaders take it: a number, or a text that
// holds one (blanks around it allowed); Null reads as nothing.
bool readsAsNumber(const QVariant& value)
{
    if (value.isNull())
        return true;
    const int type = value.typeId();
    if (type != QMetaType::QString && type != QMetaType::QByteArray)
        return true;
    const QString text = value.toString().trimmed();
    bool ok = false;
    text.toLongLong(&ok);
    if (!ok)
        text.toDouble(&ok);
    return ok && !text.isEmpty();
}

// Reads every row of every project table as the loaders take it: a whole-number column must hold a number
// (or nothing). The first value that would not load is described; empty when all load.
QString rowThatWouldNotLoad(const QSqlDatabase& db)
{
    for (const SchemaTable& table : requiredColumns()) {
        QStringList columns;
        QStringList stored;
        for (const SchemaColumn& c : table.columns)
            if (c.integer) {
                columns << c.name;
                // True exactly for a text or a blob: numbers sort below every text and a blob above,
                // a Null compares to nothing, and '' takes no number affinity. Cheaper than typeof(),
                // which makes a text per value.
                stored << QStringLiteral("\"%1\" COLLATE BINARY >= ''").arg(c.name);
            }
        if (columns.isEmpty())
            continue;
        // One pass over the table: only rows with a text in a whole-number column come back.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE %3")
                         .arg(columns.join(QStringLiteral("\", \"")), table.name,
                             stored.join(QStringLiteral(" OR ")))))
            return QStringLiteral("表 %1 不能读取：%2").arg(table.name, errorText(q.lastError()));
        while (q.next())
            for (int i = 0; i < columns.size(); ++i)
                if (!readsAsNumber(q.value(i)))
                    return QStringLiteral("表 %1 的列 %2 有不是整数的值 “%3”")
                        .arg(table.name, columns[i], q.value(i).toString());
    }
    return QString();
}

// The objects of a new project (tables and indexes, by lower-case name) with the statements that make
// them, whitespace and case aside.
const std::map<QString, QString>& ownObjects()
{
    static const std::map<QString, QString> objects = [] {
        std::map<QString, QString> result;
        ScratchConnection scratch(QStringLiteral(":memory:"), true);
        QSqlQuery q(scratch.db());
        for (const QString& statement : ProjectSchema::CreateStatements())
            q.exec(statement);
        q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL"));
        while (q.next())
            result[q.value(0).toString().toLower()] = q.value(1).toString().simplified().toLower();
        return result;
    }();
    return objects;
}

// The objects of `db` the program does not make, each as its kind and name ("触发器 t1"): triggers,
// views, virtual tables, and tables and indexes of other names, or indexes of the program's names made
// otherwise. The engine's own objects (names beginning "sqlite_") are its. Empty when there are none.
QStringList foreignObjects(const QSqlDatabase& db)
{
    QStringList found;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY rowid")))
        return { QStringLiteral("（对象表不能读取：%1）").arg(errorText(q.lastError())) };
    const std::map<QString, QString>& own = ownObjects();
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString name = q.value(1).toString();
        const QString sql = q.value(2).toString().simplified().toLower();
        const auto mine = own.find(name.toLower());
        if (type == QLatin1String("table")) {
            if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                continue;
            if (mine != own.end() && !sql.startsWith(QLatin1String("create virtual")))
                continue;
            found << QStringLiteral("表 ") + name;
        } else if (type == QLatin1String("index")) {
            // An index the engine makes for a table's key has no statement of its own.
            if (name.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive) && sql.isEmpty())
                continue;
            if (mine != own.end() && mine->second == sql)
                continue;
            found << QStringLiteral("索引 ") + name;
        } else if (type == QLatin1String("trigger")) {
            found << QStringLiteral("触发器 ") + name;
        } else if (type == QLatin1String("view")) {
            found << QStringLiteral("视图 ") + name;
        } else {
            found << type + QLatin1Char(' ') + name;
        }
    }
    return found;
}

// The damage of a SQLite file in the user's words: a file shorter than its header says (a copy or a
// transfer cut off) names both sizes; any other damage is what the engine's check found.
QString damageText(const QString& path)
{
    constexpr int kHeaderBytes = 100;
    const QByteArray head = fileHead(path, kHeaderBytes);
    const qint64 size = QFileInfo(path).size();
    if (head.size() == kHeaderBytes) {
        auto number = [&head](int offset, int bytes) {
            quint64 value = 0;
            for (int i = 0; i < bytes; ++i)
                value = (value << 8) | static_cast<quint8>(head[offset + i]);
            return value;
        };
        const quint64 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
        const quint64 pages = number(28, 4);
        // The page count in the header holds only when the file was last written by an engine that keeps
        // it (its change counter then equals the "valid-for" number).
        const bool countHolds = number(24, 4) == number(92, 4);
        const quint64 expected = pageSize * pages;
        if (countHolds && pages > 0 && expected > static_cast<quint64>(size))
            return QStringLiteral("文件不完整，只有 %1 字节，应有 %2 字节（可能没有复制完或传送中断）")
                .arg(size)
                .arg(expected);
    }
    return QStringLiteral("数据库的完整性检查没有通过，文件内容有错");
}

// Whether the Access file has a table of that name (names compared without case); nullopt with the
// reason in *error when the file cannot be read.
std::optional<bool> accessFileHasTable(const QString& path, const QString& table, QString* error)
{
    const QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("catalogue.db"));
    const AccessFileReader::Result read
        = AccessFileReader::Copy(path, copy, AccessFileReader::Content::Catalogue);
    if (!read.ok) {
        if (error)
            *error = read.error;
        return std::nullopt;
    }
    const ScratchConnection scratch(copy);
    return scratch.open() && tableExistsOn(scratch.db(), table);
}

} // namespace

namespace
{
ClsDatabase::AccessConverter& accessConverter()
{
    static ClsDatabase::AccessConverter converter;
    return converter;
}
} // namespace

void ClsDatabase::SetAccessConverter(AccessConverter converter)
{
    accessConverter() = std::move(converter);
}

bool ClsDatabase::HasAccessConverter()
{
    return static_cast<bool>(accessConverter());
}

QString ClsDatabase::AccessProjectPath()
{
    return ProjectFolder() + QLatin1Char('/') + kAccessDatabaseFileName;
}

bool ClsDatabase::convertAccessProject(QString& error)
{
    // The Access predecessor of a project database is the file of that name beside it.
    const QString access = QFileInfo(m_path).absolutePath() + QLatin1Char('/') + kAccessDatabaseFileName;
    if (!HasAccessConverter() || !QFileInfo(access).isFile())
        return false;
    if (accessConverter()(access, m_path, &error))
        return true;
    // The Access file stays as it is; the program starts on a new, empty project.
    ReportError(kAccessConversionFailed + QDir::toNativeSeparators(access) + QStringLiteral(": ") + error);
    error.clear();
    return false;
}

bool ClsDatabase::lockProjectFile(bool create)
{
    if (!m_lock)
        m_lock = std::make_unique<instance::FileLock>();
    switch (m_lock->TryAcquire(QFile::encodeName(m_path).toStdString(), create)) {
    case instance::FileLock::Result::Acquired:
        return true;
    case instance::FileLock::Result::Busy:
        return false;
    case instance::FileLock::Result::Error:
        break;
    }
    // Something that is no file is refused by the examination that follows, which names it.
    if (notAFile(m_path).isEmpty())
        FrmMsgBox::WriteLine(QStringLiteral("项目文件 %1 不能加锁（%2）：另一个程序同时打开这个文件时，"
                                            "两个程序的保存会互相覆盖。")
                                 .arg(nativePath(m_path),
                                     m_lock->ErrorNumber() != 0 ? FileWriteReason::Text(m_lock->ErrorNumber())
                                                                : QString::fromLocal8Bit(m_lock->ErrorText().c_str())));
    return true;
}

const QString ClsDatabase::kExportOntoProject
    = QStringLiteral("导出文件选择错误，不能导出到当前的项目数据库上，请选择另外的文件名！");

QString ClsDatabase::NotAFile(const QString& path)
{
    return notAFile(path);
}

bool ClsDatabase::IsProjectFile(const QString& path) const
{
    return !path.isEmpty()
        && shell::SamePath(QFile::encodeName(path).toStdString(), QFile::encodeName(m_path).toStdString());
}

bool ClsDatabase::RefuseExportOntoProject(const QString& path, const QString& title) const
{
    // Writing the export there would replace the open project with it.
    if (!IsProjectFile(path))
        return false;
    prompter::MsgBox(kExportOntoProject, prompter::vbOKOnly, title);
    return true;
}

const QString ClsDatabase::kProbeMultiKz = QStringLiteral("select * from MultiKzinfo");
const QString ClsDatabase::kProbeBroadCast = QStringLiteral("select * from BroadCastinfo");

QString ClsDatabase::ReadOnlyConnectOptions()
{
    return QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
}

void ClsDatabase::configureEngine()
{
    // SQLite's memory statistics take one process-wide lock for every allocation, which serialises
    // connections read from several threads (the start-up read-ahead); nothing here reads them. The
    // setting only takes before the engine's first connection; later it is refused and changes nothing.
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

ClsDatabase::ClsDatabase()
    : ClsDatabase(DefaultDatabasePath())
{
}

ClsDatabase::ClsDatabase(const QString& databasePath)
    : m_path(databasePath)
    , m_connectionName(newConnectionName())
{
    configureEngine();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
}

ClsDatabase::~ClsDatabase()
{
    setInTransaction(false);
    if (s_actDatabase == this)
        s_actDatabase = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString ClsDatabase::DefaultDatabasePath()
{
    return ProjectFolder() + QLatin1Char('/') + kDatabaseFileName;
}

QString ClsDatabase::ProjectFolder()
{
    return ModPublic::ProgramFolder() + QLatin1Char('/') + kProjectFolderName;
}

QString ClsDatabase::BackupFolder()
{
    return ModPublic::ProgramFolder() + QLatin1Char('/') + kBackupFolderName;
}

QSqlDatabase ClsDatabase::DbConnection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

int ClsDatabase::State() const
{
    return DbConnection().isOpen() ? adStateOpen : adStateClosed;
}

ClsDatabase::OperationScope::OperationScope(QString verb)
    : m_previous(std::exchange(s_operation, std::move(verb)))
{
}

ClsDatabase::OperationScope::~OperationScope()
{
    s_operation = std::move(m_previous);
}

void ClsDatabase::SetWritableCheck(std::function<bool(const QString& path)> check)
{
    s_writableCheck = std::move(check);
}

QString ClsDatabase::ErrorCause(const QString& engineText)
{
    struct Cause {
        const char* engine;
        const char* chinese;
    };
    // The engine's texts of the errors a user can do something about.
    static const Cause causes[] = {
        { "readonly database", "文件是只读的" },
        { "disk is full", "磁盘已满" },
        { "database is locked", "文件正被其他程序使用" },
        { "disk I/O error", "磁盘读写出错" },
        { "malformed", "文件已损坏" },
        { "file is not a database", "文件不是数据库" },
        { "unable to open database file", "文件或其文件夹不能打开" },
        { "no such table", "文件中缺少所需的表" },
        { "no such column", "文件中缺少所需的列" },
    };
    for (const Cause& c : causes)
        if (engineText.contains(QLatin1String(c.engine), Qt::CaseInsensitive))
            return QString::fromUtf8(c.chinese);
    return QString();
}

QString ClsDatabase::DescribeError(const QString& engineText)
{
    const QString operation = s_operation.isEmpty() ? QStringLiteral("访问") : s_operation;
    const QString file = nativePath(s_reportedPath.isEmpty() ? DefaultDatabasePath() : s_reportedPath);
    const QString system = systemCause(engineText);
    const QString cause = system.isEmpty() ? ErrorCause(engineText) : system;
    return operation + QStringLiteral("项目文件 ") + file + QStringLiteral(" 时出错")
        + (cause.isEmpty() ? QString() : QStringLiteral("（") + cause + QStringLiteral("）"))
        + QStringLiteral("：") + engineText;
}

void ClsDatabase::ReportError(const QString& description)
{
    if (ClsDatabase* act = s_actDatabase; act && act->m_act.depth > 0) {
        act->m_act.failed = true;
        if (act->m_act.told)
            return;
        act->m_act.told = true;
    }
    s_lastReported = DescribeError(description);
    if (s_firstReported.isEmpty())
        s_firstReported = s_lastReported;
    FrmMsgBox::WriteLine(kDbErrorPrefix + s_lastReported);
}

QString ClsDatabase::LastReportedError()
{
    return s_lastReported;
}

QString ClsDatabase::FirstReportedError()
{
    return s_firstReported;
}

void ClsDatabase::ClearReportedError()
{
    s_lastReported.clear();
    s_firstReported.clear();
}

QString ClsDatabase::connectOptions() const
{
    const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
    return m_readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") + busy : busy;
}

bool ClsDatabase::engineSaysReadOnly() const
{
    // The engine opens a file it may not write read-only without a word; it tells when asked.
    sqlite3* db = engineHandle(DbConnection());
    return db && sqlite3_db_readonly(db, "main") == 1;
}

bool ClsDatabase::OpenProject(QString* problem)
{
    OperationScope scope(QStringLiteral("打开"));
    const QString file = nativePath(m_path);
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    auto refuse = [&](const QString& what) {
        if (problem)
            *problem = QStringLiteral("项目文件 %1 %2\n程序不能使用这个文件，将会退出；文件没有被改动。")
                           .arg(file, what);
        return false;
    };
    if (!CloseDb())
        return refuse(QStringLiteral("不能关闭。"));
    m_readOnly = false;
    s_reportedPath = m_path;
    QDir().mkpath(folder);
    // One program at a time on a project file (also one reached through another program folder): two
    // would each save over the other's rows. A missing file is made (empty) to be locked before anything
    // is written into it; the lock is taken before anything else in the folders is touched.
    const bool missing = !info.exists() && !info.isSymLink();
    if (!lockProjectFile(missing))
        return refuse(kProjectInUse);
    // The empty file made for the lock goes again when no project comes of it.
    auto refuseNew = [&](const QString& what) {
        if (missing && QFileInfo(m_path).size() == 0) {
            m_lock.reset();
            QFile::remove(m_path);
        }
        return refuse(what);
    };
    removeStaleCopies();
    const bool empty = !missing && info.isFile() && info.size() == 0;
    // No project file but the Access project of the earlier program beside it: its conversion is the
    // project.
    QString conversionError;
    const bool converted = missing && convertAccessProject(conversionError);
    // The conversion put a new file in place: the lock moves to it.
    if (converted && !lockProjectFile(false))
        return refuse(kProjectInUse);
    if (!converted && (missing || empty)) {
        // A new project: the full schema and the catalogue, in the empty file where there is one.
        if (empty && (!mayWrite(m_path) || !mayWrite(folder)))
            return refuse(QStringLiteral("是空文件，而程序不能写入它或它的文件夹，不能在其中建立新项目。"));
        QString error;
        if (!createDatabase(error)) {
            ReportError(error);
            return refuseNew(QStringLiteral("不能建立：") + error);
        }
        return true;
    }

    // A save cut off in the middle (the program or the computer stopped) left its journal beside the
    // file. The file and the journal are kept in the backup folder as they are; the examination then
    // rolls the unfinished save back, and only a file still damaged after that is refused.
    const bool interrupted = hasJournal(m_path);
    const QString keptCopy = interrupted ? keepInterruptedSave(m_path) : QString();

    QString detail;
    NotProjectReason reason = NotProjectReason::NotDatabase;
    switch (ExamineFile(m_path, &detail, &reason, true)) {
    case FileKind::CurrentProject:
        break;
    case FileKind::OlderFormat:
        return refuse(QStringLiteral("是1.5版之前格式的数据库，本程序不能打开。"));
    case FileKind::AccessFile:
        return refuse(QStringLiteral("是Access格式(.mdb)的数据库，本程序不能打开。"));
    case FileKind::NotProject:
        switch (reason) {
        case NotProjectReason::Missing:
            return refuse(QStringLiteral("不是一个普通文件。"));
        case NotProjectReason::NotDatabase:
            return refuse(QStringLiteral("不是数据库文件。"));
        case NotProjectReason::Damaged:
            return refuse(QStringLiteral("已损坏：") + detail);
        case NotProjectReason::InUse:
            return refuse(QStringLiteral("不能读取（文件正被其他程序使用）：") + detail);
        case NotProjectReason::ForeignSchema:
            return refuse(QStringLiteral("不是本程序的项目数据库（") + detail + QStringLiteral("）。"));
        case NotProjectReason::BadValue:
            // Loading the rest would leave the rows of that controller out of memory, and a save would
            // then overwrite or delete them.
            return refuse(QStringLiteral("中有程序不能读取的数据：") + detail + QStringLiteral("。"));
        case NotProjectReason::ForeignObjects:
            // A trigger would run at every save; what else such objects do is not the program's to know.
            return refuse(QStringLiteral("中") + detail + QStringLiteral("。"));
        }
        break;
    }

    // A file (or folder) the program may not write is opened read-only, so that nothing half-writes.
    m_readOnly = !mayWrite(m_path) || !mayWrite(folder);
    QString error;
    if (openConnection(error) && !m_readOnly && engineSaysReadOnly()) {
        CloseDb();
        m_readOnly = true;
        error.clear();
        openConnection(error);
    }
    if (State() != adStateOpen)
        return refuse(QStringLiteral("不能打开：") + error);
    if (interrupted && !hasJournal(m_path))
        FrmMsgBox::WriteLine(QStringLiteral("项目文件 %1 上次的保存没有完成（程序或电脑中途停止），"
                                            "项目已退回到那次保存之前的内容。")
                                 .arg(file)
            + (keptCopy.isEmpty() ? QString()
                                  : QStringLiteral("中断时的文件和日志已复制到 %1。")
                                        .arg(QDir::toNativeSeparators(keptCopy))));
    return true;
}

bool ClsDatabase::openConnection(QString& error)
{
    QSqlDatabase db = DbConnection();
    s_reportedPath = m_path;
    s_reportedConnection = m_connectionName;
    if (!QFileInfo::exists(m_path) && !convertAccessProject(error))
        return createDatabase(error);
    db.setConnectOptions(connectOptions());
    if (!db.open()) {
        error = errorText(db.lastError());
        return false;
    }
    // Opening does not read the file: the first statement shows whether it is a database at all.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        error = errorText(q.lastError());
        q = QSqlQuery();
        db.close();
        return false;
    }
    return true;
}

bool ClsDatabase::createDatabase(QString& error)
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("cannot create the folder %1")
                    .arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // An empty file the user made stays; only a file this call made goes again.
    const bool existed = QFileInfo::exists(m_path);
    QSqlDatabase db = DbConnection();
    db.setConnectOptions(connectOptions());
    if (!db.open()) {
        error = errorText(db.lastError());
        return false;
    }
    auto abandon = [&](const QString& why) {
        error = why;
        db.rollback();
        db.close();
        if (!existed)
            QFile::remove(m_path);
        return false;
    };
    if (!db.transaction())
        return abandon(errorText(db.lastError()));
    QSqlQuery q(db);
    for (const QString& statement : ProjectSchema::CreateStatements())
        if (!q.exec(statement))
            return abandon(errorText(q.lastError()));
    q.prepare(QStringLiteral("INSERT INTO DeviceType (DeviceTypeID, DeviceTypeName, ImageID, processtype, "
                             "DeviceTypeNewName) VALUES (?, ?, ?, ?, ?)"));
    for (const DeviceTypeCatalogue::Row& r : DeviceTypeCatalogue::DefaultRows()) {
        q.addBindValue(r.DeviceTypeID);
        q.addBindValue(r.DeviceTypeName);
        q.addBindValue(r.ImageID);
        q.addBindValue(r.processtype);
        q.addBindValue(r.DeviceTypeNewName);
        if (!q.exec())
            return abandon(errorText(q.lastError()));
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(ProjectSchema::kCatalogueUpgradedMark)))
        return abandon(errorText(q.lastError()));
    if (!db.commit())
        return abandon(errorText(db.lastError()));
    return true;
}

bool ClsDatabase::OpenDb()
{
    OperationScope scope(QStringLiteral("打开"));
    // Reopening would roll back the transaction a save is running in: the open connection serves.
    if (m_inTransaction && State() == adStateOpen)
        return true;
    if (!CloseDb())
        return false;
    QString error;
    if (!openConnection(error)) {
        ReportError(error);
        return false;
    }
    return true;
}

bool ClsDatabase::CloseDb()
{
    QSqlDatabase db = DbConnection();
    if (!db.isOpen())
        return true;
    setInTransaction(false); // closing ends (rolls back) an open transaction
    if (m_act.depth > 0)
        m_act.failed = true;
    db.close();
    if (db.isOpen()) {
        ReportError(errorText(db.lastError()));
        return false;
    }
    return true;
}

int ClsDatabase::OpenRecordSet(const QString& sql, Recordset& rs, const QVariantList& params)
{
    if (actFailed())
        return 0;
    if (!rs.Open(DbConnection(), sql, params)) {
        if (sql != kProbeMultiKz && sql != kProbeBroadCast)
            ReportError(rs.LastError());
        return 0;
    }
    return rs.RecordCount();
}

void ClsDatabase::CloseRecordSet(Recordset& rs)
{
    rs.Close();
}

bool ClsDatabase::OpenForwardOnly(const QString& sql, Recordset& rs, const QVariantList& params)
{
    if (actFailed())
        return false;
    if (!rs.OpenForwardOnly(DbConnection(), sql, params)) {
        ReportError(rs.LastError());
        return false;
    }
    return true;
}

bool ClsDatabase::Execute(const QString& sql, const QVariantList& params, QString* error)
{
    if (actFailed())
        return false;
    QSqlDatabase db = DbConnection();
    if (!db.isOpen()) {
        if (error)
            *error = QStringLiteral("The database connection is not open.");
        return false;
    }
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant& p : params)
            q.addBindValue(p);
        ok = q.exec();
    }
    if (!ok && error)
        *error = errorText(q.lastError());
    return ok;
}

bool ClsDatabase::AnyInTransaction()
{
    return s_openTransactions > 0;
}

void ClsDatabase::enterAct()
{
    m_act = {};
    m_act.depth = 1;
    s_actDatabase = this;
}

void ClsDatabase::leaveAct()
{
    if (s_actDatabase == this)
        s_actDatabase = nullptr;
}

void ClsDatabase::setInTransaction(bool open)
{
    if (open == m_inTransaction)
        return;
    m_inTransaction = open;
    s_openTransactions += open ? 1 : -1;
}

bool ClsDatabase::BeginTrans(QString* error)
{
    QSqlDatabase db = DbConnection();
    const bool ok = db.transaction();
    if (ok)
        setInTransaction(true);
    if (!ok && error)
        *error = db.isOpen() ? errorText(db.lastError())
                             : QStringLiteral("The database connection is not open.");
    return ok;
}

bool ClsDatabase::CommitTrans(QString* error)
{
    QSqlDatabase db = DbConnection();
    const bool ok = db.commit();
    if (ok)
        setInTransaction(false);
    if (!ok && error)
        *error = errorText(db.lastError());
    return ok;
}

bool ClsDatabase::RollbackTrans(QString* error)
{
    QSqlDatabase db = DbConnection();
    const bool ok = db.rollback();
    setInTransaction(false);
    if (!ok && error)
        *error = errorText(db.lastError());
    return ok;
}

// ---- Schema questions --------------------------------------------------------------------------

bool ClsDatabase::TableExists(const QString& table) const
{
    return tableExistsOn(DbConnection(), table);
}

bool ClsDatabase::ColumnExists(const QString& table, const QString& column) const
{
    if (!TableExists(table))
        return false;
    QSqlQuery q(DbConnection());
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(table).remove(QLatin1Char('"')))))
        return false;
    while (q.next())
        if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ClsDatabase::CatalogueUpgraded() const
{
    QSqlQuery q(DbConnection());
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return false;
    return (q.value(0).toInt() & ProjectSchema::kCatalogueUpgradedMark) != 0;
}

bool ClsDatabase::setCatalogueMark()
{
    QSqlQuery q(DbConnection());
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return false;
    const int version = q.value(0).toInt() | ProjectSchema::kCatalogueUpgradedMark;
    return q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// ---- Upgrades ----------------------------------------------------------------------------------

bool ClsDatabase::AddMultiKzTable()
{
    // A read-only project is read as it stands.
    OperationScope scope(QStringLiteral("升级"));
    if (m_readOnly || !OpenDb())
        return true;
    if (!TableExists(QStringLiteral("MultiKzinfo")))
        Execute(ProjectSchema::CreateMultiKzinfo());
    return true;
}

bool ClsDatabase::AddBroadCastTable()
{
    // A read-only project is read as it stands.
    OperationScope scope(QStringLiteral("升级"));
    if (m_readOnly || !OpenDb())
        return true;
    if (!TableExists(QStringLiteral("BroadCastinfo")))
        Execute(ProjectSchema::CreateBroadCastinfo());
    return true;
}

bool ClsDatabase::AddPrinciple()
{
    // A read-only project is read as it stands.
    OperationScope scope(QStringLiteral("升级"));
    if (m_readOnly || !OpenDb())
        return true;
    if (TableExists(QStringLiteral("controllerinfo"))
        && !ColumnExists(QStringLiteral("controllerinfo"), QStringLiteral("Principle")))
        Execute(ProjectSchema::AddControllerPrinciple());
    return true;
}

bool ClsDatabase::AddContentAdd()
{
    // A read-only project is read as it stands.
    OperationScope scope(QStringLiteral("升级"));
    if (m_readOnly || !OpenDb())
        return true;
    const QString table = QStringLiteral("equationinfo");
    if (!TableExists(table))
        return true;
    if (!ColumnExists(table, QStringLiteral("Principle")))
        Execute(ProjectSchema::AddEquationPrinciple());
    // Equation texts longer than 255 characters keep their rest here.
    if (!ColumnExists(table, QStringLiteral("contentadd")))
        Execute(ProjectSchema::AddEquationContentAdd());
    return true;
}

bool ClsDatabase::ModifyDevTypeTable()
{
    // A read-only project is read as it stands.
    OperationScope scope(QStringLiteral("升级"));
    if (m_readOnly || !OpenDb())
        return true;
    const QString table = QStringLiteral("DeviceType");
    if (!TableExists(table))
        return true;
    if (!ColumnExists(table, QStringLiteral("DeviceTypeNewName")))
        Execute(ProjectSchema::AddDeviceTypeNewName());
    if (CatalogueUpgraded())
        return true;

    if (!BeginTrans())
        return true;
    Recordset probe;
    // A project that already holds multi-line points has its catalogue in its final form.
    const bool hasMultiKz = OpenRecordSet(kProbeMultiKz, probe) != 0;
    CloseRecordSet(probe);
    if (!hasMultiKz) {
        Recordset marker;
        const bool upToDateOnce
            = OpenRecordSet(QStringLiteral("select * from DeviceType where DeviceTypeID = ?"), marker,
                  { DeviceTypeCatalogue::kListBMarkerType })
            != 0;
        CloseRecordSet(marker);
        // Stored order: positions in the lists are positions in this walk. An older catalogue gets
        // list A and then list B, as it would over two starts, so that the one run leaves it in its
        // final form; a catalogue that holds type 64 already gets list B alone.
        const QString walk = QStringLiteral("select * from DeviceType");
        Recordset rs;
        if (!upToDateOnce) {
            OpenRecordSet(walk, rs);
            if (rs.IsOpen())
                writeCatalogueListA(rs);
            CloseRecordSet(rs);
        }
        OpenRecordSet(walk, rs);
        if (rs.IsOpen())
            writeCatalogueListB(rs);
        CloseRecordSet(rs);
    }
    if (!setCatalogueMark() || !CommitTrans())
        RollbackTrans();
    return true;
}

// Each step of a list that finds no row (a position beyond the last) fails and is skipped.
void ClsDatabase::writeCatalogueListA(Recordset& rs)
{
    using namespace DeviceTypeCatalogue;
    auto writeRow = [&rs](const Row& r) {
        rs.SetField(QStringLiteral("DeviceTypeID"), r.DeviceTypeID);
        rs.SetField(QStringLiteral("DeviceTypeName"), r.DeviceTypeName);
        rs.SetField(QStringLiteral("ImageID"), r.ImageID);
        rs.SetField(QStringLiteral("processtype"), r.processtype);
        rs.SetField(QStringLiteral("DeviceTypenewName"), r.DeviceTypeNewName);
    };
    for (int position = 1; position <= kNewNameOnlyTypes; ++position) {
        rs.SetField(QStringLiteral("DeviceTypenewName"), NewNameOfType(position));
        rs.MoveNext();
    }
    const std::vector<Row>& listA = ListARows();
    constexpr std::size_t kInPlaceRows = 10; // positions 56..65 are overwritten where they stand
    // A catalogue that ends before position 65 gets the rest of those rows appended, so that every
    // type stands at its position and list B, which writes by position, names each row by its type.
    bool appending = false;
    for (std::size_t i = 0; i < listA.size(); ++i) {
        if (i < kInPlaceRows && !appending && !rs.IsEOF()) {
            writeRow(listA[i]);
            if (i + 1 < kInPlaceRows)
                rs.MoveNext();
            continue;
        }
        appending = true;
        rs.AddNew();
        writeRow(listA[i]);
    }
    rs.Update();
}

void ClsDatabase::writeCatalogueListB(Recordset& rs)
{
    using namespace DeviceTypeCatalogue;
    auto writeRow = [&rs](const Row& r) {
        rs.SetField(QStringLiteral("DeviceTypeID"), r.DeviceTypeID);
        rs.SetField(QStringLiteral("DeviceTypeName"), r.DeviceTypeName);
        rs.SetField(QStringLiteral("ImageID"), r.ImageID);
        rs.SetField(QStringLiteral("processtype"), r.processtype);
    };
    for (int position = 1; position <= kListBPositions; ++position) {
        if (position == kListBRow95)
            writeRow(ListBRowAt95());
        rs.SetField(QStringLiteral("DeviceTypenewName"), ListBNewName(position));
        rs.MoveNext();
    }
    const Row row101 = ListBRowAt101();
    writeRow(row101);
    rs.SetField(QStringLiteral("DeviceTypenewName"), row101.DeviceTypeNewName);
    rs.Update();
}

// ---- Backup and restore ------------------------------------------------------------------------

void ClsDatabase::reopenQuietly()
{
    if (State() == adStateClosed) {
        QString error;
        openConnection(error);
    }
}

const QString ClsDatabase::kSaveFailedTitle = QStringLiteral("保存失败");

QString ClsDatabase::SaveFailedText(const QString& reason)
{
    return QStringLiteral("保存失败，修改过的数据没有保存到项目文件。")
        + (reason.isEmpty() ? QString() : QStringLiteral("\n原因：") + reason);
}

bool ClsDatabase::askAndSaveControllers(const QString& notDone)
{
    const int answer = prompter::MsgBox(kSaveQuestion, prompter::vbYesNo, kPromptTitle);
    if (answer != prompter::vbYes || !ModPublic::g_bModified || !m_hooks.saveControllers)
        return true;
    QString reason;
    if (m_hooks.saveControllers(&reason))
        return true;
    // Going on would copy or replace a project file without the edits the user asked to keep.
    prompter::MsgBox(SaveFailedText(reason) + QStringLiteral("\n\n") + notDone,
        prompter::vbOKOnly + prompter::vbExclamation, kSaveFailedTitle);
    return false;
}

// A project has the required tables with their columns, and every stored whole-number value reads as
// one. A journal left beside the file by a save that was cut off is rolled back first.
ClsDatabase::FileKind ClsDatabase::ExamineFile(
    const QString& path, QString* detail, NotProjectReason* reason, bool quick)
{
    auto notProject = [detail, reason](NotProjectReason why, const QString& text) {
        if (detail)
            *detail = text;
        if (reason)
            *reason = why;
        return FileKind::NotProject;
    };
    const QFileInfo info(path);
    if (const QString problem = notAFile(path); !problem.isEmpty())
        return notProject(NotProjectReason::Missing, problem);
    constexpr int kHeadBytes = 32;
    const QByteArray head = fileHead(path, kHeadBytes);
    if (head.size() < kSqliteHeader.size())
        return notProject(NotProjectReason::NotDatabase, QStringLiteral("不是数据库文件"));
    if (head.mid(kAccessSignatureOffset, kJetSignature.size()) == kJetSignature
        || head.mid(kAccessSignatureOffset, kAceSignature.size()) == kAceSignature) {
        QString error;
        const std::optional<bool> older = accessFileHasTable(path, kOlderFormatTable, &error);
        if (!older)
            return notProject(NotProjectReason::Damaged, error);
        return *older ? FileKind::OlderFormat : FileKind::AccessFile;
    }
    if (!head.startsWith(kSqliteHeader))
        return notProject(NotProjectReason::NotDatabase, QStringLiteral("不是数据库文件"));

    // A save cut off in the middle left its journal: a writable connection rolls it back, so the file is
    // judged as it was before that save.
    const bool journal = hasJournal(path);
    // With no journal to roll back first, the value scan reads the tables on a second thread over a
    // connection of its own while this one checks the pages; its answer counts only after the pages and
    // the schema passed, so the file is judged exactly as one pass after the other would judge it.
    // Nothing (the scan could not run) leaves the scan to this connection.
    std::future<std::optional<QString>> scan;
    if (!journal)
        scan = std::async(std::launch::async, [path]() -> std::optional<QString> {
            const ScratchConnection own(path);
            if (!own.open())
                return std::nullopt;
            // Each row is read once: a small page cache does, and keeps the start-up's memory down.
            QSqlQuery(own.db()).exec(QStringLiteral("PRAGMA cache_size = -256"));
            return rowThatWouldNotLoad(own.db());
        });
    ScratchConnection scratch(path, journal);
    if (!scratch.open())
        return notProject(NotProjectReason::Damaged,
            ErrorCause(scratch.error()).isEmpty() ? scratch.error() : ErrorCause(scratch.error()));
    const QSqlDatabase db = scratch.db();
    {
        QSqlQuery q(db);
        if (!q.exec(quick ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check"))
            || !q.next()) {
            // A check that could not run says nothing about the file's pages: a lock held by another
            // program is no damage.
            const QString error = errorText(q.lastError());
            const int code = q.lastError().nativeErrorCode().toInt();
            const bool locked = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
            return locked ? notProject(NotProjectReason::InUse, error)
                          : notProject(NotProjectReason::Damaged, damageText(path));
        }
        if (q.value(0).toString() != QLatin1String("ok"))
            return notProject(NotProjectReason::Damaged, damageText(path));
    }
    if (tableExistsOn(db, kOlderFormatTable))
        return FileKind::OlderFormat;
    for (const QString& table : ProjectSchema::RequiredTables())
        if (!tableExistsOn(db, table))
            return notProject(NotProjectReason::ForeignSchema, QStringLiteral("缺少表 %1").arg(table));
    for (const SchemaTable& table : requiredColumns()) {
        const QString column = missingColumn(db, table);
        if (!column.isEmpty())
            return notProject(
                NotProjectReason::ForeignSchema, QStringLiteral("表 %1 缺少列 %2").arg(table.name, column));
    }
    // A trigger would run at every save of the program, a view or an index of another's making could
    // change what a save or a load does: such a file is no project of the program's.
    if (const QStringList foreign = foreignObjects(db); !foreign.isEmpty())
        return notProject(NotProjectReason::ForeignObjects,
            QStringLiteral("有不是本程序建立的数据库对象：") + foreign.join(QStringLiteral("、")));
    const std::optional<QString> scanned = scan.valid() ? scan.get() : std::nullopt;
    const QString bad = scanned ? *scanned : rowThatWouldNotLoad(db);
    if (!bad.isEmpty())
        return notProject(NotProjectReason::BadValue, bad);
    return FileKind::CurrentProject;
}

bool ClsDatabase::BackUp(const QString& source)
{
    if (!askAndSaveControllers(kBackupNotDone))
        return false;
    const QString backupFolder = BackupFolder();
    const QString from = source.isEmpty() ? m_path : source;
    QDir().mkpath(backupFolder);
    // A save still running in a transaction: closing the connection for the copy would roll it back.
    if (m_inTransaction)
        return false;

    prompter::FileDialogRequest request;
    request.kind = prompter::DialogKind::FileSave;
    request.fileName = QString();
    request.initDir = backupFolder;
    request.title = kBackupTitle;
    request.filter = kBackupFilter;
    request.flags = kDialogFlags;
    const std::optional<QString> chosen = SaveDialog::Show(request, QStringLiteral("db"));
    if (!chosen || chosen->isEmpty()) {
        reopenQuietly();
        return false;
    }
    const QString target = *chosen;
    removeStaleCopies();
    removeStaleCopiesOf(target);
    // Copying the file onto itself would gain nothing and risk it: refused without touching it.
    if (shell::SamePath(QFile::encodeName(from).toStdString(), QFile::encodeName(target).toStdString())) {
        reopenQuietly();
        prompter::MsgBox(kBackupOntoProject, prompter::vbOKOnly);
        return false;
    }
    CloseDb();
    std::error_code ec;
    // The old backup of that name stays whole until the new copy is complete.
    const bool copied = shell::ReplaceCopy(
        QFile::encodeName(from).toStdString(), QFile::encodeName(target).toStdString(), &ec);
    reopenQuietly();
    if (!copied) {
        const QString unreadable = notAFile(from);
        prompter::MsgBox(unreadable.isEmpty()
                ? kBackupFailed.arg(QDir::toNativeSeparators(target), FileWriteReason::Text(ec.value()))
                : kBackupSourceFailed.arg(QDir::toNativeSeparators(from), unreadable),
            prompter::vbOKOnly);
        return false;
    }
    prompter::MsgBox(kBackupDone, prompter::vbOKOnly, kPromptTitle);
    return true;
}

bool ClsDatabase::Restore(const QString& target)
{
    if (!askAndSaveControllers(kRestoreNotDone))
        return false;
    const QString to = target.isEmpty() ? m_path : target;
    QDir().mkpath(ProjectFolder());
    QDir().mkpath(BackupFolder());
    if (m_inTransaction)
        return false;

    prompter::FileDialogRequest request;
    request.kind = prompter::DialogKind::FileOpen;
    request.fileName = QString();
    request.initDir = BackupFolder();
    request.title = kRestoreTitle;
    request.filter = kRestoreFilter;
    request.flags = kDialogFlags;
    const std::optional<QString> chosen = prompter::current().ShowOpen(request);
    if (!chosen || chosen->isEmpty()) {
        reopenQuietly();
        return false;
    }
    const QString picked = *chosen;
    removeStaleCopies();
    removeStaleCopiesOf(to);
    if (shell::SamePath(QFile::encodeName(picked).toStdString(), QFile::encodeName(to).toStdString())) {
        reopenQuietly();
        prompter::MsgBox(kRestoreOfProject, prompter::vbOKOnly);
        return false;
    }
    CloseDb();
    // The chosen file is examined and read on trial as a copy beside the target (with the journal a save
    // cut off in its middle may have left beside it): the chosen file stays as it is, and the copy takes
    // the target's place only once it proved a project.
    struct Candidate {
        QString path;
        ~Candidate()
        {
            if (!path.isEmpty()) {
                QFile::remove(path);
                QFile::remove(journalOf(path));
            }
        }
    } candidate;
    {
        QTemporaryFile file(
            QFileInfo(to).absolutePath() + QLatin1Char('/') + kTrialCopyPrefix + QStringLiteral("XXXXXX.db"));
        file.setAutoRemove(false);
        if (file.open())
            candidate.path = file.fileName();
    }
    QString detail;
    NotProjectReason reason = NotProjectReason::Missing;
    FileKind kind = FileKind::NotProject;
    if (const QString problem = notAFile(picked); !problem.isEmpty())
        detail = QDir::toNativeSeparators(picked) + QStringLiteral("：") + problem;
    else if (candidate.path.isEmpty())
        detail = QStringLiteral("不能在文件夹 %1 中建立临时文件")
                     .arg(QDir::toNativeSeparators(QFileInfo(to).absolutePath()));
    else if (!copyFile(picked, candidate.path, &detail)
        || (hasJournal(picked) && !copyFile(journalOf(picked), journalOf(candidate.path), &detail)))
        kind = FileKind::NotProject;
    else
        kind = ExamineFile(candidate.path, &detail, &reason);
    // An Access project file is converted first; the converted copy is what is restored.
    if (kind == FileKind::AccessFile && HasAccessConverter()) {
        QFile::remove(candidate.path);
        QString error;
        if (!accessConverter()(picked, candidate.path, &error)) {
            reopenQuietly();
            prompter::MsgBox(kAccessConversionFailed + error, prompter::vbOKOnly);
            return false;
        }
        kind = ExamineFile(candidate.path, &detail, &reason);
    }
    switch (kind) {
    case FileKind::OlderFormat:
        reopenQuietly();
        prompter::MsgBox(kOlderFormatRefused, prompter::vbOKOnly);
        return false;
    case FileKind::AccessFile:
        reopenQuietly();
        prompter::MsgBox(kAccessRefused, prompter::vbOKOnly);
        return false;
    case FileKind::NotProject:
        reopenQuietly();
        // The examination's detail, said of the chosen file.
        if (reason == NotProjectReason::ForeignObjects)
            detail = QStringLiteral("文件中") + detail + QStringLiteral("。");
        prompter::MsgBox(kNotProjectRefused + (detail.isEmpty() ? QString() : QStringLiteral("\n") + detail),
            prompter::vbOKOnly);
        return false;
    case FileKind::CurrentProject:
        break;
    }
    auto fail = [this](const QString& description) {
        reopenQuietly();
        OperationScope scope(QStringLiteral("恢复"));
        ReportError(description);
        return false;
    };
    // The project the restore replaces stays in the backup folder.
    QString kept;
    if (QFileInfo(to).isFile()) {
        QDir().mkpath(BackupFolder());
        kept = freeBackupName(to, QStringLiteral("before-restore"));
        QString why;
        if (!copyFile(to, kept, &why))
            return fail(QStringLiteral("复制恢复前的项目文件到 ") + QDir::toNativeSeparators(kept)
                + QStringLiteral("：") + why);
    }
    QString why;
    if (!copyFile(candidate.path, to, &why))
        return fail(QStringLiteral("来源文件 ") + QDir::toNativeSeparators(picked) + QStringLiteral("：") + why);
    // A journal left beside the old file belongs to the old content: applied to the restored file at the
    // next open it would damage it.
    for (const char* suffix : { "-journal", "-wal", "-shm" })
        QFile::remove(to + QLatin1String(suffix));
    // The restored file took the old one's place under its name: the project's lock moves to it.
    if (IsProjectFile(to) && m_lock && m_lock->IsHeld() && !lockProjectFile(false))
        FrmMsgBox::WriteLine(QStringLiteral("项目文件 %1 ").arg(nativePath(to)) + kProjectInUse);
    reopenQuietly();
    // Nothing loaded from the old file may be saved over the restored one.
    if (m_hooks.reloadProject)
        m_hooks.reloadProject();
    prompter::MsgBox(kRestoreDone
            + (kept.isEmpty() ? QString() : kRestoreKept + QDir::toNativeSeparators(kept)),
        prompter::vbOKOnly, kPromptTitle);
    return true;
}
