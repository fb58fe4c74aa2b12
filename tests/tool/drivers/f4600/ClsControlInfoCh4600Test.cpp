/*
 * Tests the 4600 controller driver against a real project database: rows are inserted by SQL, a
 * driver loads them, and the test inspects the objects, saves, reloads or deletes. FullController
 * supplies the stored rows, Load builds and loads one driver, and Snapshot turns a loaded
 * controller into text so that two loads can be compared. Loaded drivers sit in the shared
 * collection g_colControllers under their number, so a test clears it before loading the same
 * number again. Tests that save first point g_curController at the driver.
 */
#include "ClsControlInfoCh4600.h"

#include "ClsBroadCast.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfoCh4600.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsLoopInfoCh4600.h"
#include "ClsMultiKz.h"
#include "ClsZoneInfoCh4600.h"
#include "ControllerDrivers.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ProjectDbTest.h"
#include "Recordset.h"
#include "StartupRegistries.h"
#include "clsDevInfoCh4600.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <typeindex>

namespace
{
// The controller number used by the rows of FullController; the device codes there start with the
// same number, as in '030101'.
const int kId = 3;
// An equation text longer than the Content column holds (255 characters): the rest is in contentadd.
const QString kLongHead = QStringLiteral("0001\t") + QStringLiteral("01000103\t+\t").repeated(23);
// The head alone has 5 + 23 * 11 = 258 characters and this tail has 22. A cut at 255 leaves the
// last three characters of the head, a tab, a plus and a tab, for contentadd, which then holds 25.
// The second part therefore begins with a tab, and trimming it on the way in or out would change
// the joined text.
const QString kLongTail = QStringLiteral("01000103\t=\t0100020300\t");

// A 4600 controller of the new standard (stored as 190 with Principle) with every item kind: loop 1 of
// 242 slots and loop 63 of 128, two hand-key panels, a multi-line panel, a broadcast and a telephone
// panel, two zones and a normal and a gas equation (one list for this family).
std::vector<QString> FullController()
{
    // Several values differ on purpose so that mix-ups show: the row ID is 12 while the controller
    // number is 3, and the device '036301' has onecode 128. Key 2 has the code '000000', which
    // stands for a key bound to no device.
    std::vector<QString> rows {
        "insert into controllerinfo (ControllerID, ID, ControllerType, Principle, ControllerName, "
        "Description, "
        "StartZone, TotalZone, TotalEquNormal, TotalLoop) values (3, 12, 190, 1, '全部', '说明', 1, 2, 9, 2)",
        "insert into loopinfo (ControllerID, LoopNumber, Description, ExistingFlag) values (3, 1, '一层', 1)",
        "insert into loopinfo (ControllerID, LoopNumber, Description, ExistingFlag) values (3, 63, '六十三', "
        "0)",
        "insert into deviceinfo (ControllerID, DeviceNumber, DeviceType, Description, DevProperty, "
        "LoopNumber, "
        "ZoneNumber, RegisteredFlag, trayroad, traynum, traycode, onecode) values (3, '030101', 2, '大厅', "
        "1, 1, 5, "
        "1, 1, 1, 1, 1)",
        "insert into deviceinfo (ControllerID, DeviceNumber, DeviceType, Description, DevProperty, "
        "LoopNumber, "
        "ZoneNumber, RegisteredFlag, onecode) values (3, '030102', 3, '走廊', 2, 1, 6, 0, 2)",
        "insert into deviceinfo (ControllerID, DeviceNumber, DeviceType, Description, LoopNumber, onecode, "
        "ZoneNumber, RegisteredFlag) values (3, '036301', 40, '楼梯', 63, 128, 5, 1)",
        "insert into keyinfo (ID, ControllerID, DeviceNumber, DevAddress, Devtype, KeyNum, panelnum, "
        "loopnum, "
        "ZoneNum, KeyType, Description) values (1, 3, '030101', 1, 2, 1, 1, 1, 5, 1, '启泵')",
        "insert into keyinfo (ID, ControllerID, DeviceNumber, DevAddress, Devtype, KeyNum, panelnum, "
        "loopnum, "
        "ZoneNum, KeyType, Description) values (2, 3, '000000', 0, 3, 2, 2, 1, 0, 0, '')",
        "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzNumber, MultiKzType, "
        "mkzProperty, Description) values (3, 1, 1, 1, '030110', 3, 1, '排烟')",
        "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastNumber, "
        "BroadCastType) "
        "values (3, 1, 1, 1, '030120', 12)",
        "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastNumber, "
        "BroadCastType) "
        "values (3, 1, 2, 1, '030130', 14)",
        "insert into zoneinfo (ControllerID, ZoneNumber, BackColor, ForeColor, Description) values (3, 5, "
        "255, "
        "0, '一区')",
        "insert into zoneinfo (ControllerID, ZoneNumber, BackColor, ForeColor, Description) values (3, 6, 0, "
        "65280, '二区')",
        "insert into equationinfo (ControllerID, EquationID, EquationType, NodeName, Description, Content) "
        "values (3, 2, 1, '', '气体', '0002\t03010102\t=\t0301163700\t')",
    };
    // Equation 1 is inserted after equation 2, so a load that kept the insertion order would list
    // them the wrong way round.
    rows.push_back(
        QStringLiteral("insert into equationinfo (ControllerID, EquationID, EquationType, Description, "
                       "Content, contentadd) values (3, 1, 0, '长', '%1', '%2')")
            .arg(kLongHead.left(255), kLongHead.mid(255) + kLongTail));
    return rows;
}

// Every stored value of a loaded controller, one line per item in collection order.
QStringList Snapshot(ClsControlInfo& c)
{
    // Only what is written here is compared between two loads, so a new stored field needs a place
    // in its line. The equation type is left out because a save stores 0 for each equation of this
    // family, also for equation 2, which was loaded with 1.
    QStringList out;
    // The arg overload that takes many values at once wants strings, hence the conversion. It
    // fills all markers in one pass, so a description that itself contains "%1" is not expanded
    // again.
    auto n = [](long long v) { return QString::number(v); };
    out << QStringLiteral("controller %1 %2 %3 %4 %5 %6 %7")
               .arg(n(c.ID), n(c.ControllerType()), c.ControllerName(), c.Description(), n(c.StartZone()),
                   n(c.TotalZone()), n(c.TotalLoop()));
    for (const auto& loop : c.loops()) {
        out << QStringLiteral("loop %1 %2 %3")
                   .arg(n(loop->LoopNumber()), loop->Description(), n(loop->ExistingFlag()));
        for (const auto& d : loop->Devices())
            out << QStringLiteral("device %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
                       .arg(n(d->LoopNumber()), n(d->onecode()), d->DeviceNumber(), n(d->DeviceType()),
                           d->Description(), n(d->ZoneNumber()), n(d->DevProperty()), n(d->RegisteredFlag()),
                           n(d->trayroad()), n(d->traynum()), n(d->traycode()));
        // Counts panels by position. The heading line is written for an empty panel too, so a gap
        // between panel numbers stays visible in the text.
        int p = 0;
        for (const auto& panel : loop->handkeys()) {
            ++p;
            out << QStringLiteral("panel of keys %1").arg(p);
            for (const auto& k : *panel)
                out << QStringLiteral("key %1 %2 %3 %4 %5 %6 %7 %8 %9")
                           .arg(n(k->ID()), n(k->KeyNum()), k->DeviceNumber(), n(k->Devtype()),
                               n(k->DevAddress()), n(k->KeyType()), n(k->ZoneNum()), k->Description(),
                               n(k->panelnum()));
        }
        // The multi-line panels come as a pointer that may be null, unlike the hand-key and
        // broadcast panels, so it is tested before the loop.
        if (MultiKzPanels* multi = loop->MultiKzs())
            for (const auto& panel : *multi)
                for (const auto& m : *panel)
                    out << QStringLiteral("multikz %1 %2 %3 %4 %5 %6")
                               .arg(n(m->PanelNo()), n(m->KeyNo()), m->MultiKzNumber(), n(m->MultiKzType()),
                                   n(m->mkzProperty()), m->Description());
        // Broadcast panels (type 12 in the seeded rows) and telephone panels (type 14) share this
        // one collection; the type in the line tells them apart.
        for (const auto& panel : loop->BroadCasts())
            for (const auto& b : *panel)
                out << QStringLiteral("broadcast %1 %2 %3 %4")
                           .arg(n(b->PanelNo()), n(b->KeyNo()), b->BroadCastNumber(), n(b->BroadCastType()));
    }
    for (const auto& z : c.zones())
        out << QStringLiteral("zone %1 %2 %3 %4")
                   .arg(n(z->ZoneNumber()), z->Description(), n(z->BackColor()), n(z->ForeColor()));
    for (const auto& e : c.Equations())
        out << QStringLiteral("equation %1 %2 %3").arg(n(e->EquationID()), e->Content(), e->Description());
    return out;
}

class Ch4600Test : public ProjectDbTest
{
protected:
    // Some tests register the driver for these types in a registry that outlives the test. Taking
    // all three out here keeps one test's registration from reaching the next; it also runs after
    // tests that registered nothing.
    void TearDown() override
    {
        for (int type : { 190, 193, 290 })
            ControllerDrivers::Unregister(type);
        ProjectDbTest::TearDown();
    }
    // Type and number must be set before AddController, which uses the number to find the stored
    // rows. The type passed in is only a starting value: a stored row with Principle set turns 190
    // into 290. AddController also enters the driver in g_colControllers.
    static std::shared_ptr<ClsControlInfoCh4600> Load(int id, int type = ClsControlInfo::kType4600)
    {
        auto driver = std::make_shared<ClsControlInfoCh4600>();
        driver->SetControllerType(type);
        driver->SetControllerID(id);
        driver->AddController();
        return driver;
    }
};
} // namespace

TEST_F(Ch4600Test, NewDriverHasTheFamilysDefaults)
{
    ClsControlInfoCh4600 driver;
    EXPECT_EQ(driver.ControllerType(), 190);
    EXPECT_EQ(driver.MaxDevicesPerLoop(), 242);
    EXPECT_EQ(driver.ControllerName(), QString());
    EXPECT_EQ(driver.bSaved(), QVariant(false));
    EXPECT_FALSE(driver.BDownload);
}

TEST_F(Ch4600Test, RegisteredForItsThreeTypes)
{
    ClsControlInfoCh4600::RegisterDriver();
    for (int type : { 190, 193, 290 }) {
        // Create returns a pointer to the base class, so the cast proves that the registry built
        // this family's class, and the next check proves that the driver was given the type asked
        // for, not its default 190.
        auto driver = std::dynamic_pointer_cast<ClsControlInfoCh4600>(ControllerDrivers::Create(type));
        ASSERT_NE(driver, nullptr) << type;
        EXPECT_EQ(driver->ControllerType(), type);
    }
}

TEST_F(Ch4600Test, ControllerWithoutRowIsNewWithZoneZero)
{
    // Drops message text left from before, so that the check below sees only what this load
    // writes.
    FrmMsgBox::Unload();
    auto c = Load(4, ClsControlInfo::kType4600Batch);
    // Loading writes no wait line.
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("正在调入控制器"))) << FrmMsgBox::Text().toStdString();
    // Flag 1 marks a record that has no row yet, in contrast to the 2 of a stored record that was
    // changed. The load also raises the global modified flag, since the new controller exists only
    // in memory.
    EXPECT_EQ(c->ModifyFlag(), 1);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_TRUE(ModPublic::g_colControllers.Contains(NumberKey(4)));
    EXPECT_EQ(c->ControllerType(), 193);
    ASSERT_EQ(c->zones().Count(), 1);
    // A plain integer given to Item is a position counted from 1, while NumberKey looks up by
    // number. Here position 1 holds the zone with number 0.
    auto zone = std::dynamic_pointer_cast<ClsZoneInfoCh4600>(*c->zones().Item(1));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->ZoneNumber(), 0);
    EXPECT_EQ(zone->Description(), QStringLiteral("分区 0"));
    EXPECT_EQ(zone->ModifyFlag(), 1);
    EXPECT_EQ(c->loops().Count(), 0);
    EXPECT_EQ(c->Equations().Count(), 0);
    EXPECT_EQ(c->bSaved(), QVariant(false));

    // Saved, it loads again as stored (a 193 too).
    ModPublic::g_curController = c;
    // The first save of a controller without a row must insert both it and its zone 0. The reload
    // below then finds them, which shows as bSaved changing from false to true.
    ASSERT_TRUE(c->Save());
    ModPublic::g_colControllers.Clear();
    auto reloaded = Load(4, ClsControlInfo::kType4600Batch);
    EXPECT_EQ(reloaded->ControllerType(), 193);
    EXPECT_EQ(reloaded->bSaved(), QVariant(true));
    EXPECT_EQ(reloaded->zones().Count(), 1);
}

