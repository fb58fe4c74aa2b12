// Every save that writes several rows is one act, in every family that shares it: the device pane's save
// writes the loop, its devices and the hand keys they bind or free together or not at all; a save the
// file system refuses is told once, with its cause in Chinese; the exit's save (and backup's "save
// first") stores every controller or none; and no event is handled while a save's transaction is open.
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "FileFaults.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "LoadedController.h"
#include "ModPublic.h"
#include "PopupMenu.h"
#include "SaveActsFixture.h"
#include "UserInput.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <cerrno>
#include <optional>
#include <string>
#include <gtest/gtest.h>

namespace
{
using namespace userinput;

// Counts the turns of the event loop taken while a transaction is open.
class TurnsInTransaction
{
public:
    TurnsInTransaction()
    {
        m_connection = QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [this] {
                if (ClsDatabase::AnyInTransaction())
                    ++m_turns;
            });
    }
    ~TurnsInTransaction() { QObject::disconnect(m_connection); }
    int Turns() const { return m_turns; }

private:
    QMetaObject::Connection m_connection;
    int m_turns = 0;
};

const QString kRefused = QStringLiteral("手动键表拒绝第二次写入");
} // namespace

// The device pane's save in every family that shares it, with two devices bound to two keys in the
// grid, and the second key row's write refused by the file: no device row and no key row changes, one
// line says why, and no event is handled while the save's transaction is open. Once the file takes the
// write again, the save pressed again stores both devices with their keys naming them.
TEST_F(SaveActsFixture, ADeviceSaveWhoseSecondKeyWriteFailsStoresNothingAndSaysSoOnce)
{
    struct Case {
        int id;
        bool flatKeys;
    };
    const Case cases[] = { { 1, false }, { 2, false }, { 3, true }, { 5, true } };
    Start();
    if (HasFatalFailure())
        return;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ShowLoop(c.id);
        if (HasFatalFailure())
            return;
        // Device 3 first: on a panel of keys, the panel typed on a row without a key names key 1 there, and
        // a key another device holds is taken at once, so device 3 on its way to key 2 would take key 1
        // from device 2.
        Bind(c.flatKeys, 3, 2);
        Bind(c.flatKeys, 2, 1);
        if (HasFatalFailure())
            return;
        // The first key row written goes in; the second is refused.
        RefuseSecondKeyWrite(kRefused);
        const QStringList before = Rows(c.id);
        FrmMsgBox::Unload();
        {
            TurnsInTransaction turns;
            PressSave();
            EXPECT_EQ(turns.Turns(), 0);
        }
        EXPECT_EQ(Rows(c.id), before);
        EXPECT_EQ(ErrorLines(), QStringList { ErrorLine(QString(), kRefused) })
            << FrmMsgBox::Text().toStdString();
        EXPECT_TRUE(m_prompter->shown().empty());
        EXPECT_FALSE(ModPublic::g_objDatabase().InTransaction());

        TakeKeyWritesAgain();
        FrmMsgBox::Unload();
        PressSave();
        EXPECT_TRUE(ErrorLines().isEmpty()) << FrmMsgBox::Text().toStdString();
        const QString device
            = QStringLiteral("select DeviceNumber from deviceinfo where ControllerID = %1 and "
                             "LoopNumber = 1 and onecode = %2");
        const QString key
            = QStringLiteral("select DeviceNumber from keyinfo where ControllerID = %1 and KeyNum = %2");
        const QString binding
            = QStringLiteral("select trayroad || '/' || traynum || '/' || traycode from deviceinfo "
                             "where ControllerID = %1 and LoopNumber = 1 and onecode = %2");
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(Stored(key.arg(c.id).arg(k)), Stored(device.arg(c.id).arg(k + 1)));
            const QString bound = Stored(binding.arg(c.id).arg(k + 1));
            EXPECT_EQ(c.flatKeys ? bound.section(QLatin1Char('/'), 2) : bound,
                c.flatKeys ? QString::number(k) : QStringLiteral("1/1/%1").arg(k));
        }
    }
}

