// The Access project converter: a project of the current schema read through a table source becomes a
// SQLite project; the project database converts an Access project file at start-up and on restore.
// Access files cannot be written here, so the current-schema source is a SQLite file and the
// database's converter is pointed at it; the reading of Access files is tried on a real Access file
// without project tables and on damaged copies of it.
#include "AccessFileReader.h"
#include "AccessProjectConverter.h"
#include "AccessReaderProgram.h"
#include "ClsDatabase.h"
#include "DamagedAccessFiles.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "OldDatabaseFixture.h"
#include "ProjectSchema.h"
#include "SqliteTableSource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace
{
// A project of the current schema as the earlier program kept it: upper-case column names, an
// extra column, the newer tables missing, Yes/No values.
void WriteCurrentProject(OldDatabase& db)
{
    // CONTROLLERINFO is spelled in capitals here and read back as controllerinfo in the tests, so
    // the conversion has to find tables and columns whatever their case. OldColumn holds a value
    // too, and must not stop the copy.
    db.exec("CREATE TABLE CONTROLLERINFO(ID INTEGER, CONTROLLERID INTEGER, ControllerType INTEGER, "
            "ControllerName TEXT, Description TEXT, MasterController INTEGER, StartZone INTEGER, OldColumn TEXT)");
    // ID 3 and CONTROLLERID 1 differ on purpose: a converted row with ID 3 shows that the number
    // was carried over, not given out anew from 1.
    db.insert("CONTROLLERINFO", { 3, 1, 50, "03_一号机", "一号机", 1, 0, "x" });
    db.exec("CREATE TABLE loopinfo(ControllerID INTEGER, LoopNumber INTEGER, Description TEXT)");
    db.insert("loopinfo", { 1, 1, "回路 001" });
    db.exec("CREATE TABLE zoneinfo(ControllerID INTEGER, ZoneNumber INTEGER, BackColor INTEGER, ForeColor INTEGER, "
            "Description TEXT)");
    db.insert("zoneinfo", { 1, 0, 16777215, 0, "分区 0" });
    db.exec("CREATE TABLE deviceinfo(ControllerID INTEGER, DeviceNumber TEXT, DeviceType INTEGER, onecode INTEGER, "
            "LoopNumber INTEGER, Description TEXT, RegisteredFlag INTEGER)");
    db.insert("deviceinfo", { 1, "301001", 3, 1, 1, "烟感", 1 });
    db.exec("CREATE TABLE DeviceType(DeviceTypeID INTEGER, DeviceTypeName TEXT, ImageID INTEGER)");
    db.insert("DeviceType", { 0, "未定义", 0 });
    db.insert("DeviceType", { 3, "感烟", 3 });
    // KeyInfo, repeaterinfo and netnodeinfo exist but get no rows. That is a different case from a
    // table the file lacks altogether, such as MultiKzinfo.
    db.exec("CREATE TABLE KeyInfo(ID INTEGER, ControllerID INTEGER, DeviceNumber TEXT, KeyNum INTEGER)");
    db.exec("CREATE TABLE equationinfo(ControllerID INTEGER, EquationID INTEGER, EquationType INTEGER, "
            "Content TEXT)");
    // The content has tabs between its parts; the test compares the whole string, so a conversion
    // that trims or splits it is noticed.
    db.insert("equationinfo", { 1, 1, 0, "001\t01001003\t=\t0100200501" });
    db.exec("CREATE TABLE repeaterinfo(ControllerID INTEGER, DeviceNumber TEXT, SerialNumber INTEGER, "
            "Description TEXT)");
    db.exec("CREATE TABLE netnodeinfo(ControllerID INTEGER, DeviceNumber TEXT, SerialNumber INTEGER, "
            "Description TEXT)");
}

// A real Access file without the older table, which the project database takes for an Access project.
bool CopyAccessSample(const QString& path)
{
    const QString sample = damaged_access::Sample("DateTestDatabase.mdb");
    // QFile::copy does not overwrite, so `path` must not exist yet. A missing sample and a failed
    // copy both give false, on which the callers skip their test.
    return !sample.isEmpty() && QFile::copy(sample, path);
}

// A file with the signature of an Access file, for the start-up conversion (which reads nothing else).
void WriteAccessLookalike(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four zero bytes put the signature at offset 4; with its 15 characters and the 2048 zero
    // bytes after it the file is 2067 bytes long.
    QByteArray bytes(4, '\0');
    bytes += "Standard Jet DB";
    bytes += QByteArray(2048, '\0');
    f.write(bytes);
}
} // namespace

