// The device pane's check, refresh and save (the transfers are in the end-to-end test).
#include "En740CommandsFixture.h"
#include "FamilyCommandRules.h"
#include "HandKeyBinding.h"

namespace f740_commands_test
{
namespace
{
    const QString kCheckOk = QStringLiteral("检查正确");

    // Builds the question as the driver words it. Each arg call fills the lowest marker still
    // open, so the order of the chain is the order %1 to %5: loop and row of the first device, its
    // code, then loop and row of the second.
    QString DuplicateQuestion(int loopA, int a, const QString& code, int loopB, int b)
    {
        return QStringLiteral("在回路%1中第%2行的设备:%3与在回路%4中第%5行的设备相同，继续吗?")
            .arg(loopA)
            .arg(a)
            .arg(code)
            .arg(loopB)
            .arg(b);
    }

    class En740DeviceCheckTest : public En740CommandsFixture
    {
    };

    TEST_F(En740DeviceCheckTest, NoDuplicateSaysCheckCorrect)
    {
        Load();
        ShowLoop(1);
        // The answer has to be laid down before the click, because the box comes up while Click is
        // still running.
        m_prompter->answerMsgBox(kCheckOk, prompter::vbOK);
        Click(QStringLiteral("check"), kDetail);
        EXPECT_EQ(m_prompter->shown().back().title, QStringLiteral("提示"));
        EXPECT_TRUE(StatusTexts().contains(QStringLiteral("正在 检查 设备:1/6")));
        EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

    TEST_F(En740DeviceCheckTest, PairInTheLoopIsAskedOnceWithCancelAndMarksTheHigherRow)
    {
        Load();
        ui::FlexGrid& grid = ShowLoop(1);
        // Device 5 takes the code of device 2 and keeps its type, which makes the pair 2 and 5 the
        // only duplicate. Device 6 gets the same code too, but type 4 keeps it out.
        DeviceOf(1, 5).SetDeviceNumber(Code(1, 2));
        // Same code, other type: no duplicate.
        DeviceOf(1, 6).SetDeviceNumber(Code(1, 2));
        DeviceOf(1, 6).SetDeviceType(4);
        m_prompter->answerMsgBox(DuplicateQuestion(1, 2, Code(1, 2), 1, 5), prompter::vbCancel);
        Click(QStringLiteral("check"), kDetail);
        ASSERT_EQ(m_prompter->shown().size(), 1u) << "Cancel goes on like Yes; no 检查正确 after a finding";
        EXPECT_EQ(m_prompter->shown()[0].buttons, prompter::vbYesNoCancel);
        // Of the pair 2 and 5 the mark goes to row 5, which also becomes the current row.
        EXPECT_TRUE(Marked(grid, 5));
        EXPECT_EQ(grid.Row(), 5);
    }

    // Devices still at the free code name no device: two of them are no duplicate.
    TEST_F(En740DeviceCheckTest, DevicesAtTheFreeCodeAreNoDuplicate)
    {
        Load();
        ShowLoop(1);
        // Devices 5 and 6 share code and type within the loop, and device 3 of loop 2 shares them
        // across loops, so both comparisons would report a pair if the free code were not exempt.
        for (int a : { 5, 6 }) {
            DeviceOf(1, a).SetDeviceNumber(QStringLiteral("000000"));
            DeviceOf(1, a).SetDeviceType(3);
        }
        DeviceOf(2, 3).SetDeviceNumber(QStringLiteral("000000"));
        DeviceOf(2, 3).SetDeviceType(3);
        m_prompter->answerMsgBox(kCheckOk, prompter::vbOK);
        Click(QStringLiteral("check"), kDetail);
        ASSERT_EQ(m_prompter->shown().size(), 1u);
        EXPECT_EQ(m_prompter->shown()[0].text, kCheckOk);
    }

    TEST_F(En740DeviceCheckTest, DuplicateInAnotherLoopAsksYesNoAndMarksNoRowOfThisGrid)
    {
        Load();
        ui::FlexGrid& grid = ShowLoop(1);
        // Device 3 of the other loop is chosen because this grid has a row 3 as well: marking by
        // address alone would hit the wrong device.
        DeviceOf(2, 3).SetDeviceNumber(Code(1, 1));
        m_prompter->answerMsgBox(DuplicateQuestion(1, 1, Code(1, 1), 2, 3), prompter::vbNo);
        Click(QStringLiteral("check"), kDetail);
        EXPECT_EQ(m_prompter->shown()[0].buttons, prompter::vbYesNo);
        EXPECT_FALSE(Marked(grid, 3)) << "row 3 shows a device of loop 1, not the duplicate";
        // No ends the check early, and the bar, the status text and the operating flag still have
        // to be back at rest.
        EXPECT_EQ(m_main->ProgressBar->Value(), 0);
        EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

    // A driver of another family's rules.
    class RuledEn740 : public ClsControlInfoEn740
    {
    public:
        void UseRules(const FamilyCommandRules& rules) { SetCommandRules(rules); }
    };

    TEST_F(En740DeviceCheckTest, TheFamilysDuplicateQuestionGivesTheButtons)
    {
        using Q = FamilyCommandRules::DuplicateQuestion;
        // One expectation: under this question rule, pressing this button with the pair in the
        // same or in another loop gives a box with these buttons.
        struct Case {
            Q question;
            const char* button;
            bool sameLoop;
            int buttons;
        };
        // The buttons depend on rule, command and place together. CancelAsksNoMore offers Cancel
        // in a check only for a pair within the loop, but in a save also across loops;
        // CancelGoesOnInSave offers it only in a save and only within the loop; ReportInCheck
        // merely reports in a check and asks Yes or No in a save.
        const Case cases[] = {
            { Q::CancelAsksNoMore, "check", true, prompter::vbYesNoCancel },
            { Q::CancelAsksNoMore, "check", false, prompter::vbYesNo },
            { Q::CancelAsksNoMore, "save", false, prompter::vbYesNoCancel },
            { Q::YesNo, "check", true, prompter::vbYesNo },
            { Q::YesNo, "save", true, prompter::vbYesNo },
            { Q::CancelGoesOnInSave, "check", true, prompter::vbYesNo },
            { Q::CancelGoesOnInSave, "save", true, prompter::vbYesNoCancel },
            { Q::CancelGoesOnInSave, "save", false, prompter::vbYesNo },
            { Q::ReportInCheck, "check", true, prompter::vbOKOnly },
            { Q::ReportInCheck, "save", true, prompter::vbYesNo },
        };
        Seed();
        auto ruled = LoadController<RuledEn740>(kControllerId);
        m_driver = ruled;
        ShowLoop(1);
        // One rules object per case, all made before the loop: a vector that grew along the way
        // would move those already handed to the driver.
        std::vector<FamilyCommandRules> rules(std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.button) + (c.sameLoop ? " same loop " : " other loop ")
                + std::to_string(static_cast<int>(c.question)));
            rules[i].duplicateQuestion = c.question;
            ruled->UseRules(rules[i]);
            // Both devices are set anew in each round, so that one duplicate exists at a time. For
            // a pair in the same loop device 5 copies device 2 and device 3 of loop 2 has its own
            // code; for the other case device 5 gets its own code back and device 3 of loop 2
            // copies device 1.
            DeviceOf(1, 5).SetDeviceNumber(c.sameLoop ? Code(1, 2) : Code(1, 5));
            DeviceOf(2, 3).SetDeviceNumber(c.sameLoop ? Code(2, 3) : Code(1, 1));
            const QString question = c.sameLoop ? DuplicateQuestion(1, 2, Code(1, 2), 1, 5)
                                                : DuplicateQuestion(1, 1, Code(1, 1), 2, 3);
            // A box with only OK can be answered by nothing else. The others get No, which ends
            // the command, so a save round does not go on to store the changed codes.
            m_prompter->answerMsgBox(
                question, c.buttons == prompter::vbOKOnly ? prompter::vbOK : prompter::vbNo);
            // The list of shown boxes grows over all rounds, so the count is taken before the
            // click. The ASSERT then makes sure that back() is the box of this round and not the
            // one before.
            const std::size_t before = m_prompter->shown().size();
            Click(QString::fromLatin1(c.button), kDetail);
            ASSERT_EQ(m_prompter->shown().size(), before + 1);
            EXPECT_EQ(m_prompter->shown().back().buttons, c.buttons);
        }
    }