TEST_F(Ch4600Test, LoadsEveryItemKindIntoTheFamilysRecords)
{
    Run(FullController());
    auto c = Load(kId);
    EXPECT_EQ(c->ControllerType(), ClsControlInfo::kType4600New);
    // This is the ID column of the row, not the controller number 3.
    EXPECT_EQ(c->ID, 12);
    EXPECT_EQ(c->bSaved(), QVariant(true));
    EXPECT_EQ(c->TotalEquNormal(), 0); // the stored count is not kept
    ASSERT_EQ(c->loops().Count(), 2);
    // Item gives a pointer to the stored shared pointer, hence the extra dereference. The casts in
    // this test check that the loader creates the family's own classes, since base class objects
    // would hold the same values and pass the other checks.
    auto loop1 = std::dynamic_pointer_cast<ClsLoopInfoCh4600>(*c->loops().Item(NumberKey(1)));
    ASSERT_NE(loop1, nullptr);
    EXPECT_EQ(loop1->Devices().Count(), 2);
    EXPECT_NE(std::dynamic_pointer_cast<clsDevInfoCh4600>(*loop1->Devices().Item(1)), nullptr);
    ASSERT_EQ(loop1->handkeys().Count(), 2);
    EXPECT_NE(std::dynamic_pointer_cast<ClsKeyInfoCh4600>(*(*loop1->handkeys().Item(1))->Item(1)), nullptr);
    ASSERT_NE(loop1->MultiKzs(), nullptr);
    EXPECT_EQ(loop1->MultiKzs()->Count(), 1);
    ASSERT_EQ(loop1->BroadCasts().Count(), 2);
    // Panel 2 is the telephone panel, found in the same list as the broadcast panel.
    EXPECT_EQ((*(*loop1->BroadCasts().Item(2))->begin())->BroadCastType(), 14);
    ClsLoopInfo& loop63 = **c->loops().Item(NumberKey(63));
    // Devices are keyed by onecode, not by the device code: slot 128 is the device '036301'.
    ASSERT_NE(loop63.Devices().Item(NumberKey(128)), nullptr);

    // One list of equations, normal and gas alike, in number order; the long text joined.
    EXPECT_EQ(c->NormalEquations().Count(), 0);
    EXPECT_EQ(c->GasEquations().Count(), 0);
    ASSERT_EQ(c->Equations().Count(), 2);
    auto first = std::dynamic_pointer_cast<ClsEquationInfoCh4600>(*c->Equations().Item(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Content(), kLongHead + kLongTail);
    // The gas equation keeps its stored type 1 while loaded; it only moves behind equation 1
    // because of its number.
    EXPECT_EQ((*c->Equations().Item(2))->EquationID(), 2);
    EXPECT_EQ((*c->Equations().Item(2))->EquationType(), 1);
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误"))) << FrmMsgBox::Text().toStdString();
}

TEST_F(Ch4600Test, SaveAndReloadKeepEveryStoredValue)
{
    Run(FullController());
    auto c = Load(kId);
    const QStringList loaded = Snapshot(*c);
    // These counts keep the comparison below from passing on two equally empty loads. The filter
    // matches part of a line, and "key " with its space does not match the headings "panel of keys
    // 1".
    ASSERT_EQ(loaded.filter(QStringLiteral("device ")).size(), 3);
    ASSERT_EQ(loaded.filter(QStringLiteral("key ")).size(), 2);
    ASSERT_EQ(loaded.filter(QStringLiteral("equation ")).size(), 2);

    // Twice: the first save writes what was loaded, the second what the first reload gave.
    for (int round = 1; round <= 2; ++round) {
        ModPublic::g_curController = c;
        ASSERT_TRUE(c->Save()) << "round " << round;
        EXPECT_EQ(c->bSaved(), QVariant(true));
        // Without this the number would still be taken by the driver just saved, and the load
        // would not start from the database.
        ModPublic::g_colControllers.Clear();
        c = Load(kId);
        EXPECT_EQ(
            Snapshot(*c).join(QLatin1Char('\n')).toStdString(), loaded.join(QLatin1Char('\n')).toStdString())
            << "round " << round;
    }
    // The counts equal the seeded ones after two saves, so a save that inserted new rows beside
    // the old ones would be caught here even if the loaded objects looked right.
    EXPECT_EQ(Rows("deviceinfo"), 3);
    EXPECT_EQ(Rows("keyinfo"), 2);
    EXPECT_EQ(Rows("multikzinfo"), 1);
    EXPECT_EQ(Rows("BroadCastinfo"), 2);
    EXPECT_EQ(Rows("zoneinfo"), 2);
    // Every equation of the family is stored as a normal equation; a long text goes on in contentadd.
    EXPECT_EQ(
        Count(QStringLiteral("select * from equationinfo where controllerid = 3 and EquationType = 0")), 2);
    EXPECT_EQ(Count(QStringLiteral("select * from equationinfo where controllerid = 3 and EquationID = 1 and "
                                   "length(Content) = 255 and contentadd is not null")),
        1);
    // The stored row keeps the new standard as 190 with Principle.
    EXPECT_EQ(
        Count(QStringLiteral("select * from controllerinfo where controllerid = 3 and ControllerType = 190 "
                             "and Principle = 1")),
        1);

    // Delete has to empty all eight tables and take the driver out of the collection. The test has
    // not set g_curController again since the last reload, yet it must be null afterwards.
    c->Delete();
    for (const char* table : { "controllerinfo", "loopinfo", "deviceinfo", "keyinfo", "multikzinfo",
             "BroadCastinfo", "zoneinfo", "equationinfo" })
        EXPECT_EQ(Rows(table), 0) << table;
    EXPECT_FALSE(ModPublic::g_colControllers.Contains(NumberKey(kId)));
    EXPECT_EQ(ModPublic::g_curController, nullptr);
}

// How each stored type and Principle loads: Principle makes any 4600 row a 290, and only a 290 gets
// its multi-line and broadcast/telephone panels (the rows of the others stay stored).
TEST_F(Ch4600Test, StoredTypeAndPrincipleChooseTypeAndPanels)
{
    struct Case {
        int storedType;
        int principle;
        int loadedType;
        // The number of multi-line panels expected in loop 1. The seeded rows hold one multi-line
        // panel and two panels in BroadCastinfo, so the broadcast count is twice this: 193 with
        // Principle 1 gives 1 and 2, and 193 with 0 gives 0 and 0.
        int peripheralPanels;
    };
    const Case cases[] = { { 190, 0, 190, 0 }, { 190, 1, 290, 1 }, { 193, 0, 193, 0 }, { 193, 1, 290, 1 } };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.storedType << "/" << k.principle);
        Run(FullController());
        Run({ QStringLiteral(
            "update controllerinfo set ControllerType = %1, Principle = %2 where controllerid = 3")
                  .arg(k.storedType)
                  .arg(k.principle) });
        auto c = Load(kId, k.storedType);
        EXPECT_EQ(c->ControllerType(), k.loadedType);
        ClsLoopInfo& loop1 = **c->loops().Item(NumberKey(1));
        EXPECT_EQ(loop1.MultiKzs() ? loop1.MultiKzs()->Count() : 0, k.peripheralPanels);
        EXPECT_EQ(loop1.BroadCasts().Count(), 2 * k.peripheralPanels);
        // Hand-key panels load for each of the four cases, whatever the type.
        EXPECT_EQ(loop1.handkeys().Count(), 2);
        ModPublic::g_curController = c;
        ASSERT_TRUE(c->Save());
        // In the rounds that load as 190 or 193 the save runs with no such panels in memory. A
        // save that rewrote these tables from memory alone would delete the user's rows.
        EXPECT_EQ(Rows("multikzinfo"), 1);
        EXPECT_EQ(Rows("BroadCastinfo"), 2);
        // The next round inserts the same rows and loads the same number, so both the tables and
        // the collection have to be empty again.
        c->Delete();
        ModPublic::g_colControllers.Clear();
    }
}

