// The tool's single gateway to the project database: one SQLite file, Project/QelFireSystem.db under
// the program folder. Rules it keeps:
//  - OpenDb on a missing file creates it with the full current schema and the default device-type
//    catalogue; an existing file is opened as it is and checked to be a database;
//  - every database error goes to the message window as "数据库错误:" + what was being done to which
//    file (in Chinese, with the cause where it is a common one) + the engine's own text;
//  - at start-up the project file is examined before anything is written to it (OpenProject): a
//    missing or empty file becomes a new project, anything that is not a project is refused untouched,
//    and a file the program may not write is opened read-only;
//  - outside values reach SQL only as bound parameters (OpenRecordSet and Execute take them);
//  - the in-place upgrades check their own table or column; the catalogue upgrade runs once per
//    database (PRAGMA user_version carries the mark);
//  - backup and restore never destroy data: copies go to a temporary file in the target folder and are
//    renamed over the target; restore takes only a valid current-format project file and has the
//    project reloaded afterwards.
#pragma once

#include "Recordset.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace instance
{
class FileLock;
}

class ClsDatabase
{
public:
    // The calls backup and restore make into the rest of the tool.
    struct ProjectHooks {
        // Saves every loaded controller (each made current first). Called when the user answers Yes
        // to "保存当前的定义吗?" while the project is modified. False when a save failed, with the
        // reason (the first database error) in *reason; the backup or restore then does not go on.
        std::function<bool(QString* reason)> saveControllers;
        // Reloads the project (catalogue and controllers) from the database after a restore.
        std::function<void()> reloadProject;
    };

    // What a file chosen for a restore turned out to be.
    enum class FileKind {
        CurrentProject, // a SQLite project database with the required tables, integrity check passed
        OlderFormat, // a database of the older format (it has the table building_struct)
        AccessFile, // an Access (.mdb) file of the current schema, which needs the converter
        NotProject, // missing, unreadable, not a database, damaged, or without the project tables
    };

    // Turns an Access-format project file (the current schema in an .mdb file) into a SQLite project
    // file at `target`; false with the reason in *error. The program installs it at start-up.
    using AccessConverter
        = std::function<bool(const QString& accessFile, const QString& target, QString* error)>;
    static void SetAccessConverter(AccessConverter converter);
    static bool HasAccessConverter();
    // The Access project file that start-up converts when the project folder holds no SQLite file.
    static QString AccessProjectPath();

    // Why a file is not a project (ExamineFile's `reason` for NotProject).
    enum class NotProjectReason {
        Missing, // no such file, or not a regular file
        NotDatabase, // not a SQLite file at all
        Damaged, // a SQLite file that cannot be read whole (the engine's check fails)
        InUse, // another program holds the file locked: it cannot be read now
        ForeignSchema, // a sound SQLite file without the project tables
        BadValue, // a project file with a stored value the loaders cannot take
        ForeignObjects, // a project file holding objects the program does not make (triggers, views ...)
    };

    // What the program was doing to the project file while an error line was written; the line names
    // it. One scope at a time is in force (the innermost).
    class OperationScope
    {
    public:
        explicit OperationScope(QString verb); // "保存", "读取", ...
        ~OperationScope();
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

    private:
        QString m_previous;
    };

    // Connection states (as the callers test them).
    static constexpr int adStateClosed = 0;
    static constexpr int adStateOpen = 1;

    // The project database under the program folder.
    ClsDatabase();
    // A database file of the caller's choice (tests, benchmarks).
    explicit ClsDatabase(const QString& databasePath);
    ~ClsDatabase();
    ClsDatabase(const ClsDatabase&) = delete;
    ClsDatabase& operator=(const ClsDatabase&) = delete;

    // Program folder + "/Project/QelFireSystem.db".
    static QString DefaultDatabasePath();
    // Program folder + "/Project" and + "/Backup".
    static QString ProjectFolder();
    static QString BackupFolder();
    QString DatabasePath() const { return m_path; }

