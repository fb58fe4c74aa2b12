/*
 * Checks the project database from its creation through the upgrade of older layouts to backup and
 * restore, with real files in a temporary program folder. Many tests build a file with plain SQL,
 * let ClsDatabase work on it and then read the file back by its path, so that the check does not
 * depend on the object being tested. The backup tests start from an open project whose single zone
 * reads "project", which tells the original file from any copy, and they count the calls of the
 * save and reload hooks. Answers to dialogs are queued before the call that shows them.
 */
#include "ClsDatabase.h"

#include "AccessReaderProgram.h"
#include "DatabaseTransaction.h"
#include "FileSizeLimit.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ProjectSchema.h"
#include "ScriptedPrompter.h"
#include "SqlFixture.h"
#include "TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

// Opens the error entries in FrmMsgBox, so counting it counts the errors written, and its absence
// shows that a failure was told in a dialog instead.
const QString kDbError = "数据库错误:";

// The tables of a project database of an earlier release: no multi-line or broadcast tables, no
// Principle columns, no new type names, no contentadd.
QStringList OldShape()
{
    // The last statement stores one controller of type 50, so that a query on this old layout has
    // a row to find.
    return {
        "CREATE TABLE controllerinfo(ID INTEGER, ControllerID INTEGER, ControllerType INTEGER, MachineType "
        "INTEGER, "
        "LinkageFlag INTEGER, TotalBranch INTEGER, TotalLoop INTEGER, TotalDev INTEGER, TotalRepeater "
        "INTEGER, "
        "TotalNode INTEGER, TotalEquNormal INTEGER, TotalEquGas INTEGER, Description TEXT, ControllerName "
        "TEXT, "
        "MasterController INTEGER, TotalZone INTEGER, StartZone INTEGER)",
        "CREATE TABLE loopinfo(ControllerID INTEGER, LoopNumber INTEGER, Description TEXT, ExistingFlag "
        "INTEGER)",
        "CREATE TABLE zoneinfo(ControllerID INTEGER, ZoneNumber INTEGER, BackColor INTEGER, ForeColor "
        "INTEGER, "
        "Description TEXT)",
        "CREATE TABLE deviceinfo(ControllerID INTEGER, DeviceNumber TEXT, DeviceType INTEGER, DeviceTypeName "
        "TEXT, "
        "onecode INTEGER, LoopNumber INTEGER, ZoneNumber INTEGER, DevProperty INTEGER, Description TEXT, "
        "trayroad INTEGER, traynum INTEGER, traycode INTEGER, RegisteredFlag INTEGER, ImageID INTEGER)",
        "CREATE TABLE DeviceType(DeviceTypeID INTEGER, DeviceTypeName TEXT, ImageID INTEGER, processtype "
        "INTEGER)",
        "CREATE TABLE KeyInfo(ID INTEGER, ControllerID INTEGER, DeviceNumber TEXT, DevAddress INTEGER, "
        "Devtype "
        "INTEGER, KeyNum INTEGER, panelnum INTEGER, loopnum INTEGER, ZoneNum INTEGER, KeyType INTEGER, "
        "Description TEXT)",
        "CREATE TABLE equationinfo(ControllerID INTEGER, EquationID INTEGER, EquationType INTEGER, NodeName "
        "TEXT, "
        "Description TEXT, Content TEXT)",
        "CREATE TABLE repeaterinfo(ControllerID INTEGER, DeviceNumber TEXT, SerialNumber INTEGER, "
        "Description TEXT)",
        "CREATE TABLE netnodeinfo(ControllerID INTEGER, DeviceNumber TEXT, SerialNumber INTEGER, Description "
        "TEXT)",
        "INSERT INTO controllerinfo (ID, ControllerID, ControllerType) VALUES (1, 1, 50)",
    };
}

// Catalogue rows: `types` in this stored order, each named "old" + type.
QStringList CatalogueRows(const std::vector<int>& types)
{
    // The order of the codes becomes the rowid order, which matters because the catalogue upgrade
    // also works by position. Both %1 marks are filled by the one arg call: type 5 gives (5,
    // 'old5', 0, 0).
    QStringList s;
    for (int t : types)
        s << QString("INSERT INTO DeviceType VALUES (%1, 'old%1', 0, 0)").arg(t);
    return s;
}

// Both ends are included, so Range(1, 63) holds 63 codes and Range(5, 64) holds 60.
std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

class ClsDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The box text and the modified flag are global, so what an earlier test left there has to
        // go first.
        FrmMsgBox::Unload();
        ModPublic::g_bModified = false;
        m_prompter.setErrorHandler([](const QString& e) { ADD_FAILURE() << e.toStdString(); });
    }
    void TearDown() override
    {
        FrmMsgBox::Unload();
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
    }
    QString dbPath() const { return m_folder.file("Project/QelFireSystem.db"); }
    // Writes the old tables before OpenDb sees the file, because OpenDb would create a missing one
    // with the current schema. It works once per file: the CREATE statements fail on tables that
    // exist.
    void makeOld(const QStringList& extra)
    {
        ASSERT_TRUE(m_folder.mkdir("Project"));
        RunSql(dbPath(), OldShape() + extra);
    }
    // The upgrade tests share this one order of steps. Results are not looked at here; the tests
    // check the schema, the rows and FrmMsgBox afterwards.
    void runStartUpgrades(ClsDatabase& db)
    {
        db.ModifyDevTypeTable();
        db.AddMultiKzTable();
        db.AddBroadCastTable();
        db.AddPrinciple();
        db.AddContentAdd();
    }
    // Gives the codes in stored order, not sorted, because the upgrade tests check the place of a
    // row as well as its presence.
    QStringList typeIds()
    {
        QStringList out;
        for (const QVariant& v : Column(dbPath(), "SELECT DeviceTypeID FROM DeviceType ORDER BY rowid"))
            out << v.toString();
        return out;
    }

    TestProgramFolder m_folder;
    prompter::ScriptedPrompter m_prompter;
    prompter::ScopedPrompter m_scope { m_prompter };
};

TEST_F(ClsDatabaseTest, MissingDatabaseIsCreatedWithSchemaAndCatalogue)
{
    // Without a path the object works on the project file of the program folder. Constructing it
    // opens nothing; OpenDb then creates the missing file.
    ClsDatabase db;
    EXPECT_EQ(db.DatabasePath(), dbPath());
    EXPECT_EQ(db.State(), ClsDatabase::adStateClosed);
    ASSERT_TRUE(db.OpenDb());
    EXPECT_EQ(db.State(), ClsDatabase::adStateOpen);
    for (const char* t : { "controllerinfo", "loopinfo", "zoneinfo", "deviceinfo", "DeviceType", "KeyInfo",
             "equationinfo", "repeaterinfo", "netnodeinfo", "MultiKzinfo", "BroadCastinfo" })
        EXPECT_TRUE(db.TableExists(t)) << t;
    // Names are found whatever their letter case, such as devicetype for the table created as
    // DeviceType.
    EXPECT_TRUE(db.ColumnExists("controllerinfo", "principle"));
    EXPECT_TRUE(db.ColumnExists("equationinfo", "contentadd"));
    EXPECT_TRUE(db.ColumnExists("devicetype", "DeviceTypenewName"));
    EXPECT_TRUE(db.CatalogueUpgraded());
    db.CloseDb();

    const QStringList ids = typeIds();
    // Types 1 to 99 and 101 to 103 make 102 rows. There is no type 100, so index 98 is type 99 and
    // the next one is 101.
    ASSERT_EQ(ids.size(), 102);
    EXPECT_EQ(ids.first(), "1");
    EXPECT_EQ(ids.mid(98), (QStringList { "99", "101", "102", "103" }));
    EXPECT_EQ(Scalar(dbPath(),
                  "SELECT DeviceTypeName || '/' || DeviceTypeNewName || '/' || ImageID FROM DeviceType "
                  "WHERE DeviceTypeID = 11")
                  .toString(),
        "手动按钮/手动按钮/11");
    EXPECT_EQ(
        Scalar(dbPath(), "SELECT ImageID FROM DeviceType WHERE DeviceTypeID = 50").toInt(), 0); // no icon 50
    // The image number need not follow the type: type 11 has image 11, but type 57 has 45.
    EXPECT_EQ(Scalar(dbPath(),
                  "SELECT DeviceTypeName || '/' || DeviceTypeNewName || '/' || ImageID || '/' || "
                  "processtype FROM DeviceType WHERE DeviceTypeID = 57")
                  .toString(),
        "雨淋泵/雨淋泵/45/7");
    // Type 60 has two different names, so a catalogue that copied one name into both columns would
    // fail here.
    EXPECT_EQ(Scalar(dbPath(),
                  "SELECT DeviceTypeName || '/' || DeviceTypeNewName FROM DeviceType "
                  "WHERE DeviceTypeID = 60")
                  .toString(),
        "空压机/光束感烟");
    // Device codes keep their leading zeros.
    ASSERT_TRUE(db.OpenDb());
    // The code is bound as text into a TEXT column; in a numeric column "000012" would be stored
    // as 12.
    ASSERT_TRUE(
        db.Execute("INSERT INTO deviceinfo (ControllerID, DeviceNumber) VALUES (?, ?)", { 1, "000012" }));
    EXPECT_EQ(Scalar(dbPath(), "SELECT DeviceNumber FROM deviceinfo").toString(), "000012");
    EXPECT_EQ(FrmMsgBox::Text(), "");
}

