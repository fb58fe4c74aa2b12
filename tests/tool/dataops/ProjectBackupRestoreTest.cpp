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
#include "ClsZoneInfo.h"
#include "ModPublic.h"
#include "Toolbar.h"
#include "ToolWindows.h"
#include "TreeView.h"
#include "UserInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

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
    void PressInDataDialog(ui::CommandButton* FrmDataOperator::*button)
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
        EXPECT_TRUE(closedItself); // the dialog closes after a backup or a restore, whatever came of it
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
