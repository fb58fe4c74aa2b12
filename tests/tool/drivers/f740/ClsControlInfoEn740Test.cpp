/*
 * Checks that a 7400-family controller read from the project database matches its rows in memory,
 * and that saving, deleting and start-up loading keep the two in step. Tests put rows in with SQL,
 * then let a driver pick up its controller by number through AddController, or let
 * ModPublic::LoadControllers do it. They share program-wide state: the controller list, the
 * current controller, the modified flag and the message box text, so a test that loads twice
 * clears the list in between. Stored values are compared by a short fixed check or by a text
 * snapshot of the whole controller. Failure cases cover refused deletes, saves that break halfway,
 * read-aheads that went wrong and rows that contradict each other.
 */
#include "ClsControlInfoEn740.h"

#include "ClsBroadCast.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsZoneInfo.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ProjectDbTest.h"
#include "Recordset.h"
#include "StartupRegistries.h"

#include <QSqlDatabase>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{
// One 7400 new-standard controller (stored as 150 with Principle) with every item kind.
const char* const kFixture[] = {
    "insert into controllerinfo (ControllerID, ID, ControllerType, Principle, ControllerName, StartZone) "
    "values (3, 7, 150, 1, '主机', 1)",
    "insert into loopinfo (ControllerID, LoopNumber, Description) values (3, 1, '回路 001')",
    "insert into loopinfo (ControllerID, LoopNumber, Description) values (3, 2, '回路 002')",
    "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType, Description, ZoneNumber) "
    "values (3, 1, 1, 2, '烟感', 5)",
    "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType) values (3, 1, 3, 2)",
    "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType) values (3, 9, 1, 2)",
    "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum) values (1, 3, 1, 1, 1)",
    "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum) values (2, 3, 1, 3, 1)",
    "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzNumber) values (3, 2, 1, 1, "
    "4)",
    "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastType) values (3, 2, 1, 1, "
    "12)",
    "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastType) values (3, 2, 2, 1, "
    "14)",
    "insert into zoneinfo (ControllerID, ZoneNumber, Description) values (3, 5, '一楼')",
    "insert into equationinfo (ControllerID, EquationID, EquationType, Content, contentadd) "
    "values (3, 1, 0, 'A', 'B')",
    "insert into equationinfo (ControllerID, EquationID, EquationType, Content) values (3, 2, 1, 'G')",
    "insert into equationinfo (ControllerID, EquationID, EquationType, Content) values (3, 3, 7, 'X')",
};

// Filling is a separate call rather than part of the set-up, so a test can also load a controller
// number that has no rows.
class En740Test : public ProjectDbTest
{
protected:
    void Fill() { Run(kFixture); }
    // The number has to be set before AddController, because that is what the rows are looked up
    // by. The returned pointer is shared with the controller list, so the object outlives its
    // removal from the list for as long as the test holds it.
    std::shared_ptr<ClsControlInfoEn740> Load(int id)
    {
        auto driver = std::make_shared<ClsControlInfoEn740>();
        driver->SetControllerID(id);
        driver->AddController();
        return driver;
    }
};

