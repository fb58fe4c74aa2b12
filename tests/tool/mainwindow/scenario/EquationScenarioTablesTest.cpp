// Equation round trips as the user makes them, one scenario per row of a table: the real main window
// driven with the mouse and keys against the simulated panel, the project file checked after the save
// and after a restart.
#include "ScenarioRunner.h"

#include <gtest/gtest.h>

#ifndef QEL_SOURCE_DIR
#define QEL_SOURCE_DIR ""
#endif

namespace
{

const QString kScriptDir = QStringLiteral(QEL_SOURCE_DIR "/tests/tool/mainwindow/scenarios");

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
        // The gas equation itself given another condition device: its text decides no kind, so it
        // stays gas.
        ListAct { "modify",
            { "cell MSFEquationDetail 2 0", "cell MSFGridEquationInfor 1 1", "type 50100202", "key Enter",
                "toolbar TLBEquationInfor modify", "expect cell MSFEquationDetail 2 1 50100202" },
            2, "50100202" },
        // The list read again from the file.
        ListAct { "refresh",
            { "answer 是", "toolbar TLBEquationDetail refresh",
                "expect cell MSFEquationDetail 2 3 5020010200" },
            2, "50100102" }),
    [](const ::testing::TestParamInfo<ListAct>& info) { return std::string(info.param.name); });

} // namespace
