// The project file at start-up and at exit: a file that is no project is refused and left byte for byte
// as it was; an empty one becomes a new project; a read-only one says so and a save that fails at exit
// keeps the program open unless the user chooses to quit without the edits.
#include "ListView.h"
#include "MainWindowFixture.h"
#include "PanelContext.h"
#include "Recordset.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QProcess>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>

using prompter::vbNo;
using prompter::vbOK;
using prompter::vbYes;

namespace
{
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Runs statements on a fresh SQLite file of the caller's making (not the project schema).
bool MakeSqlite(const QString& path, const QStringList& statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& sql : statements)
            ok = ok && q.exec(sql);
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    return ok;
}

// A controller whose save writes its row as the record layer does, so that a save meets the real
// engine's refusal on a read-only project.
class RowSavingDriver : public ClsControlInfoPending
{
public:
    using ClsControlInfoPending::ClsControlInfoPending;
    bool Save() override { return ClsControlInfo::Save(); }
};
} // namespace

class ProjectFileTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ControllerDrivers::Register(50, [] { return std::make_shared<RowSavingDriver>(50); });
    }
    void TearDown() override
    {
        ClsDatabase::SetWritableCheck(nullptr);
        MainWindowFixture::TearDown();
    }
    QString Project() const { return ClsDatabase::DefaultDatabasePath(); }
    QString Refusal(const QString& what) const
    {
        return QStringLiteral("项目文件 ") + QDir::toNativeSeparators(Project()) + QLatin1Char(' ') + what
            + QStringLiteral("\n程序不能使用这个文件，将会退出；文件没有被改动。");
    }
};

TEST_F(ProjectFileTest, AFileThatIsNoProjectIsRefusedUntouchedAndTheProgramEnds)
{
    CopyIcons();
    QDir().mkpath(file("Project"));
    const QString project = Project();
    // A damaged project: a sound one with garbage written over its second page.
    const QString damaged = file("damaged.db");
    {
        ClsDatabase db(damaged);
        ASSERT_TRUE(db.OpenDb());
        db.CloseDb();
    }
    QByteArray damagedBytes = Bytes(damaged);
    ASSERT_GT(damagedBytes.size(), 3 * 4096);
    damagedBytes.replace(4096, 4096, QByteArray(4096, '\xA5'));
    const QString foreign = file("foreign.db");
    ASSERT_TRUE(MakeSqlite(foreign,
        { QStringLiteral("CREATE TABLE notes(id INTEGER, text TEXT)"),
            QStringLiteral("INSERT INTO notes VALUES (1, 'keep me')") }));
    const QString older = file("older.db");
    ASSERT_TRUE(MakeSqlite(older, { QStringLiteral("CREATE TABLE building_struct(id INTEGER)") }));
    // A value no loader takes in a file that is also damaged, or also lacks a table: the damage and the
    // missing table are what the message names, as the pages and the tables are judged before the values.
    const QString badValue = file("bad-value.db");
    {
        ClsDatabase db(badValue);
        ASSERT_TRUE(db.OpenDb());
        db.CloseDb();
    }
    ASSERT_TRUE(MakeSqlite(badValue,
        { QStringLiteral("INSERT INTO zoneinfo (ControllerID, ZoneNumber, Description) VALUES (1, 'x', '一区')") }));
    QByteArray damagedBadValue = Bytes(badValue);
    ASSERT_GT(damagedBadValue.size(), 3 * 4096);
    damagedBadValue.replace(4096, 4096, QByteArray(4096, '\xA5'));
    ASSERT_TRUE(MakeSqlite(badValue, { QStringLiteral("DROP TABLE loopinfo") }));

    struct Case {
        const char* name;
        QByteArray bytes;
        QString what;
    };
    const Case cases[] = {
        { "text file", QByteArray("this is not a database\n"), QStringLiteral("不是数据库文件。") },
        { "shorter than a header", QByteArray("SQLit"), QStringLiteral("不是数据库文件。") },
        { "damaged", damagedBytes, QStringLiteral("已损坏：") },
        { "foreign schema", Bytes(foreign),
            QStringLiteral("不是本程序的项目数据库（缺少表 controllerinfo）。") },
        { "older format", Bytes(older), QStringLiteral("是1.5版之前格式的数据库，本程序不能打开。") },
        { "damaged, with a value no loader takes", damagedBadValue, QStringLiteral("已损坏：") },
        { "a table missing, with a value no loader takes", Bytes(badValue),
            QStringLiteral("不是本程序的项目数据库（缺少表 loopinfo）。") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Write(project, c.bytes));
        m_prompter->answerMsgBox(vbOK);
        EXPECT_FALSE(Start());
        ASSERT_EQ(m_prompter->shown().size(), 1u);
        const prompter::ShownDialog& box = m_prompter->shown().back();
        if (c.what.endsWith(QStringLiteral("："))) // the engine's own words follow
            EXPECT_TRUE(box.text.startsWith(Refusal(c.what).section(QLatin1Char('\n'), 0, 0)))
                << box.text.toStdString();
        else
            EXPECT_EQ(box.text, Refusal(c.what));
        EXPECT_EQ(box.title, QStringLiteral("提示"));
        EXPECT_FALSE(m_main->isVisible());
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
        EXPECT_EQ(Bytes(project), c.bytes);
        // Nothing beside it either (no journal, no other file).
        EXPECT_EQ(
            QDir(file("Project")).entryList(QDir::Files), QStringList { QStringLiteral("QelFireSystem.db") });
        m_prompter->clear();
        delete m_main;
        m_main = nullptr;
        AppInstance::ReleaseLock();
    }
}

