/*
 * Starts the main window on a seeded project and checks what clicks, keys, menu commands and
 * exports do to the panes, the current controller and the stored loops. Results are read from the
 * widgets, from the ModPublic globals and from RecordingDriver::Calls(), the log of what the
 * window asked of its controller drivers. That log accumulates, so a test clears it just before
 * the act whose calls it counts. Message boxes and file dialogs take their answers from a queue in
 * m_prompter, which has to be filled before the act that raises them. A running command is
 * imitated by setting g_bOperating or g_bSaving by hand, and the flag has to be dropped again
 * before normal behaviour is expected.
 */
#include "ClsBroadCast.h"
#include "ClsKeyInfoEn740.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "ComboBox.h"
#include "FlexGrid.h"
#include "ImageList.h"
#include "InstanceLock.h"
#include "ListView.h"
#include "MainWindowFixture.h"
#include "MaskEdBox.h"
#include "PaneToolbars.h"
#include "StatusBar.h"
#include "TabStrip.h"
#include "TextBox.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "UiControl.h"
#include "UiUnits.h"
#include "UserInput.h"
#include "CloseBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <csignal>
#include <functional>
#include <sys/resource.h>

using prompter::vbCancel;
using prompter::vbNo;
using prompter::vbOK;
using prompter::vbYes;

namespace
{
// Gives an empty name when no container is in front, so a comparison with a pane name fails with a
// message instead of a null dereference.
QString Container(FrmMain* main)
{
    return main->CurrentContainer() ? main->CurrentContainer()->objectName() : QString();
}

// Finds a direct child by its exact label and does not go deeper. A null parent gives null, so a
// lookup by key can be passed straight in and the one check on the result covers both steps. With
// two equal labels the first wins.
ui::TreeNode* Child(ui::TreeNode* parent, const QString& text)
{
    // The parent is tested in the loop condition, so a null parent skips the loop and falls
    // through to the null return.
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (static_cast<ui::TreeNode*>(parent->child(i))->Text() == text)
            return static_cast<ui::TreeNode*>(parent->child(i));
    return nullptr;
}

// A left click of the user's mouse on the node, in the controller tree or the zone tree.
void Click(FrmMain* main, ui::TreeNode* node, bool zone = false)
{
    // A failing ASSERT leaves this helper, not the test that called it; it is here to keep a null
    // node from reaching the press.
    ASSERT_NE(node, nullptr);
    ui::TreeView& tree = zone ? *main->TVZone : *main->TVController;
    // An empty string means the press worked; any other text is the reason and is printed by the
    // failed comparison.
    ASSERT_EQ(userinput::PressTreeNode(tree, node), QString());
}

// A right press of the user's mouse on the node (its popup is recorded by the fixture).
void RightClick(ui::TreeView* tree, ui::TreeNode* node)
{
    ASSERT_NE(node, nullptr);
    // The popup opened by this press ends up in m_popups, where callers read the newest entry with
    // back().
    ASSERT_EQ(userinput::PressTreeNode(*tree, node, Qt::RightButton), QString());
}
} // namespace

// ---- start-up -----------------------------------------------------------------------------------

TEST_F(MainWindowFixture, StartUpBuildsRegistriesTreesAndControllerList)
{
    StartDefault();
    EXPECT_EQ(m_main->windowTitle(), QStringLiteral("QelCfg 2.1  配置管理工具"));
    EXPECT_TRUE(m_main->isVisible());
    // Two roots with their own tags.
    ui::TreeNode* root = m_main->TVController->Node(QStringLiteral("ROOT"));
    // Both trees use the key ROOT, so a key identifies a node within its own tree and says nothing
    // about which tree it is in.
    ui::TreeNode* zoneRoot = m_main->TVZone->Node(QStringLiteral("ROOT"));
    ASSERT_TRUE(root && zoneRoot);
    EXPECT_EQ(root->Text(), QStringLiteral("控制器"));
    EXPECT_TRUE(root->Expanded() && zoneRoot->Expanded());
    ASSERT_TRUE(TagOf(root) && TagOf(zoneRoot));
    // This compares the pointers, not the contents: the two roots must not share one tag object.
    EXPECT_NE(TagOf(root), TagOf(zoneRoot));
    EXPECT_EQ(TagOf(root)->nodetype, QStringLiteral("ROOT"));
    // The root belongs to no controller, so code that reads a tag's controller has to cope with
    // null here.
    EXPECT_EQ(TagOf(root)->controller, nullptr);
    EXPECT_EQ(TagOf(root)->Description, QStringLiteral("Qel FACP config tools"));
    // Controllers by key, the lowest ControllerID current, the root pane in front.
    ASSERT_NE(m_main->TVController->Node(QStringLiteral("key1CONTROLLER1")), nullptr);
    // A controller's key repeats its ControllerID on both sides of the word: ID 2 gives
    // key2CONTROLLER2.
    ASSERT_NE(m_main->TVController->Node(QStringLiteral("key2CONTROLLER2")), nullptr);
    ASSERT_NE(m_main->TVZone->Node(QStringLiteral("key1ZONES1")), nullptr);
    ASSERT_NE(m_main->TVZone->Node(QStringLiteral("key1ZONE1")), nullptr);
    ASSERT_TRUE(ModPublic::g_curController);
    EXPECT_EQ(ModPublic::g_curController->ControllerID(), 1);
    EXPECT_EQ(Container(m_main), QStringLiteral("PicContainerControllers"));
    // Registries and lists.
    EXPECT_EQ(ModPublic::g_colControllerTypes.Count(), 13);
    // The registry key is "key" plus the type number of the controller row, so a row of type 300
    // is shown as DIVUZ4600.
    EXPECT_EQ(*ModPublic::g_colControllerTypes.Item(QStringLiteral("key300")), QStringLiteral("DIVUZ4600"));
    ASSERT_EQ(m_main->CmbControlsMT->count(), 9);
    // Combo box lists count from 0: index 6 is the seventh of the nine entries.
    EXPECT_EQ(m_main->CmbControlsMT->List(6), QStringLiteral("QEL4600CH(1.01以及之前版本)"));
    ASSERT_EQ(m_main->CmbComtrolsAddress->count(), 255);
    EXPECT_EQ(m_main->CmbComtrolsAddress->List(0), QStringLiteral("1"));
    // The list index is the address minus one, so address 1 sits at 0 and address 255 at 254.
    EXPECT_EQ(m_main->CmbComtrolsAddress->List(254), QStringLiteral("255"));
    ASSERT_EQ(m_main->LVControlsDetail->Count(), 2);
    // List view rows count from 1, unlike the combo box lists above. Text() is the first column
    // and SubItem(1) the second.
    ui::ListItem* row = m_main->LVControlsDetail->Item(1);
    EXPECT_EQ(row->Text(), QStringLiteral("1"));
    EXPECT_EQ(row->SubItem(1), QStringLiteral("一号"));
    EXPECT_EQ(row->SubItem(2), QStringLiteral("QEL740CH"));
    EXPECT_EQ(row->SubItem(3), QStringLiteral("单机"));
    // The icon list is filled from the files the fixture copied; without them it stays empty and
    // start-up asks whether to quit.
    EXPECT_GT(m_main->ilsSmallDev->Count(), 0);
}

TEST_F(MainWindowFixture, RowOfUnknownTypeIsSkippedWithALine)
{
    // The extra row comes on top of the two default controllers, so a count that stays at 2 below
    // means this row alone was dropped.
    StartDefault({ Controller(9, 77, "九号", 9) });
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 2);
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("控制器 9 的类型 77 不能识别，没有调入")));
    // A skipped row must leave no tree node either, as a click on one would route to a controller
    // that is not in the collection.
    EXPECT_EQ(m_main->TVController->Node(QStringLiteral("key9CONTROLLER9")), nullptr);
}

// A row whose record number no controller can have is named at start-up, and the message window stays
// open with the line; the other controllers load.
TEST_F(MainWindowFixture, RowOfUnusableRecordNumberIsSkippedWithALine)
{
    // Type 50 is a known type, so the refusal can come only from the record number 70000.
    StartDefault({ Controller(70000, 50, "七万", 9) });
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 2);
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("控制器记录号 70000 不能识别，没有调入")))
        << FrmMsgBox::Text().toStdString();
    EXPECT_NE(FrmMsgBox::Loaded(), nullptr);
}

