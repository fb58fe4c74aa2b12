// The shared stored-item reader with the rules of families other than the 740 (whose loading the
// 740 driver's tests cover): record classes from the family, a flat hand-key list, one equation list,
// equation texts without contentadd, peripheral panels of one loop only, the family's own tables.
#include "StoredItems.h"

#include "ClsBroadCast.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsEquationInfoVa310.h"
#include "ClsKeyInfo.h"
#include "ClsKeyInfoVa310.h"
#include "ClsLoopInfo.h"
#include "ClsRptInfoVa310.h"
#include "ClsZoneInfo.h"
#include "FamilyRecords.h"
#include "Recordset.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ProjectDbTest.h"
#include "clsDevInfoCh4600.h"

#include <gtest/gtest.h>
#include <typeinfo>

namespace
{
constexpr int kController = 4;

const char* const kRows[] = {
    "insert into loopinfo (ControllerID, LoopNumber, Description) values (4, 1, '回路 001')",
    "insert into loopinfo (ControllerID, LoopNumber, Description) values (4, 2, '回路 002')",
    "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType) values (4, 1, 1, 2)",
    "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType) values (4, 2, 5, 2)",
    // Flat keys of one controller: stored with loop and panel numbers that mean nothing to a flat list.
    "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum) values (7, 4, 1, 0, 2)",
    "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum) values (3, 4, 1, 0, 1)",
    "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum) values (7, 4, 1, 0, 9)",
    "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastType) values (4, 1, 1, 1, "
    "12)",
    "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastType) values (4, 2, 1, 1, "
    "14)",
    "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo) values (4, 2, 1, 1)",
    "insert into zoneinfo (ControllerID, ZoneNumber, Description) values (4, 1, '一楼')",
    "insert into equationinfo (ControllerID, EquationID, EquationType, Content, contentadd) "
    "values (4, 2, 1, 'G', 'H')",
    "insert into equationinfo (ControllerID, EquationID, EquationType, Content, contentadd) "
    "values (4, 1, 0, 'A', 'B')",
    "insert into repeaterinfo (ControllerID, SerialNumber, Description) values (4, 2, '二楼')",
};

class StoredItemsTest : public ProjectDbTest
{
protected:
    void SetUp() override
    {
        ProjectDbTest::SetUp();
        if (!HasFatalFailure())
            Run(kRows);
    }
    static StoredItems Read(int type, const StoredItemRules& rules)
    {
        return StoredItems::Read(ModPublic::g_objDatabase().DbConnection(), kController, type, rules);
    }
};

// The 310 family's shape: flat hand keys, one equation list with Content alone, broadcast panels on
// its first loop only, repeaters read by the family.
StoredItemRules Va310Rules()
{
    StoredItemRules rules;
    rules.loopPanels = [](int) { return StoredItemRules::LoopPanels { .broadCast = true, .firstLoopOnly = true }; };
    rules.equations = StoredItemRules::EquationLists::OneList;
    rules.contentAdd = false;
    rules.readMore = [](const QSqlDatabase&, int controllerId, int, StoredItems& items) {
        // A family table, read after the shared ones (the loops are there already).
        auto repeater = std::make_shared<ClsRptInfoVa310>();
        repeater->SetControllerID(controllerId);
        repeater->SetSerialNumber(static_cast<int>(items.loops.Count()));
        items.repeaters.Add(repeater, NumberKey(repeater->SerialNumber()));
        items.problems << QStringLiteral("family");
    };
    return rules;
}
} // namespace

