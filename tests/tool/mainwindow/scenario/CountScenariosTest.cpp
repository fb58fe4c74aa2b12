// The grid menu's count ("递增") as a user runs it, in the real main window driven by the scenario
// runner, one scenario a row of a table:
//  - over rows that no record stands behind (panel positions without a point, the empty row of a zone
//    list without zones): such a row keeps its empty cells, as the typed block fill leaves it, through
//    the save and the pane shown again, and the rows with records take the count;
//  - the block editor over rows without a record, likewise;
//  - over the device grid's key column, and in the device save: a key given its device's description
//    takes no more of it than a key's description holds, the device keeping its own whole.
#include "ScenarioRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef QEL_SOURCE_DIR
#define QEL_SOURCE_DIR ""
#endif

namespace
{

const QString kScriptDir = QStringLiteral(QEL_SOURCE_DIR "/tests/tool/mainwindow/scenarios");

QString ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WriteFile(const QString& path, const QString& text)
{
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs `steps` after the start on the fixture's project with `update` run on it first.
void RunOnFixture(const char* fixture, const QString& update, const QStringList& steps)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString seed = ReadFile(kScriptDir + QStringLiteral("/fixtures/") + QString::fromLatin1(fixture));
    ASSERT_FALSE(seed.isEmpty());
    const QString project = dir.filePath(QStringLiteral("project.sql"));
    ASSERT_TRUE(WriteFile(project, seed + QStringLiteral(";\n") + update));
    QStringList lines { QStringLiteral("folder ") + project, "drivers", "login 475", "expect main open" };
    lines << steps;
    ScenarioRunner runner(QStringLiteral(QEL_BUILT_PROGRAM_DIR), kScriptDir);
    EXPECT_TRUE(runner.Run(lines)) << runner.Error().toStdString();
}

// ---- a count over rows without a record ---------------------------------------------------------------

struct RowsWithoutRecord {
    const char* name;
    const char* fixture;
    QStringList show; // the steps that show the pane
    const char* grid;
    int col; // the counted column
    const char* typed; // typed into the first row's cell, the count's start ("": nothing typed)
    int first; // the counted rows
    int last;
    QStringList after; // the cells of rows first..last afterwards ("" for a row without a record)
    QStringList emptyCols; // other columns that stay empty in a row without a record
    const char* save; // the pane's save: toolbar and button
    bool saveAsks; // the save asks about points that share their codes with devices
    QString stored; // what `query` reads after the save
    QString query;
};

void PrintTo(const RowsWithoutRecord& c, std::ostream* os)
{
    *os << c.name;
}

class CountOverRowsWithoutRecord : public ::testing::TestWithParam<RowsWithoutRecord>
{
};

TEST_P(CountOverRowsWithoutRecord, LeavesThemEmpty)
{
    const RowsWithoutRecord& c = GetParam();
    const QString grid = QString::fromLatin1(c.grid);
    QStringList steps = c.show;
    if (*c.typed)
        steps << QStringLiteral("cell %1 %2 %3").arg(grid).arg(c.first).arg(c.col)
              << QStringLiteral("type ") + QString::fromUtf8(c.typed) << "key Enter";
    steps << QStringLiteral("select %1 %2 %3").arg(grid).arg(c.first).arg(c.last)
          << QStringLiteral("rcell %1 %2 %3").arg(grid).arg(c.first).arg(c.col) << "menu menuChangeNumber 1";
    const auto expectRows = [&] {
        for (int r = c.first; r <= c.last; ++r) {
            const QString text = c.after.at(r - c.first);
            steps << QStringLiteral("expect cell %1 %2 %3 \"%4\"").arg(grid).arg(r).arg(c.col).arg(text);
            if (text.isEmpty())
                for (const QString& col : c.emptyCols)
                    steps << QStringLiteral("expect cell %1 %2 %3 \"\"").arg(grid).arg(r).arg(col);
        }
    };
    expectRows();
    if (c.saveAsks)
        steps << "answer 是";
    steps << QStringLiteral("toolbar ") + QString::fromLatin1(c.save) << "expect msgwindow lacks 数据库错误"
          << QStringLiteral("expect db \"%1\" \"%2\"").arg(c.query, c.stored);
    // The pane shown again lays the stored records out anew.
    steps << c.show;
    expectRows();
    RunOnFixture(c.fixture, QString(), steps);
}

// The multi-line panels: points at keys 1 and 2 of the 740's loop-2 panel, key 1 alone of the 4600's
// loop-1 panel; the rows after them show a panel position without a point.
const QString kPointDescriptions = QStringLiteral(
    "select group_concat(Description, '|') from (select Description from MultiKzinfo where ControllerID = 1 "
    "and LoopNumber = %1 and PanelNo = 1 order by KeyNo)");

INSTANTIATE_TEST_SUITE_P(Panes, CountOverRowsWithoutRecord,
    ::testing::Values(RowsWithoutRecord { "f740_multi_line", "f740-panes.sql",
                          { "click tree \"key1CONTROLLER1/回路 002/多线制 1\"" }, "MSFGridMultiKzDetail", 7,
                          "ABCDE8", 1, 3, { "ABCDE8", "ABCDE9", "" }, { "5" }, "TLBMultiKzDetail save", true,
                          QStringLiteral("ABCDE8|ABCDE9"), kPointDescriptions.arg(2) },
        RowsWithoutRecord { "f4600_multi_line", "f4600-panes.sql",
            { "click tree \"key1CONTROLLER1/回路 001/多线制 1\"" }, "MSFGridMultiKzDetail", 7, "ABCDE8", 1, 3,
            { "ABCDE8", "", "" }, { "5" }, "TLBMultiKzDetail save", true, QStringLiteral("ABCDE8"),
            kPointDescriptions.arg(1) },
        // A controller without zones: its zone list shows one empty row.
        RowsWithoutRecord { "f740_zones_none", "two-controllers.sql",
            { "click tree key2CONTROLLER2", "click zonetree key2ZONES2" }, "MSFGridZoneDetail", 3, "", 1, 1,
            { "" }, { "0", "4" }, "TLBZoneDetail Save", false, QStringLiteral("0"),
            QStringLiteral("select count(*) from zoneinfo where ControllerID = 2") }),
    [](const ::testing::TestParamInfo<RowsWithoutRecord>& info) { return std::string(info.param.name); });

// ---- the block editor over rows without a record -------------------------------------------------------

// The block editor ("按块修改") over the device codes of a multi-line panel stored in part (the 740's
// loop-2 panel: points 1 and 2; the 4600's loop-1 panel: point 1): a row without a
// point keeps its empty cell, as typing into it opens no editor, through the save and the pane shown
// again; the rows with points take the count, which goes on past a row without one.
struct BlockEditRows {
    const char* name;
    const char* fixture;
    const char* show; // the node whose pane is edited
    const char* start; // the block editor's start value
    int last; // rows 1..last are edited
    QStringList after; // the code cells of rows 1..last afterwards ("" for a row without a point)
    QString stored; // the stored codes of the panel after the save
    QString query;
};

void PrintTo(const BlockEditRows& c, std::ostream* os)
{
    *os << c.name;
}

class BlockEditOverRowsWithoutRecord : public ::testing::TestWithParam<BlockEditRows>
{
};

TEST_P(BlockEditOverRowsWithoutRecord, LeavesThemEmpty)
{
    const BlockEditRows& c = GetParam();
    const QString show = QStringLiteral("click tree \"%1\"").arg(QString::fromUtf8(c.show));
    QStringList steps { show, "cell MSFGridMultiKzDetail 1 5", "key Escape",
        QStringLiteral("select MSFGridMultiKzDetail 1 %1").arg(c.last), "rcell MSFGridMultiKzDetail 1 5",
        QStringLiteral("dialog FrmMenuOpt type MaskEdBoxVal %1 click CmdOk")
            .arg(QString::fromLatin1(c.start)),
        "menu menublockmodify 1" };
    const auto expectRows = [&] {
        for (int r = 1; r <= c.last; ++r)
            steps << QStringLiteral("expect cell MSFGridMultiKzDetail %1 5 \"%2\"")
                         .arg(r)
                         .arg(c.after.at(r - 1));
    };
    expectRows();
    steps << "toolbar TLBMultiKzDetail save"
          << "expect msgwindow lacks 数据库错误"
          << QStringLiteral("expect db \"%1\" \"%2\"").arg(c.query, c.stored);
    steps << show;
    expectRows();
    RunOnFixture(c.fixture, QString(), steps);
}

const QString kPointCodes = QStringLiteral("select group_concat(MultiKzNumber, '|') from (select "
                                           "MultiKzNumber from MultiKzinfo where ControllerID = 1 "
                                           "and LoopNumber = %1 and PanelNo = 1 order by KeyNo)");

INSTANTIATE_TEST_SUITE_P(Panes, BlockEditOverRowsWithoutRecord,
    ::testing::Values(
        BlockEditRows { "f740_multi_line", "f740-panes.sql", "key1CONTROLLER1/回路 002/多线制 1", "530101", 3,
            { "530101", "530102", "" }, QStringLiteral("530101|530102"), kPointCodes.arg(2) },
        BlockEditRows { "f4600_multi_line", "f4600-panes.sql", "key1CONTROLLER1/回路 001/多线制 1", "560101",
            3, { "560101", "", "" }, QStringLiteral("560101"), kPointCodes.arg(1) },
        // The 310's one panel of the controller holds a point at every position (the save stores all
        // of them): every row takes the count.
        BlockEditRows { "f310_multi_line", "f310-panes.sql", "key1MULTIKZ1", "503001", 3,
            { "503001", "503002", "503003" }, QStringLiteral("503001|503002|503003"),
            QStringLiteral(
                "select group_concat(MultiKzNumber, '|') from (select MultiKzNumber from MultiKzinfo "
                "where ControllerID = 1 and KeyNo <= 3 order by KeyNo)") }),
    [](const ::testing::TestParamInfo<BlockEditRows>& info) { return std::string(info.param.name); });

// ---- a key given its device's description -------------------------------------------------------------

// Forty characters: longer than any family's key description holds.
const QString kLongDescription = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ");

struct KeyFromDevice {
    const char* name;
    const char* fixture;
    QString update; // gives the device its long description (and frees the key that takes it)
    const char* node;
    QStringList steps; // bind the key to the device
    int limit; // what the family's key description holds
    QString key; // the key's row: "where ..."
    QString device; // the device's row: "where ..."
};

void PrintTo(const KeyFromDevice& c, std::ostream* os)
{
    *os << c.name;
}

class KeyTakesDeviceDescription : public ::testing::TestWithParam<KeyFromDevice>
{
};

TEST_P(KeyTakesDeviceDescription, WithinTheKeysLimit)
{
    const KeyFromDevice& c = GetParam();
    QStringList steps { QStringLiteral("click tree \"%1\"").arg(QString::fromUtf8(c.node)) };
    steps << c.steps << "toolbar TLBDevicesDetail save"
          << "expect msgwindow lacks 数据库错误";
    steps << QStringLiteral("expect db \"select Description from KeyInfo %1\" %2")
                 .arg(c.key, kLongDescription.left(c.limit))
          << QStringLiteral("expect db \"select Description from deviceinfo %1\" %2")
                 .arg(c.device, kLongDescription)
          << "expect bindings agree";
    RunOnFixture(c.fixture, c.update, steps);
}

INSTANTIATE_TEST_SUITE_P(Families, KeyTakesDeviceDescription,
    ::testing::Values(
        // The 310's count of the key column from key 1: device 1 takes key 1, which lacks a description.
        KeyFromDevice { "f310_count", "f310-panes.sql",
            QStringLiteral(
                "UPDATE deviceinfo SET Description = '%1' WHERE ControllerID = 1 AND LoopNumber = 1 "
                "AND onecode = 1")
                .arg(kLongDescription),
            "key1CONTROLLER1/回路 001",
            { "cell MSFGridDevicesDetail 1 7", "choose CmbDevicesDetailSwitchs 1",
                "select MSFGridDevicesDetail 1 2", "rcell MSFGridDevicesDetail 1 7",
                "menu menuChangeNumber 1" },
            36, QStringLiteral("where ControllerID = 1 and KeyNum = 1"),
            QStringLiteral("where ControllerID = 1 and LoopNumber = 1 and onecode = 1") },
        // The TS4600's device save after a new code typed: the bound key, which takes the code, takes the
        // device's description where it has none.
        KeyFromDevice { "ts4600_save", "ts4600-panes.sql",
            QStringLiteral(
                "UPDATE deviceinfo SET Description = '%1' WHERE ControllerID = 1 AND LoopNumber = 1 "
                "AND onecode = 1; UPDATE KeyInfo SET Description = '' WHERE ControllerID = 1 AND ID = 2")
                .arg(kLongDescription),
            "key1CONTROLLER1/回路 1", { "cell MSFGridDevicesDetail 1 1", "type 012003" }, 32,
            QStringLiteral("where ControllerID = 1 and loopnum = 1 and panelnum = 1 and KeyNum = 2"),
            QStringLiteral("where ControllerID = 1 and LoopNumber = 1 and onecode = 1") }),
    [](const ::testing::TestParamInfo<KeyFromDevice>& info) { return std::string(info.param.name); });

} // namespace
