// The TS4600 driver against a real project database file: loading, save and reload, delete, the
// hand key a device is bound to, and the loop paste.
#include "ClsControlInfoTS4600.h"

#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfoEn740.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ProjectDbTest.h"
#include "Recordset.h"

#include <gtest/gtest.h>
#include <typeindex>

namespace
{
// One complete unit, stored as controller 3 of type 200. The rows are tied together. Device 1 of
// loop 1 carries trayroad 1, traynum 3 and traycode 2, which names loop 1, panel 3, key 2, and
// that key row holds its number 010001 and type 1. Loop 2 has a device but no key rows, and one
// equation and one multikzinfo row are stored as well. The counts and texts expected below come
// from these rows, so a changed row changes several tests.
const char* const kUnit[] = {
    "insert into controllerinfo (ControllerID, ID, ControllerType, ControllerName, StartZone) "
    "values (3, 7, 200, '漏电', 0)",
    "insert into loopinfo (ControllerID, LoopNumber, Description) values (3, 1, '回路 1')",
    "insert into loopinfo (ControllerID, LoopNumber, Description) values (3, 2, '回路 2')",
    "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType, DeviceNumber, Description, "
    "ZoneNumber, RegisteredFlag, trayroad, traynum, traycode) values (3, 1, 1, 101, '010001', '一号', 5, 1, "
    "1, 3, 2)",
    "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType, DeviceNumber) "
    "values (3, 1, 2, 102, '010002')",
    "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceType) values (3, 2, 1, 103)",
    // Panels 1 and 3 of loop 1 (no panel 2 stored).
    "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, Devtype, DeviceNumber) "
    "values (1, 3, 1, 1, 1, 0, '000000')",
    "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, Devtype, DeviceNumber, Description) "
    "values (2, 3, 1, 3, 2, 1, '010001', '排风')",
    "insert into zoneinfo (ControllerID, ZoneNumber, Description) values (3, 5, '一楼')",
    "insert into zoneinfo (ControllerID, ZoneNumber, Description) values (3, 6, '二楼')",
    "insert into equationinfo (ControllerID, EquationID, EquationType, Content) values (3, 1, 0, 'A')",
    "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo) values (3, 1, 1, 1)",
};

class TS4600DriverTest : public ProjectDbTest
{
protected:
    // Kept apart from Load so that a test can also load an ID that has no stored rows.
    void Fill() { Run(kUnit); }
    // Emptying the global collection first lets a test call this again as a reload: the new driver
    // does not meet the one before it there. The ID has to be set before AddController, which
    // loads the rows stored under that ID or, when there are none, sets up a new unit.
    static std::shared_ptr<ClsControlInfoTS4600> Load(int id)
    {
        ModPublic::g_colControllers.Clear();
        auto driver = std::make_shared<ClsControlInfoTS4600>();
        driver->SetControllerID(id);
        driver->AddController();
        return driver;
    }
    // Item gives a pointer to the stored shared pointer, hence the double dereference. Nothing is
    // checked for null, so both the loop and the device must exist.
    static ClsDevInfo& Device(ClsControlInfo& c, int loop, int onecode)
    {
        return **(*c.loops().Item(NumberKey(loop)))->Devices().Item(NumberKey(onecode));
    }
};
} // namespace

TEST_F(TS4600DriverTest, NewUnitHoldsZoneZeroOnly)
{
    // Fill has not been called, so ID 4 has no row and the driver takes the path of a new unit.
    auto driver = Load(4);
    EXPECT_EQ(driver->ControllerType(), 200);
    EXPECT_EQ(driver->MaxDevicesPerLoop(), 242);
    EXPECT_EQ(driver->ModifyFlag(), RecordState::kNew);
    EXPECT_FALSE(driver->bSaved().toBool());
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_EQ(driver->loops().Count(), 0);
    ASSERT_EQ(driver->zones().Count(), 1);
    EXPECT_EQ((*driver->zones().Item(NumberKey(0)))->Description(), QStringLiteral("分区 0"));
    EXPECT_EQ((*driver->zones().Item(NumberKey(0)))->ModifyFlag(), RecordState::kNew);
    EXPECT_EQ(ModPublic::g_curController, driver);
}