    // The connection, for statements that return no rows (prefer Execute, which binds values).
    QSqlDatabase DbConnection() const;
    int State() const;
    // The options of a read-only connection to a project file (with the same wait for a busy file).
    static QString ReadOnlyConnectOptions();
    // Whether a transaction is open on the connection (other connections do not see its changes until
    // it commits).
    bool InTransaction() const { return m_inTransaction; }
    // Whether a transaction is open on any connection of the program's: no event-loop turn may run then,
    // since a command or a timer started meanwhile would write into the save that is still open.
    static bool AnyInTransaction();

    // Closes the connection when open, then opens it (creating a missing database). True when open.
    // Inside a transaction the open connection is kept as it is (a reopen would roll it back).
    bool OpenDb();
    // The start-up open of the project file, before anything is written to it. The file is locked for
    // as long as this object lives: a project file another program has open is refused. A missing or
    // empty file becomes a new project (full schema and catalogue); a current project opens, read-only
    // when the program may not write the file or its folder; anything else is refused with the file
    // left as it was, and `problem` receives the message for the user (naming the file and what is
    // wrong).
    bool OpenProject(QString* problem);
    // True when the project was opened read-only (every later open keeps it so).
    bool IsReadOnly() const { return m_readOnly; }
    // Whether the program may write `path` (file or folder). The default is the system's access check;
    // tests replace it (a process running as root may write any file). nullptr restores the default.
    static void SetWritableCheck(std::function<bool(const QString& path)> check);

    // Closes the connection when open. True when no error occurred.
    bool CloseDb();
    // Opens `rs` on `sql` with `params` bound; answers the row count, 0 on any error (reported unless
    // `sql` is exactly one of the two probe queries of the upgrades). Inside a DatabaseTransaction that
    // has failed already nothing runs (it answers 0, `rs` stays closed, nothing more is reported): the
    // transaction can only roll back, and its first error is the one the user is told.
    int OpenRecordSet(const QString& sql, Recordset& rs, const QVariantList& params = {});
    void CloseRecordSet(Recordset& rs);
    // Opens `rs` on `sql` for one walk from the first row to the end (Recordset::OpenForwardOnly); an
    // error is reported as OpenRecordSet reports it and answers false.
    bool OpenForwardOnly(const QString& sql, Recordset& rs, const QVariantList& params = {});
    // Runs one statement that returns no rows. The error text goes to *error; nothing is reported. Inside
    // a DatabaseTransaction that has failed already nothing runs: false, with *error left as it is.
    bool Execute(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);

    // One transaction around a multi-step save. Errors go to *error; nothing is reported.
    bool BeginTrans(QString* error = nullptr);
    bool CommitTrans(QString* error = nullptr);
    bool RollbackTrans(QString* error = nullptr);

    // What is wrong with `path` as a file to read, in the user's words ("文件不存在", "这是一个命名管道，
    // 不是普通文件" ...); empty for a regular file.
    static QString NotAFile(const QString& path);

    // Whether `path` names the project file (the same file, also through a link or another path to it).
    bool IsProjectFile(const QString& path) const;
    // The refusal of an export whose chosen file is the project file: the message is shown and the
    // answer is true; nothing is written. False (nothing shown) for any other file. `title` is the
    // caption of the message (the export's own).
    bool RefuseExportOntoProject(const QString& path, const QString& title = QString()) const;
    static const QString kExportOntoProject;

    // Backup of `source` (default: the project database) to a file chosen in a save dialog.
    // While a transaction is open (a save still running) no dialog is shown and the answer is false.
    // A save of the edits that fails first, or a target that is the source itself, ends it with a
    // message.
    bool BackUp(const QString& source = QString());
    // Restore of a file chosen in an open dialog over `target` (default: the project database).
    // While a transaction is open, as BackUp; a failed save of the edits, or the target itself chosen,
    // ends it with a message.
    bool Restore(const QString& target = QString());

    // In-place schema upgrades; each answers true.
    bool AddMultiKzTable();
    bool AddBroadCastTable();
    bool AddPrinciple();
    bool AddContentAdd();
    // Device-type catalogue upgrade (once per database: list A when type 64 is missing, then list B);
    // answers true.
    bool ModifyDevTypeTable();

