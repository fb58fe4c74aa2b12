/*
 * Checks how ClsControlInfoVa310 creates, loads, saves and deletes controllers of types 20 and 220
 * in a project database. Stored controllers start as SQL rows from Fixture, new ones from a type
 * and an address; both go through Load, which ends in AddController, and the results are read from
 * the driver's lists and from row counts in the tables. Snapshot turns a controller into text, so
 * that the states before and after a save compare as a whole. The tests share ModPublic's
 * controller collection and modified flag, which they reset before a load whose effect on them is
 * checked.
 */
#include "ClsControlInfoVa310.h"

#include "ClsBroadCast.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "ClsZoneInfo.h"
#include "ControllerDrivers.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ProjectDbTest.h"
#include "ModelDrivers.h"
#include "Recordset.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{
// A 310 controller with every item kind: stored as type 20, with Principle set it is a 220 (loop-1
// broadcast panels 1 and 3, panel 2 having no row, and multi-line points). A second controller (9)
// shows that the saves and the delete touch only their own rows.
std::vector<std::string> Fixture(bool principle)
{
    // The tests count on these rows: controller 3 has three devices, three keys, two zones, two
    // equations, two repeaters, one net node, two multi-line points and three broadcast points. A
    // row added here changes the expected numbers below. Several rows leave out columns, so
    // loading nulls is covered too.
    return {
        "insert into controllerinfo (ControllerID, ID, ControllerType, Principle, ControllerName, "
        "Description, StartZone, TotalZone) values (3, 5, 20, "
            + std::string(principle ? "1" : "0") + ", '主机', '一号楼', 1, 4)",
        "insert into loopinfo (ControllerID, LoopNumber, Description, ExistingFlag) values (3, 1, '回路 "
        "001', 1)",
        "insert into loopinfo (ControllerID, LoopNumber, Description) values (3, 2, '二回路')",
        "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, Description, "
        "ZoneNumber, DevProperty, RegisteredFlag, traycode) values (3, 1, 1, '501001', 2, '烟感', 5, 1, 1, "
        "3)",
        "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
        "RegisteredFlag) "
        "values (3, 1, 2, '501002', 23, 0)",
        "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType) "
        "values (3, 2, 7, '502007', 3)",
        "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType, ZoneNum) "
        "values (1, 3, 1, 0, 1, 1, 5)",
        "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType, DevAddress, "
        "DeviceNumber, "
        "Devtype, Description) values (2, 3, 1, 0, 2, 2, 1, '501001', 2, '启泵')",
        "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType) values (3, 3, 1, 0, 3, "
        "3)",
        "insert into zoneinfo (ControllerID, ZoneNumber, Description, ForeColor, BackColor) "
        "values (3, 0, '分区 0', 0, 16777215)",
        "insert into zoneinfo (ControllerID, ZoneNumber, Description, ForeColor, BackColor) "
        "values (3, 5, '一楼', 255, 16776960)",
        // Equation 1 is stored across Content and contentadd.
        "insert into equationinfo (ControllerID, EquationID, EquationType, Content, contentadd) "
        "values (3, 1, 0, '001\t50100102\t=\t', '5010020200')",
        "insert into equationinfo (ControllerID, EquationID, EquationType, Content) "
        "values (3, 2, 1, '002\t50100102\t=\t5010023700')",
        "insert into repeaterinfo (ControllerID, SerialNumber, DeviceNumber, Description) "
        "values (3, 1, '123456', '一楼显示盘')",
        "insert into repeaterinfo (ControllerID, SerialNumber, DeviceNumber) values (3, 2, '000000')",
        "insert into netnodeinfo (ControllerID, SerialNumber, DeviceNumber, Description) "
        "values (3, 1, '654321', '节点')",
        "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzNumber, MultiKzType, "
        "mkzProperty, Description) values (3, 1, 1, 1, '501001', 21, 1, '风机')",
        "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzNumber, MultiKzType, "
        "Description) values (3, 1, 1, 2, '501002', 22, '排烟')",
        "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastNumber, "
        "BroadCastType) "
        "values (3, 1, 1, 1, '501010', 12)",
        "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastNumber, "
        "BroadCastType) "
        "values (3, 1, 1, 2, '501011', 12)",
        "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastNumber, "
        "BroadCastType) "
        "values (3, 1, 3, 1, '501012', 14)",
        // Another controller's rows.
        "insert into controllerinfo (ControllerID, ID, ControllerType, ControllerName) values (9, 9, 20, "
        "'乙')",
        "insert into zoneinfo (ControllerID, ZoneNumber, Description) values (9, 1, '乙一')",
        "insert into equationinfo (ControllerID, EquationID, Content) values (9, 1, '001')",
    };
}