// The converter is set on the ClsDatabase class, not on one database object, so what a test sets
// would stay in force for the tests after it. The fixture therefore clears it after each test.
class AccessProjectConverterTest : public OldDatabaseTest
{
protected:
    void TearDown() override
    {
        // Cleared before the base class tears down, so that nothing done there can still run a
        // converter bound to this test's files.
        ClsDatabase::SetAccessConverter({});
        OldDatabaseTest::TearDown();
    }
    // Points the project database's converter at the current-schema SQLite file `source`.
    void convertFrom(const QString& source)
    {
        // `source` is captured by value because the converter runs later, when the caller's string
        // may be gone. The path of the Access file is ignored: whatever file sets off the
        // conversion, the rows come from `source`. If it does not open, Convert is not run and
        // `error` has the reason from Open.
        ClsDatabase::SetAccessConverter([source](const QString&, const QString& target, QString* error) {
            SqliteTableSource s;
            return s.Open(source, error) && AccessProjectConverter::Convert(s, target, error);
        });
    }
};

TEST_F(AccessProjectConverterTest, CopiesEveryProjectTableIntoTheCurrentSchema)
{
    OldDatabase access(oldPath("access.db"));
    WriteCurrentProject(access);
    SqliteTableSource source;
    ASSERT_TRUE(source.Open(access.path()));
    const QString target = oldPath("converted.db");
    QString error;
    ASSERT_TRUE(AccessProjectConverter::Convert(source, target, &error)) << error.toStdString();

    // Examined before OpenDb, so the answer is about the file as the converter left it.
    EXPECT_EQ(ClsDatabase::ExamineFile(target), ClsDatabase::FileKind::CurrentProject);
    ClsDatabase converted(target);
    ASSERT_TRUE(converted.OpenDb());
    Recordset rs;
    // OpenRecordSet gives the number of rows. The ASSERT ends the test on any other count, since
    // the values below need a row to be read from. The one recordset serves all the queries and is
    // closed before the next.
    ASSERT_EQ(converted.OpenRecordSet(
                  "SELECT ID, ControllerID, ControllerType, ControllerName, MasterController FROM controllerinfo", rs),
        1);
    EXPECT_EQ(rs.Value("ControllerName").toString(), "03_一号机");
    EXPECT_EQ(rs.Value("ID").toInt(), 3);
    EXPECT_EQ(rs.Value("MasterController").toInt(), 1);
    rs.Close();
    EXPECT_EQ(converted.OpenRecordSet("SELECT Description, RegisteredFlag FROM deviceinfo", rs), 1);
    EXPECT_EQ(rs.Value("Description").toString(), "烟感");
    rs.Close();
    EXPECT_EQ(converted.OpenRecordSet("SELECT DeviceTypeName FROM DeviceType WHERE DeviceTypeID = 3", rs), 1);
    EXPECT_EQ(rs.Value("DeviceTypeName").toString(), "感烟") << "the file's own catalogue is kept";
    rs.Close();
    EXPECT_EQ(converted.OpenRecordSet("SELECT Content FROM equationinfo", rs), 1);
    EXPECT_EQ(rs.Value("Content").toString(), "001\t01001003\t=\t0100200501");
    rs.Close();
    // WriteCurrentProject makes no such table, so it cannot have been copied from the source.
    EXPECT_TRUE(converted.TableExists("MultiKzinfo")) << "tables the file lacks are made empty";
}