    TEST_F(En740DeviceCheckTest, RefreshReloadsModifiedDevicesOnly)
    {
        Load();
        ui::FlexGrid& grid = ShowLoop(1);
        // Two edits that differ in the flag: device 2 carries 2 and is read back from the
        // database, device 3 carries 1 and has to keep its text and its flag.
        DeviceOf(1, 2).SetDescription(QStringLiteral("改过"));
        DeviceOf(1, 2).SetModifyFlag(2);
        DeviceOf(1, 3).SetDescription(QStringLiteral("新的"));
        DeviceOf(1, 3).SetModifyFlag(1);
        m_prompter->answerMsgBox(QStringLiteral("确定吗？"), prompter::vbYes);
        Click(QStringLiteral("refresh"), kDetail);
        EXPECT_TRUE(FrmMsgBox::Text().isEmpty()) << FrmMsgBox::Text().toStdString();
        EXPECT_EQ(DeviceOf(1, 2).Description(), QStringLiteral("设备2"));
        EXPECT_EQ(DeviceOf(1, 2).ModifyFlag(), 0);
        EXPECT_EQ(DeviceOf(1, 3).Description(), QStringLiteral("新的"));
        EXPECT_EQ(DeviceOf(1, 3).ModifyFlag(), 1);
        // The progress counts all six rows of the loop, although only one of them is reloaded.
        EXPECT_TRUE(StatusTexts().contains(QStringLiteral("正在 载入 设备:6/6")));
        EXPECT_EQ(grid.TextMatrix(2, 0).value_or(QString()), QStringLiteral("2"));

        // The same edit again, now answered with No: nothing is reloaded and the text stays.
        m_prompter->answerMsgBox(QStringLiteral("确定吗？"), prompter::vbNo);
        DeviceOf(1, 2).SetDescription(QStringLiteral("再改"));
        DeviceOf(1, 2).SetModifyFlag(2);
        Click(QStringLiteral("refresh"), kDetail);
        EXPECT_EQ(DeviceOf(1, 2).Description(), QStringLiteral("再改"));
    }

    // ---- save

    class En740DeviceSaveTest : public En740CommandsFixture
    {
    protected:
        // Asks the database and not the record in memory, so a test can tell a saved value from
        // one that was only edited. The values are bound in the order of the question marks:
        // controller, loop, address.
        QString StoredDescription(int loop, int address)
        {
            return Value(
                QStringLiteral("select * from deviceinfo where controllerid = ? and loopnumber = ? and "
                               "onecode = ?"),
                QStringLiteral("Description"), { kControllerId, loop, address })
                .toString();
        }
        // The device code stored with a hand key, which is found by controller, loop, panel and
        // key number together.
        QString StoredKeyCode(int loop, int panel, int key)
        {
            return Value(
                QStringLiteral("select * from keyinfo where controllerid = ? and loopnum = ? and panelnum = "
                               "? and KeyNum = ?"),
                QStringLiteral("DeviceNumber"), { kControllerId, loop, panel, key })
                .toString();
        }
        // Sets the device's end only and flags the device as changed. The key's record is not
        // touched, so a code found there after a save was put there by the save.
        void Bind(ClsDevInfo& d, int loop, int panel, int key)
        {
            d.Settrayroad(loop);
            d.Settraynum(panel);
            d.Settraycode(key);
            d.SetModifyFlag(2);
        }
        // The binding as the grid makes it: both ends at once.
        void BindBothEnds(ClsDevInfo& d, int loop, int panel, int key)
        {
            // The result of KeyAt is dereferenced at once, so loop, panel and key have to name a
            // key that exists in the loaded controller.
            HandKeyBinding keeper(*m_driver);
            keeper.Bind(d, *keeper.KeyAt(loop, panel, key));
        }
    };

