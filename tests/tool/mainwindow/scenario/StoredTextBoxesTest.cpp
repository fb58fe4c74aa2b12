// The text boxes placed over the grids' code and term cells limit what is typed only: a longer text the
// project holds is shown whole when the box is placed over it, and a click that edits nothing leaves
// the cell, the record and the project-modified flag as they were, through the pane shown again and
// its save. An edit of such a text keeps what the user left of it; a code typed into a broadcast or
// telephone key's box is the key's code, a shorter one filled with zeros in front. One scenario a row:
// the real main window driven with the mouse and keys, the project file checked after the save and the
// cell after a restart.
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

// A stored equation text of cells joined by Tabs, as SQL.
QString TabbedSql(const QStringList& cells)
{
    return QLatin1Char('\'') + cells.join(QStringLiteral("' || char(9) || '")) + QLatin1Char('\'');
}

struct StoredBox {
    const char* name;
    const char* fixture;
    QString update; // run on the fixture's project before the program starts
    const char* node; // the tree node whose pane holds the grid
    QStringList show; // steps after the node's click that bring the cell on show
    const char* grid;
    int row;
    int col;
    const char* box; // the text box placed over the cell
    const char* stored; // the cell's text as stored
    QStringList edit; // what the user does in the box (none: a click alone)
    const char* kept; // the cell's and the record's text afterwards
    QStringList save; // the steps that save the pane
    QString query; // the record's text in the project file
};

void PrintTo(const StoredBox& box, std::ostream* os)
{
    *os << box.name;
}

class StoredTextBoxes : public ::testing::TestWithParam<StoredBox>
{
};

TEST_P(StoredTextBoxes, KeepTheTextTheUserLeft)
{
    const StoredBox& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fixture = ReadFile(kScriptDir + QStringLiteral("/fixtures/") + QString::fromLatin1(c.fixture));
    ASSERT_FALSE(fixture.isEmpty());
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("project.sql")), fixture + QStringLiteral(";\n") + c.update));
    const QString node = QStringLiteral("click tree \"%1\"").arg(QString::fromUtf8(c.node));
    const QString cell = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.grid)).arg(c.row).arg(c.col);
    const QString kept = QString::fromLatin1(c.kept);
    QStringList lines { QStringLiteral("folder ") + dir.filePath(QStringLiteral("project.sql")), "drivers",
        "login 475", node };
    lines << c.show << QStringLiteral("expect cell %1 %2").arg(cell, QString::fromLatin1(c.stored))
          << QStringLiteral("cell ") + cell
          << QStringLiteral("expect text %1 %2").arg(QString::fromLatin1(c.box), QString::fromLatin1(c.stored));
    lines << c.edit;
    // The pane shown again lays the records out anew.
    lines << node << c.show << QStringLiteral("expect cell %1 %2").arg(cell, kept)
          << QStringLiteral("expect modified %1").arg(c.edit.isEmpty() ? "false" : "true");
    lines << c.save << QStringLiteral("expect db \"%1\" %2").arg(c.query, kept);
    // The program started again shows what the project file holds.
    lines << "answerer yes" << "toolbar Toolbar exit" << "answerer off" << "restart" << "login 475" << node << c.show
          << QStringLiteral("expect cell %1 %2").arg(cell, kept);
    ScenarioRunner runner(QStringLiteral(QEL_BUILT_PROGRAM_DIR), kScriptDir);
    EXPECT_TRUE(runner.Run(lines)) << runner.Error().toStdString();
}

const QString kEquation
    = QStringLiteral("select replace(substr(Content, instr(Content, '=') + 2), char(9), '') from equationinfo "
                     "where ControllerID = 1 and EquationID = %1");
const QString kBroadCast = QStringLiteral(
    "select BroadCastNumber from BroadCastinfo where ControllerID = 1 and BroadCastType = %1 and KeyNo = 1");
const QString kHandKey = QStringLiteral("select DeviceNumber from KeyInfo where ControllerID = 1 and ID = %1");
const QString kSaveEquations = QStringLiteral("toolbar TLBEquationDetail save");

// The equation lists' action term (10 characters, a longer one stored whole).
StoredBox Term(const char* name, const char* fixture, int id, const QStringList& cells, const char* node, int row)
{
    return { name, fixture,
        QStringLiteral("UPDATE equationinfo SET Content = %1, contentadd = NULL WHERE ControllerID = 1 AND "
                       "EquationID = %2")
            .arg(TabbedSql(cells))
            .arg(id),
        node, {}, "MSFEquationDetail", row, 3, "TxtEquationDetailDevNumber", "520101070012345", {},
        "520101070012345", { kSaveEquations }, kEquation.arg(id) };
}

