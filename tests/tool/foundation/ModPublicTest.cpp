/*
 * Checks the ModPublic helpers against exact expected results, from text padding and number
 * searches to the COM port setting, the device type catalogues and the busy cursor. Much of the
 * state involved is global: the running and cancel flags, the message text, the open database, the
 * catalogues and the environment. The tests therefore set what they depend on first, and reset or
 * release much of it before they end. Tests that read the ini file or the database create a
 * TestProgramFolder before they call the code under test.
 */
#include "ModPublic.h"

#include "ClsDatabase.h"
#include "FrmMsgBox.h"
#include "ModSort.h"
#include "ScriptedPrompter.h"
#include "TestProgramFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

using namespace ModPublic;

namespace
{

struct PadCase {
    const char* s;
    const char* fill;
    int length;
    int side;
    const char* expected;
};

TEST(ModPublicTexts, PadString)
{
    // Side 1 puts the fill on the left, side 0 on the right. A text longer than the length is not
    // cut but replaced by fill alone, so 12345 at length 3 gives 000, while one of exactly that
    // length comes back unchanged. Of a longer fill the first character is repeated, and an empty
    // fill gives an empty result.
    const PadCase cases[] = {
        { "7", "0", 3, 1, "007" },
        { "7", "0", 3, 0, "700" },
        { "12345", "0", 3, 1, "000" },
        { "abc", "0", 3, 1, "abc" },
        { "7", "xy", 3, 1, "xx7" },
        { "7", "", 3, 1, "" },
    };
    for (const PadCase& c : cases)
        EXPECT_EQ(PadString(c.s, c.fill, c.length, c.side), QString::fromUtf8(c.expected))
            << c.s << " " << c.length << " " << c.side;
}

TEST(ModPublicTexts, FitTruncateMaskDigits)
{
    // The mask's length sets the length of the result: an excess is cut from the right, 12345 to
    // 123, and a shortage is filled on the left, 5 to 005.
    EXPECT_EQ(FitString("000", "0", "12345"), "123");
    EXPECT_EQ(FitString("000", "0", "5"), "005");
    EXPECT_EQ(FitString("000", "0", "123"), "123");
    EXPECT_EQ(TruncateString("abcdef", 3), "abc");
    EXPECT_EQ(TruncateString("ab", 3), "ab");
    EXPECT_EQ(MaskNonDigits("12a#&-"), "12*#&*");
    // An empty text has no character that could fail the check, so it counts as all digits.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12a"));
}

TEST(ModPublicTexts, IsValidEquationCode)
{
    QString code = "0101s2";
    EXPECT_TRUE(IsValidEquationCode(code));
    EXPECT_EQ(code, "0101S2"); // upper-cased in the caller's variable
    // With the star counted, eight characters pass and nine are refused. An empty code is valid.
    struct Case {
        const char* code;
        bool valid;
    } cases[] = { { "01012*", true }, { "12345678*", false }, { "1234567*", true }, { "0101?2", false },
        { "", true }, { "g&#", true } };
    for (const Case& c : cases) {
        QString s = c.code;
        EXPECT_EQ(IsValidEquationCode(s), c.valid) << c.code;
    }
}

struct Numbered {
    int n;
};

TEST(ModPublicNumbers, FirstFreeNumbers)
{
    auto num = [](const Numbered& x) { return x.n; };
    Collection<Numbered> zones;
    zones.Add({ 5 });
    zones.Add({ 6 });
    // 5 and 6 are taken, so the search from 5 moves on to 7; a free start such as 1000 is returned
    // as it is.
    EXPECT_EQ(FirstFreeZoneNumber(zones, 5, num), 7);
    EXPECT_EQ(FirstFreeZoneNumber(zones, 1000, num), 1000);

    Collection<Numbered> loops;
    for (int n = 1; n <= 99; ++n)
        loops.Add({ n });
    EXPECT_EQ(FirstFreeLoopNumber(loops, num), 99); // 100 is given as 99
    loops.Add({ 100 });
    EXPECT_EQ(FirstFreeLoopNumber(loops, num), 101);
    Collection<Numbered> two;
    // The gap before the first item counts: with 2 and 3 taken the answer is 1, not 4.
    two.Add({ 2 });
    two.Add({ 3 });
    EXPECT_EQ(FirstFreeLoopNumber(two, num), 1);
}

TEST(ModPublicNumbers, ZoneInsertIndex)
{
    auto num = [](const Numbered& x) { return QVariant(x.n); }; // numbers may come as variants
    Collection<Numbered> zones;
    for (int n : { 1, 3, 8 })
        zones.Add({ n });
    // 5 falls between 3 and 8 and gives 2, the place of 3 counted from 1. A number below the
    // others and an empty collection both give 1, not 0.
    EXPECT_EQ(ZoneInsertIndex(zones, 5, num), 2);
    EXPECT_EQ(ZoneInsertIndex(zones, 0, num), 1);
    EXPECT_EQ(ZoneInsertIndex(Collection<Numbered>(), 5, num), 1);
}

// Offers the two members that are enough for HasRelationMark, so the scan can be tested without a
// widget. The row is ignored and the column is not range-checked, so a read past the last cell
// would be undefined behaviour.
struct FakeGrid {
    std::vector<QString> cells;
    int Cols() const { return static_cast<int>(cells.size()); }
    QString TextMatrix(int, int col) const { return cells[static_cast<std::size_t>(col)]; }
};

TEST(ModPublicGrid, HasRelationMark)
{
    const FakeGrid grid { { "", "a", " == ", "b", "c" } };
    // The mark is in column 2 and the limit column itself is excluded, so limit 2 finds nothing
    // and limit 3 does. Limit 9 lies beyond the five columns, where the scan has to stay within
    // Cols(). Spaces around the mark do not matter.
    EXPECT_FALSE(HasRelationMark(grid, 1, 1));
    EXPECT_FALSE(HasRelationMark(grid, 1, 2));
    EXPECT_TRUE(HasRelationMark(grid, 1, 3));
    EXPECT_TRUE(HasRelationMark(grid, 1, 9));
    EXPECT_TRUE(IsRelationMark("=x"));
    EXPECT_FALSE(IsRelationMark("=y"));
}

TEST(ModPublicSort, QuickSortSortsARange)
{
    std::vector<int> v { 9, 5, 7, 1, 3, 8, 2 };
    // Both bounds are inclusive and count from zero: 5, 7, 1, 3, 8 are sorted, while the 9 before
    // and the 2 after them stay put.
    ModSort::QuickSort(v, 1, 5);
    EXPECT_EQ(v, (std::vector<int> { 9, 1, 3, 5, 7, 8, 2 }));
    std::vector<int> all { 4, 4, 2, 9, 0, -1, 4 };
    ModSort::QuickSort(all, 0, 6);
    EXPECT_EQ(all, (std::vector<int> { -1, 0, 2, 4, 4, 4, 9 }));
}

TEST(ModPublicRunning, IsOperationRunningWritesItsLineEachCall)
{
    // Clears text left by an earlier test, since the checks below compare the whole text.
    FrmMsgBox::Unload();
    g_bOperating = false;
    EXPECT_FALSE(IsOperationRunning());
    EXPECT_EQ(FrmMsgBox::Text(), "");
    g_bOperating = true;
    EXPECT_TRUE(IsOperationRunning());
    EXPECT_TRUE(IsOperationRunning());
    EXPECT_EQ(FrmMsgBox::Text(), "正在进行操作，请等候...\r\n正在进行操作，请等候...");
    g_bOperating = false;

    int resets = 0;
    SetProgressResetter([&] { ++resets; });
    g_bCancel = true;
    EndCancelledOperation();
    EXPECT_FALSE(g_bCancel);
    EXPECT_EQ(resets, 1);
    // The text now opens with the cancel line, not with the two waiting lines that stood there
    // before.
    EXPECT_TRUE(FrmMsgBox::Text().startsWith("这个操作将被取消\r\n"));
    // The resetter holds a reference to the local counter, so it has to be taken away before the
    // test returns.
    SetProgressResetter(nullptr);
    FrmMsgBox::Unload();
}

TEST(ModPublicRunning, PacedDoEventsHandsATurnAtMostEveryTwentiethOfASecond)
{
    int handled = 0;
    // Declared after the counter and so destroyed before it; Qt then drops a call still queued for
    // the receiver, for instance when the test is skipped.
    QObject receiver;
    // A queued call runs only when events are processed, so the counter shows whether
    // PacedDoEvents really gave a turn.
    const auto post = [&] { QMetaObject::invokeMethod(&receiver, [&] { ++handled; }, Qt::QueuedConnection); };
    QThread::msleep(60); // past any turn an earlier test handed
    post();
    QElapsedTimer clock;
    clock.start();
    PacedDoEvents();
    EXPECT_EQ(handled, 1);
    post();
    PacedDoEvents();
    // The second call is refused a turn only within 50 ms of the first. The clock started before
    // both, so a total under 40 ms proves that with 10 ms to spare.
    if (clock.elapsed() >= 40)
        GTEST_SKIP() << "the machine paused the test too long to tell the turns apart";
    EXPECT_EQ(handled, 1); // too soon: no turn
    QThread::msleep(60);
    PacedDoEvents();
    // The call posted before the refused turn was still queued and runs now: a refused turn delays
    // events but does not lose them.
    EXPECT_EQ(handled, 2);
}

TEST(ModPublicComPort, ReadComPortFallsBackToTheDefault)
{
    TestProgramFolder folder;
    EXPECT_EQ(ReadComPort(), 1); // no file
    // The port counts only as a number in range under [Com]. Text, 300, -2, an empty value or a
    // Port in another section gives 1.
    struct Case {
        const char* content;
        int expected;
    } cases[] = {
        { "[Com]\r\nPort=3\r\n", 3 },
        { "[Com]\r\nPort=5\r\n", 5 },
        { "[Com]\r\nPort=abc\r\n", 1 },
        { "[Com]\r\nPort=300\r\n", 1 },
        { "[Com]\r\nPort=-2\r\n", 1 },
        { "[Com]\r\nPort=\r\n", 1 },
        { "[Other]\r\nPort=4\r\n", 1 },
    };
    for (const Case& c : cases) {
        QFile f(ComPortIniPath());
        // Truncating drops the previous case's content, and closing before the read makes sure the
        // new text has been written out.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        EXPECT_EQ(ReadComPort(), c.expected) << c.content;
    }
}

TEST(ModPublicComPort, WriteComPortCreatesTheFile)
{
    TestProgramFolder folder;
    EXPECT_TRUE(WriteComPort(7));
    EXPECT_EQ(ReadComPort(), 7);
    EXPECT_TRUE(WriteComPort(3));
    EXPECT_EQ(ReadComPort(), 3);
}

TEST(ModPublicCatalogue, LoadDeviceTypesBuildsBothCatalogues)
{
    TestProgramFolder folder;
    ReleaseDatabase();
    ASSERT_TRUE(g_objDatabase().OpenDb());
    // A type-0 row does not replace the first entry; a type above 199 goes nowhere.
    ASSERT_TRUE(g_objDatabase().Execute("INSERT INTO DeviceType (DeviceTypeID, DeviceTypeName, ImageID, "
                                        "processtype) VALUES (0, 'zero', 5, 0)"));
    ASSERT_TRUE(g_objDatabase().Execute("INSERT INTO DeviceType (DeviceTypeID, DeviceTypeName, ImageID, "
                                        "processtype) VALUES (250, 'x', 0, 0)"));
    LoadDeviceTypes();
    ASSERT_TRUE(g_colDevTypes.Contains("key0"));
    EXPECT_EQ((*g_colDevTypes.Item("key0"))->mDeviceTypeName, "未定义");
    EXPECT_EQ((*g_colDevTypes.Item("key0"))->mImageID, 0);
    EXPECT_EQ((*g_colDevTypes.Item("key3"))->mDeviceTypenewName, "点型感烟");
    EXPECT_EQ((*g_colDevTypes.Item("key3"))->mImageID, 3);
    EXPECT_EQ((*g_colDevTypes.Item("key99"))->mDeviceTypeID, 99);
    // Neither added row changes the counts: row 0 meets the built-in entry, and row 250 belongs to
    // neither catalogue.
    EXPECT_EQ(g_colDevTypes.Count(), 100); // 0 and 1..99
    EXPECT_EQ(g_colDevTypesHigh.Count(), 3);
    EXPECT_EQ((*g_colDevTypesHigh.Item("key2"))->mDeviceTypeName, "温度探测器");
    EXPECT_EQ((*g_colDevTypesHigh.Item("key2"))->mImageID, 32);
    ReleaseDatabase();
    FrmMsgBox::Unload();
}

// Entry 99 is the table's row when it has one, else the built-in entry named "未定义" in both
// standards (entry 0 has an empty new-standard name).
TEST(ModPublicCatalogue, LastEntryIsTheRowOrTheBuiltInUndefinedType)
{
    struct Case {
        const char* row; // the row 99 written, nullptr: none
        const char* name;
        const char* newName;
    };
    const Case cases[] = {
        { nullptr, "未定义", "未定义" },
        { "INSERT INTO DeviceType (DeviceTypeID, DeviceTypeName, ImageID, processtype, DeviceTypenewName) "
          "VALUES (99, '旧名', 4, 0, '新名')",
            "旧名", "新名" },
    };
    for (const Case& c : cases) {
        TestProgramFolder folder;
        ReleaseDatabase();
        ASSERT_TRUE(g_objDatabase().OpenDb());
        // Both cases start without a row 99, so the insert cannot clash with an existing one and
        // the nullptr case really needs the built-in entry.
        ASSERT_TRUE(g_objDatabase().Execute("DELETE FROM DeviceType WHERE DeviceTypeID = 99"));
        if (c.row) {
            ASSERT_TRUE(g_objDatabase().Execute(c.row));
        }
        // In the second pass this has to replace the entry 99 that the first pass left in the
        // global catalogue.
        LoadDeviceTypes();
        ASSERT_TRUE(g_colDevTypes.Contains("key99"));
        EXPECT_EQ((*g_colDevTypes.Item("key99"))->mDeviceTypeName, c.name);
        EXPECT_EQ((*g_colDevTypes.Item("key99"))->mDeviceTypenewName, c.newName);
        EXPECT_EQ((*g_colDevTypes.Item("key0"))->mDeviceTypenewName, "");
        ReleaseDatabase();
        FrmMsgBox::Unload();
    }
}

} // namespace