// The source is a sound database that opens without trouble, so it is Convert itself that refuses
// it, for want of controllerinfo. The target holds plain text beforehand, which shows whether a
// refused conversion touched it.
TEST_F(AccessProjectConverterTest, AFileWithoutTheProjectTablesIsRefusedAndTheTargetKept)
{
    OldDatabase other(oldPath("other.db"));
    other.exec("CREATE TABLE Shippers(ID INTEGER)");
    SqliteTableSource source;
    ASSERT_TRUE(source.Open(other.path()));
    const QString target = oldPath("kept.db");
    {
        // The block closes the file, and so writes its bytes out, before Convert is given the same
        // path.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    QString error;
    EXPECT_FALSE(AccessProjectConverter::Convert(source, target, &error));
    EXPECT_EQ(error, "文件中没有项目数据表 controllerinfo");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
    // Hidden files are listed as well, so a left-over whose name begins with a dot is also found.
    EXPECT_EQ(QDir(m_oldDir.path()).entryList(QDir::Files | QDir::Hidden).filter(".convert").size(), 0)
        << "no temporary file is left";
}

TEST_F(AccessProjectConverterTest, RealAccessFileWithoutProjectTablesIsRefused)
{
#ifdef QEL_MDB_FIXTURES
    QString error;
    EXPECT_FALSE(AccessProjectConverter::ConvertFile(
        QStringLiteral(QEL_MDB_FIXTURES "/DateTestDatabase.mdb"), oldPath("x.db"), &error));
    // The same message as for the SQLite source: the Access file was read, and was refused for its
    // contents rather than for a reading error.
    EXPECT_EQ(error, "文件中没有项目数据表 controllerinfo");
    EXPECT_FALSE(QFile::exists(oldPath("x.db")));
#else
    GTEST_SKIP() << "the sample Access files are not beside the checkout";
#endif
}

TEST_F(AccessProjectConverterTest, StartUpConvertsTheAccessProjectWhenThereIsNoDatabase)
{
    OldDatabase access(oldPath("access.db"));
    WriteCurrentProject(access);
    convertFrom(access.path());
    // The open database is let go before its file is removed; the next OpenDb then finds no
    // database and turns to the Access project.
    ModPublic::ReleaseDatabase();
    ASSERT_TRUE(QFile::remove(ClsDatabase::DefaultDatabasePath()));
    // The signature is enough here: it makes the file count as an Access project, and convertFrom
    // supplies the rows.
    WriteAccessLookalike(ClsDatabase::AccessProjectPath());
    ASSERT_TRUE(ModPublic::g_objDatabase().OpenDb());
    EXPECT_EQ(scalar("SELECT ControllerName FROM controllerinfo").toString(), "03_一号机");
    EXPECT_TRUE(QFile::exists(ClsDatabase::AccessProjectPath())) << "the Access file is left as it was";
}

TEST_F(AccessProjectConverterTest, StartUpWithAFailedConversionSaysSoAndStartsEmpty)
{
    OldDatabase other(oldPath("other.db"));
    other.exec("CREATE TABLE Shippers(ID INTEGER)");
    convertFrom(other.path());
    ModPublic::ReleaseDatabase();
    ASSERT_TRUE(QFile::remove(ClsDatabase::DefaultDatabasePath()));
    WriteAccessLookalike(ClsDatabase::AccessProjectPath());
    // A failed conversion does not fail the start: OpenDb still succeeds, on an empty project, and
    // the failure is told in the message box.
    ASSERT_TRUE(ModPublic::g_objDatabase().OpenDb());
    EXPECT_TRUE(FrmMsgBox::Text().contains("Access格式的项目数据库转换失败："));
    EXPECT_EQ(count("controllerinfo"), 0);
    EXPECT_TRUE(QFile::exists(ClsDatabase::AccessProjectPath()));
}

TEST_F(AccessProjectConverterTest, RestoreOfAnAccessProjectRestoresItsConversion)
{
    OldDatabase access(oldPath("access.db"));
    WriteCurrentProject(access);
    convertFrom(access.path());
    const QString chosen = oldPath("backup.mdb");
    if (!CopyAccessSample(chosen))
        GTEST_SKIP() << "the sample Access files are not beside the checkout";
    // The answers are queued before Restore, which asks its questions while it runs: save the
    // current project (no), which file, and the closing message.
    m_prompter->answerMsgBox("保存当前的定义吗?", prompter::vbNo);
    m_prompter->answerOpen(chosen);
    m_prompter->answerMsgBox(prompter::vbOK);
    EXPECT_TRUE(ModPublic::g_objDatabase().Restore());
    // Only the start of the closing message is compared; further text may follow it.
    EXPECT_TRUE(m_prompter->shown().back().text.startsWith("数据库已经恢复，项目已从恢复的数据库重新载入!"));
    EXPECT_EQ(scalar("SELECT ControllerName FROM controllerinfo").toString(), "03_一号机");
    EXPECT_EQ(QDir(ClsDatabase::BackupFolder()).entryList(QDir::Files | QDir::Hidden).filter(".restore").size(), 0)
        << "the converted copy is removed";
}

TEST_F(AccessProjectConverterTest, RestoreOfAnAccessFileThatIsNoProjectIsRefused)
{
    OldDatabase other(oldPath("other.db"));
    other.exec("CREATE TABLE Shippers(ID INTEGER)");
    convertFrom(other.path());
    // A row of the current project, read again at the end to show that the refused restore
    // replaced nothing.
    Exec("INSERT INTO controllerinfo (ID, ControllerID, ControllerName) VALUES (1, 1, 'kept')");
    const QString chosen = oldPath("other.mdb");
    if (!CopyAccessSample(chosen))
        GTEST_SKIP() << "the sample Access files are not beside the checkout";
    m_prompter->answerMsgBox("保存当前的定义吗?", prompter::vbNo);
    m_prompter->answerOpen(chosen);
    // The expected text is the fixed beginning followed by the converter's own error, here the
    // missing controllerinfo table.
    m_prompter->answerMsgBox("Access格式的项目数据库转换失败：文件中没有项目数据表 controllerinfo", prompter::vbOK);
    EXPECT_FALSE(ModPublic::g_objDatabase().Restore());
    EXPECT_EQ(scalar("SELECT ControllerName FROM controllerinfo").toString(), "kept");
}

// A damaged Access file makes the reader loop: it is stopped at its time limit, the file is called
// damaged in one message, and the project and the program go on.
class DamagedAccessProjectTest : public AccessProjectConverterTest
{
protected:
    void SetUp() override
    {
        AccessProjectConverterTest::SetUp();
        // A skip in SetUp keeps the test body from running; TearDown still follows.
        if (!damaged_access::SamplesPresent())
            GTEST_SKIP() << "the sample Access files are not beside the checkout";
        // Unlike the tests above, these do not use convertFrom: the damaged file itself has to be
        // read, so the program's own converter is put in place. The inherited TearDown clears it
        // again.
        AccessProjectConverter::Install();
        // Started last, so the time measured covers the test body, the writing of the damaged copy
        // included, but not the fixture's set-up.
        m_clock.start();
    }
    // Within the reader's time limit, with a margin for the rest.
    void expectAnsweredInTime()
    {
        // 3000 ms for the reader and 2000 ms for the rest: the answer must come in under 5000 ms.
        EXPECT_LT(m_clock.elapsed(), damaged_access::ShortReaderLimits::kAnswerMilliseconds);
    }

    // As a member it shortens the limits before SetUp runs and puts the earlier ones back after
    // TearDown, so they hold for the whole test.
    damaged_access::ShortReaderLimits m_limits;
    QElapsedTimer m_clock;
};

TEST_F(DamagedAccessProjectTest, RestoreSaysTheFileIsDamagedAndKeepsTheProject)
{
    if (!damaged_access::kEndlessAsShipped)
        GTEST_SKIP() << "the reader comes to an end on this file here (sanitizer build)";
    Exec("INSERT INTO controllerinfo (ID, ControllerID, ControllerName) VALUES (1, 1, 'kept')");
    const QString chosen = oldPath("endless.mdb");
    // One byte far behind the signature is changed, so the file still looks like an Access file
    // and the reader is started on it.
    ASSERT_TRUE(damaged_access::Write(damaged_access::kEndless, chosen));
    m_prompter->answerMsgBox("保存当前的定义吗?", prompter::vbNo);
    m_prompter->answerOpen(chosen);
    // A file that cannot be read is reported as a wrong choice of database, with the reader's
    // reason on a second line, not as a failed conversion.
    m_prompter->answerMsgBox(
        QStringLiteral("数据库选择错误，选择的文件不是有效的项目数据库！\n") + AccessFileReader::kDamaged,
        prompter::vbOK);
    EXPECT_FALSE(ModPublic::g_objDatabase().Restore());
    expectAnsweredInTime();
    EXPECT_EQ(scalar("SELECT ControllerName FROM controllerinfo").toString(), "kept");
}

TEST_F(DamagedAccessProjectTest, StartUpSaysTheAccessProjectIsDamagedAndStartsEmpty)
{
    if (!damaged_access::kEndlessAsShipped)
        GTEST_SKIP() << "the reader comes to an end on this file here (sanitizer build)";
    ModPublic::ReleaseDatabase();
    ASSERT_TRUE(QFile::remove(ClsDatabase::DefaultDatabasePath()));
    ASSERT_TRUE(damaged_access::Write(damaged_access::kEndless, ClsDatabase::AccessProjectPath()));
    ASSERT_TRUE(ModPublic::g_objDatabase().OpenDb());
    expectAnsweredInTime();
    // At start-up nobody has chosen a file, and the message names it: beginning, path with the
    // platform's separators, a colon, then the reader's reason.
    const QString expected = QStringLiteral("Access格式的项目数据库转换失败：")
        + QDir::toNativeSeparators(ClsDatabase::AccessProjectPath()) + QStringLiteral(": ")
        + AccessFileReader::kDamaged;
    EXPECT_TRUE(FrmMsgBox::Text().contains(expected)) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(count("controllerinfo"), 0);
    EXPECT_TRUE(QFile::exists(ClsDatabase::AccessProjectPath())) << "the Access file is left as it was";
}