// A save the file system refuses (the project folder turned read-only, the file grown past the size the
// system allows, a write not permitted) writes nothing and says so in one line that names the cause in
// Chinese, however many records the save had to write; the edits stay for the next save, which stores
// them once the file takes writes again.
TEST_F(SaveActsFixture, ASaveTheFileSystemRefusesIsToldOnceWithItsCause)
{
    struct Case {
        const char* name;
        bool journal; // the journal cannot be made (else: every write fails)
        int error;
        const char* cause;
        const char* engineText;
        bool folderRefused = false; // the program may not write the project's folder
    };
    const Case cases[] = {
        { "read-only file system", true, EROFS, "文件系统是只读的", "unable to open database file" },
        { "folder not writable", true, EACCES, "没有写入这个文件或文件夹的权限",
            "unable to open database file" },
        // The system answers a file it could not make as missing; the folder is there and is not blamed.
        { "made file reported missing", true, ENOENT, "文件或其文件夹不能打开", "unable to open database file" },
        // The same, where the folder refuses writes: the folder's refusal is the cause.
        { "made file reported missing, folder read-only", true, ENOENT, "没有写入这个文件或文件夹的权限",
            "unable to open database file", true },
        { "file too large", false, EFBIG, "文件超过了允许的大小", "disk I/O error" },
        { "not permitted", false, EPERM, "没有写入这个文件或文件夹的权限", "disk I/O error" },
    };
    Start();
    if (HasFatalFailure())
        return;
    int edit = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowLoop(1);
        if (HasFatalFailure())
            return;
        ++edit;
        for (int row = 1; row <= 3; ++row)
            Give(row, 6, QStringLiteral("改%1-%2").arg(edit).arg(row));
        Bind(false, 2, 1);
        if (HasFatalFailure())
            return;
        const QByteArray before = ProjectBytes();
        FrmMsgBox::Unload();
        if (c.journal)
            FileFaults::FailJournalOpen(c.error);
        else
            FileFaults::FailWrites(c.error);
        if (c.folderRefused) {
            const QString folder = QFileInfo(ModPublic::g_objDatabase().DatabasePath()).absolutePath();
            ClsDatabase::SetWritableCheck([folder](const QString& path) { return path != folder; });
        }
        PressSave();
        FileFaults::Reset();
        ClsDatabase::SetWritableCheck(nullptr);
        EXPECT_EQ(
            FrmMsgBox::Text(), ErrorLine(QString::fromUtf8(c.cause), QString::fromLatin1(c.engineText)));
        EXPECT_TRUE(m_prompter->shown().empty());
        EXPECT_EQ(ProjectBytes(), before);

        FrmMsgBox::Unload();
        PressSave();
        EXPECT_EQ(FrmMsgBox::Text(), QString());
        EXPECT_EQ(Stored(QStringLiteral(
                      "select Description from deviceinfo where ControllerID = 1 and onecode = 3")),
            QStringLiteral("改%1-3").arg(edit));
        EXPECT_EQ(
            Stored(QStringLiteral("select DeviceNumber from keyinfo where ControllerID = 1 and KeyNum = 1")),
            Stored(QStringLiteral(
                "select DeviceNumber from deviceinfo where ControllerID = 1 and onecode = 2")));
    }
}

// The save of every controller (asked at exit, or before a backup) whose second controller's rows are
// refused stores no controller: the first one's edit is not in the file either, the box says that the
// edits were not saved, and every controller keeps its edit and the flags that make the next save write
// it.
TEST_F(SaveActsFixture, ASaveOfEveryControllerWhoseSecondFailsStoresNone)
{
    struct Case {
        const char* name;
        bool exit;
    };
    const Case cases[] = { { "退", true }, { "备", false } };
    Start();
    if (HasFatalFailure())
        return;
    const QString refused = QStringLiteral("二号控制器的设备表拒绝写入");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : { 1, 2 }) {
            ShowLoop(id);
            if (HasFatalFailure())
                return;
            Give(1, 6, QStringLiteral("%1改%2").arg(QString::fromUtf8(c.name)).arg(id));
            if (HasFatalFailure())
                return;
        }
        for (const char* when : { "insert", "update" })
            Exec(QStringLiteral(
                "create trigger refuse_second_%1 before %1 on deviceinfo when new.ControllerID = 2 "
                "begin select raise(abort, '%2'); end")
                     .arg(QString::fromLatin1(when), refused));
        const QString storedFirst = Stored(
            QStringLiteral("select Description from deviceinfo where ControllerID = 1 and onecode = 1"));
        FrmMsgBox::Unload();
        const QString failed = QStringLiteral("保存失败，修改过的数据没有保存到项目文件。\n原因：")
            + ErrorLine(QString(), refused).mid(kDbError.size());
        if (c.exit) {
            m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), prompter::vbYes)
                .answerMsgBox(failed
                        + QStringLiteral(
                            "\n\n是否放弃这些修改并退出程序？\n选择“否”回到程序，修改仍然保留。"),
                    prompter::vbNo);
            ASSERT_TRUE(PressToolbarButton(*m_main->Toolbar, QStringLiteral("exit")));
            EXPECT_TRUE(m_main->isVisible());
        } else {
            m_prompter->answerMsgBox(QStringLiteral("保存当前的定义吗?"), prompter::vbYes)
                .answerMsgBox(failed + QStringLiteral("\n\n数据库没有备份。"), prompter::vbOK);
            EXPECT_FALSE(ModPublic::g_objDatabase().BackUp());
        }
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        EXPECT_EQ(Stored(QStringLiteral(
                      "select Description from deviceinfo where ControllerID = 1 and onecode = 1")),
            storedFirst);
        EXPECT_EQ(ErrorLines().size(), 1) << FrmMsgBox::Text().toStdString();
        for (int id : { 1, 2 }) {
            const ClsDevInfo& device = **(*LoadedController<ClsControlInfo>(id)->loops().Item(NumberKey(1)))
                                             ->Devices()
                                             .Item(NumberKey(1));
            EXPECT_EQ(device.Description(), QStringLiteral("%1改%2").arg(QString::fromUtf8(c.name)).arg(id));
            EXPECT_EQ(device.ModifyFlag(), 2);
        }
        for (const char* when : { "insert", "update" })
            Exec(QStringLiteral("drop trigger refuse_second_%1").arg(QString::fromLatin1(when)));
        // Once the file takes the rows, the next save of every controller stores both edits.
        m_prompter->clear();
        m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), prompter::vbYes)
            .answerMsgBox(QStringLiteral("确定吗？"), prompter::vbNo);
        ASSERT_TRUE(PressToolbarButton(*m_main->Toolbar, QStringLiteral("exit")));
        EXPECT_TRUE(m_main->isVisible());
        for (int id : { 1, 2 })
            EXPECT_EQ(Stored(QStringLiteral(
                          "select Description from deviceinfo where ControllerID = %1 and onecode = 1")
                                 .arg(id)),
                QStringLiteral("%1改%2").arg(QString::fromUtf8(c.name)).arg(id));
        m_prompter->clear();
    }
}