TEST_F(ProjectFileTest, AnEmptyFileBecomesANewProject)
{
    CopyIcons();
    QDir().mkpath(file("Project"));
    ASSERT_TRUE(Write(Project(), QByteArray()));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_prompter->shown().empty());
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误"))) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(ClsDatabase::ExamineFile(Project()), ClsDatabase::FileKind::CurrentProject);
    Recordset rs;
    EXPECT_GT(ModPublic::g_objDatabase().OpenRecordSet(QStringLiteral("select * from DeviceType"), rs), 100);
    EXPECT_TRUE(ModPublic::g_objDatabase().CatalogueUpgraded());
    EXPECT_FALSE(ModPublic::g_objDatabase().IsReadOnly());
    EXPECT_EQ(m_main->windowTitle(), QString::fromUtf8(FrmMain::kCaption));
}

TEST_F(ProjectFileTest, AReadOnlyProjectSaysSoAndAFailedSaveAtExitKeepsTheProgramOpen)
{
    CopyIcons();
    Seed({ Controller(1, 50, "一号", 1) });
    const QByteArray before = Bytes(Project());
    // Root may write any file: the program is told it may not write this one.
    const QString project = Project();
    ClsDatabase::SetWritableCheck([project](const QString& path) { return path != project; });
    ASSERT_TRUE(Start());
    EXPECT_TRUE(ModPublic::g_objDatabase().IsReadOnly());
    EXPECT_EQ(m_main->windowTitle(), QString::fromUtf8(FrmMain::kCaption) + QStringLiteral(" [只读]"));
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("项目文件 ") + QDir::toNativeSeparators(project)
        + QStringLiteral(" 是只读的：可以查看，但修改不能保存。")))
        << FrmMsgBox::Text().toStdString();

    // An edit, then the exit with "save".
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    std::shared_ptr<ClsControlInfo> controller = *ModPublic::g_colControllers.begin();
    controller->SetControllerName(QStringLiteral("改过的"));
    controller->SetModifyFlag(RecordState::kModified);
    ModPublic::g_bModified = true;
    const QString reason = QStringLiteral("保存项目文件 ") + QDir::toNativeSeparators(project)
        + QStringLiteral(" 时出错（文件是只读的）：attempt to write a readonly database");
    const QString failed = QStringLiteral("保存失败，修改过的数据没有保存到项目文件。\n原因：") + reason
        + QStringLiteral("\n\n是否放弃这些修改并退出程序？\n选择“否”回到程序，修改仍然保留。");
    // No: the program stays, with the edit.
    m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), vbYes).answerMsgBox(failed, vbNo);
    EXPECT_FALSE(m_main->RequestClose());
    EXPECT_TRUE(m_main->isVisible());
    EXPECT_EQ(controller->ControllerName(), QStringLiteral("改过的"));
    EXPECT_TRUE(ModPublic::g_bModified);
    const prompter::ShownDialog& box = m_prompter->shown().back();
    EXPECT_EQ(box.title, QStringLiteral("保存失败"));
    EXPECT_EQ(box.style, prompter::vbYesNo + prompter::vbExclamation + prompter::vbDefaultButton2);
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误:") + reason))
        << FrmMsgBox::Text().toStdString();
    // Yes: quitting without the edits is the user's choice; no further question.
    m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), vbYes).answerMsgBox(failed, vbYes);
    EXPECT_TRUE(m_main->RequestClose());
    EXPECT_FALSE(m_main->isVisible());
    EXPECT_EQ(Bytes(project), before);
}

