// A multi-line point given a device code while its type stays "00-未定义" (the type of the points of a
// panel the loop menu adds, and of the points a stored 310 panel lacks) is never reported sent: the panel
// takes a type-0 point as a key without a device, so the point could not be read back or compared. Driven
// on the real window against a simulated panel, in every family with multi-line panels (a 740 and a 4600
// of the newer standard, a newer-standard 310), through the pane's "download all" and the controller
// page's whole download: the download names the point and why it was not sent, and claims no success.
#include "ScenarioRunner.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace
{
const QString kScriptDir = QStringLiteral(QEL_SOURCE_DIR "/tests/tool/mainwindow/scenarios");

struct Family {
    const char* name;
    QStringList start; // the fixture, the panel and the login
    QStringList toPanel; // to the multi-line pane whose key 2 is an untyped free point
};

struct Route {
    const char* name;
    QStringList download;
    const char* success; // the line the download must not write
};

struct Case {
    Family family;
    Route route;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.family.name << "_" << c.route.name;
}

const Family kFamilies[] = {
    { "f740",
        { "folder fixtures/f740-transfers.sql", "panel COM1 50 5", "drivers", "login 475" },
        { "rclick tree \"key1CONTROLLER1/回路 001\"", "menu menuLoopOpt 5",
            "click tree \"key1CONTROLLER1/回路 001/多线制 1\"" } },
    { "f4600",
        { "folder fixtures/f4600-round-trip.sql", "panel COM1 191 5", "drivers", "login 475" },
        { "rclick tree \"key1CONTROLLER1/回路 001\"", "menu menuLoopOpt 5",
            "click tree \"key1CONTROLLER1/回路 001/多线制 2\"" } },
    { "f310",
        { "folder fixtures/f310-panes.sql", "panel COM1 20 5", "drivers", "login 475" },
        { "click tree key1MULTIKZ1" } },
};

const Route kRoutes[] = {
    { "pane", { "toolbar TLBMultiKzDetail downloadall" }, "下载 多线制成功" },
    { "whole", { "click tree key1CONTROLLER1", "toolbar TBLControllerInfor download" }, "下载 控制器成功" },
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Family& f : kFamilies)
        for (const Route& r : kRoutes)
            cases.push_back({ f, r });
    return cases;
}

class UntypedPointTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(UntypedPointTest, IsNotSentAndNotClaimed)
{
    const Case& c = GetParam();
    QStringList lines = c.family.start;
    lines << QStringLiteral("expect main open") << c.family.toPanel
          << QStringLiteral("expect pane PicMultiKzContainer")
          << QStringLiteral("expect cell MSFGridMultiKzDetail 2 4 00-未定义")
          << QStringLiteral("cell MSFGridMultiKzDetail 2 5") << QStringLiteral("type 510302")
          << QStringLiteral("key Enter") << QStringLiteral("expect cell MSFGridMultiKzDetail 2 5 510302")
          << QStringLiteral("expect cell MSFGridMultiKzDetail 2 4 00-未定义")
          << QStringLiteral("answerer yes") << c.route.download << QStringLiteral("answerer off")
          << QStringLiteral("expect msgwindow contains \"多线制 2\"")
          << QStringLiteral("expect msgwindow contains 未选设备类型，未下载")
          << QStringLiteral("expect msgwindow lacks \"%1\"").arg(QString::fromUtf8(c.route.success));
    ScenarioRunner runner(QStringLiteral(QEL_BUILT_PROGRAM_DIR), kScriptDir);
    EXPECT_TRUE(runner.Run(lines)) << runner.Error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, UntypedPointTest, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<Case>& info) {
        return std::string(info.param.family.name) + "_" + info.param.route.name;
    });
} // namespace
