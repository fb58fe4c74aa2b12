// A save the database refuses part-way never passes for a success, in every family: a description typed
// into the device grid, then the controller page's save or the save asked at exit, on a project whose
// device table refuses every write (the controller row is written first). The failure is told, the
// project file holds exactly what it held, the edit and the flags that make the next save write it stay,
// and the exit does not close as if saved; once the table takes writes again, the next save stores it.
#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "ComboBox.h"
#include "ControllerDrivers.h"
#include "FamilyPanesFixture.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "LoadedController.h"
#include "ModPublic.h"
#include "UserInput.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

namespace
{
using namespace userinput;

constexpr int kDescription = 6;
constexpr int kDeviceCode = 1;
const QString kRefusal = QStringLiteral("设备表拒绝写入");
const QString kSaveQuestion = QStringLiteral("是否保存修改过的数据定义?");
const QString kQuitQuestion = QStringLiteral("确定吗？");

class FailedSaveTest : public FamilyPanesFixture
{
protected:
    static void Exec(const QString& sql)
    {
        QString error;
        ASSERT_TRUE(ModPublic::g_objDatabase().Execute(sql, {}, &error)) << error.toStdString();
    }
    // The device table refuses every added and every changed row (or takes them again).
    static void RefuseDeviceWrites(bool refuse)
    {
        for (const char* when : { "insert", "update" }) {
            const QString name = QStringLiteral("refuse_device_%1").arg(QString::fromLatin1(when));
            if (refuse)
                Exec(QStringLiteral("create trigger %1 before %2 on deviceinfo begin select raise(abort, '%3'); end")
                         .arg(name, QString::fromLatin1(when), kRefusal));
            else
                Exec(QStringLiteral("drop trigger %1").arg(name));
        }
    }
    // The table refuses every added, changed and deleted row (or takes them again).
    static void RefuseWrites(const QString& table, bool refuse)
    {
        for (const char* when : { "insert", "update", "delete" }) {
            const QString name = QStringLiteral("refuse_%1_%2").arg(table, QString::fromLatin1(when));
            if (refuse)
                Exec(QStringLiteral("create trigger %1 before %2 on %3 begin select raise(abort, '%4'); end")
                         .arg(name, QString::fromLatin1(when), table, kRefusal));
            else
                Exec(QStringLiteral("drop trigger %1").arg(name));
        }
    }
    static QByteArray ProjectBytes()
    {
        QFile f(ClsDatabase::DefaultDatabasePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString StoredDescription(int id)
    {
        return Stored(QStringLiteral("select Description from deviceinfo where ControllerID = %1 and "
                                     "LoopNumber = 1 and onecode = 1")
                          .arg(id));
    }
    static ClsDevInfo& FirstDevice(int id)
    {
        return **(*LoadedController<ClsControlInfo>(id)->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(1));
    }
    // The loop's device grid shown with a press on the loop node, the text typed into the first
    // device's description and left with a press on another cell.
    void TypeDescription(const Family& f, const QString& text)
    {
        ui::TreeNode* loop = NodeOfKind(f.id, QStringLiteral("LOOP"));
        ASSERT_NE(loop, nullptr);
        ASSERT_EQ(PressTreeNode(*m_main->TVController, loop), QString());
        ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
        ASSERT_TRUE(ClickCell(grid, 1, kDescription));
        ASSERT_EQ(ReplaceText(m_main->CmbDevicesDetailDescription, text), QString());
        ASSERT_TRUE(ClickCell(grid, 2, kDeviceCode));
        ASSERT_EQ(FirstDevice(f.id).Description(), text);
    }
    // The line the message window gets for the refused write.
    static QString ErrorLine(const QString& engineText)
    {
        return QStringLiteral("数据库错误:保存项目文件 ")
            + QDir::toNativeSeparators(ClsDatabase::DefaultDatabasePath()) + QStringLiteral(" 时出错：")
            + engineText;
    }
    // The record states the next save needs to write the edit again: the controller's and the device's.
    struct Flags {
        int controller;
        int device;
        bool modified;
        bool operator==(const Flags&) const = default;
    };
    static Flags FlagsOf(int id)
    {
        return { LoadedController<ClsControlInfo>(id)->ModifyFlag(), FirstDevice(id).ModifyFlag(),
            ModPublic::g_bModified };
    }
};

const QString kEngineText = kRefusal;

// The controller page's save pressed with the mouse: the refused write is told in the message window
// and by no box, nothing of the save stays in the file, the edit keeps its flags; the save pressed
// again once the table takes writes stores the edit.
TEST_F(FailedSaveTest, TheControllerPagesSaveRolledBackSaysSoAndKeepsTheEdit)
{
    Start();
    if (HasFatalFailure())
        return;
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        const QString typed = QStringLiteral("改过的%1").arg(f.id);
        ModPublic::g_bModified = false;
        TypeDescription(f, typed);
        if (HasFatalFailure())
            return;
        ui::TreeNode* controllerNode = m_main->TVController->Node(QStringLiteral("key%1CONTROLLER%1").arg(f.id));
        ASSERT_NE(controllerNode, nullptr);
        ASSERT_EQ(PressTreeNode(*m_main->TVController, controllerNode), QString());
        RefuseDeviceWrites(true);
        const QString storedBefore = StoredDescription(f.id);
        const QByteArray before = ProjectBytes();
        FrmMsgBox::Unload();

        ASSERT_TRUE(PressToolbarButton(*m_main->PaneToolbar(QStringLiteral("TBLControllerInfor")),
            QStringLiteral("save")));
        const QString said = FrmMsgBox::Text();
        EXPECT_TRUE(said.contains(ErrorLine(kEngineText))) << said.toStdString();
        EXPECT_TRUE(m_prompter->shown().empty());
        EXPECT_EQ(ProjectBytes(), before) << "the save was rolled back whole";
        EXPECT_EQ(StoredDescription(f.id), storedBefore);
        EXPECT_EQ(FirstDevice(f.id).Description(), typed);
        EXPECT_EQ(FlagsOf(f.id), (Flags { 2, 2, true }));
        EXPECT_FALSE(ModPublic::g_bSaving);

        RefuseDeviceWrites(false);
        ASSERT_TRUE(PressToolbarButton(*m_main->PaneToolbar(QStringLiteral("TBLControllerInfor")),
            QStringLiteral("save")));
        EXPECT_EQ(StoredDescription(f.id), typed);
        EXPECT_EQ(FlagsOf(f.id), (Flags { 0, 0, true }));
    }
}

// The save asked at exit, answered Yes, on edits of every family: the box names the refused write and
// offers to quit without the edits; No keeps the program open with the edits, their flags and the file
// as it was. The next exit, with the table taking writes again, saves every edit and closes.
TEST_F(FailedSaveTest, TheSaveAskedAtExitRolledBackKeepsTheProgramOpen)
{
    Start();
    if (HasFatalFailure())
        return;
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        TypeDescription(f, QStringLiteral("退出前%1").arg(f.id));
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(ModPublic::g_bModified);
    RefuseDeviceWrites(true);
    const QByteArray before = ProjectBytes();
    FrmMsgBox::Unload();

    const QString failed = QStringLiteral("保存失败，修改过的数据没有保存到项目文件。\n原因：")
        + ErrorLine(kEngineText).mid(QStringLiteral("数据库错误:").size())
        + QStringLiteral("\n\n是否放弃这些修改并退出程序？\n选择“否”回到程序，修改仍然保留。");
    m_prompter->answerMsgBox(kSaveQuestion, prompter::vbYes).answerMsgBox(failed, prompter::vbNo);
    ASSERT_TRUE(PressToolbarButton(*m_main->Toolbar, QStringLiteral("exit")));
    EXPECT_TRUE(m_main->isVisible());
    ASSERT_FALSE(m_prompter->shown().empty());
    EXPECT_EQ(m_prompter->shown().back().title, QStringLiteral("保存失败"));
    EXPECT_TRUE(FrmMsgBox::Text().contains(ErrorLine(kEngineText))) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(ProjectBytes(), before) << "every controller's save was rolled back whole";
    EXPECT_FALSE(ModPublic::g_bSaving);
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(FirstDevice(f.id).Description(), QStringLiteral("退出前%1").arg(f.id));
        EXPECT_EQ(FlagsOf(f.id).device, 2);
    }

