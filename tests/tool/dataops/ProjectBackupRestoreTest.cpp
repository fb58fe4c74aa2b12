// Backup and restore from the started main window with the 740 driver: the main toolbar's "数据库" pressed
// with the mouse, the data dialog's buttons clicked, the questions and file dialogs answered by the
// scripted prompter; the project file, the backup folder, the tree and the loaded controllers checked.
#include "ClsDatabase.h"
#include "CommandButton.h"
#include "En740ViewsFixture.h"
#include "FrmDataOperator.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "LoadedController.h"
#include "PopupRecorder.h"
#include "ClsZoneInfo.h"
#include "ModPublic.h"
#include "Toolbar.h"
#include "ToolWindows.h"
#include "TreeView.h"
#include "UserInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <unistd.h>

namespace
{
using prompter::vbNo;
using prompter::vbOK;
using prompter::vbYes;

const QString kSaveQuestion = QStringLiteral("保存当前的定义吗?");

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProjectBackupRestoreTest : public En740ViewsFixture
{
protected:
    void SetUp() override
    {
        En740ViewsFixture::SetUp();
        if (HasFatalFailure())
            return;
        ToolWindows::InstallDataOperator();
        Start({ Controller(1, 50, 1, 0, "一号"), Loop(1, 1, "一回路"), Zone(1, 1, "一楼"),
            DeviceRow(1, { 1, 1, 3, 1, true, 1, "101001", "大厅" }), Controller(2, 50, 2, 0, "二号"),
            Loop(2, 1, "二号回路") });
        if (HasFatalFailure())
            return;
        m_main->show();
    }

    void ReleaseRegistrations() override
    {
        FrmMain::Hooks().dataOperator = nullptr;
        En740ViewsFixture::ReleaseRegistrations();
    }

    QString Project() const { return ClsDatabase::DefaultDatabasePath(); }
    QString BackupFile(const char* name) const { return QDir(ClsDatabase::BackupFolder()).filePath(name); }

    // "数据库" on the main toolbar with the mouse, then `button` of the data dialog it opens.
    void PressInDataDialog(ui::CommandButton* FrmDataOperator::*button, bool closes = true)
    {
        bool opened = false;
        bool closedItself = true;
        QTimer::singleShot(0, m_main, [&] {
            auto* dialog = dynamic_cast<FrmDataOperator*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            QTest::mouseClick(dialog->*button, Qt::LeftButton);
            closedItself = !dialog->isVisible();
            dialog->reject();
        });
        ASSERT_TRUE(userinput::PressToolbarButton(*m_main->Toolbar, QStringLiteral("database")));
        ASSERT_TRUE(opened);
        // The dialog closes after a backup or a restore, whatever came of it.
        EXPECT_EQ(closedItself, closes);
    }

    // A backup through the data dialog (the save question answered No) to `name` in the backup folder.
    QString BackUpTo(const char* name)
    {
        const QString backup = BackupFile(name);
        m_prompter->answerMsgBox(kSaveQuestion, vbNo)
            .answerSave(backup)
            .answerMsgBox(QStringLiteral("数据库备份成功!"), vbOK);
        PressInDataDialog(&FrmDataOperator::cmdBackupDB);
        EXPECT_TRUE(QFile::exists(backup));
        return backup;
    }

    // The controller nodes of the controller tree, in tree order.
    QStringList ControllerNodes() const
    {
        QStringList keys;
        for (ui::TreeNode* node : m_main->TVController->NodesInOrder())
            if (node->Key().contains(QStringLiteral("CONTROLLER")))
                keys << node->Key();
        return keys;
    }

    // The first line of the message window that starts with "数据库错误:", without the prefix.
    static QString ReportedError()
    {
        for (const QString& line : FrmMsgBox::Text().split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(QStringLiteral("数据库错误:")))
                return line.trimmed().mid(QStringLiteral("数据库错误:").size());
        return {};
    }
};

// After a restore the window shows the restored project: a controller deleted since the backup is back in
// the tree, in the loaded controllers and in the database, and nothing of the project held before is kept
// in memory to be saved over it.
TEST_F(ProjectBackupRestoreTest, ARestoreThroughTheDataDialogReloadsTheTreeFromTheRestoredFile)
{
    const QStringList before = ControllerNodes();
    ASSERT_EQ(before, QStringList({ "key1CONTROLLER1", "key2CONTROLLER2" }));
    const QString backup = BackUpTo("before.db");
    ASSERT_FALSE(HasFailure());

    // Controller 2 deleted through its menu; controller 1 renamed in memory, not saved.
    ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, m_main->TVController->Node("key2CONTROLLER2")),
        QString());
    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), vbYes);
    m_main->menuControllerOperator_Click(3);
    ASSERT_EQ(ControllerNodes(), QStringList({ "key1CONTROLLER1" }));
    ASSERT_EQ(Stored(QStringLiteral("select count(*) from controllerinfo")), QStringLiteral("1"));
    std::shared_ptr<ClsControlInfo> stale = LoadedController(1);
    ASSERT_NE(stale, nullptr);
    stale->SetControllerName(QStringLiteral("改过的"));
    ModPublic::g_bModified = true;

    m_prompter->clear();
    m_prompter->answerMsgBox(kSaveQuestion, vbNo).answerOpen(backup).answerMsgBox(vbOK);
    PressInDataDialog(&FrmDataOperator::cmdRestoreDB);
    ASSERT_FALSE(m_prompter->shown().empty());
    EXPECT_TRUE(m_prompter->shownTexts().last().startsWith(
        QStringLiteral("数据库已经恢复，项目已从恢复的数据库重新载入!\n")))
        << m_prompter->shownTexts().last().toStdString();

    // The tree and the loaded controllers are those of the restored file, each once.
    EXPECT_EQ(ControllerNodes(), before);
    ui::TreeNode* two = m_main->TVController->Node(QStringLiteral("key2CONTROLLER2"));
    ASSERT_NE(two, nullptr);
    EXPECT_NE(two->Child(), nullptr); // with its loop below it
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 2);
    const std::shared_ptr<ClsControlInfo> one = LoadedController(1);
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one, stale);
    EXPECT_EQ(one->ControllerName(), QStringLiteral("一号"));
    ASSERT_NE(LoadedController(2), nullptr);
    EXPECT_EQ(LoadedController(2)->ControllerName(), QStringLiteral("二号"));
    // The database is the restored file.
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from controllerinfo")), QStringLiteral("2"));
    EXPECT_EQ(Stored(QStringLiteral("select Description from loopinfo where ControllerID = 2")),
        QStringLiteral("二号回路"));
    EXPECT_EQ(Stored(QStringLiteral("select ControllerName from controllerinfo where ControllerID = 1")),
        QStringLiteral("一号"));
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误"))) << FrmMsgBox::Text().toStdString();
}