TEST_F(TS4600DriverTest, LoadsLoopsDevicesPanelsAndZonesButNoEquations)
{
    Fill();
    auto driver = Load(3);
    EXPECT_TRUE(driver->bSaved().toBool());
    EXPECT_EQ(driver->ControllerName(), QStringLiteral("漏电"));
    ASSERT_EQ(driver->loops().Count(), 2);
    ClsLoopInfo& loop1 = **driver->loops().Item(NumberKey(1));
    EXPECT_EQ(loop1.Devices().Count(), 2);
    EXPECT_EQ(Device(*driver, 1, 1).DeviceType(), 101);
    EXPECT_EQ(Device(*driver, 1, 1).ModifyFlag(), RecordState::kUnchanged);
    // Stored panels 1 and 3: panel 3 is item 3 (an empty panel 2 between), so a device bound to panel 3
    // finds its key.
    ASSERT_EQ(loop1.handkeys().Count(), 3);
    // A plain int is a position counted from 1, while NumberKey looks an item up by its key. Panel
    // 3 holds a single key, at position 1, yet it is found under its key number 2.
    EXPECT_EQ((*loop1.handkeys().Item(1))->Count(), 1);
    EXPECT_EQ((*loop1.handkeys().Item(2))->Count(), 0);
    ASSERT_EQ((*loop1.handkeys().Item(3))->Count(), 1);
    EXPECT_EQ((*(*loop1.handkeys().Item(3))->Item(NumberKey(2)))->Description(), QStringLiteral("排风"));
    EXPECT_EQ(driver->zones().Count(), 2);
    // An equation row of type 0 is stored for this unit, so the empty collections show that it was
    // passed over, not that there was nothing to load.
    EXPECT_EQ(driver->NormalEquations().Count(), 0);
    EXPECT_EQ(driver->GasEquations().Count(), 0);
    // Neither the skipped equation nor the filler panel 2 counts as a change to the unit.
    EXPECT_EQ(driver->ModifyFlag(), RecordState::kUnchanged);
}

TEST_F(TS4600DriverTest, SaveWritesEveryChangeReplacesZonesAndKeepsTheEquationRows)
{
    Fill();
    auto driver = Load(3);
    Device(*driver, 1, 2).SetDescription(QStringLiteral("改过"));
    // The flag marks the row for the save, which puts it back to unchanged once the row is
    // written, as checked further down.
    Device(*driver, 1, 2).SetModifyFlag(RecordState::kModified);
    // This takes zone 6 out of memory only; its row is still in the table until the save replaces
    // the stored zones.
    driver->zones().Remove(NumberKey(6));
    ASSERT_TRUE(driver->Save());
    EXPECT_EQ(Value(QStringLiteral("select Description from deviceinfo where controllerid = 3 and onecode = 2")),
        QStringLiteral("改过"));
    EXPECT_EQ(Rows(QStringLiteral("zoneinfo")), 1);
    // A unit loads no equations; the rows stored for it were named at loading and its save leaves
    // them as they are.
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("联动公式 1 不属于这种控制器，没有调入")))
        << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(Value(QStringLiteral("select Content from equationinfo where controllerid = 3 and EquationID = 1")),
        QStringLiteral("A"));
    EXPECT_EQ(Device(*driver, 1, 2).ModifyFlag(), RecordState::kUnchanged);

    // A second driver reads the file again, so these values come from the stored rows and not from
    // the objects just edited.
    auto reloaded = Load(3);
    EXPECT_EQ(Device(*reloaded, 1, 2).Description(), QStringLiteral("改过"));
    EXPECT_EQ(reloaded->zones().Count(), 1);
    EXPECT_EQ((*(*reloaded->loops().Item(NumberKey(1)))->handkeys().Item(3))->Count(), 1);

    // The last zone deleted: the save leaves no zone row.
    reloaded->zones().Remove(NumberKey(5));
    ASSERT_TRUE(reloaded->Save());
    EXPECT_EQ(Rows(QStringLiteral("zoneinfo")), 0);
}

TEST_F(TS4600DriverTest, BoundKeyHoldsThePanelsTypeCodeAndIsRewrittenOnlyWhenItDiffers)
{
    Fill();
    auto driver = Load(3);
    // The key that device 1 of loop 1 is bound to: panel 3, key 2.
    ClsKeyInfo& key = **(*(*driver->loops().Item(NumberKey(1)))->handkeys().Item(3))->Item(NumberKey(2));
    ClsDevInfo& device = Device(*driver, 1, 1);

    // Type 101 on the device and its code 1 on the key are the same type: the key stays as it is.
    device.SetModifyFlag(RecordState::kModified);
    ASSERT_TRUE(driver->Save());
    EXPECT_EQ(key.Devtype(), 1);
    EXPECT_EQ(key.ModifyFlag(), RecordState::kUnchanged);

    // A device type is the panel's code plus 100, so 102 has to reach the key as 2. The query
    // after the save shows that the key's row was written along with the device's.
    device.SetDeviceType(102);
    device.SetModifyFlag(RecordState::kModified);
    ASSERT_TRUE(driver->Save());
    EXPECT_EQ(key.Devtype(), 2);
    EXPECT_EQ(Value(QStringLiteral("select Devtype from keyinfo where controllerid = 3 and panelnum = 3")).toInt(), 2);
}