    RefuseDeviceWrites(false);
    m_prompter->answerMsgBox(kSaveQuestion, prompter::vbYes).answerMsgBox(kQuitQuestion, prompter::vbYes);
    ASSERT_TRUE(PressToolbarButton(*m_main->Toolbar, QStringLiteral("exit")));
    EXPECT_FALSE(m_main->isVisible());
    ClsDatabase db(ClsDatabase::DefaultDatabasePath());
    ASSERT_TRUE(db.OpenDb());
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        Recordset rs;
        ASSERT_EQ(db.OpenRecordSet(QStringLiteral("select Description from deviceinfo where ControllerID = %1 "
                                                  "and LoopNumber = 1 and onecode = 1")
                                       .arg(f.id),
                      rs),
            1);
        EXPECT_EQ(rs.Value(QStringLiteral("Description")).toString(), QStringLiteral("退出前%1").arg(f.id));
        db.CloseRecordSet(rs);
    }
    db.CloseDb();
}

// A controller not read whole at start (its zones could not be read) is never saved over its rows, and
// does not stop the save asked at exit from storing every other controller's edits: the box names it,
// No keeps the program open, and the others' edits are in the file.
TEST_F(FailedSaveTest, TheSaveAskedAtExitStoresEveryControllerButOneNotReadWhole)
{
    Start();
    if (HasFatalFailure())
        return;
    const Family& unread = kFamilies[0];
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        TypeDescription(f, QStringLiteral("退出前%1").arg(f.id));
        if (HasFatalFailure())
            return;
    }
    const QString unreadDevice = StoredDescription(unread.id);
    Exec(QStringLiteral("alter table zoneinfo rename to zoneinfo_away"));
    ModPublic::g_colControllers.Remove(NumberKey(unread.id));
    const std::shared_ptr<ClsControlInfo> reloaded = ControllerDrivers::Create(unread.type);
    ASSERT_NE(reloaded, nullptr);
    reloaded->SetControllerID(unread.id);
    reloaded->AddController();
    Exec(QStringLiteral("alter table zoneinfo_away rename to zoneinfo"));
    const auto driver = std::dynamic_pointer_cast<ClsControlInfoDriver>(reloaded);
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(driver->LoadFailed());
    ModPublic::g_bModified = true;
    FrmMsgBox::Unload();

    const QString failed = QStringLiteral("保存失败，修改过的数据没有保存到项目文件。\n原因：") + driver->NotLoadedLine()
        + QStringLiteral("\n\n是否放弃这些修改并退出程序？\n选择“否”回到程序，修改仍然保留。");
    m_prompter->answerMsgBox(kSaveQuestion, prompter::vbYes).answerMsgBox(failed, prompter::vbNo);
    ASSERT_TRUE(PressToolbarButton(*m_main->Toolbar, QStringLiteral("exit")));
    EXPECT_TRUE(m_main->isVisible());
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_TRUE(FrmMsgBox::Text().contains(driver->NotLoadedLine())) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(ModPublic::g_bSaving);
    EXPECT_EQ(StoredDescription(unread.id), unreadDevice);
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from zoneinfo where ControllerID = %1").arg(unread.id)),
        QStringLiteral("1"));
    for (const Family& f : kFamilies) {
        if (f.id == unread.id)
            continue;
        SCOPED_TRACE(f.name);
        EXPECT_EQ(StoredDescription(f.id), QStringLiteral("退出前%1").arg(f.id));
        EXPECT_EQ(FlagsOf(f.id).device, 0);
    }
}

