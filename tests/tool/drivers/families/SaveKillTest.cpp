// The saves of every pane killed in their middle: the project file is all old or all new. Each save is
// made by a child process (this test program, running the save's own test below) on the family panes'
// project, with the user's edits typed into the panes first; the child is killed (SIGKILL) the first
// time the engine writes into the project file while the journal it opened for the Nth time since the
// save was pressed is open, as a power cut would end it. The file is then opened as the next start
// opens it (the journal left beside it rolls the cut-off save back) and compared, table by table, with
// the file before the save and after a save that ran to its end.
#include "SaveActsFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace
{
using namespace userinput;

const char* const kKillAtVariable = "QEL_SAVE_KILL_AT";
const char* const kReportVariable = "QEL_SAVE_KILL_REPORT";

// The saves of the table: the pane whose save is pressed and the edits made before it.
const char* const kActions[] = {
    "device-740",
    "device-4600",
    "device-310",
    "device-NB4600",
    "multikz-740",
    "multikz-4600",
    "handkey-740",
    "handkey-4600",
    "handkey-TS4600",
    "zone-740",
    "exit-two-controllers",
};

// A save's name as a test's name.
QString TestName(const char* action)
{
    return QString::fromLatin1(action).replace(QLatin1Char('-'), QLatin1Char('_'));
}

// Every row of every table of the file (opened as a start opens it: a journal beside it is rolled back
// first), one text per row, in order.
QStringList FileRows(const QString& path)
{
    QStringList rows;
    const QString name = QStringLiteral("save-kill-%1").arg(reinterpret_cast<quintptr>(&rows));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return { QStringLiteral("(cannot open %1)").arg(path) };
        QSqlQuery tables(db);
        tables.exec(
            QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%' "
                           "order by name"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString& table : names) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select * from \"%1\"").arg(table));
            QStringList lines;
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                lines << table + QLatin1Char(':') + values.join(QLatin1Char('|'));
            }
            lines.sort();
            rows << lines;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

void WriteText(const QString& path, const QString& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}

class SaveKillChild : public SaveActsFixture
{
protected:
    void GiveNode(int id, const QString& kind)
    {
        ui::TreeNode* node = NodeOfKind(id, kind);
        ASSERT_NE(node, nullptr) << kind.toStdString();
        ASSERT_EQ(PressTreeNode(*m_main->TVController, node), QString());
    }
    void ShowPanel(int id)
    {
        ui::TreeNode* panel = nullptr;
        for (ui::TreeNode* node : NodesOf(id))
            if (!panel && node->Text() == QStringLiteral("手动盘 1"))
                panel = node;
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(PressTreeNode(*m_main->TVController, panel), QString());
    }
    // The edits of `action` in the panes, and the save's pane toolbar ("" for the exit's save).
    QString Edit(const QString& action)
    {
        const auto family = [&](const char* name) { return action.endsWith(QLatin1String(name)); };
        const int id = family("-740")              ? 1
            : family("-4600") && !family("TS4600") ? 2
            : family("-310")                       ? 3
            : family("TS4600")                     ? 4
                                                   : 5;
        const bool flatKeys = id == 3 || id == 5;
        if (action.startsWith(QLatin1String("device-"))) {
            // Every device of the loop given a description and a key; the 740 and 4600's panel, stored in
            // part, is given its third key.
            ShowLoop(id);
            for (int row = 1; row <= 3; ++row) {
                Give(row, 6, QStringLiteral("新%1").arg(row));
                if (!flatKeys || row <= 2)
                    Bind(flatKeys, row, row);
            }
            return QStringLiteral("TLBDevicesDetail");
        }
        if (action.startsWith(QLatin1String("multikz-"))) {
            GiveNode(id, QStringLiteral("MULTIKZ"));
            for (int row = 1; row <= 4; ++row)
                Give(*m_main->MSFGridMultiKzDetail, row, 7, QStringLiteral("点%1").arg(row));
            return QStringLiteral("TLBMultiKzDetail");
        }
        if (action.startsWith(QLatin1String("handkey-"))) {
            // Devices bound in the grid (not saved): the panel's save writes its keys and the devices'
            // bindings. The TS4600's stored keys name other devices than the ones bound to them, which a
            // save leaves as stored: its keys are given descriptions in the key grid, which the save writes.
            if (id != 4) {
                ShowLoop(id);
                for (int row = 1; row <= 2; ++row)
                    Bind(false, row, row);
                ShowPanel(id);
            } else {
                // A loaded unit's stored panel has no node: its pane is shown as the node would show it.
                ShowPane(id, "HANDKEYS", 11);
                for (int row = 1; row <= 2; ++row)
                    Give(*m_main->MSFGridHandKeyDetail, row, 6, QStringLiteral("键%1").arg(row));
            }
            return QStringLiteral("TLBHandKeyDetail");
        }
        if (action.startsWith(QLatin1String("zone-"))) {
            ui::TreeNode* zones = m_main->TVZone->Node(QStringLiteral("key%1ZONES%1").arg(id));
            EXPECT_NE(zones, nullptr);
            if (!zones)
                return {};
            EXPECT_EQ(PressTreeNode(*m_main->TVZone, zones), QString());
            for (int row = 1; row <= 3; ++row)
                Give(*m_main->MSFGridZoneDetail, row, 3, QStringLiteral("区%1").arg(row));
            return QStringLiteral("TLBZoneDetail");
        }
        for (int controller : { 1, 2 }) {
            ShowLoop(controller);
            for (int row = 1; row <= 3; ++row)
                Give(row, 6, QStringLiteral("退出%1").arg(row));
        }
        return QString();
    }
};
} // namespace

// One save of the table, run to its end in this process: it opens the project's journal once and
// writes. Run by the table below as its child, it saves into the table's report folder, and is killed
// where the table says.
class SaveKillChildSave : public SaveKillChild, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(SaveKillChildSave, OneSave)
{
    const QString action = QString::fromLatin1(GetParam());
    const int killAt = qEnvironmentVariableIntValue(kKillAtVariable);
    QTemporaryDir ownReport;
    const bool child = qEnvironmentVariableIsSet(kReportVariable);
    const QString report = child ? qEnvironmentVariable(kReportVariable) : ownReport.path();
    ASSERT_TRUE(child || ownReport.isValid());
    QStringList extra;
    for (int id : { 1, 2 })
        for (int key = 2; key <= 6; ++key)
            extra << MultiKz(id, 1, 1, key, 3);
    for (int zone = 2; zone <= 3; ++zone)
        extra << Zone(1, zone, "楼");
    // The TS4600's key 2 names its device 2, bound to no key; its device 1 is bound to key 1, which names
    // no device.
    extra << QStringLiteral(
        "update keyinfo set Devtype = 101, DeviceNumber = (select DeviceNumber from deviceinfo "
        "where ControllerID = 4 and onecode = 2) where ControllerID = 4 and KeyNum = 2");
    Start(extra);
    if (HasFatalFailure())
        return;
    const QString toolbar = Edit(action);
    if (HasFatalFailure())
        return;
    const QString project = ClsDatabase::DefaultDatabasePath();
    WriteText(report + QStringLiteral("/project"), project);
    QFile::remove(report + QStringLiteral("/old.db"));
    ASSERT_TRUE(QFile::copy(project, report + QStringLiteral("/old.db")));
    FileFaults::KillAtJournal(killAt);
    if (toolbar.isEmpty()) {
        m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), prompter::vbYes)
            .answerMsgBox(QStringLiteral("确定吗？"), prompter::vbYes);
        ASSERT_TRUE(PressToolbarButton(*m_main->Toolbar, QStringLiteral("exit")));
    } else {
        PressSave(toolbar.toLatin1().constData());
    }
    const int journals = FileFaults::JournalsOpened();
    FileFaults::Reset();
    EXPECT_TRUE(ErrorLines().isEmpty()) << FrmMsgBox::Text().toStdString();
    WriteText(report + QStringLiteral("/journals"), QString::number(journals));
    QFile::remove(report + QStringLiteral("/new.db"));
    ASSERT_TRUE(QFile::copy(project, report + QStringLiteral("/new.db")));
    if (!child) {
        EXPECT_EQ(journals, 1) << "the save is one transaction";
        EXPECT_NE(FileRows(report + QStringLiteral("/old.db")), FileRows(report + QStringLiteral("/new.db")))
            << "the save wrote nothing";
    }
}

// The table, a row per save: every save opens the project's journal once (one transaction), and killed
// there the file is all old or all new. Each row prints "save | journals | killed at journal n: file".
class SaveKillTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(SaveKillTest, ASaveKilledInItsMiddleLeavesTheFileAllOldOrAllNew)
{
    constexpr int kMostKills = 6;
    const char* const action = GetParam();
    QTemporaryDir report;
    ASSERT_TRUE(report.isValid());
    const auto run = [&](int killAt) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKillAtVariable), QString::number(killAt));
        env.insert(QString::fromLatin1(kReportVariable), report.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=EveryPane/SaveKillChildSave.OneSave/%1").arg(TestName(action)) });
        EXPECT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        return std::pair { child.exitStatus() == QProcess::CrashExit ? -1 : child.exitCode(), output };
    };
    // The save run to its end: the file after it, and the journals it opened.
    const auto [finished, log] = run(0);
    ASSERT_EQ(finished, 0) << log.toStdString();
    const QStringList oldRows = FileRows(report.filePath(QStringLiteral("old.db")));
    const QStringList newRows = FileRows(report.filePath(QStringLiteral("new.db")));
    ASSERT_NE(oldRows, newRows) << "the save wrote nothing";
    const int journals = ReadText(report.filePath(QStringLiteral("journals"))).toInt();
    EXPECT_EQ(journals, 1) << "the save is one transaction";
    std::string row = std::string(action) + " | " + std::to_string(journals) + " |";
    for (int n = 1; n <= std::min(journals, kMostKills); ++n) {
        SCOPED_TRACE(n);
        const auto [status, output] = run(n);
        EXPECT_EQ(status, -1) << "not killed: " << output.toStdString();
        const QString project = ReadText(report.filePath(QStringLiteral("project")));
        const QStringList rows = FileRows(project);
        const bool allOld = rows == FileRows(report.filePath(QStringLiteral("old.db")));
        const bool allNew = rows == newRows;
        EXPECT_TRUE(allOld || allNew) << "the file is part old, part new";
        row += " " + std::to_string(n) + ": " + (allOld ? "old" : allNew ? "new" : "MIXED");
        // The child's program folder, left by the kill.
        QDir(QFileInfo(project).absolutePath() + QStringLiteral("/..")).removeRecursively();
    }
    std::cout << row << std::endl;
}

INSTANTIATE_TEST_SUITE_P(EveryPane, SaveKillChildSave, ::testing::ValuesIn(kActions),
    [](const ::testing::TestParamInfo<const char*>& info) { return TestName(info.param).toStdString(); });
INSTANTIATE_TEST_SUITE_P(EveryPane, SaveKillTest, ::testing::ValuesIn(kActions),
    [](const ::testing::TestParamInfo<const char*>& info) { return TestName(info.param).toStdString(); });