#include "FlexGrid.h"

namespace
{

TEST(ModPublicGrid, HasRelationMarkFindsTheMarkInACell)
{
    ui::FlexGrid grid;
    grid.SetRows(5);
    grid.SetCols(4);
    // The same exclusive limit on a real grid: the mark in column 2 is found with limit 3 but not
    // with limit 2.
    grid.SetTextMatrix(3, 2, " =x ");
    EXPECT_TRUE(ModPublic::HasRelationMark(grid, 3, 3));
    EXPECT_FALSE(ModPublic::HasRelationMark(grid, 3, 2));
}

} // namespace

#include "FileOperation.h"

#include <QApplication>
#include <QTemporaryDir>

namespace
{

TEST(ModPublicFiles, CopyAndDeletePaths)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("a.txt");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    EXPECT_TRUE(
        FileOperation::CopyPath(source, dir.filePath("sub/dir/b.txt"))); // folders made without asking
    EXPECT_TRUE(QFile::exists(dir.filePath("sub/dir/b.txt")));
    // The folder still holds dir/b.txt, so the delete has to take the whole tree.
    EXPECT_TRUE(FileOperation::DeletePath(dir.filePath("sub")));
    EXPECT_FALSE(QFile::exists(dir.filePath("sub")));
    EXPECT_FALSE(FileOperation::DeletePath(dir.filePath("nothing")));
    EXPECT_FALSE(FileOperation::CopyPath(dir.filePath("nothing"), dir.filePath("c.txt")));
}