// Both calls may be repeated: OpenDb succeeds on an open connection and CloseDb on a closed one.
TEST_F(ClsDatabaseTest, OpenDbOnAnOpenConnectionReopens)
{
    ClsDatabase db;
    ASSERT_TRUE(db.OpenDb());
    EXPECT_TRUE(db.OpenDb());
    EXPECT_EQ(db.State(), ClsDatabase::adStateOpen);
    EXPECT_TRUE(db.CloseDb());
    EXPECT_TRUE(db.CloseDb());
}

TEST_F(ClsDatabaseTest, OpenDbInsideATransactionKeepsIt)
{
    ClsDatabase db;
    ASSERT_TRUE(db.OpenDb());
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute("INSERT INTO zoneinfo (ControllerID, ZoneNumber) VALUES (1, 1)"));
    // OpenDb must leave the connection alone here. Closing it would end the transaction in SQLite,
    // the first insert would be lost and the rollback below would have nothing to undo.
    EXPECT_TRUE(db.OpenDb()); // a record's save reopens the connection
    ASSERT_TRUE(db.Execute("INSERT INTO zoneinfo (ControllerID, ZoneNumber) VALUES (1, 2)"));
    ASSERT_TRUE(db.RollbackTrans());
    Recordset rs;
    // The insert before OpenDb and the one after it are both gone, so they belonged to the same
    // transaction.
    EXPECT_EQ(db.OpenRecordSet("select * from zoneinfo", rs), 0);
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute("INSERT INTO zoneinfo (ControllerID, ZoneNumber) VALUES (1, 3)"));
    EXPECT_TRUE(db.OpenDb());
    ASSERT_TRUE(db.CommitTrans());
    // No transaction is open any more, so this call may reopen the connection; the committed row
    // has to survive that.
    EXPECT_TRUE(db.OpenDb());
    EXPECT_EQ(db.OpenRecordSet("select * from zoneinfo", rs), 1);
}