// A save killed in its middle (a power cut, the program ended) leaves the project file with the engine's
// journal. The next start keeps file and journal in Backup/, rolls the save back and opens the project as
// it was before that save, and says so.
TEST_F(ProjectFileTest, ASaveKilledInItsMiddleIsRolledBackAtTheNextStart)
{
    CopyIcons();
    QStringList sql { Controller(1, 50, "一号", 1), Loop(1, 1), Zone(1, 1) };
    for (int i = 1; i <= 50; ++i)
        sql << QStringLiteral("INSERT INTO deviceinfo (ControllerID, DeviceNumber, DeviceType, onecode, "
                              "LoopNumber, ZoneNumber, Description) VALUES (1, '%1', 3, %2, 1, 1, '保存前')")
                   .arg(i, 6, 10, QLatin1Char('0'))
                   .arg(i);
    Seed(sql);
    const QString project = Project();
    const QByteArray before = Bytes(project);

    const QString ready = file("save-is-running");
    QProcess save;
    save.start(QStringLiteral(QEL_INTERRUPTED_SAVE), { project, ready });
    ASSERT_TRUE(save.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(ready) && save.state() == QProcess::Running && waited.elapsed() < 60000)
        save.waitForFinished(20);
    ASSERT_TRUE(QFile::exists(ready)) << "the save ended with " << save.exitCode();
    save.kill();
    ASSERT_TRUE(save.waitForFinished());
    // The kill left what a power cut leaves: a journal, and a project file the save had written into.
    const QString journal = project + QStringLiteral("-journal");
    ASSERT_GT(QFileInfo(journal).size(), 0);
    ASSERT_NE(Bytes(project), before);
    const QByteArray killedFile = Bytes(project);
    const QByteArray killedJournal = Bytes(journal);

    ASSERT_TRUE(Start()) << (m_prompter->shown().empty() ? std::string()
                                                         : m_prompter->shown().back().text.toStdString());
    EXPECT_TRUE(m_prompter->shown().empty());
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 1);
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_EQ(ClsDatabase::ExamineFile(project), ClsDatabase::FileKind::CurrentProject);
    Recordset rs;
    EXPECT_EQ(ModPublic::g_objDatabase().OpenRecordSet(
                  QStringLiteral("select * from deviceinfo where Description = '保存前'"), rs),
        50);
    rs.Close();
    EXPECT_EQ(ModPublic::g_objDatabase().OpenRecordSet(QStringLiteral("select * from deviceinfo"), rs), 50);
    rs.Close();

    // The file and the journal as the kill left them, side by side in the backup folder.
    const QStringList kept = QDir(file("Backup")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), 2) << kept.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(kept[0].startsWith(QStringLiteral("QelFireSystem.interrupted.")) && kept[0].endsWith(".db"));
    EXPECT_EQ(kept[1], kept[0] + QStringLiteral("-journal"));
    EXPECT_EQ(Bytes(file("Backup/") + kept[0]), killedFile);
    EXPECT_EQ(Bytes(file("Backup/") + kept[1]), killedJournal);
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("项目文件 ") + QDir::toNativeSeparators(project)
        + QStringLiteral(" 上次的保存没有完成（程序或电脑中途停止），项目已退回到那次保存之前的内容。"
                         "中断时的文件和日志已复制到 ")
        + QDir::toNativeSeparators(file("Backup/") + kept[0]) + QStringLiteral("。")))
        << FrmMsgBox::Text().toStdString();
    EXPECT_NE(FrmMsgBox::Loaded(), nullptr);
}

// The first start: the window takes the whole screen, and the controller list shows a controller's
// longest name and the longest model text whole.
TEST_F(ProjectFileTest, TheFirstStartFillsTheScreenAndShowsWholeNames)
{
    CopyIcons();
    const QString longest = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    Seed({ QStringLiteral("INSERT INTO controllerinfo(ID, ControllerID, ControllerType, ControllerName, "
                          "Description, StartZone, Principle) VALUES (1, 1, 50, '%1', '', 0, 0)")
               .arg(longest) });
    ASSERT_TRUE(Start());
    const QRect screen = m_main->screen()->availableGeometry();
    EXPECT_TRUE(m_main->isMaximized() || m_main->geometry() == screen)
        << m_main->geometry().width() << "x" << m_main->geometry().height();
    ui::ListView* list = m_main->LVControlsDetail;
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Item(1)->SubItem(1), longest);
    const QFontMetrics metrics = list->fontMetrics();
    EXPECT_GT(list->columnWidth(1), metrics.horizontalAdvance(longest));
    for (const QString& model : ModPublic::g_colControllerTypes)
        EXPECT_GT(list->columnWidth(2), metrics.horizontalAdvance(model)) << model.toStdString();
}

// A stored value the loaders cannot take would leave its controller out of memory, and a save would then
// overwrite or delete its rows: the start-up refuses the file, naming the table, the column and the value,
// and leaves it as it was. Values the loaders read as numbers open as before.
TEST_F(ProjectFileTest, AStoredValueNoLoaderCanTakeRefusesTheProjectNamingIt)
{
    CopyIcons();
    struct Case {
        const char* name;
        QStringList sql;
        QString what; // empty: the project opens
    };
    const Case cases[] = {
        { "text in a controller's type", { Controller(1, 50, "一号", 1), Controller(2, 50, "二号", 2),
              QStringLiteral("UPDATE controllerinfo SET ControllerType = 'abc' WHERE ControllerID = 1") },
            QStringLiteral("中有程序不能读取的数据：表 controllerinfo 的列 ControllerType 有不是整数的值 “abc”。") },
        { "text in a device's loop number", { Controller(1, 50, "一号", 1), Loop(1, 1),
              QStringLiteral("INSERT INTO deviceinfo (ControllerID, DeviceNumber, DeviceType, onecode, LoopNumber) "
                             "VALUES (1, '101001', 3, 1, '一')") },
            QStringLiteral("中有程序不能读取的数据：表 deviceinfo 的列 LoopNumber 有不是整数的值 “一”。") },
        { "a fraction, read rounded", { Controller(1, 50, "一号", 1),
              QStringLiteral("UPDATE controllerinfo SET StartZone = 0.5 WHERE ControllerID = 1") },
            QString() },
        { "an empty text in a zone's number", { Controller(1, 50, "一号", 1),
              QStringLiteral("INSERT INTO zoneinfo (ControllerID, ZoneNumber, Description) VALUES (1, '', '一区')") },
            QStringLiteral("中有程序不能读取的数据：表 zoneinfo 的列 ZoneNumber 有不是整数的值 “”。") },
        { "a blob in a loop's flag", { Controller(1, 50, "一号", 1),
              QStringLiteral("INSERT INTO loopinfo (ControllerID, LoopNumber, ExistingFlag) VALUES (1, 1, X'7A')") },
            QStringLiteral("中有程序不能读取的数据：表 loopinfo 的列 ExistingFlag 有不是整数的值 “z”。") },
        { "Nulls and a negative number", { Controller(1, 50, "一号", 1),
              QStringLiteral("INSERT INTO zoneinfo (ControllerID, ZoneNumber, BackColor) VALUES (1, 1, -5)"),
              QStringLiteral("UPDATE controllerinfo SET StartZone = NULL WHERE ControllerID = 1") },
            QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Project());
        Seed(c.sql);
        const QByteArray before = Bytes(Project());
        m_prompter->clear();
        if (c.what.isEmpty()) {
            EXPECT_TRUE(Start());
            EXPECT_TRUE(m_prompter->shown().empty());
            EXPECT_GE(ModPublic::g_colControllers.Count(), 1);
            ModPublic::g_bModified = false;
            m_prompter->answerMsgBox(QStringLiteral("确定吗？"), vbYes);
            EXPECT_TRUE(m_main->RequestClose());
        } else {
            m_prompter->answerMsgBox(vbOK);
            EXPECT_FALSE(Start());
            ASSERT_EQ(m_prompter->shown().size(), 1u);
            EXPECT_EQ(m_prompter->shown().back().text, Refusal(c.what));
            EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
            EXPECT_EQ(Bytes(Project()), before);
        }
        delete m_main;
        m_main = nullptr;
        ModPublic::g_colControllers.Clear();
        AppInstance::ReleaseLock();
    }
}

// Another program holding the project file locked is no damage: the start-up says the file is in use.
TEST_F(ProjectFileTest, AProjectHeldByAnotherProgramIsCalledInUseNotDamaged)
{
    CopyIcons();
    Seed({ Controller(1, 50, "一号", 1) });
    const QByteArray before = Bytes(Project());
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(Project());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        m_prompter->answerMsgBox(vbOK);
        EXPECT_FALSE(Start());
        ASSERT_EQ(m_prompter->shown().size(), 1u);
        EXPECT_EQ(m_prompter->shown().back().text,
            Refusal(QStringLiteral("不能读取（文件正被其他程序使用）：database is locked")));
        q.exec(QStringLiteral("ROLLBACK"));
        q = QSqlQuery();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    EXPECT_EQ(Bytes(Project()), before);
}

// Two program folders whose Project folder is the same (a link): the program that opens the project file
// second is refused with one message and changes nothing; with the first gone, it opens the project. The
// same the other way round: the program already running keeps the file, the other one is refused.
TEST_F(ProjectFileTest, ASecondProgramOnTheSameProjectFileIsRefusedAndChangesNothing)
{
    CopyIcons();
    Seed({ Controller(1, 50, "一号", 1) });
    const QString firstProject = Project();
    QTemporaryDir secondFolder;
    ASSERT_TRUE(secondFolder.isValid());
    ASSERT_TRUE(QFile::link(file("Project"), secondFolder.path() + QStringLiteral("/Project")));
    SimProgramFolder::CopyIcons(QStringLiteral(QEL_BUILT_PROGRAM_DIR), secondFolder.path());

    // The first program holds the project.
    const QString ready = file("holder-ready");
    QProcess first;
    first.start(QStringLiteral(QEL_PROJECT_HOLDER), { m_dir.path(), ready });
    ASSERT_TRUE(first.waitForStarted());
    while (!QFile::exists(ready) && first.state() == QProcess::Running)
        first.waitForFinished(20);
    ASSERT_TRUE(QFile::exists(ready)) << first.readAllStandardOutput().toStdString();
    const QByteArray before = Bytes(firstProject);
    const QStringList beside = QDir(file("Project")).entryList(QDir::Files | QDir::Hidden);

    // The second, started from the other folder.
    ASSERT_TRUE(SimProgramFolder::PointAt(secondFolder.path()));
    const QString secondProject = Project();
    ASSERT_NE(secondProject, firstProject);
    m_prompter->answerMsgBox(vbOK);
    EXPECT_FALSE(Start());
    ASSERT_EQ(m_prompter->shown().size(), 1u);
    EXPECT_EQ(m_prompter->shown().back().text,
        Refusal(QStringLiteral("正被另一个配置程序使用。同一个项目文件同时只能由一个程序打开，"
                               "否则两个程序的保存会互相覆盖。")));
    EXPECT_FALSE(m_main->isVisible());
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
    EXPECT_EQ(Bytes(firstProject), before);
    EXPECT_EQ(QDir(file("Project")).entryList(QDir::Files | QDir::Hidden), beside);
    delete m_main;
    m_main = nullptr;
    ModPublic::ReleaseDatabase();
    AppInstance::ReleaseLock();

    // The first program ends: the second opens the project.
    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    m_prompter->clear();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_prompter->shown().empty());
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 1);

    // While it runs, a program from the first folder is refused and changes nothing.
    const QByteArray open = Bytes(firstProject);
    QProcess third;
    third.start(QStringLiteral(QEL_PROJECT_HOLDER), { m_dir.path(), file("third-ready") });
    ASSERT_TRUE(third.waitForFinished());
    EXPECT_EQ(third.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(third.readAllStandardOutput()),
        QStringLiteral("项目文件 ") + QDir::toNativeSeparators(firstProject)
            + QStringLiteral(" 正被另一个配置程序使用。同一个项目文件同时只能由一个程序打开，"
                             "否则两个程序的保存会互相覆盖。\n程序不能使用这个文件，将会退出；文件没有被改动。"));
    EXPECT_FALSE(QFile::exists(file("third-ready")));
    EXPECT_EQ(Bytes(firstProject), open);
}