// Runs both on the first load and after a save and reload, so it may only check values that
// survive a save. A failed ASSERT here leaves this helper only; the calling test goes on.
void ExpectFixtureLoaded(ClsControlInfo& c)
{
    // The type comes from two columns: stored 150 with Principle 1 gives kType7400New, while the
    // same 150 with Principle 0 gives kType7400.
    EXPECT_EQ(c.ControllerType(), ClsControlInfo::kType7400New);
    EXPECT_EQ(c.ID, 7);
    EXPECT_EQ(c.ControllerName(), QStringLiteral("主机"));
    // The fixture also holds a device on loop 9, which has no loopinfo row. The loader must not
    // make up a loop for it, so the count stays at 2.
    ASSERT_EQ(c.loops().Count(), 2);
    ClsLoopInfo& loop1 = **c.loops().Item(NumberKey(1));
    EXPECT_EQ(loop1.Devices().Count(), 2); // no address filled in
    // Panels 1 and 3 stored: each at its number, an empty panel 2 between.
    ASSERT_EQ(loop1.handkeys().Count(), 3);
    EXPECT_EQ((*loop1.handkeys().Item(1))->Count(), 1);
    EXPECT_EQ((*loop1.handkeys().Item(2))->Count(), 0);
    EXPECT_EQ((*loop1.handkeys().Item(3))->Count(), 1);
    ClsLoopInfo& loop2 = **c.loops().Item(NumberKey(2));
    ASSERT_NE(loop2.MultiKzs(), nullptr);
    EXPECT_EQ(loop2.MultiKzs()->Count(), 1);
    ASSERT_EQ(loop2.BroadCasts().Count(), 2);
    // Panel 2 holds one key. Its type 14 tells it from the 12 on panel 1, so swapped panels would
    // show here.
    EXPECT_EQ((*(*loop2.BroadCasts().Item(2))->begin())->BroadCastType(), 14);
    ASSERT_EQ(c.zones().Count(), 1);
    // A plain number is a position and NumberKey a key: the only zone has number 5 but sits at
    // position 1.
    EXPECT_EQ((*c.zones().Item(1))->Description(), QStringLiteral("一楼"));
    // EquationType sorts the three equation rows: 0 goes to the normal list, 1 to the gas list,
    // and the row with type 7 lands in neither.
    ASSERT_EQ(c.NormalEquations().Count(), 1);
    // The text is stored in two columns that are joined on loading: Content 'A' and contentadd 'B'
    // give "AB".
    EXPECT_EQ((*c.NormalEquations().Item(1))->Content(), QStringLiteral("AB"));
    EXPECT_EQ(c.GasEquations().Count(), 1);
}
} // namespace

TEST_F(En740Test, NewDriverDefaults)
{
    ClsControlInfoEn740 driver;
    EXPECT_EQ(driver.ControllerType(), 50);
    EXPECT_EQ(driver.MaxDevicesPerLoop(), 242);
    EXPECT_EQ(driver.bSaved(), QVariant(false));
    EXPECT_EQ(driver.loops().Count(), 0);
}

TEST_F(En740Test, ControllerWithoutRowIsNewWithZoneZero)
{
    // Cleared first, so that the flag checked below can only have been set by this load.
    ModPublic::g_bModified = false;
    FrmMsgBox::Unload();
    auto c = Load(4);
    // The wait line names the controller by its number; the name is not known before loading.
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("正在调入控制器:4-的数据，请稍后")))
        << FrmMsgBox::Text().toStdString();
    // A controller with no row counts as new: it is flagged for writing, marks the project as
    // modified and stays unsaved until the first save.
    EXPECT_EQ(c->ModifyFlag(), 1);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_TRUE(ModPublic::g_colControllers.Contains(NumberKey(4)));
    // No zoneinfo row exists either, so this zone was created by the driver and not read.
    ASSERT_EQ(c->zones().Count(), 1);
    EXPECT_EQ((*c->zones().Item(1))->Description(), QStringLiteral("分区 0"));
    EXPECT_EQ(c->bSaved(), QVariant(false));
    EXPECT_EQ(ModPublic::g_curController, c);
}

TEST_F(En740Test, LoadsEveryItemKindAndSurvivesSaveAndReload)
{
    Fill();
    auto c = Load(3);
    ExpectFixtureLoaded(*c);
    EXPECT_EQ(c->bSaved(), QVariant(true));

    // The controller to be saved is made the current one before Save, as in every test here that
    // saves.
    ModPublic::g_curController = c;
    ASSERT_TRUE(c->Save());
    // The saved driver is still listed under key 3. Emptying the list lets the second load start
    // as if nothing had been loaded, so its values can only come from the database.
    ModPublic::g_colControllers.Clear();
    auto reloaded = Load(3);
    ExpectFixtureLoaded(*reloaded);
}

TEST_F(En740Test, OldStandardTypeLoadsNoPeripheralPanels)
{
    Fill();
    QString error;
    // Only Principle changes. The multikzinfo and BroadCastinfo rows stay in the database, so the
    // empty panels below show that the controller type decides whether they are read.
    ASSERT_TRUE(ModPublic::g_objDatabase().Execute(
        QStringLiteral("update controllerinfo set Principle = 0 where controllerid = 3"), {}, &error));
    auto c = Load(3);
    EXPECT_EQ(c->ControllerType(), ClsControlInfo::kType7400);
    ClsLoopInfo& loop2 = **c->loops().Item(NumberKey(2));
    EXPECT_EQ(loop2.BroadCasts().Count(), 0);
    // MultiKzs returns a pointer that may be null, unlike BroadCasts, so both no panel set and an
    // empty one are accepted.
    EXPECT_TRUE(!loop2.MultiKzs() || loop2.MultiKzs()->Count() == 0);
}