    void SetProjectHooks(ProjectHooks hooks) { m_hooks = std::move(hooks); }

    // The message of a save whose edits did not reach the project file: what happened, then the
    // reason where there is one. Every place that saves the whole project shows it (title below).
    static QString SaveFailedText(const QString& reason);
    static const QString kSaveFailedTitle;

    // Writes "数据库错误:" + DescribeError(description) to the message window, and keeps the line for
    // LastReportedError. Inside a DatabaseTransaction the error fails it (it can only roll back), and only
    // its first error is written: the later ones are consequences of it.
    static void ReportError(const QString& description);
    // "<operation>项目文件 <file> 时出错（<cause>）：<engine text>": the operation of the scope in force
    // ("访问" without one), the project database's file, a Chinese cause for the common engine errors;
    // where the engine could not open or write a file, the system's reason for it (a read-only file
    // system, a file past its size limit, a write not permitted ...), worded as every file write is.
    static QString DescribeError(const QString& engineText);
    // The Chinese cause of a common engine error ("文件是只读的", "磁盘已满" ...), empty for others.
    static QString ErrorCause(const QString& engineText);
    // The last line ReportError wrote (without the prefix); empty after ClearReportedError.
    static QString LastReportedError();
    // The first line ReportError wrote since ClearReportedError: the cause, where later lines are only
    // its consequences.
    static QString FirstReportedError();
    static void ClearReportedError();

    // Examines a file: what a restore would make of it. `detail` receives the reason for NotProject
    // (the engine's text where it gave one), `reason` its kind. `quick` checks the pages without the
    // index cross-check (the start-up check of a large project); the stored values are checked either way.
    static FileKind ExamineFile(const QString& path, QString* detail = nullptr,
        NotProjectReason* reason = nullptr, bool quick = false);

    // Schema questions on the open database (case-insensitive names).
    bool TableExists(const QString& table) const;
    bool ColumnExists(const QString& table, const QString& column) const;
    bool CatalogueUpgraded() const;

    // The probe queries of the upgrades, which fail silently while their tables do not exist.
    static const QString kProbeMultiKz;
    static const QString kProbeBroadCast;

private:
    friend class DatabaseTransaction;
    // The transaction the DatabaseTransaction objects open on the connection share: the first begins it,
    // later ones join it, and only the first commits or rolls it back.
    struct Act {
        int depth = 0;
        // A statement or a record failed, or a joined part rolled back: it can only roll back.
        bool failed = false;
        // Its first error has been written.
        bool told = false;
        // Run when it rolls back (last registered first), or when it commits.
        std::vector<std::function<void()>> undo;
        std::vector<std::function<void()>> done;
    };
    bool actFailed() const { return m_act.depth > 0 && m_act.failed; }
    // The act's database is the one whose reported errors fail it.
    void enterAct();
    void leaveAct();
    void setInTransaction(bool open);

    static void configureEngine();
    bool createDatabase(QString& error);
    bool openConnection(QString& error);
    QString connectOptions() const;
    bool engineSaysReadOnly() const;
    void reopenQuietly();
    // The save question; false when the edits were to be saved and were not (the user was told,
    // `notDone` saying what did not happen).
    bool askAndSaveControllers(const QString& notDone);
    bool setCatalogueMark();
    void writeCatalogueListA(Recordset& rs);
    void writeCatalogueListB(Recordset& rs);

    bool convertAccessProject(QString& error);
    // Takes (or keeps) the lock on the project file, making a missing file when `create`; false when
    // another program holds it. A lock that cannot be taken at all is said in the message window and
    // does not keep the user out.
    bool lockProjectFile(bool create);

    QString m_path;
    QString m_connectionName;
    ProjectHooks m_hooks;
    bool m_inTransaction = false;
    Act m_act;
    bool m_readOnly = false;
    std::unique_ptr<instance::FileLock> m_lock;
};
