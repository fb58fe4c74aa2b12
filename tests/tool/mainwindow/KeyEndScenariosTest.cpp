// The ends a hand-key binding leaves behind, driven on the real window as a user does (presses on the tree,
// the grids and the toolbars, typed text, the panel's answers over the simulated line), with the stored rows
// read after the pane's save and again after quitting without a save and a new start:
//  - the device pane's upload of a bound device whose code the panel now holds otherwise: the key the device
//    was bound to is freed in the same act, whether the reading names no key, another key, or (TS4600) no
//    key loop; no key is left naming the code the device gave up;
//  - a key the program frees takes the type a free key of its family holds: the type of a key never given a
//    device (3) on a 740, none (0) on a TS4600, whose keys hold the panel's own type codes;
//  - a device holding the free code, picked for a key or given one in the device grid: no key names it, so
//    it takes none, and the key stays free (no half binding in memory or in the file);
//  - a device moved off a key in the device grid (another key typed, 0 typed, the key cell cleared): the key
//    gives up the device's text, and keeps a text of its own.
#include "ScenarioRunner.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

namespace
{
const QString kScriptDir = QStringLiteral(QEL_SOURCE_DIR "/tests/tool/mainwindow/scenarios");

QString RunScript(const QStringList& lines)
{
    ScenarioRunner runner(QStringLiteral(QEL_BUILT_PROGRAM_DIR), kScriptDir);
    return runner.Run(lines) ? QString() : runner.Error();
}

QString ExpectDb(const QString& sql)
{
    return QStringLiteral("expect db \"") + sql + QStringLiteral("\" ");
}

// The stored device row of controller 1, as "code/loop/panel/key".
QString DeviceRow(int loop, int onecode)
{
    return ExpectDb(QStringLiteral("select DeviceNumber||'/'||trayroad||'/'||traynum||'/'||traycode from deviceinfo "
                                   "where ControllerID = 1 and LoopNumber = %1 and onecode = %2")
            .arg(loop)
            .arg(onecode));
}

// The stored key row of controller 1, as "code/address".
QString KeyCode(int loop, int panel, int key)
{
    return ExpectDb(QStringLiteral("select DeviceNumber||'/'||DevAddress from KeyInfo where ControllerID = 1 and "
                                   "loopnum = %1 and panelnum = %2 and KeyNum = %3")
            .arg(loop)
            .arg(panel)
            .arg(key));
}

// The stored key row of controller 1, as "code/address/type".
QString KeyEnd(int loop, int panel, int key)
{
    return ExpectDb(QStringLiteral("select DeviceNumber||'/'||DevAddress||'/'||Devtype from KeyInfo where "
                                   "ControllerID = 1 and loopnum = %1 and panelnum = %2 and KeyNum = %3")
            .arg(loop)
            .arg(panel)
            .arg(key));
}

// The stored key row of controller 1, as "code/description".
QString KeyText(int loop, int panel, int key)
{
    return ExpectDb(QStringLiteral("select DeviceNumber||'/'||Description from KeyInfo where ControllerID = 1 and "
                                   "loopnum = %1 and panelnum = %2 and KeyNum = %3")
            .arg(loop)
            .arg(panel)
            .arg(key));
}

// A fresh program folder on the fixture, with a panel on COM1 where one is given ("PROTOCOL ADDRESS STATE").
QStringList Start(const char* fixture, const char* panel = nullptr)
{
    QStringList s { QStringLiteral("folder fixtures/") + QString::fromLatin1(fixture) };
    if (panel)
        s << QStringLiteral("panel COM1 ") + QString::fromLatin1(panel);
    s << QStringLiteral("drivers") << QStringLiteral("login 475") << QStringLiteral("expect main open");
    return s;
}

// Quits without saving (the save question answered 否) and starts again.
const QStringList kQuitUnsavedAndRestart { QStringLiteral("answer 否 是"), QStringLiteral("toolbar Toolbar exit"),
    QStringLiteral("expect main closed"), QStringLiteral("restart"), QStringLiteral("login 475"),
    QStringLiteral("expect main open") };

// The steps, the stored rows after them, and the same rows after quitting unsaved and a new start.
QStringList StoredAndRestarted(const QStringList& steps, const QStringList& stored)
{
    QStringList script = steps;
    script << QStringLiteral("expect msgwindow lacks 数据库错误") << QStringLiteral("expect bindings agree") << stored
           << kQuitUnsavedAndRestart << stored << QStringLiteral("expect bindings agree");
    return script;
}

struct EndCase {
    const char* name;
    QStringList steps; // from the start to the pane's save
    QStringList stored; // what the file holds after the save and after a new start
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyEndTest : public ::testing::TestWithParam<EndCase>
{
};

TEST_P(KeyEndTest, StoresBothEndsOfEveryBindingTheActLeft)
{
    EXPECT_EQ(RunScript(StoredAndRestarted(GetParam().steps, GetParam().stored)).toStdString(), "");
}

QStringList Join(std::initializer_list<QStringList> parts)
{
    QStringList all;
    for (const QStringList& p : parts)
        all << p;
    return all;
}

// The device pane of the loop: row 1's upload, then the pane's save.
QStringList UploadRowOneAndSave(const QString& loopNode)
{
    return { QStringLiteral("click tree ") + loopNode, QStringLiteral("select MSFGridDevicesDetail 1 1"),
        QStringLiteral("toolbar TLBDevicesDetail upload"), QStringLiteral("expect held agree"),
        QStringLiteral("toolbar TLBDevicesDetail save") };
}

const QString kLoop740 = QStringLiteral("\"key1CONTROLLER1/回路 001\"");
const QString kLoopTS4600 = QStringLiteral("\"key1CONTROLLER1/回路 1\"");

// ---- the device pane's upload of a device whose code the panel holds otherwise ---------------------

INSTANTIATE_TEST_SUITE_P(UploadedCode, KeyEndTest,
    ::testing::Values(
        // 740 device 510101 on key 1/1/1; the panel holds 510199 at its address, with no key: the device is
        // stored free with its new code, and key 1 free.
        EndCase { "NoKey740",
            Join({ Start("f740-bound-hand-key.sql", "50 5 fixtures/f740-device-1-new-code-no-key.json"),
                UploadRowOneAndSave(kLoop740) }),
            { DeviceRow(1, 1) + QStringLiteral("510199/0/0/0"), KeyCode(1, 1, 1) + QStringLiteral("000000/0") } },
        // The same with key 1/1/2 read: the device and key 2 are bound, key 1 is freed.
        EndCase { "AnotherKey740",
            Join({ Start("f740-bound-hand-key.sql", "50 5 fixtures/f740-device-1-new-code-key-2.json"),
                UploadRowOneAndSave(kLoop740) }),
            { DeviceRow(1, 1) + QStringLiteral("510199/1/1/2"), KeyCode(1, 1, 1) + QStringLiteral("000000/0"),
                KeyCode(1, 1, 2) + QStringLiteral("510199/1") } },
        // TS4600 device 310101 on key 1/1/2; the panel holds 310199 at its address, with no key loop.
        EndCase { "NoKeyLoopTS4600",
            Join({ Start("ts4600-panes.sql", "200 3 fixtures/ts4600-device-1-new-code-no-key.json"),
                UploadRowOneAndSave(kLoopTS4600) }),
            { DeviceRow(1, 1) + QStringLiteral("310199/0/0/0"), KeyCode(1, 1, 2) + QStringLiteral("000000/0") } }),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// ---- the type of a key the program frees --------------------------------------------------------------

// The free code written over device 1 of the loop by the block modify, then the pane's save.
QStringList FreeCodeByBlockModify(const QString& loopNode)
{
    return { QStringLiteral("click tree ") + loopNode, QStringLiteral("cell MSFGridDevicesDetail 1 1"),
        QStringLiteral("rcell MSFGridDevicesDetail 1 1"),
        QStringLiteral("dialog FrmMenuOpt type MaskEdBoxVal 000000 pick CmbMode 相等 click CmdOk"),
        QStringLiteral("menu menublockmodify 1"), QStringLiteral("expect cell MSFGridDevicesDetail 1 1 000000"),
        QStringLiteral("toolbar TLBDevicesDetail save") };
}

INSTANTIATE_TEST_SUITE_P(FreedKeyType, KeyEndTest,
    ::testing::Values(
        EndCase { "BlockModifiedToTheFreeCode740",
            Join({ Start("f740-bound-hand-key.sql"), FreeCodeByBlockModify(kLoop740) }),
            { KeyEnd(1, 1, 1) + QStringLiteral("000000/0/3") } },
        EndCase { "BlockModifiedToTheFreeCodeTS4600",
            Join({ Start("ts4600-panes.sql"), FreeCodeByBlockModify(kLoopTS4600) }),
            { KeyEnd(1, 1, 2) + QStringLiteral("000000/0/0") } },
        // The panel reads device 1 without a key loop: the device and key 1/1/2 are freed.
        EndCase { "UploadedWithoutAKeyTS4600",
            Join({ Start("ts4600-panes.sql", "200 3 fixtures/ts4600-device-1-no-key.json"),
                UploadRowOneAndSave(kLoopTS4600) }),
            { KeyEnd(1, 1, 2) + QStringLiteral("000000/0/0") } },
        // Device 320101, bound to key 2/1/3 of the panel its first save makes, typed into key 5 of the key
        // pane: the pane's save moves it to key 5 and frees key 3.
        EndCase { "LeftInTheKeyPaneTS4600",
            Join({ Start("ts4600-bound-to-missing-panel.sql"),
                { QStringLiteral("click tree \"key1CONTROLLER1/回路 2\""),
                    QStringLiteral("cell MSFGridDevicesDetail 1 6"), QStringLiteral("type 二路改"),
                    QStringLiteral("toolbar TLBDevicesDetail save"),
                    QStringLiteral("click tree \"key1CONTROLLER1/回路 2/手动盘 1\""),
                    QStringLiteral("cell MSFGridHandKeyDetail 5 5"), QStringLiteral("type 320101"),
                    QStringLiteral("toolbar TLBHandKeyDetail save"),
                    QStringLiteral("expect cell MSFGridHandKeyDetail 3 5 000000") } }),
            { KeyEnd(2, 1, 3) + QStringLiteral("000000/0/0"), KeyCode(2, 1, 5) + QStringLiteral("320101/1") } }),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// ---- a device holding the free code, which no key can name ---------------------------------------------

INSTANTIATE_TEST_SUITE_P(FreeCodeDevice, KeyEndTest,
    ::testing::Values(
        // Fixture f740-free-code-device.sql: the device at address 3 holds 000000. Picked in the key pane for
        // key 1, which device 510101 holds: the key takes the free code and names no address, both devices
        // are left without a key.
        EndCase { "PickedInTheKeyPane740",
            Join({ Start("f740-free-code-device.sql"),
                { QStringLiteral("click tree \"key1CONTROLLER1/回路 001/手动盘 1\""),
                    QStringLiteral("cell MSFGridHandKeyDetail 1 5"),
                    QStringLiteral("dialog FrmDevList click CheckFuzzy pick ListView1 000000 click CmdOk"),
                    QStringLiteral("dblclick TxtHandKeyDetailDeviceNumber"), QStringLiteral("expect held agree"),
                    QStringLiteral("toolbar TLBHandKeyDetail save") } }),
            { DeviceRow(1, 3) + QStringLiteral("000000/0/0/0"), DeviceRow(1, 1) + QStringLiteral("510101/0/0/0"),
                KeyCode(1, 1, 1) + QStringLiteral("000000/0") } },
        // Its key cells typed 1, 1, 2 in the device grid: no key takes it, key 2 stays free.
        EndCase { "TypedInTheDeviceGrid740",
            Join({ Start("f740-free-code-device.sql"),
                { QStringLiteral("click tree ") + kLoop740, QStringLiteral("cell MSFGridDevicesDetail 3 7"),
                    QStringLiteral("type 1"), QStringLiteral("key Enter"),
                    QStringLiteral("cell MSFGridDevicesDetail 3 8"), QStringLiteral("type 1"),
                    QStringLiteral("key Enter"), QStringLiteral("cell MSFGridDevicesDetail 3 9"),
                    QStringLiteral("type 2"), QStringLiteral("key Enter"),
                    QStringLiteral("expect cell MSFGridDevicesDetail 3 9 0"), QStringLiteral("expect held agree"),
                    QStringLiteral("toolbar TLBDevicesDetail save") } }),
            { DeviceRow(1, 3) + QStringLiteral("000000/0/0/0"), KeyEnd(1, 1, 2) + QStringLiteral("000000/0/3") } }),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// ---- a device moved off a key in the device grid --------------------------------------------------------

// Fixture f740-key-with-its-own-text.sql: device `onecode` of loop `loop` typed onto key 1/1/`key` in the
// device grid and saved, then `off` on its row, then the pane's save.
QStringList BoundThenMovedOff(int loop, int onecode, int key, const QStringList& off)
{
    QStringList s = Start("f740-key-with-its-own-text.sql");
    s << QStringLiteral("click tree \"key1CONTROLLER1/回路 %1\"").arg(loop, 3, 10, QLatin1Char('0'));
    for (const auto& [col, value] : { std::pair { 7, 1 }, { 8, 1 }, { 9, key } })
        s << QStringLiteral("cell MSFGridDevicesDetail %1 %2").arg(onecode).arg(col)
          << QStringLiteral("type %1").arg(value) << QStringLiteral("key Enter");
    s << QStringLiteral("toolbar TLBDevicesDetail save") << QStringLiteral("expect held agree");
    for (const QString& step : off)
        s << QString(step).replace(QStringLiteral("ROW"), QString::number(onecode));
    s << QStringLiteral("expect held agree") << QStringLiteral("toolbar TLBDevicesDetail save");
    return s;
}

const QStringList kTypedKey9 { QStringLiteral("cell MSFGridDevicesDetail ROW 9"), QStringLiteral("type 9"),
    QStringLiteral("key Enter"), QStringLiteral("expect cell MSFGridDevicesDetail ROW 9 9") };
const QStringList kTypedZero { QStringLiteral("cell MSFGridDevicesDetail ROW 9"), QStringLiteral("type 0"),
    QStringLiteral("key Enter"), QStringLiteral("expect cell MSFGridDevicesDetail ROW 9 0") };
const QStringList kCleared { QStringLiteral("cell MSFGridDevicesDetail ROW 9"),
    QStringLiteral("rcell MSFGridDevicesDetail ROW 9"), QStringLiteral("menu menuChangeNumber 5"),
    QStringLiteral("expect cell MSFGridDevicesDetail ROW 9 0") };

INSTANTIATE_TEST_SUITE_P(KeyLeftInTheGrid, KeyEndTest,
    ::testing::Values(
        // Device 520101 (no text) onto key 7, which holds a text of its own (东侧排烟口).
        EndCase { "OwnTextKeptWhenAnotherKeyIsTyped", BoundThenMovedOff(2, 1, 7, kTypedKey9),
            { KeyText(1, 1, 7) + QStringLiteral("000000/东侧排烟口"), KeyCode(1, 1, 9) + QStringLiteral("520101/1") } },
        EndCase { "OwnTextKeptWhenZeroIsTyped", BoundThenMovedOff(2, 1, 7, kTypedZero),
            { KeyText(1, 1, 7) + QStringLiteral("000000/东侧排烟口") } },
        EndCase { "OwnTextKeptWhenTheKeyCellIsCleared", BoundThenMovedOff(2, 1, 7, kCleared),
            { KeyText(1, 1, 7) + QStringLiteral("000000/东侧排烟口") } },
        // Device 510101 (described 二楼烟感) onto the free key 8 without a text: the key took the device's
        // text, and gives it up with the device.
        EndCase { "DeviceTextGivenUpWhenAnotherKeyIsTyped", BoundThenMovedOff(1, 1, 8, kTypedKey9),
            { KeyText(1, 1, 8) + QStringLiteral("000000/"), KeyText(1, 1, 9) + QStringLiteral("510101/二楼烟感") } },
        EndCase { "DeviceTextGivenUpWhenTheKeyCellIsCleared", BoundThenMovedOff(1, 1, 8, kCleared),
            { KeyText(1, 1, 8) + QStringLiteral("000000/") } }),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });
} // namespace