TEST_F(MainWindowFixture, EmptyProjectLeavesNoCurrentController)
{
    // The icons are copied but no row is seeded: start-up passes the icon check and then finds no
    // controllers.
    CopyIcons();
    ASSERT_TRUE(Start());
    // With nothing loaded the current controller stays null, which is the state that command
    // handlers have to tolerate, as the test command below does.
    EXPECT_EQ(ModPublic::g_curController, nullptr);
    EXPECT_EQ(m_main->LVControlsDetail->Count(), 0);
    // An empty project is a normal start, so the message window is not even opened.
    EXPECT_EQ(FrmMsgBox::Loaded(), nullptr);
    // The communication test has no controller to test.
    m_main->Toolbar_ButtonClick(QStringLiteral("test"));
}

TEST_F(MainWindowFixture, MissingIconsAskTheQuitQuestionAndNoGoesOn)
{
    // CopyIcons is left out on purpose here; that is what makes the icon check fail.
    Seed({ Controller(1, 50, "一号", 1) });
    // The answers are queued in the order the boxes appear: first the notice about the icons, then
    // the question whether to quit.
    m_prompter->answerMsgBox(QStringLiteral("不能找到设备类型图标的路径!\n或者设备类型图标不正确"), vbOK);
    m_prompter->answerMsgBox(QStringLiteral("确定吗？"), vbNo);
    // Answering No to the quit question lets start-up continue, so Start() still succeeds.
    ASSERT_TRUE(Start());
    // The window runs on without icons, and the seeded controller is loaded all the same.
    EXPECT_EQ(m_main->ilsSmallDev->Count(), 0);
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 1);
    EXPECT_EQ(m_prompter->shown()[0].icon, prompter::vbInformation);
    EXPECT_EQ(m_prompter->shown()[0].title, QStringLiteral("提示"));
}

TEST_F(MainWindowFixture, MissingIconsAndYesEndTheStartUp)
{
    // The first answer names no text, so this test leaves the wording of the notice to the one
    // above. Yes to the second box makes Start() return false.
    m_prompter->answerMsgBox(vbOK).answerMsgBox(QStringLiteral("确定吗？"), vbYes);
    EXPECT_FALSE(Start());
    EXPECT_FALSE(m_main->isVisible());
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
}

TEST_F(MainWindowFixture, SecondInstanceEndsWithoutAWord)
{
    CopyIcons();
    // The lock belongs to the project folder. The object holds it until the end of the test, so
    // the start below finds the same folder taken.
    instance::InstanceLock other(m_dir.path().toStdString());
    ASSERT_EQ(other.TryAcquire(), instance::InstanceLock::Result::Acquired);
    EXPECT_FALSE(Start());
    // The second instance gives up before any dialog; no answers are queued because none should be
    // asked for.
    EXPECT_TRUE(m_prompter->shown().empty());
    EXPECT_FALSE(m_main->isVisible());
}

// ---- routing ------------------------------------------------------------------------------------

TEST_F(MainWindowFixture, EveryNodeKindRoutesToItsPane)
{
    StartDefault();
    auto controller = *ModPublic::g_colControllers.Item(1);
    ui::TreeNode* controllerNode = m_main->TVController->Node(QStringLiteral("key1CONTROLLER1"));
    struct Row {
        const char* kind;
        const char* container; // "" = no driver call
    };
    // Pairs the kind stored in a node's tag with the container name the driver must receive. OTHER
    // stands for a kind that has no pane and must reach no driver.
    const Row rows[] = { { "LOOP", "DEVICES" }, { "HANDKEYS", "HANDKEYS" }, { "EQUATIONS", "EQUATIONS" },
        { "REPEATERS", "REPEATERS" }, { "NETNODES", "NETNODES" }, { "MULTIKZ", "MULTIKZ" },
        { "BROADCAST", "BROADCAST" }, { "TELEPHONE", "TELEPHONE" }, { "OTHER", "" } };
    for (const Row& row : rows) {
        // The nodes are built by hand under controller 1, and the kind in the tag is what the
        // click is routed by.
        auto tag = std::make_shared<ClsNodeType>();
        tag->SetNodeType(QString::fromLatin1(row.kind), controller, 11);
        // The nodes get an empty key, so the returned pointer is what the test keeps to reach
        // them.
        ui::TreeNode* node = m_main->TVController->Add(
            controllerNode, ui::tvwChild, QString(), QStringLiteral("node ") + QString::fromLatin1(row.kind));
        node->Tag = tag;
        // Cleared for each row, so the count of one below belongs to this click and not to the
        // rows before it.
        RecordingDriver::Calls().clear();
        Click(m_main, node);
        const auto calls = CallsOf(QStringLiteral("SetContainer"));
        if (*row.container) {
            // The size is asserted before calls[0] is read, since indexing an empty vector is
            // undefined.
            ASSERT_EQ(calls.size(), 1u) << row.kind;
            EXPECT_EQ(calls[0].a, QString::fromLatin1(row.container)) << row.kind;
        } else {
            EXPECT_TRUE(calls.empty()) << row.kind;
        }
    }
    RecordingDriver::Calls().clear();
    // The controller's own node goes to the driver as CONTROLLER, while the pane that comes to the
    // front is named PicControllerContainer; the two names are not interchangeable.
    Click(m_main, controllerNode);
    ASSERT_EQ(CallsOf(QStringLiteral("SetContainer")).size(), 1u);
    EXPECT_EQ(CallsOf(QStringLiteral("SetContainer"))[0].a, QStringLiteral("CONTROLLER"));
    EXPECT_EQ(Container(m_main), QStringLiteral("PicControllerContainer"));

    RecordingDriver::Calls().clear();
    // The final true sends the click to the zone tree. The log is not cleared between the two
    // clicks, so their calls are read back in order as entries 0 and 1.
    Click(m_main, m_main->TVZone->Node(QStringLiteral("key1ZONES1")), true);
    Click(m_main, m_main->TVZone->Node(QStringLiteral("key1ZONE1")), true);
    const auto zoneCalls = CallsOf(QStringLiteral("SetContainer"));
    ASSERT_EQ(zoneCalls.size(), 2u);
    EXPECT_EQ(zoneCalls[0].a, QStringLiteral("ZONES"));
    EXPECT_EQ(zoneCalls[1].a, QStringLiteral("ZONE"));
}

TEST_F(MainWindowFixture, ClickingAnotherControllersLoopReleasesTheOldOneFirst)
{
    StartDefault();
    // Loop labels carry the number padded to three digits, so loop 1 has to be looked up as 001.
    ui::TreeNode* loop
        = Child(m_main->TVController->Node(QStringLiteral("key2CONTROLLER2")), QStringLiteral("回路 001"));
    RecordingDriver::Calls().clear();
    Click(m_main, loop);
    ASSERT_TRUE(ModPublic::g_curController);
    EXPECT_EQ(ModPublic::g_curController->ControllerID(), 2);
    const auto& calls = RecordingDriver::Calls();
    // Two calls release the old controller and at least one shows the new pane. Other calls may
    // lie between them, so a minimum is asked for and not an exact count.
    ASSERT_GE(calls.size(), 3u);
    // The call's second field is the controller: Disable and then Null must both reach controller
    // 1 before controller 2 is shown. In the other order the old driver would release its controls
    // after the new one had taken them up.
    EXPECT_EQ(
        calls[0], (RecordingDriver::Call { QStringLiteral("Disable"), QStringLiteral("1"), QString() }));
    EXPECT_EQ(calls[1], (RecordingDriver::Call { QStringLiteral("Null"), QStringLiteral("1"), QString() }));
    EXPECT_EQ(CallsOf(QStringLiteral("SetContainer")).back(),
        (RecordingDriver::Call {
            QStringLiteral("SetContainer"), QStringLiteral("DEVICES"), QStringLiteral("2") }));
    // A root shows the controller list and keeps the current controller.
    Click(m_main, m_main->TVController->Node(QStringLiteral("ROOT")));
    // The root is not tied to a controller, so controller 2 stays current although its own pane
    // has left the front.
    EXPECT_EQ(Container(m_main), QStringLiteral("PicContainerControllers"));
    EXPECT_EQ(ModPublic::g_curController->ControllerID(), 2);
}