// The load test expects no row of controller 3 in these tables after the delete. A table that
// takes part in the delete must stand here to be checked.
const char* const kTables[] = { "controllerinfo", "loopinfo", "deviceinfo", "keyinfo", "zoneinfo",
    "equationinfo", "repeaterinfo", "netnodeinfo", "multikzinfo", "BroadCastinfo" };

// Each test fills the tables itself with Run, because some need a 20, some a 220 and one no stored
// rows for its controller.
class Va310Test : public ProjectDbTest
{
protected:
    // A type of 0 means a stored controller: only the ID is set, and the type comes from the row,
    // as Load(3) shows. With a type given, as in Load(4, 220, 5), the controller is set up as a
    // new one with that address.
    static std::shared_ptr<ClsControlInfoVa310> Load(int id, int type = 0, int address = 0)
    {
        auto driver = std::make_shared<ClsControlInfoVa310>();
        driver->SetControllerID(id);
        if (type != 0) {
            driver->SetControllerType(type);
            driver->ID = address;
            // ModifyFlag 1 marks the controller as new, so that AddController gives it default
            // items. The failed-read test relies on this mark staying off a controller whose row
            // could not be read.
            driver->SetModifyFlag(1);
        }
        // This must come last, as it fills the lists from the ID, type, address and flag set
        // above.
        driver->AddController();
        return driver;
    }
};

// Everything a controller holds, one line per item, as text.
QStringList Snapshot(ClsControlInfo& c)
{
    // Items go out in the order of their lists, so a reload that changes the order fails the
    // comparison as well. Each line starts with its kind and a blank, which the load test filters
    // by to count the items.
    QStringList out;
    // The form of arg with several values takes strings, so numbers are converted first. It fills
    // its markers in one pass, which keeps a percent sign in a description from being taken for a
    // later marker.
    auto n = [](long long v) { return QString::number(v); };
    out << QStringLiteral("controller %1 %2 %3 %4 %5 %6 %7")
               .arg(n(c.ID), n(c.ControllerID()), n(c.ControllerType()), c.ControllerName(), c.Description(),
                   n(c.StartZone()), n(c.TotalZone()));
    for (const auto& loop : c.loops()) {
        out << QStringLiteral("loop %1 %2 %3")
                   .arg(n(loop->LoopNumber()), loop->Description(), n(loop->ExistingFlag()));
        for (const auto& d : loop->Devices())
            out << QStringLiteral("device %1 %2 %3 %4 %5 %6 %7 %8 %9")
                       .arg(n(d->LoopNumber()), n(d->onecode()), d->DeviceNumber(), n(d->DeviceType()),
                           d->Description(), n(d->ZoneNumber()), n(d->DevProperty()), n(d->RegisteredFlag()),
                           n(d->traycode()));
        int p = 0;
        // p counts places in the list, including empty panels, while PanelNo is the point's own
        // number; both are printed so that a shift shows. With panel 2 empty, the point of panel 3
        // still gives "broadcast 3 1 501012 14 3".
        for (const auto& panel : loop->BroadCasts()) {
            ++p;
            for (const auto& b : *panel)
                out << QStringLiteral("broadcast %1 %2 %3 %4 %5")
                           .arg(n(p), n(b->KeyNo()), b->BroadCastNumber(), n(b->BroadCastType()),
                               n(b->PanelNo()));
        }
    }
    // The first call fills %1 to %9 and leaves %10, which the second call then fills with the
    // panel number.
    for (const auto& k : c.handkeys())
        out << QStringLiteral("key %1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                   .arg(n(k->ID()), n(k->KeyNum()), n(k->KeyType()), n(k->DevAddress()), k->DeviceNumber(),
                       n(k->Devtype()), n(k->ZoneNum()), k->Description(), n(k->loopnum()))
                   .arg(n(k->panelnum()));
    for (const auto& z : c.zones())
        out << QStringLiteral("zone %1 %2 %3 %4")
                   .arg(n(z->ZoneNumber()), z->Description(), n(z->ForeColor()), n(z->BackColor()));
    for (const auto& e : c.Equations())
        out << QStringLiteral("equation %1 %2 %3")
                   .arg(n(e->EquationID()), e->Content(), n(e->EquationType()));
    for (const auto& r : c.Repeaters())
        out << QStringLiteral("repeater %1 %2 %3")
                   .arg(n(r->SerialNumber()), r->DeviceNumber(), r->Description());
    for (const auto& r : c.NetNodes())
        out << QStringLiteral("netnode %1 %2 %3")
                   .arg(n(r->SerialNumber()), r->DeviceNumber(), r->Description());
    for (const auto& m : c.MultiKzs())
        out << QStringLiteral("multikz %1 %2 %3 %4 %5 %6 %7")
                   .arg(n(m->KeyNo()), m->MultiKzNumber(), n(m->MultiKzType()), n(m->mkzProperty()),
                       // An empty description is stored as one blank, as the point's save writes it.
                       m->Description().isEmpty() ? QStringLiteral(" ") : m->Description(),
                       n(m->LoopNumber()), n(m->PanelNo()));
    return out;
}
} // namespace