// A project file holding objects the program does not create (a trigger would run at every save) is
// refused at start-up, naming them, and left as it was; the engine's own objects and the program's
// indexes open as before.
TEST_F(ProjectFileTest, AProjectHoldingObjectsTheProgramDoesNotCreateIsRefusedNamingThem)
{
    CopyIcons();
    const QString trigger = QStringLiteral("CREATE TRIGGER pwn AFTER INSERT ON deviceinfo BEGIN "
                                           "UPDATE controllerinfo SET ControllerName = 'PWNED'; END");
    struct Case {
        const char* name;
        QStringList sql;
        QString what; // empty: the project opens
    };
    const Case cases[] = {
        { "a trigger", { trigger }, QStringLiteral("中有不是本程序建立的数据库对象：触发器 pwn。") },
        { "a view and a trigger",
            { QStringLiteral("CREATE VIEW v_all AS SELECT * FROM deviceinfo"), trigger },
            QStringLiteral("中有不是本程序建立的数据库对象：视图 v_all、触发器 pwn。") },
        { "a table of another's making", { QStringLiteral("CREATE TABLE notes(id INTEGER)") },
            QStringLiteral("中有不是本程序建立的数据库对象：表 notes。") },
        { "an index of the program's name made otherwise",
            { QStringLiteral("DROP INDEX idx_deviceinfo"),
                QStringLiteral("CREATE UNIQUE INDEX idx_deviceinfo ON deviceinfo(Description)") },
            QStringLiteral("中有不是本程序建立的数据库对象：索引 idx_deviceinfo。") },
        { "the engine's statistics and counters",
            { QStringLiteral("INSERT INTO MultiKzinfo (ControllerID, MultiKzNumber) VALUES (1, '500101')"),
                QStringLiteral("ANALYZE") },
            QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Project());
        QStringList sql { Controller(1, 50, "一号", 1) };
        sql << c.sql;
        Seed(sql);
        const QByteArray before = Bytes(Project());
        m_prompter->clear();
        if (c.what.isEmpty()) {
            EXPECT_TRUE(Start());
            EXPECT_TRUE(m_prompter->shown().empty());
            EXPECT_EQ(ModPublic::g_colControllers.Count(), 1);
            ModPublic::g_bModified = false;
            m_prompter->answerMsgBox(QStringLiteral("确定吗？"), vbYes);
            EXPECT_TRUE(m_main->RequestClose());
        } else {
            m_prompter->answerMsgBox(vbOK);
            EXPECT_FALSE(Start());
            ASSERT_EQ(m_prompter->shown().size(), 1u);
            EXPECT_EQ(m_prompter->shown().back().text, Refusal(c.what));
            EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
            EXPECT_EQ(Bytes(Project()), before);
        }
        delete m_main;
        m_main = nullptr;
        ModPublic::g_colControllers.Clear();
        ModPublic::ReleaseDatabase();
        AppInstance::ReleaseLock();
    }
}