// The mouse reaches every node of a long controller tree in the maximised window: the tree scrolls to
// the node, a left click routes its pane, a right click opens its popup.
TEST_F(MainWindowFixture, MouseReachesNodesOfALongScrolledTree)
{
    CopyIcons();
    QStringList sql;
    // Forty controllers with one loop each make a tree taller than the window, so that most nodes
    // have to be scrolled to.
    for (int id = 1; id <= 40; ++id) {
        // The local variable keeps the UTF-8 bytes alive while Controller() builds its row from
        // the raw pointer.
        const QByteArray name = QStringLiteral("主机 %1").arg(id).toUtf8();
        sql << Controller(id, 50, name.constData(), id) << Loop(id, 1);
    }
    Seed(sql);
    ASSERT_TRUE(Start());
    ui::TreeView* tree = m_main->TVController;
    // Bottom, top, then middle: the tree has to scroll down, back up and down again, not just in
    // one direction.
    for (int id : { 40, 1, 23 }) {
        // arg() replaces both occurrences of %1, so 40 gives key40CONTROLLER40.
        ui::TreeNode* controller = tree->Node(QStringLiteral("key%1CONTROLLER%1").arg(id));
        ASSERT_NE(controller, nullptr) << id;
        // Collapsing the branch hides the loop node, so the click on it has to open the branch
        // first.
        controller->SetExpanded(false);
        ui::TreeNode* loop = Child(controller, QStringLiteral("回路 001"));
        ASSERT_NE(loop, nullptr) << id;
        m_popups.clear();
        RightClick(tree, controller);
        ASSERT_FALSE(m_popups.empty()) << id;
        EXPECT_EQ(m_popups.back(), QStringLiteral("menuControllerOpt")) << id;
        // The right press selects the node too. Menu handlers rely on this, since they work on the
        // selected node.
        EXPECT_EQ(tree->SelectedItem(), controller) << id;
        Click(m_main, loop); // the branch is opened with its arrow first
        EXPECT_EQ(tree->SelectedItem(), loop) << id;
        // Clicking a loop also makes its controller the current one, so each round must end on its
        // own ID.
        EXPECT_EQ(ModPublic::g_curController->ControllerID(), id);
        EXPECT_EQ(Container(m_main), QStringLiteral("PicDevicesContainer")) << id;
    }
    EXPECT_GT(tree->verticalScrollBar()->value(), 0); // the tree did scroll
    EXPECT_EQ(m_main->windowState() & Qt::WindowMaximized, Qt::WindowMaximized);
}

TEST_F(MainWindowFixture, BusyOperationRefusesClicksButNotTheDriversReRun)
{
    StartDefault();
    ui::TreeNode* controllerNode = m_main->TVController->Node(QStringLiteral("key2CONTROLLER2"));
    // The node is selected before the flag goes up, because TVControllerClick() further down acts
    // on the selection.
    m_main->TVController->SetSelectedItem(controllerNode);
    ModPublic::g_bOperating = true;
    RecordingDriver::Calls().clear();
    // The user's press is refused while busy: no pane call goes out, and the message window says
    // to wait.
    Click(m_main, controllerNode);
    EXPECT_TRUE(CallsOf(QStringLiteral("SetContainer")).empty());
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("正在进行操作，请等候...")));
    // UpdataCmb() is held back by the busy flag as well and sends nothing to the driver.
    m_main->UpdataCmb();
    EXPECT_TRUE(CallsOf(QStringLiteral("SetContainer")).empty());
    // Called directly, as a running driver does to redraw its own pane. This path must get through
    // although g_bOperating is set, or a command could not refresh what it has changed.
    m_main->TVControllerClick();
    EXPECT_EQ(CallsOf(QStringLiteral("SetContainer")).size(), 1u);
    // The re-run must leave the flag alone; clearing it would reopen the window to clicks in the
    // middle of the command.
    EXPECT_TRUE(ModPublic::g_bOperating);
    bool cancel = false;
    // cancel is an output of the handler: true tells the tab strip to stay on the current tab.
    m_main->TabControllers_BeforeClick(cancel);
    EXPECT_TRUE(cancel);
    // A press on empty space does nothing and logs nothing.
    FrmMsgBox::Unload();
    // The flag is still set here. The message window was unloaded first, so a new refusal line
    // would show up as a loaded window.
    ASSERT_TRUE(userinput::PressTreeEmptySpace(*m_main->TVController));
    EXPECT_EQ(FrmMsgBox::Loaded(), nullptr);
}

TEST_F(MainWindowFixture, TabSwitchShowsTheZoneTreesNode)
{
    StartDefault();
    m_main->TVZone->SetSelectedItem(m_main->TVZone->Node(QStringLiteral("key1ZONE1")));
    RecordingDriver::Calls().clear();
    m_main->TabControllers->SetSelectedIndex(2);
    // The click handler is called by hand after the tab has moved. Exactly one SetContainer shows
    // that the pair of calls routes once and not twice.
    m_main->TabControllersClick();
    ASSERT_EQ(CallsOf(QStringLiteral("SetContainer")).size(), 1u);
    EXPECT_EQ(CallsOf(QStringLiteral("SetContainer"))[0].a, QStringLiteral("ZONE"));
}

// ---- layout -------------------------------------------------------------------------------------

TEST_F(MainWindowFixture, PaneSplittersKeepBothPartsAtLeast1500Twips)
{
    StartDefault();
    // There are 1440 twips to the inch, so 1500 twips come to 100 pixels at 96 dpi.
    const int margin = ui::TwipsToPixels(FrmMain::kSplitterMarginTwips);
    // The number beside each kind is the index of its splitter among the controls named
    // ImageSplitterW.
    const std::pair<const char*, int> panes[] = { { "DEVICES", 3 }, { "EQUATIONS", 1 } };
    for (const auto& [kind, index] : panes) {
        SCOPED_TRACE(kind);
        m_main->ShowContainer(QString::fromLatin1(kind));
        auto* split = qobject_cast<QSplitter*>(ui::FindControl(m_main, QStringLiteral("ImageSplitterW"), index));
        ASSERT_NE(split, nullptr);
        ASSERT_TRUE(split->isVisible());
        // The pane must be taller than four margins, so that its middle lies at least two margins
        // from either edge and the stops can be told from the middle.
        ASSERT_GT(split->height(), 4 * margin);
        // The user presses on the bar and drags it to a height of the pane (in the pane's pixels).
        const auto dragTo = [split](int y) {
            // In a QSplitter, handle(1) is the bar between the first and second widget; handle(0)
            // lies before the first widget and stays hidden.
            QSplitterHandle* handle = split->handle(1);
            const QPoint press = handle->rect().center();
            // Mouse positions are relative to the handle, so the handle's own y is taken off: with
            // the bar at 200, a target of 300 becomes 100.
            const QPoint to(press.x(), y - handle->y());
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, press);
            QTest::mouseMove(handle, to);
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
        };
        const int middle = split->height() / 2;
        dragTo(middle);
        // Two pixels of slack cover rounding of the bar's centre and of half the height.
        EXPECT_NEAR(split->handle(1)->geometry().center().y(), middle, 2);
        // Past either edge the bar stops where its part keeps 1500 twips (or more, where the part's
        // controls need more).
        dragTo(-split->height());
        // A collapsed part would have size 0, so the margin check catches both a collapse and a
        // stop that comes too late.
        EXPECT_GE(split->sizes()[0], margin);
        // Being smaller than the middle proves that the drag moved the bar; without this, a bar
        // that ignored the mouse would pass.
        EXPECT_LT(split->sizes()[0], middle);
        EXPECT_TRUE(split->widget(0)->isVisible());
        // Twice the height lies below the lower edge whatever the bar's present position, so this
        // mirrors the drag above for the second part.
        dragTo(2 * split->height());
        EXPECT_GE(split->sizes()[1], margin);
        EXPECT_LT(split->sizes()[1], middle);
        EXPECT_TRUE(split->widget(1)->isVisible());
    }
}

