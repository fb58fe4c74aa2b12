// The loop bar: renumber and rename (every table and record that names the loop follows, in one
// transaction), and delete.
#include "ComboBox.h"
#include "En740CommandsFixture.h"
#include "TextBox.h"

namespace f740_commands_test
{
namespace
{
    // Each pair is a table and its loop column, which keyinfo spells loopnum. The tests walk this
    // list so that no table naming a loop is left out of a renumber, a rollback or a delete.
    const char* const kTables[][2] = { { "deviceinfo", "loopnumber" }, { "loopinfo", "loopnumber" },
        { "keyinfo", "loopnum" }, { "multikzinfo", "loopnumber" }, { "broadcastinfo", "loopnumber" } };

    class En740LoopCommandsTest : public En740CommandsFixture
    {
    protected:
        // Has to run as Load's extra step, after the controller is seeded and before the driver
        // reads it. The base seed leaves multikzinfo and broadcastinfo without rows, so without
        // this the "moved" counts for them would stay 0 and a trigger on multikzinfo would have no
        // row to fire on.
        void SeedPeripherals()
        {
            Exec(QStringLiteral(
                     "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzNumber) "
                     "values (?, 2, 1, 1, '000001')"),
                { kControllerId });
            Exec(QStringLiteral(
                     "insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastType) "
                     "values (?, 2, 1, 1, 12)"),
                { kControllerId });
            // A device of loop 1 bound to key 5 of loop 2's panel.
            Exec(QStringLiteral(
                "update deviceinfo set trayroad = 2, traynum = 1, traycode = 5 where loopnumber = 1 "
                "and onecode = 1"));
        }
        // Table and column are pasted into the text because SQL cannot bind identifiers; only the
        // values go through placeholders.
        int Rows(const char* table, const char* column, int loop)
        {
            return Count(QStringLiteral("select * from %1 where controllerid = ? and %2 = ?")
                             .arg(QLatin1String(table), QLatin1String(column)),
                { kControllerId, loop });
        }
        // Only fills the bar's controls, and nothing happens until Click. The number typed here
        // may differ from the loop whose pane is shown, which the refusal and delete tests rely
        // on.
        void SetBar(const QString& number, const QString& name)
        {
            m_main->CmbDevicesInforLoopID->SetText(number);
            m_main->TxtDevicesInforDescription->SetText(name);
        }
    };

    TEST_F(En740LoopCommandsTest, RenumberMovesEverythingThatNamesTheLoop)
    {
        Load([this] { SeedPeripherals(); });
        ui::FlexGrid& grid = ShowLoop(2);
        SetBar(QStringLiteral("5"), QStringLiteral("北区"));
        Click(QStringLiteral("modify"), kLoopBar);
        EXPECT_TRUE(FrmMsgBox::Text().isEmpty()) << FrmMsgBox::Text().toStdString();
        for (const auto& t : kTables) {
            // Both counts are needed: 0 rows under 2 alone would also hold if the rows had been
            // deleted instead of moved.
            EXPECT_EQ(Rows(t[0], t[1], 2), 0) << t[0];
            EXPECT_GT(Rows(t[0], t[1], 5), 0) << t[0];
        }
        EXPECT_EQ(Value(QStringLiteral("select * from loopinfo where controllerid = ? and loopnumber = 5"),
                      QStringLiteral("Description"), { kControllerId }),
            QVariant(QStringLiteral("北区")));
        // Exactly one row: device 1 of loop 1, seeded with trayroad 2. The other devices have
        // trayroad 0 and must not be touched.
        EXPECT_EQ(Count(QStringLiteral("select * from deviceinfo where controllerid = ? and trayroad = 5"),
                      { kControllerId }),
            1);
        // In memory: the key, the records and the binding.
        ASSERT_NE(m_driver->loops().Item(NumberKey(5)), nullptr);
        EXPECT_EQ(m_driver->loops().Item(NumberKey(2)), nullptr);
        // The position counts from 1, so the second of the two loops is still second although its
        // key changed from 2 to 5.
        EXPECT_EQ(m_driver->loops().IndexOf(NumberKey(5)), std::optional<int>(2))
            << "the loop keeps its place";
        ClsLoopInfo& loop = LoopOf(5);
        EXPECT_EQ(loop.LoopNumber(), 5);
        EXPECT_EQ((*(*loop.handkeys().Item(1))->Item(NumberKey(1)))->loopnum(), 5);
        EXPECT_EQ(DeviceOf(5, 1).LoopNumber(), 5);
        // The flag is 0 on a device no command has touched, as the rollback test shows, and 2 once
        // the renumber has changed it.
        EXPECT_EQ(DeviceOf(5, 1).ModifyFlag(), 2);
        EXPECT_EQ(DeviceOf(1, 1).trayroad(), 5);
        EXPECT_TRUE(ModPublic::g_bModified);
        // The node, its panel nodes and the grid.
        ui::TreeNode* node = LoopNode(5);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Text(), QStringLiteral("北区"));
        ASSERT_GT(node->Children(), 0);
        // The panel node's tag contains the loop number as well, 51 for panel 1 of loop 5, so the
        // child nodes have to be retagged together with the loop's node.
        EXPECT_EQ(TagOf(static_cast<ui::TreeNode*>(node->child(0)))->number, 51);
        // The grid reference was taken before the click, so this shows that the pane already open
        // was updated without showing the loop again.
        EXPECT_EQ(grid.TextMatrix(1, 2).value_or(QString()), QStringLiteral("5"));
        EXPECT_FALSE(ModPublic::g_bOperating);