TEST_F(Ch4600Test, HandKeyPanelsLoadAtTheirStoredNumbers)
{
    Run(FullController());
    // Moves the only key of panel 2 to panel 3. The loop then has two stored panels but a highest
    // number of 3, and the position in the collection must go on matching the panel number.
    Run({ QStringLiteral("update keyinfo set panelnum = 3 where controllerid = 3 and ID = 2") });
    auto c = Load(kId);
    ClsLoopInfo& loop1 = **c->loops().Item(NumberKey(1));
    // Panels 1 and 3 stored: each at its number, an empty panel 2 between.
    ASSERT_EQ(loop1.handkeys().Count(), 3);
    EXPECT_EQ((*loop1.handkeys().Item(1))->Count(), 1);
    EXPECT_EQ((*loop1.handkeys().Item(2))->Count(), 0);
    EXPECT_EQ((*loop1.handkeys().Item(3))->Count(), 1);
}

// A save that fails half-way writes nothing: the equations and zones it had deleted are back, and the
// user reads why.
TEST_F(Ch4600Test, FailedSaveRollsBackAndLosesNoEquation)
{
    Run(FullController());
    auto c = Load(kId);
    ModPublic::g_curController = c;
    ClsDevInfo& device = **(*c->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(1));
    ASSERT_TRUE(device.SetDescription(QStringLiteral("改过的")));
    // The test sets the changed mark itself, so that the save has a device to write and the mark
    // can be checked after the failure.
    device.SetModifyFlag(2);
    // Equations are written before zones; without the zone table the save fails after them.
    Run({ QStringLiteral("drop table zoneinfo") });

    EXPECT_FALSE(c->Save());
    // The mark must survive the failed save. If it were cleared before the commit, the next save
    // would take the device as already stored and the edit would be lost.
    EXPECT_EQ(device.ModifyFlag(), 2);
    EXPECT_FALSE(ModPublic::g_bSaving);
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误:"))) << FrmMsgBox::Text().toStdString();
    // Both the equations and the device text must be as they were before the save, which shows
    // that the steps share one transaction.
    EXPECT_EQ(Rows("equationinfo"), 2);
    EXPECT_EQ(
        Count(QStringLiteral("select * from deviceinfo where controllerid = 3 and Description = '大厅'")), 1);
}