TEST_F(MainWindowFixture, DeviceBarsNameTheirBoxes)
{
    StartDefault();
    // The caption bound to each box of the loop bar and of the zone bar, as it reads on the pane.
    const std::pair<QWidget*, QString> boxes[] = {
        { m_main->CmbDevicesInforLoopID, QStringLiteral("回路号:") },
        { m_main->TxtDevicesInforDescription, QStringLiteral("回路名称:") },
        { m_main->CmbDevicesInforZoneID, QStringLiteral("分区号:") },
        { m_main->TxtDevicesZoneInforDescription, QStringLiteral("分区描述:") },
    };
    for (const auto& [box, caption] : boxes) {
        ASSERT_NE(box, nullptr);
        SCOPED_TRACE(box->objectName().toStdString());
        // Collects the text of each label whose buddy is this box, among the labels under the same
        // parent.
        QStringList captions;
        for (const QLabel* label : box->parentWidget()->findChildren<QLabel*>())
            if (label->buddy() == box)
                captions << label->text();
        // Comparing the whole list demands exactly one bound label: a missing caption fails, and
        // so does a second one.
        EXPECT_EQ(captions, QStringList { caption });
    }
}

// ---- toolbars -----------------------------------------------------------------------------------

TEST_F(MainWindowFixture, EveryPaneToolbarForwardsWithItsName)
{
    StartDefault();
    for (const PaneToolbars::PaneToolbar& pane : PaneToolbars::Panes()) {
        ui::Toolbar* toolbar = m_main->PaneToolbar(pane.control);
        ASSERT_NE(toolbar, nullptr) << pane.control.toStdString();
        // The count includes separators, since they are entries of pane.buttons like the real
        // buttons.
        ASSERT_EQ(toolbar->ButtonCount(), static_cast<int>(pane.buttons.size()));
        // The first button on show (the controller list never shows its "compare").
        QString key;
        // If a bar had no visible button, key would stay empty and the click below would fail with
        // the bar's name.
        for (const PaneToolbars::Button& b : pane.buttons)
            if (!b.separator && toolbar->ButtonVisible(b.key)) {
                key = b.key;
                break;
            }
        RecordingDriver::Calls().clear();
        ASSERT_TRUE(toolbar->clickButton(key)) << pane.control.toStdString();
        // One click must give exactly one call, so a button wired twice is caught here.
        ASSERT_EQ(RecordingDriver::Calls().size(), 1u);
        // viaAdd chooses which of the two driver methods is used. The name passed on is sentName,
        // which can differ from the control's own name: TLBControlsDetail is sent as
        // TLBControllerInfor.
        EXPECT_EQ(RecordingDriver::Calls()[0],
            (RecordingDriver::Call {
                pane.viaAdd ? QStringLiteral("TLBButtonClickAdd") : QStringLiteral("TLBButtonClick"), key,
                pane.sentName }))
            << pane.control.toStdString();
    }
    // Names and keys the drivers rely on.
    EXPECT_EQ(PaneToolbars::Find(QStringLiteral("TLBControlsDetail"))->sentName,
        QStringLiteral("TLBControllerInfor"));
    EXPECT_EQ(
        PaneToolbars::Find(QStringLiteral("TLBTelDetail"))->sentName, QStringLiteral("TLBTelephoneDetail"));
    // Keys are compared with their capitals: Save and add on the same bar are spelt differently,
    // and a driver that matches by key would miss a changed one.
    EXPECT_EQ(m_main->TLBZoneDetail->ButtonKey(11), QStringLiteral("Save"));
    EXPECT_EQ(m_main->TLBZoneDetail->ButtonKey(14), QStringLiteral("add"));
    EXPECT_EQ(m_main->TLBEquationInfor->ButtonKey(1), QStringLiteral("New Equ"));
    // A separator takes up a position and has a key of its own, so removing one shifts the index
    // of the buttons after it.
    EXPECT_EQ(m_main->TLBHandKeyDetail->ButtonKey(3), QStringLiteral("sp1"));
    // Without a current controller nothing is sent.
    ModPublic::g_curController = nullptr;
    // The clicks below still reach the toolbars, but there is no controller whose driver could
    // receive them.
    RecordingDriver::Calls().clear();
    m_main->TBLControllerInfor->clickButton(QStringLiteral("compare"));
    m_main->TLBDevicesDetail->clickButton(QStringLiteral("save"));
    EXPECT_TRUE(RecordingDriver::Calls().empty());
}

TEST_F(MainWindowFixture, CancelActsOnlyOnARunningOperation)
{
    StartDefault();
    m_main->Toolbar_ButtonClick(QStringLiteral("cancel"));
    // With no operation running, a cancel must not leave g_bCancel set, or the next command could
    // take it for its own.
    EXPECT_FALSE(ModPublic::g_bCancel);
    EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
    ModPublic::g_bOperating = true;
    m_main->Toolbar_ButtonClick(QStringLiteral("cancel"));
    EXPECT_TRUE(ModPublic::g_bCancel);
    EXPECT_EQ(m_main->StatusBar->PanelText(1), QStringLiteral("操作将被取消!"));
    // The text is wiped by hand so that a second cancel would be seen if it wrote again. It stays
    // empty, because the cancel is already pending.
    m_main->StatusBar->SetPanelText(1, QString());
    m_main->Toolbar_ButtonClick(QStringLiteral("cancel"));
    EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
}

TEST_F(MainWindowFixture, WhileSavingTheMainToolbarAndCloseAreIgnored)
{
    StartDefault();
    ModPublic::g_bSaving = true;
    m_main->Toolbar_ButtonClick(QStringLiteral("exit"));
    EXPECT_TRUE(m_main->isVisible());
    // False means that the window may not close. It is checked apart from the toolbar, since
    // closing does not have to come from there.
    EXPECT_FALSE(m_main->Form_QueryUnload());
    EXPECT_TRUE(m_prompter->shown().empty());
}

// A command lets the window process events between its items: the close box pressed then is refused
// as the toolbar's "exit" is, with no question, the window, the link and the database kept for the
// command; after the command it closes as always.
TEST_F(MainWindowFixture, WhileAnOperationRunsTheCloseBoxIsRefused)
{
    StartDefault();
    ASSERT_TRUE(m_main->isVisible());
    ModPublic::g_bOperating = true;
    // No answer is queued for this press: the refusal has to come before the quit question.
    userinput::PressCloseBox(*m_main);
    EXPECT_TRUE(m_main->isVisible());
    EXPECT_TRUE(m_prompter->shown().empty());
    // The link and the database must outlast the refused close, because the running command still
    // uses them.
    EXPECT_NE(ModPublic::g_objComm, nullptr);
    EXPECT_EQ(ModPublic::g_objDatabase().State(), ClsDatabase::adStateOpen);
    ModPublic::g_bOperating = false;
    m_prompter->answerMsgBox(QStringLiteral("确定吗？"), vbYes);
    // The same press with the flag down now reaches the quit question, which shows that the
    // refusal left nothing behind.
    userinput::PressCloseBox(*m_main);
    EXPECT_FALSE(m_main->isVisible());
    EXPECT_EQ(ModPublic::g_objComm, nullptr);
}

TEST_F(MainWindowFixture, TestWithoutAnOpenPortSaysSo)
{
    StartDefault();
    m_prompter->answerMsgBox(QStringLiteral("没有可以使用的串口，请检查系统的硬件配置!"), vbOK);
    m_prompter->answerMsgBox(QStringLiteral("请选择一个有效的串口号"), vbOK);
    m_main->Toolbar_ButtonClick(QStringLiteral("test"));
    // Both notices must appear and nothing after them: with no port chosen, the communication test
    // does not begin.
    EXPECT_EQ(m_prompter->shown().size(), 2u);
}

// ---- shut-down ----------------------------------------------------------------------------------

TEST_F(MainWindowFixture, ShutDownQuestions)
{
    StartDefault();
    // Unchanged project: only the quit question; No keeps the window.
    m_prompter->answerMsgBox(QStringLiteral("确定吗？"), vbNo);
    // RequestClose() returns false when the window stays. With nothing modified, the question
    // about saving is skipped.
    EXPECT_FALSE(m_main->RequestClose());
    // Modified: No saves nothing, then the quit question.
    ModPublic::g_bModified = true;
    m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), vbNo)
        .answerMsgBox(QStringLiteral("确定吗？"), vbNo);
    // No to saving moves on to the quit question, and No to that one keeps the window, so
    // g_bModified is still set for the next round.
    EXPECT_FALSE(m_main->RequestClose());
    EXPECT_TRUE(CallsOf(QStringLiteral("Save")).empty());
    // Cancel: no second question.
    m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), vbCancel);
    // A single answer is queued: Cancel at the first question has to end the close there.
    EXPECT_FALSE(m_main->RequestClose());
    // Yes saves every controller in order; No to the quit question keeps the window and the flag.
    m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), vbYes)
        .answerMsgBox(QStringLiteral("确定吗？"), vbNo);
    EXPECT_FALSE(m_main->RequestClose());
    // The log has not been cleared since the start, so two saves in total also prove that the No
    // and Cancel rounds saved nothing.
    const auto saves = CallsOf(QStringLiteral("Save"));
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0].a, QStringLiteral("1"));
    EXPECT_EQ(saves[1].a, QStringLiteral("2"));
    // The flag is still set after the saves, so the last round below has to answer both questions:
    // No to saving, then Yes to quitting.
    EXPECT_TRUE(ModPublic::g_bModified);
    // Yes ends the run.
    m_prompter->answerMsgBox(vbNo).answerMsgBox(QStringLiteral("确定吗？"), vbYes);
    EXPECT_TRUE(m_main->RequestClose());
    EXPECT_FALSE(m_main->isVisible());
    EXPECT_EQ(ModPublic::g_objComm, nullptr);
}