TEST_F(StoredItemsTest, FlatFamilyReadsKeysAsOneListEquationsAsOneAndItsOwnTables)
{
    StoredItems items = Read(ClsControlInfo::kType310New, Va310Rules());
    EXPECT_TRUE(items.errors.isEmpty()) << items.errors.join(QLatin1Char('\n')).toStdString();

    // Hand keys: one list keyed by ID in key-number order, the loops hold no key panels; the second row
    // with ID 7 is a duplicate and named once.
    ASSERT_EQ(items.handKeys.Count(), 2);
    EXPECT_EQ((*items.handKeys.Item(1))->ID(), 3);
    EXPECT_EQ((*items.handKeys.Item(2))->ID(), 7);
    EXPECT_EQ((*items.handKeys.Item(2))->KeyNum(), 2);
    EXPECT_NE(dynamic_cast<ClsKeyInfoVa310*>(items.handKeys.Item(1)->get()), nullptr);
    ASSERT_EQ(items.loops.Count(), 2);
    for (const auto& loop : items.loops)
        EXPECT_EQ(loop->handkeys().Count(), 0);

    // Equations: both types in one list by number, the text without contentadd.
    EXPECT_EQ(items.normalEquations.Count(), 0);
    EXPECT_EQ(items.gasEquations.Count(), 0);
    ASSERT_EQ(items.equations.Count(), 2);
    EXPECT_EQ((*items.equations.Item(1))->EquationID(), 1);
    EXPECT_EQ((*items.equations.Item(1))->Content(), QStringLiteral("A"));
    EXPECT_EQ((*items.equations.Item(2))->Content(), QStringLiteral("G"));
    EXPECT_NE(dynamic_cast<ClsEquationInfoVa310*>(items.equations.Item(1)->get()), nullptr);

    // Broadcast panels on loop 1 only; the rows of loop 2 stay unread and are no problem; the
    // multi-line rows are not read at all.
    EXPECT_EQ((*items.loops.Item(1))->BroadCasts().Count(), 1);
    EXPECT_EQ((*items.loops.Item(2))->BroadCasts().Count(), 0);

    // The family's own table, after the shared ones; its lines follow the shared problem lines.
    ASSERT_EQ(items.repeaters.Count(), 1);
    EXPECT_EQ((*items.repeaters.Item(1))->SerialNumber(), 2);
    // (The test texts are no equations: they are named as such too.)
    EXPECT_EQ(items.problems,
        QStringList({ QStringLiteral("手动键 7 重复，只调入了第一个"),
            QStringLiteral("联动公式 1、联动公式 2 的内容不能解析，按存储的内容显示"),
            QStringLiteral("family") }));
}

TEST_F(StoredItemsTest, PanelsPerLoopFamilyUsesItsRecordClassesAndOneEquationListWithContentAdd)
{
    StoredItemRules rules;
    rules.loopPanels = [](int type) {
        const bool panels = type == ClsControlInfo::kType4600New;
        return StoredItemRules::LoopPanels { .multiKz = panels, .broadCast = panels };
    };
    rules.equations = StoredItemRules::EquationLists::OneList;

    StoredItems items = Read(ClsControlInfo::kType4600New, rules);
    ASSERT_EQ(items.loops.Count(), 2);
    ClsLoopInfo& loop2 = **items.loops.Item(2);
    EXPECT_NE(dynamic_cast<clsDevInfoCh4600*>(loop2.Devices().Item(1)->get()), nullptr);
    EXPECT_EQ(loop2.BroadCasts().Count(), 1);
    ASSERT_NE(loop2.MultiKzs(), nullptr);
    EXPECT_EQ(loop2.MultiKzs()->Count(), 1);
    // Keys stored with panel 0 belong to no panel: they are named, not loaded.
    EXPECT_EQ((*items.loops.Item(1))->handkeys().Count(), 0);
    EXPECT_TRUE(items.problems.contains(QStringLiteral("回路 1 手动盘 0 的盘号无效，没有调入")))
        << items.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(items.handKeys.Count(), 0);
    ASSERT_EQ(items.equations.Count(), 2);
    EXPECT_EQ((*items.equations.Item(1))->Content(), QStringLiteral("AB"));
    EXPECT_EQ((*items.equations.Item(2))->Content(), QStringLiteral("GH"));

    // The old-standard type of the same family has no peripheral panels.
    StoredItems old = Read(ClsControlInfo::kType4600, rules);
    EXPECT_EQ((*old.loops.Item(2))->BroadCasts().Count(), 0);
}