TEST_F(ClsDatabaseTest, ATransactionGuardRollsBackEveryWayOutButACommit)
{
    ClsDatabase db;
    ASSERT_TRUE(db.OpenDb());
    Recordset rs;
    {
        // The guard rolls back in its destructor, so it gets a block of its own that ends before
        // the checks.
        DatabaseTransaction transaction(db);
        ASSERT_TRUE(transaction.Began());
        ASSERT_TRUE(db.Execute("INSERT INTO zoneinfo (ControllerID, ZoneNumber) VALUES (1, 1)"));
        EXPECT_TRUE(db.InTransaction());
        // AnyInTransaction is static: it answers without being given a database object, and has to
        // turn false again when the guard ends.
        EXPECT_TRUE(ClsDatabase::AnyInTransaction());
    } // left without a commit
    EXPECT_FALSE(db.InTransaction());
    EXPECT_FALSE(ClsDatabase::AnyInTransaction());
    EXPECT_EQ(db.OpenRecordSet("select * from zoneinfo", rs), 0);
    {
        DatabaseTransaction transaction(db);
        ASSERT_TRUE(db.Execute("INSERT INTO zoneinfo (ControllerID, ZoneNumber) VALUES (1, 2)"));
        EXPECT_TRUE(transaction.Commit());
        EXPECT_TRUE(transaction.Error().isEmpty());
        transaction.Rollback(); // after the commit: nothing
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(db.OpenRecordSet("select * from zoneinfo", rs), 1);
}

// A transaction made while another is open joins it (a save of one controller inside the save of all):
// its commit stores nothing before the outer one commits, the outer one left without a commit takes the
// inner part back too, an inner part rolled back fails the whole, and so does an error reported while it
// is open (only the first is written; later statements do not run). What was registered to be undone
// runs on the rollback of the whole, what waits for the commit only after it.
TEST_F(ClsDatabaseTest, ANestedTransactionJoinsTheOpenOne)
{
    ClsDatabase db;
    ASSERT_TRUE(db.OpenDb());
    Recordset rs;
    // Counts the zones and closes the record set each time, so that no query is left open when the
    // next transaction starts.
    const auto zones = [&] {
        const int n = db.OpenRecordSet("select * from zoneinfo", rs);
        db.CloseRecordSet(rs);
        return n;
    };
    // Both counters run on through the four blocks: after them undone stands at 1, 2, 2, 2 and
    // done at 0, 0, 0, 1.
    int undone = 0;
    int done = 0;
    {
        DatabaseTransaction outer(db);
        ASSERT_TRUE(db.Execute("INSERT INTO zoneinfo (ControllerID, ZoneNumber) VALUES (1, 1)"));
        {
            DatabaseTransaction inner(db);
            EXPECT_TRUE(inner.Began());
            EXPECT_TRUE(inner.Joined());
            ASSERT_TRUE(db.Execute("INSERT INTO zoneinfo (ControllerID, ZoneNumber) VALUES (1, 2)"));
            inner.OnRollback([&] { ++undone; });
            inner.OnCommit([&] { ++done; });
            // The inner commit answers true although nothing is stored yet; zone 2 still depends
            // on the outer transaction and disappears with it, and the inner part's OnRollback
            // then runs.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(db.InTransaction());
        EXPECT_FALSE(outer.Failed());
    } // the outer one left without a commit
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(zones(), 0);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(done, 0);

    {
        DatabaseTransaction outer(db);
        outer.OnRollback([&] { ++undone; });
        ASSERT_TRUE(db.Execute("INSERT INTO zoneinfo (ControllerID, ZoneNumber) VALUES (1, 3)"));
        {
            DatabaseTransaction inner(db);
            ASSERT_TRUE(db.Execute("INSERT INTO zoneinfo (ControllerID, ZoneNumber) VALUES (1, 4)"));
        } // the inner part left without a commit
        // The inner guard's end marks the outer transaction as failed at once. The insert of zone
        // 5 is refused and the commit answers false, with an empty error text because no statement
        // failed in the engine.
        EXPECT_TRUE(outer.Failed());
        EXPECT_FALSE(db.Execute("INSERT INTO zoneinfo (ControllerID, ZoneNumber) VALUES (1, 5)"));
        EXPECT_FALSE(outer.Commit());
        EXPECT_TRUE(outer.Error().isEmpty());
    }
    EXPECT_EQ(zones(), 0);
    EXPECT_EQ(undone, 2);

    {
        DatabaseTransaction outer(db);
        // ReportError is static and gets no transaction, yet it has to fail the one that is open.
        ClsDatabase::ReportError("the first error");
        ClsDatabase::ReportError("what followed from it");
        EXPECT_TRUE(outer.Failed());
        EXPECT_FALSE(outer.Commit());
    }
    EXPECT_EQ(FrmMsgBox::Text().count("数据库错误:"), 1) << FrmMsgBox::Text().toStdString();
    EXPECT_TRUE(FrmMsgBox::Text().contains("the first error"));

    {
        DatabaseTransaction outer(db);
        ASSERT_TRUE(db.Execute("INSERT INTO zoneinfo (ControllerID, ZoneNumber) VALUES (1, 6)"));
        {
            DatabaseTransaction inner(db);
            inner.OnCommit([&] { ++done; });
            EXPECT_TRUE(inner.Commit());
        }
        // The inner commit has already succeeded here, but its OnCommit action waits until the
        // outer commit has stored the rows.
        EXPECT_EQ(done, 0);
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(undone, 2);
    EXPECT_EQ(zones(), 1);
}

TEST_F(ClsDatabaseTest, AFileThatIsNoDatabaseIsReportedAndLeftAlone)
{
    ASSERT_TRUE(m_folder.mkdir("Project"));
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file full of bytes without the SQLite header. An empty file would not serve, since SQLite
    // takes one for a new database.
    const QByteArray junk(4096, 'x');
    f.write(junk);
    f.close();
    ClsDatabase db;
    EXPECT_FALSE(db.OpenDb());
    EXPECT_EQ(db.State(), ClsDatabase::adStateClosed);
    EXPECT_TRUE(FrmMsgBox::Text().startsWith(kDbError));
    QFile again(dbPath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // OpenDb may create a missing file, so the bytes are compared to show that it does not write
    // over an existing one it cannot read.
    EXPECT_EQ(again.readAll(), junk);
    Recordset rs;
    // A query on the closed object answers 0 and does not need an open connection to do so.
    EXPECT_EQ(db.OpenRecordSet("select * from deviceinfo", rs), 0);
}

// An error line says what was being done (the innermost scope, "访问" without one), to which file, the
// cause in Chinese where it is a common one, and the engine's own text.
TEST_F(ClsDatabaseTest, ErrorLinesNameTheOperationTheFileAndTheCause)
{
    makeOld({});
    ClsDatabase db;
    QString problem;
    ASSERT_TRUE(db.OpenProject(&problem)) << problem.toStdString(); // an earlier release's project opens
    EXPECT_FALSE(db.IsReadOnly());
    const QString file = QDir::toNativeSeparators(dbPath());
    Recordset rs;
    {
        // The scope names the operation as long as it lives. The nested one takes over for its
        // block, and this one applies again when that block ends.
        ClsDatabase::OperationScope reading("读取");
        db.OpenRecordSet("select * from nosuch", rs);
        EXPECT_EQ(ClsDatabase::LastReportedError(),
            "读取项目文件 " + file + " 时出错（文件中缺少所需的表）：no such table: nosuch");
        {
            ClsDatabase::OperationScope saving("保存");
            ClsDatabase::ReportError("database or disk is full");
            EXPECT_EQ(ClsDatabase::LastReportedError(),
                "保存项目文件 " + file + " 时出错（磁盘已满）：database or disk is full");
        }
        // For a text without a known cause the part in brackets is left out, while operation, file
        // and engine text remain.
        ClsDatabase::ReportError("something new");
        EXPECT_EQ(ClsDatabase::LastReportedError(), "读取项目文件 " + file + " 时出错：something new");
    }
    ClsDatabase::ReportError("attempt to write a readonly database");
    EXPECT_EQ(ClsDatabase::LastReportedError(),
        "访问项目文件 " + file + " 时出错（文件是只读的）：attempt to write a readonly database");
    // The newest error stands at the start of the box text, although three others were reported
    // before it.
    EXPECT_TRUE(FrmMsgBox::Text().startsWith(kDbError + ClsDatabase::LastReportedError()));
    ClsDatabase::ClearReportedError();
    EXPECT_EQ(ClsDatabase::LastReportedError(), "");
    EXPECT_EQ(ClsDatabase::ErrorCause("database is locked"), "文件正被其他程序使用");
    EXPECT_EQ(ClsDatabase::ErrorCause("database disk image is malformed"), "文件已损坏");
    // A text that matches no known cause gives an empty string, which is what drops the brackets
    // from the line.
    EXPECT_EQ(ClsDatabase::ErrorCause("Type mismatch (KeyType)"), "");
}

// The old layout lacks both tables. Only these two exact query texts are forgiven for that; the
// same query with multikzinfo in small letters is reported like any other error.
TEST_F(ClsDatabaseTest, ProbeQueriesFailSilentlyOnlyWhenWrittenExactly)
{
    makeOld({});
    ClsDatabase db;
    ASSERT_TRUE(db.OpenDb());
    Recordset rs;
    EXPECT_EQ(db.OpenRecordSet("select * from MultiKzinfo", rs), 0);
    EXPECT_EQ(db.OpenRecordSet("select * from BroadCastinfo", rs), 0);
    EXPECT_EQ(FrmMsgBox::Text(), "");
    EXPECT_EQ(db.OpenRecordSet("select * from multikzinfo", rs), 0);
    EXPECT_TRUE(FrmMsgBox::Text().startsWith(kDbError));
    // OpenRecordSet answers with the number of rows and stands on the first one, so Value can be
    // read at once.
    EXPECT_EQ(db.OpenRecordSet("select * from controllerinfo", rs), 1);
    EXPECT_EQ(rs.Value("ControllerType").toInt(), 50);
}

TEST_F(ClsDatabaseTest, UpgradesBringAnOldDatabaseUpToDateWithListsAAndB)
{
    // Types 1..63, then two rows of other codes: list A makes them 64 and 65 and appends the rest.
    std::vector<int> types = Range(1, 63);
    types.push_back(120);
    types.push_back(121);
    // The formula row is there to show that the columns added to equationinfo leave the stored
    // content alone.
    makeOld(CatalogueRows(types) + QStringList { "INSERT INTO equationinfo VALUES (1, 1, 0, '', '', 'x')" });
    ClsDatabase db;
    ASSERT_TRUE(db.OpenDb());
    runStartUpgrades(db);
    EXPECT_TRUE(db.TableExists("MultiKzinfo"));
    EXPECT_TRUE(db.TableExists("BroadCastinfo"));
    EXPECT_TRUE(db.ColumnExists("controllerinfo", "Principle"));
    EXPECT_TRUE(db.ColumnExists("equationinfo", "Principle"));
    EXPECT_TRUE(db.ColumnExists("equationinfo", "contentadd"));
    EXPECT_TRUE(db.CatalogueUpgraded());
    db.CloseDb();

    QStringList expected;
    for (int t = 1; t <= 99; ++t)
        expected << QString::number(t);
    expected << "101"
             << "102"
             << "103";
    EXPECT_EQ(typeIds(), expected);
    EXPECT_EQ(Scalar(dbPath(),
                  "SELECT count(*) FROM DeviceType WHERE DeviceTypeNewName IS NULL OR "
                  "DeviceTypeNewName = ''")
                  .toInt(),
        0);
    EXPECT_EQ(Scalar(dbPath(),
                  "SELECT DeviceTypeName || '/' || DeviceTypeNewName FROM DeviceType "
                  "WHERE DeviceTypeID = 3")
                  .toString(),
        "old3/点型感烟"); // old names of 1..55 stay
    // Read by rowid, because row 64 held type 120 before: the row was rewritten in place and not
    // added at the end.
    EXPECT_EQ(
        Scalar(dbPath(), "SELECT DeviceTypeName FROM DeviceType WHERE rowid = 64").toString(), "雨淋阀");
    EXPECT_EQ(Scalar(dbPath(), "SELECT DeviceTypeName FROM DeviceType WHERE DeviceTypeID = 65").toString(),
        "感温棒");
    // List B has run in the same start: the new names lose their blank, the old names keep it.
    EXPECT_EQ(Scalar(dbPath(),
                  "SELECT DeviceTypeName || '/' || DeviceTypeNewName FROM DeviceType WHERE DeviceTypeID = 80")
                  .toString(),
        "水流 指示/水流指示");
    EXPECT_EQ(Scalar(dbPath(), "SELECT Content FROM equationinfo").toString(), "x");
    EXPECT_EQ(FrmMsgBox::Text(), "");
}

// The first start leaves a mark in the database that keeps the second one from running the lists
// again; without it the name "mine" would be overwritten.
TEST_F(ClsDatabaseTest, CatalogueUpgradeRunsOncePerDatabase)
{
    makeOld(CatalogueRows(Range(1, 63)) + CatalogueRows({ 120, 121 }));
    {
        // This object lives in its own block, so that the first start is over before the second
        // one opens the file.
        ClsDatabase db;
        ASSERT_TRUE(db.OpenDb());
        runStartUpgrades(db);
        // The user edits a name in the catalogue editor.
        ASSERT_TRUE(
            db.Execute("UPDATE DeviceType SET DeviceTypeNewName = ? WHERE DeviceTypeID = ?", { "mine", 3 }));
    }
    ClsDatabase db;
    ASSERT_TRUE(db.OpenDb());
    runStartUpgrades(db);
    db.CloseDb();
    EXPECT_EQ(Scalar(dbPath(), "SELECT DeviceTypeNewName FROM DeviceType WHERE DeviceTypeID = 3").toString(),
        "mine");
    EXPECT_EQ(Scalar(dbPath(), "SELECT count(*) FROM DeviceType").toInt(), 102);
}

TEST_F(ClsDatabaseTest, AnUpgradedCatalogueEqualsANewOne)
{
    // Each row becomes one text, so a single comparison covers five columns. The ifnull is needed
    // because joining with NULL gives NULL, and one missing new name would hide the whole row.
    const QString rowsOf = "SELECT DeviceTypeID || '/' || DeviceTypeName || '/' || ifnull(DeviceTypeNewName, "
                           "'-') || '/' || ImageID || '/' || processtype FROM DeviceType "
                           "WHERE DeviceTypeID > 55 ORDER BY rowid";
    {
        // The new catalogue gets a file beside the project, so that the project folder can be
        // removed and rebuilt for each older layout.
        ClsDatabase fresh(m_folder.file("fresh.db"));
        ASSERT_TRUE(fresh.OpenDb());
    }
    const QVariantList expected = Column(m_folder.file("fresh.db"), rowsOf);
    // Types 56 to 99 are 44 rows, and 101 to 103 bring them to 47.
    ASSERT_EQ(expected.size(), 47);
    EXPECT_TRUE(expected.contains("81/消火 栓/消火栓/16/4"));

    // Catalogues of earlier releases (no type 64 yet): 65 rows, and shorter ones that end before the
    // rows list A overwrites in place.
    const std::vector<std::pair<const char*, QStringList>> olderCatalogues {
        { "65 rows", CatalogueRows(Range(1, 63)) + CatalogueRows({ 120, 121 }) },
        { "63 types", CatalogueRows(Range(1, 63)) },
        { "55 types", CatalogueRows(Range(1, 55)) },
    };
    for (const auto& [name, rows] : olderCatalogues) {
        SCOPED_TRACE(name);
        // The tables of the pass before have to go, because the old layout is created with plain
        // CREATE statements.
        QDir(m_folder.file("Project")).removeRecursively();
        makeOld(rows);
        ClsDatabase db;
        ASSERT_TRUE(db.OpenDb());
        runStartUpgrades(db);
        db.CloseDb();
        const QVariantList upgraded = Column(dbPath(), rowsOf);
        ASSERT_EQ(upgraded.size(), expected.size());
        // The rows are compared one by one in stored order, so a right row in the wrong place
        // fails too.
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(upgraded.at(i).toString(), expected.at(i).toString());
        // Up to type 55 only the new names are compared: the upgraded file keeps its old names,
        // such as old3, where the new one has its own.
        EXPECT_EQ(Column(dbPath(), "SELECT DeviceTypeNewName FROM DeviceType WHERE DeviceTypeID <= 55"),
            Column(m_folder.file("fresh.db"),
                "SELECT DeviceTypeNewName FROM DeviceType WHERE DeviceTypeID <= 55"));
    }
}

TEST_F(ClsDatabaseTest, ListBRunsOnACatalogueThatHoldsType64)
{
    // A catalogue already holding type 64, with only 60 rows and the blanks still in 80-82.
    makeOld(CatalogueRows(Range(5, 64)));
    ClsDatabase db;
    ASSERT_TRUE(db.OpenDb());
    runStartUpgrades(db);
    db.CloseDb();
    // Types 5 to 64 are 60 rows, and the count has to stay at that: this list changes rows but
    // adds none.
    EXPECT_EQ(Scalar(dbPath(), "SELECT count(*) FROM DeviceType").toInt(), 60); // nothing appended
    // Positions, not type codes: the first row (type 5) gets the name of position 1.
    EXPECT_EQ(
        Scalar(dbPath(), "SELECT DeviceTypeNewName FROM DeviceType WHERE rowid = 1").toString(), "光栅测温");
    EXPECT_EQ(Scalar(dbPath(), "SELECT DeviceTypeID FROM DeviceType WHERE rowid = 1").toInt(), 5);
    // Row 60 holds type 64 here, yet it gets the name that type 60 has in a full catalogue.
    EXPECT_EQ(
        Scalar(dbPath(), "SELECT DeviceTypeNewName FROM DeviceType WHERE rowid = 60").toString(), "光束感烟");
}

TEST_F(ClsDatabaseTest, ListBFullLength)
{
    // The layout list A leaves behind, but without the mark (as a converted project would come).
    std::vector<int> types = Range(1, 99);
    types.push_back(101);
    types.push_back(102);
    types.push_back(103);
    QStringList rows = CatalogueRows(types);
    // Row 95 is given the code 7, to show that the list puts back the type code of a position and
    // not only its name.
    rows << "UPDATE DeviceType SET DeviceTypeID = 7 WHERE rowid = 95";
    makeOld(rows);
    ClsDatabase db;
    ASSERT_TRUE(db.OpenDb());
    runStartUpgrades(db);
    db.CloseDb();
    EXPECT_EQ(Scalar(dbPath(), "SELECT count(*) FROM DeviceType").toInt(), 102);
    EXPECT_EQ(Scalar(dbPath(), "SELECT DeviceTypeNewName FROM DeviceType WHERE DeviceTypeID = 81").toString(),
        "消火栓");
    // The row named old81 gets a new name while its old one stays.
    EXPECT_EQ(Scalar(dbPath(), "SELECT DeviceTypeName FROM DeviceType WHERE DeviceTypeID = 81").toString(),
        "old81");
    EXPECT_EQ(
        Scalar(dbPath(), "SELECT DeviceTypeID || DeviceTypeName FROM DeviceType WHERE rowid = 95").toString(),
        "95未定义类型");
    // Without a type 100 the rows and types part by one from here on: row 100 is type 101, row 101
    // is type 102.
    EXPECT_EQ(Scalar(dbPath(), "SELECT DeviceTypeNewName FROM DeviceType WHERE rowid = 100").toString(),
        "漏电探测器");
    EXPECT_EQ(Scalar(dbPath(), "SELECT ImageID FROM DeviceType WHERE rowid = 101").toInt(), 32);
    // The list has no new name for the last row, so the column the upgrade added stays NULL there.
    EXPECT_TRUE(Scalar(dbPath(), "SELECT DeviceTypeNewName FROM DeviceType WHERE rowid = 102").isNull());
}

TEST_F(ClsDatabaseTest, ProjectWithMultiLinePointsKeepsItsCatalogueButGetsMissingSchema)
{
    // A multi-line point in the project keeps the catalogue as it is: its ten rows stay, the
    // column for new names is added but left NULL, and the catalogue still counts as upgraded.
    makeOld(CatalogueRows(Range(1, 10))
        + QStringList {
            "CREATE TABLE MultiKzinfo(ID INTEGER PRIMARY KEY, ControllerID INTEGER, MultiKzNumber TEXT, "
            "MultiKzType INTEGER, PanelNo INTEGER, KeyNo INTEGER, LoopNumber INTEGER, mkzProperty "
            "INTEGER, Description TEXT, RegisteredFlag INTEGER, MultiKzTypeName TEXT)",
            "INSERT INTO MultiKzinfo (ControllerID) VALUES (1)" });
    ClsDatabase db;
    ASSERT_TRUE(db.OpenDb());
    runStartUpgrades(db);
    EXPECT_TRUE(db.TableExists("BroadCastinfo"));
    EXPECT_TRUE(db.ColumnExists("controllerinfo", "Principle")); // each upgrade checks its own column
    EXPECT_TRUE(db.ColumnExists("DeviceType", "DeviceTypeNewName"));
    EXPECT_TRUE(db.CatalogueUpgraded());
    db.CloseDb();
    EXPECT_EQ(Scalar(dbPath(), "SELECT count(*) FROM DeviceType").toInt(), 10);
    EXPECT_EQ(
        Scalar(dbPath(), "SELECT count(*) FROM DeviceType WHERE DeviceTypeNewName IS NOT NULL").toInt(), 0);
    EXPECT_EQ(Scalar(dbPath(), "SELECT count(*) FROM MultiKzinfo").toInt(), 1);
}

TEST_F(ClsDatabaseTest, UpgradesOnACurrentDatabaseChangeNothing)
{
    ClsDatabase db;
    ASSERT_TRUE(db.OpenDb());
    // The row shows that the upgrade does not create a table anew that is already there.
    ASSERT_TRUE(db.Execute("INSERT INTO BroadCastinfo (ControllerID, BroadCastType) VALUES (1, 12)"));
    runStartUpgrades(db);
    EXPECT_EQ(FrmMsgBox::Text(), "");
    db.CloseDb();
    EXPECT_EQ(Scalar(dbPath(), "SELECT count(*) FROM BroadCastinfo").toInt(), 1);
    EXPECT_EQ(Scalar(dbPath(), "SELECT count(*) FROM DeviceType").toInt(), 102);
}

// ---- Backup and restore ----

// The nine project tables, each with columns of another program.
QStringList ForeignColumns()
{
    // The table names are right and the columns are not, so a check that looked at table names
    // alone would accept such a file.
    QStringList sql;
    for (const char* table : { "controllerinfo", "loopinfo", "zoneinfo", "deviceinfo", "DeviceType", "KeyInfo",
             "equationinfo", "repeaterinfo", "netnodeinfo" })
        sql << QString("CREATE TABLE %1(a INTEGER, b TEXT)").arg(table);
    return sql;
}

// The schema of a new project with the given rows.
QStringList ProjectShape(const QStringList& rows)
{
    return ProjectSchema::CreateStatements() + rows;
}

// A file that cannot be opened gives an empty array, the same as an empty file, so two missing
// files would compare as equal.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


class BackupRestoreTest : public ClsDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up clears the box text and the modified flag, so it has to run before
        // OpenDb can report anything.
        ClsDatabaseTest::SetUp();
        m_db = std::make_unique<ClsDatabase>();
        ASSERT_TRUE(m_db->OpenDb());
        // This one zone marks the original project; a test that reads another text from a file
        // knows that the file was replaced.
        ASSERT_TRUE(m_db->Execute(
            "INSERT INTO zoneinfo (ControllerID, ZoneNumber, Description) VALUES (1, 1, ?)", { "project" }));
        // The hooks only count. The save hook answers true, as a save that worked, so a backup
        // goes on to its file dialog.
        m_db->SetProjectHooks({ [this](QString*) {
            ++m_saves;
            return true;
        },
            [this] { ++m_reloads; } });
    }
    // Reads through the path and not through m_db, so it sees what the file holds and no change
    // that is still uncommitted.
    QString zoneText(const QString& path)
    {
        return Scalar(path, "SELECT Description FROM zoneinfo").toString();
    }
    // Builds a valid project file of the current schema that differs from the open project by its
    // zone text. The object that writes it is gone when the path is returned.
    QString makeProjectCopy(const QString& name, const QString& zone)
    {
        const QString path = m_folder.file(name);
        ClsDatabase other(path);
        EXPECT_TRUE(other.OpenDb());
        EXPECT_TRUE(other.Execute(
            "INSERT INTO zoneinfo (ControllerID, ZoneNumber, Description) VALUES (1, 1, ?)", { zone }));
        return path;
    }

    // A member of the derived class is destroyed before those of the base, so the connection
    // closes before the folder with its file goes.
    std::unique_ptr<ClsDatabase> m_db;
    int m_saves = 0;
    int m_reloads = 0;
};

TEST_F(BackupRestoreTest, BackUpCopiesTheProjectAndSavesOnlyWhenAskedAndModified)
{
    const QString target = m_folder.file("Backup/b1.db");
    // Answers are used in the order they are queued: the question about saving, the file dialog,
    // the closing message. The same order gives the positions 0 to 2 in the shown dialogs.
    m_prompter.answerMsgBox("保存当前的定义吗?", prompter::vbNo)
        .answerSave(target)
        .answerMsgBox("数据库备份成功!", prompter::vbOK);
    EXPECT_TRUE(m_db->BackUp());
    EXPECT_EQ(m_saves, 0);
    EXPECT_EQ(zoneText(target), "project");
    EXPECT_EQ(m_db->State(), ClsDatabase::adStateOpen);
    const prompter::ShownDialog& dialog = m_prompter.shown().at(1);
    EXPECT_EQ(dialog.file.title, "Backup database to...");
    EXPECT_EQ(QDir(dialog.file.initDir), QDir(m_folder.file("Backup")));
    EXPECT_EQ(m_prompter.shown().at(2).title, "提示");

    // Yes while not modified saves nothing; Yes while modified saves before the dialog, even on cancel.
    m_prompter.answerMsgBox(prompter::vbYes).cancelFile();
    EXPECT_FALSE(m_db->BackUp());
    EXPECT_EQ(m_saves, 0);
    ModPublic::g_bModified = true;
    m_prompter.answerMsgBox(prompter::vbYes).cancelFile();
    EXPECT_FALSE(m_db->BackUp());
    EXPECT_EQ(m_saves, 1);
    EXPECT_EQ(m_db->State(), ClsDatabase::adStateOpen);
}

// A name typed without an extension gets ".db", so that the restore dialog's filter shows the backup.
TEST_F(BackupRestoreTest, BackUpNamedWithoutAnExtensionIsWrittenAsADbFile)
{
    m_prompter.answerMsgBox(prompter::vbNo)
        .answerSave(m_folder.file("Backup/backup1"))
        .answerMsgBox("数据库备份成功!", prompter::vbOK);
    EXPECT_TRUE(m_db->BackUp());
    // The listing shows both halves: the file got its extension, and none without it was left
    // beside it.
    EXPECT_EQ(QDir(m_folder.file("Backup")).entryList(QDir::Files), QStringList { "backup1.db" });
    EXPECT_EQ(zoneText(m_folder.file("Backup/backup1.db")), "project");
}

TEST_F(BackupRestoreTest, BackUpReplacesAnExistingBackupAndRefusesTheProjectItself)
{
    const QString target = makeProjectCopy("Backup/old.db", "old backup");
    m_prompter.answerMsgBox(prompter::vbNo)
        .answerSave(target)
        .answerMsgBox("数据库备份成功!", prompter::vbOK);
    EXPECT_TRUE(m_db->BackUp());
    EXPECT_EQ(zoneText(target), "project");

    // The project file itself is refused with a word, and nothing is copied.
    m_prompter.answerMsgBox(prompter::vbNo)
        .answerSave(m_folder.file("Project/../Project/QelFireSystem.db"))
        .answerMsgBox("备份文件选择错误，不能备份到当前的项目数据库上，请选择另外的文件名！", prompter::vbOK);
    // The chosen path takes a detour through the parent folder, so it differs from the project's
    // path as text; the refusal must recognise the same file behind it.
    EXPECT_FALSE(m_db->BackUp());
    EXPECT_EQ(zoneText(dbPath()), "project");
    EXPECT_EQ(m_db->State(), ClsDatabase::adStateOpen);
}

// Every failed backup says why in a message box, in Chinese; the old backup of that name stays whole.
TEST_F(BackupRestoreTest, AFailedBackUpKeepsTheOldBackupAndSaysWhy)
{
    const QString target = makeProjectCopy("Backup/keep.db", "old backup");
    // A folder with the name of a backup file, for the case where the target cannot be written as
    // a file.
    QDir().mkpath(m_folder.file("Backup/folder.db"));
    // The project file grows past the limit: a copy of it cannot be written whole.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(m_db->Execute("INSERT INTO deviceinfo (ControllerID, Description) VALUES (1, ?)",
            { QString("row %1 ").arg(i).repeated(20) }));
    // The third case sets its limit to half this size: with a project of 200000 bytes a copy would
    // stop at 100000, in the middle of the file.
    const qint64 projectSize = QFileInfo(dbPath()).size();
    struct Case {
        const char* name;
        QString source; // empty: the project file
        QString target;
        rlim_t fileSizeLimit; // 0: none
        QString message;
    };
    const auto native = [](const QString& p) { return QDir::toNativeSeparators(p); };
    const Case cases[] = {
        { "missing project file", m_folder.file("Project/missing.db"), target, 0,
            "数据库备份失败：不能读取项目文件 " + native(m_folder.file("Project/missing.db")) + "（文件不存在）。" },
        { "a folder of that name", {}, m_folder.file("Backup/folder.db"), 0,
            "数据库备份失败：不能写入备份文件 " + native(m_folder.file("Backup/folder.db")) + "（这个名称是一个文件夹）。" },
        { "past the file-size limit", {}, target, static_cast<rlim_t>(projectSize / 2),
            "数据库备份失败：不能写入备份文件 " + native(target) + "（文件超过了允许的大小）。" },
    };
    // A write past the limit fails instead of ending the program, as the program's start arranges.
    FileSizeLimit::IgnoreSignal();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the dialogs of the row before, so that the positions 0 to 2 belong to this one.
        m_prompter.clear();
        m_prompter.answerMsgBox(prompter::vbNo).answerSave(c.target).answerMsgBox(c.message, prompter::vbOK);
        // The limit holds for the whole process, so it is lowered just for the backup and put back
        // before a check can leave the test.
        rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        if (c.fileSizeLimit) {
            // Only the soft limit is lowered. A process may raise that again up to the hard limit,
            // which is kept as it was.
            const rlimit low { c.fileSizeLimit, old.rlim_max };
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
        }
        const bool done = m_db->BackUp(c.source);
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(done);
        ASSERT_EQ(m_prompter.shown().size(), 3u);
        EXPECT_EQ(m_prompter.shown()[2].text, c.message);
        EXPECT_EQ(zoneText(target), "old backup");
        // The failure is told in the dialog alone and not a second time as a database error.
        EXPECT_FALSE(FrmMsgBox::Text().contains(kDbError)) << FrmMsgBox::Text().toStdString();
        EXPECT_EQ(m_db->State(), ClsDatabase::adStateOpen);
        // Hidden files are listed as well, so an unfinished copy would show. The folder folder.db
        // does not appear, since only files are asked for.
        EXPECT_EQ(QDir(m_folder.file("Backup")).entryList(QDir::Files | QDir::Hidden), QStringList { "keep.db" });
    }
}