TEST_F(En740Test, DeleteLeavesNoRowsBehind)
{
    Fill();
    auto c = Load(3);
    c->Delete();
    // The device on loop 9 and the equation of type 7 never reached memory, yet their rows must go
    // too. A delete that walked only the loaded items would leave them behind.
    for (const char* table : { "controllerinfo", "loopinfo", "deviceinfo", "keyinfo", "multikzinfo",
             "BroadCastinfo", "zoneinfo", "equationinfo" })
        EXPECT_EQ(Rows(QString::fromLatin1(table)), 0) << table;
    EXPECT_FALSE(ModPublic::g_colControllers.Contains(NumberKey(3)));
    // The deleted controller was the last one loaded; the current-controller pointer must not keep
    // it in use.
    EXPECT_EQ(ModPublic::g_curController, nullptr);
}

TEST_F(En740Test, FailedDeleteKeepsTheControllerListedInItsPlace)
{
    Fill();
    // A second controller makes the order in the list visible: with only one entry, a controller
    // taken out and put back would look the same as one left alone.
    Run({ "insert into controllerinfo (ControllerID, ID, ControllerType, ControllerName) values (4, 8, 50, 'B')" });
    auto c = Load(3);
    auto other = Load(4);
    ASSERT_EQ(ModPublic::g_colControllers.KeyAt(1), NumberKey(3));
    // The database refuses the controller row's delete (as a lock held by another program would): the
    // rows deleted before it roll back with it.
    QString error;
    ASSERT_TRUE(ModPublic::g_objDatabase().Execute(
        QStringLiteral("create trigger refuse_delete before delete on controllerinfo "
                       "begin select raise(abort, 'locked'); end"),
        {}, &error))
        << error.toStdString();

    EXPECT_FALSE(c->Delete());
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 2);
    // Removing controller 3 and adding it again at the end would give 4, 3 here instead of 3, 4.
    EXPECT_EQ(ModPublic::g_colControllers.KeyAt(1), NumberKey(3));
    EXPECT_EQ(ModPublic::g_colControllers.KeyAt(2), NumberKey(4));
    EXPECT_EQ(Rows(QStringLiteral("controllerinfo")), 1);
    // All three device rows are back: codes 1 and 3 on loop 1, and the one on loop 9 that was
    // never loaded.
    EXPECT_EQ(Rows(QStringLiteral("deviceinfo")), 3);
}

TEST_F(En740Test, FailedSaveRollsBackAndKeepsEveryFlag)
{
    Fill();
    auto c = Load(3);
    ModPublic::g_curController = c;
    ClsLoopInfo& loop1 = **c->loops().Item(NumberKey(1));
    // This is a reference into the controller's own collection, so the flag checked after the
    // failed save is that of the very object Save worked on.
    ClsDevInfo& device = **loop1.Devices().Item(NumberKey(1));
    ASSERT_TRUE(device.SetDescription(QStringLiteral("改过的")));
    // Marks the device as changed. If a failed save dropped this mark, the new description would
    // stay in memory and never reach the database.
    device.SetModifyFlag(2);
    // The devices are written before the zones; without a zone table the save fails after them.
    QString error;
    ASSERT_TRUE(ModPublic::g_objDatabase().Execute(QStringLiteral("drop table zoneinfo"), {}, &error));

    EXPECT_FALSE(c->Save());
    EXPECT_EQ(device.ModifyFlag(), 2); // written again by the next save
    Recordset rs;
    ASSERT_EQ(ModPublic::g_objDatabase().OpenRecordSet(
                  QStringLiteral(
                      "select * from deviceinfo where controllerid = 3 and LoopNumber = 1 and onecode = 1"),
                  rs),
        1);
    // The fixture's text and not the one set above: the device row written before the failure was
    // rolled back with the rest.
    EXPECT_EQ(rs.Value(QStringLiteral("Description")).toString(), QStringLiteral("烟感"));
    ModPublic::g_objDatabase().CloseRecordSet(rs);
}