    TEST_F(En740DeviceSaveTest, NoToTheCodeQuestionWritesNothing)
    {
        Load();
        ShowLoop(1);
        // Device 4 copies the code of device 1, which brings up the question, and carries a
        // changed text that would show in the database if anything were written.
        DeviceOf(1, 4).SetDeviceNumber(Code(1, 1));
        DeviceOf(1, 4).SetDescription(QStringLiteral("未保存"));
        DeviceOf(1, 4).SetModifyFlag(2);
        m_prompter->answerMsgBox(DuplicateQuestion(1, 1, Code(1, 1), 1, 4), prompter::vbNo);
        Click(QStringLiteral("save"), kDetail);
        EXPECT_EQ(StoredDescription(1, 4), QStringLiteral("设备4"));
        // The flag stays at 2, so the edit is still pending and a later save can pick it up.
        EXPECT_EQ(DeviceOf(1, 4).ModifyFlag(), 2);
        EXPECT_EQ(m_main->ProgressBar->Value(), 0);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

    TEST_F(En740DeviceSaveTest, CancelAsksNoMoreAndTheLoopIsSavedWithItsBoundKeys)
    {
        Load();
        ShowLoop(1);
        // Devices 3 and 5 both copy device 1, so there is more than one pair to ask about. Cancel
        // on the first, 1 and 3, has to silence the rest, which is why a single box is expected
        // below.
        DeviceOf(1, 3).SetDeviceNumber(Code(1, 1));
        DeviceOf(1, 5).SetDeviceNumber(Code(1, 1));
        DeviceOf(1, 2).SetDescription(QStringLiteral("存了"));
        BindBothEnds(DeviceOf(1, 2), 2, 1, 7);
        m_prompter->answerMsgBox(DuplicateQuestion(1, 1, Code(1, 1), 1, 3), prompter::vbCancel);
        Click(QStringLiteral("save"), kDetail);
        EXPECT_EQ(m_prompter->shown().size(), 1u);
        EXPECT_EQ(m_driver->m_nCheckAnswer, 0) << "the next save asks again";
        EXPECT_EQ(StoredDescription(1, 2), QStringLiteral("存了"));
        EXPECT_EQ(DeviceOf(1, 2).ModifyFlag(), 0);
        // The key the device names now shows its code.
        EXPECT_EQ(StoredKeyCode(2, 1, 7), Code(1, 2));
        EXPECT_TRUE(StatusTexts().contains(QStringLiteral("正在 保存 设备:6/6")));
        // The save runs a check of the hand keys besides the one of the codes, counted over the
        // same six devices.
        EXPECT_TRUE(StatusTexts().contains(QStringLiteral("正在 检查 手动键:1/6")));
    }

    TEST_F(En740DeviceSaveTest, YesToTheKeyQuestionClearsTheOtherBindingAsAnEdit)
    {
        Load();
        ui::FlexGrid& grid = ShowLoop(1);
        // Devices in two different loops both name key 9 of panel 1 in loop 2; only loop 1 is on
        // show and being saved.
        Bind(DeviceOf(1, 1), 2, 1, 9);
        Bind(DeviceOf(2, 2), 2, 1, 9);
        // Bind left the flag at 2. It is put back to 0, and the module's modified flag to false,
        // so that the values checked after the save can only come from clearing the binding.
        DeviceOf(2, 2).SetModifyFlag(0);
        ModPublic::g_bModified = false;
        m_prompter->answerMsgBox(
            QStringLiteral("在回路1中，地址为1的设备的手动键和回路2中地址为2的设备的手动键相同 ,继续吗?"),
            prompter::vbYes);
        Click(QStringLiteral("save"), kDetail);
        EXPECT_EQ(DeviceOf(2, 2).traycode(), 0);
        EXPECT_EQ(DeviceOf(2, 2).ModifyFlag(), 2) << "so the cleared binding reaches the database";
        EXPECT_TRUE(ModPublic::g_bModified);
        EXPECT_FALSE(Marked(grid, 2)) << "the other device is not in this grid";
        // The device of the saved loop wins: the key now holds the code of device 1 in loop 1.
        EXPECT_EQ(StoredKeyCode(2, 1, 9), Code(1, 1));
    }

    TEST_F(En740DeviceSaveTest, NoToTheKeyQuestionWritesNothing)
    {
        Load();
        ShowLoop(1);
        // Both devices are in loop 1 this time, so the expected question names the loop once,
        // while the one across loops names both.
        Bind(DeviceOf(1, 1), 2, 1, 9);
        Bind(DeviceOf(1, 4), 2, 1, 9);
        DeviceOf(1, 4).SetDescription(QStringLiteral("未保存"));
        m_prompter->answerMsgBox(
            QStringLiteral("在回路1中，地址为1的设备的手动键和地址为4的设备的手动键相同 ,继续吗?"),
            prompter::vbNo);
        Click(QStringLiteral("save"), kDetail);
        EXPECT_EQ(StoredDescription(1, 4), QStringLiteral("设备4"));
        // The key still holds the free code, so not even the binding of device 1 was written. In
        // memory No undoes nothing: device 4 still names key 9.
        EXPECT_EQ(StoredKeyCode(2, 1, 9), QStringLiteral("000000"));
        EXPECT_EQ(DeviceOf(1, 4).traycode(), 9);
    }

    // A save changes no binding the user did not change: a key naming a device that names no key (as an
    // older file may hold it) is left as it is.
    TEST_F(En740DeviceSaveTest, AKeyNamingADeviceWithoutBindingIsLeftAsItIs)
    {
        Load();
        ShowLoop(1);
        ClsKeyInfo& key = **(*LoopOf(2).handkeys().Item(1))->Item(NumberKey(12));
        // The key is changed in the database and in memory alike and its flag set to 0, so the two
        // agree and nothing is pending. Device 3 itself is given no binding, which leaves the key
        // as the only end that knows of the other.
        Exec(QStringLiteral("update keyinfo set DeviceNumber = ?, Devtype = 3 where controllerid = ? and "
                            "loopnum = 2 and panelnum = 1 and KeyNum = 12"),
            { Code(1, 3), kControllerId });
        key.SetDeviceNumber(Code(1, 3));
        key.SetDevtype(3);
        key.SetModifyFlag(0);
        ModPublic::g_bModified = false;
        Click(QStringLiteral("save"), kDetail);
        EXPECT_EQ(key.DeviceNumber(), Code(1, 3));
        EXPECT_EQ(StoredKeyCode(2, 1, 12), Code(1, 3));
        EXPECT_FALSE(ModPublic::g_bModified);
    }

    TEST_F(En740DeviceSaveTest, AControllerNeverStoredIsSavedWhole)
    {
        Load();
        ShowLoop(1);
        // The driver is made to look never stored and the zones are removed. A save of the loop's
        // devices alone would leave zoneinfo empty; three rows show that the rest of the
        // controller was written too.
        m_driver->SetbSaved(false);
        Exec(QStringLiteral("delete from zoneinfo"));
        Click(QStringLiteral("save"), kDetail);
        EXPECT_EQ(
            Count(QStringLiteral("select * from zoneinfo where controllerid = ?"), { kControllerId }), 3);
        // The save also has to record that the controller is stored now.
        EXPECT_EQ(m_driver->bSaved(), QVariant(true));
    }

} // namespace
} // namespace f740_commands_test
