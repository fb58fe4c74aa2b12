// Equation round trips as the user makes them, one scenario per row of a table: the real main window
// driven with the mouse and keys against the simulated panel, the project file checked after the save
// and after a restart.
#include "ScenarioRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

#ifndef QEL_SOURCE_DIR
#define QEL_SOURCE_DIR ""
#endif

namespace
{

const QString kScriptDir = QStringLiteral(QEL_SOURCE_DIR "/tests/tool/mainwindow/scenarios");

// Writes `text` to `path`; false when it cannot.
bool WriteFile(const QString& path, const QString& text)
{
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the script's lines; the failure line, or empty when every step passed.
std::string RunScript(const QStringList& lines)
{
    ScenarioRunner runner(QStringLiteral(QEL_BUILT_PROGRAM_DIR), kScriptDir);
    return runner.Run(lines) ? std::string() : runner.Error().toStdString();
}

// ---- the 310 list keeps a gas equation's kind through every rebuild ---------------------------------

// The 310's one list holds equation 2, a gas formula read from the panel's gas slots whose action
// device is not of the gas type (type 1 stored, no "37" term), between two normal ones. Each act
// rebuilds the list from its rows; the list's save then stores the gas equation as gas, "全部下载" sends
// it among the panel's gas formulas (alone there) and the normal ones among the normal formulas, and
// "全部上传" reads both kinds back: the gas equation is still gas, in the file and after a restart.
struct ListAct {
    const char* name;
    QStringList lines; // the act on the equation pane
    int normals; // normal equations the panel holds afterwards
    const char* gasCondition; // the gas equation's condition device afterwards
};

void PrintTo(const ListAct& act, std::ostream* os)
{
    *os << act.name;
}

class GasEquationKeptByTheList : public ::testing::TestWithParam<ListAct>
{
};

TEST_P(GasEquationKeptByTheList, ThroughSaveDownloadUploadAndRestart)
{
    const ListAct& act = GetParam();
    const QString gasRow
        = QStringLiteral("'%\\t%1\\t=\\t5020010200'").arg(QString::fromLatin1(act.gasCondition));
    const QString gasType = QStringLiteral(
        "expect db \"select group_concat(EquationType || ':' || NodeName, '|') from equationinfo "
        "where ControllerID = 1 and Content like %1\" 1:气体节点")
                                .arg(gasRow);
    const QString storedKinds = QStringLiteral(
        "expect db \"select count(*) from equationinfo where ControllerID = 1 and EquationType = 0\" %1")
                                    .arg(act.normals);
    QStringList lines { "folder fixtures/f310-gas-slot-equation.sql", "panel COM1 20 5", "drivers",
        "login 475", "click tree key1EQUATIONS1", "expect cell MSFEquationDetail 2 3 5020010200" };
    lines << act.lines;
    lines << "toolbar TLBEquationDetail save"
          << "expect msgwindow lacks 数据库错误" << gasType << storedKinds;
    // Sent whole: the gas formula alone among the gas formulas.
    lines << "answer 是"
          << "toolbar TLBEquationDetail downloadall"
          << "expect msgwindow contains \"下载 联动公式成功\""
          << "expect panel formulas1.1 (present)"
          << "expect panel formulas1.2 (missing)"
          << QStringLiteral("expect panel formulas0.%1 (present)").arg(act.normals)
          << QStringLiteral("expect panel formulas0.%1 (missing)").arg(act.normals + 1);
    // Read back whole and saved: still gas, and so after a restart without the exit's save.
    lines << "toolbar TLBEquationDetail uploadall"
          << "expect msgwindow lacks 上传出错"
          << "expect msgwindow contains \"上传 联动公式成功\""
          << "toolbar TLBEquationDetail save" << gasType << storedKinds << "answer 否 是"
          << "toolbar Toolbar exit"
          << "expect main closed"
          << "restart"
          << "login 475"
          << "click tree key1EQUATIONS1" << gasType;
    // The list as loaded sends the gas formula among the gas formulas again.
    lines << "answer 是"
          << "toolbar TLBEquationDetail downloadall"
          << "expect panel formulas1.1 (present)"
          << QStringLiteral("expect panel formulas0.%1 (missing)").arg(act.normals + 1);
    EXPECT_EQ(RunScript(lines), "");
}

INSTANTIATE_TEST_SUITE_P(Acts, GasEquationKeptByTheList,
    ::testing::Values(
        // The first equation deleted: the gas one becomes equation 1.
        ListAct { "delete",
            { "cell MSFEquationDetail 1 0", "toolbar TLBEquationDetail delete",
                "expect cell MSFEquationDetail 1 3 5020010200" },
            1, "50100102" },
        // A normal equation added at the end.
        ListAct { "add",
            { "toolbar TLBEquationInfor \"New Equ\"", "cell MSFGridEquationInfor 1 1", "type 50100202",
                "key Enter", "cell MSFGridEquationInforRight 1 1", "type 50100202", "key Enter",
                "cell MSFGridEquationInforRight 1 2", "type 5", "key Enter", "toolbar TLBEquationInfor add",
                "expect cell MSFEquationDetail 4 0 4" },
            3, "50100102" },
        // The list read again from the file.
        ListAct { "refresh",
            { "answer 是", "toolbar TLBEquationDetail refresh",
                "expect cell MSFEquationDetail 2 3 5020010200" },
            2, "50100102" }),
    [](const ::testing::TestParamInfo<ListAct>& info) { return std::string(info.param.name); });

// ---- the text the user writes decides an equation's kind -------------------------------------------

// The same list: an equation whose text the user writes (the editor's "modify", a term typed into the
// list) is gas exactly when an action term names a gas device (type 37), whatever it was before; the
// others keep their kinds. The list's save stores the kinds, and "全部下载" files each formula among
// the panel's formulas of its kind.
struct WrittenKind {
    const char* name;
    QStringList lines; // the act on the equation pane
    const char* kinds; // EquationID:EquationType of the stored equations, in number order
    int normals; // normal formulas the panel holds afterwards
    int gases; // gas formulas the panel holds afterwards
    const char* fixture = "fixtures/f310-gas-slot-equation.sql";
};

void PrintTo(const WrittenKind& act, std::ostream* os)
{
    *os << act.name;
}

class WrittenTextDecidesTheKind : public ::testing::TestWithParam<WrittenKind>
{
};

TEST_P(WrittenTextDecidesTheKind, ThroughSaveAndWholeDownload)
{
    const WrittenKind& act = GetParam();
    QStringList lines { QStringLiteral("folder ") + QString::fromLatin1(act.fixture), "panel COM1 20 5",
        "drivers", "login 475", "click tree key1EQUATIONS1", "expect cell MSFEquationDetail 2 3 5020010200" };
    lines << act.lines;
    lines << "toolbar TLBEquationDetail save"
          << "expect msgwindow lacks 数据库错误"
          << QStringLiteral("expect db \"select group_concat(EquationID || ':' || EquationType) from (select * from "
                            "equationinfo where ControllerID = 1 order by EquationID)\" %1")
                 .arg(QString::fromLatin1(act.kinds));
    lines << "answer 是"
          << "toolbar TLBEquationDetail downloadall"
          << "expect msgwindow contains \"下载 联动公式成功\"";
    for (const auto& [kind, count] : { std::pair { 0, act.normals }, std::pair { 1, act.gases } }) {
        if (count > 0)
            lines << QStringLiteral("expect panel formulas%1.%2 (present)").arg(kind).arg(count);
        lines << QStringLiteral("expect panel formulas%1.%2 (missing)").arg(kind).arg(count + 1);
    }
    EXPECT_EQ(RunScript(lines), "");
}

INSTANTIATE_TEST_SUITE_P(Acts, WrittenTextDecidesTheKind,
    ::testing::Values(
        // The gas equation given another condition device: its action names no gas device, so it is a
        // normal equation from now on.
        WrittenKind { "modify_gas_equation",
            { "cell MSFEquationDetail 2 0", "cell MSFGridEquationInfor 1 1", "type 50100202", "key Enter",
                "toolbar TLBEquationInfor modify", "expect cell MSFEquationDetail 2 1 50100202" },
            "1:0,2:0,3:0", 3, 0 },
        // A normal equation given a gas action device becomes gas; the gas one stays gas.
        WrittenKind { "modify_normal_to_gas_device",
            { "cell MSFEquationDetail 3 0", "cell MSFGridEquationInforRight 1 1", "type 50100137",
                "key Enter", "toolbar TLBEquationInfor modify",
                "expect cell MSFEquationDetail 3 3 5010013700" },
            "1:0,2:1,3:1", 1, 2 },
        // The same with the term typed into the list.
        WrittenKind { "typed_gas_device",
            { "cell MSFEquationDetail 3 3", "type 5010013700", "key Enter",
                "expect cell MSFEquationDetail 3 3 5010013700" },
            "1:0,2:1,3:1", 1, 2 },
        WrittenKind { "typed_into_gas_equation",
            { "cell MSFEquationDetail 2 3", "type 5010010200", "key Enter",
                "expect cell MSFEquationDetail 2 3 5010010200" },
            "1:0,2:0,3:0", 3, 0 },
        // A gas action device written before an action term of other code characters ("&"): every
        // action term counts, so the equation is gas.
        WrittenKind { "modify_beside_a_lettered_term",
            { "cell MSFEquationDetail 3 0", "expect cell MSFEquationDetail 3 5 5010&10200",
                "cell MSFGridEquationInforRight 1 1", "type 50100137", "key Enter",
                "toolbar TLBEquationInfor modify", "expect cell MSFEquationDetail 3 3 5010013700",
                "expect cell MSFEquationDetail 3 5 5010&10200" },
            "1:0,2:1,3:1", 1, 2, "fixtures/f310-equation-lettered-term.sql" }),
    [](const ::testing::TestParamInfo<WrittenKind>& info) { return std::string(info.param.name); });

// ---- a formula read from a normal slot stays normal ---------------------------------------------------

// The panel holds a normal formula whose action device is of the gas type (slot 2 of its normal
// formulas) beside a normal and a gas formula. "全部上传" reads it as a normal equation; the list's
// rebuilds (a term written into another equation, "refresh"), "全部下载" (which sends it as a gas
// formula, as a text naming a gas device goes down) and the saves keep it normal, and so does a
// restart. The controller's whole upload then reads it from the gas slot it was sent to: gas.
TEST(NormalSlotGasText, KeepsItsKindUntilReadFromAGasSlot)
{
    const auto kinds = [](const char* expected) {
        return QStringLiteral("expect db \"select group_concat(EquationID || ':' || EquationType) from (select * "
                              "from equationinfo where ControllerID = 1 order by EquationID)\" %1")
            .arg(QString::fromLatin1(expected));
    };
    const QString save = QStringLiteral("toolbar TLBEquationDetail save");
    QStringList lines { "folder fixtures/f310-gas-slot-equation.sql",
        "panel COM1 20 5 fixtures/f310-normal-slot-gas-text.json", "drivers", "login 475",
        "click tree key1EQUATIONS1", "toolbar TLBEquationDetail uploadall",
        "expect msgwindow contains \"上传 联动公式成功\"", "expect cell MSFEquationDetail 2 3 5010013700",
        "expect cell MSFEquationDetail 3 3 5020010200", save, kinds("1:0,2:0,3:1") };
    // Another equation's term written in the list.
    lines << "cell MSFEquationDetail 1 1"
          << "type 50100202"
          << "key Enter"
          << "expect cell MSFEquationDetail 1 1 50100202" << save << kinds("1:0,2:0,3:1");
    lines << "answer 是"
          << "toolbar TLBEquationDetail refresh" << save << kinds("1:0,2:0,3:1");
    lines << "answer 是"
          << "toolbar TLBEquationDetail downloadall"
          << "expect msgwindow contains \"下载 联动公式成功\""
          << "expect panel formulas0.1 (present)"
          << "expect panel formulas0.2 (missing)"
          << "expect panel formulas1.2 (present)" << save << kinds("1:0,2:0,3:1");
    lines << "answer 否 是"
          << "toolbar Toolbar exit"
          << "expect main closed"
          << "restart"
          << "login 475" << kinds("1:0,2:0,3:1") << "click tree key1EQUATIONS1" << save
          << kinds("1:0,2:0,3:1");
    // The whole upload reads the gas formulas into the list's gas equations, in list order: equation
    // 2, sent there, is gas from now on.
    lines << "click tree key1CONTROLLER1"
          << "toolbar TBLControllerInfor upload"
          << "expect msgwindow lacks \"上传出错: 联动公式\""
          << "click tree key1EQUATIONS1" << save << kinds("1:0,2:1,3:1");
    EXPECT_EQ(RunScript(lines), "");
}

// ---- a whole upload gives a formula past the list's end a free number --------------------------------

// A project's list numbered with a gap (equations 1 and 3, as an older project or a workbook leaves it)
// against a panel holding three formulas. The panel holds a list in list order: slot 1 gives its text
// to equation 1, slot 2 to equation 3 (which keeps its number), and slot 3, past the list's end, joins
// it under the number after the list's highest (4), its own number being taken: no failure line.
struct GappedList {
    const char* name;
    int controllerType;
    int protocol;
    int digits;
    QStringList answers; // before the upload
    const char* panel; // the panel's definitions
    QStringList formulas; // the panel's formulas as the project lays them out, without the number
    const char* listed3; // equation 3's text before the upload
};

void PrintTo(const GappedList& list, std::ostream* os)
{
    *os << list.name;
}

class GappedListWholeUpload : public ::testing::TestWithParam<GappedList>
{
};

TEST_P(GappedListWholeUpload, GivesTheFormulaPastTheEndTheNumberAfterTheHighest)
{
    const GappedList& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto numbered = [&](int n, const QString& text) {
        return QStringLiteral("%1").arg(n, c.digits, 10, QLatin1Char('0')) + QLatin1Char('\t') + text;
    };
    const QString sql = QStringLiteral(
        "INSERT INTO controllerinfo(ID, ControllerID, ControllerType, Description, ControllerName, "
        "StartZone, "
        "Principle) VALUES (5, 1, %1, '主楼', '主机', 0, 1);\n"
        "INSERT INTO loopinfo(ControllerID, LoopNumber, Description, ExistingFlag) VALUES (1, 1, '回路 001', "
        "1);\n"
        "INSERT INTO zoneinfo(ControllerID, ZoneNumber, BackColor, ForeColor, Description) VALUES (1, 0, "
        "16777215, 0, '分区 0');\n"
        "INSERT INTO equationinfo(ControllerID, EquationID, EquationType, NodeName, Description, Content) "
        "VALUES "
        "(1, 1, 0, '甲', '', '%2');\n"
        "INSERT INTO equationinfo(ControllerID, EquationID, EquationType, NodeName, Description, Content) "
        "VALUES "
        "(1, 3, 0, '丙', '', '%3');\n")
                            .arg(c.controllerType)
                            .arg(numbered(1, c.formulas[0]), numbered(3, QString::fromUtf8(c.listed3)));
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("project.sql")), sql));
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("panel.json")), QString::fromUtf8(c.panel)));
    // Each stored equation: its number, node name and text up to its first action device.
    const QString textLength = QString::number(c.digits + 22);
    const QString stored = QStringLiteral(
        "expect db \"select group_concat(EquationID || ':' || NodeName || ':' || substr(replace(Content, "
        "char(9), "
        "' '), 1, %1), '|') from (select * from equationinfo where ControllerID = 1 order by EquationID)\" ")
                               .arg(textLength);
    const auto spaced = [&](int n, const QString& text) {
        return QStringLiteral("%1").arg(n, c.digits, 10, QLatin1Char('0')) + QLatin1Char(' ')
            + QString(text).replace(QLatin1Char('\t'), QLatin1Char(' '));
    };
    const QString expected
        = QStringLiteral("\"1:甲:%1|3:丙:%2|4::%3\"")
              .arg(spaced(1, c.formulas[0]), spaced(3, c.formulas[1]), spaced(4, c.formulas[2]));

    QStringList lines { QStringLiteral("folder ") + dir.filePath(QStringLiteral("project.sql")),
        QStringLiteral("panel COM1 %1 5 %2").arg(c.protocol).arg(dir.filePath(QStringLiteral("panel.json"))),
        "drivers", "login 475", "click tree key1CONTROLLER1" };
    lines << c.answers << "toolbar TBLControllerInfor upload"
          << "expect msgwindow lacks \"联动公式 3\""
          << "toolbar TBLControllerInfor save"
          << "expect msgwindow lacks 数据库错误" << stored + expected;
    // The list after a restart without the exit's save: the third row is equation 4.
    lines << "answer 否 是"
          << "toolbar Toolbar exit"
          << "expect main closed"
          << "restart"
          << "login 475"
          << "click tree key1CONTROLLER1/联动公式"
          << "expect cell MSFEquationDetail 2 0 3"
          << "expect cell MSFEquationDetail 3 0 4" << stored + expected;
    EXPECT_EQ(RunScript(lines), "");
}

INSTANTIATE_TEST_SUITE_P(Families, GappedListWholeUpload,
    ::testing::Values(GappedList { "f740", 50, 50, 3, {},
                          R"({"formulas1":{"0001":"50100102d15010010200","0002":"50100202d15010020200",)"
                          R"("0003":"50100102d15010020200"}})",
                          { "50100102\t=\t5010010200", "50100202\t=\t5010020200", "50100102\t=\t5010020200" },
                          "50100202\t=\t5010030200" },
        GappedList { "f4600", 190, 191, 4, { "answer 是 是 确定" },
            R"({"formulas":{"00001":"0e0101fd51010107eb5201010700ad","00002":"0e0101fd51010207eb5201020700af",)"
            R"("00003":"0e0101fd51010307eb5201030700b1"}})",
            { "51010107\t=\t5201010700", "51010207\t=\t5201020700", "51010307\t=\t5201030700" },
            "51010207\t=\t5201090700" },
        GappedList { "f310", 20, 20, 3, {},
            R"({"formulas0":{"1":"0150100102F45010010200","2":"0350100202F45010020200",)"
            R"("3":"0350100102F45010020200"}})",
            { "50100102\t=\t5010010200", "50100202\t=\t5010020200", "50100102\t=\t5010020200" },
            "50100202\t=\t5010030200" }),
    [](const ::testing::TestParamInfo<GappedList>& info) { return std::string(info.param.name); });

} // namespace