namespace
{
// Every stored value of a loaded controller, one line per item in collection order, so that two loads
// can be compared field by field.
QStringList Snapshot(ClsControlInfo& c)
{
    // Names and descriptions are part of the text, so a difference shows up in the test output as
    // a readable line.
    QStringList out;
    // Turns each number into a string so that a whole line can be filled by one arg call. Chained
    // calls would search the text already inserted, and a description holding "%1" would be
    // replaced as well.
    auto n = [](long long v) { return QString::number(v); };
    out << QStringLiteral("controller %1 %2 %3 %4 %5 %6 %7")
               .arg(n(c.ID), n(c.ControllerID()), n(c.ControllerType()), c.ControllerName(), c.Description(),
                   n(c.StartZone()), n(c.TotalZone()));
    for (const auto& loop : c.loops()) {
        out << QStringLiteral("loop %1 %2 %3")
                   .arg(n(loop->LoopNumber()), loop->Description(), n(loop->ExistingFlag()));
        // The thirteenth value goes in by a second arg call, which fills the lowest marker left
        // over, %13. Since it is the modify flag, a reload must also bring back the same flag and
        // not just the same columns.
        for (const auto& d : loop->Devices())
            out << QStringLiteral("device %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13")
                       .arg(n(d->LoopNumber()), n(d->onecode()), d->DeviceNumber(), n(d->DeviceType()),
                           d->Description(), n(d->ZoneNumber()), n(d->DevProperty()), n(d->RegisteredFlag()),
                           n(d->trayroad()), n(d->traynum()), n(d->traycode()), n(d->ControllerID()))
                       .arg(n(d->ModifyFlag()));
        // Counts the panel's position, while the panel number stored in the key comes last on the
        // line; a panel put in the wrong place makes the two differ. An empty panel advances the
        // count but writes no line.
        int p = 0;
        for (const auto& panel : loop->handkeys()) {
            ++p;
            for (const auto& k : *panel)
                out << QStringLiteral("key %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
                           .arg(n(p), n(k->ID()), n(k->KeyNum()), k->DeviceNumber(), n(k->Devtype()),
                               n(k->DevAddress()), n(k->KeyType()), n(k->ZoneNum()), k->Description(),
                               n(k->loopnum()), n(k->panelnum()));
        }
        p = 0;
        // The pointer is null when the loop has no such panels; the loop then adds no line.
        if (MultiKzPanels* multi = loop->MultiKzs())
            for (const auto& panel : *multi) {
                ++p;
                for (const auto& m : *panel)
                    out << QStringLiteral("multikz %1 %2 %3 %4 %5 %6 %7")
                               .arg(n(p), n(m->KeyNo()), m->MultiKzNumber(), n(m->MultiKzType()),
                                   n(m->mkzProperty()), m->Description(), n(m->PanelNo()));
            }
        p = 0;
        for (const auto& panel : loop->BroadCasts()) {
            ++p;
            for (const auto& b : *panel)
                out << QStringLiteral("broadcast %1 %2 %3 %4 %5")
                           .arg(n(p), n(b->KeyNo()), b->BroadCastNumber(), n(b->BroadCastType()),
                               n(b->PanelNo()));
        }
    }
    for (const auto& z : c.zones())
        out << QStringLiteral("zone %1 %2 %3 %4")
                   .arg(n(z->ZoneNumber()), z->Description(), n(z->BackColor()), n(z->ForeColor()));
    // Normal equations come first, then gas ones. The type is printed too, so an equation that
    // moved to the other list changes the snapshot.
    for (const EquationList* list : { &c.NormalEquations(), &c.GasEquations() })
        for (const auto& e : *list)
            out << QStringLiteral("equation %1 %2 %3 %4 %5")
                       .arg(n(e->EquationID()), n(e->EquationType()), e->Content(), e->Description(),
                           e->NodeName());
    return out;
}

// A full new-standard controller with every item kind and a value in every column the loader reads.
const std::vector<std::string> kFullController = {
    "insert into controllerinfo (ControllerID, ID, ControllerType, Principle, ControllerName, Description, "
    "StartZone, TotalZone) values (3, 12, 50, 1, '全部', '说明', 0, 2)",
    "insert into loopinfo (ControllerID, LoopNumber, Description, ExistingFlag) values (3, 1, '一层', 1)",
    "insert into loopinfo (ControllerID, LoopNumber, Description, ExistingFlag) values (3, 4, '四层', 0)",
    "insert into deviceinfo values (3, '030101', 2, '感烟', 1, 1, 5, 1, '大厅', 1, 1, 1, 1, 2)",
    "insert into deviceinfo values (3, '030102', 3, '感温', 2, 1, 6, 0, '走廊', 0, 0, 0, 0, 3)",
    "insert into deviceinfo values (3, '030401', 2, '感烟', 1, 4, 5, 1, '楼梯', 0, 0, 0, 1, 2)",
    "insert into keyinfo (ID, ControllerID, DeviceNumber, DevAddress, Devtype, KeyNum, panelnum, loopnum, "
    "ZoneNum, KeyType, Description) values (1, 3, '030101', 1, 2, 1, 1, 1, 5, 1, '启泵')",
    "insert into keyinfo (ID, ControllerID, DeviceNumber, DevAddress, Devtype, KeyNum, panelnum, loopnum, "
    "ZoneNum, KeyType, Description) values (2, 3, '000000', 0, 0, 2, 1, 1, 0, 0, '')",
    "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzNumber, MultiKzType, "
    "mkzProperty, Description) values (3, 4, 1, 1, '030410', 3, 1, '排烟')",
    "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastNumber, BroadCastType) "
    "values (3, 4, 1, 1, '030420', 12)",
    "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastNumber, BroadCastType) "
    "values (3, 4, 2, 1, '030430', 14)",
    "insert into zoneinfo (ControllerID, ZoneNumber, BackColor, ForeColor, Description) values (3, 5, 255, "
    "0, '一区')",
    "insert into zoneinfo (ControllerID, ZoneNumber, BackColor, ForeColor, Description) values (3, 6, 0, "
    "65280, '二区')",
    "insert into equationinfo (ControllerID, EquationID, EquationType, NodeName, Description, Content) "
    "values (3, 1, 0, '', '联动一', '001\t03010102\t+\t03010203\t=\t0301160300\t')",
    "insert into equationinfo (ControllerID, EquationID, EquationType, NodeName, Description, Content) "
    "values (3, 2, 1, '', '气体', '002\t03010102\t=\t0301163700\t')",
};

// The controller is named as the tree shows it, not by its record number.
const QString kProblemHead = QStringLiteral("控制器 全部 的数据有误:");

// Rows that a controller stores wrongly, and the one line the message window gets about them.
struct LoadProblemCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Added on top of kFullController, never loaded alone.
    std::vector<std::string> rows;
    // The complete expected text, heading included; it is searched for as it stands.
    QString line;
};

// The rows and the message of the TypeTheCatalogueLacks case spell this number out again, so a
// change here has to be made there as well.
const QString kUnknownType = QStringLiteral("123");

// What counts as a duplicate or a missing loop depends on kFullController, which has loops 1 and
// 4, devices 1 and 2 on loop 1, device 1 on loop 4, zones 5 and 6, and equations 1 and 2. Changing
// those rows can alter the meaning of a case.
std::vector<LoadProblemCase> LoadProblemCases()
{
    std::vector<LoadProblemCase> cases;
    // Five rows point to loops 9 and 7, with 9 inserted first. The message names each loop once,
    // in rising order, and gathers devices, keys and multi-line points into one line.
    cases.push_back({ "MissingLoop",
        { "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType) values (3, 9, 1, 2)",
            "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType) values (3, 9, 2, 2)",
            "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType) values (3, 7, 1, 2)",
            "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum) values (1, 3, 9, 1, 1)",
            "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo) values (3, 9, 1, 1)" },
        kProblemHead + QStringLiteral("回路 7、9 不存在，属于这些回路的设备、手动键、多线制点没有调入") });
    // One duplicate of each of three kinds: device 1 on loop 1, zone 5 and normal equation 1. They
    // share one line instead of getting one each.
    cases.push_back({ "DuplicateKeys",
        { "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType, Description) "
          "values (3, 1, 1, 2, '第二个')",
            "insert into zoneinfo (ControllerID, ZoneNumber, Description) values (3, 5, '又一个')",
            "insert into equationinfo (ControllerID, EquationID, EquationType, Content) values (3, 1, 0, "
            "'x')" },
        kProblemHead + QStringLiteral("回路 1 一次码 1、分区 5、一般联动公式 1 重复，只调入了第一个") });
    cases.push_back({ "ManyDuplicatesOneLine",
        [] {
            std::vector<std::string> rows;
            // Codes 3 to 14 are free in kFullController, so the first copy of each loads normally
            // and only the second is a duplicate: 24 rows, 12 problems.
            for (int copy = 1; copy <= 2; ++copy)
                for (int a = 3; a <= 14; ++a)
                    rows.push_back("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType) "
                                   "values (3, 1, "
                        + std::to_string(a) + ", 2)");
            return rows;
        }(),
        [] {
            QStringList named;
            // Only the first ten duplicates, codes 3 to 12, are named; the total of 12 follows,
            // which keeps the line short however many there are.
            for (int a = 3; a <= 12; ++a)
                named << QStringLiteral("回路 1 一次码 %1").arg(a);
            return kProblemHead + named.join(QStringLiteral("、"))
                + QStringLiteral(" 等 12 处 重复，只调入了第一个");
        }() });
    // Two devices and one key use the type, and the key counts as well, which makes 3 places. Its
    // ID is 3 because kFullController already uses 1 and 2.
    cases.push_back({ "TypeTheCatalogueLacks",
        { "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType) values (3, 4, 5, 123)",
            "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType) values (3, 4, 6, 123)",
            "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, Devtype) values (3, 3, 1, 1, "
            "3, 123)" },
        kProblemHead + QStringLiteral("设备类型库中没有类型 123（共 3 处），按存储的类型显示") });
    // One equation of each list, so the line has to name the kind along with the number: 7 is a
    // normal equation, 8 a gas one.
    cases.push_back({ "EquationThatDoesNotParse",
        { "insert into equationinfo (ControllerID, EquationID, EquationType, Content) values (3, 7, 0, "
          "'007\tabc\t')",
            "insert into equationinfo (ControllerID, EquationID, EquationType, Content) values (3, 8, 1, "
            "'')" },
        kProblemHead + QStringLiteral("一般联动公式 7、气体联动公式 8 的内容不能解析，按存储的内容显示") });
    // Well formed as a panel may hold it, but with no condition device: it cannot be downloaded.
    cases.push_back({ "EquationThatCannotBeDownloaded",
        { "insert into equationinfo (ControllerID, EquationID, EquationType, Content) values (3, 9, 0, "
          "'009\t=\t01002013 00')" },
        kProblemHead + QStringLiteral("一般联动公式 9 的内容不完整，不能下载，按存储的内容显示") });
    return cases;
}

// The cast is there because QString::count returns a wider type than int in Qt 6.
int Occurrences(const QString& text, const QString& part)
{
    return static_cast<int>(text.count(part));
}
} // namespace