// ---- popups and menus -----------------------------------------------------------------------------

TEST_F(MainWindowFixture, LoopMenuAddsPanelsUpToTheirLimits)
{
    // A newer-standard controller: the older standard's loop menu offers no broadcast or telephone panel.
    CopyIcons();
    Seed({ Controller(1, 250, "一号", 1), Loop(1, 1), Zone(1, 1) });
    Start();
    ui::TreeNode* loopNode
        = Child(m_main->TVController->Node(QStringLiteral("key1CONTROLLER1")), QStringLiteral("回路 001"));
    // The right press selects the loop that the menu commands below work on, and it opens the loop
    // menu.
    RightClick(m_main->TVController, loopNode);
    ASSERT_EQ(m_popups.back(), QStringLiteral("menuLoopOpt"));
    // Four rounds fill the loop exactly to its limit for hand key panels; the fifth request comes
    // further down.
    for (int i = 0; i < 4; ++i) {
        // Set afresh in each round, so a handler that changed it could not affect the next round.
        std::int16_t index = 3;
        m_main->myloopoptclick(index);
    }
    // Item() returns a pointer to the stored shared pointer. The inner star reaches the controller
    // and the outer one copies the loop's shared pointer. A collection takes either a position or
    // a key such as key1.
    auto loop = *(*ModPublic::g_colControllers.Item(1))->loops().Item(QStringLiteral("key1"));
    ASSERT_EQ(loop->handkeys().Count(), 4);
    // Two stars here: one for the pointer Item() returns and one for the shared pointer behind it,
    // which gives a reference to the panel itself.
    const auto& panel = **loop->handkeys().Item(2);
    ASSERT_EQ(panel.Count(), 64);
    // The cast gives null if the panel was filled with keys of another class, so this also checks
    // which kind of key the controller type receives.
    auto key = std::dynamic_pointer_cast<ClsKeyInfoEn740>(*panel.Item(QStringLiteral("key64")));
    ASSERT_TRUE(key);
    // A newly added key carries flag 1. A point that is changed afterwards carries 2, as the
    // conversion test below shows.
    EXPECT_EQ(key->ModifyFlag(), 1);
    ui::TreeNode* panel4 = Child(loopNode, QStringLiteral("手动盘 4"));
    ASSERT_NE(panel4, nullptr);
    EXPECT_EQ(TagOf(panel4)->nodetype, QStringLiteral("HANDKEYS"));
    EXPECT_EQ(TagOf(panel4)->number, 14);
    EXPECT_TRUE(ModPublic::g_bModified);
    m_prompter->answerMsgBox(QStringLiteral("每个回路最多有四个手动盘"), vbOK);
    std::int16_t index = 3;
    m_main->myloopoptclick(index);
    // The refused fifth request must leave the collection as it was, not add a panel and then
    // complain.
    EXPECT_EQ(loop->handkeys().Count(), 4);

    // Broadcast and telephone share two places.
    for (std::int16_t kind : { 7, 9 })
        m_main->myloopoptclick(kind);
    // Item 7 adds a broadcast panel and item 9 a telephone panel. Both go into BroadCasts(), so
    // one of each already uses up the two places.
    ASSERT_EQ(loop->BroadCasts().Count(), 2);
    // A new panel's keys have their pane's type from the start.
    EXPECT_EQ((*(*loop->BroadCasts().Item(1))->Item(QStringLiteral("key1")))->BroadCastType(), 12);
    // Both ends of the panel are checked, key1 and key90: type 12 marks a broadcast point and type
    // 14 a telephone point.
    EXPECT_EQ((*(*loop->BroadCasts().Item(1))->Item(QStringLiteral("key90")))->BroadCastType(), 12);
    EXPECT_EQ((*(*loop->BroadCasts().Item(2))->Item(QStringLiteral("key90")))->BroadCastType(), 14);
    // The label number is the place in the shared collection, so the first telephone panel is
    // called 2 when a broadcast panel holds place 1.
    EXPECT_NE(Child(loopNode, QStringLiteral("消防电话盘 2")), nullptr);
    m_prompter->answerMsgBox(QStringLiteral("每个回路最多有两个消防广播盘或消防电话盘"), vbOK);
    std::int16_t more = 7;
    m_main->myloopoptclick(more);

    // Only the last panel of a loop may be deleted.
    RightClick(m_main->TVController, Child(loopNode, QStringLiteral("手动盘 4")));
    // The menu item is switched as the popup opens, so the right press has to come before its
    // state is read.
    EXPECT_TRUE(m_main->menuhandkey->ItemEnabled(1));
    RightClick(m_main->TVController, Child(loopNode, QStringLiteral("手动盘 1")));
    EXPECT_FALSE(m_main->menuhandkey->ItemEnabled(1));
    // The delete asks first and then hands the pane's delete button to the driver.
    RecordingDriver::Calls().clear();
    // This question ends in a plain question mark, while the quit question ends in a full-width
    // one. They are different strings, and an answer meant for one does not fit the other.
    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), vbYes);
    m_main->menuHandkeyoperator_Click();
    ASSERT_FALSE(CallsOf(QStringLiteral("TLBButtonClick")).empty());
    // The menu command reaches the driver as if the delete button of the hand key pane had been
    // pressed: the same key and the same toolbar name.
    EXPECT_EQ(CallsOf(QStringLiteral("TLBButtonClick"))[0],
        (RecordingDriver::Call { QStringLiteral("TLBButtonClick"), QStringLiteral("delete"),
            QStringLiteral("TLBHandKeyDetail") }));
}

TEST_F(MainWindowFixture, BroadcastPanelConvertsToTelephoneAndBack)
{
    // A newer-standard controller: the older standard's loop menu offers no broadcast or telephone panel.
    CopyIcons();
    Seed({ Controller(1, 250, "一号", 1), Loop(1, 1), Zone(1, 1) });
    Start();
    ui::TreeNode* loopNode
        = Child(m_main->TVController->Node(QStringLiteral("key1CONTROLLER1")), QStringLiteral("回路 001"));
    RightClick(m_main->TVController, loopNode);
    std::int16_t index = 7;
    m_main->myloopoptclick(index);
    auto loop = *(*ModPublic::g_colControllers.Item(1))->loops().Item(QStringLiteral("key1"));
    // The test points g_curLoop at the loop again right before a conversion, whatever the
    // selection has left in it.
    ModPublic::g_curLoop = loop;
    ui::TreeNode* panelNode = Child(loopNode, QStringLiteral("消防广播盘 1"));
    ASSERT_NE(panelNode, nullptr);
    m_main->TVController->SetSelectedItem(panelNode);
    ModPublic::g_curLoop = loop;
    m_main->menuBroChange_Click();
    // The pointer was taken before the conversion, so this shows that the same tree node is
    // relabelled and not replaced.
    EXPECT_EQ(panelNode->Text(), QStringLiteral("消防电话盘 1"));
    EXPECT_EQ(TagOf(panelNode)->nodetype, QStringLiteral("TELEPHONE"));
    // This copies the shared pointer, so point stays the very object in the panel and also shows
    // the conversion back further down.
    const auto point = *(*loop->BroadCasts().Item(1))->Item(QStringLiteral("key1"));
    EXPECT_EQ(point->BroadCastType(), 14);
    EXPECT_EQ(point->BroadCastNumber(), QStringLiteral("000000"));
    // The points already existed, so they are marked as changed (2) and not as new (1).
    EXPECT_EQ(point->ModifyFlag(), 2);
    ModPublic::g_curLoop = loop;
    m_main->menuTelChange_Click();
    EXPECT_EQ(panelNode->Text(), QStringLiteral("消防广播盘 1"));
    EXPECT_EQ(point->BroadCastType(), 12);
    // Refused while a save runs: nothing at all.
    ModPublic::g_bSaving = true;
    // While a save runs, the conversion returns without touching the node, so the label stays that
    // of a broadcast panel.
    m_main->menuBroChange_Click();
    EXPECT_EQ(panelNode->Text(), QStringLiteral("消防广播盘 1"));
    ModPublic::g_bSaving = false;
}