TEST_F(StoredItemsTest, FamilyWithoutEquationsReadsNoneAndMoveIntoFillsTheController)
{
    StoredItemRules rules;
    rules.equations = StoredItemRules::EquationLists::None;
    StoredItems items = Read(ClsControlInfo::kTypeTS4600, rules);
    EXPECT_EQ(items.equations.Count() + items.normalEquations.Count() + items.gasEquations.Count(), 0);
    EXPECT_EQ(items.zones.Count(), 1);

    ClsControlInfo controller;
    items.MoveInto(controller);
    EXPECT_EQ(controller.loops().Count(), 2);
    EXPECT_EQ(controller.zones().Count(), 1);
    EXPECT_EQ(controller.Equations().Count(), 0);

    StoredItems flat = Read(ClsControlInfo::kType310, Va310Rules());
    flat.MoveInto(controller);
    EXPECT_EQ(controller.handkeys().Count(), 2);
    EXPECT_EQ(controller.Equations().Count(), 2);
    EXPECT_EQ(controller.Repeaters().Count(), 1);
}

// Device and hand-key rows are read straight from the engine. A row of plain integers and texts goes
// into a record made without the family's defaults; any other stored value (a number as text, a real,
// a Null, a number out of range) is taken as the record's setter takes it, and a value the setter
// refuses leaves the field at the record's default. Either way every family's record reads the same
// as one made with its defaults and given each stored value through its setters.
class StoredValuesTest : public StoredItemsTest, public ::testing::WithParamInterface<int>
{
};

std::string DeviceFields(const ClsDevInfo& x)
{
    return QStringList { QString::number(x.ControllerID()), x.Description(), x.DeviceNumber(),
        QString::number(x.DeviceType()), x.DeviceTypeName(), QString::number(x.DevProperty()),
        QString::number(x.ImageID()), QString::number(x.LoopNumber()), QString::number(x.RegisteredFlag()),
        QString::number(x.traycode()), QString::number(x.traynum()), QString::number(x.trayroad()),
        QString::number(x.ZoneNumber()), QString::number(x.ControllerType()), QString::number(x.TimeLapse()),
        QString::number(x.ModifyFlag()), x.DeviceID() }
        .join(QLatin1Char('|'))
        .toStdString();
}

std::string KeyFields(const ClsKeyInfo& x)
{
    return QStringList { QString::number(x.ID()), QString::number(x.ControllerID()), x.Description(),
        QString::number(x.DevAddress()), x.DeviceNumber(), QString::number(x.Devtype()),
        QString::number(x.KeyNum()), QString::number(x.KeyType()), QString::number(x.loopnum()),
        QString::number(x.panelnum()), QString::number(x.ZoneNum()), QString::number(x.ModifyFlag()) }
        .join(QLatin1Char('|'))
        .toStdString();
}