// A device bound in the grid to a key that its panel, stored in part, does not hold: the panel is given
// that key, the save writes the key's row naming the device, and the panel's pane lists it among its keys.
TEST_F(SaveActsFixture, ADeviceBoundToAKeyItsStoredPanelLacksGivesThePanelThatKey)
{
    Start();
    if (HasFatalFailure())
        return;
    for (int id : { 1, 2 }) {
        SCOPED_TRACE(id);
        ASSERT_EQ(Stored(QStringLiteral("select count(*) from keyinfo where ControllerID = %1").arg(id)),
            QStringLiteral("2"));
        ShowLoop(id);
        if (HasFatalFailure())
            return;
        Bind(false, 3, 9);
        if (HasFatalFailure())
            return;
        FrmMsgBox::Unload();
        PressSave();
        EXPECT_TRUE(ErrorLines().isEmpty()) << FrmMsgBox::Text().toStdString();
        EXPECT_EQ(Stored(QStringLiteral(
                      "select DeviceNumber || '/' || DevAddress from keyinfo where ControllerID = %1 "
                      "and loopnum = 1 and panelnum = 1 and KeyNum = 9")
                             .arg(id)),
            Stored(
                QStringLiteral("select DeviceNumber from deviceinfo where ControllerID = %1 and onecode = 3")
                    .arg(id))
                + QStringLiteral("/3"));
        EXPECT_EQ(
            Stored(QStringLiteral("select trayroad || '/' || traynum || '/' || traycode from deviceinfo "
                                  "where ControllerID = %1 and onecode = 3")
                       .arg(id)),
            QStringLiteral("1/1/9"));
        ui::TreeNode* panel = nullptr;
        for (ui::TreeNode* node : NodesOf(id))
            if (node->Text() == QStringLiteral("手动盘 1"))
                panel = node;
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(PressTreeNode(*m_main->TVController, panel), QString());
        const ui::FlexGrid& keys = *m_main->MSFGridHandKeyDetail;
        ASSERT_EQ(keys.Rows(), 4);
        EXPECT_EQ(Cell(keys, 3, 3), QStringLiteral("9"));
    }
}

// A pane's save and a hand-key panel's delete whose rows the file refuses: the line names the act as a
// save of the project file, as the device pane's does, in every family's pane of the kind.
TEST_F(SaveActsFixture, ARefusedPaneSaveNamesItselfASave)
{
    struct Case {
        int id;
        const char* kind; // the node pressed
        const char* toolbar; // the pane's toolbar; "" for the panel node's delete
        const char* table; // the table refusing its writes
    };
    const Case cases[] = {
        { 1, "BROADCAST", "TLBBroadCastDetail", "BroadCastinfo" },
        { 1, "EQUATIONS", "TLBEquationDetail", "equationinfo" },
        { 3, "EQUATIONS", "TLBEquationDetail", "equationinfo" },
        { 1, "MULTIKZ", "TLBMultiKzDetail", "multikzinfo" },
        { 3, "REPEATERS", "TLBRepeaterDetail", "repeaterinfo" },
        { 5, "NETNODES", "TLBNetNodeDetail", "netnodeinfo" },
        { 1, "HANDKEYS", "", "keyinfo" },
        { 2, "HANDKEYS", "", "keyinfo" },
    };
    Start();
    if (HasFatalFailure())
        return;
    const QString refused = QStringLiteral("表拒绝写入");
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.id) + " " + c.kind + " " + c.toolbar;
        SCOPED_TRACE(where);
        ui::TreeNode* node = NodeOfKind(c.id, QString::fromLatin1(c.kind));
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(PressTreeNode(*m_main->TVController, node), QString());
        for (const char* when : { "insert", "update", "delete" })
            Exec(QStringLiteral("create temp trigger refuse_%1 before %1 on main.%2 begin "
                                "select raise(abort, '%3'); end")
                     .arg(QString::fromLatin1(when), QString::fromLatin1(c.table), refused));
        FrmMsgBox::Unload();
        if (*c.toolbar) {
            PressSave(c.toolbar);
        } else {
            // The right press on the panel's node opens its menu; its delete is picked and confirmed.
            m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
            ui::PopupMenu::SetPopupChooser([](ui::PopupMenu& menu) -> std::optional<int> {
                for (int index : menu.Indices())
                    if (menu.Caption(index) == QStringLiteral("删除手动盘") && menu.ItemEnabled(index))
                        return index;
                return std::nullopt;
            });
            EXPECT_EQ(PressTreeNode(*m_main->TVController, node, Qt::RightButton), QString());
            ui::PopupMenu::SetPopupChooser(nullptr);
            EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        }
        EXPECT_EQ(ErrorLines(), QStringList { ErrorLine(QString(), refused) }) << FrmMsgBox::Text().toStdString();
        EXPECT_FALSE(ModPublic::g_objDatabase().InTransaction());
        for (const char* when : { "insert", "update", "delete" })
            Exec(QStringLiteral("drop trigger refuse_%1").arg(QString::fromLatin1(when)));
    }
}

// The hand-key pane's save (the panels' families share the TS4600's, the 310's the NB4600's), with two
// keys' descriptions typed and the file refusing the
// second key row: the save stores no key, says why in one line and leaves the keys as typed; pressed
// again once the file takes the rows, it stores both.
TEST_F(SaveActsFixture, AKeyPaneSaveWhoseSecondKeyWriteFailsStoresNoKey)
{
    struct Case {
        int id;
        const char* node; // the kind of the controller's key-list node
        int panelNode; // > 0: the pane has no node and is shown as the tree routing shows it
        int column; // the column typed or picked
        const char* text;
        const char* stored; // the column of the key row that stores it
    };
    const Case cases[] = {
        { 4, "HANDKEYS", 11, 6, "east stair", "Description" },
        { 5, "HANDKEYS", 0, 4, "east stair", "Description" },
    };
    Start();
    if (HasFatalFailure())
        return;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.panelNode > 0)
            ShowPane(c.id, c.node, c.panelNode);
        else
            ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, NodeOfKind(c.id, QString::fromLatin1(c.node))),
                QString());
        ui::FlexGrid& keys = *m_main->MSFGridHandKeyDetail;
        const QString text = QString::fromUtf8(c.text);
        Give(keys, 1, c.column, text);
        Give(keys, 2, c.column, text);
        if (HasFatalFailure())
            return;
        const QString stored = QStringLiteral("select %1 from keyinfo where ControllerID = %2 and KeyNum = %3");
        const QString storedBefore = Stored(stored.arg(QString::fromLatin1(c.stored)).arg(c.id).arg(1));
        RefuseSecondKeyWrite(kRefused);
        const QStringList before = Rows(c.id);
        FrmMsgBox::Unload();
        PressSave("TLBHandKeyDetail");
        EXPECT_EQ(Rows(c.id), before);
        EXPECT_EQ(ErrorLines(), QStringList { ErrorLine(QString(), kRefused) }) << FrmMsgBox::Text().toStdString();
        EXPECT_FALSE(ModPublic::g_objDatabase().InTransaction());

        TakeKeyWritesAgain();
        FrmMsgBox::Unload();
        PressSave("TLBHandKeyDetail");
        EXPECT_TRUE(ErrorLines().isEmpty()) << FrmMsgBox::Text().toStdString();
        for (int k = 1; k <= 2; ++k) {
            const QString now = Stored(stored.arg(QString::fromLatin1(c.stored)).arg(c.id).arg(k));
            EXPECT_NE(now, storedBefore);
            EXPECT_TRUE(text.startsWith(now)) << now.toStdString();
        }
    }
}