TEST_F(Ch4600Test, StartUpLoadsEveryFamilyTypeWithThisDriver)
{
    Run(FullController());
    Run({ QStringLiteral(
              "insert into controllerinfo (ControllerID, ID, ControllerType, Principle) values (4, 4, "
              "193, 0)"),
        QStringLiteral(
            "insert into controllerinfo (ControllerID, ID, ControllerType, Principle) values (5, 5, "
            "190, 0)") });
    // Must come before LoadControllers, which picks a driver by the stored type. Controllers 4 and
    // 5 have no loops, zones or equations, so the load must also cope with a bare controller row.
    ClsControlInfoCh4600::RegisterDriver();
    ModPublic::LoadControllers();
    // Controller 3 is stored as 190 with Principle 1 and so is expected as 290; the other two have
    // Principle 0 and keep their stored type.
    for (const auto& [id, type] : std::vector<std::pair<int, int>> { { 3, 290 }, { 4, 193 }, { 5, 190 } }) {
        const auto* loaded = ModPublic::g_colControllers.Item(NumberKey(id));
        ASSERT_NE(loaded, nullptr) << id;
        EXPECT_NE(std::dynamic_pointer_cast<ClsControlInfoCh4600>(*loaded), nullptr) << id;
        EXPECT_EQ((*loaded)->ControllerType(), type) << id;
    }
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("尚未提供"))) << FrmMsgBox::Text().toStdString();
}