TEST_F(MainWindowFixture, ZoneAndGridMenusGoToTheDriver)
{
    StartDefault();
    RecordingDriver::Calls().clear();
    RightClick(m_main->TVZone, m_main->TVZone->Node(QStringLiteral("key1ZONES1")));
    EXPECT_EQ(m_popups.back(), QStringLiteral("menuZoneOptAdd"));
    // Four commands follow. The first two go out as toolbar clicks and the last two as menu
    // clicks, and CallsOf() separates them by the driver method.
    m_main->menuZoneOperatorAdd_Click();
    m_main->menuZoneOperatorDel_Click();
    m_main->menuCNIncrease_Click(3);
    m_main->menuPaste_Click();
    const auto clicks = CallsOf(QStringLiteral("TLBButtonClick"));
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].a, QStringLiteral("add"));
    // The menu sends the toolbar name in capitals, TLBZONEDETAIL, which is not how the control
    // TLBZoneDetail is spelt. A receiver that compares case would see two names.
    EXPECT_EQ(clicks[1].b, QStringLiteral("TLBZONEDETAIL"));
    const auto menus = CallsOf(QStringLiteral("MenuClick"));
    ASSERT_EQ(menus.size(), 2u);
    // The index given to the handler arrives as text: 3 becomes "3". The paste command has no
    // argument and is sent as 7.
    EXPECT_EQ(menus[0].a, QStringLiteral("3"));
    EXPECT_EQ(menus[1].a, QStringLiteral("7"));
    // An equation list opens no popup.
    m_popups.clear();
    RightClick(m_main->TVController,
        Child(m_main->TVController->Node(QStringLiteral("key1CONTROLLER1")), QStringLiteral("联动公式")));
    EXPECT_TRUE(m_popups.empty());
}

TEST_F(MainWindowFixture, CopyAndPasteAlternateAndRunCopyLoops)
{
    StartDefault();
    ui::TreeNode* controllerNode = m_main->TVController->Node(QStringLiteral("key1CONTROLLER1"));
    RightClick(m_main->TVController, Child(controllerNode, QStringLiteral("回路 002")));
    std::int16_t copy = 11;
    m_main->myloopoptclick(copy);
    ASSERT_TRUE(ModPublic::g_copiedLoop);
    // The copy remembers the loop that the right press selected, loop 2, and changes nothing in
    // the project yet.
    EXPECT_EQ(ModPublic::g_copiedLoop->LoopNumber(), 2);
    // Items 11 and 12 are copy and paste. One of them is enabled at a time, so a copy has to be
    // followed by a paste.
    EXPECT_FALSE(m_main->menuLoopOpt->ItemEnabled(11));
    EXPECT_TRUE(m_main->menuLoopOpt->ItemEnabled(12));
    RightClick(m_main->TVController, Child(controllerNode, QStringLiteral("回路 001")));
    RecordingDriver::Calls().clear();
    // Cleared here so that the check below shows what the paste itself does to the flag.
    ModPublic::g_bModified = false;
    std::int16_t paste = 12;
    m_main->myloopoptclick(paste);
    EXPECT_EQ(CallsOf(QStringLiteral("CopyLoops")).size(), 1u);
    // Whether the paste changed anything is the driver's to say (a 220 takes no paste).
    EXPECT_FALSE(ModPublic::g_bModified);
    // After the paste the window shows the devices pane again, so that the pasted loop is read
    // afresh.
    EXPECT_EQ(CallsOf(QStringLiteral("SetContainer")).back().a, QStringLiteral("DEVICES"));
    EXPECT_TRUE(m_main->menuLoopOpt->ItemEnabled(11));
    EXPECT_FALSE(m_main->menuLoopOpt->ItemEnabled(12));
}

TEST_F(MainWindowFixture, ControllerListRowFillsTheControllerPage)
{
    StartDefault({ Controller(3, 50, "新标", 5, 1, 1), Controller(4, 300, "燃气", 6) });
    // In this project the row number equals the ControllerID, but the address does not: controller
    // 3 has address 5, which is what the address box must show.
    ASSERT_TRUE(userinput::ClickListItem(*m_main->LVControlsDetail, 3));
    EXPECT_EQ(ModPublic::g_curController->ControllerID(), 3);
    EXPECT_EQ(m_main->CmbComtrolsAddress->Text(), QStringLiteral("5"));
    EXPECT_EQ(m_main->CmbControlsMT->Text(), QStringLiteral("QEL740CH"));
    EXPECT_EQ(m_main->CmbControlsPrinciple->Text(), QStringLiteral("新国标"));
    // For QEL740CH the standard is fixed and the box locked. DIVUZ4600 below leaves it open, so
    // the lock has to be lifted again when the row changes.
    EXPECT_FALSE(m_main->CmbControlsPrinciple->isEnabled());
    EXPECT_EQ(m_main->ComboNet->Text(), QStringLiteral("联网"));
    ASSERT_TRUE(userinput::ClickListItem(*m_main->LVControlsDetail, 4));
    EXPECT_EQ(m_main->CmbControlsMT->Text(), QStringLiteral("DIVUZ4600"));
    EXPECT_EQ(m_main->CmbControlsPrinciple->Text(), QStringLiteral("旧国标"));
    EXPECT_TRUE(m_main->CmbControlsPrinciple->isEnabled());
    // A double click jumps to the controller's page.
    ASSERT_TRUE(userinput::DoubleClickListItem(*m_main->LVControlsDetail, 4));
    // The jump goes through the tree: the controller's node becomes the selected one and its page
    // comes to the front.
    EXPECT_EQ(
        m_main->TVController->SelectedItem(), m_main->TVController->Node(QStringLiteral("key4CONTROLLER4")));
    EXPECT_EQ(Container(m_main), QStringLiteral("PicControllerContainer"));
}