// The equation row has no object in the loaded unit, so deleting only what was loaded would leave
// it behind.
TEST_F(TS4600DriverTest, DeleteLeavesNoRowOfTheUnitInAnyTable)
{
    Fill();
    auto driver = Load(3);
    driver->Delete();
    for (const char* table : { "controllerinfo", "loopinfo", "deviceinfo", "keyinfo", "zoneinfo",
             "equationinfo", "multikzinfo" })
        EXPECT_EQ(Rows(QString::fromLatin1(table)), 0) << table;
    // The unit is gone from the globals too; the local pointer alone may still keep the object
    // alive until the test ends.
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
    EXPECT_EQ(ModPublic::g_curController, nullptr);
}

TEST_F(TS4600DriverTest, LoopPasteCopiesTypesNamesAndDescriptionsButNotZones)
{
    Fill();
    auto driver = Load(3);
    ModPublic::g_bModified = false;
    ModPublic::g_copiedLoop = *driver->loops().Item(NumberKey(1));
    // Through a reference to the base class, typeid gives the type of the actual object, so the
    // family recorded is the TS4600 driver and not ClsControlInfo.
    const ClsControlInfo& copiedFrom = *driver;
    ModPublic::g_copiedLoopFamily = std::type_index(typeid(copiedFrom));
    // CopyLoops has no arguments: the target is the current loop, and the source is passed through
    // the globals and cloneloops, so all of them must be set before the call.
    ModPublic::g_curLoop = *driver->loops().Item(NumberKey(2));
    driver->cloneloops().Add(*driver->loops().Item(NumberKey(1)), NumberKey(1));
    driver->CopyLoops();

    ClsDevInfo& pasted = Device(*driver, 2, 1);
    EXPECT_EQ(pasted.DeviceType(), 101);
    EXPECT_EQ(pasted.Description(), QStringLiteral("一号"));
    // The source device is in zone 5. The target keeps its own 0, while its type goes from 103 to
    // 101.
    EXPECT_EQ(pasted.ZoneNumber(), 0);
    EXPECT_EQ(pasted.ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);
    // The paste uses up the list, so another one would need it filled again.
    EXPECT_EQ(driver->cloneloops().Count(), 0);
}

TEST_F(TS4600DriverTest, SavingADeviceBoundToAMissingPanelCreatesItsKeysHoldingThePanelsCode)
{
    // The unit's whole save and the device's own save (the device pane's) alike: the created key the
    // device names holds its code, its address and the panel's code as its type.
    struct Case {
        const char* name;
        bool wholeSave;
        int storedKeys;
    };
    // The device's own save writes no key: the unit loaded again for the next case has no panel on loop 2.
    const Case cases[] = {
        { "device save", false, 0 },
        { "whole save", true, 64 },
    };
    Fill();
    for (const Case& c : cases) {
        auto driver = Load(3);
        ClsDevInfo& device = Device(*driver, 2, 1); // type 103, loop 2 has no panel
        // These three name the key: loop 2, panel 1, key 3. With type 103 on the device, key 3
        // must end up with code 3.
        device.Settrayroad(2);
        device.Settraynum(1);
        device.Settraycode(3);
        device.SetDeviceNumber(QStringLiteral("020001"));
        device.SetModifyFlag(RecordState::kModified);
        ASSERT_TRUE(c.wholeSave ? driver->Save() : device.Save()) << c.name;
        ClsLoopInfo& loop2 = **driver->loops().Item(NumberKey(2));
        ASSERT_EQ(loop2.handkeys().Count(), 1) << c.name;
        ASSERT_EQ((*loop2.handkeys().Item(1))->Count(), 64) << c.name;
        ClsKeyInfo& key = **(*loop2.handkeys().Item(1))->Item(NumberKey(3));
        EXPECT_EQ(key.DeviceNumber(), QStringLiteral("020001")) << c.name;
        EXPECT_EQ(key.Devtype(), 3) << c.name;
        EXPECT_EQ(key.DevAddress(), 1) << c.name;
        // Creating the panel makes all 64 keys, but the device's number goes only to the key it
        // names; key 4 stands for the unbound ones.
        ClsKeyInfo& next = **(*loop2.handkeys().Item(1))->Item(NumberKey(4));
        EXPECT_EQ(next.DeviceNumber(), ClsKeyInfo::kNoDeviceNumber) << c.name;
        // The loop filter leaves out the two seeded key rows, which belong to loop 1.
        EXPECT_EQ(Rows(QStringLiteral("keyinfo"), 3, QStringLiteral(" and loopnum = 2")), c.storedKeys)
            << c.name;
        if (c.wholeSave) {
            // Joining the columns checks all three in one query. In SQL a null part makes the
            // whole result null, so a column left unwritten fails the comparison too.
            EXPECT_EQ(Value(QStringLiteral(
                                "select DeviceNumber || ':' || Devtype || ':' || DevAddress from keyinfo "
                                "where controllerid = 3 and loopnum = 2 and id = 3"))
                          .toString(),
                QStringLiteral("020001:3:1"));
        }
    }
}
