// A pane's save that writes rows lying on or naming something made since the project was last saved, driven
// on the real window as a user does, in a 740 (controller 1) and a 4600 (controller 2) of
// key-bindings-delete.sql (loops 1-3 stored, zone 1 stored), and for the panels only the newer-standard 740
// offers on a loop, in the one of f740-free-key-panels.sql (loops 1-2 stored):
//  - a loop added and not saved (loop 4) whose hand-key panel, multi-line, broadcast or telephone panel is
//    saved from its own pane, a key of a stored panel given one of its devices and saved, a device of a
//    stored loop bound to a key of its new panel and the device pane saved: the loop is stored with them
//    (its row and its devices), so that after quitting without a save and starting again the loop and its
//    panel are shown and every binding agrees;
//  - a zone added and not saved that a device is put in, the device pane saved: the zone is stored with it;
//  - a save whose rows touch no new loop leaves the new loop unstored.
#include "ScenarioRunner.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <string>

namespace
{
const QString kScriptDir = QStringLiteral(QEL_SOURCE_DIR "/tests/tool/mainwindow/scenarios");

QString RunScript(const QStringList& lines)
{
    ScenarioRunner runner(QStringLiteral(QEL_BUILT_PROGRAM_DIR), kScriptDir);
    return runner.Run(lines) ? QString() : runner.Error();
}

QStringList Join(std::initializer_list<QStringList> parts)
{
    QStringList all;
    for (const QStringList& p : parts)
        all << p;
    return all;
}

// The node path of controller `c`, with the child texts given.
QString Node(int c, const QString& below = QString())
{
    return QStringLiteral("\"key%1CONTROLLER%1%2\"")
        .arg(c)
        .arg(below.isEmpty() ? QString() : QStringLiteral("/") + below);
}

QString ExpectDb(int c, const QString& sql, const QString& value)
{
    return QStringLiteral("expect db \"") + sql.arg(c) + QStringLiteral("\" ") + value;
}

const char* const kTwoFamilies = "key-bindings-delete.sql";
const char* const kNewerStandard = "f740-free-key-panels.sql";

QStringList Start(const char* fixture)
{
    return { QStringLiteral("folder fixtures/") + QString::fromLatin1(fixture), QStringLiteral("drivers"),
        QStringLiteral("login 475"), QStringLiteral("expect main open") };
}

// The node text of loop `n`.
QString LoopText(int n)
{
    return QStringLiteral("回路 %1").arg(n, 3, 10, QLatin1Char('0'));
}

// Loop `n` (the next number) added to the controller, not saved.
QStringList AddLoop(int c, int n = 4)
{
    return { QStringLiteral("rclick tree ") + Node(c), QStringLiteral("dialog FrmAddLoop click CmdOk"),
        QStringLiteral("menu menuControllerOpt 1"),
        QStringLiteral("expect node tree ") + Node(c, LoopText(n)) };
}

// A panel added to loop `n` by the loop's menu item `item`, its node `node`.
QStringList AddPanel(int c, int n, int item, const QString& node)
{
    return { QStringLiteral("rclick tree ") + Node(c, LoopText(n)),
        QStringLiteral("menu menuLoopOpt %1").arg(item),
        QStringLiteral("expect node tree ") + Node(c, LoopText(n) + QStringLiteral("/") + node) };
}

// Key `key` of the panel on show given device `code` of loop `loop` with the device picker.
QStringList PickDevice(int key, int loop, const QString& code)
{
    return { QStringLiteral("cell MSFGridHandKeyDetail %1 5").arg(key),
        QStringLiteral(
            "dialog FrmDevList click CheckFuzzy pick CmbLoop \"%1-回路 %1\" pick ListView1 %2 click CmdOk")
            .arg(loop, 3, 10, QLatin1Char('0'))
            .arg(code),
        QStringLiteral("dblclick TxtHandKeyDetailDeviceNumber"),
        QStringLiteral("expect cell MSFGridHandKeyDetail %1 5 %2").arg(key).arg(code) };
}

// Quits without saving (the save question answered 否) and starts again.
const QStringList kQuitUnsavedAndRestart { QStringLiteral("expect msgwindow lacks 数据库错误"),
    QStringLiteral("expect bindings agree"), QStringLiteral("answer 否 是"),
    QStringLiteral("toolbar Toolbar exit"), QStringLiteral("expect main closed"), QStringLiteral("restart"),
    QStringLiteral("login 475"), QStringLiteral("expect main open"), QStringLiteral("expect bindings agree"),
    QStringLiteral("expect held agree") };

const QString kLoop4Stored
    = QStringLiteral("select count(*) from loopinfo where ControllerID = %1 and LoopNumber = 4");

struct Case {
    const char* name;
    const char* fixture;
    int controller; // 1: a 740, 2: a 4600
    QStringList steps; // from the start to the pane's save
    QStringList after; // what the file holds and the window shows after quitting unsaved and a new start
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class UnstoredPlaceTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(UnstoredPlaceTest, StoresWhatTheSavedRowsName)
{
    EXPECT_EQ(RunScript(Join({ Start(GetParam().fixture), GetParam().steps, kQuitUnsavedAndRestart,
                            GetParam().after }))
                  .toStdString(),
        "");
}

// A panel of new loop 3 of the newer-standard 740 made by the loop's menu item `item` and saved from its
// own pane: the loop, its devices and the panel are there after the new start.
Case PanelOfNewLoop(const char* name, int item, const QString& node, const QString& toolbar)
{
    const QString panel = LoopText(3) + QStringLiteral("/") + node;
    return { name, kNewerStandard, 1,
        Join({ AddLoop(1, 3), AddPanel(1, 3, item, node),
            { QStringLiteral("click tree ") + Node(1, panel), QStringLiteral("toolbar %1 save").arg(toolbar),
                ExpectDb(1,
                    QStringLiteral(
                        "select count(*) from loopinfo where ControllerID = %1 and LoopNumber = 3"),
                    QStringLiteral("1")) } }),
        { QStringLiteral("expect node tree ") + Node(1, panel),
            ExpectDb(1,
                QStringLiteral("select count(*) from deviceinfo where ControllerID = %1 and LoopNumber = 3"),
                QStringLiteral("242")) } };
}

// Key 6 of stored panel 2/1 given device 9 of new loop 4; the key pane saved.
Case KeyNamesNewLoopsDevice(const char* name, int c)
{
    const QString code = QStringLiteral("004009");
    return { name, kTwoFamilies, c,
        Join({ AddLoop(c), { QStringLiteral("click tree ") + Node(c, QStringLiteral("回路 002/手动盘 1")) },
            PickDevice(6, 4, code),
            { QStringLiteral("toolbar TLBHandKeyDetail save"),
                ExpectDb(c, kLoop4Stored, QStringLiteral("1")) } }),
        { ExpectDb(c,
              QStringLiteral(
                  "select trayroad||'/'||traynum||'/'||traycode from deviceinfo where ControllerID = %1 "
                  "and LoopNumber = 4 and onecode = 9"),
              QStringLiteral("2/1/6")),
            QStringLiteral("click tree ") + Node(c, QStringLiteral("回路 002/手动盘 1")),
            QStringLiteral("expect cell MSFGridHandKeyDetail 6 5 ") + code } };
}

// Key 3 of new loop 4's new panel given device 2 of stored loop 1; saved from `toolbar` with the node
// `savedFrom` on show.
Case DeviceBoundToNewLoopsPanel(const char* name, int c, const QString& savedFrom, const QString& toolbar)
{
    const QString code = QStringLiteral("%1%2").arg(c).arg(QStringLiteral("01002"));
    return { name, kTwoFamilies, c,
        Join({ AddLoop(c), AddPanel(c, 4, 3, QStringLiteral("手动盘 1")),
            { QStringLiteral("click tree ") + Node(c, QStringLiteral("回路 004/手动盘 1")) },
            PickDevice(3, 1, code),
            { QStringLiteral("click tree ") + Node(c, savedFrom),
                QStringLiteral("toolbar %1 save").arg(toolbar),
                ExpectDb(c, kLoop4Stored, QStringLiteral("1")) } }),
        { QStringLiteral("click tree ") + Node(c, QStringLiteral("回路 004/手动盘 1")),
            QStringLiteral("expect cell MSFGridHandKeyDetail 3 5 ") + code,
            QStringLiteral("click tree ") + Node(c, QStringLiteral("回路 001")),
            QStringLiteral("expect cell MSFGridDevicesDetail 2 7 4") } };
}

// Two zones added from the zone tree (the second is zone 2); device 2 of loop 1 put in zone 2 and the
// device pane saved.
Case DeviceInNewZone(const char* name, int c)
{
    const QString zones = QStringLiteral("key%1ZONES%1").arg(c);
    const QString zone2 = QStringLiteral("key%1ZONE2").arg(c);
    return { name, kTwoFamilies, c,
        { QStringLiteral("rclick zonetree ") + zones, QStringLiteral("menu menuZoneOptAdd 1"),
            QStringLiteral("rclick zonetree ") + zones, QStringLiteral("menu menuZoneOptAdd 1"),
            QStringLiteral("expect node zonetree ") + zone2,
            QStringLiteral("click tree ") + Node(c, QStringLiteral("回路 001")),
            QStringLiteral("cell MSFGridDevicesDetail 2 3"),
            QStringLiteral("choose CmbDevicesDetailZones 002"),
            QStringLiteral("toolbar TLBDevicesDetail save"),
            ExpectDb(c,
                QStringLiteral("select count(*) from zoneinfo where ControllerID = %1 and ZoneNumber = 2"),
                QStringLiteral("1")) },
        { QStringLiteral("expect node zonetree ") + zone2,
            QStringLiteral("click tree ") + Node(c, QStringLiteral("回路 001")),
            QStringLiteral("expect cell MSFGridDevicesDetail 2 3 002") } };
}

// Loop 4 added; key 6 of stored panel 2/1 given device 2 of stored loop 1 and the key pane saved: no row
// names loop 4, which stays for the whole save.
Case SaveNotTouchingNewLoop(const char* name, int c)
{
    const QString code = QStringLiteral("%1%2").arg(c).arg(QStringLiteral("01005"));
    return { name, kTwoFamilies, c,
        Join({ AddLoop(c), { QStringLiteral("click tree ") + Node(c, QStringLiteral("回路 002/手动盘 1")) },
            PickDevice(6, 1, code),
            { QStringLiteral("toolbar TLBHandKeyDetail save"),
                ExpectDb(c, kLoop4Stored, QStringLiteral("0")) } }),
        { ExpectDb(c, kLoop4Stored, QStringLiteral("0")),
            QStringLiteral("expect node tree ") + Node(c, QStringLiteral("回路 004"))
                + QStringLiteral(" missing") } };
}

INSTANTIATE_TEST_SUITE_P(Table, UnstoredPlaceTest,
    ::testing::Values(KeyNamesNewLoopsDevice("KeyPaneNamesNewLoopsDevice740", 1),
        KeyNamesNewLoopsDevice("KeyPaneNamesNewLoopsDevice4600", 2),
        DeviceBoundToNewLoopsPanel("DevicePaneBindsToNewLoopsPanel740", 1, QStringLiteral("回路 001"),
            QStringLiteral("TLBDevicesDetail")),
        DeviceBoundToNewLoopsPanel("DevicePaneBindsToNewLoopsPanel4600", 2, QStringLiteral("回路 001"),
            QStringLiteral("TLBDevicesDetail")),
        DeviceBoundToNewLoopsPanel("KeyPaneOfNewLoopsPanel740", 1, QStringLiteral("回路 004/手动盘 1"),
            QStringLiteral("TLBHandKeyDetail")),
        DeviceBoundToNewLoopsPanel("KeyPaneOfNewLoopsPanel4600", 2, QStringLiteral("回路 004/手动盘 1"),
            QStringLiteral("TLBHandKeyDetail")),
        PanelOfNewLoop(
            "MultiKzPaneOfNewLoop740", 5, QStringLiteral("多线制 1"), QStringLiteral("TLBMultiKzDetail")),
        PanelOfNewLoop("BroadCastPaneOfNewLoop740", 7, QStringLiteral("消防广播盘 1"),
            QStringLiteral("TLBBroadCastDetail")),
        PanelOfNewLoop(
            "TelephonePaneOfNewLoop740", 9, QStringLiteral("消防电话盘 1"), QStringLiteral("TLBTelDetail")),
        DeviceInNewZone("DevicePaneNamesNewZone740", 1), DeviceInNewZone("DevicePaneNamesNewZone4600", 2),
        SaveNotTouchingNewLoop("SaveNotTouchingNewLoop740", 1),
        SaveNotTouchingNewLoop("SaveNotTouchingNewLoop4600", 2)),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace
