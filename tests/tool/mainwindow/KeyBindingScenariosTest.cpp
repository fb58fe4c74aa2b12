// What the deletes and the key saves write of the devices they bind or free, driven on the real window
// as a user does (scenario steps: presses on the tree, the grids and the toolbars, typed text, the exit
// answered without saving, a new start):
//  - a loop or hand-key panel deleted after a device was moved in its grid, unsaved, off a key of the
//    deleted loop or panel or onto one: right after the delete, and after quitting without a save and
//    starting again, every stored key row and device row agree; the moved device is stored free, and a
//    key its stored row named elsewhere is stored free with it;
//  - a key save or a delete that binds or frees a device writes only the device's binding: a description
//    typed into the device grid and not saved is not in the file after quitting without a save;
//  - a hand-key panel's save where a key is given a device another key names (740, 4600, TS4600): the
//    device goes to the key that names it anew, and the key it leaves is stored free and shown free;
//  - a key the device grid (its key combo or a count) gives to a device while another device holds it: the
//    save's question answered 是 keeps the device bound last, and the key row names that one device whole;
//  - the device pane's refresh answered 是 puts back the keys the grid bound or freed, so that the keys'
//    pane's save writes the stored bindings, not the discarded edit;
//  - the 310 device pane's upload, which saves the key list before the first device is read, checks the
//    list as the list's own save does: two keys typed with one device end the upload with the list's
//    notice, before anything is read or written.
//  - a TS4600 key typed onto another device and moved to another loop, panel or number (in either order),
//    then its pane's save: the key's row moves, and the device the typed code freed is stored free.
//  - a text typed into a bound key's description and left unsaved (the TS4600 key pane, the gas controller's
//    key list), then the device pane's save: the key's stored text stays, even where the typed text is the
//    start of the device's text.
//  - a key picked or typed in the device grid's key box while several rows are selected (every family
//    with key cells there): the device of the box's row alone takes it; the other rows keep their keys;
//  - "清除" on a key of the keys' pane that is already free (740, 4600): the key keeps its type, so the
//    panel it was downloaded to compares equal;
//  - Escape in a key cell of the device grid, after a key was typed: the cells and both ends of every
//    binding are as before the edit, in every family.
//  - a bound device's code or type edited in its grid and not saved, then the keys' pane's refresh
//    answered 是 and its save: the key keeps naming the device as it is now, in memory and in the file, and
//    the device's save afterwards stores the two bound.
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

// An expectation of the first column the statement selects (the value follows).
QString ExpectDb(const QString& sql)
{
    return QStringLiteral("expect db \"") + sql + QStringLiteral("\" ");
}

QString Binding(int controller, int loop, int onecode)
{
    return ExpectDb(QStringLiteral("select trayroad||'/'||traynum||'/'||traycode from deviceinfo where "
                                   "ControllerID = %1 and LoopNumber = %2 and onecode = %3")
            .arg(controller)
            .arg(loop)
            .arg(onecode));
}

QString KeyDevice(int controller, int loop, int panel, int key)
{
    return ExpectDb(QStringLiteral("select DeviceNumber from KeyInfo where ControllerID = %1 and loopnum = %2 and "
                                   "panelnum = %3 and KeyNum = %4")
            .arg(controller)
            .arg(loop)
            .arg(panel)
            .arg(key));
}

QString Description(int controller, int loop, int onecode)
{
    return ExpectDb(
        QStringLiteral("select Description from deviceinfo where ControllerID = %1 and LoopNumber = %2 and onecode = %3")
            .arg(controller)
            .arg(loop)
            .arg(onecode));
}

QString LoopPath(int controller, int loop)
{
    return QStringLiteral("\"key%1CONTROLLER%1/回路 %2\"").arg(controller).arg(loop, 3, 10, QLatin1Char('0'));
}

// Quits without saving (the save question answered 否) and starts again.
const QStringList kQuitUnsavedAndRestart { QStringLiteral("answer 否 是"), QStringLiteral("toolbar Toolbar exit"),
    QStringLiteral("expect main closed"), QStringLiteral("restart"), QStringLiteral("login 475"),
    QStringLiteral("expect main open") };

// ---- deletes after a device was moved ---------------------------------------------------------------

enum class Deleted { Loop, Panel };

struct DeleteCase {
    const char* name;
    int controller; // 1: a 740, 2: a 4600 (fixture key-bindings-delete.sql)
    Deleted deleted; // loop 2, or its panel 2
    int onecode; // the device of loop 1 moved
    int loop, panel, key; // where it is moved to, unsaved
    QStringList after; // what the file holds after the new start, beyond the device stored free
};

// Each key named in the expectations by (loop, panel, key): the one the device's row named (freed with
// it) and the one it was moved to (not saved).
QStringList DeleteScript(const DeleteCase& c)
{
    const int id = c.controller;
    QStringList s { QStringLiteral("folder fixtures/key-bindings-delete.sql"), QStringLiteral("drivers"),
        QStringLiteral("login 475"), QStringLiteral("expect main open"),
        QStringLiteral("click tree ") + LoopPath(id, 1) };
    for (const auto& [col, value] : { std::pair { 7, c.loop }, { 8, c.panel }, { 9, c.key } }) {
        s << QStringLiteral("cell MSFGridDevicesDetail %1 %2").arg(c.onecode).arg(col)
          << QStringLiteral("type %1").arg(value)
          << QStringLiteral("expect cell MSFGridDevicesDetail %1 %2 %3").arg(c.onecode).arg(col).arg(value);
    }
    if (c.deleted == Deleted::Loop)
        s << QStringLiteral("rclick tree ") + LoopPath(id, 2) << QStringLiteral("answer 是")
          << QStringLiteral("menu menuLoopOpt 1")
          << QStringLiteral("expect node tree ") + LoopPath(id, 2) + QStringLiteral(" missing");
    else
        s << QStringLiteral("rclick tree \"key%1CONTROLLER%1/回路 002/手动盘 2\"").arg(id) << QStringLiteral("answer 是")
          << QStringLiteral("menu menuhandkey 1")
          << QStringLiteral("expect node tree \"key%1CONTROLLER%1/回路 002/手动盘 2\" missing").arg(id);
    s << QStringLiteral("expect msgwindow lacks 数据库错误") << QStringLiteral("expect bindings agree");
    s << kQuitUnsavedAndRestart;
    s << QStringLiteral("expect bindings agree") << Binding(id, 1, c.onecode) + QStringLiteral("0/0/0") << c.after;
    s << QStringLiteral("click tree ") + LoopPath(id, 1)
      << QStringLiteral("expect cell MSFGridDevicesDetail %1 9 0").arg(c.onecode);
    return s;
}

void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeleteAfterMoveTest : public ::testing::TestWithParam<DeleteCase>
{
};

TEST_P(DeleteAfterMoveTest, LeavesEveryKeyRowAndDeviceRowAgreeing)
{
    EXPECT_EQ(RunScript(DeleteScript(GetParam())).toStdString(), "");
}

DeleteCase Case(const char* name, int controller, Deleted deleted, int onecode, int loop, int panel, int key,
    const QStringList& after)
{
    return { name, controller, deleted, onecode, loop, panel, key, after };
}

const QString kFree = QStringLiteral("000000");