TEST_F(En740Test, SaveAndReloadKeepEveryStoredValue)
{
    // The deviceinfo rows of kFullController name no columns, so their values have to follow the
    // table's own column order and number.
    Run(kFullController);
    auto c = Load(3);
    const QStringList loaded = Snapshot(*c);
    // Without these counts, two snapshots that both lack the same items would still compare equal.
    // The filter keeps lines containing the text, and the space ends the leading word.
    ASSERT_EQ(loaded.filter(QStringLiteral("device ")).size(), 3);
    ASSERT_EQ(loaded.filter(QStringLiteral("key ")).size(), 2);
    ASSERT_EQ(loaded.filter(QStringLiteral("multikz ")).size(), 1);
    ASSERT_EQ(loaded.filter(QStringLiteral("broadcast ")).size(), 2);
    ASSERT_EQ(loaded.filter(QStringLiteral("equation ")).size(), 2);
    // Correct rows must cause no complaint. The bad-row cases build on the same data and rely on
    // every problem reported being their own.
    EXPECT_FALSE(FrmMsgBox::Text().contains(kProblemHead)) << FrmMsgBox::Text().toStdString();

    // Twice: the first save writes what was loaded, the second what the first reload gave.
    for (int round = 1; round <= 2; ++round) {
        ModPublic::g_curController = c;
        ASSERT_TRUE(c->Save()) << "round " << round;
        ModPublic::g_colControllers.Clear();
        c = Load(3);
        // Each round is compared with the very first load and not with the round before, so small
        // changes cannot add up unnoticed.
        EXPECT_EQ(
            Snapshot(*c).join(QLatin1Char('\n')).toStdString(), loaded.join(QLatin1Char('\n')).toStdString())
            << "round " << round;
    }
    // Counted in the tables because a snapshot cannot show a device written twice: the loader
    // keeps only the first of two rows with the same key.
    EXPECT_EQ(Rows(QStringLiteral("deviceinfo")), 3);
    EXPECT_EQ(Rows(QStringLiteral("keyinfo")), 2);
    EXPECT_EQ(Rows(QStringLiteral("zoneinfo")), 2);
    EXPECT_EQ(Rows(QStringLiteral("equationinfo")), 2);

    c->Delete();
    for (const char* table : { "controllerinfo", "loopinfo", "deviceinfo", "keyinfo", "multikzinfo",
             "BroadCastinfo", "zoneinfo", "equationinfo" })
        EXPECT_EQ(Rows(QString::fromLatin1(table)), 0) << table;
}