// Both types must lead to the same driver class, and the created driver must already carry the
// type it was asked for.
TEST_F(Va310Test, DriversAreRegisteredForBothTypes)
{
    ModelDrivers::RegisterAll();
    for (const int type : { 20, 220 }) {
        // The cast gives null if another class is registered for the type, so the assertion stands
        // before the first use of the driver.
        const auto driver = std::dynamic_pointer_cast<ClsControlInfoVa310>(ControllerDrivers::Create(type));
        ASSERT_NE(driver, nullptr) << type;
        EXPECT_EQ(driver->ControllerType(), type);
    }
    // The registrations are kept outside the test object, so the two entries are taken out by
    // hand.
    ControllerDrivers::Unregister(20);
    ControllerDrivers::Unregister(220);
}

// A new controller gets its default items without any stored rows, and how many depends on its
// type: a 220 has 248 devices in the loop and 14 multi-line points, a 20 has 242 and none.
TEST_F(Va310Test, NewControllerGetsTheItemsOfItsType)
{
    struct Case {
        int type;
        int address;
        int devices;
        const char* first;
        const char* last;
        int multiKz;
    };
    // A device number is one digit for the address, two for the loop and three for the device:
    // address 5, loop 1, device 242 gives 501242. The last case has an address of two digits, and
    // 12 appears as 9, giving 901001.
    const Case cases[] = {
        { 20, 5, 242, "501001", "501242", 0 },
        { 220, 5, 248, "501001", "501248", 14 },
        { 20, 12, 242, "901001", "901242", 0 },
    };
    for (const Case& k : cases) {
        // The passes share ID 4, so the controller of the pass before has to leave the collection.
        // The flag is cleared as well, so that finding it true below proves that this load set it.
        ModPublic::g_colControllers.Clear();
        ModPublic::g_bModified = false;
        auto c = Load(4, k.type, k.address);
        SCOPED_TRACE(k.type);
        EXPECT_EQ(c->ModifyFlag(), 1);
        EXPECT_EQ(c->bSaved(), QVariant(false));
        EXPECT_TRUE(ModPublic::g_bModified);
        EXPECT_FALSE(c->LoadFailed());
        EXPECT_EQ(c->MaxDevices(), k.devices);
        EXPECT_EQ(c->MaxDevicesPerLoop(), 242); // the record's field is not the driver's count
        ASSERT_EQ(c->zones().Count(), 1);
        EXPECT_EQ((*c->zones().Item(1))->Description(), QStringLiteral("分区 0"));
        ASSERT_EQ(c->loops().Count(), 1);
        // Item gives a pointer to the stored shared pointer, hence the two stars. A plain number
        // is a position counted from 1, while NumberKey looks an item up by its key.
        ClsLoopInfo& loop = **c->loops().Item(1);
        EXPECT_EQ(loop.Description(), QStringLiteral("回路 001"));
        ASSERT_EQ(loop.Devices().Count(), k.devices);
        EXPECT_EQ((*loop.Devices().Item(1))->DeviceNumber(), QString::fromLatin1(k.first));
        EXPECT_EQ((*loop.Devices().Item(k.devices))->DeviceNumber(), QString::fromLatin1(k.last));
        EXPECT_EQ((*loop.Devices().Item(1))->DeviceType(), 3);
        EXPECT_EQ((*loop.Devices().Item(1))->ModifyFlag(), 1);
        ASSERT_EQ(c->handkeys().Count(), 64);
        for (const auto& key : c->handkeys()) {
            EXPECT_EQ(key->KeyType(), 2);
            EXPECT_EQ(key->ModifyFlag(), 1);
        }
        EXPECT_EQ((*c->handkeys().Item(NumberKey(64)))->KeyNum(), 64);
        EXPECT_EQ(c->Repeaters().Count(), 64);
        EXPECT_EQ(c->NetNodes().Count(), 32);
        EXPECT_EQ(c->Equations().Count(), 0);
        ASSERT_EQ(c->MultiKzs().Count(), k.multiKz);
        // Points of a new controller are marked new and have property 1. Those filled in for a
        // stored 220 have 0 in both, as the later tests check. For a 20 the loop has nothing to
        // run over.
        for (const auto& point : c->MultiKzs()) {
            EXPECT_EQ(point->ModifyFlag(), 1);
            EXPECT_EQ(point->mkzProperty(), 1);
        }
        EXPECT_TRUE(ModPublic::g_colControllers.Contains(NumberKey(4)));
    }
}