// Yes to the save question while the save fails: the backup or restore does not go on; the user reads why
// (the save's own failure message), the edits stay in memory and no file is copied or replaced.
TEST_F(ProjectBackupRestoreTest, AFailedSaveStopsTheBackupAndTheRestore)
{
    // A good backup to restore from, taken before anything failed.
    BackUpTo("good.db");
    ASSERT_FALSE(HasFailure());
    // From now on the engine refuses every change of a controller's row.
    {
        QString error;
        ASSERT_TRUE(ModPublic::g_objDatabase().Execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON controllerinfo "
                           "BEGIN SELECT RAISE(ABORT, 'the row may not change'); END"),
            {}, &error))
            << error.toStdString();
    }

    struct Case {
        const char* name;
        ui::CommandButton* FrmDataOperator::*button;
        const char* notDone;
    };
    const Case cases[] = {
        { "backup", &FrmDataOperator::cmdBackupDB, "数据库没有备份。" },
        { "restore", &FrmDataOperator::cmdRestoreDB, "数据库没有还原，修改仍然保留。" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ClsControlInfo> one = LoadedController(1);
        ASSERT_NE(one, nullptr);
        one->SetControllerName(QStringLiteral("改过的"));
        one->SetModifyFlag(RecordState::kModified);
        ModPublic::g_bModified = true;
        const QByteArray project = Bytes(Project());
        const QStringList backups = QDir(ClsDatabase::BackupFolder()).entryList(QDir::Files);
        FrmMsgBox::Unload();
        m_prompter->clear();
        // No file dialog may follow: the script holds none.
        m_prompter->answerMsgBox(kSaveQuestion, vbYes).answerMsgBox(vbOK);
        PressInDataDialog(c.button);

        const QString reason = ReportedError();
        ASSERT_FALSE(reason.isEmpty()) << FrmMsgBox::Text().toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral("the row may not change"))) << reason.toStdString();
        ASSERT_EQ(m_prompter->shown().size(), 2u);
        const prompter::ShownDialog& box = m_prompter->shown().back();
        EXPECT_EQ(box.text,
            QStringLiteral("保存失败，修改过的数据没有保存到项目文件。\n原因：") + reason + QStringLiteral("\n\n")
                + QString::fromUtf8(c.notDone));
        EXPECT_EQ(box.title, QStringLiteral("保存失败"));
        EXPECT_EQ(box.style, prompter::vbOKOnly + prompter::vbExclamation);
        // Nothing copied, nothing replaced, the edit still there to be saved.
        EXPECT_EQ(Bytes(Project()), project);
        EXPECT_EQ(QDir(ClsDatabase::BackupFolder()).entryList(QDir::Files), backups);
        EXPECT_EQ(LoadedController(1), one);
        EXPECT_EQ(one->ControllerName(), QStringLiteral("改过的"));
        EXPECT_TRUE(ModPublic::g_bModified);
        EXPECT_EQ(Stored(QStringLiteral("select ControllerName from controllerinfo where ControllerID = 1")),
            QStringLiteral("一号"));
    }
}

