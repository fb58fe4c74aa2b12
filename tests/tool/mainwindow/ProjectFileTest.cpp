// The project file at start-up and at exit: a file that is no project is refused and left byte for byte
// as it was; an empty one becomes a new project; a read-only one says so and a save that fails at exit
// keeps the program open unless the user chooses to quit without the edits.
#include "MainWindowFixture.h"
#include "PanelContext.h"
#include "Recordset.h"

#include <QFile>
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