TEST_P(StoredValuesTest, StoredValuesOfEveryTypeAreTakenAsTheSettersTakeThem)
{
    const char* const rows[] = {
        "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType, ZoneNumber, DevProperty, "
        "Description, DeviceTypeName, RegisteredFlag, ImageID, traycode, traynum, trayroad, DeviceNumber) "
        "values (4, 1, 10, '12', 2.5, 70000, 42, NULL, 'True', -1.5, ' 7 ', 3.5, 'x', 123456)",
        "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType, ZoneNumber, DevProperty, "
        "Description, DeviceTypeName, RegisteredFlag, ImageID) "
        "values (4, 1, 11, 300, -32768, 32767, '', '感温', 5, 1e3)",
        "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType, DeviceTypeName) "
        "values (4, 1, 12, 2, '感温')",
        // Every field plain: one step.
        "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType, ZoneNumber, DevProperty, "
        "Description, DeviceTypeName, RegisteredFlag, ImageID, traycode, traynum, trayroad, DeviceNumber) "
        "values (4, 1, 13, 255, -32768, 32767, '二楼走廊 east', '感温', 2, 7, 5, 1, 1, '01020304')",
        "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType, ZoneNumber, DevProperty, "
        "Description, DeviceTypeName, RegisteredFlag, ImageID, traycode, traynum, trayroad, DeviceNumber) "
        "values (4, 1, 14, 3, 0, 0, '', '', 0, 0, 0, 0, 0, '')",
        // One field out of its range: through the setters.
        "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType, ZoneNumber, DevProperty, "
        "Description, DeviceTypeName, RegisteredFlag, ImageID, traycode, traynum, trayroad, DeviceNumber) "
        "values (4, 1, 15, 256, 1, 1, 'a', '感温', 1, 1, 1, 1, 1, '1')",
        // An address that does not convert: the row is not read.
        "insert into deviceinfo (ControllerID, LoopNumber, onecode) values (4, 1, 'abc')",
        "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType, Devtype, DevAddress, "
        "ZoneNum, DeviceNumber, Description) values (20, 4, 1, 1, 20, 2, 3, 17, 5, '010203', '风机')",
        "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType, Devtype, DevAddress, "
        "ZoneNum, DeviceNumber, Description) values (21, 4, 1, 1, 21, '2', 3.5, NULL, 70000, 10203, NULL)",
        "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType, Devtype, DevAddress, "
        "ZoneNum, DeviceNumber, Description) values (22, 4, 1, 1, 22, 1, 0, 0, 0, '', '')",
    };
    Run(rows);
    const int type = GetParam();
    const FamilyRecords& family = FamilyRecords::ForType(type);
    StoredItemRules rules;
    if (family.handKeys == FamilyRecords::HandKeyStorage::FlatList)
        rules.equations = StoredItemRules::EquationLists::OneList;
    StoredItems items = Read(type, rules);
    ClsLoopInfo& loop = **items.loops.Item(NumberKey(1));
    EXPECT_EQ(loop.Devices().Count(), 7);

    Recordset rs;
    ASSERT_TRUE(rs.Open(ModPublic::g_objDatabase().DbConnection(),
        "select * from deviceinfo where ControllerID = 4 and LoopNumber = 1 and onecode >= 10 order by onecode"));
    int compared = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const std::shared_ptr<ClsDevInfo> expected = family.newDevice();
        expected->SetControllerID(rs.Value("ControllerID"));
        expected->SetDescription(rs.Value("Description"));
        expected->SetDeviceNumber(rs.Value("DeviceNumber"));
        expected->SetDeviceType(rs.Value("DeviceType"));
        expected->SetDeviceTypeName(rs.Value("DeviceTypeName"));
        // A row stored without a type name keeps none: the family's default name is not given to it.
        if (rs.Value("DeviceTypeName").isNull())
            expected->SetDeviceTypeName(QString());
        expected->SetDevProperty(rs.Value("DevProperty"));
        expected->SetImageID(rs.Value("ImageID"));
        expected->SetLoopNumber(rs.Value("LoopNumber"));
        expected->SetRegisteredFlag(rs.Value("RegisteredFlag"));
        expected->Settraycode(rs.Value("traycode"));
        expected->Settraynum(rs.Value("traynum"));
        expected->Settrayroad(rs.Value("trayroad"));
        expected->SetZoneNumber(rs.Value("ZoneNumber"));
        if (!expected->Setonecode(rs.Value("onecode")))
            continue;
        const auto* read = loop.Devices().Item(NumberKey(expected->onecode()));
        ASSERT_NE(read, nullptr) << expected->onecode();
        EXPECT_EQ(typeid(**read), typeid(*expected));
        EXPECT_EQ(DeviceFields(**read), DeviceFields(*expected)) << "onecode " << expected->onecode();
        ++compared;
    }
    EXPECT_EQ(compared, 6);

    ASSERT_TRUE(rs.Open(ModPublic::g_objDatabase().DbConnection(),
        "select * from keyinfo where ControllerID = 4 and ID >= 20 order by ID"));
    compared = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const std::shared_ptr<ClsKeyInfo> expected = family.newHandKey();
        ASSERT_TRUE(expected->SetID(rs.Value("ID")));
        expected->SetControllerID(rs.Value("ControllerID"));
        expected->SetDescription(rs.Value("Description"));
        expected->SetDevAddress(rs.Value("DevAddress"));
        expected->SetDeviceNumber(rs.Value("DeviceNumber"));
        expected->SetDevtype(rs.Value("Devtype"));
        expected->SetKeyNum(rs.Value("KeyNum"));
        expected->SetKeyType(rs.Value("KeyType"));
        expected->Setloopnum(rs.Value("loopnum"));
        expected->Setpanelnum(rs.Value("panelnum"));
        expected->SetZoneNum(rs.Value("ZoneNum"));
        const std::shared_ptr<ClsKeyInfo>* read = items.handKeys.Item(NumberKey(expected->ID()));
        for (const std::shared_ptr<KeyPanel>& panel : loop.handkeys())
            if (!read)
                read = panel->Item(NumberKey(expected->ID()));
        ASSERT_NE(read, nullptr) << expected->ID();
        EXPECT_EQ(typeid(**read), typeid(*expected));
        EXPECT_EQ(KeyFields(**read), KeyFields(*expected)) << "key " << expected->ID();
        ++compared;
    }
    EXPECT_EQ(compared, 3);

    // A type name that repeats is kept once.
    const ClsDevInfo& first = **loop.Devices().Item(NumberKey(11));
    const ClsDevInfo& second = **loop.Devices().Item(NumberKey(12));
    const ClsDevInfo& plain = **loop.Devices().Item(NumberKey(13));
    EXPECT_EQ(first.DeviceTypeName(), QStringLiteral("感温"));
    EXPECT_EQ(first.DeviceTypeName().constData(), second.DeviceTypeName().constData());
    EXPECT_EQ(first.DeviceTypeName().constData(), plain.DeviceTypeName().constData());
}