// Runs the whole life of a stored controller for each type: load, two rounds of save and reload,
// then delete, with controller 9 as the witness that other rows stay.
TEST_F(Va310Test, StoredControllersLoadAndSurviveSaveAndReload)
{
    for (const bool principle : { false, true }) {
        SCOPED_TRACE(principle ? "220" : "20");
        // The second pass inserts the same rows into the same database. The delete at the end of
        // the first pass leaves controller 9 behind, so the tables are emptied completely here.
        Run({ "delete from controllerinfo", "delete from loopinfo", "delete from deviceinfo",
            "delete from keyinfo", "delete from zoneinfo", "delete from equationinfo",
            "delete from repeaterinfo", "delete from netnodeinfo", "delete from multikzinfo",
            "delete from BroadCastinfo" });
        Run(Fixture(principle));
        ModPublic::g_colControllers.Clear();
        ModPublic::g_bModified = false;
        auto c = Load(3);
        EXPECT_FALSE(ModPublic::g_bModified); // loading changes nothing
        EXPECT_FALSE(c->LoadFailed());
        EXPECT_EQ(c->ControllerType(), principle ? 220 : 20);
        EXPECT_EQ(c->MaxDevices(), principle ? 248 : 242);
        EXPECT_EQ(c->bSaved(), QVariant(true));
        const QStringList loaded = Snapshot(*c);
        EXPECT_EQ(loaded.filter(QStringLiteral("device ")).size(), 3);
        // A stored controller keeps to its stored keys: three rows give three keys, not the 64 a
        // new one gets.
        EXPECT_EQ(loaded.filter(QStringLiteral("key ")).size(), 3);
        EXPECT_EQ(loaded.filter(QStringLiteral("repeater ")).size(), 2);
        EXPECT_EQ(loaded.filter(QStringLiteral("netnode ")).size(), 1);
        // A text stored across the two columns loads whole.
        EXPECT_TRUE(loaded.contains(QStringLiteral("equation 1 001\t50100102\t=\t5010020200 0")))
            << loaded.join('\n').toStdString();
        // The broadcast rows are in the table for both types, but only the 220 loads them: two
        // points on panel 1 and one on panel 3.
        EXPECT_EQ(loaded.filter(QStringLiteral("broadcast ")).size(), principle ? 3 : 0);
        // The two stored points of the multi-line panel and its other twelve as the panel's defaults.
        EXPECT_EQ(loaded.filter(QStringLiteral("multikz ")).size(), principle ? 14 : 0);

        // Twice: the first save writes what was loaded, the second what the first reload gave.
        for (int round = 1; round <= 2; ++round) {
            ASSERT_TRUE(c->Save()) << "round " << round;
            // The collection is emptied so that the next load starts from the tables and not
            // beside the controller just saved.
            ModPublic::g_colControllers.Clear();
            c = Load(3);
            // Joined into one text, so that a failure shows which lines differ and not just that
            // the lists are unequal.
            EXPECT_EQ(Snapshot(*c).join(QLatin1Char('\n')).toStdString(),
                loaded.join(QLatin1Char('\n')).toStdString())
                << "round " << round;
        }
        // Without a second argument Rows counts controller 3 alone: zoneinfo holds three rows
        // here, two of controller 3 and one of controller 9.
        EXPECT_EQ(Rows("equationinfo"), 2);
        EXPECT_EQ(Rows("zoneinfo"), 2);
        EXPECT_EQ(Rows("keyinfo"), 3);
        EXPECT_EQ(Rows("BroadCastinfo"), 3); // a 20 neither loads nor rewrites them
        EXPECT_EQ(Rows("zoneinfo", 9), 1);
        EXPECT_EQ(Rows("equationinfo", 9), 1);

        // The delete takes every row of the controller and no other's.
        ModPublic::g_curController = c;
        // The controller was made the current one just before, so the null found below shows that
        // Delete clears that pointer too, besides the rows and the entry in the collection.
        ASSERT_TRUE(c->Delete());
        for (const char* table : kTables)
            EXPECT_EQ(Rows(table), 0) << table;
        EXPECT_EQ(Rows("zoneinfo", 9), 1);
        EXPECT_EQ(Rows("controllerinfo", 9), 1);
        EXPECT_FALSE(ModPublic::g_colControllers.Contains(NumberKey(3)));
        EXPECT_EQ(ModPublic::g_curController, nullptr);
    }
}