// The list's toolbar acts on the current controller: whatever the user does with the mouse and the keys
// on the list, and after tree clicks, the list highlights exactly the current controller's row.
TEST_F(MainWindowFixture, ControllerListHighlightsTheCurrentControllerAfterEveryAct)
{
    StartDefault({ Controller(3, 50, "三号", 5), Controller(4, 50, "四号", 6) });
    ui::ListView* list = m_main->LVControlsDetail;
    // A QListView-style widget takes mouse events on its viewport and keys on the widget itself,
    // so the two are addressed separately. visualItemRect() is in viewport coordinates too.
    QWidget* view = list->viewport();
    ASSERT_EQ(list->Count(), 4);
    const QString listPane = QStringLiteral("PicContainerControllers");
    const QString pagePane = QStringLiteral("PicControllerContainer");
    const auto rowAt = [&](int row) { return list->visualItemRect(list->Item(row)).center(); };
    // Five pixels above the bottom edge is below the four rows, so the point hits no item.
    const auto emptyAt = [&] { return QPoint(5, view->height() - 5); };
    const auto key
        = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(list, k, m); };
    // A first click, then the double-click event and its release: the order in which a real double
    // click arrives. The first click selects the row that the second one opens.
    const auto doubleClick = [&](QPoint at) {
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
    };
    const auto clickTree = [&](const QString& key) { Click(m_main, m_main->TVController->Node(key)); };
    struct Case {
        const char* act;
        std::function<void()> run;
        // This is an ID and not an address: typing 5 finds the row with address 5, which is
        // controller 3.
        int current; // the ControllerID current afterwards
        QString pane;
    };
    // The cases form one session, each starting from the controller the one before left current.
    // From 3, Down gives 4, Up returns to 3, Home goes to 1 and End to 4. Moving or inserting a
    // case changes the expected values after it.
    const std::vector<Case> cases {
        { "a click on row 3", [&] { ASSERT_TRUE(userinput::ClickListItem(*list, 3)); }, 3, listPane },
        { "Down", [&] { key(Qt::Key_Down); }, 4, listPane },
        { "Up", [&] { key(Qt::Key_Up); }, 3, listPane },
        { "Home", [&] { key(Qt::Key_Home); }, 1, listPane },
        { "End", [&] { key(Qt::Key_End); }, 4, listPane },
        { "PageUp", [&] { key(Qt::Key_PageUp); }, 1, listPane },
        { "typing a row's address", [&] { QTest::keyClicks(list, QStringLiteral("5")); }, 3, listPane },
        { "Ctrl+Down", [&] { key(Qt::Key_Down, Qt::ControlModifier); }, 4, listPane },
        { "Ctrl+Space on the highlighted row", [&] { key(Qt::Key_Space, Qt::ControlModifier); }, 4,
            listPane },
        { "a press on empty space below the rows",
            [&] { QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, emptyAt()); }, 4, listPane },
        { "a right click on row 1", [&] { ASSERT_TRUE(userinput::ClickListItem(*list, 1, Qt::RightButton)); },
            4, listPane },
        { "a Ctrl+click on the highlighted row",
            [&] { QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, rowAt(4)); }, 4, listPane },
        { "a drag from row 1 to row 2",
            [&] {
                // A drag moves the highlight to the row under the pointer and does not stretch it
                // over both, so row 2 alone ends up current.
                QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, rowAt(1));
                QTest::mouseMove(view, rowAt(2));
                QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, rowAt(2));
            },
            2, listPane },
        { "a press on row 4 dragged down to empty space",
            [&] {
                // Leaving the rows with the button held has to keep row 4, not clear the
                // highlight.
                QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, rowAt(4));
                QTest::mouseMove(view, emptyAt());
                QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, emptyAt());
            },
            4, listPane },
        { "a double click on row 2", [&] { doubleClick(rowAt(2)); }, 2, pagePane },
        { "a tree click on the root", [&] { clickTree(QStringLiteral("ROOT")); }, 2, listPane },
        { "a double click on empty space opens the highlighted controller's page",
            [&] { doubleClick(emptyAt()); }, 2, pagePane },
        { "a tree click on controller 3, then on the root",
            [&] {
                // The first click changes the current controller while the list is out of sight;
                // the list must have followed by the time the root shows it again.
                clickTree(QStringLiteral("key3CONTROLLER3"));
                clickTree(QStringLiteral("ROOT"));
            },
            3, listPane },
        { "a tree click on a loop of controller 1, then on the root",
            [&] {
                // A node deeper than the controller counts as well: its loop makes controller 1
                // current, and the list must follow that.
                Click(m_main,
                    Child(m_main->TVController->Node(QStringLiteral("key1CONTROLLER1")),
                        QStringLiteral("回路 002")));
                clickTree(QStringLiteral("ROOT"));
            },
            1, listPane },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        // An ASSERT inside a case leaves just that case's lambda; the checks below still run and
        // report under the same trace.
        c.run();
        ASSERT_TRUE(ModPublic::g_curController);
        EXPECT_EQ(ModPublic::g_curController->ControllerID(), c.current);
        EXPECT_EQ(Container(m_main), c.pane);
        // Collects the IDs of the highlighted rows from their tags. any_cast throws if a tag holds
        // anything but an int.
        QList<int> highlighted;
        for (int i = 1; i <= list->Count(); ++i)
            if (list->Item(i)->Selected())
                highlighted << std::any_cast<int>(list->Item(i)->Tag);
        // Comparing the whole list catches a missing highlight, a wrong one and a second one left
        // over from an earlier act.
        EXPECT_EQ(highlighted, QList<int> { c.current });
        ASSERT_NE(list->SelectedItem(), nullptr);
        // The list's selected item is a separate notion from the highlight and must agree with it.
        EXPECT_EQ(std::any_cast<int>(list->SelectedItem()->Tag), c.current);
    }
}

// While an operation runs, neither a click nor a key on the controller list changes the current
// controller (the running command reads its panel through it), as a tree press is refused then.
TEST_F(MainWindowFixture, ControllerListKeepsTheCurrentControllerWhileAnOperationRuns)
{
    StartDefault({ Controller(3, 50, "三号", 5) });
    ui::ListView* list = m_main->LVControlsDetail;
    // The starting row is chosen while both flags are down, as the same click would be refused
    // later.
    ASSERT_TRUE(userinput::ClickListItem(*list, 1));
    ASSERT_EQ(ModPublic::g_curController->ControllerID(), 1);
    QWidget* view = list->viewport();
    const auto rowAt = [&](int row) { return list->visualItemRect(list->Item(row)).center(); };
    struct Case {
        const char* act;
        std::function<void()> run;
    };
    const Case cases[] = {
        { "a click on row 3", [&] { QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, rowAt(3)); } },
        { "Down", [&] { QTest::keyClick(list, Qt::Key_Down); } },
        { "a double click on row 2", [&] {
             QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, rowAt(2));
             QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, rowAt(2));
             QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, rowAt(2));
         } },
    };
    const QString pane = Container(m_main);
    // Either flag has to block the list by itself, so the three acts run once under each: six
    // rounds.
    for (const bool saving : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.act) + (saving ? " while saving" : " while operating"));
            (saving ? ModPublic::g_bSaving : ModPublic::g_bOperating) = true;
            c.run();
            // Both flags are dropped straight after the act, so that the next round starts with no
            // flag but its own.
            ModPublic::g_bOperating = false;
            ModPublic::g_bSaving = false;
            ASSERT_TRUE(ModPublic::g_curController);
            EXPECT_EQ(ModPublic::g_curController->ControllerID(), 1);
            // The pane is checked too, because the double click would otherwise have opened the
            // controller's page.
            EXPECT_EQ(Container(m_main), pane);
            ASSERT_NE(list->SelectedItem(), nullptr);
            EXPECT_EQ(std::any_cast<int>(list->SelectedItem()->Tag), 1);
        }
    }
    // With the flags down the click works again, so the refusals left the list usable.
    ASSERT_TRUE(userinput::ClickListItem(*list, 3));
    EXPECT_EQ(ModPublic::g_curController->ControllerID(), 3);
}

// Nor does a key on either tree move its selection while an operation or a save runs: the
// command's redraw would open the pane of the node the key went to.
TEST_F(MainWindowFixture, TreeKeysMoveNothingWhileAnOperationRuns)
{
    StartDefault();
    const std::pair<ui::TreeView*, const char*> trees[] = {
        { m_main->TVController, "key1CONTROLLER1" },
        { m_main->TVZone, "key1ZONE1" },
    };
    for (const auto& [tree, start] : trees) {
        SCOPED_TRACE(start);
        // The zone tree has to be on show before a press can reach it, so its tab is brought
        // forward first.
        if (tree == m_main->TVZone) {
            m_main->TabControllers->SetSelectedIndex(2);
            m_main->TabControllersClick();
        }
        ui::TreeNode* node = tree->Node(QString::fromLatin1(start));
        ASSERT_NE(node, nullptr);
        // Starts from a node chosen by the mouse while no flag is set, so the keys below have a
        // node to move away from.
        ASSERT_EQ(userinput::PressTreeNode(*tree, node), QString());
        ASSERT_EQ(tree->SelectedItem(), node);
        for (const bool saving : { false, true }) {
            SCOPED_TRACE(saving ? "while saving" : "while operating");
            RecordingDriver::Calls().clear();
            (saving ? ModPublic::g_bSaving : ModPublic::g_bOperating) = true;
            // One step and one jump: with no flag set, either key could take the selection
            // elsewhere.
            QTest::keyClick(tree, Qt::Key_Down);
            QTest::keyClick(tree, Qt::Key_End);
            ModPublic::g_bOperating = false;
            ModPublic::g_bSaving = false;
            EXPECT_EQ(tree->SelectedItem(), node);
            // The selection staying put is not enough; a redraw of the pane would also disturb the
            // running command.
            EXPECT_TRUE(CallsOf(QStringLiteral("SetContainer")).empty());
        }
        // Afterwards the keys move it again.
        QTest::keyClick(tree, Qt::Key_End);
        // End does move the selection now, which proves that the keys reach the tree and that the
        // flags were what held it still.
        EXPECT_NE(tree->SelectedItem(), node);
    }
}

// ---- exports --------------------------------------------------------------------------------------