// Whichever table of a controller's items refuses its rows, the page's save is all or nothing: a
// refused write is told and leaves the file as it was and the edit with its flags; a save that writes
// nothing to the refusing table stores the edit and tells no error.
TEST_F(FailedSaveTest, ARefusalInAnyTableTheSaveWritesRollsItBackWhole)
{
    struct Case {
        const char* table;
        std::vector<int> refusedIn; // the controllers whose save writes the table
    };
    const Case cases[] = {
        { "controllerinfo", { 1, 2, 3, 4, 5 } },
        { "zoneinfo", { 1, 2, 3, 4, 5 } }, // every zone is written anew
        { "equationinfo", { 1, 2, 3, 5 } }, // every equation is written anew; the TS4600 keeps none
        { "multikzinfo", { 1, 2, 3 } }, // the multi-line and broadcast points on every save
        { "BroadCastinfo", { 1, 2, 3 } },
        { "repeaterinfo", { 3, 5 } }, // the flat-key families' peripherals
        { "netnodeinfo", { 3, 5 } },
        { "keyinfo", {} }, // no key changed
    };
    Start();
    if (HasFatalFailure())
        return;
    int edits = 0;
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        for (const Family& f : kFamilies) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.table);
            const bool refused = std::find(c.refusedIn.begin(), c.refusedIn.end(), f.id) != c.refusedIn.end();
            const QString typed = QStringLiteral("改%1-%2").arg(++edits).arg(f.id);
            TypeDescription(f, typed);
            if (HasFatalFailure())
                return;
            ASSERT_EQ(PressTreeNode(*m_main->TVController,
                          m_main->TVController->Node(QStringLiteral("key%1CONTROLLER%1").arg(f.id))),
                QString());
            RefuseWrites(table, true);
            const QString storedBefore = StoredDescription(f.id);
            const QByteArray before = ProjectBytes();
            FrmMsgBox::Unload();
            ASSERT_TRUE(PressToolbarButton(*m_main->PaneToolbar(QStringLiteral("TBLControllerInfor")),
                QStringLiteral("save")));
            EXPECT_TRUE(m_prompter->shown().empty());
            if (refused) {
                EXPECT_TRUE(FrmMsgBox::Text().contains(ErrorLine(kEngineText))) << FrmMsgBox::Text().toStdString();
                EXPECT_EQ(ProjectBytes(), before);
                EXPECT_EQ(StoredDescription(f.id), storedBefore);
                EXPECT_EQ(FlagsOf(f.id), (Flags { 2, 2, true }));
            } else {
                EXPECT_EQ(FrmMsgBox::Text(), QString());
                EXPECT_EQ(StoredDescription(f.id), typed);
                EXPECT_EQ(FlagsOf(f.id), (Flags { 0, 0, true }));
            }
            RefuseWrites(table, false);
        }
    }
}
} // namespace