INSTANTIATE_TEST_SUITE_P(Table, DeleteAfterMoveTest,
    ::testing::Values(
        // Device 1 stored on key 2/1/5, moved to 3/1/9; loop 2 deleted. Key 3/1/9 stays free (the move was
        // not saved); key 3/1/8, which named device 1 of the deleted loop, is freed.
        Case("LoopDeletedDeviceMovedOff740", 1, Deleted::Loop, 1, 3, 1, 9,
            { KeyDevice(1, 3, 1, 9) + kFree, KeyDevice(1, 3, 1, 8) + kFree }),
        Case("LoopDeletedDeviceMovedOff4600", 2, Deleted::Loop, 1, 3, 1, 9,
            { KeyDevice(2, 3, 1, 9) + kFree, KeyDevice(2, 3, 1, 8) + kFree }),
        // Device 2 stored on key 3/1/7, moved onto 2/1/6; loop 2 deleted: key 3/1/7 is freed with it.
        Case("LoopDeletedDeviceMovedOnto740", 1, Deleted::Loop, 2, 2, 1, 6,
            { KeyDevice(1, 3, 1, 7) + kFree, Binding(1, 1, 4) + QStringLiteral("3/1/6") }),
        Case("LoopDeletedDeviceMovedOnto4600", 2, Deleted::Loop, 2, 2, 1, 6,
            { KeyDevice(2, 3, 1, 7) + kFree, Binding(2, 1, 4) + QStringLiteral("3/1/6") }),
        // Device 3 stored on key 2/2/5, moved to 3/1/9; panel 2 of loop 2 deleted. Device 1 keeps key 2/1/5.
        Case("PanelDeletedDeviceMovedOff740", 1, Deleted::Panel, 3, 3, 1, 9,
            { KeyDevice(1, 3, 1, 9) + kFree, Binding(1, 1, 1) + QStringLiteral("2/1/5"),
                KeyDevice(1, 2, 1, 5) + QStringLiteral("101001") }),
        Case("PanelDeletedDeviceMovedOff4600", 2, Deleted::Panel, 3, 3, 1, 9,
            { KeyDevice(2, 3, 1, 9) + kFree, Binding(2, 1, 1) + QStringLiteral("2/1/5"),
                KeyDevice(2, 2, 1, 5) + QStringLiteral("201001") }),
        // Device 4 stored on key 3/1/6, moved onto 2/2/6; panel 2 of loop 2 deleted: key 3/1/6 is freed.
        Case("PanelDeletedDeviceMovedOnto740", 1, Deleted::Panel, 4, 2, 2, 6,
            { KeyDevice(1, 3, 1, 6) + kFree, KeyDevice(1, 3, 1, 8) + QStringLiteral("102001") }),
        Case("PanelDeletedDeviceMovedOnto4600", 2, Deleted::Panel, 4, 2, 2, 6,
            { KeyDevice(2, 3, 1, 6) + kFree, KeyDevice(2, 3, 1, 8) + QStringLiteral("202001") })),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// ---- binding writes leave the device's other edits pending ------------------------------------------

struct PendingCase {
    const char* name;
    QStringList steps; // from the start to the binding write, with a description typed before it
    QStringList after; // what the file holds after quitting unsaved and a new start
};

void PrintTo(const PendingCase& c, std::ostream* os)
{
    *os << c.name;
}

class BindingWriteTest : public ::testing::TestWithParam<PendingCase>
{
};

TEST_P(BindingWriteTest, LeavesTheDevicesOtherEditsPending)
{
    QStringList script = GetParam().steps;
    script << QStringLiteral("expect msgwindow lacks 数据库错误") << QStringLiteral("expect bindings agree")
           << kQuitUnsavedAndRestart << GetParam().after << QStringLiteral("expect bindings agree");
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

// The description of device `onecode` of loop 1 typed in the device grid and left unsaved.
QStringList TypeDescription(int controller, int onecode, const QString& text)
{
    return { QStringLiteral("click tree ") + LoopPath(controller, 1),
        QStringLiteral("cell MSFGridDevicesDetail %1 6").arg(onecode), QStringLiteral("type ") + text,
        QStringLiteral("expect cell MSFGridDevicesDetail %1 6 %2").arg(onecode).arg(text) };
}

QStringList Start(const char* fixture)
{
    return { QStringLiteral("folder fixtures/") + QString::fromLatin1(fixture), QStringLiteral("drivers"),
        QStringLiteral("login 475"), QStringLiteral("expect main open") };
}

QStringList Join(std::initializer_list<QStringList> parts)
{
    QStringList all;
    for (const QStringList& p : parts)
        all << p;
    return all;
}

const QString kTyped = QStringLiteral("未存描述");

INSTANTIATE_TEST_SUITE_P(Table, BindingWriteTest,
    ::testing::Values(
        // The 310 key list: key 3 given device 501002 (address 2) and saved; the device takes number 3.
        PendingCase { "KeyListSave310",
            Join({ Start("f310-keys.sql"), TypeDescription(1, 2, kTyped),
                { QStringLiteral("click tree key1HANDKEYS1"), QStringLiteral("cell MSFGridHandKeyDetail 3 3"),
                    QStringLiteral("type 501002"), QStringLiteral("key Enter"),
                    QStringLiteral("expect cell MSFGridHandKeyDetail 3 3 501002"),
                    QStringLiteral("toolbar TLBHandKeyDetail save"),
                    QStringLiteral("expect db \"select traycode from deviceinfo where ControllerID = 1 and "
                                   "onecode = 2\" 3") } }),
            { QStringLiteral("expect db \"select traycode from deviceinfo where ControllerID = 1 and onecode = 2\" 3"),
                Description(1, 1, 2) + QStringLiteral("\"\"") } },
        // The gas controller's key list: key 2 retyped from 401001 to 401003; device 3 takes it, device 1
        // gives it up.
        PendingCase { "KeyListSaveNB4600",
            Join({ Start("nb4600-keys.sql"), TypeDescription(1, 3, kTyped), TypeDescription(1, 1, kTyped),
                { QStringLiteral("click tree key1HANDKEYS1"), QStringLiteral("cell MSFGridHandKeyDetail 2 3"),
                    QStringLiteral("type 401003"), QStringLiteral("key Enter"),
                    QStringLiteral("expect cell MSFGridHandKeyDetail 2 3 401003"),
                    QStringLiteral("toolbar TLBHandKeyDetail save") } }),
            { QStringLiteral("expect db \"select traycode from deviceinfo where ControllerID = 1 and onecode = 3\" 2"),
                QStringLiteral("expect db \"select traycode from deviceinfo where ControllerID = 1 and onecode = 1\" 0"),
                Description(1, 1, 3) + QStringLiteral("\"\""), Description(1, 1, 1) + QStringLiteral("探头") } },
        // A 740 loop delete freeing device 1 of loop 1 (bound to key 2/1/5).
        PendingCase { "LoopDelete740",
            Join({ Start("key-bindings-delete.sql"), TypeDescription(1, 1, kTyped),
                { QStringLiteral("rclick tree ") + LoopPath(1, 2), QStringLiteral("answer 是"),
                    QStringLiteral("menu menuLoopOpt 1") } }),
            { Binding(1, 1, 1) + QStringLiteral("0/0/0"), Description(1, 1, 1) + QStringLiteral("一层大厅") } },
        // A 740 hand-key panel's save after key 2/1/5 was given device 5 of loop 1 in place of device 1: the
        // save binds device 5 to the key and frees device 1.
        PendingCase { "HandKeyPaneSave740",
            Join({ Start("key-bindings-delete.sql"), TypeDescription(1, 1, kTyped), TypeDescription(1, 5, kTyped),
                { QStringLiteral("click tree \"key1CONTROLLER1/回路 002/手动盘 1\""),
                    QStringLiteral("cell MSFGridHandKeyDetail 5 5"),
                    QStringLiteral("dialog FrmDevList click CheckFuzzy pick ListView1 101005 click CmdOk"),
                    QStringLiteral("dblclick TxtHandKeyDetailDeviceNumber"),
                    QStringLiteral("expect cell MSFGridHandKeyDetail 5 5 101005"),
                    QStringLiteral("toolbar TLBHandKeyDetail save") } }),
            { Binding(1, 1, 5) + QStringLiteral("2/1/5"), Binding(1, 1, 1) + QStringLiteral("0/0/0"),
                Description(1, 1, 5) + QStringLiteral("三层"), Description(1, 1, 1) + QStringLiteral("一层大厅") } },
        // The same with device 5's code typed anew in the grid (unsaved) and that code picked for the key:
        // the key's row names the device by the code its row holds until the device's own save, so when the
        // code edit is dropped both rows stay bound (device 1, which the key left, free).
        PendingCase { "HandKeyPaneSaveOfATypedCode740",
            Join({ Start("key-bindings-delete.sql"), TypeDescription(1, 5, kTyped),
                { QStringLiteral("cell MSFGridDevicesDetail 5 1"), QStringLiteral("type 109999"),
                    QStringLiteral("expect cell MSFGridDevicesDetail 5 1 109999"),
                    QStringLiteral("click tree \"key1CONTROLLER1/回路 002/手动盘 1\""),
                    QStringLiteral("cell MSFGridHandKeyDetail 5 5"),
                    QStringLiteral("dialog FrmDevList click CheckFuzzy pick ListView1 109999 click CmdOk"),
                    QStringLiteral("dblclick TxtHandKeyDetailDeviceNumber"),
                    QStringLiteral("expect cell MSFGridHandKeyDetail 5 5 109999"),
                    QStringLiteral("toolbar TLBHandKeyDetail save") } }),
            { Binding(1, 1, 5) + QStringLiteral("2/1/5"), Binding(1, 1, 1) + QStringLiteral("0/0/0"),
                KeyDevice(1, 2, 1, 5) + QStringLiteral("101005"),
                QStringLiteral("expect db \"select DeviceNumber from deviceinfo where ControllerID = 1 and "
                               "LoopNumber = 1 and onecode = 5\" 101005"),
                Description(1, 1, 5) + QStringLiteral("三层") } },
        // Device 1 (bound to key 2/1/5) given a new code in the grid (unsaved), its key following it; the key
        // panel's save stores the key naming the device's stored code, the device's row still bound to it, so
        // dropping the code edit loses no binding.
        PendingCase { "HandKeyPaneSaveAfterABoundDevicesCodeTyped740",
            Join({ Start("key-bindings-delete.sql"), TypeDescription(1, 1, kTyped),
                { QStringLiteral("cell MSFGridDevicesDetail 1 1"), QStringLiteral("type 109999"),
                    QStringLiteral("expect cell MSFGridDevicesDetail 1 1 109999"),
                    QStringLiteral("click tree \"key1CONTROLLER1/回路 002/手动盘 1\""),
                    QStringLiteral("expect cell MSFGridHandKeyDetail 5 5 109999"),
                    QStringLiteral("toolbar TLBHandKeyDetail save") } }),
            { Binding(1, 1, 1) + QStringLiteral("2/1/5"), KeyDevice(1, 2, 1, 5) + QStringLiteral("101001"),
                QStringLiteral("expect db \"select DeviceNumber from deviceinfo where ControllerID = 1 and "
                               "LoopNumber = 1 and onecode = 1\" 101001"),
                Description(1, 1, 1) + QStringLiteral("一层大厅") } }),
    [](const ::testing::TestParamInfo<PendingCase>& info) { return std::string(info.param.name); });

// ---- a panel's save where a key is given the device another key of the panel names ------------------

struct SharedDeviceCase {
    const char* name;
    QStringList steps; // from the start to the hand-key pane's save
    QStringList stored; // what the file holds after the save, and again after quitting unsaved and a new start
};

void PrintTo(const SharedDeviceCase& c, std::ostream* os)
{
    *os << c.name;
}

class SharedDeviceKeySaveTest : public ::testing::TestWithParam<SharedDeviceCase>
{
};

// The device goes to the key that names it anew and the key it leaves is freed, in the file and in the
// pane: no stored key names a device bound to another key.
TEST_P(SharedDeviceKeySaveTest, FreesTheKeyTheDeviceLeaves)
{
    QStringList script = GetParam().steps;
    script << QStringLiteral("expect msgwindow lacks 数据库错误") << GetParam().stored
           << QStringLiteral("expect bindings agree") << kQuitUnsavedAndRestart << GetParam().stored
           << QStringLiteral("expect bindings agree");
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

// Device `code` picked for key `key` of the hand-key pane of panel 1 of loop 2 (a 740 or 4600), then the
// pane's save; afterwards the grid row of the key it left (`left`) shows it free.
QStringList PickAndSave(int controller, int key, const char* code, int left)
{
    const QString device = QString::fromLatin1(code);
    return { QStringLiteral("click tree \"key%1CONTROLLER%1/回路 002/手动盘 1\"").arg(controller),
        QStringLiteral("expect cell MSFGridHandKeyDetail %1 5 %2").arg(left).arg(device),
        QStringLiteral("cell MSFGridHandKeyDetail %1 5").arg(key),
        QStringLiteral("dialog FrmDevList click CheckFuzzy pick ListView1 %1 click CmdOk").arg(device),
        QStringLiteral("dblclick TxtHandKeyDetailDeviceNumber"),
        QStringLiteral("expect cell MSFGridHandKeyDetail %1 5 %2").arg(key).arg(device),
        QStringLiteral("toolbar TLBHandKeyDetail save"),
        QStringLiteral("expect cell MSFGridHandKeyDetail %1 5 000000").arg(left),
        QStringLiteral("expect cell MSFGridHandKeyDetail %1 5 %2").arg(key).arg(device) };
}

// A TS4600 (fixture ts4600-bound-to-missing-panel.sql): device 320101 of loop 2 is bound to key 3 of a
// panel the project lacks; the device's save creates the panel, its key 3 naming the device. Then the
// device's code typed into key `typed` and the pane's save: key `taken` holds the device, key `freed` is
// shown free.
QStringList TypeAndSaveTS4600(int typed, int taken, int freed)
{
    return { QStringLiteral("click tree \"key1CONTROLLER1/回路 2\""), QStringLiteral("cell MSFGridDevicesDetail 1 6"),
        QStringLiteral("type 二路改"), QStringLiteral("toolbar TLBDevicesDetail save"),
        QStringLiteral("click tree \"key1CONTROLLER1/回路 2/手动盘 1\""),
        QStringLiteral("expect cell MSFGridHandKeyDetail 3 5 320101"),
        QStringLiteral("cell MSFGridHandKeyDetail %1 5").arg(typed), QStringLiteral("type 320101"),
        QStringLiteral("expect cell MSFGridHandKeyDetail %1 5 320101").arg(typed),
        QStringLiteral("toolbar TLBHandKeyDetail save"),
        QStringLiteral("expect cell MSFGridHandKeyDetail %1 5 000000").arg(freed),
        QStringLiteral("expect cell MSFGridHandKeyDetail %1 5 320101").arg(taken) };
}

INSTANTIATE_TEST_SUITE_P(Table, SharedDeviceKeySaveTest,
    ::testing::Values(
        // Device 101001, stored on key 2/1/5, picked for the later key 7: it moves to key 7, key 5 is freed.
        SharedDeviceCase { "LaterKey740", Join({ Start("key-bindings-delete.sql"), PickAndSave(1, 7, "101001", 5) }),
            { Binding(1, 1, 1) + QStringLiteral("2/1/7"), KeyDevice(1, 2, 1, 5) + kFree,
                KeyDevice(1, 2, 1, 7) + QStringLiteral("101001") } },
        // Device 201001, stored on key 2/1/5, picked for the earlier key 3: it moves to key 3, key 5 is freed.
        SharedDeviceCase { "EarlierKey4600", Join({ Start("key-bindings-delete.sql"), PickAndSave(2, 3, "201001", 5) }),
            { Binding(2, 1, 1) + QStringLiteral("2/1/3"), KeyDevice(2, 2, 1, 5) + kFree,
                KeyDevice(2, 2, 1, 3) + QStringLiteral("201001") } },
        SharedDeviceCase { "LaterKeyTS4600",
            Join({ Start("ts4600-bound-to-missing-panel.sql"), TypeAndSaveTS4600(5, 5, 3) }),
            { Binding(1, 2, 1) + QStringLiteral("2/1/5"), KeyDevice(1, 2, 1, 3) + kFree,
                KeyDevice(1, 2, 1, 5) + QStringLiteral("320101") } },
        // The panel the device save created holds keys never stored on their own, all alike: the code typed
        // into the earlier key binds the device there in the act, and the key it held is freed.
        SharedDeviceCase { "EarlierKeyOfANewPanelTS4600",
            Join({ Start("ts4600-bound-to-missing-panel.sql"), TypeAndSaveTS4600(1, 1, 3) }),
            { Binding(1, 2, 1) + QStringLiteral("2/1/1"), KeyDevice(1, 2, 1, 3) + kFree,
                KeyDevice(1, 2, 1, 1) + QStringLiteral("320101") } }),
    [](const ::testing::TestParamInfo<SharedDeviceCase>& info) { return std::string(info.param.name); });

// ---- a key the device grid gives to a device while another device holds it ---------------------------

// The code of device `onecode` of loop 1 in fixture key-taken.sql.
QString Code(int controller, int onecode)
{
    return QString::number(controller) + QStringLiteral("0100") + QString::number(onecode);
}

// The stored key row, as "code/address/type/description".
QString KeyRow(int controller, int loop, int panel, int key)
{
    return ExpectDb(QStringLiteral("select DeviceNumber||'/'||DevAddress||'/'||Devtype||'/'||Description from KeyInfo "
                                   "where ControllerID = %1 and loopnum = %2 and panelnum = %3 and KeyNum = %4")
            .arg(controller)
            .arg(loop)
            .arg(panel)
            .arg(key));
}

// The stored bindings of the loop's devices, as "onecode:loop/panel/key ...".
QString Bindings(int controller, int loop)
{
    return ExpectDb(QStringLiteral("select group_concat(onecode||':'||trayroad||'/'||traynum||'/'||traycode, ' ') from "
                                   "(select * from deviceinfo where ControllerID = %1 and LoopNumber = %2 order by onecode)")
            .arg(controller)
            .arg(loop));
}

struct TakenKeyCase {
    const char* name;
    int controller; // fixture key-taken.sql: 1 a 740, 2 a 4600
    QStringList edit; // on loop 1's grid: device 2 (on key 5) given key 2, which device 1 holds
    QStringList stored; // the key rows and device rows after the device save, the panel's save and a restart
};

void PrintTo(const TakenKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class GridTakesAHeldKeyTest : public ::testing::TestWithParam<TakenKeyCase>
{
};

// The grid binds the key to the device the user gave it at once and frees the device that held it in the
// same act (its row shows it before any save); the device save has no shared key to ask about, and the key
// row names that one device whole (code, address, type, description): after the save, after the panel's
// save and after quitting unsaved and a new start.
TEST_P(GridTakesAHeldKeyTest, KeepsTheLastBindingAndOneDeviceInTheKeyRow)
{
    const TakenKeyCase& c = GetParam();
    const int id = c.controller;
    QStringList script = Start("key-taken.sql");
    script << QStringLiteral("click tree ") + LoopPath(id, 1) << c.edit
           << QStringLiteral("expect cell MSFGridDevicesDetail 2 9 2")
           << QStringLiteral("expect cell MSFGridDevicesDetail 1 9 0") << QStringLiteral("expect held agree")
           << QStringLiteral("toolbar TLBDevicesDetail save")
           << QStringLiteral("expect nomsgbox \"在回路1中，地址为1的设备的手动键和地址为2的设备的手动键相同 ,继续吗?\"")
           << QStringLiteral("expect msgwindow lacks 数据库错误") << QStringLiteral("expect bindings agree") << c.stored
           << QStringLiteral("click tree \"key%1CONTROLLER%1/回路 001/手动盘 1\"").arg(id)
           << QStringLiteral("expect cell MSFGridHandKeyDetail 2 5 ") + Code(id, 2)
           << QStringLiteral("toolbar TLBHandKeyDetail save") << QStringLiteral("expect bindings agree") << c.stored
           << QStringLiteral("click tree ") + LoopPath(id, 1) << QStringLiteral("expect cell MSFGridDevicesDetail 1 9 0")
           << QStringLiteral("expect cell MSFGridDevicesDetail 2 9 2")
           << kQuitUnsavedAndRestart << QStringLiteral("expect bindings agree") << c.stored;
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

TakenKeyCase Taken(const char* name, int controller, const QStringList& edit, const QStringList& extra)
{
    QStringList stored { Bindings(controller, 1) + QStringLiteral("\"1:0/0/0 2:1/1/2 3:1/1/3\""),
        KeyRow(controller, 1, 1, 2) + Code(controller, 2) + QStringLiteral("/2/3/一层走廊"),
        KeyRow(controller, 1, 1, 3) + Code(controller, 3) + QStringLiteral("/3/3/二层大厅"),
        KeyDevice(controller, 1, 1, 5) + kFree };
    return { name, controller, edit, stored << extra };
}

// The key column of device 2 given 2 in the combo.
const QStringList kComboEdit { QStringLiteral("cell MSFGridDevicesDetail 2 9"), QStringLiteral("type 2") };
// The key cells of devices 3 and 2 counted down from 3: device 3 keeps key 3, device 2 takes key 2.
const QStringList kCountEdit { QStringLiteral("cell MSFGridDevicesDetail 3 9"), QStringLiteral("key Escape"),
    QStringLiteral("select MSFGridDevicesDetail 3 2"), QStringLiteral("menu menuChangeNumber 3"),
    QStringLiteral("expect cell MSFGridDevicesDetail 3 9 3") };

INSTANTIATE_TEST_SUITE_P(Table, GridTakesAHeldKeyTest,
    ::testing::Values(
        // The key the combo moved device 2 off is freed as the combo frees a key: the type of a key never used.
        Taken("Combo740", 1, kComboEdit, { KeyRow(1, 1, 1, 5) + QStringLiteral("000000/0/3/") }),
        Taken("Combo4600", 2, kComboEdit, { KeyRow(2, 1, 1, 5) + QStringLiteral("000000/0/3/") }),
        Taken("Count740", 1, kCountEdit, {}), Taken("Count4600", 2, kCountEdit, {})),
    [](const ::testing::TestParamInfo<TakenKeyCase>& info) { return std::string(info.param.name); });

// ---- the device pane's refresh puts back the keys the grid changed ---------------------------------------

struct RefreshCase {
    const char* name;
    const char* fixture;
    QStringList edit; // a key given to a device in the grid of loop 1 (on show), not saved
    QString refreshed; // the device's key cell after the refresh
    QString handKeyNode; // the tree node of the keys' pane
    QStringList stored; // the fixture's key rows and device rows, read after the keys' pane save
};

void PrintTo(const RefreshCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeviceRefreshTest : public ::testing::TestWithParam<RefreshCase>
{
};

// The refresh answered 是 puts back the keys the grid bound or freed with the devices: the keys' pane shows
// them as stored and its save writes the stored bindings again, not the discarded edit.
TEST_P(DeviceRefreshTest, PutsBackTheKeysTheGridChanged)
{
    const RefreshCase& c = GetParam();
    QStringList script = Start(c.fixture);
    script << QStringLiteral("click tree ") + LoopPath(1, 1) << c.edit << QStringLiteral("answer 是")
           << QStringLiteral("toolbar TLBDevicesDetail refresh") << c.refreshed
           << QStringLiteral("click tree ") + c.handKeyNode
           << QStringLiteral("toolbar TLBHandKeyDetail save") << QStringLiteral("expect msgwindow lacks 数据库错误")
           << c.stored;
    // (The 310's fixture holds a device bound to a key it has no row for.)
    if (QString::fromLatin1(c.fixture) != QStringLiteral("f310-panes.sql"))
        script << QStringLiteral("expect bindings agree");
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

// The key typed into the cell, the edit ended with Enter (which keeps it).
QStringList KeyPick(int row, int col, int key)
{
    return { QStringLiteral("cell MSFGridDevicesDetail %1 %2").arg(row).arg(col), QStringLiteral("type %1").arg(key),
        QStringLiteral("expect cell MSFGridDevicesDetail %1 %2 %3").arg(row).arg(col).arg(key),
        QStringLiteral("key Enter") };
}

QString FlatKey(int key)
{
    return ExpectDb(QStringLiteral("select DeviceNumber||':'||DevAddress from KeyInfo where ControllerID = 1 and "
                                   "KeyNum = %1")
            .arg(key));
}

QString FlatBinding(int onecode)
{
    return ExpectDb(
        QStringLiteral("select traycode from deviceinfo where ControllerID = 1 and LoopNumber = 1 and onecode = %1")
            .arg(onecode));
}

RefreshCase Panel(const char* name, int controller, int key)
{
    return { name, "key-taken.sql", KeyPick(2, 9, key), QStringLiteral("expect cell MSFGridDevicesDetail 2 9 5"),
        QStringLiteral("\"key%1CONTROLLER%1/回路 001/手动盘 1\"").arg(controller),
        { Bindings(controller, 1) + QStringLiteral("\"1:1/1/2 2:1/1/5 3:1/1/3\""),
            KeyRow(controller, 1, 1, 2) + Code(controller, 1) + QStringLiteral("/1/3/一层大厅"),
            KeyRow(controller, 1, 1, 5) + Code(controller, 2) + QStringLiteral("/2/3/一层走廊"),
            KeyDevice(controller, 1, 1, 4) + kFree } };
}

const QString kRefreshed310 = QStringLiteral("expect cell MSFGridDevicesDetail 2 7 0");

INSTANTIATE_TEST_SUITE_P(Table, DeviceRefreshTest,
    ::testing::Values(
        // Device 2 (on key 5) moved to the free key 4, or onto key 2 that device 1 holds.
        Panel("FreeKey740", 1, 4), Panel("HeldKey740", 1, 2), Panel("FreeKey4600", 2, 4),
        Panel("HeldKey4600", 2, 2),
        // The 310: device 2 (no key) refused the zone key 2 (a key that starts no device names none) and
        // given the free start-device key 3, or given the start-device key 1 that device 1 (stored on key 3)
        // is named by.
        RefreshCase { "FreeKey310", "f310-keys.sql",
            QStringList { QStringLiteral("cell MSFGridDevicesDetail 2 7"), QStringLiteral("type 2"),
                QStringLiteral("expect cell MSFGridDevicesDetail 2 7 0") }
                + KeyPick(2, 7, 3),
            kRefreshed310, QStringLiteral("key1HANDKEYS1"),
            { FlatKey(2) + QStringLiteral("000000:0"), FlatKey(3) + QStringLiteral("000000:0"),
                FlatBinding(2) + QStringLiteral("0") } },
        RefreshCase { "StartKey310", "f310-panes.sql", KeyPick(2, 7, 1), kRefreshed310, QStringLiteral("key1HANDKEYS1"),
            { FlatKey(1) + QStringLiteral("501001:1"), FlatBinding(2) + QStringLiteral("0"),
                FlatBinding(1) + QStringLiteral("3") } },
        // The gas controller: device 3 given key 2, which device 1 holds.
        RefreshCase { "HeldKeyNB4600", "nb4600-keys.sql", KeyPick(3, 7, 2), QStringLiteral("expect cell MSFGridDevicesDetail 3 7 0"),
            QStringLiteral("key1HANDKEYS1"),
            { FlatKey(2) + QStringLiteral("401001:1"), FlatBinding(3) + QStringLiteral("0"),
                FlatBinding(1) + QStringLiteral("2") } }),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

// ---- the 310 device upload's key save ----------------------------------------------------------------

struct UploadCase {
    const char* name;
    QStringList typed; // key numbers given device 501002 (address 2) in the key list, unsaved
    const char* button; // the device pane's toolbar button
    bool noticed; // the upload shows the list's duplicate notice, answered 确定
    QStringList during; // checked right after the upload
    QStringList after; // what the file holds after the upload, and again after quitting unsaved
};

void PrintTo(const UploadCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeviceUploadKeySaveTest : public ::testing::TestWithParam<UploadCase>
{
};

TEST_P(DeviceUploadKeySaveTest, StoresNoTwoKeysNamingOneDevice)
{
    const UploadCase& c = GetParam();
    QStringList s { QStringLiteral("folder fixtures/f310-keys.sql"),
        QStringLiteral("panel COM1 20 5 fixtures/f310-device-key-unanswered.json"), QStringLiteral("drivers"),
        QStringLiteral("login 475"), QStringLiteral("expect main open"), QStringLiteral("click tree key1HANDKEYS1") };
    for (const QString& key : c.typed)
        s << QStringLiteral("cell MSFGridHandKeyDetail %1 3").arg(key) << QStringLiteral("type 501002")
          << QStringLiteral("key Enter") << QStringLiteral("expect cell MSFGridHandKeyDetail %1 3 501002").arg(key);
    s << QStringLiteral("click tree ") + LoopPath(1, 1) << QStringLiteral("cell MSFGridDevicesDetail 1 3")
      << QStringLiteral("select MSFGridDevicesDetail 1 1");
    if (c.noticed)
        s << QStringLiteral("answer 确定");
    s << QStringLiteral("toolbar TLBDevicesDetail ") + QString::fromLatin1(c.button) << c.during
      << QStringLiteral("expect msgwindow lacks 数据库错误") << QStringLiteral("expect bindings agree") << c.after
      << kQuitUnsavedAndRestart << QStringLiteral("expect bindings agree") << c.after;
    EXPECT_EQ(RunScript(s).toStdString(), "");
}

// The key number the 310 device at `onecode` of loop 1 holds.
QString KeyOfDevice(int onecode)
{
    return ExpectDb(
        QStringLiteral("select traycode from deviceinfo where ControllerID = 1 and LoopNumber = 1 and onecode = %1")
            .arg(onecode));
}

const QString kDuplicateNotice = QStringLiteral("\"手动键:3 与手动键:4 的一次码重复，一次码为：2\"");

INSTANTIATE_TEST_SUITE_P(Table, DeviceUploadKeySaveTest,
    ::testing::Values(
        // Keys 3 and then 4 given device 501002: each code typed binds the device in the act, so key 4 holds it
        // and key 3 is free again; no two keys name it, no notice is shown, and the list is saved before the
        // devices are read (selected rows and every row).
        UploadCase { "TwoKeysOneDeviceSelectedRows", { QStringLiteral("3"), QStringLiteral("4") }, "upload", false,
            { QStringLiteral("expect nomsgbox ") + kDuplicateNotice },
            { FlatKey(3) + QStringLiteral("000000:0"), FlatKey(4) + QStringLiteral("501002:2"),
                KeyOfDevice(2) + QStringLiteral("4") } },
        UploadCase { "TwoKeysOneDeviceEveryRow", { QStringLiteral("3"), QStringLiteral("4") }, "uploadall", false,
            { QStringLiteral("expect nomsgbox ") + kDuplicateNotice },
            { FlatKey(3) + QStringLiteral("000000:0"), FlatKey(4) + QStringLiteral("501002:2"),
                KeyOfDevice(2) + QStringLiteral("4") } },
        // One key given the device: the list is saved before device 1 is read, key 3 binding device 2.
        UploadCase { "OneKeyOneDevice", { QStringLiteral("3") }, "upload", false,
            { QStringLiteral("expect nomsgbox ") + kDuplicateNotice,
                QStringLiteral("expect msgwindow contains \"上传出错:手动键  1\"") },
            { FlatKey(3) + QStringLiteral("501002:2"), KeyOfDevice(2) + QStringLiteral("3") } }),
    [](const ::testing::TestParamInfo<UploadCase>& info) { return std::string(info.param.name); });

// ---- a TS4600 key typed onto another device and moved, then its pane's save ---------------------------

struct MovedKeyCase {
    const char* name;
    QStringList edits; // on the pane of panel 1 of loop 1, unsaved
    QStringList stored; // what the file holds after the pane's save, and again after quitting unsaved
};

void PrintTo(const MovedKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class MovedKeySaveTest : public ::testing::TestWithParam<MovedKeyCase>
{
};

// The fixture's bound devices saved first (loop 1's device save writes panel 1/1, the controller page's
// save panel 2/1): device 310101 (loop 1, 1) is stored bound to key 1/1/2, 310102 (loop 1, 2) to 1/1/5,
// and 310104 (loop 1, 4) is free.
const QStringList kTS4600Saved { QStringLiteral("folder ../sequences/fixtures/seq-ts4600.sql"),
    QStringLiteral("drivers"), QStringLiteral("login 475"), QStringLiteral("expect main open"),
    QStringLiteral("click tree \"key1CONTROLLER1/回路 1\""), QStringLiteral("cell MSFGridDevicesDetail 1 6"),
    QStringLiteral("type 改一"), QStringLiteral("key Enter"), QStringLiteral("toolbar TLBDevicesDetail save"),
    QStringLiteral("click tree \"key1CONTROLLER1/回路 2\""), QStringLiteral("cell MSFGridDevicesDetail 1 6"),
    QStringLiteral("type 页二"), QStringLiteral("key Enter"), QStringLiteral("answerer yes"),
    QStringLiteral("click tree key1CONTROLLER1"), QStringLiteral("toolbar TBLControllerInfor save"),
    QStringLiteral("expect msgwindow lacks 数据库错误"), QStringLiteral("expect bindings agree"),
    Binding(1, 1, 1) + QStringLiteral("1/1/2"), Binding(1, 1, 2) + QStringLiteral("1/1/5") };

// The row's cell in column `col` (1 loop, 2 panel, 3 key number, 5 device code) typed `value`.
QStringList TypeKeyCell(int row, int col, const QString& value)
{
    return { QStringLiteral("cell MSFGridHandKeyDetail %1 %2").arg(row).arg(col), QStringLiteral("type ") + value,
        QStringLiteral("key Enter"), QStringLiteral("expect cell MSFGridHandKeyDetail %1 %2 %3").arg(row).arg(col).arg(value) };
}

// The save moves the key's row and writes the device its typed code freed, whose stored row named the key's
// old place: no stored device row names a key without a row.
TEST_P(MovedKeySaveTest, StoresTheDeviceTheTypedCodeFreedFree)
{
    const MovedKeyCase& c = GetParam();
    QStringList s = kTS4600Saved;
    s << QStringLiteral("click tree \"key1CONTROLLER1/回路 1/手动盘 1\"") << c.edits
      << QStringLiteral("toolbar TLBHandKeyDetail save") << QStringLiteral("expect msgwindow lacks 数据库错误")
      << QStringLiteral("expect bindings agree") << c.stored << kQuitUnsavedAndRestart
      << QStringLiteral("expect bindings agree") << c.stored;
    EXPECT_EQ(RunScript(s).toStdString(), "");
}

// Key 2 of panel 1/1 stands nowhere there any more, and device 310101 is stored free.
QStringList LeftPanel11(const QStringList& more)
{
    return Join({ { ExpectDb(QStringLiteral("select count(*) from KeyInfo where ControllerID = 1 and loopnum = 1 "
                                             "and panelnum = 1 and KeyNum = 2"))
                        + QStringLiteral("0"),
                      Binding(1, 1, 1) + QStringLiteral("0/0/0") },
        more });
}

INSTANTIATE_TEST_SUITE_P(Table, MovedKeySaveTest,
    ::testing::Values(
        MovedKeyCase { "TypedThenMovedToAnotherPanel",
            Join({ TypeKeyCell(2, 5, QStringLiteral("310104")), TypeKeyCell(2, 2, QStringLiteral("2")) }),
            LeftPanel11({ KeyDevice(1, 1, 2, 2) + QStringLiteral("310104"), Binding(1, 1, 4) + QStringLiteral("1/2/2") }) },
        MovedKeyCase { "TypedThenMovedToAnotherLoop",
            Join({ TypeKeyCell(2, 5, QStringLiteral("310104")), TypeKeyCell(2, 2, QStringLiteral("2")),
                TypeKeyCell(2, 1, QStringLiteral("2")) }),
            LeftPanel11({ KeyDevice(1, 2, 2, 2) + QStringLiteral("310104"), Binding(1, 1, 4) + QStringLiteral("2/2/2") }) },
        MovedKeyCase { "TypedThenMovedToAnotherPanelAndNumber",
            Join({ TypeKeyCell(2, 5, QStringLiteral("310104")), TypeKeyCell(2, 2, QStringLiteral("2")),
                TypeKeyCell(2, 3, QStringLiteral("9")) }),
            LeftPanel11({ KeyDevice(1, 1, 2, 9) + QStringLiteral("310104"), Binding(1, 1, 4) + QStringLiteral("1/2/9") }) },
        MovedKeyCase { "MovedThenTyped",
            Join({ TypeKeyCell(2, 2, QStringLiteral("2")), TypeKeyCell(2, 5, QStringLiteral("310104")) }),
            LeftPanel11({ KeyDevice(1, 1, 2, 2) + QStringLiteral("310104"), Binding(1, 1, 4) + QStringLiteral("1/2/2") }) },
        // The typed code is that of device 310102, bound to key 5: key 5 is stored free too.
        MovedKeyCase { "TypedABoundDeviceThenMovedToAnotherPanel",
            Join({ TypeKeyCell(2, 5, QStringLiteral("310102")), TypeKeyCell(2, 2, QStringLiteral("2")) }),
            LeftPanel11({ KeyDevice(1, 1, 2, 2) + QStringLiteral("310102"), Binding(1, 1, 2) + QStringLiteral("1/2/2"),
                KeyDevice(1, 1, 1, 5) + kFree }) }),
    [](const ::testing::TestParamInfo<MovedKeyCase>& info) { return std::string(info.param.name); });

// ---- a device's save writes to the key only the text its own act gave ----------------------------------

struct KeyTextCase {
    const char* name;
    const char* fixture;
    QStringList before; // steps run first (a save that makes the key's panel)
    QString keyNode; // the tree node of the keys' pane
    int keyRow, keyTextCol; // the key's row and description column there
    QString keyText; // typed into the key's description, not saved
    QString loopNode; // the device's loop
    int deviceRow; // the device bound to the key
    QString deviceText; // the device's description typed before its pane's save
    QString keyQuery; // selects the stored key description
    QString stored; // what the key row holds, before and after the device's save
};

void PrintTo(const KeyTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeviceSaveKeyTextTest : public ::testing::TestWithParam<KeyTextCase>
{
};

// A text typed into the key's pane and left unsaved is that pane's to save, even where it reads as the start
// of the bound device's text: the device's save leaves the stored key text as it was, and quitting without
// saving keeps it; the key's pane still shows the typed text.
TEST_P(DeviceSaveKeyTextTest, LeavesTheKeysPaneUnsavedText)
{
    const KeyTextCase& c = GetParam();
    QStringList s = Join({ Start(c.fixture), c.before });
    s << QStringLiteral("click tree ") + c.keyNode
      << QStringLiteral("cell MSFGridHandKeyDetail %1 %2").arg(c.keyRow).arg(c.keyTextCol)
      << QStringLiteral("type ") + c.keyText
      << QStringLiteral("expect cell MSFGridHandKeyDetail %1 %2 %3").arg(c.keyRow).arg(c.keyTextCol).arg(c.keyText)
      << QStringLiteral("click tree ") + c.loopNode
      << QStringLiteral("cell MSFGridDevicesDetail %1 6").arg(c.deviceRow) << QStringLiteral("type ") + c.deviceText
      << QStringLiteral("expect cell MSFGridDevicesDetail %1 6 %2").arg(c.deviceRow).arg(c.deviceText)
      << QStringLiteral("toolbar TLBDevicesDetail save") << QStringLiteral("expect msgwindow lacks 数据库错误")
      << ExpectDb(c.keyQuery) + c.stored << QStringLiteral("expect bindings agree")
      << QStringLiteral("click tree ") + c.keyNode
      << QStringLiteral("expect cell MSFGridHandKeyDetail %1 %2 %3").arg(c.keyRow).arg(c.keyTextCol).arg(c.keyText)
      << kQuitUnsavedAndRestart << ExpectDb(c.keyQuery) + c.stored << QStringLiteral("expect bindings agree");
    EXPECT_EQ(RunScript(s).toStdString(), "");
}

QString KeyText(int controller, int loop, int panel, int key)
{
    return QStringLiteral("select Description from KeyInfo where ControllerID = %1 and loopnum = %2 and panelnum = %3 "
                          "and KeyNum = %4")
        .arg(controller)
        .arg(loop)
        .arg(panel)
        .arg(key);
}

// (The 740, 4600 and 310 key grids show no key text to type.)
INSTANTIATE_TEST_SUITE_P(Table, DeviceSaveKeyTextTest,
    ::testing::Values(
        // Device 320101 of loop 2 is bound to key 3 of a panel the project lacks: the first save makes it.
        KeyTextCase { "PrefixOfTheDeviceTextTS4600", "ts4600-bound-to-missing-panel.sql",
            { QStringLiteral("click tree \"key1CONTROLLER1/回路 2\""), QStringLiteral("cell MSFGridDevicesDetail 1 6"),
                QStringLiteral("type 二路改"), QStringLiteral("toolbar TLBDevicesDetail save") },
            QStringLiteral("\"key1CONTROLLER1/回路 2/手动盘 1\""), 3, 6, QStringLiteral("二"),
            QStringLiteral("\"key1CONTROLLER1/回路 2\""), 1, QStringLiteral("二路再改"), KeyText(1, 2, 1, 3),
            QStringLiteral("\"\"") },
        // The gas controller's key list: device 1 (探头) on key 2 (排风).
        KeyTextCase { "PrefixOfTheDeviceTextNB4600", "nb4600-keys.sql", {}, QStringLiteral("key1HANDKEYS1"), 2, 4,
            QStringLiteral("探"), LoopPath(1, 1), 1, QStringLiteral("探头东"),
            QStringLiteral("select Description from KeyInfo where ControllerID = 1 and KeyNum = 2"),
            QStringLiteral("排风") }),
    [](const ::testing::TestParamInfo<KeyTextCase>& info) { return std::string(info.param.name); });

// ---- Escape in a key cell of the device grid ----------------------------------------------------------

struct EscapedKeyCase {
    const char* name;
    const char* fixture;
    int controller;
    int row; // the device's row on loop 1's grid
    int col; // its key cell
    const char* typed; // a key number typed into the cell, then Escape
    QStringList cells; // the key cells afterwards, each "row value": what they showed before the edit
    int madePanel = 0; // a panel of loop 1 that the typed number makes (0: none), gone again after Escape
};

// The node of panel `panel` of loop 1.
QString PanelPath(int controller, int panel)
{
    return QStringLiteral("\"key%1CONTROLLER%1/回路 001/手动盘 %2\"").arg(controller).arg(panel);
}

void PrintTo(const EscapedKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class EscapedKeyCellTest : public ::testing::TestWithParam<EscapedKeyCase>
{
};

// Escape abandons the edit of a key cell: the cells show the keys as before, no binding moved on either
// end, the file and memory agree, no panel the typing made stays and the project is not modified; the
// device refresh then has nothing to put back.
TEST_P(EscapedKeyCellTest, PutsBackWhatTheCellHeld)
{
    const EscapedKeyCase& c = GetParam();
    QStringList script = Start(c.fixture);
    script << QStringLiteral("click tree ") + LoopPath(c.controller, 1)
           << QStringLiteral("cell MSFGridDevicesDetail %1 %2").arg(c.row).arg(c.col)
           << QStringLiteral("type ") + QString::fromLatin1(c.typed);
    if (c.madePanel)
        script << QStringLiteral("expect node tree ") + PanelPath(c.controller, c.madePanel);
    script << QStringLiteral("key Escape");
    for (const QString& cell : c.cells)
        script << QStringLiteral("expect cell MSFGridDevicesDetail %1 %2 %3")
                      .arg(cell.section(QLatin1Char(' '), 0, 0))
                      .arg(c.col)
                      .arg(cell.section(QLatin1Char(' '), 1, 1));
    script << QStringLiteral("expect held agree") << QStringLiteral("expect held stored all")
           << QStringLiteral("expect modified false");
    if (c.madePanel)
        script << QStringLiteral("expect node tree ") + PanelPath(c.controller, c.madePanel) + QStringLiteral(" missing")
               // The controller's save writes every panel it holds: none of the edit's.
               << QStringLiteral("click tree key%1CONTROLLER%1").arg(c.controller)
               << QStringLiteral("toolbar TBLControllerInfor save") << QStringLiteral("expect msgwindow lacks 数据库错误")
               << ExpectDb(QStringLiteral("select count(*) from KeyInfo where ControllerID = %1 and panelnum = %2")
                               .arg(c.controller)
                               .arg(c.madePanel))
                + QStringLiteral("0");
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, EscapedKeyCellTest,
    ::testing::Values(
        // key-taken.sql: device 2 on key 5 given key 2, which device 1 holds.
        EscapedKeyCase { "HeldKey740", "key-taken.sql", 1, 2, 9, "2", { "1 2", "2 5" } },
        EscapedKeyCase { "HeldKey4600", "key-taken.sql", 2, 2, 9, "2", { "1 2", "2 5" } },
        // The 310: device 1 on key 1 given the free key 5; the free device 3 given key 1, which device 1 holds.
        EscapedKeyCase { "FreeKey310", "f310-keys.sql", 1, 1, 7, "5", { "1 1" } },
        EscapedKeyCase { "HeldKey310", "f310-keys.sql", 1, 3, 7, "1", { "1 1", "3 0" } },
        // The gas controller: device 3 given key 2, which device 1 holds.
        EscapedKeyCase { "HeldKeyNB4600", "nb4600-keys.sql", 1, 3, 7, "2", { "1 2", "3 0" } },
        // Device 2 on key 5 of panel 1 given panel 2, which the loop lacks: the typing makes it.
        EscapedKeyCase { "NewPanel740", "key-taken.sql", 1, 2, 8, "2", { "2 1" }, 2 },
        EscapedKeyCase { "NewPanel4600", "key-taken.sql", 2, 2, 8, "2", { "2 1" }, 2 }),
    [](const ::testing::TestParamInfo<EscapedKeyCase>& info) { return std::string(info.param.name); });

// ---- the key box of the device grid over several selected rows --------------------------------------------

struct BlockKeyCase {
    const char* name;
    const char* fixture;
    int controller;
    int col; // the key cell of row 1 pressed, rows 1 to 3 selected from there
    QStringList edit; // what is typed or picked in the box, the edit ended
    QStringList stored; // the device rows and key rows after the device save
};

void PrintTo(const BlockKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyBoxOverBlockTest : public ::testing::TestWithParam<BlockKeyCase>
{
};

// A key binds one device: the box's value goes to the device of the row it was placed over, and the other
// selected rows keep their devices' keys, shown and stored (no device the user never touched is bound,
// none loses its key). Both ends agree in memory and in the file after the save.
TEST_P(KeyBoxOverBlockTest, BindsTheBoxRowsDeviceAlone)
{
    const BlockKeyCase& c = GetParam();
    QStringList script = Start(c.fixture);
    script << QStringLiteral("click tree ") + LoopPath(c.controller, 1)
           << QStringLiteral("cell MSFGridDevicesDetail 1 %1").arg(c.col)
           << QStringLiteral("select MSFGridDevicesDetail 1 3") << c.edit << QStringLiteral("expect held agree")
           << QStringLiteral("answerer yes") << QStringLiteral("toolbar TLBDevicesDetail save")
           << QStringLiteral("answerer off") << QStringLiteral("expect msgwindow lacks 数据库错误")
           << QStringLiteral("expect bindings agree") << c.stored;
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

// key-taken.sql: devices 1, 2 and 3 on keys 2, 5 and 3 of panel 1.
QStringList PanelKeysKept(int controller, const char* device1)
{
    return { Bindings(controller, 1) + QStringLiteral("\"1:%1 2:1/1/5 3:1/1/3\"").arg(QString::fromLatin1(device1)),
        KeyDevice(controller, 1, 1, 2) + kFree, KeyDevice(controller, 1, 1, 5) + Code(controller, 2),
        KeyDevice(controller, 1, 1, 3) + Code(controller, 3) };
}

const QStringList kTyped7 { QStringLiteral("type 7"), QStringLiteral("key Enter") };

INSTANTIATE_TEST_SUITE_P(Table, KeyBoxOverBlockTest,
    ::testing::Values(
        // Device 1 given key 7 typed, or the free key 1 picked with the arrow from its key 2.
        BlockKeyCase { "TypedKey740", "key-taken.sql", 1, 9, kTyped7,
            PanelKeysKept(1, "1/1/7") << KeyDevice(1, 1, 1, 7) + Code(1, 1) },
        BlockKeyCase { "TypedKey4600", "key-taken.sql", 2, 9, kTyped7,
            PanelKeysKept(2, "1/1/7") << KeyDevice(2, 1, 1, 7) + Code(2, 1) },
        BlockKeyCase { "PickedKey740", "key-taken.sql", 1, 9, { QStringLiteral("key Up"), QStringLiteral("key Enter") },
            PanelKeysKept(1, "1/1/1") << KeyDevice(1, 1, 1, 1) + Code(1, 1) },
        // Device 1 moved to panel 2, which the typing makes.
        BlockKeyCase { "TypedPanel740", "key-taken.sql", 1, 8, { QStringLiteral("type 2"), QStringLiteral("key Enter") },
            PanelKeysKept(1, "1/2/2") },
        // The flat lists: device 1 (on key 1, or on key 2 on the gas controller) given the free key 5; the
        // free devices 2 and 3 stay free.
        BlockKeyCase { "TypedKey310", "f310-keys.sql", 1, 7, { QStringLiteral("type 5"), QStringLiteral("key Enter") },
            { FlatBinding(1) + QStringLiteral("5"), FlatBinding(2) + QStringLiteral("0"),
                FlatBinding(3) + QStringLiteral("0"), FlatKey(5) + QStringLiteral("501001:1"),
                FlatKey(1) + QStringLiteral("000000:0") } },
        BlockKeyCase { "TypedKeyNB4600", "nb4600-keys.sql", 1, 7, { QStringLiteral("type 5"), QStringLiteral("key Enter") },
            { FlatBinding(1) + QStringLiteral("5"), FlatBinding(2) + QStringLiteral("0"),
                FlatBinding(3) + QStringLiteral("0"), FlatKey(5) + QStringLiteral("401001:1"),
                FlatKey(2) + QStringLiteral("000000:0") } }),
    [](const ::testing::TestParamInfo<BlockKeyCase>& info) { return std::string(info.param.name); });

// ---- "清除" on a free key of the keys' pane ------------------------------------------------------------

struct ClearedFreeKeyCase {
    const char* name;
    const char* fixture;
    const char* panel; // the simulated panel on COM1: its type and address
    QString answers; // the questions of the keys' pane's whole download, answered
    QString downloaded; // what tells the whole download ended well
    int key; // a free key of panel 1 of loop 1, stored with the type of a key never used (3)
    QStringList compare; // the pane's compare with the panel, where it has one, finding no difference
};

void PrintTo(const ClearedFreeKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClearedFreeKeyTest : public ::testing::TestWithParam<ClearedFreeKeyCase>
{
};

// Clearing a key already free changes nothing: the key keeps its type, the panel the keys were downloaded
// to compares equal (where the pane compares), and the pane's save stores the key as it was.
TEST_P(ClearedFreeKeyTest, KeepsTheKeyAsItIs)
{
    const ClearedFreeKeyCase& c = GetParam();
    const QString row = QString::number(c.key);
    QStringList script { QStringLiteral("folder fixtures/") + QString::fromLatin1(c.fixture),
        QStringLiteral("panel COM1 ") + QString::fromLatin1(c.panel), QStringLiteral("drivers"),
        QStringLiteral("login 475"), QStringLiteral("expect main open"),
        QStringLiteral("click tree ") + PanelPath(1, 1), c.answers, QStringLiteral("toolbar TLBHandKeyDetail downloadall"),
        c.downloaded, QStringLiteral("cell MSFGridHandKeyDetail ") + row + QStringLiteral(" 5"),
        QStringLiteral("key Escape"), QStringLiteral("rcell MSFGridHandKeyDetail ") + row + QStringLiteral(" 5"),
        QStringLiteral("menu menublockmodify 1"),
        QStringLiteral("expect cell MSFGridHandKeyDetail ") + row + QStringLiteral(" 5 000000"),
        QStringLiteral("expect cell MSFGridHandKeyDetail ") + row + QStringLiteral(" 4 03-点型感烟") };
    script << c.compare << QStringLiteral("toolbar TLBHandKeyDetail save")
           << QStringLiteral("expect msgwindow lacks 数据库错误") << KeyRow(1, 1, 1, c.key) + QStringLiteral("000000/0/3/");
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, ClearedFreeKeyTest,
    ::testing::Values(ClearedFreeKeyCase { "Key740", "f740-transfers.sql", "50 5", QStringLiteral("answer 是"),
                          QStringLiteral("expect msgwindow contains \"下载 手动盘成功\""), 2,
                          { QStringLiteral("toolbar TLBHandKeyDetail compareall"),
                              QStringLiteral("expect msgwindow lacks 比较不同"),
                              QStringLiteral("expect msgwindow contains \"comparing 手动盘成功\"") } },
        ClearedFreeKeyCase { "Key4600", "f4600-hand-keys.sql", "191 3", QStringLiteral("answer 是 是 确定"),
            QStringLiteral("expect msgbox <下载设备定义数据>成功!"), 3, {} }),
    [](const ::testing::TestParamInfo<ClearedFreeKeyCase>& info) { return std::string(info.param.name); });

// ---- a device refresh after a key edit that made a panel ---------------------------------------------

struct RefreshedPanelCase {
    const char* name;
    int controller; // of key-taken.sql: 1 a 740, 2 a 4600
    bool savedFirst; // the device pane saved the edit before the refresh
};

void PrintTo(const RefreshedPanelCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefreshedPanelTest : public ::testing::TestWithParam<RefreshedPanelCase>
{
};

// Device 2 (on key 5 of panel 1) given panel 2, which the loop lacks, and Enter: the edit makes the panel.
// The device pane's refresh discards the edit and the panel with it, so that the exit save stores none;
// an edit saved before the refresh keeps its panel.
TEST_P(RefreshedPanelTest, TakesAwayThePanelOnlyTheDiscardedEditMade)
{
    const RefreshedPanelCase& c = GetParam();
    const QString panel = PanelPath(c.controller, 2);
    QStringList script = Start("key-taken.sql");
    script << QStringLiteral("click tree ") + LoopPath(c.controller, 1)
           << QStringLiteral("cell MSFGridDevicesDetail 2 8") << QStringLiteral("type 2") << QStringLiteral("key Enter")
           << QStringLiteral("expect node tree ") + panel;
    if (c.savedFirst)
        script << QStringLiteral("toolbar TLBDevicesDetail save") << QStringLiteral("expect msgwindow lacks 数据库错误");
    script << QStringLiteral("answer 是") << QStringLiteral("toolbar TLBDevicesDetail refresh")
           << QStringLiteral("expect cell MSFGridDevicesDetail 2 8 %1").arg(c.savedFirst ? 2 : 1)
           << QStringLiteral("expect node tree ") + panel + (c.savedFirst ? QString() : QStringLiteral(" missing"))
           << QStringLiteral("expect held agree") << QStringLiteral("answer 是 是") << QStringLiteral("toolbar Toolbar exit")
           << QStringLiteral("expect main closed") << QStringLiteral("restart") << QStringLiteral("login 475")
           << QStringLiteral("expect main open")
           << ExpectDb(QStringLiteral("select count(*) > 0 from KeyInfo where ControllerID = %1 and panelnum = 2")
                           .arg(c.controller))
            + (c.savedFirst ? QStringLiteral("1") : QStringLiteral("0"))
           << QStringLiteral("expect bindings agree");
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, RefreshedPanelTest,
    ::testing::Values(RefreshedPanelCase { "Discarded740", 1, false }, RefreshedPanelCase { "Discarded4600", 2, false },
        RefreshedPanelCase { "Saved740", 1, true }, RefreshedPanelCase { "Saved4600", 2, true }),
    [](const ::testing::TestParamInfo<RefreshedPanelCase>& info) { return std::string(info.param.name); });

// ---- the keys' pane's refresh after a bound device was edited -------------------------------------------

struct KeyRefreshCase {
    const char* name;
    const char* fixture;
    QString deviceNode; // the tree node of the device's loop
    QStringList edit; // the device's code or type edited in its grid, not saved; the key follows
    QString handKeyNode; // the tree node of the keys' pane
    int keyRow, keyColumn; // the bound key's cell there naming the device
    // The device's code after the edit, which the key names before and after the refresh. A type edited
    // rather than a code is followed as a code is: the keys' pane's save stores the key with it and writes
    // the device's row, which keeps its stored type until the device's save, free, so the file agrees throughout.
    QString code;
    QStringList stored; // the device's row and the key's row after the keys' pane's save and the device's
};

void PrintTo(const KeyRefreshCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyRefreshTest : public ::testing::TestWithParam<KeyRefreshCase>
{
};

// The refresh reads back what was done on the keys, not the device's edit the key followed: the key still
// names the device as it is now, so memory agrees with itself, the keys' pane's save stores no key naming
// a code its device no longer holds, and the device's save then stores both ends bound, also after a
// restart without the whole save.
TEST_P(KeyRefreshTest, KeepsTheKeyNamingTheEditedDevice)
{
    const KeyRefreshCase& c = GetParam();
    const QString keyCell
        = QStringLiteral("expect cell MSFGridHandKeyDetail %1 %2 ").arg(c.keyRow).arg(c.keyColumn) + c.code;
    QStringList script = Start(c.fixture);
    script << QStringLiteral("click tree ") + c.deviceNode << c.edit << QStringLiteral("expect held agree")
           << QStringLiteral("click tree ") + c.handKeyNode << keyCell << QStringLiteral("answer 是")
           << QStringLiteral("toolbar TLBHandKeyDetail refresh") << QStringLiteral("expect held agree")
           << keyCell << QStringLiteral("toolbar TLBHandKeyDetail save")
           << QStringLiteral("expect msgwindow lacks 数据库错误") << QStringLiteral("expect held agree")
           << QStringLiteral("expect bindings agree");
    script << QStringLiteral("click tree ") + c.deviceNode << QStringLiteral("toolbar TLBDevicesDetail save")
           << QStringLiteral("expect bindings agree") << c.stored << kQuitUnsavedAndRestart
           << QStringLiteral("expect bindings agree") << c.stored;
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

// The stored device row, as "code/type/loop/panel/key".
QString DeviceRow(int controller, int loop, int onecode)
{
    return ExpectDb(
        QStringLiteral("select DeviceNumber||'/'||DeviceType||'/'||trayroad||'/'||traynum||'/'||traycode "
                       "from deviceinfo where ControllerID = %1 and LoopNumber = %2 and onecode = %3")
            .arg(controller)
            .arg(loop)
            .arg(onecode));
}

// Device 2 of key-taken.sql (on key 5 of loop 1's panel 1) given code C01099 (C the controller) or type 7.
// The device's edit dropped after the keys' pane's save, by quitting without the save or by the device
// pane's refresh: the key's save stored the key naming the device as the device's row does, so both rows
// are still bound and the project shows what it showed before the edit (after the device save the TS4600
// case's edit starts with).
TEST_P(KeyRefreshTest, ADeviceEditDroppedAfterTheKeySaveLeavesBothRowsBound)
{
    const KeyRefreshCase& c = GetParam();
    const int prepared = static_cast<int>(c.edit.indexOf(QStringLiteral("expect bindings agree"))) + 1;
    const QString deviceNode = QStringLiteral("click tree ") + c.deviceNode;
    const QStringList edit = Join({ c.edit.mid(0, prepared), { QStringLiteral("snapshot stored"), deviceNode },
        c.edit.mid(prepared) });
    const QString unshown = QStringLiteral(" unshown 手动盘");
    const QStringList keySave { QStringLiteral("click tree ") + c.handKeyNode,
        QStringLiteral("toolbar TLBHandKeyDetail save"), QStringLiteral("expect msgwindow lacks 数据库错误"),
        QStringLiteral("expect bindings agree") };
    const QStringList quit = Join({ kQuitUnsavedAndRestart, { QStringLiteral("expect bindings agree") } });
    const QStringList refresh { QStringLiteral("click tree ") + c.deviceNode, QStringLiteral("answer 是"),
        QStringLiteral("toolbar TLBDevicesDetail refresh"), QStringLiteral("expect held agree"),
        QStringLiteral("expect bindings agree") };
    const std::pair<const char*, QStringList> drops[] = { { "quit unsaved", quit }, { "device refresh", refresh } };
    for (const auto& [how, drop] : drops) {
        QStringList script = Start(c.fixture);
        script << deviceNode << edit << keySave << drop
               << QStringLiteral("expect snapshot stored") + unshown;
        EXPECT_EQ(RunScript(script).toStdString(), "") << how;
    }
}

KeyRefreshCase TakenKey(const char* name, int controller, bool type)
{
    const QString code = type ? Code(controller, 2) : QString::number(controller) + QStringLiteral("01099");
    QStringList edit;
    if (type)
        edit << QStringLiteral("cell MSFGridDevicesDetail 2 4") << QStringLiteral("type 7")
             << QStringLiteral("key Enter");
    else
        edit << QStringLiteral("cell MSFGridDevicesDetail 2 1") << QStringLiteral("type ") + code
             << QStringLiteral("key Enter");
    const int devtype = type ? 7 : 3;
    return { name, "key-taken.sql", LoopPath(controller, 1), edit,
        QStringLiteral("\"key%1CONTROLLER%1/回路 001/手动盘 1\"").arg(controller), 5, 5, code,
        { DeviceRow(controller, 1, 2) + QStringLiteral("%1/%2/1/1/5").arg(code).arg(devtype),
            KeyRow(controller, 1, 1, 5) + QStringLiteral("%1/2/%2/一层走廊").arg(code).arg(devtype) } };
}

// Device 320101 of ts4600-bound-to-missing-panel.sql, bound to key 3 of loop 2's panel 1, which the
// device's first save makes; then its code 320199 or type 02 given in the grid.
KeyRefreshCase MadePanelTS4600(const char* name, bool type)
{
    const QString code = type ? QStringLiteral("320101") : QStringLiteral("320199");
    QStringList edit { QStringLiteral("cell MSFGridDevicesDetail 1 6"), QStringLiteral("type 二路改"),
        QStringLiteral("toolbar TLBDevicesDetail save"), QStringLiteral("expect bindings agree") };
    if (type)
        edit << QStringLiteral("cell MSFGridDevicesDetail 1 4") << QStringLiteral("type 2")
             << QStringLiteral("expect cell MSFGridDevicesDetail 1 4 02-温度探测器");
    else
        edit << QStringLiteral("cell MSFGridDevicesDetail 1 1") << QStringLiteral("type ") + code
             << QStringLiteral("key Enter");
    return { name, "ts4600-bound-to-missing-panel.sql", QStringLiteral("\"key1CONTROLLER1/回路 2\""), edit,
        QStringLiteral("\"key1CONTROLLER1/回路 2/手动盘 1\""), 3, 5, code,
        { DeviceRow(1, 2, 1) + QStringLiteral("%1/%2/2/1/3").arg(code).arg(type ? 102 : 101),
            KeyRow(1, 2, 1, 3) + QStringLiteral("%1/1/%2/").arg(code).arg(type ? 2 : 1) } };
}

// The one key list of a 310 or a gas controller: device `onecode` of the first loop, on key `key`, given
// code `code`. The list names its devices by address; its code cell shows the device's code all the same.
KeyRefreshCase KeyList(const char* name, const char* fixture, int onecode, int key, const char* code)
{
    return { name, fixture, LoopPath(1, 1),
        { QStringLiteral("cell MSFGridDevicesDetail %1 1").arg(onecode),
            QStringLiteral("type ") + QString::fromLatin1(code), QStringLiteral("key Enter") },
        QStringLiteral("key1HANDKEYS1"), key, 3, QString::fromLatin1(code),
        { ExpectDb(
              QStringLiteral("select DeviceNumber||'/'||traycode from deviceinfo where ControllerID = 1 and "
                             "LoopNumber = 1 and onecode = %1")
                  .arg(onecode))
                + QStringLiteral("%1/%2").arg(QString::fromLatin1(code)).arg(key),
            FlatKey(key) + QStringLiteral("%1:%2").arg(QString::fromLatin1(code)).arg(onecode) } };
}

INSTANTIATE_TEST_SUITE_P(Table, KeyRefreshTest,
    ::testing::Values(TakenKey("Code740", 1, false), TakenKey("Code4600", 2, false),
        TakenKey("Type740", 1, true), TakenKey("Type4600", 2, true), MadePanelTS4600("CodeTS4600", false),
        MadePanelTS4600("TypeTS4600", true), KeyList("Code310", "f310-keys.sql", 1, 1, "501099"),
        KeyList("CodeNB4600", "nb4600-keys.sql", 1, 2, "401099")),
    [](const ::testing::TestParamInfo<KeyRefreshCase>& info) { return std::string(info.param.name); });
} // namespace
