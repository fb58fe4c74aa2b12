// A broadcast panel the project holds, turned into a telephone panel in the project only ("转换为消防电话盘")
// and then read back from the panel, which still holds a broadcast panel: the panel read is a broadcast
// panel again, whole - its free keys the panel answers empty take that kind too - and its tree node and
// pane follow it at once, through the controller page's whole upload (with the panel's totals and
// without them) and the telephone pane's "upload all". The rows saved are of one kind. Driven on the
// real window against a simulated 4600 panel.
#include "ScenarioRunner.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace
{
const QString kScriptDir = QStringLiteral(QEL_SOURCE_DIR "/tests/tool/mainwindow/scenarios");
const QString kPanel = QStringLiteral("\"key1CONTROLLER1/回路 001/消防广播盘 1\"");
const QString kTelephonePanel = QStringLiteral("\"key1CONTROLLER1/回路 001/消防电话盘 1\"");

struct Case {
    const char* name;
    QStringList upload; // from the telephone panel's node on show to the end of the upload
    QStringList save; // the save of what was read
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const Case kCases[] = {
    { "whole_upload",
        { QStringLiteral("click tree key1CONTROLLER1"), QStringLiteral("answer 是 是 确定"),
            QStringLiteral("toolbar TBLControllerInfor upload"),
            QStringLiteral("expect msgwindow contains \"上传 控制器完成\"") },
        { QStringLiteral("answer 是 是"), QStringLiteral("close"), QStringLiteral("expect main closed") } },
    // The panel's totals declined: the keys the project holds are read again in place.
    { "whole_upload_without_totals",
        { QStringLiteral("click tree key1CONTROLLER1"), QStringLiteral("answer 否 确定 是 是 确定"),
            QStringLiteral("toolbar TBLControllerInfor upload"),
            QStringLiteral("expect msgwindow contains \"上传 控制器完成\"") },
        { QStringLiteral("answer 是 是"), QStringLiteral("close"), QStringLiteral("expect main closed") } },
    { "pane_upload_all",
        { QStringLiteral("answerer yes"), QStringLiteral("toolbar TLBTelDetail uploadall"),
            QStringLiteral("answerer off") },
        { QStringLiteral("answerer yes"), QStringLiteral("toolbar TLBBroadCastDetail save"),
            QStringLiteral("answerer off") } },
};

class HeldPanelKindTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(HeldPanelKindTest, FollowsThePanelRead)
{
    QStringList lines { QStringLiteral("folder fixtures/f4600-round-trip.sql"), QStringLiteral("panel COM1 191 5"),
        QStringLiteral("drivers"), QStringLiteral("login 475"), QStringLiteral("expect main open"),
        QStringLiteral("click tree key1CONTROLLER1"), QStringLiteral("answer 是 是 是 确定"),
        QStringLiteral("toolbar TBLControllerInfor download"),
        QStringLiteral("expect msgbox <下载设备定义数据>成功!"), QStringLiteral("rclick tree ") + kPanel,
        QStringLiteral("menu menuBroadCast 2"), QStringLiteral("click tree ") + kTelephonePanel,
        QStringLiteral("expect pane PicTelContainer") };
    lines << GetParam().upload;
    lines << QStringLiteral("expect node tree ") + kTelephonePanel + QStringLiteral(" missing")
          << QStringLiteral("click tree ") + kPanel << QStringLiteral("expect pane PicBroadCastContainer")
          << QStringLiteral("expect cell MSFGridBroadCastDetail 1 4 12-消防广播")
          << QStringLiteral("expect cell MSFGridBroadCastDetail 4 4 12-消防广播");
    lines << GetParam().save;
    lines << QStringLiteral("expect db \"select group_concat(KeyNo || ':' || BroadCastType) from (select * from "
                            "BroadCastinfo where ControllerID = 1 and LoopNumber = 1 and PanelNo = 1 and KeyNo < 6 "
                            "order by KeyNo)\" 1:12,2:12,3:12,4:12,5:12");
    ScenarioRunner runner(QStringLiteral(QEL_BUILT_PROGRAM_DIR), kScriptDir);
    EXPECT_TRUE(runner.Run(lines)) << runner.Error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, HeldPanelKindTest, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace
