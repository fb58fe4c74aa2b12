// The zone pane: new zone numbers and rows, the save (always delete then rewrite, one transaction),
// the refresh and the delete with its detached devices.
#include "ClsZoneInfoEn740.h"
#include "ComboBox.h"
#include "En740CommandsFixture.h"

#include <string>

namespace f740_commands_test
{
namespace
{
    class En740ZoneCommandsTest : public En740CommandsFixture
    {
    protected:
        int StoredZones()
        {
            return Count(QStringLiteral("select * from zoneinfo where controllerid = ?"), { kControllerId });
        }
        QStringList ZoneNumbers()
        {
            QStringList numbers;
            for (const auto& zone : m_driver->zones())
                numbers << QString::number(zone->ZoneNumber());
            return numbers;
        }
    };

    TEST_F(En740ZoneCommandsTest, NewZoneTakesTheLowestFreeNumberAndItsRow)
    {
        Load();
        ui::FlexGrid& grid = ShowZones();
        Click(QStringLiteral("new"), kZoneBar);
        EXPECT_EQ(ZoneNumbers(),
            (QStringList {
                QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
        EXPECT_EQ(grid.TextMatrix(3, 0).value_or(QString()), QStringLiteral("2"));
        EXPECT_EQ(grid.TextMatrix(4, 0).value_or(QString()), QStringLiteral("3"));
        EXPECT_NE(m_main->TVZone->Node(QStringLiteral("key3ZONE2")), nullptr);
        EXPECT_TRUE(ModPublic::g_bModified);
        EXPECT_EQ(StoredZones(), 3) << "nothing written before a save";
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

    TEST_F(En740ZoneCommandsTest, TheZoneLimitIsRefused)
    {
        Load();
        ShowZones();
        for (int n = 4; m_driver->zones().Count() < 256; ++n) {
            auto zone = std::make_shared<ClsZoneInfoEn740>();
            zone->SetZoneNumber(n);
            m_driver->zones().Add(zone, NumberKey(n));
        }
        m_prompter->answerMsgBox(QStringLiteral("最大分区数位255"), prompter::vbOK);
        Click(QStringLiteral("add"), QStringLiteral("TLBZONEDETAIL"));
        EXPECT_EQ(m_driver->zones().Count(), 256);
        EXPECT_FALSE(ModPublic::g_bModified);
    }

    TEST_F(En740ZoneCommandsTest, SaveRewritesEveryZoneAlsoWhenNoneIsLeft)
    {
        Load();
        ShowZones();
        (*m_driver->zones().Item(NumberKey(1)))->SetDescription(QStringLiteral("改了"));
        Click(QStringLiteral("save"), kZoneBar);
        EXPECT_EQ(StoredZones(), 3);
        EXPECT_EQ(Value(QStringLiteral("select * from zoneinfo where controllerid = ? and zonenumber = 1"),
                      QStringLiteral("Description"), { kControllerId }),
            QVariant(QStringLiteral("改了")));
        EXPECT_TRUE(StatusTexts().contains(QStringLiteral("正在 保存 分区:3/3")));
        EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());

        // Every zone deleted in memory: the save leaves no row behind.
        m_driver->Setzones(std::make_shared<ZoneCollection>());
        Click(QStringLiteral("save"), kZoneBar);
        EXPECT_EQ(StoredZones(), 0);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

    TEST_F(En740ZoneCommandsTest, AFailedZoneWriteRollsTheWholeSaveBack)
    {
        Load();
        ShowZones();
        m_driver->zones().Remove(NumberKey(0));
        Exec(QStringLiteral(
            "create trigger block before insert on zoneinfo when new.ZoneNumber = 3 begin select "
            "raise(abort, 'blocked'); end"));
        Click(QStringLiteral("save"), kZoneBar);
        EXPECT_EQ(StoredZones(), 3) << "the deleted rows are back";
        EXPECT_TRUE(Lines().join(QLatin1Char('|')).contains(QStringLiteral("数据库错误:")));
        for (const auto& zone : m_driver->zones())
            EXPECT_EQ(zone->ModifyFlag(), 1) << "still to be written";
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

    TEST_F(En740ZoneCommandsTest, RefreshBringsTheStoredZonesBack)
    {
        Load();
        ui::FlexGrid& grid = ShowZones();
        Click(QStringLiteral("new"), kZoneBar);
        m_driver->zones().Remove(NumberKey(3));
        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
        Click(QStringLiteral("refresh"), kZoneBar);
        EXPECT_EQ(
            ZoneNumbers(), (QStringList { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3") }));
        EXPECT_EQ(grid.Rows(), 4);
        EXPECT_EQ(grid.TextMatrix(3, 0).value_or(QString()), QStringLiteral("3"));
        EXPECT_EQ(m_main->TVZone->Node(QStringLiteral("key3ZONE2")), nullptr);
        EXPECT_NE(m_main->TVZone->Node(QStringLiteral("key3ZONE3")), nullptr);
        for (const auto& zone : m_driver->zones())
            EXPECT_EQ(zone->ModifyFlag(), 0);
    }

    TEST_F(En740ZoneCommandsTest, DeleteFromTheGridDetachesTheDevicesOfEveryLoop)
    {
        Load();
        ui::FlexGrid& grid = ShowZones();
        grid.SetRow(2); // zone 1
        Click(QStringLiteral("delete"), kZoneBar);
        EXPECT_EQ(ZoneNumbers(), (QStringList { QStringLiteral("0"), QStringLiteral("3") }));
        EXPECT_EQ(m_main->TVZone->Node(QStringLiteral("key3ZONE1")), nullptr);
        EXPECT_EQ(grid.Rows(), 3);
        EXPECT_EQ(DeviceOf(1, 1).ZoneNumber(), 0);
        EXPECT_EQ(DeviceOf(2, 3).ZoneNumber(), 0);
        EXPECT_EQ(DeviceOf(2, 3).ModifyFlag(), 2);
        EXPECT_TRUE(ModPublic::g_bModified);
        EXPECT_EQ(StoredZones(), 3) << "the row goes with the next save";
    }

    TEST_F(En740ZoneCommandsTest, DeleteFromTheZoneNodeShowsTheZoneListAgain)
    {
        Load();
        ShowZones();
        ui::TreeNode* node = m_main->TVZone->Node(QStringLiteral("key3ZONE3"));
        ASSERT_NE(node, nullptr);
        m_main->TVZone->SetSelectedItem(node);
        m_driver->SetContainer(QStringLiteral("ZONE"), TagOf(node));
        m_main->CmbDevicesInforZoneID->SetText(QStringLiteral("3"));
        Click(QStringLiteral("delete"), QStringLiteral("TLBZONEDETAIL"));
        EXPECT_EQ(ZoneNumbers(), (QStringList { QStringLiteral("0"), QStringLiteral("1") }));
        EXPECT_EQ(m_main->TVZone->Node(QStringLiteral("key3ZONE3")), nullptr);
        EXPECT_EQ(m_main->TVZone->SelectedItem(), m_main->TVZone->Node(QStringLiteral("key3ZONES3")));
        // No device was in zone 3, but the zone itself goes at the next save: exit must offer it.
        EXPECT_TRUE(ModPublic::g_bModified);
    }

    // A device pane "refresh" after a zone delete reads the devices back from their rows, which still
    // name the deleted zone: they stay in zone 0, modified as the delete left them, so that the grid,
    // the records and the next save agree. A zone refresh that brings the zone back then still gives it
    // its devices. A zone save makes the deletion final and stores the devices' zone 0 in their rows: a
    // refresh after it reads them back in zone 0, as stored.
    class En740DeviceRefreshAfterZoneDeleteTest : public En740ZoneCommandsTest
    {
    protected:
        // `zonesSaved`: the zone pane's save makes the deletion final before the device refresh.
        void DeleteZone1ThenRefreshLoop1(bool zonesSaved = false)
        {
            Load();
            ui::FlexGrid& zones = ShowZones();
            zones.SetRow(2); // zone 1
            Click(QStringLiteral("delete"), kZoneBar);
            if (zonesSaved) {
                Click(QStringLiteral("save"), kZoneBar);
                ASSERT_EQ(StoredZones(), 2);
                EXPECT_EQ(Count(QStringLiteral("select * from deviceinfo where controllerid = ? and ZoneNumber = 1"),
                              { kControllerId }),
                    0);
            }
            ui::FlexGrid& devices = ShowLoop(1);
            m_prompter->answerMsgBox(QStringLiteral("确定吗？"), prompter::vbYes);
            Click(QStringLiteral("refresh"), kDetail);
            EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
            EXPECT_EQ(DeviceOf(1, 1).ZoneNumber(), 0);
            EXPECT_EQ(DeviceOf(1, 1).ModifyFlag(), zonesSaved ? 0 : 2);
            EXPECT_TRUE(devices.TextMatrix(1, 3).value_or(QString()).startsWith(QStringLiteral("000")))
                << devices.TextMatrix(1, 3).value_or(QString()).toStdString();
            ShowZones();
        }
    };

    TEST_F(En740DeviceRefreshAfterZoneDeleteTest, TheZoneSaveStoresThemInZone0)
    {
        ASSERT_NO_FATAL_FAILURE(DeleteZone1ThenRefreshLoop1());
        Click(QStringLiteral("save"), kZoneBar);
        ASSERT_TRUE(m_driver->Save());
        EXPECT_EQ(Count(QStringLiteral("select * from deviceinfo where controllerid = ? and ZoneNumber = 1"),
                      { kControllerId }),
            0);
    }

    TEST_F(En740DeviceRefreshAfterZoneDeleteTest, AfterTheZoneSaveTooTheyStayInZone0)
    {
        ASSERT_NO_FATAL_FAILURE(DeleteZone1ThenRefreshLoop1(true));
        ASSERT_TRUE(m_driver->Save());
        EXPECT_EQ(Count(QStringLiteral("select * from deviceinfo where controllerid = ? and ZoneNumber = 1"),
                      { kControllerId }),
            0);
    }

    // A zone made again with the deleted zone's number may take the devices: one stored there is read
    // back there.
    TEST_F(En740DeviceRefreshAfterZoneDeleteTest, AZoneMadeAgainKeepsADeviceStoredInIt)
    {
        Load();
        ui::FlexGrid& zones = ShowZones();
        zones.SetRow(2); // zone 1
        Click(QStringLiteral("delete"), kZoneBar);
        Click(QStringLiteral("new"), kZoneBar);
        ASSERT_NE(m_driver->zones().Item(NumberKey(1)), nullptr);
        ShowLoop(1);
        DeviceOf(1, 1).SetZoneNumber(1);
        DeviceOf(1, 1).SetModifyFlag(2);
        Click(QStringLiteral("save"), kDetail);
        ASSERT_EQ(DeviceOf(1, 1).ModifyFlag(), 0);
        DeviceOf(1, 1).SetDescription(QStringLiteral("改了"));
        DeviceOf(1, 1).SetModifyFlag(2);
        m_prompter->answerMsgBox(QStringLiteral("确定吗？"), prompter::vbYes);
        Click(QStringLiteral("refresh"), kDetail);
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        EXPECT_EQ(DeviceOf(1, 1).ZoneNumber(), 1);
        EXPECT_EQ(DeviceOf(1, 1).ModifyFlag(), 0);
    }

    TEST_F(En740DeviceRefreshAfterZoneDeleteTest, AZoneRefreshStillGivesThemTheirZoneBack)
    {
        ASSERT_NO_FATAL_FAILURE(DeleteZone1ThenRefreshLoop1());
        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
        Click(QStringLiteral("refresh"), kZoneBar);
        EXPECT_EQ(DeviceOf(1, 1).ZoneNumber(), 1);
        EXPECT_EQ(DeviceOf(1, 1).ModifyFlag(), 0);
    }

    // Zone 1 (every device of the controller) deleted from the grid, something done, then the stored
    // zones read back with zone 1 among them: the zone's devices get their zone back unless a save made
    // the deletion final, and their flag too unless the user changed them meanwhile.
    enum class Between { Nothing, OneDeviceEdited, LoopSaved, ZonesSaved, ControllerSaved };
    struct RefreshCase {
        const char* name;
        Between between;
        int editedZone; // loop 1, address 1 (unchanged before the delete, edited in one case)
        int editedFlag;
        int newZone; // loop 2, address 3 (new before the delete)
        int newFlag;
        int otherZone; // loop 1, address 2 (unchanged before the delete)
        int otherFlag;
    };

    const RefreshCase kRefreshCases[] = {
        { "NothingBetween", Between::Nothing, 1, 0, 1, 1, 1, 0 },
        { "OneDeviceEdited", Between::OneDeviceEdited, 1, 2, 1, 1, 1, 0 },
        // Loop 1's devices stored in zone 0 by the device pane's save: saved again with the zone.
        { "LoopSaved", Between::LoopSaved, 1, 2, 1, 1, 1, 2 },
        { "ZonesSaved", Between::ZonesSaved, 0, 2, 0, 1, 0, 2 },
        { "ControllerSaved", Between::ControllerSaved, 0, 0, 0, 0, 0, 0 },
    };

    class En740ZoneRefreshTest : public En740ZoneCommandsTest, public ::testing::WithParamInterface<RefreshCase>
    {
    };

    TEST_P(En740ZoneRefreshTest, RefreshAfterADeleteGivesTheDevicesTheirZoneBack)
    {
        const RefreshCase& c = GetParam();
        Load();
        DeviceOf(2, 3).SetModifyFlag(1);
        ui::FlexGrid& grid = ShowZones();
        grid.SetRow(2); // zone 1
        Click(QStringLiteral("delete"), kZoneBar);
        ASSERT_EQ(DeviceOf(1, 2).ZoneNumber(), 0);
        if (c.between == Between::OneDeviceEdited)
            DeviceOf(1, 1).SetDescription(QStringLiteral("改了"));
        if (c.between == Between::LoopSaved) {
            ShowLoop(1);
            Click(QStringLiteral("save"), kDetail);
            ASSERT_EQ(DeviceOf(1, 2).ModifyFlag(), 0);
            ShowZones();
        }
        if (c.between == Between::ZonesSaved)
            Click(QStringLiteral("save"), kZoneBar);
        if (c.between == Between::ControllerSaved) {
            ASSERT_TRUE(m_driver->Save());
        }
        if (c.between == Between::ZonesSaved || c.between == Between::ControllerSaved) {
            ASSERT_EQ(StoredZones(), 2);
            // Zone 1 stored again (by hand): only the refresh brings it back, not its devices.
            Exec(QStringLiteral("insert into zoneinfo (ControllerID, ZoneNumber) values (?, 1)"), { kControllerId });
        }
        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
        Click(QStringLiteral("refresh"), kZoneBar);
        ASSERT_NE(m_driver->zones().Item(NumberKey(1)), nullptr);
        EXPECT_EQ(grid.TextMatrix(2, 0).value_or(QString()), QStringLiteral("1"));
        EXPECT_EQ(DeviceOf(1, 1).ZoneNumber(), c.editedZone);
        EXPECT_EQ(DeviceOf(1, 1).ModifyFlag(), c.editedFlag);
        EXPECT_EQ(DeviceOf(2, 3).ZoneNumber(), c.newZone);
        EXPECT_EQ(DeviceOf(2, 3).ModifyFlag(), c.newFlag);
        EXPECT_EQ(DeviceOf(1, 2).ZoneNumber(), c.otherZone);
        EXPECT_EQ(DeviceOf(1, 2).ModifyFlag(), c.otherFlag);
        if (c.between == Between::LoopSaved) {
            ASSERT_TRUE(m_driver->Save());
            EXPECT_EQ(Count(QStringLiteral("select * from deviceinfo where controllerid = ? and ZoneNumber = 0"),
                          { kControllerId }),
                0);
        }
    }

    INSTANTIATE_TEST_SUITE_P(AfterDelete, En740ZoneRefreshTest, ::testing::ValuesIn(kRefreshCases),
        [](const ::testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace f740_commands_test