// An item taken out of a list must lose its row at the next save, so Save cannot merely update the
// rows of the items that are left.
TEST_F(Va310Test, SaveRewritesEquationsAndZonesFromTheLists)
{
    Run(Fixture(false));
    auto c = Load(3);
    // Equations and zones are removed by their own number, not by position: zone 5 is the second
    // of the two zones. One of each remains.
    c->Equations().Remove(NumberKey(2));
    c->zones().Remove(NumberKey(5));
    ASSERT_TRUE(c->Save());
    EXPECT_EQ(Rows("equationinfo"), 1);
    EXPECT_EQ(Rows("zoneinfo"), 1);
    // An empty list is a valid state after a load that worked, and saving it must clear the stored
    // rows instead of skipping the table.
    c->Equations().Clear();
    c->zones().Clear();
    ASSERT_TRUE(c->Save());
    EXPECT_EQ(Rows("equationinfo"), 0);
    EXPECT_EQ(Rows("zoneinfo"), 0);
}

// Panel numbers come from the rows and may have gaps. Panel 2 has no row, so it is missing from
// PanelTypes but keeps an empty place in the loop's list, and panel 3 does not move up.
TEST_F(Va310Test, NewStandardPanelsKeepTheirOwnNumbers)
{
    Run(Fixture(true));
    auto c = Load(3);
    const std::map<int, int> types { { 1, 12 }, { 3, 14 } };
    EXPECT_EQ(c->PanelTypes(), types);
    ClsLoopInfo& loop1 = **c->loops().Item(1);
    // The count is the highest panel number, 3, not the number of panels with rows, which is 2.
    ASSERT_EQ(loop1.BroadCasts().Count(), 3);
    EXPECT_EQ((*loop1.BroadCasts().Item(1))->Count(), 2);
    EXPECT_EQ((*loop1.BroadCasts().Item(2))->Count(), 0); // no row: an empty place
    ASSERT_EQ((*loop1.BroadCasts().Item(3))->Count(), 1);
    EXPECT_EQ((*(*loop1.BroadCasts().Item(3))->begin())->BroadCastNumber(), QStringLiteral("501012"));
    EXPECT_EQ((**c->loops().Item(2)).BroadCasts().Count(), 0);
    // The points of the one multi-line panel, on the controller, at loop 1, panel 1: the two stored
    // ones and the twelve the panel lacks, as its defaults (not marked new).
    ASSERT_EQ(c->MultiKzs().Count(), 14);
    EXPECT_EQ((*c->MultiKzs().Item(NumberKey(1)))->Description(), QStringLiteral("风机"));
    // Point 14 has no row, as only keys 1 and 2 are stored, so it shows what a filled-in point
    // looks like.
    const std::shared_ptr<ClsMultiKz>& missing = *c->MultiKzs().Item(NumberKey(14));
    EXPECT_EQ(missing->MultiKzNumber(), QStringLiteral("000000"));
    EXPECT_EQ(missing->MultiKzType(), 0);
    EXPECT_EQ(missing->mkzProperty(), 0);
    EXPECT_EQ(missing->LoopNumber(), 1);
    EXPECT_EQ(missing->PanelNo(), 1);
    EXPECT_EQ(missing->ModifyFlag(), 0);
}