// Choosing the project file itself, as the backup's target or as the file to restore, is refused with a
// message saying so; the project file stays as it is.
TEST_F(ProjectBackupRestoreTest, TheProjectFileItselfIsRefusedWithAMessage)
{
    struct Case {
        const char* name;
        ui::CommandButton* FrmDataOperator::*button;
        bool save; // the file chosen in a save dialog, else in an open dialog
        const char* message;
    };
    const Case cases[] = {
        { "backup onto the project", &FrmDataOperator::cmdBackupDB, true,
            "备份文件选择错误，不能备份到当前的项目数据库上，请选择另外的文件名！" },
        { "restore of the project", &FrmDataOperator::cmdRestoreDB, false,
            "数据库选择错误，选择的是当前的项目数据库，不需要还原！" },
    };
    // Named through another path to the same file.
    const QString sameFile = QDir(ClsDatabase::ProjectFolder()).filePath(QStringLiteral("../Project/QelFireSystem.db"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray project = Bytes(Project());
        const QStringList backups = QDir(ClsDatabase::BackupFolder()).entryList(QDir::Files);
        m_prompter->clear();
        m_prompter->answerMsgBox(kSaveQuestion, vbNo);
        if (c.save)
            m_prompter->answerSave(sameFile);
        else
            m_prompter->answerOpen(sameFile);
        m_prompter->answerMsgBox(QString::fromUtf8(c.message), vbOK);
        PressInDataDialog(c.button);
        ASSERT_EQ(m_prompter->shown().size(), 3u);
        EXPECT_EQ(m_prompter->shown().back().title, QStringLiteral("QelCfg"));
        EXPECT_EQ(Bytes(Project()), project);
        EXPECT_EQ(QDir(ClsDatabase::BackupFolder()).entryList(QDir::Files), backups);
        EXPECT_EQ(ModPublic::g_objDatabase().State(), ClsDatabase::adStateOpen);
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 2);
    }
}
// An export whose file is the project file (named as it is, through a link to it, or through a hard link)
// would replace the open project with a workbook or a text: every export refuses it before anything is
// written, and the project stays as it was and still opens.
TEST_F(ProjectBackupRestoreTest, AnExportOntoTheProjectFileIsRefusedAndTheProjectStays)
{
    const QString link = m_dir.path() + QStringLiteral("/elsewhere/project-link.db");
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/elsewhere")));
    ASSERT_TRUE(QFile::link(Project(), link));
    const QString hardLink = m_dir.path() + QStringLiteral("/elsewhere/project-hard.db");
    ASSERT_EQ(::link(QFile::encodeName(Project()).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString refusal = QStringLiteral("导出文件选择错误，不能导出到当前的项目数据库上，请选择另外的文件名！");

    struct Export {
        const char* name;
        std::function<void()> run;
    };
    PopupRecorder popups;
    auto controllerMenu = [&](int item) {
        return [&, item] {
            popups.chosen = item;
            ui::TreeNode* node = m_main->TVController->Node(QStringLiteral("key1CONTROLLER1"));
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(userinput::PressTreeNode(*m_main->TVController, node, Qt::RightButton), QString());
            popups.chosen.reset();
        };
    };
    const Export exports[] = {
        { "workbook export of the data dialog", [&] { PressInDataDialog(&FrmDataOperator::cmdExportExcel, false); } },
        { "device text export of the controller menu", controllerMenu(10) },
        { "equation text export of the controller menu", controllerMenu(11) },
    };
    for (const Export& e : exports)
        for (const QString& target : { Project(), link, hardLink }) {
            SCOPED_TRACE(std::string(e.name) + " to " + target.toStdString());
            const QByteArray project = Bytes(Project());
            m_prompter->clear();
            m_prompter->answerSave(target).answerMsgBox(refusal, vbOK);
            e.run();
            ASSERT_EQ(m_prompter->shown().size(), 2u);
            EXPECT_EQ(m_prompter->shown().back().text, refusal);
            EXPECT_EQ(m_prompter->shown().back().title, QStringLiteral("提示"));
            EXPECT_EQ(Bytes(Project()), project);
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_EQ(ClsDatabase::ExamineFile(Project()), ClsDatabase::FileKind::CurrentProject);
            EXPECT_EQ(QDir(ClsDatabase::ProjectFolder()).entryList(QDir::Files | QDir::Hidden),
                QStringList { QStringLiteral("QelFireSystem.db") });
        }

    // Another file is written as before.
    m_prompter->clear();
    m_prompter->answerSave(m_dir.path() + QStringLiteral("/elsewhere/devices.txt"))
        .answerMsgBox(QStringLiteral("导出设备完成!"), vbOK);
    controllerMenu(10)();
    EXPECT_TRUE(QFile::exists(m_dir.path() + QStringLiteral("/elsewhere/devices.txt")));

    // The project saves and opens again as it was.
    CloseWindow();
    m_main = new FrmMain;
    ASSERT_TRUE(m_main->Form_Load());
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 2);
    EXPECT_EQ(Stored(QStringLiteral("select Description from deviceinfo where DeviceNumber = '101001'")),
        QStringLiteral("大厅"));
}

// A file chosen for a restore that the program would not make is refused, naming what is wrong in Chinese:
// objects the program does not create (a trigger would run at every later save), a file cut short. The
// project file and the chosen file stay as they were. A sound backup is then restored, and the project file
// that took the old one's place is held against a second program as the old one was.
TEST_F(ProjectBackupRestoreTest, ARestoreRefusesForeignObjectsAndACutFileNamingTheCause)
{
    const QString backup = BackUpTo("sound.db");
    ASSERT_FALSE(HasFailure());
    auto withStatements = [&](const char* name, const QStringList& statements) {
        const QString path = BackupFile(name);
        EXPECT_TRUE(QFile::copy(backup, path));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& sql : statements)
                EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("maker"));
        return path;
    };
    const QString trigger = QStringLiteral("CREATE TRIGGER pwn AFTER INSERT ON deviceinfo BEGIN "
                                           "UPDATE controllerinfo SET ControllerName = 'PWNED'; END");
    const QString cut = BackupFile("cut.db");
    {
        const QByteArray whole = Bytes(backup);
        ASSERT_GT(whole.size(), 4 * 4096);
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.left(whole.size() / 2 / 4096 * 4096));
    }
    const QString cutSize = QString::number(QFileInfo(cut).size());
    const QString wholeSize = QString::number(QFileInfo(backup).size());
    const QString refused = QStringLiteral("数据库选择错误，选择的文件不是有效的项目数据库！\n");
    struct Case {
        const char* name;
        QString file;
        QString message;
    };
    const Case cases[] = {
        { "a trigger", withStatements("trigger.db", { trigger }),
            refused + QStringLiteral("文件中有不是本程序建立的数据库对象：触发器 pwn。") },
        { "a trigger and a view", withStatements("view.db", { trigger,
                                   QStringLiteral("CREATE VIEW v_all AS SELECT * FROM deviceinfo") }),
            refused + QStringLiteral("文件中有不是本程序建立的数据库对象：触发器 pwn、视图 v_all。") },
        { "a table and an index of another's making",
            withStatements("index.db",
                { QStringLiteral("CREATE TABLE notes(id INTEGER)"),
                    QStringLiteral("CREATE UNIQUE INDEX one_name ON deviceinfo(Description)") }),
            refused + QStringLiteral("文件中有不是本程序建立的数据库对象：表 notes、索引 one_name。") },
        { "a file cut short", cut,
            refused
                + QStringLiteral("文件不完整，只有 %1 字节，应有 %2 字节（可能没有复制完或传送中断）")
                      .arg(cutSize, wholeSize) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray project = Bytes(Project());
        const QByteArray chosen = Bytes(c.file);
        m_prompter->clear();
        m_prompter->answerMsgBox(kSaveQuestion, vbNo).answerOpen(c.file).answerMsgBox(c.message, vbOK);
        PressInDataDialog(&FrmDataOperator::cmdRestoreDB);
        ASSERT_EQ(m_prompter->shown().size(), 3u);
        EXPECT_EQ(m_prompter->shown().back().text, c.message);
        EXPECT_EQ(Bytes(Project()), project);
        EXPECT_EQ(Bytes(c.file), chosen);
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 2);
        EXPECT_EQ(Stored(QStringLiteral("select count(*) from sqlite_master where type in ('trigger', 'view')")),
            QStringLiteral("0"));
    }

    m_prompter->clear();
    m_prompter->answerMsgBox(kSaveQuestion, vbNo).answerOpen(backup).answerMsgBox(vbOK);
    PressInDataDialog(&FrmDataOperator::cmdRestoreDB);
    ASSERT_FALSE(m_prompter->shown().empty());
    EXPECT_TRUE(m_prompter->shownTexts().last().startsWith(QStringLiteral("数据库已经恢复"))) << m_prompter->shownTexts().last().toStdString();
    ClsDatabase second(Project());
    QString problem;
    EXPECT_FALSE(second.OpenProject(&problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("正被另一个配置程序使用"))) << problem.toStdString();
}

