// What the deletes and the key saves write of the devices they bind or free, driven on the real window
// as a user does (scenario steps: presses on the tree, the grids and the toolbars, typed text, the exit
// answered without saving, a new start):
//  - a loop or hand-key panel deleted after a device was moved in its grid, unsaved, off a key of the
//    deleted loop or panel or onto one: right after the delete, and after quitting without a save and
//    starting again, every stored key row and device row agree; the moved device is stored free, and a
//    key its stored row named elsewhere is stored free with it;
//  - a key save or a delete that binds or frees a device writes only the device's binding: a description
//    typed into the device grid and not saved is not in the file after quitting without a save.
//  - the 310 device pane's upload, which saves the key list before the first device is read, checks the
//    list as the list's own save does: two keys typed with one device end the upload with the list's
//    notice, before anything is read or written.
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
        // the binding waits with the code for the device's own save, so the stored device (its old code)
        // stays free while the key names the new code.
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
            { Binding(1, 1, 5) + QStringLiteral("0/0/0"), Binding(1, 1, 1) + QStringLiteral("0/0/0"),
                KeyDevice(1, 2, 1, 5) + QStringLiteral("109999"),
                QStringLiteral("expect db \"select DeviceNumber from deviceinfo where ControllerID = 1 and "
                               "LoopNumber = 1 and onecode = 5\" 101005"),
                Description(1, 1, 5) + QStringLiteral("三层") } }),
    [](const ::testing::TestParamInfo<PendingCase>& info) { return std::string(info.param.name); });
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

QString FlatKey(int key)
{
    return ExpectDb(QStringLiteral("select DeviceNumber||':'||DevAddress from KeyInfo where ControllerID = 1 and "
                                   "KeyNum = %1")
            .arg(key));
}

// The key number the 310 device at `onecode` of loop 1 holds.
QString KeyOfDevice(int onecode)
{
    return ExpectDb(
        QStringLiteral("select traycode from deviceinfo where ControllerID = 1 and LoopNumber = 1 and onecode = %1")
            .arg(onecode));
}

const QString kDuplicateNotice = QStringLiteral("\"手动键:3 与手动键:4 的一次码重复，一次码为：2\"");

// The upload ended by the notice reads no device: the panel, which answers device 1 and not its key, is
// not asked.
const QStringList kEndedByNotice { QStringLiteral("expect msgbox ") + kDuplicateNotice,
    QStringLiteral("expect msgwindow lacks 上传") };

INSTANTIATE_TEST_SUITE_P(Table, DeviceUploadKeySaveTest,
    ::testing::Values(
        // Keys 3 and 4 both given device 501002: the notice ends the upload (selected rows and every row),
        // both keys stay free in the file and device 2 holds no key.
        UploadCase { "TwoKeysOneDeviceSelectedRows", { QStringLiteral("3"), QStringLiteral("4") }, "upload", true,
            kEndedByNotice,
            { FlatKey(3) + QStringLiteral("000000:0"), FlatKey(4) + QStringLiteral("000000:0"),
                KeyOfDevice(2) + QStringLiteral("0") } },
        UploadCase { "TwoKeysOneDeviceEveryRow", { QStringLiteral("3"), QStringLiteral("4") }, "uploadall", true,
            kEndedByNotice,
            { FlatKey(3) + QStringLiteral("000000:0"), FlatKey(4) + QStringLiteral("000000:0"),
                KeyOfDevice(2) + QStringLiteral("0") } },
        // One key given the device: the list is saved before device 1 is read, key 3 binding device 2.
        UploadCase { "OneKeyOneDevice", { QStringLiteral("3") }, "upload", false,
            { QStringLiteral("expect nomsgbox ") + kDuplicateNotice,
                QStringLiteral("expect msgwindow contains \"上传出错:手动键  1\"") },
            { FlatKey(3) + QStringLiteral("501002:2"), KeyOfDevice(2) + QStringLiteral("3") } }),
    [](const ::testing::TestParamInfo<UploadCase>& info) { return std::string(info.param.name); });
} // namespace