// A save that meets the file-size limit fails and is rolled back; the program goes on.
TEST_F(BackupRestoreTest, ASavePastTheFileSizeLimitFailsInsteadOfEndingTheProgram)
{
    FileSizeLimit::IgnoreSignal();
    const QByteArray before = Bytes(dbPath());
    // With so small a page cache SQLite has to write changed pages to disk during the transaction,
    // so the limit can be met well before the commit.
    ASSERT_TRUE(m_db->Execute("PRAGMA cache_size = 8"));
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // The limit is the present size of the file: its pages can still be rewritten, but it cannot
    // grow.
    const rlimit low { static_cast<rlim_t>(before.size()), old.rlim_max };
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    QString error;
    // Which step meets the limit is not fixed, so the outcome is carried through begin, inserts
    // and commit, and the first failure skips the rest.
    bool written = m_db->BeginTrans(&error);
    for (int i = 0; written && i < 2000; ++i)
        written = m_db->Execute("INSERT INTO deviceinfo (ControllerID, Description) VALUES (1, ?)",
            { QString("row %1 ").arg(i).repeated(20) }, &error);
    if (written)
        written = m_db->CommitTrans(&error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    // The answer is not checked, because SQLite may already have rolled back by itself after a
    // write error of this kind.
    m_db->RollbackTrans();
    // The file holds what it held before the save.
    m_db->CloseDb();
    // The connection is opened anew, so the rows counted next come from the file and not from the
    // page cache.
    ASSERT_TRUE(m_db->OpenDb());
    Recordset rs;
    EXPECT_EQ(m_db->OpenRecordSet("select * from deviceinfo", rs), 0);
    rs.Close();
    ASSERT_EQ(m_db->OpenRecordSet("select Description from zoneinfo", rs), 1);
    EXPECT_EQ(rs.Value("Description").toString(), "project");
}

// A file that is no regular file, chosen for a restore, is named for what it is.
TEST_F(BackupRestoreTest, RestoreNamesWhatAChosenPathIs)
{
    QDir().mkpath(m_folder.file("Backup"));
    const QString fifo = m_folder.file("Backup/pipe.db");
    // Opening a pipe for reading waits until someone writes to it, so Restore has to look at the
    // kind of file first; otherwise this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = m_folder.file("Backup/gone.db");
    const struct {
        QString path;
        const char* what;
    } cases[] = { { fifo, "这是一个命名管道，不是普通文件" }, { missing, "文件不存在" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.clear();
        const QString message = "数据库选择错误，选择的文件不是有效的项目数据库！\n" + QDir::toNativeSeparators(c.path)
            + "：" + QString::fromUtf8(c.what);
        m_prompter.answerMsgBox(prompter::vbNo).answerOpen(c.path).answerMsgBox(message, prompter::vbOK);
        EXPECT_FALSE(m_db->Restore());
        // Checked before the third dialog is read, since with fewer dialogs that access would go
        // past the end of the list.
        ASSERT_EQ(m_prompter.shown().size(), 3u);
        EXPECT_EQ(m_prompter.shown()[2].text, message);
        EXPECT_EQ(zoneText(dbPath()), "project");
    }
}

// Hidden copies an interrupted backup or restore left behind (a killed program, a power cut) in the
// program's own folders go at the next start, backup or restore: those named with the program's own
// prefix, and those of the former names where the name tells they were the program's. In a folder the
// user chose for a backup only the copy left for that very target goes. Every other file stays, however
// its name looks: a user's hidden ".notes.db.backup" is no copy of the program's.
TEST_F(BackupRestoreTest, StaleCopiesOfAnInterruptedBackupOrRestoreAreRemoved)
{
    QDir().mkpath(m_folder.file("Backup"));
    QDir().mkpath(m_folder.file("usb"));
    // These lie in the Project and Backup folders only, because there the name alone decides that
    // a file is a leftover copy.
    const QStringList stale { "Project/.qelcfg-restore-Ab12Cd.db",
        "Project/.qelcfg-restore-Ab12Cd.db-journal", "Project/.qelcfg-copy-QelFireSystem.db.x9Y8z7",
        "Backup/.qelcfg-copy-b1.db.Qw12Er",
        "Backup/.qelcfg-copy-QelFireSystem.before-restore.20240102-030405.db.a1B2c3",
        // Former names, of copies only the program made.
        "Project/.restore-Ab12Cd.db", "Project/.restore-Ab12Cd.db-journal",
        "Project/.QelFireSystem.db.x9Y8z7", "Backup/.QelFireSystem.before-restore.20240102-030405.db.Qw12Er",
        "Backup/.QelFireSystem.interrupted.20240102-030405-2.db.Qw12Er" };
    // Near misses: a visible file with a random ending, hidden files without the program's prefix,
    // and files in the usb folder that have a program name but belong to another target.
    const QStringList kept { "Project/.hidden-note", "Backup/b1.db", "Backup/.b1.db.note",
        "Project/x.db.Qw12Er", "Backup/.b1.db.Qw12Er", "Backup/.notes.db.backup", "Project/.notes.db.backup",
        "usb/.notes.db.backup", "usb/.qelcfg-copy-other.db.Qw12Er", "usb/.restore-Ab12Cd.db" };
    // Carries the name b1.db, so it goes only when a backup is written to usb/b1.db; the other
    // cases expect it to stay.
    const QString leftInUsb = "usb/.qelcfg-copy-b1.db.Qw12Er";
    // Lays out the whole set again before each case, which also brings back the files the case
    // before removed.
    const auto lay = [&] {
        for (const QString& name : stale + kept + QStringList { leftInUsb }) {
            QFile f(m_folder.file(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("copy");
        }
    };
    // Keeps the order in which the files were laid, so the result can be compared directly with
    // the kept files followed by the one in usb.
    const auto remaining = [&] {
        QStringList left;
        for (const QString& name : stale + kept + QStringList { leftInUsb })
            if (QFile::exists(m_folder.file(name)))
                left << name;
        return left;
    };
    const auto backUpTo = [&](const QString& target) {
        m_prompter.answerMsgBox(prompter::vbNo)
            .answerSave(m_folder.file(target))
            .answerMsgBox("数据库备份成功!", prompter::vbOK);
        EXPECT_TRUE(m_db->BackUp());
        EXPECT_EQ(zoneText(m_folder.file(target)), "project");
    };
    struct Case {
        const char* name;
        std::function<void()> run;
        QStringList left;
    };
    const Case cases[] = {
        { "start",
            [&] {
                // This case opens the project with an object of its own, so the fixture's
                // connection is closed first; the loop opens it again at the end.
                m_db->CloseDb();
                ClsDatabase start;
                QString problem;
                EXPECT_TRUE(start.OpenProject(&problem)) << problem.toStdString();
            },
            kept + QStringList { leftInUsb } },
        { "backup into the backup folder", [&] { backUpTo("Backup/b1.db"); },
            kept + QStringList { leftInUsb } },
        { "backup into a folder of the user's", [&] { backUpTo("usb/b1.db"); }, kept },
        { "restore",
            [&] {
                // A cancelled restore comes first and a complete one follows; the files are looked
                // at after both, when just the leftover copies may be gone.
                m_prompter.answerMsgBox(prompter::vbNo).cancelFile();
                m_db->Restore();
                m_prompter.answerMsgBox(prompter::vbNo)
                    .answerOpen(makeProjectCopy("other.db", "restored"))
                    .answerMsgBox(prompter::vbOK);
                EXPECT_TRUE(m_db->Restore());
            },
            kept + QStringList { leftInUsb } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay();
        c.run();
        // Compared as one joined text, so that a failure prints all the names at once.
        EXPECT_EQ(remaining().join(' ').toStdString(), c.left.join(' ').toStdString());
        if (m_db->State() != ClsDatabase::adStateOpen) {
            ASSERT_TRUE(m_db->OpenDb());
        }
    }
}

TEST_F(BackupRestoreTest, RestoreReplacesTheProjectAndReloadsIt)
{
    const QString source = makeProjectCopy("Backup/good.db", "restored");
    // A stale journal of the old file must not be applied to the restored one.
    QFile journal(dbPath() + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(512, 'j'));
    journal.close();
    m_prompter.answerMsgBox(prompter::vbNo).answerOpen(source).answerMsgBox(prompter::vbOK);
    EXPECT_TRUE(m_db->Restore());
    EXPECT_EQ(m_reloads, 1);
    // The connection has to be open again after the file under it was exchanged, and the query
    // that follows runs through it to show that it reads the restored file.
    EXPECT_EQ(m_db->State(), ClsDatabase::adStateOpen);
    Recordset rs;
    ASSERT_EQ(m_db->OpenRecordSet("select * from zoneinfo", rs), 1);
    EXPECT_EQ(rs.Value("Description").toString(), "restored");
    EXPECT_EQ(m_prompter.shown().at(1).file.title, "restore database from...");
    EXPECT_FALSE(QFile::exists(dbPath() + "-journal"));
    // The replaced project stays in the backup folder, and the message says where.
    const QStringList kept
        = QDir(m_folder.file("Backup")).entryList({ "QelFireSystem.before-restore.*.db" }, QDir::Files);
    // The name of the kept file is matched by a pattern, as its middle part varies; exactly one
    // restore has run, so exactly one file must match.
    ASSERT_EQ(kept.size(), 1);
    const QString keptPath = m_folder.file("Backup/" + kept[0]);
    EXPECT_EQ(zoneText(keptPath), "project");
    EXPECT_EQ(m_prompter.shown().at(2).text,
        "数据库已经恢复，项目已从恢复的数据库重新载入!\n恢复前的项目文件保存在 "
            + QDir::toNativeSeparators(keptPath));
    EXPECT_EQ(m_prompter.shown().at(2).title, "提示");
    // Nothing else is left behind.
    EXPECT_EQ(QDir(m_folder.file("Project")).entryList(QDir::Files | QDir::Hidden),
        QStringList { "QelFireSystem.db" });
}

// A backup copied while a save ran (its journal beside it) is restored as it was before that save; the
// chosen file and its journal stay as they are.
TEST_F(BackupRestoreTest, RestoreOfACopyTakenDuringASaveTakesItBeforeThatSave)
{
    const QString source = m_folder.file("Backup/during-save.db");
    {
        // The save runs in a file of its own, so the project that is restored into has no part in
        // it.
        ClsDatabase saving(m_folder.file("saving.db"));
        ASSERT_TRUE(saving.OpenDb());
        // Executed outside a transaction and so stored at once; this is the state the restore has
        // to bring back.
        ASSERT_TRUE(saving.Execute(
            "INSERT INTO zoneinfo (ControllerID, ZoneNumber, Description) VALUES (1, 1, ?)", { "before" }));
        // A small page cache: the save writes into the file before it commits.
        ASSERT_TRUE(saving.Execute("PRAGMA cache_size = 8"));
        ASSERT_TRUE(saving.BeginTrans());
        ASSERT_TRUE(saving.Execute("UPDATE zoneinfo SET Description = ?", { "half saved" }));
        // Two thousand rows need far more than eight pages, so SQLite writes changed pages into
        // the file and, before that, their former content into the journal.
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(saving.Execute("INSERT INTO deviceinfo (ControllerID, Description) VALUES (1, ?)",
                { QString("row %1 ").arg(i).repeated(10) }));
        // Without content in the journal the copies below would not show a save in progress, and
        // the test would prove nothing.
        ASSERT_GT(QFileInfo(m_folder.file("saving.db-journal")).size(), 0);
        QDir().mkpath(m_folder.file("Backup"));
        ASSERT_TRUE(QFile::copy(m_folder.file("saving.db"), source));
        // SQLite finds a journal by the name of its database, so the copy has to be called like
        // the copied file with -journal added.
        ASSERT_TRUE(QFile::copy(m_folder.file("saving.db-journal"), source + "-journal"));
        saving.RollbackTrans();
    }
    // Both files are kept for comparison, because opening the chosen one directly would let SQLite
    // play its journal back into it and then delete the journal.
    const QByteArray file = Bytes(source);
    const QByteArray journal = Bytes(source + "-journal");
    m_prompter.answerMsgBox(prompter::vbNo).answerOpen(source).answerMsgBox(prompter::vbOK);
    EXPECT_TRUE(m_db->Restore()) << m_prompter.shown().back().text.toStdString();
    EXPECT_EQ(zoneText(dbPath()), "before");
    // The rows of the unfinished save may have reached the copied file; none of them may arrive in
    // the project.
    EXPECT_EQ(Scalar(dbPath(), "SELECT count(*) FROM deviceinfo").toInt(), 0);
    EXPECT_EQ(Bytes(source), file);
    EXPECT_EQ(Bytes(source + "-journal"), journal);
    EXPECT_FALSE(QFile::exists(dbPath() + "-journal"));
}

// Only the start of the message is compared, so a row can leave out the details that follow it.
struct RefusedCase {
    const char* name;
    QStringList sql; // builds the chosen file; empty = raw bytes below
    QByteArray bytes;
    const char* messageStart;
};

TEST_F(BackupRestoreTest, RestoreRefusesEveryOtherFileAndLosesNothing)
{
    // The signature has 15 characters and replaces as many zero bytes from offset 4, so the array
    // stays 2048 bytes long.
    QByteArray access(2048, '\0');
    access.replace(4, 15, "Standard Jet DB");
    // The rows get further one by one, from an old table and raw bytes through foreign tables and
    // foreign columns to a full project schema that fails by the single value 'abc'.
    const RefusedCase cases[] = {
        { "older.db", { "CREATE TABLE building_struct(ID INTEGER)" }, {},
            "数据库选择错误，选择的是1.5版之前的数据库！" },
        // An Access signature and nothing of an Access file behind it: a damaged file.
        { "access.mdb", {}, access, "数据库选择错误，选择的文件不是有效的项目数据库！\nAccess数据库文件" },
        { "junk.db", {}, QByteArray(2048, 'j'), "数据库选择错误，选择的文件不是有效的项目数据库！" },
        { "other.db", { "CREATE TABLE something(a INTEGER)" }, {},
            "数据库选择错误，选择的文件不是有效的项目数据库！" },
        // The project's table names with columns of another program.
        { "names-only.db", ForeignColumns(), {},
            "数据库选择错误，选择的文件不是有效的项目数据库！\n表 controllerinfo 缺少列 ID" },
        // A real backup with a value no loader can take.
        { "abc.db", ProjectShape({ "INSERT INTO controllerinfo (ID, ControllerID, ControllerType) VALUES (1, 1, 50)",
                        "INSERT INTO controllerinfo (ID, ControllerID, ControllerType) VALUES (2, 2, 'abc')" }),
            {}, "数据库选择错误，选择的文件不是有效的项目数据库！\n表 controllerinfo 的列 ControllerType 有不是整数的值 “abc”" },
    };
    for (const RefusedCase& c : cases) {
        const QString path = m_folder.file(QString("Backup/") + c.name);
        QDir().mkpath(m_folder.file("Backup"));
        if (!c.sql.isEmpty()) {
            RunSql(path, c.sql);
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        // Drops the dialogs of the row before, so that position 2 is this row's message.
        m_prompter.clear();
        m_prompter.answerMsgBox(prompter::vbNo).answerOpen(path).answerMsgBox(prompter::vbOK);
        EXPECT_FALSE(m_db->Restore()) << c.name;
        ASSERT_EQ(m_prompter.shown().size(), 3u) << c.name;
        EXPECT_TRUE(m_prompter.shown()[2].text.startsWith(QString::fromUtf8(c.messageStart)))
            << c.name << ": " << m_prompter.shown()[2].text.toStdString();
        EXPECT_EQ(m_prompter.shown()[2].title, "QelCfg");
        EXPECT_EQ(zoneText(dbPath()), "project") << c.name;
        EXPECT_EQ(m_db->State(), ClsDatabase::adStateOpen);
        // Nothing but the project file may be left, not even a hidden working copy of the refused
        // file.
        EXPECT_EQ(QDir(m_folder.file("Project")).entryList(QDir::Files | QDir::Hidden),
            QStringList { "QelFireSystem.db" });
    }
    // Checked after all rows: a refused file must not make the program load its project again.
    EXPECT_EQ(m_reloads, 0);
}

TEST_F(BackupRestoreTest, NoBackUpOrRestoreWhileASaveIsRunning)
{
    const QString other = makeProjectCopy("other.db", "other");
    ASSERT_TRUE(m_db->BeginTrans());
    ASSERT_TRUE(m_db->Execute("UPDATE zoneinfo SET Description = ?", { "saving" }));
    // No dialog: the scripted prompter fails the test on any unexpected dialog.
    m_prompter.answerMsgBox("保存当前的定义吗?", prompter::vbNo);
    // Only the question about saving has an answer queued. The refusal has to come before the file
    // dialog, which would find none and fail the test.
    EXPECT_FALSE(m_db->BackUp());
    m_prompter.answerMsgBox("保存当前的定义吗?", prompter::vbNo);
    EXPECT_FALSE(m_db->Restore());
    // The save goes on undisturbed and ends in the project file.
    EXPECT_EQ(m_db->State(), ClsDatabase::adStateOpen);
    // Adds to the uncommitted "saving", so the later "saving+done" shows that both updates ran in
    // one unbroken transaction.
    ASSERT_TRUE(m_db->Execute("UPDATE zoneinfo SET Description = Description || ?", { "+done" }));
    ASSERT_TRUE(m_db->CommitTrans());
    EXPECT_EQ(zoneText(dbPath()), "saving+done");
    EXPECT_EQ(zoneText(other), "other");
    // Nothing was written to the backup folder, neither by the refused backup nor as a kept copy
    // by the refused restore.
    EXPECT_TRUE(QDir(m_folder.file("Backup")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(m_reloads, 0);
}

TEST_F(BackupRestoreTest, RestoreCancelledOrFailingChangesNothing)
{
    m_prompter.answerMsgBox(prompter::vbNo).cancelFile();
    EXPECT_FALSE(m_db->Restore());
    EXPECT_EQ(m_db->State(), ClsDatabase::adStateOpen);

    // The copy cannot land: the target is a folder.
    const QString source = makeProjectCopy("Backup/good.db", "restored");
    // The chosen file is valid and the target is a folder, so the restore passes its checks and
    // fails only when it puts the copy in place.
    QDir().mkpath(m_folder.file("Project/AFolder"));
    // No third answer is queued, because this failure is written to FrmMsgBox and shown in no
    // dialog.
    m_prompter.answerMsgBox(prompter::vbNo).answerOpen(source);
    EXPECT_FALSE(m_db->Restore(m_folder.file("Project/AFolder")));
    EXPECT_TRUE(FrmMsgBox::Text().startsWith(kDbError));
    EXPECT_EQ(zoneText(dbPath()), "project");
    EXPECT_EQ(m_reloads, 0);
    // The connection has to be usable again after the failed restore, on the project as it was.
    EXPECT_EQ(m_db->State(), ClsDatabase::adStateOpen);
}

} // namespace
