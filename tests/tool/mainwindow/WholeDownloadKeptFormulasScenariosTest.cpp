// The whole-controller download of an equation list the project holds empty, driven on the real window
// against a simulated panel as a user does (presses on the tree, the list grid and the toolbars):
//  - after a whole download that sent the list, the list emptied in its pane and saved, and the whole
//    download again: the list's opening record is not sent, so the panel keeps its formulas; the
//    download names the list whose formulas the panel keeps, one line each kind, and claims no success;
//  - a panel that holds no formula of the emptied list: no such line, and the success line stays.
// The 740 keeps a normal and a gas list, the 310 one list whose gas formulas its panel keeps apart.
#include "ScenarioRunner.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace
{
const QString kScriptDir = QStringLiteral(QEL_SOURCE_DIR "/tests/tool/mainwindow/scenarios");
const QString kKept = QStringLiteral("控制器中仍有 ");
const QString kKeptTail = QStringLiteral("：工程中已没有，下载不能从控制器删除，请在控制器上删除");

struct Case {
    const char* name;
    QString fixture;
    QString panel; // the panel line: port, controller type and address
    QString success; // the family's success line
    bool sentFirst; // a whole download sends the lists before the list is emptied
    QStringList empty; // from the equation list on show to the list emptied and saved
    QStringList named; // the lists named as kept by the panel (none: the success line stays)
    QStringList notNamed; // lists the download must not name
    QStringList kept; // the formulas the panel still holds afterwards (dump paths)
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

QString Quoted(const QString& text)
{
    return QStringLiteral("\"") + text + QStringLiteral("\"");
}

QStringList EmptyRows(int last, const QString& count)
{
    return { QStringLiteral("select MSFEquationDetail 1 %1").arg(last),
        QStringLiteral("toolbar TLBEquationDetail delete"),
        QStringLiteral("expect cell MSFEquationDetail 1 0 \"\""),
        QStringLiteral("toolbar TLBEquationDetail save"),
        QStringLiteral("expect db \"") + count + QStringLiteral("\" 0") };
}

const QString kNormal740
    = QStringLiteral("select count(*) from equationinfo where ControllerID=1 and EquationType=0");
const QString kGas740
    = QStringLiteral("select count(*) from equationinfo where ControllerID=1 and EquationType=1");
const QString kAll = QStringLiteral("select count(*) from equationinfo where ControllerID=1");
const QString kGasOption = QStringLiteral("dblclick \"OptionGas(1)\"");

const Case kCases[] = {
    { "f740_normal_list_emptied", QStringLiteral("fixtures/f740-panes.sql"), QStringLiteral("COM1 50 5"),
        QStringLiteral("下载 控制器成功"), true, EmptyRows(2, kNormal740), { QStringLiteral("一般联动公式") },
        { QStringLiteral("气体联动公式") },
        { QStringLiteral("formulas1.0001"), QStringLiteral("formulas1.0002") } },
    // A gas linkage the engineer deleted stays live on the panel: the download says so.
    { "f740_gas_list_emptied", QStringLiteral("fixtures/f740-panes.sql"), QStringLiteral("COM1 50 5"),
        QStringLiteral("下载 控制器成功"), true, QStringList { kGasOption } + EmptyRows(1, kGas740),
        { QStringLiteral("气体联动公式") }, { QStringLiteral("一般联动公式") },
        { QStringLiteral("formulas2.0001") } },
    { "f740_both_lists_emptied", QStringLiteral("fixtures/f740-panes.sql"), QStringLiteral("COM1 50 5"),
        QStringLiteral("下载 控制器成功"), true,
        EmptyRows(2, kNormal740) + QStringList { kGasOption } + EmptyRows(1, kGas740),
        { QStringLiteral("一般联动公式"), QStringLiteral("气体联动公式") }, {},
        { QStringLiteral("formulas1.0001"), QStringLiteral("formulas2.0001") } },
    // The panel never got a formula: nothing is named, the download is a success.
    { "f740_panel_holds_none", QStringLiteral("fixtures/f740-panes.sql"), QStringLiteral("COM1 50 5"),
        QStringLiteral("下载 控制器成功"), false,
        EmptyRows(2, kNormal740) + QStringList { kGasOption } + EmptyRows(1, kGas740), {},
        { QStringLiteral("一般联动公式"), QStringLiteral("气体联动公式") }, {} },
    // The 310's one list: its panel keeps the gas formula (equation 2) apart from the normal ones.
    { "f310_list_emptied", QStringLiteral("fixtures/f310-gas-slot-equation.sql"), QStringLiteral("COM1 20 5"),
        QStringLiteral("下载  控制器成功"), true, EmptyRows(3, kAll),
        { QStringLiteral("联动公式"), QStringLiteral("气体联动公式") }, {},
        { QStringLiteral("formulas0.1"), QStringLiteral("formulas1.1") } },
    { "f310_panel_holds_none", QStringLiteral("fixtures/f310-panes.sql"), QStringLiteral("COM1 20 5"),
        QStringLiteral("下载  控制器成功"), false, EmptyRows(2, kAll), {},
        { QStringLiteral("联动公式"), QStringLiteral("气体联动公式") }, {} },
};

class WholeDownloadKeptFormulasTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(WholeDownloadKeptFormulasTest, NamesWhatThePanelKeeps)
{
    const Case& c = GetParam();
    QStringList lines { QStringLiteral("folder ") + c.fixture, QStringLiteral("panel ") + c.panel,
        QStringLiteral("drivers"), QStringLiteral("login 475"), QStringLiteral("expect main open"),
        QStringLiteral("answerer yes") };
    if (c.sentFirst)
        lines << QStringLiteral("click tree key1CONTROLLER1")
              << QStringLiteral("toolbar TBLControllerInfor download")
              << QStringLiteral("expect msgwindow contains ") + Quoted(c.success)
              << QStringLiteral("expect msgwindow lacks ") + Quoted(kKept)
              << QStringLiteral("window FrmMsgBox click 清除");
    lines << QStringLiteral("click tree key1CONTROLLER1/联动公式") << c.empty;
    lines << QStringLiteral("click tree key1CONTROLLER1")
          << QStringLiteral("toolbar TBLControllerInfor download")
          << QStringLiteral("expect msgwindow lacks 出错");
    for (const QString& list : c.named)
        lines << QStringLiteral("expect msgwindow contains ") + Quoted(kKept + list + kKeptTail);
    for (const QString& list : c.notNamed)
        lines << QStringLiteral("expect msgwindow lacks ") + Quoted(kKept + list + QStringLiteral("："));
    lines << (c.named.isEmpty() ? QStringLiteral("expect msgwindow contains ")
                                : QStringLiteral("expect msgwindow lacks "))
            + Quoted(c.success);
    // Nothing clears the panel's list: the formulas named stay there.
    for (const QString& path : c.kept)
        lines << QStringLiteral("expect panel ") + path + QStringLiteral(" (present)");
    ScenarioRunner runner(QStringLiteral(QEL_BUILT_PROGRAM_DIR), kScriptDir);
    EXPECT_TRUE(runner.Run(lines)) << runner.Error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, WholeDownloadKeptFormulasTest, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace
