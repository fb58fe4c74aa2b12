// Every project the scenarios start from goes out as a workbook and comes back: each fixture is loaded
// as the program loads its project (an older-format database through the older-database import, saved
// and loaded again), each controller exported with the data dialog, the workbooks imported with the
// dialog into an empty project, that project saved and loaded again, and every controller compared with
// the one exported, item by item, as far as the workbook carries it.
//
// The workbook carries no zones, no loop descriptions, no controller name, address or exact model (a
// controller comes back as its family's model of the newer standard, the template having nine sheets:
// a 310 of the older standard with the newer one's multi-line panel of free points), no device-type
// names (the importing project's catalogue names them), no equation numbers (each list is numbered from
// 1 in row order), no unregistered devices or multi-line points: the comparison leaves these out. It
// takes the free keys by panel, type and address (a panel that comes or goes takes its free keys with
// it), and a repeater or node without a number that holds a description: the workbook has no row for
// them, and the export counts what the import does not give back, so the table lists it. It takes every loop and panel, whatever it holds: one the import does not bring back is
// named by the export, so the table lists it. It keeps a free key that holds a description or (a 310's) another kind than a start-device
// key, and the key descriptions and equation node names and descriptions, which the workbook does not
// carry either, nor a loop description other than the import's own: the export names them, so the table
// lists them. Everything else that differs, every
// line the export or the import writes and every workbook the import refuses is listed in the table
// below; no other difference is taken. The TS4600 and the gas controller have no import of their own:
// their workbooks are refused under each of the three family options, naming the family, and the
// project stays as it was.
//
// With QEL_WORKBOOK_SWEEP set to a file name, each fixture appends its row of the sweep (fixture,
// family, exported, imported back, rows that differ, messages) to that file.
#include "ClsBroadCast.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsNodeType.h"
#include "ClsRptInfo.h"
#include "CommandButton.h"
#include "ControllerDrivers.h"
#include "ExchangeFamily.h"
#include "FamilyRecords.h"
#include "FrmDataOperator.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "LegacyDbImport.h"
#include "ModPublic.h"
#include "ModelDrivers.h"
#include "OptionButton.h"
#include "PrompterGuard.h"
#include "StartupRegistries.h"
#include "TreeView.h"
#include "UiControl.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <memory>

// QString values as text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// The path is built from a string macro of the build, so it points into the source tree whatever
// folder the tests are started from. The fixtures are read here or copied out: each project under
// test lives in a temporary folder, and a run leaves the files in this folder as they are.
const QString kFixtures = QStringLiteral(QEL_SOURCE_DIR "/tests/tool/mainwindow/scenarios/fixtures");

// What a controller of a fixture is expected to give, beyond coming back as it went out.
struct Expected {
    // The file name with its extension, compared exactly and with case. Together with the
    // controller number it is the key of a row; ExpectedFor returns the first row that matches, so
    // a second row for the same pair would have no effect, and both facts belong in one row.
    const char* fixture;
    int controller; // the controller's record number
    const char* why;
    // The lines the export writes in the message window, in the order written.
    QStringList exportLines;
    // The lines the import writes in the message window, in the order written.
    QStringList importLines;
    // The items that come back otherwise: "-" the item as it went out, "+" as it came back.
    QStringList differences;
};

// A fixture the program refuses at start-up: no project to export.
struct NotAProject {
    // The bare file name again, but without a controller number: a refused file yields no
    // controllers, so the refusal covers the fixture as a whole.
    const char* fixture;
    const char* why;
};

// The table is checked both ways. A fixture listed here that opens fails the test, and so does a
// fixture that is refused without being listed. The ".db" file is copied as it is to become the
// project file, while the ".sql" file is first run into a new database, so its statements must
// succeed and the refusal must come from opening the project.
const NotAProject kNotProjects[] = {
    { "corrupt.db", "no database: the start-up refuses the file" },
    { "bad-stored-value.sql", "a stored value no loader takes: the start-up refuses the file" },
};

// Why a fixture's rows come back otherwise, where several fixtures share the reason.
const char* const kKeyOfItsCode
    = "the device's stored key holds another code: the sheet carries no key of a device, and the key row of "
      "its code binds it; a type-23 device stored with property 3, which the grid shows as its flag 0, goes "
      "out as 2, the highest such a type takes; both said";
// Used where both things happen in one 310 fixture. In f310-panes.sql the device stored on key 3
// comes back on key 1, whose row holds its code, and key 2 with zone 8 gives a "-key" line with no
// "+" beside it.
const char* const kZoneKey
    = "the device's stored key holds another code; the sheet has no key kind: the zone-indication key is left "
      "out; both said";
// A key that holds a device comes back with its code and an empty text, so it gives a "-" and a
// "+" line. A free key that held a text comes back as a plain free key, for which Carried writes
// no key line, so it gives the "-" line alone.
const char* const kKeyDescriptions = "the sheet has no key description: the descriptions are counted, said";
// The text is compared untrimmed on both sides, which is why a leading blank such as the one in “
// 前室” shows up as a pair of lines and needs a row here.
const char* const kTrimmed = "the import reads a cell trimmed: the export writes the description so, said";
const char* const kFlagTypeProperty
    = "a type-23 device stored with property 3, which the grid shows as its flag 0, goes out as 2, the highest such a "
      "type takes, said";

// A controller without a row is expected to come back with no messages and no differences. The
// message lists are compared in order, the differences after sorting, so their order here is free.
// An item that changed needs two lines. In devices.sql sheet row 3 is device 1/1 and row 4 device
// 1/2: the stored property 3 of the second is reported for row 4 and gives "-… property 3" and "+…
// property 2". The strings must match what Carried and the program write to the character, curly
// quotes included.
const Expected kExpected[] = {
    { "f4600-half-bound-key.sql", 1,
        "a key names a device that names no key (an older file): the sheet carries no key of a device, and the "
        "key row of its code binds it, said",
        { QStringLiteral("设备定义第5行的设备没有绑定手动键，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键5") }, {},
        { QStringLiteral("+device 1/3 code 510103 type 3 property 1 “” key 1.1.5"),
            QStringLiteral("-device 1/3 code 510103 type 3 property 1 “” key 0.0.0") } },
    { "f740-two-devices-stored-on-one-key.sql", 1,
        "two devices stored on one key: the key row names the other, so the sheet's binding of the first binds no key, said; "
        "a type-23 device stored with property 3, which the grid shows as its flag 0, goes out as 2, the "
        "highest such a type takes, said",
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键5，手动键定义中没有它的编码和类型，导入后没有绑定的手动键") },
        {},
        { QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 0.0.0"),
            QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.5"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 1.1.5"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 1.1.5") } },
    { "f740-two-loops-devices-stored-on-one-key.sql", 1,
        "two devices of two loops stored on one key: the key row names the other, so the sheet's binding of the second binds no key, said; "
        "a type-23 device stored with property 3, which the grid shows as its flag 0, goes out as 2, the "
        "highest such a type takes, said",
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第5行的设备绑定回路1手动盘1键5，手动键定义中没有它的编码和类型，导入后没有绑定的手动键") },
        {},
        { QStringLiteral("+device 2/1 code 520101 type 7 property 1 “” key 0.0.0"),
            QStringLiteral("-device 2/1 code 520101 type 7 property 1 “” key 1.1.5"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-device-on-a-key-missing-from-a-panel-stored-in-part.sql", 1,
        "a device stored on a key its panel stored in part lacks: the sheet's binding binds no key, said",
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键10，手动键定义中没有它的编码和类型，导入后没有绑定的手动键") },
        {},
        { QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 0.0.0"),
            QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.10"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-loop-2-device-of-another-type-on-a-key.sql", 1, kFlagTypeProperty,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2") },
        {},
        { QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-bindings-agree.sql", 1, kFlagTypeProperty,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2") },
        {},
        { QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    // An equation stored with a number of the other width goes out and comes back whole, as the list
    // shows it (the export once cut a fixed width off its front and left it out as invalid).
    { "equation-number-widths.sql", 1, "a loop without devices has no row, said",
        { QStringLiteral("回路1：Excel文件中没有它的行，没有导出") },
        {},
        { QStringLiteral("-loop 1") } },
    { "equation-number-widths.sql", 2, "a loop without devices has no row, said",
        { QStringLiteral("回路1：Excel文件中没有它的行，没有导出") },
        {},
        { QStringLiteral("-loop 1") } },
    { "download-cut-descriptions.sql", 1, "a description longer than the 740's panel keeps is cut by the import, said",
        {}, { QStringLiteral("设备定义第3行的描述“ABCDEFGHI”超过7个字符，已截为“ABCDEFG”") },
        { QStringLiteral("-device 1/1 code 101001 type 3 property 1 “ABCDEFGHI” key 0.0.0"),
            QStringLiteral("+device 1/1 code 101001 type 3 property 1 “ABCDEFG” key 0.0.0") } },
    // An equation stored with special terms ("S" codes), which a 310's panel cannot be sent: the import
    // refuses such a row, so the export leaves it out.
    { "f310-equation-seventeen-devices.sql", 1, "an equation of special terms is left out, said",
        { QStringLiteral("联动公式 1“70100102+70100202+70100302+70100402+70100502+70100602+70100702+70100802+"
                         "70100902=S010050705S020050705S030050705S040050705S050050705S060050705S070050705"
                         "S080050705”：设备编码中有G或S，不能下载到控制器，没有导出") },
        {},
        { QStringLiteral("-equation type 0 70100102+70100202+70100302+70100402+70100502+70100602+70100702+"
                         "70100802+70100902=S010050705S020050705S030050705S040050705S050050705S060050705"
                         "S070050705S080050705 node “” “”") } },
    { "f310-multikz-long-text.sql", 1, "a multi-line point's text longer than the 310's panel keeps is cut by the import, said",
        {}, { QStringLiteral("多线制定义第3行的描述“一号楼地下室排烟风机”超过7个字符，已截为“一号楼地下室排”") },
        { QStringLiteral("+multi-line 1 code 502001 type 2 property 1 “一号楼地下室排”"),
            QStringLiteral("-multi-line 1 code 502001 type 2 property 1 “一号楼地下室排烟风机”") } },
    { "download-cut-descriptions.sql", 2, "a description longer than the 4600's panel keeps is cut by the import, said",
        {}, { QStringLiteral("设备定义第3行的描述“一二三四五六七八九十壹”超过20个字节，已截为“一二三四五六七八九十”") },
        { QStringLiteral("-device 1/1 code 201001 type 7 property 1 “一二三四五六七八九十壹” key 0.0.0"),
            QStringLiteral("+device 1/1 code 201001 type 7 property 1 “一二三四五六七八九十” key 0.0.0") } },
    { "download-cut-descriptions.sql", 3,
        "a description longer than the 310's panel keeps is cut by the import, a repeater's or node's by the "
        "export, said",
        { QStringLiteral("火灾显示盘/网络节点定义第4行的显示盘的描述“一楼东侧显示盘甲”超过7个字符，已截为“一楼东侧显示盘”"),
            QStringLiteral("火灾显示盘/网络节点定义第4行的网络节点的描述“二号楼网络节点乙”超过7个字符，已截为“二号楼网络节点”") },
        { QStringLiteral("设备定义第3行的描述“一层大厅东侧楼梯间”超过7个字符，已截为“一层大厅东侧楼”") },
        { QStringLiteral("-device 1/1 code 301001 type 2 property 1 “一层大厅东侧楼梯间” key 0"),
            QStringLiteral("+device 1/1 code 301001 type 2 property 1 “一层大厅东侧楼” key 0"),
            QStringLiteral("-node 1 code 000001 “二号楼网络节点乙”"), QStringLiteral("+node 1 code 000001 “二号楼网络节点”"),
            QStringLiteral("-repeater 1 code 301009 “一楼东侧显示盘甲”"),
            QStringLiteral("+repeater 1 code 301009 “一楼东侧显示盘”") } },
    { "zone-indication-keys.sql", 1, "the sheet has no key kind and no key description: the zone-indication keys are left out, said",
        { QStringLiteral("手动键2：区域显示键(区域8)，手动键定义中没有键的类型和区域，没有导出"),
            QStringLiteral("手动键3：区域显示键(区域7)，手动键定义中没有键的类型和区域，没有导出"),
            QStringLiteral("手动键4：区域显示键(区域9)，手动键定义中没有键的类型和区域，没有导出"),
            QStringLiteral("手动键的描述2条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-key 2 code 000000 type 0 kind 1 zone 8 “二楼指示”"),
            QStringLiteral("-key 3 code 000000 type 0 kind 1 zone 7 “一楼指示”"),
            QStringLiteral("-key 4 code 000000 type 0 kind 1 zone 9 “”") } },
    { "zone-indication-keys.sql", 3,
        "the sheet has no key kind or zone: a key stored as a zone-indication key comes back a start-device key, "
        "said",
        { QStringLiteral("手动键的类型和区域1条：Excel文件中没有它们的列，没有导出") }, {}, {} },
    { "f310-older-key-ends-disagree.sql", 1,
        "stored key and device rows that disagree (an older file): each device comes back with the key whose row "
        "names it, said",
        { QStringLiteral("设备定义第3行的设备绑定手动键1，手动键定义中没有它的编码和类型，导入后没有绑定的手动键"),
            QStringLiteral("设备定义第4行的设备没有绑定手动键，导入后将按手动键定义中它的编码和类型绑定手动键1"),
            QStringLiteral("设备定义第5行的设备绑定手动键5，手动键定义中没有它的编码和类型，导入后没有绑定的手动键") },
        {},
        { QStringLiteral("+device 1/1 code 501001 type 2 property 1 “一” key 0"),
            QStringLiteral("+device 1/2 code 501002 type 3 property 1 “二” key 1"),
            QStringLiteral("+device 1/3 code 501003 type 2 property 1 “三” key 0"),
            QStringLiteral("-device 1/1 code 501001 type 2 property 1 “一” key 1"),
            QStringLiteral("-device 1/2 code 501002 type 3 property 1 “二” key 0"),
            QStringLiteral("-device 1/3 code 501003 type 2 property 1 “三” key 5") } },
    { "f740-device-bound-to-unstored-panel.sql", 1,
        "a device bound to a key of a panel never stored: the sheet has no row of that key, said",
        { QStringLiteral("设备定义第5行的设备绑定回路2手动盘2键5，手动键定义中没有它的编码和类型，导入后没有绑定的手动键") },
        {},
        { QStringLiteral("+device 1/3 code 101003 type 3 property 1 “二层大厅” key 0.0.0"),
            QStringLiteral("-device 1/3 code 101003 type 3 property 1 “二层大厅” key 2.2.5") } },
    { "devices.sql", 1, kKeyOfItsCode,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-broadcast-key-types.sql", 1, "a broadcast key's type outside the catalogue goes out as 0, said",
        { QStringLiteral("回路1广播电话盘1键10的设备类型 250 超出范围(0-99)，已改为 0") },
        {},
        { QStringLiteral("+broadcast 1.1.10 code 630110 type 0"),
            QStringLiteral("-broadcast 1.1.10 code 630110 type 250") } },
    { "f740-broadcast-other-type.sql", 1, kKeyOfItsCode,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-two-devices-name-one-key.sql", 1,
        "the second device names a key that names the first: the sheet carries no key of it, said; "
        "a type-23 device stored with property 3, which the grid shows as its flag 0, goes out as 2, the "
        "highest such a type takes, said",
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第4行的设备绑定回路1手动盘1键5，手动键定义中没有它的编码和类型，导入后没有绑定的手动键") },
        {},
        { QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 1.1.5"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0") } },
    { "f740-two-keys-one-code.sql", 1,
        "two key rows hold one code and type: the import binds the first device of it, in loop and address "
        "order, to the first row and the next to the second; a row whose one device an earlier row took is left "
        "free; the export names each device whose key the import changes and the row it leaves free",
        { QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键2，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1"),
            QStringLiteral("设备定义第4行的设备绑定回路1手动盘1键4，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键3"),
            QStringLiteral("设备定义第5行的设备绑定回路1手动盘1键1，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键2"),
            QStringLiteral("手动键定义第6行的设备“510102”已由其他手动键启动，导入后将改为空闲编码“000000”") },
        { QStringLiteral("手动键定义第6行的设备“510102”已由其他手动键启动，已改为空闲编码“000000”") },
        { QStringLiteral("+device 1/1 code 510101 type 7 property 1 “一号” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 7 property 1 “二号” key 1.1.3"),
            QStringLiteral("+device 2/1 code 510101 type 7 property 1 “三号” key 1.1.2"),
            QStringLiteral("-device 1/1 code 510101 type 7 property 1 “一号” key 1.1.2"),
            QStringLiteral("-device 1/2 code 510102 type 7 property 1 “二号” key 1.1.4"),
            QStringLiteral("-device 2/1 code 510101 type 7 property 1 “三号” key 1.1.1"),
            QStringLiteral("-key 1.1.4 code 510102 type 7 “”") } },
    { "f740-older-key-ends-disagree.sql", 1,
        "the first device names a free key, and a key names the second device, which names none: the import "
        "binds by the key rows, said; "
        "a type-23 device stored with property 3, which the grid shows as its flag 0, goes out as 2, the "
        "highest such a type takes, said",
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键5，手动键定义中没有它的编码和类型，导入后没有绑定的手动键"),
            QStringLiteral("设备定义第4行的设备没有绑定手动键，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键7") },
        {},
        { QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 0.0.0"),
            QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.5"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 1.1.7") } },
    { "f310-compare-cases.sql", 1,
        "a loop holds two broadcast panels: panel 5 is left out; the device's stored key holds another "
        "code; the sheet has no key kind: the zone-indication key is left out; all said",
        { QStringLiteral("设备定义第3行的设备绑定手动键3，手动键定义中没有它的编码和类型，导入后没有绑定的手动键"),
            QStringLiteral("手动键2：区域显示键(区域8)，手动键定义中没有键的类型和区域，没有导出"),
            QStringLiteral("回路1广播电话盘5键1：盘号应为1-2，没有导出") },
        {},
        { QStringLiteral("-device 1/1 code 501001 type 2 property 1 “二楼烟感” key 3"),
            QStringLiteral("-key 2 code 000000 type 0 kind 1 zone 8 “”"),
            QStringLiteral("-broadcast 1.5.1 code 503005 type 12"),
            QStringLiteral("+device 1/1 code 501001 type 2 property 1 “二楼烟感” key 0") } },
    { "f310-gas-equation.sql", 1,
        "the device's stored key holds another code; the sheet has no key kind and no equation node name "
        "or description: the zone-indication key is left out, the texts counted; all said",
        { QStringLiteral("设备定义第3行的设备绑定手动键3，导入后将按手动键定义中它的编码和类型绑定手动键1"),
            QStringLiteral("手动键2：区域显示键(区域8)，手动键定义中没有键的类型和区域，没有导出"),
            QStringLiteral("联动公式的节点名称2条、联动公式的描述2条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-device 1/1 code 501001 type 2 property 1 “二楼烟感” key 3"),
            QStringLiteral("-key 2 code 000000 type 0 kind 1 zone 8 “”"),
            QStringLiteral("-equation type 1 50100102=5020013700 node “气体节点” “气体灭火”"),
            QStringLiteral("-equation type 0 50100202=5010010200 node “三号节点” “三号”"),
            QStringLiteral("+device 1/1 code 501001 type 2 property 1 “二楼烟感” key 1"),
            QStringLiteral("+equation type 1 50100102=5020013700 node “” “”"),
            QStringLiteral("+equation type 0 50100202=5010010200 node “” “”") } },
    { "f310-kept-fields.sql", 1,
        "the device's stored key holds another code; the sheet has no key kind or description: the "
        "zone-indication key is left out, the descriptions counted; all said",
        { QStringLiteral("设备定义第3行的设备绑定手动键3，导入后将按手动键定义中它的编码和类型绑定手动键1"),
            QStringLiteral("手动键2：区域显示键(区域8)，手动键定义中没有键的类型和区域，没有导出"),
            QStringLiteral("手动键的描述2条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-device 1/1 code 501001 type 2 property 1 “二楼烟感” key 3"),
            QStringLiteral("-key 1 code 501001 type 2 kind 2 zone 0 “一号键”"),
            QStringLiteral("-key 2 code 000000 type 0 kind 1 zone 8 “二号键”"),
            QStringLiteral("+device 1/1 code 501001 type 2 property 1 “二楼烟感” key 1"),
            QStringLiteral("+key 1 code 501001 type 2 kind 2 zone 0 “”") } },
    { "f310-gas-slot-equation.sql", 1,
        "the device's stored key holds another code; the sheet has no equation kind: a gas equation "
        "without a gas device comes back normal; no key kind and no equation node name or description: "
        "the zone-indication key is left out, the texts counted; all said",
        { QStringLiteral("设备定义第3行的设备绑定手动键3，导入后将按手动键定义中它的编码和类型绑定手动键1"),
            QStringLiteral("手动键2：区域显示键(区域8)，手动键定义中没有键的类型和区域，没有导出"),
            QStringLiteral("气体联动公式 2：没有气体设备(类型37)，导入后将是一般联动公式"),
            QStringLiteral("联动公式的节点名称2条、联动公式的描述2条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-device 1/1 code 501001 type 2 property 1 “二楼烟感” key 3"),
            QStringLiteral("-key 2 code 000000 type 0 kind 1 zone 8 “”"),
            QStringLiteral("-equation type 1 50100102=5020010200 node “气体节点” “气体灭火”"),
            QStringLiteral("-equation type 0 50100202=5010010200 node “三号节点” “三号”"),
            QStringLiteral("+device 1/1 code 501001 type 2 property 1 “二楼烟感” key 1"),
            QStringLiteral("+equation type 0 50100102=5020010200 node “” “”"),
            QStringLiteral("+equation type 0 50100202=5010010200 node “” “”") } },
    { "f310-equation-lettered-term.sql", 1,
        "the device's stored key holds another code; the sheet has no equation kind: a gas equation "
        "without a gas device comes back normal; no key kind and no equation node name or description: "
        "the zone-indication key is left out, the texts counted; all said",
        { QStringLiteral("设备定义第3行的设备绑定手动键3，导入后将按手动键定义中它的编码和类型绑定手动键1"),
            QStringLiteral("手动键2：区域显示键(区域8)，手动键定义中没有键的类型和区域，没有导出"),
            QStringLiteral("气体联动公式 2：没有气体设备(类型37)，导入后将是一般联动公式"),
            QStringLiteral("联动公式的节点名称2条、联动公式的描述2条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-device 1/1 code 501001 type 2 property 1 “二楼烟感” key 3"),
            QStringLiteral("-key 2 code 000000 type 0 kind 1 zone 8 “”"),
            QStringLiteral("-equation type 1 50100102=5020010200 node “气体节点” “气体灭火”"),
            QStringLiteral("-equation type 0 50100202=50100102005010&10200 node “三号节点” “三号”"),
            QStringLiteral("+device 1/1 code 501001 type 2 property 1 “二楼烟感” key 1"),
            QStringLiteral("+equation type 0 50100102=5020010200 node “” “”"),
            QStringLiteral("+equation type 0 50100202=50100102005010&10200 node “” “”") } },
    { "f310-keys-by-code.sql", 1, "the key of the device's code holds another type: no key row binds the device, said",
        { QStringLiteral("设备定义第5行的设备绑定手动键4，手动键定义中没有它的编码和类型，导入后没有绑定的手动键") },
        {},
        { QStringLiteral("-device 1/3 code 701003 type 2 property 1 “二楼烟感” key 4"),
            QStringLiteral("+device 1/3 code 701003 type 2 property 1 “二楼烟感” key 0") } },
    { "f310-keys-from-two.sql", 1, kZoneKey,
        { QStringLiteral("设备定义第3行的设备绑定手动键3，导入后将按手动键定义中它的编码和类型绑定手动键2"),
            QStringLiteral("手动键3：区域显示键(区域8)，手动键定义中没有键的类型和区域，没有导出") },
        {},
        { QStringLiteral("-device 1/1 code 501001 type 2 property 1 “二楼烟感” key 3"),
            QStringLiteral("-key 3 code 000000 type 0 kind 1 zone 8 “”"),
            QStringLiteral("+device 1/1 code 501001 type 2 property 1 “二楼烟感” key 2") } },
    { "old-project-long-texts.sql", 1, kKeyDescriptions,
        { QStringLiteral("手动键的描述1条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-key 1.1.3 code 000000 type 3 “K123456789012345678901234567890123456789”") } },
    { "old-project-long-texts.sql", 2,
        "the sheet has no key description, and repeaters and nodes without a number have no row: the "
        "descriptions are counted, said",
        { QStringLiteral("没有编号的显示盘的描述1条、没有编号的网络节点的描述2条：Excel文件中没有它们的行，没有导出"),
            QStringLiteral("手动键的描述2条：Excel文件中没有它们的列，没有导出") },
        {},
        // Key 2 starts the device at its address 1, which the import binds to it.
        { QStringLiteral("-key 2 code 201001 type 3 kind 2 zone 0 “H12345678901234567890123456789012345”"),
            QStringLiteral("+key 2 code 201001 type 3 kind 2 zone 0 “”"),
            QStringLiteral("-key 3 code 000000 type 0 kind 2 zone 0 “三号键”"),
            QStringLiteral("-repeater 3 code none “三号显示盘”"), QStringLiteral("-node 2 code none “二号节点”"),
            QStringLiteral("-node 3 code none “三号节点”") } },
    { "f310-keys.sql", 1, "the sheet has no key kind: the zone-indication key is left out, said",
        { QStringLiteral("手动键2：区域显示键(区域8)，手动键定义中没有键的类型和区域，没有导出") },
        {},
        { QStringLiteral("-key 2 code 000000 type 0 kind 1 zone 8 “”") } },
    { "f310-start-zone-5.sql", 1, "the sheet has no key kind: the zone-indication key is left out, said",
        { QStringLiteral("手动键2：区域显示键(区域8)，手动键定义中没有键的类型和区域，没有导出") },
        {},
        { QStringLiteral("-key 2 code 000000 type 0 kind 1 zone 8 “”") } },
    { "f310-panes.sql", 1, kZoneKey,
        { QStringLiteral("设备定义第3行的设备绑定手动键3，导入后将按手动键定义中它的编码和类型绑定手动键1"),
            QStringLiteral("手动键2：区域显示键(区域8)，手动键定义中没有键的类型和区域，没有导出") },
        {},
        { QStringLiteral("-device 1/1 code 501001 type 2 property 1 “二楼烟感” key 3"),
            QStringLiteral("-key 2 code 000000 type 0 kind 1 zone 8 “”"),
            QStringLiteral("+device 1/1 code 501001 type 2 property 1 “二楼烟感” key 1") } },
    { "f310-shared-key.sql", 1, "the sheet has no key kind: the zone-indication key is left out, said",
        { QStringLiteral("手动键2：区域显示键(区域8)，手动键定义中没有键的类型和区域，没有导出") },
        {},
        { QStringLiteral("-key 2 code 000000 type 0 kind 1 zone 8 “”") } },
    // The 310's sheets name loop 1 alone: a 310 whose only loop is another comes back with loop 1 added,
    // and the panels stored on its own first loop are not carried.
    { "f310-first-loop-2.sql", 1, "the 310's sheets name loop 1 alone: loop 1 is added and the panels of loop 2 stay out",
        {}, {},
        { QStringLiteral("+loop 1"), QStringLiteral("-broadcast 2.1.1 code 502001 type 12"),
            QStringLiteral("-broadcast panel 2.1 kind 12"), QStringLiteral("-broadcast panel 2.2 kind 14") } },
    { "f310-first-loop-2.sql", 2, "the 310's sheets name loop 1 alone: loop 1 is added", {}, {},
        { QStringLiteral("+loop 1") } },
    // The same with a key bound to the device of loop 2: loop 1, added, is the first loop the key list
    // names, so the device comes back without its key.
    { "f310-first-loop-2-keys.sql", 1,
        "the 310's sheets name loop 1 alone: loop 1 is added, the panels of loop 2 stay out and its device's key "
        "is not carried",
        {}, {},
        { QStringLiteral("+device 2/1 code 502001 type 12 property 1 “二楼广播” key 0"), QStringLiteral("+loop 1"),
            QStringLiteral("-broadcast 2.1.1 code 502001 type 12"), QStringLiteral("-broadcast panel 2.1 kind 12"),
            QStringLiteral("-broadcast panel 2.2 kind 14"),
            QStringLiteral("-device 2/1 code 502001 type 12 property 1 “二楼广播” key 1") } },
    { "f310-round-trip.sql", 1, kTrimmed,
        { QStringLiteral("设备定义第5行的描述“ 前室”首尾有空格，已去掉空格，改为“前室”") },
        {},
        { QStringLiteral("-device 1/3 code 501003 type 3 property 1 “ 前室” key 0"),
            QStringLiteral("+device 1/3 code 501003 type 3 property 1 “前室” key 0") } },
    // Equation 2 begins with a damaged number, which the list passes over: it goes out and comes back
    // as the list shows it, with nothing said and nothing lost.
    { "f310-unnumbered-equation.sql", 1, "an equation with a damaged number goes out as the list shows it",
        {},
        {},
        {} },
    { "key-row-two-devices.sql", 1,
        "a device names a key that names no device: the import binds the two both ways, said; the key's "
        "description is counted, said",
        { QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键2，这个手动键没有绑定它，导入后两者将互相绑定"),
            QStringLiteral("手动键的描述1条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-key 1.1.2 code 101001 type 3 “一层走廊”"),
            QStringLiteral("+key 1.1.2 code 101001 type 3 “”") } },
    { "key-taken.sql", 1, kKeyDescriptions,
        { QStringLiteral("手动键的描述3条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-key 1.1.2 code 101001 type 3 “一层大厅”"),
            QStringLiteral("-key 1.1.3 code 101003 type 3 “二层大厅”"),
            QStringLiteral("-key 1.1.5 code 101002 type 3 “一层走廊”"),
            QStringLiteral("+key 1.1.2 code 101001 type 3 “”"),
            QStringLiteral("+key 1.1.3 code 101003 type 3 “”"),
            QStringLiteral("+key 1.1.5 code 101002 type 3 “”") } },
    { "key-taken.sql", 2, kKeyDescriptions,
        { QStringLiteral("手动键的描述3条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-key 1.1.2 code 201001 type 3 “一层大厅”"),
            QStringLiteral("-key 1.1.3 code 201003 type 3 “二层大厅”"),
            QStringLiteral("-key 1.1.5 code 201002 type 3 “一层走廊”"),
            QStringLiteral("+key 1.1.2 code 201001 type 3 “”"),
            QStringLiteral("+key 1.1.3 code 201003 type 3 “”"),
            QStringLiteral("+key 1.1.5 code 201002 type 3 “”") } },
    { "f4600-bound-hand-key.sql", 1, kKeyDescriptions,
        { QStringLiteral("手动键的描述1条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-key 1.1.3 code 001102 type 23 “排烟阀键”"),
            QStringLiteral("+key 1.1.3 code 001102 type 23 “”") } },
    { "f4600-control-characters.sql", 1,
        "control characters are left out of the cells; the family's equations are of one kind: both said; "
        "a type-23 device stored with property 3, which the grid shows as its flag 0, goes out as 2, the "
        "highest such a type takes, said",
        { QStringLiteral("设备定义第3行的描述含有控制字符(U+0009)，不能下载到控制器，已删去不能下载的字符，改为“二楼烟感”"),
            QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("气体联动公式 12：联动公式不分气体和一般，导入后将是一般联动公式"),
            QStringLiteral("多线制定义第3行的描述含有控制字符(U+000A)，不能下载到控制器，已删去不能下载的字符，改为“风机”") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼\t烟感” key 1.1.3"),
            QStringLiteral("-multi-line 1.1.1 code 510102 type 23 property 1 “风\n机”"),
            QStringLiteral("-equation type 1 51010107=5101022300 node “” “”"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("+multi-line 1.1.1 code 510102 type 23 property 1 “风机”"),
            QStringLiteral("+equation type 0 51010107=5101022300 node “” “”"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f4600-equation-texts.sql", 1,
        "the device's stored key holds no device: no key row binds it; the sheet has no equation node "
        "name or description: counted; both said; "
        "a type-23 device stored with property 3, which the grid shows as its flag 0, goes out as 2, the "
        "highest such a type takes, said",
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键1，手动键定义中没有它的编码和类型，导入后没有绑定的手动键"),
            QStringLiteral("联动公式的节点名称2条、联动公式的描述2条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("-equation type 0 51010107=5101022305 node “节点甲” “一楼排烟”"),
            QStringLiteral("-equation type 0 51010107+51010223=x51010223005101010700 node “节点乙” “二楼风机”"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 0.0.0"),
            QStringLiteral("+equation type 0 51010107=5101022305 node “” “”"),
            QStringLiteral("+equation type 0 51010107+51010223=x51010223005101010700 node “” “”"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “排烟阀” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “排烟阀” key 0.0.0") } },
    { "f4600-kept-fields.sql", 1,
        "the sheet has no key description: the descriptions are counted; a type-23 device stored with "
        "property 3, which the grid shows as its flag 0, goes out as 2, the highest such a type takes; both said",
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("手动键的描述2条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-key 1.1.1 code 510101 type 7 “烟感手报键”"),
            QStringLiteral("-key 1.1.2 code 000000 type 0 “备用键”"),
            QStringLiteral("+key 1.1.1 code 510101 type 7 “”"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “排烟阀” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “排烟阀” key 0.0.0") } },
    { "f4600-panes.sql", 1,
        "the family's equations are of one kind: a gas equation comes back normal, said; "
        "a type-23 device stored with property 3, which the grid shows as its flag 0, goes out as 2, the "
        "highest such a type takes, said",
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("气体联动公式 12：联动公式不分气体和一般，导入后将是一般联动公式") },
        {},
        { QStringLiteral("-equation type 1 51010107=5101022300 node “” “”"),
            QStringLiteral("+equation type 0 51010107=5101022300 node “” “”"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f4600-short-loop-key-code.sql", 1,
        "loop 63's devices take no key: the key holding 776301 comes back free, and 776302 comes back without "
        "the key it names; both said beforehand, the key's row by the import too",
        { QStringLiteral("设备定义第5行的设备绑定回路1手动盘1键2，设备776302在回路63，这个回路的设备不绑定手动键，导入后没有绑定的手动键"),
            QStringLiteral("手动键定义第3行的设备“776301”在回路63，这个回路的设备不绑定手动键，导入后将改为空闲编码“000000”") },
        { QStringLiteral("手动键定义第3行的设备“776301”在回路63，这个回路的设备不绑定手动键，已改为空闲编码“000000”") },
        { QStringLiteral("-device 63/2 code 776302 type 40 property 1 “z” key 1.1.2"),
            QStringLiteral("+device 63/2 code 776302 type 40 property 1 “z” key 0.0.0"),
            QStringLiteral("-key 1.1.1 code 776301 type 40 “”") } },
    { "f4600-short-loop-bound-key.sql", 1,
        "loop 63's device 776301 and key 3 naming each other (an older file) come back free, both said "
        "beforehand, the key's row by the import too",
        { QStringLiteral("设备定义第4行的设备绑定回路1手动盘1键3，设备776301在回路63，这个回路的设备不绑定手动键，导入后没有绑定的手动键"),
            QStringLiteral("手动键定义第3行的设备“776301”在回路63，这个回路的设备不绑定手动键，导入后将改为空闲编码“000000”") },
        { QStringLiteral("手动键定义第3行的设备“776301”在回路63，这个回路的设备不绑定手动键，已改为空闲编码“000000”") },
        { QStringLiteral("-device 63/1 code 776301 type 40 property 1 “y” key 1.1.3"),
            QStringLiteral("+device 63/1 code 776301 type 40 property 1 “y” key 0.0.0"),
            QStringLiteral("-key 1.1.3 code 776301 type 40 “”") } },
    { "old-4600-short-loop-bound-key.sql", 1,
        "the older-database import left loop 63's device and the key free; the key's description is not carried, said",
        { QStringLiteral("手动键的描述1条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-key 1.1.3 code 000000 type 40 “三号键”") } },
    { "f4600-short-loop-overflow.sql", 1,
        "a device above the short loop's 128 addresses has no slot any editor or the import takes: left out, said",
        { QStringLiteral("回路63一次码129的设备：一次码应为1-128，没有导出") },
        {},
        { QStringLiteral("-device 63/129 code 630129 type 40 property 1 “越界” key 0.0.0") } },
    { "f4600-short-loop-other-type.sql", 1, "loops 63-66 take type 40 only: the export writes the device so, said",
        { QStringLiteral("设备定义第5行630005号设备的类型 07 已改为 40：回路 63 只能用类型 40 的设备") },
        {},
        { QStringLiteral("-device 63/5 code 630005 type 7 property 1 “五号” key 0.0.0"),
            QStringLiteral("+device 63/5 code 630005 type 40 property 1 “五号” key 0.0.0") } },
    { "f740-damaged-equations.sql", 1,
        "an unparsable equation is left out; the device's stored key holds another code: both said; "
        "a type-23 device stored with property 3, which the grid shows as its flag 0, goes out as 2, the "
        "highest such a type takes, said",
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1"),
            QStringLiteral("一般联动公式 2“ABCDEFGH=XYZ”：联动公式无效，没有导出") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("-normal equation type 0 ABCDEFGH=XYZ node “” “”"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-digit-type-name.sql", 1, kKeyOfItsCode,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-equation-texts.sql", 1, "the sheet has no equation node name or description: counted, said",
        { QStringLiteral("联动公式的节点名称3条、联动公式的描述4条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-normal equation type 0 51010107+51010207=x52010107005101040700 node “节点甲” “一楼排烟”"),
            QStringLiteral("-normal equation type 0 51010107=5201010700 node “节点乙” “二楼风机”"),
            QStringLiteral("-normal equation type 0 51010207=5201020700 node “” “三楼”"),
            QStringLiteral("-gas equation type 1 51010137==5201013700 node “节点丁” “气体一区”"),
            QStringLiteral("+normal equation type 0 51010107+51010207=x52010107005101040700 node “” “”"),
            QStringLiteral("+normal equation type 0 51010107=5201010700 node “” “”"),
            QStringLiteral("+normal equation type 0 51010207=5201020700 node “” “”"),
            QStringLiteral("+gas equation type 1 51010137==5201013700 node “” “”") } },
    { "f740-keyed-loops.sql", 1, "the devices' stored keys hold no code (two on loops the controller lacks): said",
        { QStringLiteral("设备定义第4行的设备绑定回路1手动盘1键2，手动键定义中没有它的编码和类型，导入后没有绑定的手动键"),
            QStringLiteral("设备定义第5行的设备绑定回路66手动盘4键64，手动键定义中没有它的编码和类型，导入后没有绑定的手动键"),
            QStringLiteral("设备定义第6行的设备绑定回路64手动盘1键7，手动键定义中没有它的编码和类型，导入后没有绑定的手动键") },
        {},
        { QStringLiteral("-device 1/2 code 101002 type 3 property 1 “一层走廊” key 1.1.2"),
            QStringLiteral("-device 1/3 code 101003 type 3 property 1 “二层大厅” key 66.4.64"),
            QStringLiteral("-device 1/4 code 101004 type 3 property 1 “二层走廊” key 64.1.7"),
            QStringLiteral("+device 1/2 code 101002 type 3 property 1 “一层走廊” key 0.0.0"),
            QStringLiteral("+device 1/3 code 101003 type 3 property 1 “二层大厅” key 0.0.0"),
            QStringLiteral("+device 1/4 code 101004 type 3 property 1 “二层走廊” key 0.0.0") } },
    { "f740-loop-unregistered.sql", 1,
        "the keys that hold the devices' codes bind them: said; "
        "a type-23 device stored with property 3, which the grid shows as its flag 0, goes out as 2, the "
        "highest such a type takes, said",
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1"),
            QStringLiteral("设备定义第4行的设备没有绑定手动键，导入后将按手动键定义中它的编码和类型绑定回路2手动盘1键1") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 2.1.1") } },
    { "f740-mkz-free.sql", 1, kKeyOfItsCode,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-hand-key-uncatalogued-device.sql", 1,
        "the device's stored key holds another code: the sheet carries no key of a device, and the key row of "
        "its code binds it; a type-23 device stored with property 3 goes out as 2; a device of a type the "
        "catalogue lacks keeps it in its cell (the empty project's catalogue holds it), said; all said",
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第5行510104号设备的设备类型 12 不在设备类型库中，导入没有这个类型的工程时将改为 0"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-networked.sql", 1, kKeyOfItsCode,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-panes-no12.sql", 1, kKeyOfItsCode,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-panes.sql", 1, kKeyOfItsCode,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-round-trip.sql", 1, kTrimmed,
        { QStringLiteral("设备定义第5行的描述“ 前室”首尾有空格，已去掉空格，改为“前室”") },
        {},
        { QStringLiteral("-device 1/3 code 510103 type 3 property 1 “ 前室” key 0.0.0"),
            QStringLiteral("+device 1/3 code 510103 type 3 property 1 “前室” key 0.0.0") } },
    { "f740-transfers.sql", 1, kKeyOfItsCode,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-unregistered-slot.sql", 1, kKeyOfItsCode,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("设备定义第3行的设备绑定回路1手动盘1键3，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键1") },
        {},
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.3"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “二楼烟感” key 1.1.1"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-unsendable-equations.sql", 1, "the joiner \"X\" reads as \"x\", as the panels and the upload read it, said",
        {},
        { QStringLiteral("联动公式定义第4行的联动公式“51010107X51010207=5201010700”中的大写“X”已改为“x”") },
        { QStringLiteral("-normal equation type 0 51010107X51010207=5201010700 node “” “”"),
            QStringLiteral("+normal equation type 0 51010107x51010207=5201010700 node “” “”") } },
    { "f7400-kept-fields.sql", 1, kKeyDescriptions,
        { QStringLiteral("手动键的描述2条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-key 1.1.1 code 001001 type 3 “大厅手报键”"),
            QStringLiteral("-key 1.1.2 code 000000 type 0 “备用键”"),
            QStringLiteral("+key 1.1.1 code 001001 type 3 “”") } },
    { "loop-paste-deleted-source.sql", 1, "the import keeps the 20 bytes the 4600's panel keeps, said",
        {},
        { QStringLiteral("设备定义第3行的描述“四六零零的二十字节描述文字超长了”超过20个字节，已截为“四六零零的二十字节描”") },
        { QStringLiteral("-device 1/1 code 010001 type 40 property 0 “四六零零的二十字节描述文字超长了” key 0.0.0"),
            QStringLiteral("+device 1/1 code 010001 type 40 property 0 “四六零零的二十字节描” key 0.0.0") } },
    { "old-project.sql", 1, kKeyDescriptions,
        { QStringLiteral("手动键的描述1条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("-key 2.2.3 code 120207 type 3 “二号盘三号键”"),
            QStringLiteral("+key 2.2.3 code 120207 type 3 “”") } },
    { "old-project.sql", 2,
        "a repeater without a number has no row: its description is counted, said; the newer standard's free "
        "points come with the nine-sheet template",
        { QStringLiteral("没有编号的显示盘的描述1条：Excel文件中没有它们的行，没有导出") },
        {},
        { QStringLiteral("-repeater 1 code none “一号显示盘”") } },
    { "property-out-of-range.sql", 1, "a stored property the type cannot take goes out as the highest it takes, said",
        { QStringLiteral("设备定义第3行的设备属性 1234 超出范围(0-6)，已改为 6") },
        {},
        { QStringLiteral("-device 1/1 code 101001 type 3 property 1234 “a” key 0.0.0"),
            QStringLiteral("+device 1/1 code 101001 type 3 property 6 “a” key 0.0.0") } },
    { "workbook-key-of-other-loop-device.sql", 1,
        "a key row binds its own loop's device of its code and type first: the row that takes it is named",
        { QStringLiteral("设备定义第4行的设备没有绑定手动键，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键3"),
            QStringLiteral("设备定义第5行的设备绑定回路1手动盘1键3，手动键定义中这个手动键的编码和类型将绑定设备定义第4行的设备，导入后没有绑定的手动键") },
        {},
        { QStringLiteral("-device 1/2 code 510102 type 23 property 1 “阀” key 0.0.0"),
            QStringLiteral("+device 1/2 code 510102 type 23 property 1 “阀” key 1.1.3"),
            QStringLiteral("-device 2/2 code 510102 type 23 property 1 “二楼阀” key 1.1.3"),
            QStringLiteral("+device 2/2 code 510102 type 23 property 1 “二楼阀” key 0.0.0") } },
    { "workbook-stored-values.sql", 1, "every stored value the import refuses goes out as the nearest it takes, or is left out, said",
        { QStringLiteral("设备定义第3行的描述“ 前室”首尾有空格，已去掉空格，改为“前室”"),
            QStringLiteral("设备定义第5行的编码“51013”不是6位数字，已改为空闲编码“000000”"),
            QStringLiteral("设备定义第6行的设备类型 150 超出范围(0-99)，已改为 0"),
            QStringLiteral("设备定义第7行的设备属性 8 超出范围(0-6)，已改为 6"),
            QStringLiteral("回路1一次码300的设备：一次码应为1-242，没有导出"),
            QStringLiteral("回路1手动盘1键2的编码“5101”不是6位数字或“*”“&”“#”，已改为空闲编码“000000”"),
            QStringLiteral("一般联动公式 2：内容为空，没有导出"),
            QStringLiteral("一般联动公式 3“ABCDEFGH=XYZ”：联动公式无效，没有导出"),
            QStringLiteral("回路2广播电话盘3键1：盘号应为1-2，没有导出"),
            QStringLiteral("多线制定义第4行的编码“5201”不是6位数字，已改为空闲编码“000000”") },
        { QStringLiteral("联动公式定义第3行的联动公式“51010107X51010207=5201010700”中的大写“X”已改为“x”") },
        { QStringLiteral("-device 1/1 code 510101 type 7 property 1 “ 前室” key 1.1.1"),
            QStringLiteral("-device 1/2 code  type 3 property 1 “无编码” key 0.0.0"),
            QStringLiteral("-device 1/3 code 51013 type 3 property 1 “五位” key 0.0.0"),
            QStringLiteral("-device 1/4 code 510104 type 150 property 1 “类型” key 0.0.0"),
            QStringLiteral("-device 1/5 code 510105 type 3 property 8 “属性” key 0.0.0"),
            QStringLiteral("-device 1/300 code 510300 type 3 property 1 “三百” key 0.0.0"),
            QStringLiteral("-key 1.1.2 code 5101 type 3 “”"),
            QStringLiteral("-broadcast 2.3.1 code 520102 type 12"),
            QStringLiteral("-multi-line 2.1.2 code 5201 type 7 property 1 “四位”"),
            QStringLiteral("-normal equation type 0 51010107X51010207=5201010700 node “” “”"),
            QStringLiteral("-normal equation type 0  node “” “”"),
            QStringLiteral("-normal equation type 0 ABCDEFGH=XYZ node “” “”"),
            QStringLiteral("+device 1/1 code 510101 type 7 property 1 “前室” key 1.1.1"),
            QStringLiteral("+device 1/2 code 000000 type 3 property 1 “无编码” key 0.0.0"),
            QStringLiteral("+device 1/3 code 000000 type 3 property 1 “五位” key 0.0.0"),
            QStringLiteral("+device 1/4 code 510104 type 0 property 1 “类型” key 0.0.0"),
            QStringLiteral("+device 1/5 code 510105 type 3 property 6 “属性” key 0.0.0"),
            QStringLiteral("+multi-line 2.1.2 code 000000 type 7 property 1 “四位”"),
            QStringLiteral("+normal equation type 0 51010107x51010207=5201010700 node “” “”") } },
    { "workbook-stored-values.sql", 2, "the 310's panels keep seven characters of a repeater's text; a node's number is digits: said",
        { QStringLiteral("网络节点1：编号“A1”应为1-6位数字，没有导出"),
            QStringLiteral("火灾显示盘/网络节点定义第4行的显示盘的描述“一二三四五六七八”超过7个字符，已截为“一二三四五六七”") },
        {},
        { QStringLiteral("-repeater 1 code 601009 “一二三四五六七八”"),
            QStringLiteral("-node 1 code A1 “网络一”"),
            QStringLiteral("+repeater 1 code 601009 “一二三四五六七”") } },
    { "f4600-equation-slots.sql", 1, kFlagTypeProperty,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2") },
        {},
        { QStringLiteral("+device 1/2 code 510102 type 23 property 2 “排烟阀” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “排烟阀” key 0.0.0") } },
    { "f4600-round-trip.sql", 1, kFlagTypeProperty,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2") },
        {},
        { QStringLiteral("+device 1/2 code 510102 type 23 property 2 “排烟阀” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “排烟阀” key 0.0.0") } },
    { "f4600-broadcast-key-of-telephone-type.sql", 1, kFlagTypeProperty,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2") },
        {},
        { QStringLiteral("+device 1/2 code 510102 type 23 property 2 “排烟阀” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “排烟阀” key 0.0.0") } },
    { "f740-free-key-panels.sql", 1, kFlagTypeProperty,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2") },
        {},
        { QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-same-code-two-loops.sql", 1, kFlagTypeProperty,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2") },
        {},
        { QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    { "f740-key-with-its-own-text.sql", 1, kFlagTypeProperty,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2"),
            QStringLiteral("手动键的描述1条：Excel文件中没有它们的列，没有导出") },
        {},
        { QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0"),
            QStringLiteral("-key 1.1.7 code 000000 type 3 “东侧排烟口”") } },
    { "f740-two-loop-key-panels.sql", 1, kFlagTypeProperty,
        { QStringLiteral("设备定义第4行的设备属性 3 超出范围(0-2)，已改为 2") },
        {},
        { QStringLiteral("+device 1/2 code 510102 type 23 property 2 “” key 0.0.0"),
            QStringLiteral("-device 1/2 code 510102 type 23 property 3 “” key 0.0.0") } },
    // Twins (one code and type on two loops) bound to keys: a key row holds the code and type alone, so the
    // import binds each key to the first device of that code and type; the export says so beforehand.
    { "f4600-crossed-twins.sql", 1, "crossed twins come back each on the other's key, said",
        { QStringLiteral("设备定义第3行的设备绑定回路2手动盘1键2，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键4"),
            QStringLiteral("设备定义第4行的设备绑定回路1手动盘1键4，导入后将按手动键定义中它的编码和类型绑定回路2手动盘1键2") },
        {},
        { QStringLiteral("-device 1/1 code 009001 type 7 property 1 “一回路孪生” key 2.1.2"),
            QStringLiteral("-device 2/1 code 009001 type 7 property 1 “二回路孪生” key 1.1.4"),
            QStringLiteral("+device 1/1 code 009001 type 7 property 1 “一回路孪生” key 1.1.4"),
            QStringLiteral("+device 2/1 code 009001 type 7 property 1 “二回路孪生” key 2.1.2") } },
    { "f4600-twin-bound-to-another-loops-key.sql", 1, "the key of loop 2's twin comes back on loop 1's twin, said",
        { QStringLiteral("设备定义第3行的设备没有绑定手动键，导入后将按手动键定义中它的编码和类型绑定回路1手动盘1键4"),
            QStringLiteral("设备定义第4行的设备绑定回路1手动盘1键4，手动键定义中这个手动键的编码和类型将绑定设备定义第3行的设备，导入后没有绑定的手动键") },
        {},
        { QStringLiteral("-device 1/1 code 009001 type 7 property 1 “一回路孪生” key 0.0.0"),
            QStringLiteral("-device 2/1 code 009001 type 7 property 1 “二回路孪生” key 1.1.4"),
            QStringLiteral("+device 1/1 code 009001 type 7 property 1 “一回路孪生” key 1.1.4"),
            QStringLiteral("+device 2/1 code 009001 type 7 property 1 “二回路孪生” key 0.0.0") } },
};

// The loops and panels the import does not bring back (no row of the sheets names them, or a hand-key or
// multi-line panel above them: they hold free keys, unregistered devices or points alone): the export
// names each, after the lines of its sheets.
struct LeftOutPanels {
    // Matched like the field of the same name in Expected. A controller may have a row in both
    // tables, and then the two rows are added together.
    const char* fixture;
    int controller;
    // These lines are not simply appended to those of Expected: the test puts them in front of the
    // trailing lines that count what has no row or no column, because the export writes them in
    // that order.
    QStringList exportLines;
    // May be empty although the export names panels. That is the case for the older standard,
    // whose stored multi-line and broadcast panels are not loaded, so Carried lists nothing that
    // could go missing.
    QStringList differences;
};

// A loop or panel needs a row here once its "-loop" or "-… panel" line is missing from what comes
// back. The free keys of a lost hand-key panel need no line of their own, since the test drops
// them when the panel's line is there. For example f740-free-key-panels.sql lists "-hand-key panel
// 2.1" and says nothing of that panel's keys.
const LeftOutPanels kLeftOutPanels[] = {
    { "controller-address-out-of-range.sql", 2, { QStringLiteral("回路1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-loop 1") } },
    // The older standard keeps its multi-line and broadcast/telephone rows stored but not loaded; its
    // workbook has no sheet for them: each panel is named.
    { "f310-old-standard-stored-panels.sql", 1,
        { QStringLiteral("回路1多线制盘1：旧国标控制器的Excel文件中没有多线制定义（已定义的点2个），没有导出"),
            QStringLiteral("回路1消防广播盘1：旧国标控制器的Excel文件中没有广播电话盘定义，没有导出"),
            QStringLiteral("回路1消防电话盘2：旧国标控制器的Excel文件中没有广播电话盘定义，没有导出") },
        {} },
    { "f4600-193-beside-190.sql", 1,
        { QStringLiteral("回路1多线制盘1：旧国标控制器的Excel文件中没有多线制定义（已定义的点1个），没有导出") }, {} },
    { "f4600-two-loops-same-address.sql", 1,
        { QStringLiteral("回路1多线制盘1：旧国标控制器的Excel文件中没有多线制定义（已定义的点1个），没有导出") }, {} },
    { "standard-switch-4600.sql", 1,
        { QStringLiteral("回路1多线制盘1：旧国标控制器的Excel文件中没有多线制定义（已定义的点2个），没有导出"),
            QStringLiteral("回路2多线制盘1：旧国标控制器的Excel文件中没有多线制定义（已定义的点1个），没有导出"),
            QStringLiteral("回路1消防广播盘1：旧国标控制器的Excel文件中没有广播电话盘定义，没有导出"),
            QStringLiteral("回路1消防电话盘2：旧国标控制器的Excel文件中没有广播电话盘定义，没有导出") },
        {} },
    { "standard-switch-740.sql", 1,
        { QStringLiteral("回路1多线制盘1：旧国标控制器的Excel文件中没有多线制定义（已定义的点2个），没有导出"),
            QStringLiteral("回路2多线制盘1：旧国标控制器的Excel文件中没有多线制定义（已定义的点1个），没有导出"),
            QStringLiteral("回路1消防广播盘1：旧国标控制器的Excel文件中没有广播电话盘定义，没有导出"),
            QStringLiteral("回路1消防电话盘2：旧国标控制器的Excel文件中没有广播电话盘定义，没有导出") },
        {} },
    { "devices.sql", 1, { QStringLiteral("回路2消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路2消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 2.1 kind 12"), QStringLiteral("-broadcast panel 2.2 kind 14") } },
    { "f740-bindings-agree.sql", 1, { QStringLiteral("回路2消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路2消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 2.1 kind 12"), QStringLiteral("-broadcast panel 2.2 kind 14") } },
    { "f310-compare-cases.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防广播盘5：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14"), QStringLiteral("-broadcast panel 1.5 kind 12") } },
    { "f310-equation-lettered-term.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f310-gas-equation.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f310-gas-slot-equation.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f310-kept-fields.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f310-keys-from-two.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f310-keys.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f310-start-zone-5.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f310-panes.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f310-broadcast-other-type.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f310-shared-key.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f4600-control-characters.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f740-two-devices-stored-on-one-key.sql", 1, { QStringLiteral("回路2手动盘1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-hand-key panel 2.1") } },
    { "f740-two-loops-devices-stored-on-one-key.sql", 1, { QStringLiteral("回路2手动盘1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-hand-key panel 2.1") } },
    { "f740-older-key-ends-disagree.sql", 1, { QStringLiteral("回路2手动盘1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-hand-key panel 2.1") } },
    { "f740-device-on-a-key-missing-from-a-panel-stored-in-part.sql", 1,
        { QStringLiteral("回路2手动盘1：Excel文件中没有它的行，没有导出") }, { QStringLiteral("-hand-key panel 2.1") } },
    { "f4600-hand-keys-stored-ids.sql", 1, { QStringLiteral("回路1手动盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-hand-key panel 1.2") } },
    { "f4600-panes.sql", 1, { QStringLiteral("回路1消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路1消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 1.1 kind 12"), QStringLiteral("-broadcast panel 1.2 kind 14") } },
    { "f4600-three-loop-key-panels.sql", 1, { QStringLiteral("回路3手动盘1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-hand-key panel 3.1") } },
    { "f740-broadcast-other-type.sql", 1, { QStringLiteral("回路2消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路2消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 2.1 kind 12"), QStringLiteral("-broadcast panel 2.2 kind 14") } },
    { "f740-digit-type-name.sql", 1, { QStringLiteral("回路2消防广播盘1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 2.1 kind 12") } },
    { "f740-equation-texts.sql", 1, { QStringLiteral("回路1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-loop 1") } },
    { "f740-free-key-panels.sql", 1, { QStringLiteral("回路2手动盘1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-hand-key panel 2.1") } },
    { "f740-gapped-hand-key-loops.sql", 1, { QStringLiteral("回路3手动盘1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-hand-key panel 3.1") } },
    { "f740-hand-key-uncatalogued-device.sql", 1, { QStringLiteral("回路2消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路2消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 2.1 kind 12"), QStringLiteral("-broadcast panel 2.2 kind 14") } },
    { "f740-loop-unregistered.sql", 1, { QStringLiteral("回路2消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 2.2 kind 14") } },
    { "f740-multikz-unknown-type.sql", 1, { QStringLiteral("回路1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-loop 1") } },
    { "f740-panes-no12.sql", 1, { QStringLiteral("回路2消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路2消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 2.1 kind 12"), QStringLiteral("-broadcast panel 2.2 kind 14") } },
    { "f740-panes.sql", 1, { QStringLiteral("回路2消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路2消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 2.1 kind 12"), QStringLiteral("-broadcast panel 2.2 kind 14") } },
    { "f740-same-code-two-loops.sql", 1, { QStringLiteral("回路2手动盘1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-hand-key panel 2.1") } },
    { "f740-two-devices-name-one-key.sql", 1, { QStringLiteral("回路2手动盘1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-hand-key panel 2.1") } },
    { "f740-key-with-its-own-text.sql", 1, { QStringLiteral("回路2手动盘1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-hand-key panel 2.1") } },
    { "f740-two-loop-key-panels.sql", 1, { QStringLiteral("回路2手动盘1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-hand-key panel 2.1") } },
    { "f740-unnumbered-long-equation.sql", 1, { QStringLiteral("回路1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-loop 1") } },
    { "f740-equation-stored-forms.sql", 1, { QStringLiteral("回路1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-loop 1") } },
    { "f740-unregistered-slot.sql", 1, { QStringLiteral("回路2消防广播盘1：Excel文件中没有它的行，没有导出"), QStringLiteral("回路2消防电话盘2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 2.1 kind 12"), QStringLiteral("-broadcast panel 2.2 kind 14") } },
    { "empty-key-list-and-loop.sql", 2, { QStringLiteral("回路3：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-loop 3") } },
    { "two-740.sql", 2, { QStringLiteral("回路1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-loop 1") } },
    { "two-740.sql", 3, { QStringLiteral("回路1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-loop 1") } },
    { "two-controllers.sql", 1, { QStringLiteral("回路2：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-loop 2") } },
    { "two-controllers.sql", 2, { QStringLiteral("回路1：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-loop 1") } },
    { "workbook-stored-values.sql", 1, { QStringLiteral("回路2消防广播盘3：Excel文件中没有它的行，没有导出") },
        { QStringLiteral("-broadcast panel 2.3 kind 12") } },
};

// The name of a family no import option creates, as its workbook names it; "" for the others.
QString OneWayFamily(int type)
{
    // The comparison is by family name and not by type number, so models that share the family get
    // the same answer. The returned text is the longer name which the closing box and the refusals
    // contain, and the test pastes it into the sentences it expects.
    if (ControllerDrivers::FamilyName(type) == QStringLiteral("TS4600"))
        return QStringLiteral("TS4600电气火灾监控设备");
    if (ControllerDrivers::FamilyName(type) == QStringLiteral("NB4600"))
        return QStringLiteral("NB4600可燃气体控制器");
    // The empty result is what sends the test on to the ordinary comparison, so a family that
    // gains an import option has to lose its branch above.
    return QString();
}

// A 310 of the older standard comes back of the newer one (the workbook carries no exact model), with
// the newer standard's multi-line panel of free points.
QStringList NewerStandard310Points()
{
    // The lines must equal what Carried writes for a registered point held by the controller
    // itself: the place is the key number alone, the code is the free one, and the empty
    // description shows as “”. The test adds them to the expected differences for type kType310
    // alone, as a controller of the newer type has such points on both sides if it has them at
    // all.
    QStringList points;
    for (int k = 1; k <= 14; ++k)
        points << QStringLiteral("+multi-line %1 code 000000 type 0 property 1 “”").arg(k);
    return points;
}

// ----------------------------------------------------------------------------------------------------
// What the workbook carries of a controller, one line an item, in the export's order.

QString Family(int type)
{
    // Comparing by this name instead of the type number is what lets a controller come back as
    // another model of its family without a difference.
    return ControllerDrivers::FamilyName(type);
}

// A stored text of blanks alone, as an empty one.
QString Text(const QString& text)
{
    // A text with at least one visible character is returned untouched, blanks at its ends
    // included, so a trimmed description still counts as changed. Only a text made of blanks alone
    // is made equal to an empty one.
    return text.trimmed().isEmpty() ? QString() : text;
}

// The test calls this twice, on the controller about to be exported and on the one loaded after
// the import, and compares the two lists as text. What must not be compared is therefore left out
// here, such as the record number, the controller's name and the exact model. The wording matters
// outside this function too: the tables quote it, FreeKeyChanges parses the "free keys" lines, and
// the test matches on "hand-key panel". A changed word has to be changed in those places as well.
QStringList Carried(ClsControlInfo& c)
{
    QStringList out;
    // The start zone is reduced to 0 or 1, so two networked controllers with start zones 5 and 8
    // read alike, while one that loses its networking, or gains it, gives a pair of lines.
    out << QStringLiteral("controller %1 networked %2").arg(Family(c.ControllerType())).arg(c.StartZone() > 0);
    // A device of a family with one flat list of keys names its key by the key's number alone.
    const bool flat = FamilyRecords::ForType(c.ControllerType()).handKeys == FamilyRecords::HandKeyStorage::FlatList;
    // The list of loops can hold empty slots, hence the null test here and in the loops below.
    // Devices go first and panels follow in a second pass; the order matters for reading a
    // failure, not for the result, since Differences ignores position.
    for (const auto& loop : c.loops()) {
        if (!loop)
            continue;
        // An unregistered slot gives no line, so a device that comes back unregistered appears as
        // a lost item rather than a changed one. The description is written as stored and not
        // passed through Text, because a text of blanks alone is also something a device row could
        // change.
        for (const auto& d : loop->Devices())
            if (d && d->RegisteredFlag())
                out << QStringLiteral("device %1/%2 code %3 type %4 property %5 “%6” key %7")
                           .arg(d->LoopNumber())
                           .arg(d->onecode())
                           .arg(d->DeviceNumber())
                           .arg(d->DeviceType())
                           .arg(d->DevProperty())
                           .arg(d->Description())
                           .arg(flat ? QString::number(d->traycode())
                                     : QStringLiteral("%1.%2.%3").arg(d->trayroad()).arg(d->traynum()).arg(d->traycode()));
    }
    // Each loop and panel, whatever its keys or points hold; a broadcast or telephone panel with the
    // kind of its first key.
    for (const auto& loop : c.loops()) {
        // This pass lists the containers themselves, even where their contents are free. Without
        // these lines a loop with no registered devices could vanish on the way and the comparison
        // would stay silent.
        if (!loop)
            continue;
        // The number comes from the loop and not from its place in the list, as the loops of a
        // controller may have gaps: a controller can hold loop 2 without a loop 1.
        const int l = loop->LoopNumber();
        out << QStringLiteral("loop %1").arg(l);
        // A family with the flat list keeps its hand keys on the controller, so its loops have no
        // key panels to name.
        if (!flat) {
            // The counter gives the panel its number by position. It is raised before the null
            // test so that an empty slot still uses up its number: with the first slot empty and
            // the second filled, the line reads "hand-key panel 1.2" and not 1.1.
            int p = 0;
            for (const auto& panel : loop->handkeys()) {
                ++p;
                if (panel)
                    out << QStringLiteral("hand-key panel %1.%2").arg(l).arg(p);
            }
        }
        // A separate counter, started again for the broadcast panels, which are numbered on their
        // own: loop 1 may have a hand-key panel 1 and a broadcast panel 1.
        int p = 0;
        for (const auto& panel : loop->BroadCasts()) {
            ++p;
            // The kind is read from the first key, so a panel without keys, or with an empty first
            // slot, gives no line. Typical lines are "broadcast panel 2.1 kind 12" and "broadcast
            // panel 2.2 kind 14", the first a broadcast and the second a telephone panel.
            if (panel && panel->Count() > 0 && *panel->begin())
                out << QStringLiteral("broadcast panel %1.%2 kind %3").arg(l).arg(p).arg((*panel->begin())->BroadCastType());
        }
        // The set of multi-line panels is reached through a pointer that may be null, unlike the
        // other two kinds, so it is tested before it is dereferenced.
        if (loop->MultiKzs()) {
            // The counter is shared with the broadcast pass above and must start at 0 again, or
            // the multi-line panels would be numbered on from the broadcast ones.
            p = 0;
            for (const auto& panel : *loop->MultiKzs()) {
                ++p;
                if (panel)
                    out << QStringLiteral("multi-line panel %1.%2").arg(l).arg(p);
            }
        }
    }
    // A key with a device code, a description or (in the 310's flat list) a kind other than a free
    // start-device key: its code, type and description, and in the flat list its kind and zone. A free
    // key of the default kind without a description is as a new controller holds it.
    // Every free key of the default kind is listed by panel, type and address too, as runs of key numbers
    // ("free keys 1.1 type 3 address 0: 1-4, 6-64"; in a flat list without the panel).
    std::map<QString, std::vector<int>> freeKeys;
    // One key can end up in two places. A free key of the default kind goes into its group of free
    // keys; if it also holds a description it gets a line of its own as well. Key 1.1.7 of
    // f740-key-with-its-own-text.sql, code 000000 and type 3, is in the group "1.1 type 3" and
    // also gives the line with its text. The caller passes the place as text, since the two ways
    // of storing keys name a key differently.
    const auto key = [&](const ClsKeyInfo& k, const QString& place) {
        const QString description = Text(k.Description());
        // Kind and zone are written for the two 310 types. For the other families the line has no
        // such part, so whatever those two fields hold there cannot cause a difference.
        const bool kinds
            = c.ControllerType() == ClsControlInfo::kType310 || c.ControllerType() == ClsControlInfo::kType310New;
        // A zone-indication key has no device code either, so the free code alone does not make it
        // a free key. Without this flag such a key would be dropped below and its loss would go
        // unseen.
        const bool otherKind = kinds && k.KeyType() != ClsKeyInfo::kKeyStartDevice;
        // The group name holds the panel, type and address, and the key's number is what gets
        // collected. A free key whose type changes therefore moves to another group, and both
        // group lines differ. For a flat list the panel part is empty and the name starts "free
        // keys type".
        if (k.DeviceNumber() == QStringLiteral("000000") && !otherKind)
            freeKeys[QStringLiteral("free keys %1type %2 address %3")
                         .arg(flat ? QString() : QStringLiteral("%1.%2 ").arg(k.loopnum()).arg(k.panelnum()))
                         .arg(k.Devtype())
                         .arg(k.DevAddress())]
                .push_back(k.KeyNum());
        // A plain free key is left to the run lines. Writing one line for each would make a lost
        // panel of 64 keys into 64 differences.
        if (k.DeviceNumber() == QStringLiteral("000000") && description.isEmpty() && !otherKind)
            return;
        // The place and the code are filled in by one call, the rest one after the other. For a
        // 310 the result is for example "key 2 code 000000 type 0 kind 1 zone 8 “”", and for the
        // panel families "key 1.1.3 code 001102 type 23 “”".
        out << QStringLiteral("key %1 code %2 type %3%4 “%5”")
                   .arg(place, k.DeviceNumber())
                   .arg(k.Devtype())
                   .arg(kinds ? QStringLiteral(" kind %1 zone %2").arg(k.KeyType()).arg(k.ZoneNum()) : QString())
                   .arg(description);
    };
    // The keys are read from one place or the other according to the family's storage, never from
    // both, so no key is listed twice.
    if (flat) {
        for (const auto& k : c.handkeys())
            if (k)
                key(*k, QString::number(k->KeyNum()));
    } else {
        // Loop, panel and key may be null at each level. The place is built from the key's own
        // loop, panel and number rather than from its position, so a key filed in the wrong panel
        // would show under the numbers it holds.
        for (const auto& loop : c.loops())
            if (loop)
                for (const auto& panel : loop->handkeys())
                    if (panel)
                        for (const auto& k : *panel)
                            if (k)
                                key(*k, QStringLiteral("%1.%2.%3").arg(k->loopnum()).arg(k->panelnum()).arg(k->KeyNum()));
    }
    // The groups come out in the order of their names, since the map is sorted, which keeps the
    // lists of two runs alike.
    for (auto& [group, numbers] : freeKeys) {
        // The numbers arrive in the order the keys are stored. They have to be ascending for the
        // runs below, as a run is found by comparing neighbours.
        std::sort(numbers.begin(), numbers.end());
        QStringList runs;
        // The index is moved in the body, past the end of the run just written. For the numbers 1,
        // 2, 3, 4, 6 the first pass ends with j on the 4 and writes "1-4", the second starts at
        // the 6 and writes "6", giving "1-4, 6".
        for (std::size_t i = 0; i < numbers.size();) {
            std::size_t j = i;
            // The bound is tested before the next number is read. A number that occurs twice ends
            // the run, because the second is not one higher, so duplicates stay visible as
            // separate entries.
            while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
                ++j;
            // A run of one is written as a bare number. FreeKeyChanges relies on this form: it
            // splits at the dash and takes the first and last part, which are then the same.
            runs << (j == i ? QString::number(numbers[i]) : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]));
            i = j + 1;
        }
        // Both separators, ": " before the runs and ", " between them, are what the pattern and
        // the split in FreeKeyChanges look for.
        out << group + QStringLiteral(": ") + runs.join(QStringLiteral(", "));
    }
    // A broadcast key with the free code gives no line; its panel's line above already stands for
    // it. A key with a code is listed with its type, so a type outside the range, such as 250
    // going out as 0, shows up as a pair.
    for (const auto& loop : c.loops())
        if (loop)
            for (const auto& panel : loop->BroadCasts())
                if (panel)
                    for (const auto& k : *panel)
                        if (k && k->BroadCastNumber() != QStringLiteral("000000"))
                            out << QStringLiteral("broadcast %1.%2.%3 code %4 type %5")
                                       .arg(k->LoopNumber())
                                       .arg(k->PanelNo())
                                       .arg(k->KeyNo())
                                       .arg(k->BroadCastNumber())
                                       .arg(k->BroadCastType());
    // A point's empty description is stored as one blank.
    const auto point = [&](const ClsMultiKz& p, const QString& place) {
        // Exactly one blank counts as the empty text here, not any number of them. The test is
        // narrower than Text, so a point holding two blanks would be listed with them.
        out << QStringLiteral("multi-line %1 code %2 type %3 property %4 “%5”")
                   .arg(place, p.MultiKzNumber())
                   .arg(p.MultiKzType())
                   .arg(p.mkzProperty())
                   .arg(p.Description() == QStringLiteral(" ") ? QString() : p.Description());
    };
    for (const auto& p : c.MultiKzs())
        if (p && p->RegisteredFlag())
            point(*p, QString::number(p->KeyNo()));
    for (const auto& loop : c.loops())
        if (loop && loop->MultiKzs())
            for (const auto& panel : *loop->MultiKzs())
                if (panel)
                    for (const auto& p : *panel)
                        if (p && p->RegisteredFlag())
                            point(*p, QStringLiteral("%1.%2.%3").arg(p->LoopNumber()).arg(p->PanelNo()).arg(p->KeyNo()));
    // The family's record decides how many equation lists there are and which they are, so this
    // function needs no list of types.
    const FamilyRecords& records = FamilyRecords::ForType(c.ControllerType());
    const std::vector<EquationList*> lists = records.EquationLists(c);
    for (std::size_t l = 0; l < lists.size(); ++l) {
        // With separate lists the first is the normal one and the second the gas one, so an
        // equation that moved between them shows as lost and new. With a single list the word is
        // just "equation" and the type number, 0 or 1, is what tells the kinds apart, as in the
        // pair where a gas equation comes back normal.
        const QString list = !records.normalAndGasEquations ? QStringLiteral("equation")
            : l == 0                                        ? QStringLiteral("normal equation")
                                                            : QStringLiteral("gas equation");
        // Each text as the list shows it, whatever width its stored number has.
        for (const auto& e : *lists[l])
            if (e)
                out << QStringLiteral("%1 type %2 %3 node “%4” “%5”")
                           .arg(list)
                           .arg(e->EquationType())
                           .arg(e->GetRealContent(), Text(e->NodeName()), Text(e->Description()));
    }
    // A repeater or node without a number and without a description is as a new controller holds it.
    const auto peripheral = [&](const char* what, int serial, const QString& number, const QString& description) {
        // Two free forms are accepted, of eight and of six zeros. Both are written as "none", so
        // an entry stored in one form and reloaded in the other is no difference.
        const bool unnumbered = number == QStringLiteral("00000000") || number == QStringLiteral("000000");
        // An entry without a number is listed once it holds a visible text, because that text is
        // then lost on the way. In old-project.sql this gives "repeater 1 code none “一号显示盘”".
        if (unnumbered && Text(description).isEmpty())
            return;
        // The description is written as stored, while the test above looks at it through Text:
        // blanks around a visible text are kept in the line.
        out << QStringLiteral("%1 %2 code %3 “%4”")
                   .arg(QString::fromLatin1(what))
                   .arg(serial)
                   .arg(unnumbered ? QStringLiteral("none") : number, description);
    };
    // Repeaters and nodes go through the same rule and differ in the leading word alone, so
    // repeater 1 and node 1 cannot cancel each other out.
    for (const auto& r : c.Repeaters())
        if (r)
            peripheral("repeater", r->SerialNumber(), r->DeviceNumber(), r->Description());
    for (const auto& n : c.NetNodes())
        if (n)
            peripheral("node", n->SerialNumber(), n->DeviceNumber(), n->Description());
    return out;
}

// The free keys whose type, and those whose address, differ between the "-" and "+" lines of free
// keys. A key on one side only is no free key on the other (a key the source panel lacked, or one bound
// on one side): its own lines show what changed.
using FreeKeyCounts = std::pair<int, int>;
// The run lines are spread out into single keys and paired by panel and number, since the groups
// themselves cannot be compared. For "-free keys 1.1 type 3 address 0: 1-4" against "+free keys
// 1.1 type 0 address 0: 1-4" keys 1 to 4 are found on both sides with another type and the same
// address, which gives the counts 4 and 0.
FreeKeyCounts FreeKeyChanges(const QStringList& differences)
{
    // The parts are the sign, the panel with its trailing blank (empty for a flat list), the type,
    // the address and the runs. Lines of other items do not match and are passed over, so the full
    // list of differences can be handed in. The expression is static and compiled once.
    static const QRegularExpression line(
        QStringLiteral("^([-+])free keys (\\S+ )?type (\\d+) address (\\d+): (.*)$"));
    // The key of both maps is the panel text with the key number, the value its type and address.
    std::map<std::pair<QString, int>, std::pair<int, int>> before;
    std::map<std::pair<QString, int>, std::pair<int, int>> after;
    for (const QString& d : differences) {
        const QRegularExpressionMatch m = line.match(d);
        if (!m.hasMatch())
            continue;
        // A reference to one of the two maps, chosen by the sign, so the reading of the runs is
        // written once.
        auto& side = m.captured(1) == QStringLiteral("-") ? before : after;
        for (const QString& run : m.captured(5).split(QStringLiteral(", "))) {
            // For "6" the split gives one part, so first and last are the same and the loop below
            // runs once; for "1-4" it runs from 1 to 4. Key numbers are not negative, so a dash
            // can stand for nothing else.
            const QStringList ends = run.split(QLatin1Char('-'));
            for (int k = ends.first().toInt(); k <= ends.last().toInt(); ++k)
                side[{ m.captured(2), k }] = { m.captured(3).toInt(), m.captured(4).toInt() };
        }
    }
    // The first number counts types and the second addresses, in the same order as
    // TakeFreeKeyCounts fills them, as the test compares the two pairs as a whole.
    FreeKeyCounts counts { 0, 0 };
    // Going through one side is enough: a key is counted when it is on both, so what the other
    // side has alone could not add anything.
    for (const auto& [k, b] : before) {
        const auto a = after.find(k);
        if (a == after.end())
            continue;
        // Type and address are counted apart. A key that changed in both adds one to each number,
        // just as the export names the two in separate items.
        counts.first += b.first != a->second.first ? 1 : 0;
        counts.second += b.second != a->second.second ? 1 : 0;
    }
    return counts;
}

// The counts of free keys' types and addresses the export's line of what has no row names; they are
// taken out of the line, and the line is dropped when it names nothing else.
FreeKeyCounts TakeFreeKeyCounts(QStringList& lines)
{
    // The ending says "它们的行", the plural. The line for a single loop or panel ends with "它的行" and
    // so is left alone, as it must be, since the tables list it. The function changes the list it
    // is given; the test passes a copy and keeps the trip's own lines whole.
    static const QString rowless = QStringLiteral("：Excel文件中没有它们的行，没有导出");
    // Both patterns are anchored at each end, so an item matches as a whole. A description count
    // such as "手动键的描述2条" cannot be taken for a count of types.
    static const QRegularExpression type(QStringLiteral("^空闲手动键的设备类型(\\d+)条$"));
    static const QRegularExpression address(QStringLiteral("^空闲手动键的地址(\\d+)条$"));
    FreeKeyCounts counts { 0, 0 };
    // A signed index is needed, because removing the first line takes it to -1 for a moment before
    // the loop raises it again.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].endsWith(rowless))
            continue;
        // The common ending is cut off first, which leaves items joined by "、" that can be sorted
        // out one by one.
        QStringList items = lines[i].chopped(rowless.size()).split(QStringLiteral("、"));
        // The callback does two jobs: it stores the number it finds and tells the list to drop
        // that item. Items it does not know are kept, so they still have to agree with the table.
        items.removeIf([&](const QString& item) {
            if (const QRegularExpressionMatch m = type.match(item); m.hasMatch()) {
                // The number is assigned and not added up, as the export is expected to name each
                // count once for a controller.
                counts.first = m.captured(1).toInt();
                return true;
            }
            if (const QRegularExpressionMatch m = address.match(item); m.hasMatch()) {
                counts.second = m.captured(1).toInt();
                return true;
            }
            return false;
        });
        // When nothing is left the line goes, and the index steps back so that the line which
        // moved into its place is looked at next. Otherwise the rest is joined again:
        // "空闲手动键的设备类型4条、没有编号的显示盘的描述1条" keeps its second item and the ending.
        if (items.isEmpty())
            lines.removeAt(i--);
        else
            lines[i] = items.join(QStringLiteral("、")) + rowless;
    }
    return counts;
}

// The lines of `before` missing from `after` ("-") and those of `after` missing from `before` ("+").
QStringList Differences(const QStringList& before, const QStringList& after)
{
    // Equal lines are matched one to one and their position does not count. With "a, a, b" before
    // and "a, b, c" after, one "a" is left over and "c" is new, so the result is "-a" and "+c". A
    // plain test for membership would miss the lost duplicate.
    QStringList out;
    // A copy that shrinks as lines find their match; what remains at the end was not there before.
    QStringList rest = after;
    QStringList gone;
    // Removing a single occurrence for each line is what keeps duplicates counted properly.
    for (const QString& line : before)
        if (!rest.removeOne(line))
            gone << line;
    // The lost lines come first and the new ones after them. The test sorts the result before
    // comparing, so this order serves the sweep and the reader.
    for (const QString& line : gone)
        out << QStringLiteral("-") + line;
    for (const QString& line : rest)
        out << QStringLiteral("+") + line;
    return out;
}

// The lines of the message window in the order they were written (it shows the latest first),
// without the progress line a controller's loading writes.
QStringList Lines(const QString& text)
{
    QStringList lines;
    // Each line is put in front of those already taken, which turns the window's latest-first
    // order into the order of writing that the tables use. The loading line is left out, as it
    // reports progress and would otherwise have to stand in the expectations.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QStringLiteral("正在调入控制器")))
            lines.prepend(line.trimmed());
    return lines;
}

// A closing box without its time.
QString Closing(const QString& text)
{
    // The seconds depend on the speed of the machine, so they are replaced by a fixed sign:
    // "共用时：12秒" becomes "共用时：…". The check of the one-way families looks for this form, followed
    // by a line break.
    static const QRegularExpression time(QStringLiteral("共用时：\\d+秒"));
    QString t = text;
    return t.replace(time, QStringLiteral("共用时：…"));
}

// The option buttons of the data dialog for a family option.
const char* OptionName(ExchangeFamily::Option option)
{
    // The results are the object names under which the test finds the buttons with FindControl, so
    // they have to follow the dialog. The last option leaves the switch and shares the return
    // below it, which gives the function a result on every path.
    switch (option) {
    case ExchangeFamily::Option::F4600:
        return "Op4600";
    case ExchangeFamily::Option::F7400:
        return "Op7400";
    case ExchangeFamily::Option::F310:
        break;
    }
    return "Op310";
}

// The option of the controller's family; none for a family no option imports.
std::optional<ExchangeFamily::Option> OptionFor(int type)
{
    // What is compared is the family of the type an option creates with the family of the type at
    // hand, so a model of the older standard finds the option that brings it back as the newer
    // one.
    for (const auto option : { ExchangeFamily::Option::F4600, ExchangeFamily::Option::F7400, ExchangeFamily::Option::F310 })
        if (Family(ExchangeFamily::Of(option).createdType) == Family(type))
            return option;
    // Without a match the test tries the workbook under the three options in turn and expects a
    // refusal from each.
    return std::nullopt;
}

// ----------------------------------------------------------------------------------------------------

// One program folder with its project, the main window on it and its controllers loaded as at start-up.
class Project
{
public:
    // Builds the folder layout before anything is opened in it. EXPECT is used because a fatal
    // assertion returns from its function with a void return, which a constructor does not allow.
    // Nothing is loaded yet; that is left to Seed and Open, so a project can also be opened
    // without seeding and is then empty.
    Project()
    {
        EXPECT_TRUE(m_dir.isValid());
        // Both folders must exist before the files go in, since QFile::copy and opening a database
        // create the file but not the folders above it.
        QDir().mkpath(m_dir.path() + QStringLiteral("/Project"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/data"));
        // The "define" file comes from the source tree, so the program started on this temporary
        // folder has the same definitions as an installed one would find under its own data
        // folder.
        QFile::copy(QStringLiteral(QEL_SOURCE_DIR "/data/define"), m_dir.path() + QStringLiteral("/data/define"));
    }
    ~Project() { Close(); }

    // Runs the statements of `sql` on a new project database; any other fixture is the project file.
    bool Seed(const QString& sql, QString* error)
    {
        // The variable is set before the default path is asked for, and again in Open, so that the
        // program works on this object's folder and not on one left from an earlier project or
        // from the user.
        qputenv("QELCFG_HOME", m_dir.path().toLocal8Bit());
        // A ready database is copied as it is. QFile::copy does not overwrite, so this works on a
        // project not yet seeded; on failure the error text stays empty and the result alone
        // tells.
        if (!sql.endsWith(QStringLiteral(".sql")))
            return QFile::copy(sql, ClsDatabase::DefaultDatabasePath());
        ClsDatabase db(ClsDatabase::DefaultDatabasePath());
        if (!db.OpenDb()) {
            *error = QStringLiteral("cannot create the project database");
            return false;
        }
        QFile file(sql);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read ") + sql;
            return false;
        }
        // The text is cut at each semicolon without looking at quotes, so a fixture must not have
        // one inside a value or a comment. The piece after the last semicolon is blank and is
        // passed over. The first failing statement ends the seeding, with its message in the
        // caller's string.
        for (const QString& statement : QString::fromUtf8(file.readAll()).split(QLatin1Char(';')))
            if (!statement.trimmed().isEmpty() && !db.Execute(statement.trimmed(), {}, error))
                return false;
        // Closed here so that Open finds a finished file and makes its own connection to it, as
        // the program does at start-up.
        db.CloseDb();
        return true;
    }

    // Opens the project as the program starts: the file examined, database, catalogue, window,
    // controllers. False, with the start-up's refusal in `problem`, for a file the program refuses.
    bool Open(QString* problem = nullptr)
    {
        // The order follows the start-up and matters: the database first, then the device types,
        // then the window with its two root nodes, and the controllers last, as loading them reads
        // the first and fills the rest. The dialog is made once there is a window to belong to.
        // Call Close before calling this a second time on the same object, for the window is
        // replaced without being deleted here.
        qputenv("QELCFG_HOME", m_dir.path().toLocal8Bit());
        FrmMsgBox::Unload();
        // The database object is global to the process. It is released first so that the next use
        // makes a new one for the folder just set.
        ModPublic::ReleaseDatabase();
        QString refusal;
        if (!ModPublic::g_objDatabase().OpenProject(&refusal)) {
            if (problem)
                *problem = refusal;
            // The refused file is let go at once, and no window or dialog exists after this
            // return, so Main gives null and Dialog must not be called.
            ModPublic::ReleaseDatabase();
            return false;
        }
        // The types are read from the opened project, and have to be there before the controllers
        // whose devices refer to them.
        ModPublic::LoadDeviceTypes();
        // Held by a plain pointer and deleted in Close, after the dialog.
        m_main = new FrmMain;
        // Both trees get their root by hand, as the test does not run the start-up code that makes
        // them. It has to happen before LoadControllers.
        for (ui::TreeView* tree : { m_main->TVController, m_main->TVZone }) {
            ui::TreeNode* root = tree->Add(QString(), ui::tvwLast, QStringLiteral("ROOT"), QStringLiteral("ROOT"));
            auto tag = std::make_shared<ClsNodeType>();
            tag->SetNodeType(QStringLiteral("ROOT"), nullptr, 0);
            root->Tag = tag;
        }
        ModPublic::LoadControllers();
        // Loading may set the flag. It is cleared so that Save asks its questions for changes made
        // by the commands under test and not for the loading itself.
        ModPublic::g_bModified = false;
        m_dialog = std::make_unique<FrmDataOperator>(m_main);
        // The dialog is shown because its commands are given by mouse clicks on its buttons, the
        // way a user gives them.
        m_dialog->show();
        return true;
    }

    // Tears the project down in the reverse order: the dialog before the window it was made on,
    // then the global lists and flags, the database at the end. The test calls it to load a saved
    // project afresh, and the destructor calls it again; a second call finds null pointers and
    // empty lists and does no harm. After it Open may be called again on the same folder.
    void Close()
    {
        m_dialog.reset();
        delete m_main;
        m_main = nullptr;
        // These lists and pointers belong to the process and not to this object. Left filled, they
        // would put the controllers of this project into the next one and keep them alive after
        // their window is gone.
        ModPublic::g_colControllers.Clear();
        ModPublic::g_curController.reset();
        ModPublic::g_curLoop.reset();
        ModPublic::g_curNode.reset();
        // The flags go back to their resting state, so a command that ended early in one project
        // cannot make the next one think it is still busy or changed.
        ModPublic::g_bModified = ModPublic::g_bOperating = ModPublic::g_bSaving = ModPublic::g_bCancel = false;
        ModPublic::ReleaseDatabase();
        FrmMsgBox::Unload();
    }

    // Null before Open and after Close.
    FrmMain* Main() const { return m_main; }
    // Valid between a successful Open and Close, as it dereferences the pointer without a test.
    FrmDataOperator& Dialog() const { return *m_dialog; }

private:
    // The folder is deleted with this member, and members go after the destructor's body has run.
    // Close has therefore released the database before its file is removed, which matters on
    // systems that do not delete open files.
    QTemporaryDir m_dir;
    FrmMain* m_main = nullptr;
    std::unique_ptr<FrmDataOperator> m_dialog;
};

// The click is handled before this function returns, including the message boxes the command
// shows. The answers must therefore be queued with the prompter before the click, and the texts
// can be read straight after it.
void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// One controller's trip.
struct Trip {
    // The number in the project the controller came from. It picks the rows of the tables and
    // names the workbook file, and has nothing to do with the number the import gives.
    int id = 0;
    int type = 0;
    QString workbook;
    QString exported; // the export's closing box
    QStringList exportLines;
    // Kept as text because the source project is closed, and its objects are gone, before the
    // comparison can be made.
    QStringList carried; // what went out
    // Filled for the options under which no controller was added. A controller that came back has
    // none; for a family without an import it should hold three.
    std::map<ExchangeFamily::Option, QString> refusals; // option -> the import's refusal
    QString imported; // the import's closing box
    QStringList importLines;
    // Remains 0 when no import succeeded, which is how the later steps tell a refused trip.
    // Otherwise it is the key for finding the controller after the saved project has been loaded
    // again.
    int importedAs = 0; // the record number the import gave it
    QStringList differences;
};

// The parameter is the file name of one fixture, so each fixture is a test of its own that can be
// run and can fail alone. The helpers below depend on one order: queue the answers, click, then
// take the texts with Shown, which also empties the queue for the next command.
class WorkbookFixtureTripTest : public testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        // The drivers have to be registered before a controller is loaded or exported. It is done
        // for each test, so none relies on another having run before it.
        ModelDrivers::RegisterAll();
        // Remembered because Seed and Open overwrite it with temporary folders.
        m_home = qgetenv("QELCFG_HOME");
    }
    void TearDown() override
    {
        // Answers left by a test that stopped at a fatal assertion must not be given to the
        // dialogs of the next one.
        m_prompter->clear();
        // An unset variable reads as empty, so it is removed again rather than set to an empty
        // text. Otherwise the tests that follow in this process would be pointed at a folder that
        // has been deleted.
        if (m_home.isEmpty())
            qunsetenv("QELCFG_HOME");
        else
            qputenv("QELCFG_HOME", m_home);
    }

    // The texts of the dialogs shown since the last call; the answers left over are dropped.
    QStringList Shown()
    {
        // The texts are copied before the clearing, which empties them along with the unused
        // answers.
        const QStringList texts = m_prompter->shownTexts();
        m_prompter->clear();
        return texts;
    }
    // Answers the closing boxes of a command with OK (as many as it shows, up to a few).
    void AnswerOk()
    {
        // The number of boxes depends on the command and the fixture. Six covers them, and what is
        // not used is dropped by the next call of Shown.
        for (int i = 0; i < 6; ++i)
            m_prompter->answerMsgBox(prompter::vbOK);
    }
    // Saves the project as the way out does, the program staying open.
    void Save(Project& p)
    {
        // Begins with an empty queue, for a left-over OK would be given to the first question in
        // place of the answers meant for it.
        m_prompter->clear();
        // An unchanged project asks nothing, so the check for two questions below would fail on
        // it, and there is nothing to write either.
        if (!ModPublic::g_bModified)
            return;
        // Yes to saving and then no to leaving. The first writes the project, the second keeps the
        // window open, so the caller can go on with Close and Open. Each answer is tied to the
        // text of its question.
        m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), prompter::vbYes)
            .answerMsgBox(QStringLiteral("确定吗？"), prompter::vbNo);
        // The result is false because leaving was declined.
        EXPECT_FALSE(p.Main()->Form_QueryUnload());
        const QStringList shown = Shown();
        // Exactly the two questions must have been shown. A third text would be a message about
        // the saving itself, and it is printed with the failure.
        EXPECT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    }

    // The sweep row of the fixture, appended to the file QEL_WORKBOOK_SWEEP names.
    static void Report(const QString& fixture, const QStringList& rows)
    {
        // Writes nothing unless the variable is set, so an ordinary run leaves no file. A file
        // that cannot be opened is passed over without failing the test, as the list is a
        // by-product and not something under test.
        const QByteArray path = qgetenv("QEL_WORKBOOK_SWEEP");
        if (path.isEmpty())
            return;
        QFile f(QString::fromLocal8Bit(path));
        // Opened for appending, since each fixture is a test of its own and adds its rows to those
        // before it. The file is not emptied at the start, so a second run adds to the first.
        if (!f.open(QIODevice::Append | QIODevice::Text))
            return;
        // The row is taken by value because the replacement changes it. Line breaks in the boxes'
        // texts become blanks, so that a row stays on one line of the file.
        for (QString row : rows)
            f.write((fixture + QStringLiteral(" | ") + row.replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('\n'))
                        .toUtf8());
    }

    // Made anew with each test's fixture object, so the queued answers and recorded texts begin
    // with the test.
    PrompterGuard m_prompter;
    QByteArray m_home;
};

// The pointer leads into the constant table and stays good for the whole run. Null means that the
// export is expected to name no left-out loop or panel for this controller.
const LeftOutPanels* LeftOutPanelsFor(const QString& fixture, int controller)
{
    for (const LeftOutPanels& e : kLeftOutPanels)
        if (fixture == QString::fromUtf8(e.fixture) && e.controller == controller)
            return &e;
    return nullptr;
}

// Works like the lookup above. The test turns a null result into empty lists, so a fixture without
// a row is held to the strictest expectation, nothing said and nothing changed.
const Expected* ExpectedFor(const QString& fixture, int controller)
{
    for (const Expected& e : kExpected)
        if (fixture == QString::fromUtf8(e.fixture) && e.controller == controller)
            return &e;
    return nullptr;
}

// Decides by searching the raw bytes for a table name of the older format, so the word must not
// occur in a fixture of the present format, not even in a comment. A file that cannot be read
// gives false and goes on to Seed, which then reports the failure.
bool IsOlderDatabase(const QString& sql)
{
    QFile f(sql);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("building_struct");
}

// A SQLite file holding what the statements of `sql` create (an older-format project).
bool MakeOlderDatabase(const QString& sql, const QString& target)
{
    // Uses Qt's SQLite driver directly, as the program's own database class is for projects of the
    // present format. The statements are cut at semicolons as in Seed, with the same demand on the
    // fixtures.
    QFile file(sql);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A named connection leaves Qt's default one, and whichever the program has open, untouched.
    const QString connection = QStringLiteral("fixture_trip_old");
    bool ok = true;
    {
        // The inner block ends the life of the database object and its queries before the
        // connection is removed below. Qt warns that a connection is still in use if one of them
        // is left at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(target);
        ok = db.open();
        for (const QString& statement : QString::fromUtf8(file.readAll()).split(QLatin1Char(';'))) {
            QSqlQuery q(db);
            // After the first failure the remaining statements are passed over, so the result
            // stays false and no half-built schema gets further errors.
            if (ok && !statement.trimmed().isEmpty())
                ok = q.exec(statement.trimmed());
        }
        db.close();
    }
    // Takes the name out of Qt's list, so that the next older fixture can register it again.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// Runs in three steps. The source project is loaded and each controller exported, with a text copy
// of its contents kept in a Trip. Then the workbooks are imported one after another into one empty
// project, which is saved and loaded again. At the end the Trips are reported and held against the
// tables. The two projects are in separate blocks, because the program's lists and its database
// are global and can serve one project at a time.
TEST_P(WorkbookFixtureTripTest, EveryControllerComesBackFromItsWorkbook)
{
    const QString name = GetParam();
    const QString path = kFixtures + QLatin1Char('/') + name;
    // Stays null for a fixture that is to be exported. The start-up is tried in either case, and
    // the outcome is compared with this afterwards.
    const NotAProject* notAProject = nullptr;
    for (const NotAProject& n : kNotProjects)
        if (name == QString::fromUtf8(n.fixture))
            notAProject = &n;
    // Lives outside both blocks: the workbooks are written while the first project is open and
    // read while the second is.
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());

    // The project as the program loads it.
    std::vector<Trip> trips;
    {
        // Destroyed at the end of its block, which clears the global lists before the target
        // project begins.
        Project source;
        if (IsOlderDatabase(path)) {
            // An older-format project imported into an empty one, saved and loaded again.
            const QString old = files.filePath(QStringLiteral("old.db"));
            ASSERT_TRUE(MakeOlderDatabase(path, old));
            // Opened without Seed, so the import finds an empty project.
            ASSERT_TRUE(source.Open());
            // The answer to the file dialog and those to the message boxes are queued before the
            // click, since the whole import runs inside it.
            m_prompter->answerOpen(old);
            AnswerOk();
            // Installed just before the command and cleared right after it, so the dialogs of
            // other tests do not find it still set.
            LegacyDbImport::Install();
            Click(source.Dialog().cmdImportOldDB);
            FrmDataOperator::OldDbImport() = nullptr;
            // Called for its clearing; the texts of this import are not what is tested here.
            Shown();
            Save(source);
            // Closed so that the opening below reads what was written to the file, and not what
            // the import left in memory.
            source.Close();
        } else {
            QString error;
            // A fatal check, as the rest would otherwise test an empty project and report the
            // wrong thing.
            ASSERT_TRUE(source.Seed(path, &error)) << error.toStdString();
        }
        QString refusal;
        const bool opened = source.Open(&refusal);
        // Both conditions lead in here, so a listed fixture that opens and an unlisted one that is
        // refused are each reported by one of the two checks below. The row of the sweep is
        // written first, with the temporary path cut out of the refusal so that it reads the same
        // in each run.
        if (notAProject || !opened) {
            // A file the program refuses at start-up holds no project to export.
            Report(name, { QStringLiteral("— | — | — | — | ") + refusal.split(QLatin1Char('\n')).first().replace(ClsDatabase::DefaultDatabasePath(), QStringLiteral("…")) });
            EXPECT_NE(notAProject, nullptr) << "refused at start-up: " << refusal.toStdString();
            EXPECT_FALSE(opened) << "the start-up takes a file the table says it refuses";
            // There is nothing to import, so the second project is not made.
            return;
        }
        for (const auto& c : ModPublic::g_colControllers) {
            Trip t;
            t.id = c->ControllerID();
            t.type = c->ControllerType();
            t.workbook = files.filePath(QStringLiteral("c%1.xlsx").arg(t.id));
            // Taken before the export, so that the comparison starts from what the project held
            // even if the export should change something in it.
            t.carried = Carried(*c);
            // The export command takes no argument; the controller it is to write is made the
            // current one, as a selection in the window would do.
            ModPublic::g_curController = c;
            // The message window keeps its lines from command to command. It is emptied here so
            // that the lines read below belong to this controller.
            FrmMsgBox::Unload();
            m_prompter->answerSave(t.workbook);
            AnswerOk();
            Click(source.Dialog().cmdExportExcel);
            const QStringList shown = Shown();
            // The closing box is the last text shown. If nothing was shown the index is -1, for
            // which value gives an empty string, and the check of its opening words then fails in
            // an orderly way.
            t.exported = Closing(shown.value(shown.size() - 1));
            // Has to be read before the next round empties the window.
            t.exportLines = Lines(FrmMsgBox::Text());
            trips.push_back(std::move(t));
        }
    }

    // Into an empty project, saved and loaded again.
    {
        // One project takes all the workbooks of the fixture, so the later imports also run in a
        // project that already holds controllers, as they would in use.
        Project target;
        ASSERT_TRUE(target.Open());
        for (Trip& t : trips) {
            // With an option of its own a family is tried under that one alone. Without one, the
            // three are tried in turn, and each is expected to refuse.
            const std::optional<ExchangeFamily::Option> option = OptionFor(t.type);
            const std::vector<ExchangeFamily::Option> options = option
                ? std::vector<ExchangeFamily::Option> { *option }
                : std::vector<ExchangeFamily::Option> { ExchangeFamily::Option::F4600, ExchangeFamily::Option::F7400,
                      ExchangeFamily::Option::F310 };
            for (const ExchangeFamily::Option o : options) {
                // The count before the command is what shows whether the import made a controller;
                // the texts are not needed for that decision.
                const int before = ModPublic::g_colControllers.Count();
                // The option is chosen by clicking its button, found by name, so the dialog's own
                // handling of the choice is tested too.
                Click(ui::FindControl(&target.Dialog(), QString::fromLatin1(OptionName(o))));
                FrmMsgBox::Unload();
                m_prompter->answerOpen(t.workbook);
                AnswerOk();
                Click(target.Dialog().cmdImportExcel);
                const QStringList shown = Shown();
                const QString closing = Closing(shown.value(shown.size() - 1));
                // A controller more means the import went through. Its number is read now, while
                // the import still has it as the current controller, for the next workbook changes
                // that.
                if (ModPublic::g_colControllers.Count() > before) {
                    t.imported = closing;
                    t.importLines = Lines(FrmMsgBox::Text());
                    t.importedAs = ModPublic::g_curController->ControllerID();
                } else {
                    // The first text shown is left out and the others are joined by " / ". The
                    // later check compares this with one sentence as a whole, so a further box
                    // would make it fail.
                    t.refusals[o] = shown.mid(1).join(QStringLiteral(" / "));
                }
            }
        }
        // Save, close and open again: the comparison is with what the database gives back, so a
        // value that the import sets but the saving loses is also found.
        Save(target);
        target.Close();
        ASSERT_TRUE(target.Open());
        // The controllers are looked up by their number, not by position, as nothing here relies
        // on the order in which they are loaded.
        for (Trip& t : trips) {
            // A refused workbook left no controller to compare. Its list of differences stays
            // empty, and the checks below deal with it separately.
            if (t.importedAs == 0)
                continue;
            const std::shared_ptr<ClsControlInfo>* c = ModPublic::g_colControllers.Item(NumberKey(t.importedAs));
            // Tests the pointer and then what it points to, as Item gives a pointer to the shared
            // pointer. Failing here ends the test before the dereference in the next line.
            ASSERT_TRUE(c && *c) << t.importedAs;
            t.differences = Differences(t.carried, Carried(**c));
        }
    }

    // The rows of the sweep, and what the table expects.
    QStringList rows;
    for (const Trip& t : trips) {
        QStringList refusals;
        // The refusals come in the order of the option values, since they are kept in a map, so
        // the row is the same in each run.
        for (const auto& [o, text] : t.refusals)
            refusals << QString::fromLatin1(OptionName(o)) + QStringLiteral(": ") + text;
        // The columns are family and controller, export, import or refusal, the number of
        // differences with their lines, and the messages of both commands. The differences are the
        // full list, before the test takes out the free keys and added panels.
        rows << QStringLiteral("%1 (%2, controller %3) | %4 | %5 | %6 | %7")
                    .arg(Family(t.type))
                    .arg(t.type)
                    .arg(t.id)
                    .arg(t.exported)
                    .arg(t.importedAs ? t.imported : QStringLiteral("refused: ") + refusals.join(QStringLiteral("; ")))
                    .arg(t.differences.size() ? QString::number(t.differences.size()) + QStringLiteral(": ")
                                + t.differences.join(QStringLiteral("; "))
                                              : QStringLiteral("0"))
                    .arg((t.exportLines.isEmpty() ? QString() : QStringLiteral("导出：") + t.exportLines.join(QStringLiteral("; ")))
                        + (t.importLines.isEmpty() ? QString() : QStringLiteral(" 导入：") + t.importLines.join(QStringLiteral("; "))));
    }
    // Written before the checks, because a fatal one ends the function and the fixture that failed
    // is the one whose row is wanted.
    Report(name, rows);

    for (const Trip& t : trips) {
        // Names the controller in each failure message of this round, as several controllers run
        // through the same checks.
        SCOPED_TRACE(QStringLiteral("controller %1 (type %2)").arg(t.id).arg(t.type).toStdString());
        const Expected* e = ExpectedFor(name, t.id);
        const LeftOutPanels* panels = LeftOutPanelsFor(name, t.id);
        // The lines naming loops and panels come before the ones counting what has no row and the texts
        // without a column.
        QStringList exportLines = e ? e->exportLines : QStringList();
        if (panels) {
            // Starts behind the last line and walks back over the counting lines at the end. In
            // f310-kept-fields.sql the third of three lines counts descriptions, so the place
            // becomes 2: the two panel lines go in at 2 and 3 and the count moves to the end. In
            // devices.sql no line counts anything, and they are simply added at the end.
            qsizetype at = exportLines.size();
            while (at > 0
                && (exportLines.at(at - 1).endsWith(QStringLiteral("Excel文件中没有它们的列，没有导出"))
                    || exportLines.at(at - 1).endsWith(QStringLiteral("Excel文件中没有它们的行，没有导出"))))
                --at;
            // The place is raised with each insertion, which keeps the panel lines in their own
            // order.
            for (const QString& line : panels->exportLines)
                exportLines.insert(at++, line);
        }
        // The free keys whose type or address the import does not give back are counted by the export:
        // the counts are checked against what came back, and the rest of the line against the table.
        QStringList differences = t.differences;
        // A panel that comes or goes takes its free keys with it: the panel's own line stands for them.
        differences.removeIf([&](const QString& d) {
            // The pattern needs a panel number, so the lines of a flat list, which have none, do
            // not match and stay.
            static const QRegularExpression freeKeys(QStringLiteral("^([-+])free keys (\\d+\\.\\d+) "));
            const QRegularExpressionMatch m = freeKeys.match(d);
            // The sign must agree as well: "-free keys 2.1 …" is dropped if "-hand-key panel 2.1"
            // is there. A panel present on both sides keeps its lines, and its changed keys are
            // counted next.
            return m.hasMatch() && t.differences.contains(m.captured(1) + QStringLiteral("hand-key panel ") + m.captured(2));
        });
        // Counted before the free-key lines are removed from the list further down; after that
        // there would be nothing left to count.
        const FreeKeyCounts changed = FreeKeyChanges(differences);
        QStringList actualLines = t.exportLines;
        // With no changed free key the export must not name any either, as both sides are then 0
        // and 0. This one check finds a count that is missing, wrong or needless.
        EXPECT_EQ(TakeFreeKeyCounts(actualLines), changed) << "types, addresses";
        // What is left of the lines after the counts were taken out has to agree with the tables
        // in wording and in order.
        EXPECT_EQ(actualLines, exportLines);
        // A family no option creates: its workbook says so and is refused at once under every option.
        if (const QString family = OneWayFamily(t.type); !family.isEmpty()) {
            // The same explanation ends the export's closing box and each refusal, so it is built
            // once and used for both.
            const QString why = QStringLiteral("（导入只能建立QEL4600控制器、QEL740/7400控制器、QEL310控制器这三种控制器）");
            EXPECT_TRUE(t.exported.endsWith(QStringLiteral("共用时：…\n") + family + QStringLiteral("的Excel文件不能再导入") + why))
                << t.exported.toStdString();
            EXPECT_EQ(t.importedAs, 0);
            // One refusal for each option; fewer would mean that an option accepted the workbook.
            EXPECT_EQ(t.refusals.size(), 3u);
            for (const auto& [o, text] : t.refusals)
                EXPECT_EQ(text, QStringLiteral("这个Excel文件是") + family + QStringLiteral("导出的，不能导入") + why);
            // Nothing came back, so there is nothing to compare, and the checks below would fail
            // on the missing import.
            continue;
        }
        // A controller without registered devices is still exported, with another opening. Both
        // are accepted; anything else, an empty text included, is a failure.
        EXPECT_TRUE(t.exported.startsWith(QStringLiteral("导出成功")) || t.exported.startsWith(QStringLiteral("导出完成，但控制器没有已登记的设备")))
            << t.exported.toStdString();
        // Fatal, because the checks after it would report the whole controller as missing. It also
        // ends the test for the controllers that follow. The refusal is printed if there is one.
        ASSERT_NE(t.importedAs, 0) << (t.refusals.empty() ? std::string() : t.refusals.begin()->second.toStdString());
        EXPECT_TRUE(t.imported.startsWith(QStringLiteral("导入成功"))) << t.imported.toStdString();
        // An import that says something which is not in the table fails, even if the data came
        // back right.
        EXPECT_EQ(t.importLines, e ? e->importLines : QStringList());
        QStringList expected = e ? e->differences : QStringList();
        // Added by the type the controller had when it went out. The lines are the same for each
        // 310 of the older standard, so the table does not repeat them.
        if (t.type == ClsControlInfo::kType310)
            expected += NewerStandard310Points();
        if (panels)
            expected += panels->differences;
        // The import gives the first loop it makes hand-key panel 1, as a new controller holds it: a
        // panel of free keys more is no loss.
        differences.removeIf([](const QString& d) {
            return d.startsWith(QStringLiteral("+hand-key panel")) || d.startsWith(QStringLiteral("-free keys"))
                || d.startsWith(QStringLiteral("+free keys"));
        });
        // Both sides are sorted, so the tables may list the lines in any order. Equal lines are
        // still counted, as the lists must agree in length.
        expected.sort();
        differences.sort();
        EXPECT_EQ(differences, expected);
    }
}

// Every row of the tables names a fixture there is.
TEST(WorkbookFixtureTable, NamesFixturesThatExist)
{
    for (const Expected& e : kExpected)
        EXPECT_TRUE(QFile::exists(kFixtures + QLatin1Char('/') + QString::fromUtf8(e.fixture))) << e.fixture;
    for (const LeftOutPanels& e : kLeftOutPanels)
        EXPECT_TRUE(QFile::exists(kFixtures + QLatin1Char('/') + QString::fromUtf8(e.fixture))) << e.fixture;
    for (const NotAProject& n : kNotProjects)
        EXPECT_TRUE(QFile::exists(kFixtures + QLatin1Char('/') + QString::fromUtf8(n.fixture))) << n.fixture;
}

// The folder is read when the tests are registered, so a new fixture is picked up without a change
// here. Without a row in the tables it is expected to make the trip unchanged. Folders below this
// one are not searched, and sorting by name keeps the order of the tests fixed.
QStringList FixtureFiles()
{
    return QDir(kFixtures).entryList({ QStringLiteral("*.sql"), QStringLiteral("*.db") }, QDir::Files, QDir::Name);
}

INSTANTIATE_TEST_SUITE_P(EveryScenarioFixture, WorkbookFixtureTripTest, testing::ValuesIn(FixtureFiles()),
    [](const testing::TestParamInfo<QString>& info) {
        // GoogleTest takes letters, digits and underscores in a parameter's name, so other
        // characters are replaced: "f310-keys.sql" runs as "f310_keys_sql". The names must be
        // unique, so two fixtures must not differ in such characters alone.
        QString name = info.param;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

} // namespace
