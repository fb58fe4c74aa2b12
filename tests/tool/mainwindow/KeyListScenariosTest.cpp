// The hand keys of the controllers that keep one list of keys (the 310 and the gas controller) and the block
// modify of key codes, driven on the real window as a user does (scenario steps: presses on the tree, the
// grids, the menus and the toolbars), one script a row of a table:
//  - a list whose rows are stored under record IDs other than the key numbers (a list written by another
//    program): the device check finds the stored binding whole, and the device grid's key cell and its
//    count give a device the key of the number entered, both ends stored;
//  - a key stored free that kept the address of the device it held before names no device: the check
//    finds nothing, a device save and the key list's save keep both free, and a 310's download sends the
//    key empty;
//  - the block modify of key codes (the gas controller's key list, the TS4600's key pane) binds each key to
//    the device of its new code, both ends, as typing the codes does; a code no device holds stays on the
//    key alone.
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

QStringList Start(const QString& fixture)
{
    return { QStringLiteral("folder fixtures/") + fixture, QStringLiteral("drivers"), QStringLiteral("login 475"),
        QStringLiteral("expect main open") };
}

// An expectation of the first column the statement selects (the value follows).
QString ExpectDb(const QString& sql, const QString& value)
{
    return QStringLiteral("expect db \"") + sql + QStringLiteral("\" ") + value;
}

// The stored key row of key `key` of controller `id`'s list, as "ID:code:type:address".
QString ListKeyRow(int id, int key, const QString& value)
{
    return ExpectDb(QStringLiteral("select ID||':'||DeviceNumber||':'||Devtype||':'||DevAddress from KeyInfo where "
                                   "ControllerID = %1 and KeyNum = %2")
                        .arg(id)
                        .arg(key),
        value);
}

// The stored key numbers of the devices of loop 1 of controller `id`, as "onecode:key ...".
QString DeviceKeys(int id, const QString& value)
{
    return ExpectDb(QStringLiteral("select group_concat(onecode||':'||traycode, ' ') from (select * from deviceinfo "
                                   "where ControllerID = %1 and LoopNumber = 1 order by onecode)")
                        .arg(id),
        value);
}

QString LoopNode(int id)
{
    return QStringLiteral("\"key%1CONTROLLER%1/回路 001\"").arg(id);
}

// ---- a list stored under record IDs other than its key numbers ------------------------------------------

// Fixture list-keys-stored-ids.sql: a 310 and a gas controller, each with keys stored under IDs 101-164
// (numbers 1-64), device 1 on key 2 (ID 102), device 2 free.
struct ListFamily {
    const char* name;
    int controller;
    const char* freeDeviceEnd; // a key naming device 2, as "code:type:address"
    const char* boundKeyRow; // key 2's stored row, "ID:code:type:address"
};

void PrintTo(const ListFamily& c, std::ostream* os)
{
    *os << c.name;
}

class StoredKeyIdsTest : public ::testing::TestWithParam<ListFamily>
{
protected:
    QStringList Script() const
    {
        QStringList s = Start(QStringLiteral("list-keys-stored-ids.sql"));
        s << QStringLiteral("expect bindings agree") << QStringLiteral("expect held agree")
          << QStringLiteral("click tree ") + LoopNode(GetParam().controller)
          << QStringLiteral("expect cell MSFGridDevicesDetail 1 7 2");
        return s;
    }
    // After the device save: both ends stored, key 2 still device 1's, no row added.
    QStringList Stored(int key) const
    {
        const ListFamily& c = GetParam();
        return { QStringLiteral("expect msgwindow lacks 数据库错误"), QStringLiteral("expect bindings agree"),
            DeviceKeys(c.controller, QStringLiteral("\"1:2 2:%1\"").arg(key)),
            ListKeyRow(c.controller, key, QStringLiteral("%1:%2").arg(100 + key).arg(QLatin1String(c.freeDeviceEnd))),
            ListKeyRow(c.controller, 2, QString::fromLatin1(c.boundKeyRow)),
            ExpectDb(QStringLiteral("select count(*) from KeyInfo where ControllerID = %1").arg(c.controller),
                QStringLiteral("64")) };
    }
};