// Start-up reads the controllers' items ahead on worker threads, each with a connection of its own:
// what it loads must be what the driver reads for itself.
TEST_F(En740Test, StartUpReadAheadLoadsWhatTheDriverReadsItself)
{
    Run(kFullController);
    const QStringList direct = Snapshot(*Load(3));
    ModPublic::g_colControllers.Clear();
    // The driver is registered before LoadControllers, which is handed no driver by the test and
    // has to find one for the stored controller itself.
    ClsControlInfoEn740::RegisterDriver();
    ModPublic::LoadControllers();
    const auto* loaded = ModPublic::g_colControllers.Item(NumberKey(3));
    // Item gives a null pointer for a key that is not in the list, so this has to be checked
    // before the snapshot dereferences it.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Snapshot(**loaded).join(QLatin1Char('\n')).toStdString(),
        direct.join(QLatin1Char('\n')).toStdString());
}

// A read ahead that failed (here: a connection to a file without the project's tables) or that was
// made for another type is read again through the program's connection; the user sees no error.
TEST_F(En740Test, ItemsAReadAheadDidNotReadRightAreReadAgain)
{
    Run(kFullController);
    const QStringList direct = Snapshot(*Load(3));
    const QString name = QStringLiteral("en740-empty-project");
    {
        // Opening creates the file in the test's directory, with no tables in it, so the
        // connection itself works and only reading from it fails. The handle lives in its own
        // block because Qt wants no copy of a connection left when it is removed by name.
        QSqlDatabase empty = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        empty.setDatabaseName(m_dir.filePath(QStringLiteral("empty.db")));
        ASSERT_TRUE(empty.open());
        // The first pass has the right type but the connection without tables; the second has the
        // project's own connection but kType740, which is not what the stored row gives. Each pass
        // thus has one thing wrong.
        for (const int type : { ClsControlInfo::kType7400New, ClsControlInfo::kType740 }) {
            ModPublic::g_colControllers.Clear();
            FrmMsgBox::Unload();
            auto driver = std::make_shared<ClsControlInfoEn740>();
            driver->SetControllerType(type);
            driver->SetControllerID(3);
            // Type and number are set before this call, since they tell it what to read.
            // AddController comes after it and must notice that the items cannot be used.
            driver->ReadAhead(type == ClsControlInfo::kType740 ? ModPublic::g_objDatabase().DbConnection() : empty);
            driver->AddController();
            EXPECT_EQ(Snapshot(*driver).join(QLatin1Char('\n')).toStdString(),
                direct.join(QLatin1Char('\n')).toStdString())
                << "type " << type;
            EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误"))) << FrmMsgBox::Text().toStdString();
        }
        empty.close();
    }
    // Done after the block above, when the local handle is gone.
    QSqlDatabase::removeDatabase(name);
}