TEST_F(MainWindowFixture, ExportDialogCancelAndWriteFailureAreReported)
{
    StartDefault();
    // Cancelling the dialog counts as giving no name and is answered with a notice. The wording
    // differs slightly between the device export here and the equation export below.
    m_prompter->cancelFile().answerMsgBox(QStringLiteral("请输入一个文件名称"), vbOK);
    m_main->ExportDevices();
    m_prompter->cancelFile().answerMsgBox(QStringLiteral("请输入文件名称"), vbOK);
    m_main->ExportEquations();
    // The folder does not exist, so the file cannot be opened for writing.
    m_prompter->answerSave(file("no/such/folder/x.txt"));
    m_prompter->answerMsgBox(vbOK);
    m_main->ExportDevices();
    // The text after the colon is the system's reason, so the test checks just the fixed
    // beginning.
    EXPECT_TRUE(m_prompter->shown().back().text.startsWith(QStringLiteral("导出文件写入失败: ")));
    // The save dialog's settings.
    const auto& dialog = m_prompter->shown().front();
    EXPECT_EQ(dialog.kind, prompter::DialogKind::FileSave);
    EXPECT_EQ(dialog.file.filter, QStringLiteral("Text (*.txt)|*.txt"));
}

// A name typed without an extension is written as a .txt file; the dialog starts in the user's documents
// folder, or in the program folder where there is none (not in whatever folder a dialog showed last).
TEST_F(MainWindowFixture, ExportGetsItsExtensionAndStartsInTheDocumentsFolder)
{
    StartDefault();
    const QByteArray oldDocuments = qgetenv("XDG_DOCUMENTS_DIR");
    // The guard puts the variable back however the test ends, including at a failing ASSERT, so
    // later tests do not inherit the changed folder.
    const auto restore = qScopeGuard([&] { qputenv("XDG_DOCUMENTS_DIR", oldDocuments); });
    // This folder does not exist yet, which makes the first export fall back to the program
    // folder.
    qputenv("XDG_DOCUMENTS_DIR", file("Documents").toLocal8Bit());
    // The default controller has no registered device: the export says that it wrote none.
    m_prompter->answerSave(file("devs"))
        .answerMsgBox(QStringLiteral("控制器没有已登记的设备，没有导出任何设备!"), vbOK);
    m_main->ExportDevices();
    // The file is written even though there is no device to export; the notice is what tells the
    // user that it holds none.
    EXPECT_TRUE(QFileInfo::exists(file("devs.txt")));
    EXPECT_FALSE(QFileInfo::exists(file("devs")));
    // Comparing QDir objects and not strings lets two spellings of the same folder count as equal.
    EXPECT_EQ(QDir(m_prompter->shown().front().file.initDir), QDir(ModPublic::ProgramFolder()));

    // From here on the documents folder exists, so the second export has to start there.
    ASSERT_TRUE(QDir().mkpath(file("Documents")));
    // The record is emptied so that front() below is the dialog of the second export. The name
    // given to it already ends in .txt and must not get a second extension.
    m_prompter->clear();
    m_prompter->answerSave(file("eqs.txt")).answerMsgBox(QStringLiteral("联动公式导出完毕!"), vbOK);
    m_main->ExportEquations();
    EXPECT_TRUE(QFileInfo::exists(file("eqs.txt")));
    EXPECT_EQ(QDir(m_prompter->shown().front().file.initDir), QDir(file("Documents")));
}

// A write that fails part-way (the disk is full; here the process may write no more than 40 bytes to a
// file) leaves the older export of that name as it was and no part-written file, and says why in Chinese.
TEST_F(MainWindowFixture, AnExportThatCannotBeWrittenWholeKeepsTheOlderFile)
{
    StartDefault();
    const QString path = file("devices.txt");
    // One line is 29 bytes, so ten of them make 290. That is well past the 40-byte limit, so an
    // older file that had been cut or rewritten could not compare equal.
    const QByteArray older = QByteArray("an older export, kept whole\r\n").repeated(10);
    {
        // The inner block closes the file, which flushes it to disk before the export runs.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(older);
    }
    m_prompter->answerSave(path).answerMsgBox(vbOK);
    {
        // The limit holds for the whole process, so it is tied to a scope: the destructor lifts it
        // before the checks below, and also if the export throws.
        struct LimitedFileSize {
            rlimit saved {};
            void (*handler)(int) = nullptr;
            LimitedFileSize()
            {
                getrlimit(RLIMIT_FSIZE, &saved);
                // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it
                // lets the write fail with an error code that the export can report.
                handler = std::signal(SIGXFSZ, SIG_IGN);
                rlimit limited = saved;
                // Lowering just the soft limit keeps the hard one, so an ordinary process may
                // raise it again afterwards.
                limited.rlim_cur = 40;
                setrlimit(RLIMIT_FSIZE, &limited);
            }
            ~LimitedFileSize()
            {
                // The limit is lifted before the old signal handler returns, so no write can meet
                // the limit with the default action in place.
                setrlimit(RLIMIT_FSIZE, &saved);
                std::signal(SIGXFSZ, handler);
            }
        } limit;
        m_main->ExportDevices();
    }
    ASSERT_FALSE(m_prompter->shown().empty());
    EXPECT_EQ(m_prompter->shown().back().text, QStringLiteral("导出文件写入失败: 文件超过了允许的大小"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old content must come back byte for byte; a file of 40 bytes or none would mean it was
    // overwritten in place.
    EXPECT_EQ(f.readAll(), older);
    // Hidden files are listed too, so a temporary file left beside the target would be found even
    // if its name began with a dot.
    EXPECT_EQ(QDir(file("")).entryList({ QStringLiteral("devices*") }, QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("devices.txt") });
}

// ---- equation editors -----------------------------------------------------------------------------

TEST_F(MainWindowFixture, EquationEditorsWriteEverySelectedRow)
{
    StartDefault();
    ui::FlexGrid* grid = m_main->MSFGridEquationInforRight;
    grid->SetCols(3);
    grid->SetRows(4);
    // The editors write into the active grid, so it has to be set before a change in a box can
    // reach any cell.
    m_main->m_activeGrid = grid;
    m_main->BindEquationEditors(
        m_main->TxtEquationInforDevNumber, m_main->CmbEquationInforCondition, m_main->MedEquationInforCount);
    // The current row is 3 and the selection ends at 1, so the range runs upwards. The write has
    // to cover rows 1 to 3 whichever end comes first.
    grid->SetRow(3);
    grid->SetCol(1);
    grid->SetRowSel(1);
    // Setting the text is enough to write the cells, with no further confirmation. 12 is padded to
    // six digits and followed by 01, which gives 00001201.
    m_main->TxtEquationInforDevNumber->SetText(QStringLiteral("12"));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(grid->TextMatrix(row, 1).value_or(QString()), QStringLiteral("00001201"));
    // Emptying the box keeps the cells.
    m_main->TxtEquationInforDevNumber->SetText(QString());
    // TextMatrix() returns an optional; value_or() turns a cell without a value into an empty
    // string, so the comparison fails cleanly.
    EXPECT_EQ(grid->TextMatrix(2, 1).value_or(QString()), QStringLiteral("00001201"));
    // The selection moves to the single cell in row 2, column 2, so that the next two boxes write
    // there and leave column 1 alone.
    grid->SetRow(2);
    grid->SetCol(2);
    // The delay box holds two digits; the rows get the number without its leading zero.
    EXPECT_FALSE(m_main->MedEquationInforCount->SetText(QStringLiteral("150")));
    // The value is taken as a number, so 07 reaches the cell as 7.
    m_main->MedEquationInforCount->SetText(QStringLiteral("07"));
    EXPECT_EQ(grid->TextMatrix(2, 2).value_or(QString()), QStringLiteral("7"));
    grid->SetCol(2);
    m_main->CmbEquationInforCondition->AddItem(QStringLiteral("x"));
    // Choosing a list entry writes its text into the same cell and replaces the 7 from the delay
    // box.
    m_main->CmbEquationInforCondition->SetListIndex(0);
    EXPECT_EQ(grid->TextMatrix(2, 2).value_or(QString()), QStringLiteral("x"));
    // Enter hides the text box.
    m_main->TxtEquationInforDevNumber->show();
    // 13 is the key code of Enter.
    int key = 13;
    m_main->m_txtBox_KeyDown(key);
    EXPECT_FALSE(m_main->TxtEquationInforDevNumber->isVisible());
}
