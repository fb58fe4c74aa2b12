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
#include "Recordset.h"

#include <QTemporaryDir>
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
    "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzNumber) values (3, 2, 1, 1, 4)",
    "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastType) values (3, 2, 1, 1, 12)",
    "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastType) values (3, 2, 2, 1, 14)",
    "insert into zoneinfo (ControllerID, ZoneNumber, Description) values (3, 5, '一楼')",
    "insert into equationinfo (ControllerID, EquationID, EquationType, Content, contentadd) "
    "values (3, 1, 0, 'A', 'B')",
    "insert into equationinfo (ControllerID, EquationID, EquationType, Content) values (3, 2, 1, 'G')",
    "insert into equationinfo (ControllerID, EquationID, EquationType, Content) values (3, 3, 7, 'X')",
};

class En740Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("QELCFG_HOME", m_dir.path().toLocal8Bit());
        FrmMsgBox::Unload();
        ModPublic::ReleaseDatabase();
        ASSERT_TRUE(ModPublic::g_objDatabase().OpenDb());
        ModPublic::g_colControllers.Clear();
        ModPublic::g_curController.reset();
    }
    void TearDown() override
    {
        ModPublic::g_colControllers.Clear();
        ModPublic::g_curController.reset();
        ModPublic::ReleaseDatabase();
        FrmMsgBox::Unload();
        qunsetenv("QELCFG_HOME");
    }
    void Fill()
    {
        for (const char* sql : kFixture) {
            QString error;
            ASSERT_TRUE(ModPublic::g_objDatabase().Execute(QString::fromUtf8(sql), {}, &error))
                << sql << " " << error.toStdString();
        }
    }
    std::shared_ptr<ClsControlInfoEn740> Load(int id)
    {
        auto driver = std::make_shared<ClsControlInfoEn740>();
        driver->SetControllerID(id);
        driver->AddController();
        return driver;
    }
    static int Rows(const QString& table)
    {
        Recordset rs;
        const int n = ModPublic::g_objDatabase().OpenRecordSet(
            QStringLiteral("select * from ") + table + QStringLiteral(" where controllerid = 3"), rs);
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return n;
    }
    QTemporaryDir m_dir;
};

void ExpectFixtureLoaded(ClsControlInfo& c)
{
    EXPECT_EQ(c.ControllerType(), ClsControlInfo::kType7400New);
    EXPECT_EQ(c.ID, 7);
    EXPECT_EQ(c.ControllerName(), QStringLiteral("主机"));
    ASSERT_EQ(c.loops().Count(), 2);
    ClsLoopInfo& loop1 = **c.loops().Item(NumberKey(1));
    EXPECT_EQ(loop1.Devices().Count(), 2); // no address filled in
    ASSERT_EQ(loop1.handkeys().Count(), 2); // panels 1 and 3 stored: panel 1 and an empty panel 2
    EXPECT_EQ((*loop1.handkeys().Item(1))->Count(), 1);
    EXPECT_EQ((*loop1.handkeys().Item(2))->Count(), 0);
    ClsLoopInfo& loop2 = **c.loops().Item(NumberKey(2));
    ASSERT_NE(loop2.MultiKzs(), nullptr);
    EXPECT_EQ(loop2.MultiKzs()->Count(), 1);
    ASSERT_EQ(loop2.BroadCasts().Count(), 2);
    EXPECT_EQ((*(*loop2.BroadCasts().Item(2))->begin())->BroadCastType(), 14);
    ASSERT_EQ(c.zones().Count(), 1);
    EXPECT_EQ((*c.zones().Item(1))->Description(), QStringLiteral("一楼"));
    ASSERT_EQ(c.NormalEquations().Count(), 1);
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
    ModPublic::g_bModified = false;
    auto c = Load(4);
    EXPECT_EQ(c->ModifyFlag(), 1);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_TRUE(ModPublic::g_colControllers.Contains(NumberKey(4)));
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

    ModPublic::g_curController = c;
    ASSERT_TRUE(c->Save());
    ModPublic::g_colControllers.Clear();
    auto reloaded = Load(3);
    ExpectFixtureLoaded(*reloaded);
}

TEST_F(En740Test, OldStandardTypeLoadsNoPeripheralPanels)
{
    Fill();
    QString error;
    ASSERT_TRUE(ModPublic::g_objDatabase().Execute(
        QStringLiteral("update controllerinfo set Principle = 0 where controllerid = 3"), {}, &error));
    auto c = Load(3);
    EXPECT_EQ(c->ControllerType(), ClsControlInfo::kType7400);
    ClsLoopInfo& loop2 = **c->loops().Item(NumberKey(2));
    EXPECT_EQ(loop2.BroadCasts().Count(), 0);
    EXPECT_TRUE(!loop2.MultiKzs() || loop2.MultiKzs()->Count() == 0);
}

TEST_F(En740Test, DeleteLeavesNoRowsBehind)
{
    Fill();
    auto c = Load(3);
    c->Delete();
    for (const char* table : { "controllerinfo", "loopinfo", "deviceinfo", "keyinfo", "multikzinfo",
             "BroadCastinfo", "zoneinfo", "equationinfo" })
        EXPECT_EQ(Rows(QString::fromLatin1(table)), 0) << table;
    EXPECT_FALSE(ModPublic::g_colControllers.Contains(NumberKey(3)));
    EXPECT_EQ(ModPublic::g_curController, nullptr);
}

TEST_F(En740Test, FailedSaveRollsBackAndKeepsEveryFlag)
{
    Fill();
    auto c = Load(3);
    ModPublic::g_curController = c;
    ClsLoopInfo& loop1 = **c->loops().Item(NumberKey(1));
    ClsDevInfo& device = **loop1.Devices().Item(NumberKey(1));
    ASSERT_TRUE(device.SetDescription(QStringLiteral("改过的")));
    device.SetModifyFlag(2);
    // The devices are written before the zones; without a zone table the save fails after them.
    QString error;
    ASSERT_TRUE(ModPublic::g_objDatabase().Execute(QStringLiteral("drop table zoneinfo"), {}, &error));

    EXPECT_FALSE(c->Save());
    EXPECT_EQ(device.ModifyFlag(), 2); // written again by the next save
    Recordset rs;
    ASSERT_EQ(ModPublic::g_objDatabase().OpenRecordSet(
                  QStringLiteral("select * from deviceinfo where controllerid = 3 and LoopNumber = 1 and onecode = 1"),
                  rs),
        1);
    EXPECT_EQ(rs.Value(QStringLiteral("Description")).toString(), QStringLiteral("烟感"));
    ModPublic::g_objDatabase().CloseRecordSet(rs);
}