INSTANTIATE_TEST_SUITE_P(Boxes, StoredTextBoxes,
    ::testing::Values(
        Term("f740_equation_term", "f740-panes.sql", 12, { "012", "51010107", "=", "520101070012345" },
            "key1CONTROLLER1/联动公式", 2),
        Term("f4600_equation_term", "f4600-panes.sql", 1, { "0001", "51010107", "=", "520101070012345" },
            "key1CONTROLLER1/联动公式", 1),
        Term("f310_equation_term", "f310-panes.sql", 2, { "002", "50100102", "=", "520101070012345" },
            "key1CONTROLLER1/联动公式", 2),
        Term("nb4600_equation_term", "nb4600-panes.sql", 1, { "001", "40100103", "=", "520101070012345" },
            "key1CONTROLLER1/联动公式", 1),
        // The editor grid's condition code (8 characters), laid out from the list's row.
        StoredBox { "f310_editor_condition_code", "f310-panes.sql",
            QStringLiteral("UPDATE equationinfo SET Content = %1 WHERE ControllerID = 1 AND EquationID = 2")
                .arg(TabbedSql({ "002", "5010010299", "=", "5020010200" })),
            "key1CONTROLLER1/联动公式", { "cell MSFEquationDetail 2 1" }, "MSFGridEquationInfor", 1, 1,
            "TxtEquationInforDevNumber", "5010010299", {}, "5010010299", { kSaveEquations },
            QStringLiteral("select substr(Content, 5, 10) from equationinfo where ControllerID = 1 and "
                           "EquationID = 2") },
        StoredBox { "f740_broadcast_code", "f740-panes.sql",
            QStringLiteral("UPDATE BroadCastinfo SET BroadCastNumber = '52010199' WHERE BroadCastType = 12"),
            "key1CONTROLLER1/回路 002/消防广播盘 1", {}, "MSFGridBroadCastDetail", 1, 5,
            "TxtBroadCastDetailDeviceNumber", "52010199", {}, "52010199", { "toolbar TLBBroadCastDetail save" },
            kBroadCast.arg(12) },
        StoredBox { "f4600_telephone_code", "f4600-panes.sql",
            QStringLiteral("UPDATE BroadCastinfo SET BroadCastNumber = '52010199' WHERE BroadCastType = 14"),
            "key1CONTROLLER1/回路 001/消防电话盘 2", {}, "MSFGridTelDetail", 1, 5,
            "TxtTelephoneDetailDeviceNumber", "52010199", {}, "52010199", { "toolbar TLBTelDetail save" },
            kBroadCast.arg(14) },
        // One character deleted from the end of a longer stored code: the rest is kept, not padded.
        StoredBox { "f4600_broadcast_code_edited", "f4600-panes.sql",
            QStringLiteral("UPDATE BroadCastinfo SET BroadCastNumber = '52010199' WHERE BroadCastType = 12"),
            "key1CONTROLLER1/回路 001/消防广播盘 1", {}, "MSFGridBroadCastDetail", 1, 5,
            "TxtBroadCastDetailDeviceNumber", "52010199", { "key End", "key Left", "key Delete" }, "5201019",
            { "toolbar TLBBroadCastDetail save" }, kBroadCast.arg(12) },
        // A new code typed over the stored one, in each family's broadcast and telephone boxes.
        StoredBox { "f310_broadcast_code_typed", "f310-panes.sql",
            QStringLiteral("UPDATE BroadCastinfo SET BroadCastNumber = '501004' WHERE BroadCastType = 12"),
            "key1CONTROLLER1/消防广播盘 1", {}, "MSFGridBroadCastDetail", 1, 5, "TxtBroadCastDetailDeviceNumber",
            "501004", { "type 501003" }, "501003", { "toolbar TLBBroadCastDetail save" }, kBroadCast.arg(12) },
        StoredBox { "f310_telephone_code_typed_short", "f310-panes.sql",
            QStringLiteral("UPDATE BroadCastinfo SET BroadCastNumber = '501004' WHERE BroadCastType = 14"),
            "key1CONTROLLER1/消防电话盘 2", {}, "MSFGridTelDetail", 1, 5, "TxtTelephoneDetailDeviceNumber", "501004",
            { "type 12" }, "000012", { "toolbar TLBTelDetail save" }, kBroadCast.arg(14) },
        StoredBox { "f740_telephone_code_typed", "f740-panes.sql",
            QStringLiteral("UPDATE BroadCastinfo SET BroadCastNumber = '520104' WHERE BroadCastType = 14"),
            "key1CONTROLLER1/回路 002/消防电话盘 2", {}, "MSFGridTelDetail", 1, 5, "TxtTelephoneDetailDeviceNumber",
            "520104", { "type 520103" }, "520103", { "toolbar TLBTelDetail save" }, kBroadCast.arg(14) },
        StoredBox { "f740_broadcast_code_typed", "f740-panes.sql",
            QStringLiteral("UPDATE BroadCastinfo SET BroadCastNumber = '520104' WHERE BroadCastType = 12"),
            "key1CONTROLLER1/回路 002/消防广播盘 1", {}, "MSFGridBroadCastDetail", 1, 5,
            "TxtBroadCastDetailDeviceNumber", "520104", { "type 520103" }, "520103",
            { "toolbar TLBBroadCastDetail save" }, kBroadCast.arg(12) },
        StoredBox { "f4600_broadcast_code_typed", "f4600-panes.sql",
            QStringLiteral("UPDATE BroadCastinfo SET BroadCastNumber = '510104' WHERE BroadCastType = 12"),
            "key1CONTROLLER1/回路 001/消防广播盘 1", {}, "MSFGridBroadCastDetail", 1, 5,
            "TxtBroadCastDetailDeviceNumber", "510104", { "type 7" }, "000007", { "toolbar TLBBroadCastDetail save" },
            kBroadCast.arg(12) },
        StoredBox { "f4600_telephone_code_typed", "f4600-panes.sql",
            QStringLiteral("UPDATE BroadCastinfo SET BroadCastNumber = '510104' WHERE BroadCastType = 14"),
            "key1CONTROLLER1/回路 001/消防电话盘 2", {}, "MSFGridTelDetail", 1, 5, "TxtTelephoneDetailDeviceNumber",
            "510104", { "type 510103" }, "510103", { "toolbar TLBTelDetail save" }, kBroadCast.arg(14) },
        StoredBox { "f740_hand_key_code", "f740-panes.sql",
            QStringLiteral("UPDATE KeyInfo SET DeviceNumber = '51010199' WHERE ControllerID = 1 AND ID = 1"),
            "key1CONTROLLER1/回路 001/手动盘 1", {}, "MSFGridHandKeyDetail", 1, 5, "TxtHandKeyDetailDeviceNumber",
            "51010199", {}, "51010199", { "toolbar TLBHandKeyDetail save" }, kHandKey.arg(1) },
        StoredBox { "f4600_hand_key_code", "f4600-panes.sql",
            QStringLiteral("UPDATE KeyInfo SET DeviceNumber = '51010199' WHERE ControllerID = 1 AND ID = 3"),
            "key1CONTROLLER1/回路 001/手动盘 1", {}, "MSFGridHandKeyDetail", 2, 5, "TxtHandKeyDetailDeviceNumber",
            "51010199", {}, "51010199", { "toolbar TLBHandKeyDetail save" }, kHandKey.arg(3) },
        StoredBox { "f310_hand_key_code", "f310-panes.sql",
            QStringLiteral("UPDATE KeyInfo SET DeviceNumber = '50100199' WHERE ControllerID = 1 AND ID = 2"),
            "key1HANDKEYS1", {}, "MSFGridHandKeyDetail", 2, 3, "TxtHandKeyDetailDeviceNumber", "50100199", {},
            "50100199", { "toolbar TLBHandKeyDetail save" }, kHandKey.arg(2) },
        StoredBox { "nb4600_hand_key_code", "nb4600-panes.sql",
            QStringLiteral("UPDATE KeyInfo SET DeviceNumber = '40100199' WHERE ControllerID = 1 AND ID = 2"),
            "key1HANDKEYS1", {}, "MSFGridHandKeyDetail", 2, 3, "TxtHandKeyDetailDeviceNumber", "40100199", {},
            "40100199", { "toolbar TLBHandKeyDetail save" }, kHandKey.arg(2) }),
    [](const ::testing::TestParamInfo<StoredBox>& info) { return std::string(info.param.name); });

} // namespace