INSTANTIATE_TEST_SUITE_P(Families, StoredValuesTest,
    ::testing::Values(ClsControlInfo::kType740, ClsControlInfo::kType4600, ClsControlInfo::kTypeTS4600,
        ClsControlInfo::kType310, ClsControlInfo::kTypeNB4600));

// Every kind of loop panel is placed at its stored number, a gap giving an empty panel, so that no
// stored row is left out because an earlier number is missing; a number no panel can have is named
// with its kind and its rows are not loaded.
TEST_F(StoredItemsTest, LoopPanelsLoadAtTheirStoredNumbers)
{
    struct Case {
        const char* table;
        const char* insert; // %1: panel number, %2: point number
        const char* word; // the kind's word in the problem line
    };
    const Case cases[] = {
        { "keyinfo", "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum) values (%2, 5, 1, %1, %2)",
            "手动盘" },
        { "multikzinfo",
            "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo) values (5, 1, %1, %2)", "多线制盘" },
        { "BroadCastinfo",
            "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastType) "
            "values (5, 1, %1, %2, 14)",
            "消防广播/电话盘" },
    };
    StoredItemRules rules;
    rules.loopPanels = [](int) { return StoredItemRules::LoopPanels { .multiKz = true, .broadCast = true }; };
    Run({ QStringLiteral("insert into loopinfo (ControllerID, LoopNumber) values (5, 1)") });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString insert = QString::fromUtf8(c.insert);
        // Panels 1 and 3 (two points), none stored for 2; panel 5 is beyond what a loop holds.
        Run({ insert.arg(1).arg(1), insert.arg(3).arg(1), insert.arg(3).arg(2), insert.arg(5).arg(1) });
        StoredItems items
            = StoredItems::Read(ModPublic::g_objDatabase().DbConnection(), 5, ClsControlInfo::kType4600New, rules);
        ClsLoopInfo& loop = **items.loops.Item(1);
        std::vector<int> counts;
        if (QString::fromLatin1(c.table) == QStringLiteral("keyinfo"))
            for (const auto& panel : loop.handkeys())
                counts.push_back(panel->Count());
        else if (QString::fromLatin1(c.table) == QStringLiteral("multikzinfo"))
            for (const auto& panel : *loop.MultiKzs())
                counts.push_back(panel->Count());
        else
            for (const auto& panel : loop.BroadCasts())
                counts.push_back(panel->Count());
        EXPECT_EQ(counts, (std::vector<int> { 1, 0, 2 }));
        EXPECT_EQ(items.problems,
            QStringList { QStringLiteral("回路 1 %1 5 的盘号无效，没有调入").arg(QString::fromUtf8(c.word)) });
        Run({ QStringLiteral("delete from %1 where ControllerID = 5").arg(QString::fromLatin1(c.table)) });
    }
}