TEST_F(Ch4600Test, CopyLoopsPastesOnlyTheSlotsBothLoopsHave)
{
    Run(FullController());
    Run({ QStringLiteral(
        "insert into deviceinfo (ControllerID, DeviceNumber, DeviceType, Description, "
        "LoopNumber, onecode, ZoneNumber, RegisteredFlag) values (3, '030128', 4, '末端', 1, "
        "128, 6, 1)") });
    auto c = Load(kId);
    auto source = *c->loops().Item(NumberKey(1));
    auto target = *c->loops().Item(NumberKey(63));
    // Loop 1 holds addresses 1, 2 and 128, loop 63 (128 addresses) only 128: the paste pairs the
    // devices by address, so address 128 takes loop 1's address 128 and nothing else is made or changed.
    // Loop 63 takes type 40 only: its device keeps that type and takes the description and zone.
    ModPublic::g_curController = c;
    // From here the test sets by hand the state that CopyLoops works from: the current loop as the
    // target, the copied loop with its controller family, and the source in cloneloops.
    ModPublic::g_curLoop = target;
    ModPublic::g_copiedLoop = source;
    const ClsControlInfo& copiedFrom = *c;
    // Applied to a reference to a polymorphic object, typeid gives the type of the actual object,
    // here ClsControlInfoCh4600, even though the reference is to the base class.
    ModPublic::g_copiedLoopFamily = std::type_index(typeid(copiedFrom));
    c->cloneloops().Add(source);
    c->CopyLoops();
    // The paste uses up the list, so a second paste does not repeat this source.
    EXPECT_EQ(c->cloneloops().Count(), 0);
    EXPECT_EQ(target->Devices().Count(), 1);
    ClsDevInfo& pasted = **target->Devices().Item(NumberKey(128));
    EXPECT_EQ(pasted.Description(), QStringLiteral("末端"));
    EXPECT_EQ(pasted.DeviceType(), 40);
    EXPECT_EQ(pasted.ZoneNumber(), 6);
    EXPECT_EQ(pasted.DeviceNumber(), QStringLiteral("036301")); // the code stays
    EXPECT_EQ(pasted.ModifyFlag(), 2);
    // These globals hold shared pointers to the loops; resetting them keeps the loops from living
    // on into later tests as something still waiting to be pasted.
    ModPublic::g_copiedLoop.reset();
    ModPublic::g_copiedLoopFamily.reset();
    ModPublic::g_curLoop.reset();
}