        // A later loop 2 does not collide with anything left behind.
        auto again = std::make_shared<ClsControlInfoEn740>();
        // A second driver loads the same controller from the database, so these checks see what
        // was really written and not what m_driver changed in memory.
        again->SetControllerID(kControllerId);
        ModPublic::g_colControllers.Clear();
        again->AddController();
        EXPECT_NE(again->loops().Item(NumberKey(5)), nullptr);
        EXPECT_EQ((*again->loops().Item(NumberKey(5)))->handkeys().Count(), 1);
        // Points the global back at the fixture's driver before the second one goes out of scope.
        ModPublic::g_curController = m_driver;
    }

    TEST_F(En740LoopCommandsTest, EmptyNameGivesTheLoopText)
    {
        Load();
        ShowLoop(1);
        // The number stays 1, so this is a pure rename and the loop's own number must not count as
        // taken. The seeded name was padded, "回路 001"; the generated one is not, "回路 1".
        SetBar(QStringLiteral("1"), QString());
        Click(QStringLiteral("modify"), kLoopBar);
        EXPECT_EQ(LoopNode(1)->Text(), QStringLiteral("回路 1"));
        EXPECT_EQ(m_main->TxtDevicesInforDescription->Text(), QStringLiteral("回路 1"));
        EXPECT_EQ(LoopOf(1).Description(), QStringLiteral("回路 1"));
        EXPECT_EQ(DeviceOf(1, 3).ModifyFlag(), 2);
    }

    TEST_F(En740LoopCommandsTest, NumberOfAnotherLoopIsRefused)
    {
        Load();
        ShowLoop(1);
        SetBar(QStringLiteral("2"), QStringLiteral("x"));
        m_prompter->answerMsgBox(QStringLiteral("这个回路已经存在"), prompter::vbOK);
        Click(QStringLiteral("modify"), kLoopBar);
        EXPECT_EQ(LoopOf(1).LoopNumber(), 1);
        EXPECT_EQ(Rows("deviceinfo", "loopnumber", 1), kDevices);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

    TEST_F(En740LoopCommandsTest, AFailedStatementRollsTheRenumberBackAndChangesNothing)
    {
        Load([this] { SeedPeripherals(); });
        ShowLoop(2);
        // The trigger aborts the update of one table in the middle of the list, so changes already
        // made to other tables have to be undone. Records, flags and node text are checked too:
        // they may change only if the database work succeeds.
        Exec(QStringLiteral("create trigger block before update on multikzinfo begin select raise(abort, "
                            "'blocked'); end"));
        SetBar(QStringLiteral("5"), QStringLiteral("北区"));
        Click(QStringLiteral("modify"), kLoopBar);
        ASSERT_EQ(Lines().size(), 1);
        EXPECT_TRUE(Lines().first().startsWith(QStringLiteral("数据库错误:")));
        for (const auto& t : kTables)
            EXPECT_EQ(Rows(t[0], t[1], 5), 0) << t[0];
        EXPECT_EQ(Rows("deviceinfo", "loopnumber", 2), 3);
        EXPECT_EQ(LoopOf(2).LoopNumber(), 2);
        EXPECT_EQ(DeviceOf(2, 1).ModifyFlag(), 0);
        EXPECT_EQ(LoopNode(2)->Text(), QStringLiteral("回路 002"));
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

    TEST_F(En740LoopCommandsTest, DeleteRemovesTheComboLoopFromTablesTreeAndMemory)
    {
        Load([this] { SeedPeripherals(); });
        // Loop 1 is on display while the combo says 2. The combo decides, so loop 1 must keep all
        // its devices.
        ShowLoop(1);
        SetBar(QStringLiteral("2"), QString());
        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
        Click(QStringLiteral("delete"), kLoopBar);
        for (const auto& t : kTables)
            EXPECT_EQ(Rows(t[0], t[1], 2), 0) << t[0];
        EXPECT_EQ(Rows("deviceinfo", "loopnumber", 1), kDevices);
        EXPECT_EQ(m_driver->loops().Item(NumberKey(2)), nullptr);
        EXPECT_EQ(LoopNode(2), nullptr);
        // Unlike a renumber, a delete leaves the modified flag unset.
        EXPECT_FALSE(ModPublic::g_bModified);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

    TEST_F(En740LoopCommandsTest, DeleteAnsweredNoOrFailingChangesNothing)
    {
        Load();
        ShowLoop(1);
        SetBar(QStringLiteral("1"), QString());
        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbNo);
        Click(QStringLiteral("delete"), kLoopBar);
        EXPECT_NE(LoopNode(1), nullptr);

        Exec(QStringLiteral(
            "create trigger block before delete on keyinfo begin select raise(abort, 'blocked'); "
            "end"));
        // Loop 2 is chosen because the seed gives only that loop hand keys; deleting loop 1 would
        // touch no keyinfo row and the trigger would not fire.
        SetBar(QStringLiteral("2"), QString());
        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
        Click(QStringLiteral("delete"), kLoopBar);
        EXPECT_EQ(Rows("deviceinfo", "loopnumber", 2), 3) << "rolled back";
        EXPECT_EQ(Rows("loopinfo", "loopnumber", 2), 1);
        EXPECT_NE(m_driver->loops().Item(NumberKey(2)), nullptr);
        EXPECT_NE(LoopNode(2), nullptr);
        // Lines() runs oldest first, so the last entry is the newest message.
        EXPECT_TRUE(Lines().last().startsWith(QStringLiteral("数据库错误:")));
    }

} // namespace
} // namespace f740_commands_test