// The check finds device 1 and key 2 naming each other: no line about a hand key, and the all-clear.
TEST_P(StoredKeyIdsTest, CheckFindsTheStoredBindingWhole)
{
    QStringList script = Script();
    script << QStringLiteral("answerer yes") << QStringLiteral("toolbar TLBDevicesDetail check")
           << QStringLiteral("expect msgwindow lacks 手动键") << QStringLiteral("expect msgbox 检测正常");
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

// Key 5 picked in device 2's key cell: the device takes the key of number 5 (stored as ID 105).
TEST_P(StoredKeyIdsTest, KeyCellTakesTheKeyOfThatNumber)
{
    QStringList script = Script();
    script << QStringLiteral("cell MSFGridDevicesDetail 2 7") << QStringLiteral("choose CmbDevicesDetailSwitchs 5")
           << QStringLiteral("expect msgwindow lacks 没有这个手动键") << QStringLiteral("expect cell MSFGridDevicesDetail 2 7 5")
           << QStringLiteral("expect held agree") << QStringLiteral("answerer yes")
           << QStringLiteral("toolbar TLBDevicesDetail save") << Stored(5);
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

// The key column counted up from key 2 over devices 1-2: device 2 takes key 3 (stored as ID 103).
TEST_P(StoredKeyIdsTest, CountTakesTheKeysOfTheNumbersCounted)
{
    QStringList script = Script();
    script << QStringLiteral("cell MSFGridDevicesDetail 1 7") << QStringLiteral("select MSFGridDevicesDetail 1 2")
           << QStringLiteral("rcell MSFGridDevicesDetail 1 7") << QStringLiteral("menu menuChangeNumber 1")
           << QStringLiteral("expect cell MSFGridDevicesDetail 2 7 3") << QStringLiteral("expect held agree")
           << QStringLiteral("answerer yes") << QStringLiteral("toolbar TLBDevicesDetail save") << Stored(3);
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, StoredKeyIdsTest,
    ::testing::Values(ListFamily { "F310", 1, "501002:4:2", "102:501001:3:1" },
        ListFamily { "GasController", 2, "401002:201:2", "102:401001:203:1" }),
    [](const ::testing::TestParamInfo<ListFamily>& info) { return std::string(info.param.name); });

// ---- the block modify of key codes ----------------------------------------------------------------------

struct BlockModifyCase {
    const char* name;
    QStringList steps; // from the start to the pane the block modify runs on
    int firstRow, lastRow; // the rows modified
    int codeCol; // the key code column
    const char* startCode; // counted up over the rows
    QStringList stored; // after the pane's save
};

void PrintTo(const BlockModifyCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlockModifyTest : public ::testing::TestWithParam<BlockModifyCase>
{
};

// The codes counted up over the rows: each key bound to the free device of its code at once (both ends, in
// memory), and the pane's save stores both ends.
TEST_P(BlockModifyTest, BindsEachKeyToTheDeviceOfItsCode)
{
    const BlockModifyCase& c = GetParam();
    QStringList script = c.steps;
    script << QStringLiteral("cell MSFGridHandKeyDetail %1 %2").arg(c.firstRow).arg(c.codeCol)
           << QStringLiteral("select MSFGridHandKeyDetail %1 %2").arg(c.firstRow).arg(c.lastRow)
           << QStringLiteral("rcell MSFGridHandKeyDetail %1 %2").arg(c.firstRow).arg(c.codeCol)
           << QStringLiteral("dialog FrmMenuOpt type MaskEdBoxVal %1 click CmdOk").arg(QLatin1String(c.startCode))
           << QStringLiteral("menu menublockmodify 1")
           << QStringLiteral("expect cell MSFGridHandKeyDetail %1 %2 %3")
                  .arg(c.firstRow)
                  .arg(c.codeCol)
                  .arg(QLatin1String(c.startCode))
           << QStringLiteral("expect held agree") << QStringLiteral("answerer yes")
           << QStringLiteral("toolbar TLBHandKeyDetail save") << QStringLiteral("expect msgwindow lacks 数据库错误")
           << QStringLiteral("expect bindings agree") << c.stored;
    EXPECT_EQ(RunScript(script).toStdString(), "");
}

// The TS4600 shows a key panel the session made: device 320101 of loop 2, bound to key 3 of panel 1 the
// project lacks, is saved, which makes the panel.
QStringList TS4600KeyPane()
{
    return Start(QStringLiteral("ts4600-bound-to-missing-panel.sql"))
        << QStringLiteral("click tree \"key1CONTROLLER1/回路 2\"") << QStringLiteral("cell MSFGridDevicesDetail 1 6")
        << QStringLiteral("type 二路改") << QStringLiteral("toolbar TLBDevicesDetail save")
        << QStringLiteral("click tree \"key1CONTROLLER1/回路 2/手动盘 1\"");
}

INSTANTIATE_TEST_SUITE_P(Table, BlockModifyTest,
    ::testing::Values(
        // The gas controller's key list (fixture nb4600-keys.sql): keys 3-5 given 401003-401005; the free
        // devices at addresses 3 and 4 take keys 3 and 4, no device holds 401005.
        BlockModifyCase { "GasControllerKeyList", Start(QStringLiteral("nb4600-keys.sql")) << QStringLiteral("click tree key1HANDKEYS1"),
            3, 5, 3, "401003",
            { ExpectDb(QStringLiteral("select group_concat(KeyNum||':'||DeviceNumber||':'||Devtype||':'||DevAddress, ' ') "
                                      "from KeyInfo where ControllerID = 1 and KeyNum in (3, 4, 5)"),
                  QStringLiteral("\"3:401003:201:3 4:401004:203:4 5:401005:0:0\"")),
                ExpectDb(QStringLiteral("select group_concat(onecode||':'||traycode, ' ') from deviceinfo where "
                                        "ControllerID = 1 and onecode in (3, 4)"),
                    QStringLiteral("\"3:3 4:4\"")) } },
        // The TS4600's key pane of panel 1 of loop 2 (fixture ts4600-bound-to-missing-panel.sql: the device
        // save makes the panel a device of loop 2 is bound to): keys 4-5 given 310102-310103, the free devices
        // at addresses 2 and 3 of loop 1.
        BlockModifyCase { "TS4600KeyPane", TS4600KeyPane(), 4, 5, 5, "310102",
            { ExpectDb(QStringLiteral("select group_concat(KeyNum||':'||DeviceNumber||':'||Devtype||':'||DevAddress, ' ') "
                                      "from KeyInfo where ControllerID = 1 and loopnum = 2 and panelnum = 1 and KeyNum in (4, 5)"),
                  QStringLiteral("\"4:310102:2:2 5:310103:3:3\"")),
                ExpectDb(QStringLiteral("select group_concat(onecode||':'||trayroad||'/'||traynum||'/'||traycode, ' ') from "
                                        "deviceinfo where ControllerID = 1 and LoopNumber = 1 and onecode in (2, 3)"),
                    QStringLiteral("\"2:2/1/4 3:2/1/5\"")) } }),
    [](const ::testing::TestParamInfo<BlockModifyCase>& info) { return std::string(info.param.name); });

} // namespace
