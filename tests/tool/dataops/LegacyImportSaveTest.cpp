// Controllers of an older-format import are written by the project's own save, one transaction over
// every controller: a save that fails for one of them leaves no row of any behind, says so, and keeps
// the controllers in memory for the next save.
#include "ClsControlInfo.h"
#include "LegacyDbImport.h"
#include "LoadedController.h"
#include "OldDatabaseFixture.h"

#include <gtest/gtest.h>

namespace
{
const QDateTime kClock = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
const char* const kTables[] = { "controllerinfo", "loopinfo", "deviceinfo", "zoneinfo", "KeyInfo", "equationinfo",
    "repeaterinfo", "netnodeinfo" };
} // namespace

class LegacyImportSaveTest : public OldDatabaseTest
{
protected:
    // Rows of controller `id` in every table the controllers are stored in.
    int rowsOfController(int id)
    {
        int n = 0;
        for (const char* table : kTables)
            n += scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ControllerID = ?").arg(QLatin1String(table)),
                { id })
                     .toInt();
        return n;
    }
    // The close questions as the user answers them: save, then stay in the program.
    bool quitWithSave(bool saveFails)
    {
        m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), prompter::vbYes);
        if (saveFails)
            m_prompter->answerMsgBox(prompter::vbNo); // "保存失败 ..." : No, back to the program
        else
            m_prompter->answerMsgBox(QStringLiteral("确定吗？"), prompter::vbNo);
        return m_main->Form_QueryUnload();
    }
    std::shared_ptr<ClsControlInfo> controller(int id)
    {
        return LoadedController(id);
    }
};

TEST_F(LegacyImportSaveTest, AFailedSaveOfOneImportedControllerLeavesNoneOfItsRowsAndKeepsItForTheNextSave)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11);
    old.device(1, 1, 3, "110103", 3, 1, "三号");
    old.controller(2, "乙", 6);
    old.device(2, 1, 5, "210105", 3, 1, "五号");
    old.insert("repeater_info", { 2, 1, "00000001", "一号显示盘" });
    LegacyDbImport::RunFrame frame;
    frame.now = [] { return kClock; };
    m_prompter->answerMsgBox(LegacyDbImport::kSucceededPrefix + "0秒", prompter::vbOK);
    ASSERT_EQ(LegacyDbImport(frame).Run(old.path()), LegacyDbImport::Result::Imported);
    ASSERT_TRUE(controller(1) && controller(2));

    // The second controller's devices cannot be written (half-way through its save).
    Exec("CREATE TRIGGER fail_device BEFORE INSERT ON deviceinfo WHEN NEW.ControllerID = 2 AND NEW.onecode = 100 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    m_prompter->clear();
    EXPECT_FALSE(quitWithSave(true)) << "the program stays open with the edits";
    ASSERT_EQ(m_prompter->shown().size(), 2u);
    EXPECT_TRUE(m_prompter->shown()[1].text.startsWith("保存失败，修改过的数据没有保存到项目文件。"))
        << m_prompter->shown()[1].text.toStdString();
    EXPECT_TRUE(m_prompter->shown()[1].text.contains("disk full"));
    EXPECT_TRUE(FrmMsgBox::Text().contains("数据库错误:"));

    // Nothing of either controller is stored, not even their rows: the save the user was told failed
    // wrote nothing.
    EXPECT_EQ(rowsOfController(1), 0);
    EXPECT_EQ(rowsOfController(2), 0);
    // They wait in memory, still new, and the project is still modified.
    EXPECT_EQ(controller(2)->ModifyFlag(), 1);
    EXPECT_EQ(controller(1)->ModifyFlag(), 1);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_FALSE(ModPublic::g_bSaving);

    // Once the cause is gone the next save writes it whole.
    Exec("DROP TRIGGER fail_device");
    m_prompter->clear();
    EXPECT_FALSE(quitWithSave(false));
    EXPECT_EQ(scalar("SELECT ControllerName FROM controllerinfo WHERE ControllerID = 1").toString(), "01_甲");
    EXPECT_EQ(scalar("SELECT Description FROM deviceinfo WHERE ControllerID = 1 AND onecode = 3").toString(), "三号");
    EXPECT_EQ(scalar("SELECT ControllerName FROM controllerinfo WHERE ControllerID = 2").toString(), "02_乙");
    EXPECT_EQ(scalar("SELECT count(*) FROM deviceinfo WHERE ControllerID = 2").toInt(), 242);
    EXPECT_EQ(scalar("SELECT Description FROM deviceinfo WHERE ControllerID = 2 AND onecode = 5").toString(), "五号");
    EXPECT_EQ(scalar("SELECT count(*) FROM KeyInfo WHERE ControllerID = 2").toInt(), 64);
    EXPECT_EQ(scalar("SELECT Description FROM repeaterinfo WHERE ControllerID = 2 AND SerialNumber = 1").toString(),
        "一号显示盘");
    EXPECT_EQ(controller(2)->ModifyFlag(), 0);
    EXPECT_EQ(controller(1)->ModifyFlag(), 0);
}