// A save changes no binding the user did not change: a device row naming a free key, as an older file
// may hold it, leaves the key as stored; a binding to a key that no panel holds is passed over and the
// save goes on.
TEST_F(Ch4600Test, SaveKeepsStoredBindingsAndPassesOverDanglingBindings)
{
    // A device names its key by trayroad, traynum and traycode, that is loop, panel and key. The
    // updates make device 1 name 1-2-2, a key that exists but holds the free code '000000', and
    // device 2 name 1-4-9, although the loop has no panel 4.
    Run(FullController());
    Run({ QStringLiteral(
              "update deviceinfo set traynum = 2, traycode = 2 where controllerid = 3 and onecode = 1 and "
              "LoopNumber = 1"),
        QStringLiteral("update deviceinfo set trayroad = 1, traynum = 4, traycode = 9 where controllerid = 3 "
                       "and onecode = 2 and LoopNumber = 1") });
    auto c = Load(kId);
    ModPublic::g_curController = c;
    ASSERT_TRUE(c->Save());
    // Had the save bound the key to device 1, the row would now hold '030101' and type 2 instead
    // of the free code and type 3.
    EXPECT_EQ(Count(QStringLiteral("select * from keyinfo where controllerid = 3 and loopnum = 1 and "
                                   "panelnum = 2 and ID = 2 and DeviceNumber = '000000' and Devtype = 3")),
        1);
    EXPECT_EQ(Rows("keyinfo"), 2); // no key made for the dangling binding
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误"))) << FrmMsgBox::Text().toStdString();
}