// With no multi-line rows at all, a stored 220 still gets its 14 points. They are defaults and not
// edits, so neither the points nor the project may count as modified.
TEST_F(Va310Test, NewStandardControllerWithoutPointsGetsUnmarkedDefaults)
{
    Run(Fixture(true));
    Run({ "delete from multikzinfo" });
    ModPublic::g_bModified = false;
    auto c = Load(3);
    ASSERT_EQ(c->MultiKzs().Count(), 14);
    for (const auto& point : c->MultiKzs()) {
        EXPECT_EQ(point->ModifyFlag(), 0);
        EXPECT_EQ(point->mkzProperty(), 0);
        EXPECT_EQ(point->MultiKzType(), 0);
        EXPECT_EQ(point->MultiKzNumber(), QStringLiteral("000000"));
    }
    EXPECT_FALSE(ModPublic::g_bModified);
}

// A read that fails is not a missing row: the controller gets no defaults, and a save (which would
// write the unread part over the stored rows) is refused.
TEST_F(Va310Test, FailedReadsNeverLeadToDefaultsOrASave)
{
    Run(Fixture(false));
    // Renaming the table makes the query itself fail, whereas deleting its rows would only give an
    // empty result, which is a valid state.
    Run({ "alter table keyinfo rename to keyinfo_away" });
    auto c = Load(3);
    EXPECT_TRUE(c->LoadFailed());
    EXPECT_EQ(c->handkeys().Count(), 0);
    EXPECT_EQ(c->zones().Count(), 2); // what could be read is shown
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误:")));
    // Save writes equations and zones from the lists, so after a partial load it has to refuse
    // before it touches any table. The row counts below confirm that nothing was lost.
    EXPECT_FALSE(c->Save());
    EXPECT_TRUE(FrmMsgBox::Text().contains(c->NotLoadedLine()));
    Run({ "alter table keyinfo_away rename to keyinfo" });
    EXPECT_EQ(Rows("keyinfo"), 3);
    EXPECT_EQ(Rows("equationinfo"), 2);

    // The controller's own row cannot be read.
    ModPublic::g_colControllers.Clear();
    ModPublic::g_bModified = false;
    Run({ "alter table controllerinfo rename to controllerinfo_away" });
    auto d = Load(3);
    EXPECT_TRUE(d->LoadFailed());
    // A controller whose row could not be read must not pass for a new one, or it would be filled
    // with default loops, keys and repeaters; the empty lists below show that it was not.
    EXPECT_NE(d->ModifyFlag(), 1);
    EXPECT_EQ(d->loops().Count(), 0);
    EXPECT_EQ(d->handkeys().Count(), 0);
    EXPECT_EQ(d->Repeaters().Count(), 0);
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_FALSE(d->Save());
    // The table gets its name back, and the counts then show that the refused save left the zones
    // and devices as they were.
    Run({ "alter table controllerinfo_away rename to controllerinfo" });
    EXPECT_EQ(Rows("zoneinfo"), 2);
    EXPECT_EQ(Rows("deviceinfo"), 3);
}