TEST(ModPublicBusy, BusyCursorOnAndOff)
{
    ModPublic::SetBusyCursor(true);
    // Qt keeps override cursors on a stack. Setting busy twice and clearing it once must still
    // leave none, so callers need not balance repeated calls.
    ModPublic::SetBusyCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ModPublic::SetBusyCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Without a home folder there is no documents folder: the message says so in Chinese, and the dialogs
// start in the program folder.
TEST(ModPublicFiles, NoDocumentsFolderIsSaidInChinese)
{
    TestProgramFolder folder;
    // qgetenv gives a null array for an unset variable, which lets the restore below tell unset
    // from empty.
    const QByteArray home = qgetenv("HOME");
    const QByteArray documents = qgetenv("XDG_DOCUMENTS_DIR");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
    qunsetenv("XDG_CONFIG_HOME");
    prompter::ScriptedPrompter prompts;
    prompter::ScopedPrompter scope(prompts);
    prompts.setErrorHandler([](const QString& e) { ADD_FAILURE() << e.toStdString(); });
    prompts.answerMsgBox(QStringLiteral("找不到用户的文档文件夹（没有设置主目录），文件对话框将从程序文件夹开始。"),
        prompter::vbOK);
    const QString path = GetMyDocumentsPath();
    qputenv("HOME", home);
    if (!documents.isNull())
        qputenv("XDG_DOCUMENTS_DIR", documents);
    if (!config.isNull())
        qputenv("XDG_CONFIG_HOME", config);
    EXPECT_EQ(path, ProgramFolder());
    EXPECT_EQ(prompts.shown().size(), 1u);
    // One box shown and no answer left over: the message appeared once and used up the scripted
    // reply.
    EXPECT_EQ(prompts.pendingAnswers(), 0u);
}

} // namespace