// Another program holds the project file locked while the user saves at exit: the failure names the first
// cause (the file is in use), not what the later steps of the same save ran into.
TEST_F(ProjectBackupRestoreTest, ASaveIntoAFileHeldByAnotherProgramNamesTheLock)
{
    const std::shared_ptr<ClsControlInfo> one = LoadedController(1);
    ASSERT_NE(one, nullptr);
    ASSERT_GE(one->zones().Count(), 1);
    const std::shared_ptr<ClsZoneInfo> zone = *one->zones().begin();
    zone->SetDescription(QStringLiteral("改过的"));
    zone->SetModifyFlag(RecordState::kModified);
    ModPublic::g_bModified = true;
    const QByteArray before = Bytes(Project());
    FrmMsgBox::Unload();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(Project());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        const QString reason = QStringLiteral("保存项目文件 ") + QDir::toNativeSeparators(Project())
            + QStringLiteral(" 时出错（文件正被其他程序使用）：database is locked");
        m_prompter->clear();
        m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), vbYes)
            .answerMsgBox(QStringLiteral("保存失败，修改过的数据没有保存到项目文件。\n原因：") + reason
                    + QStringLiteral("\n\n是否放弃这些修改并退出程序？\n选择“否”回到程序，修改仍然保留。"),
                vbNo);
        EXPECT_FALSE(m_main->RequestClose());
        EXPECT_EQ(ReportedError(), reason) << FrmMsgBox::Text().toStdString();
        q.exec(QStringLiteral("ROLLBACK"));
        q = QSqlQuery();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    EXPECT_EQ(Bytes(Project()), before);
    EXPECT_TRUE(ModPublic::g_bModified);
}

} // namespace