// Other connections do not see what an open transaction wrote: inside one, every driver reads its
// items through the program's own connection.
TEST_F(En740Test, StartUpInsideATransactionSeesItsUncommittedRows)
{
    Run(kFullController);
    ClsDatabase& db = ModPublic::g_objDatabase();
    ASSERT_TRUE(db.BeginTrans());
    Run({ "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType, Description) "
          "values (3, 1, 200, 2, '新设备')" });
    ClsControlInfoEn740::RegisterDriver();
    ModPublic::LoadControllers();
    // Rolled back before the checks, so that a failing ASSERT cannot leave the transaction open.
    // The loaded objects keep the new device in memory although its row is gone.
    db.RollbackTrans();
    const auto* loaded = ModPublic::g_colControllers.Item(NumberKey(3));
    ASSERT_NE(loaded, nullptr);
    const auto* loop = (*loaded)->loops().Item(NumberKey(1));
    ASSERT_NE(loop, nullptr);
    // Code 200 is not in kFullController, so finding it proves that the uncommitted row was read.
    const auto* device = (*loop)->Devices().Item(NumberKey(200));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ((*device)->Description(), QStringLiteral("新设备"));
}

// Takes the parameter interface alone and not TestWithParam, because En740Test already brings in
// the gtest base class and a second one would clash.
class En740LoadProblemTest : public En740Test, public ::testing::WithParamInterface<LoadProblemCase>
{
};