// Start-up reads the controllers' items ahead on worker threads: what it loads for a 4600 is what the
// driver reads for itself, also for a 193 stored with Principle (read ahead as a 193, loaded as a 290).
TEST_F(Ch4600Test, StartUpReadAheadLoadsWhatTheDriverReadsItself)
{
    for (int storedType : { 190, 193 }) {
        SCOPED_TRACE(storedType);
        Run(FullController());
        Run({ QStringLiteral("update controllerinfo set ControllerType = %1 where controllerid = 3")
                  .arg(storedType) });
        // Taken as text before the collection is cleared, so the comparison does not depend on the
        // first driver staying alive.
        const QStringList direct = Snapshot(*Load(kId, storedType));
        ModPublic::g_colControllers.Clear();
        ClsControlInfoCh4600::RegisterDriver();
        ModPublic::LoadControllers();
        const auto* loaded = ModPublic::g_colControllers.Item(NumberKey(kId));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(Snapshot(**loaded).join(QLatin1Char('\n')).toStdString(),
            direct.join(QLatin1Char('\n')).toStdString());
        // Both rounds have Principle 1 and must load as 290 with the one multi-line point. Without
        // this check two snapshots that both lacked the panel would count as equal.
        EXPECT_TRUE(direct.filter(QStringLiteral("multikz ")).size() == 1);
        (*loaded)->Delete();
        ModPublic::g_colControllers.Clear();
    }
}