TEST_P(En740LoadProblemTest, LoadsAsStoredAndNamesTheProblemOnce)
{
    // If the catalogue ever gains this type, the test stops here instead of failing later over a
    // missing message.
    ASSERT_EQ(ClsDevInfo::CatalogueEntry(kUnknownType.toInt()), nullptr);
    Run(kFullController);
    Run(GetParam().rows);
    auto c = Load(3);
    const QString log = FrmMsgBox::Text();
    EXPECT_EQ(Occurrences(log, GetParam().line), 1) << log.toStdString();
    // The expected line contains this heading, so one of each means that nothing else was reported
    // about the controller.
    EXPECT_EQ(Occurrences(log, kProblemHead), 1) << log.toStdString();

    // The controller still loads whole; what it holds is as stored, the first of a duplicate winning.
    ASSERT_EQ(c->loops().Count(), 2);
    ClsLoopInfo& loop1 = **c->loops().Item(NumberKey(1));
    ClsLoopInfo& loop4 = **c->loops().Item(NumberKey(4));
    EXPECT_EQ((*loop1.Devices().Item(NumberKey(1)))->Description(), QStringLiteral("大厅"));
    EXPECT_EQ((*c->zones().Item(NumberKey(5)))->Description(), QStringLiteral("一区"));
    // At least 2, since some cases add equations of their own that load in spite of their faults.
    EXPECT_EQ(c->NormalEquations().Count() + c->GasEquations().Count() >= 2, true);
    // Only the TypeTheCatalogueLacks case has a device 5 on loop 4. It keeps the stored type and
    // is not given a substitute.
    if (const auto* odd = loop4.Devices().Item(NumberKey(5))) {
        EXPECT_EQ((*odd)->DeviceType(), kUnknownType.toInt());
    }
    // Only the EquationThatDoesNotParse case has a normal equation 7. Its text must stay as
    // stored, tabs included, so that it can be shown and is not lost.
    if (const auto* bad = c->NormalEquations().Item(NumberKey(7))) {
        EXPECT_EQ((*bad)->Content(), QStringLiteral("007\tabc\t"));
    }

    // Loading the project again, as start-up does (items read ahead), names the problem again, once.
    ModPublic::g_colControllers.Clear();
    // Empties the message box, so the count below covers the second load alone.
    FrmMsgBox::Unload();
    ClsControlInfoEn740::RegisterDriver();
    ModPublic::LoadControllers();
    ASSERT_NE(ModPublic::g_colControllers.Item(NumberKey(3)), nullptr);
    EXPECT_EQ(Occurrences(FrmMsgBox::Text(), GetParam().line), 1) << FrmMsgBox::Text().toStdString();
}

// Names each run after its case, for example MissingLoop, where gtest would otherwise use a bare
// index.
INSTANTIATE_TEST_SUITE_P(BadRows, En740LoadProblemTest, ::testing::ValuesIn(LoadProblemCases()),
    [](const ::testing::TestParamInfo<LoadProblemCase>& info) { return std::string(info.param.name); });
