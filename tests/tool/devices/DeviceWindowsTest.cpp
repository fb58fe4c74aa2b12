// The device dialogs reached from the started main window with the 740 driver, driven by mouse and keys.
#include "ToolWindows.h"
#include "En740ViewsFixture.h"
#include "FrmDevList.h"
#include "FrmDevQuery.h"
#include "FrmMenuOpt.h"

#include "CheckBox.h"
#include "CloseBox.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoVa310.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "ListView.h"
#include "MaskEdBox.h"
#include "MenuScript.h"
#include "Printer.h"
#include "TextBox.h"
#include "TreeView.h"
#include "UiUnits.h"
#include "UserInput.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QLabel>
#include <QTest>

namespace
{
class DeviceWindowsTest : public En740ViewsFixture
{
protected:
    void SetUp() override
    {
        En740ViewsFixture::SetUp();
        ToolWindows::InstallDeviceWindows();
        ModPublic::g_nDevListLoopIndex = 0;
        ModPublic::g_nDevListZoneIndex = 0;
    }
    void ReleaseRegistrations() override
    {
        En740ViewsFixture::ReleaseRegistrations();
        ControllerDrivers::Unregister(20); // the 310 family, where a test registers it
        ControllerDrivers::Unregister(220);
    }
    void TearDown() override
    {
        FrmDevList::OnShown() = nullptr;
        FrmMenuOpt::OnShown() = nullptr;
        if (FrmDevQuery* q = FrmDevQuery::Loaded())
            delete q;
        En740ViewsFixture::TearDown();
    }
    QStringList Seed(int controllers)
    {
        QStringList seed;
        for (int id = 1; id <= controllers; ++id) {
            seed << Controller(id, 50, id) << Loop(id, 1, "一回路") << Loop(id, 2, "二回路") << Zone(id, 7, "一层");
            seed << DeviceRow(id, { 1, 1, 3, 7, true, 1, "123456", "大厅" })
                 << DeviceRow(id, { 1, 2, 3, 0, true, 1, "223456", "走廊" })
                 << DeviceRow(id, { 1, 3, 3, 0, false, 1, "323456" })
                 << DeviceRow(id, { 2, 5, 5, 7, true, 1, "520000" });
        }
        return seed;
    }
    // Presses the mouse on a list row as the user does.
    static void ClickRow(ui::ListView& list, int index, bool doubleClick = false)
    {
        ui::ListItem* item = list.Item(index);
        ASSERT_NE(item, nullptr);
        const QPoint at = list.visualItemRect(item).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        if (doubleClick)
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    }
    static QStringList Codes(const ui::ListView& list)
    {
        QStringList out;
        for (int i = 1; i <= list.Count(); ++i)
            out << list.Item(i)->Text();
        return out;
    }
};

TEST_F(DeviceWindowsTest, PickerFromTheEquationEditor)
{
    Start(Seed(1));
    ASSERT_FALSE(HasFatalFailure());
    Show(1, QStringLiteral("EQUATIONS"), QStringLiteral("EQUATIONS"), 1);
    ui::FlexGrid& grid = *m_main->MSFGridEquationInfor;
    grid.SetRows(2);
    grid.SetTextMatrix(1, 0, QStringLiteral("1"));
    bool shown = false;
    FrmDevList::OnShown() = [&](FrmDevList& d) {
        shown = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("设备列表[控制器:1 类型:QEL740CH]"));
        EXPECT_EQ(d.CmbLoop->Text(), QStringLiteral("001-一回路"));
        EXPECT_EQ(d.CmbLoop->List(d.CmbLoop->ListCount() - 1), QStringLiteral("***-所有"));
        EXPECT_EQ(d.CmbZone->Text(), QStringLiteral("***-所有"));
        EXPECT_EQ(Codes(*d.ListView1), QStringList({ "123456", "223456" }));
        EXPECT_FALSE(d.CheckFuzzy->isChecked());
        // Letters are dropped from the code box; digits filter by prefix.
        QTest::keyClicks(d.TxtCode, QStringLiteral("2a2"));
        EXPECT_EQ(d.TxtCode->Text(), QStringLiteral("22"));
        EXPECT_EQ(Codes(*d.ListView1), QStringList({ "223456" }));
        ClickRow(*d.ListView1, 1);
        QTest::mouseClick(d.CmdOk, Qt::LeftButton);
    };
    grid.doubleClickCell(1, 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("22345603"));
    EXPECT_EQ(FrmDevList::GetLoopNum(), 1);

    // A fuzzy operand reopens as a fuzzy pick with its pattern.
    grid.SetTextMatrix(1, 1, QStringLiteral("1*****03"));
    shown = false;
    FrmDevList::OnShown() = [&](FrmDevList& d) {
        shown = true;
        EXPECT_TRUE(d.CheckFuzzy->isChecked());
        EXPECT_FALSE(d.ListView1->isEnabled());
        EXPECT_EQ(d.Pattern(), QStringLiteral("1*****"));
        EXPECT_EQ(d.CmbDevType->Text().left(2), QStringLiteral("03"));
        EXPECT_EQ(Codes(*d.ListView1), QStringList({ "123456" }));
        QTest::mouseClick(d.CmdCancel, Qt::LeftButton);
    };
    grid.doubleClickCell(1, 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("1*****03"));
}

// A double-click on the list writes the device into the equation editor's grid and leaves an empty row
// for the next pick. However the picker is then closed (确定, 取消, Escape, the close box, also after a
// click on the list), the written row stays and the empty row goes, so that 保存修改 takes the equation
// the grid shows.
TEST_F(DeviceWindowsTest, PickerClosedAfterADoubleClickLeavesNoEmptyEquationRow)
{
    struct Close {
        const char* name;
        std::function<void(FrmDevList&)> act;
    };
    std::vector<Close> closes {
        { "确定", [](FrmDevList& d) { QTest::mouseClick(d.CmdOk, Qt::LeftButton); } },
        { "取消", [](FrmDevList& d) { QTest::mouseClick(d.CmdCancel, Qt::LeftButton); } },
        // A click on the list after the double-click commits nothing more; 取消 still tidies.
        { "click, then 取消",
            [](FrmDevList& d) {
                EXPECT_TRUE(userinput::ClickListItem(*d.ListView1, 1));
                EXPECT_FALSE(d.DoubleClickCommitted());
                QTest::mouseClick(d.CmdCancel, Qt::LeftButton);
            } },
        // So does a key that moves the list's row (the next 确定 takes that row).
        { "arrow keys, then 取消",
            [](FrmDevList& d) {
                QTest::keyClick(d.ListView1, Qt::Key_Up);
                QTest::keyClick(d.ListView1, Qt::Key_Down);
                EXPECT_FALSE(d.DoubleClickCommitted());
                QTest::mouseClick(d.CmdCancel, Qt::LeftButton);
            } },
    };
    for (const userinput::UserClose& close : userinput::kUserCloses)
        closes.push_back({ close.name, [act = close.act](FrmDevList& d) { act(d); } });

    QStringList seed = Seed(1);
    seed << Equation(1, 1, 0, QStringLiteral("001\t22345603\t=\t5200000500"));
    Start(seed);
    ASSERT_FALSE(HasFatalFailure());
    Show(1, QStringLiteral("EQUATIONS"), QStringLiteral("EQUATIONS"), 1);
    ui::FlexGrid& list = *m_main->MSFEquationDetail;
    ui::FlexGrid& grid = *m_main->MSFGridEquationInfor;
    for (const Close& close : closes) {
        SCOPED_TRACE(close.name);
        // The equation into the editor, then the picker from its condition row; the device picked is
        // the one the equation does not hold yet.
        ASSERT_TRUE(userinput::ClickCell(list, 1, 1));
        ASSERT_EQ(grid.Rows(), 2);
        const bool holdsFirst = Cell(grid, 1, 1) == QStringLiteral("12345603");
        const QString term = holdsFirst ? QStringLiteral("22345603") : QStringLiteral("12345603");
        bool shown = false;
        FrmDevList::OnShown() = [&](FrmDevList& d) {
            shown = true;
            ASSERT_EQ(Codes(*d.ListView1), QStringList({ "123456", "223456" }));
            ASSERT_TRUE(userinput::DoubleClickListItem(*d.ListView1, holdsFirst ? 2 : 1));
            EXPECT_TRUE(d.DoubleClickCommitted());
            EXPECT_EQ(Cell(grid, 1, 1), term);
            EXPECT_EQ(grid.Rows(), 3); // the empty row for the next pick
            d.ListView1->setFocus();
            close.act(d);
        };
        ASSERT_TRUE(userinput::DoubleClickCell(grid, 1, 0));
        ASSERT_TRUE(shown);
        EXPECT_EQ(grid.Rows(), 2);
        EXPECT_EQ(Cell(grid, 1, 0), QStringLiteral("1"));
        EXPECT_EQ(Cell(grid, 1, 1), term);

        const auto boxes = m_prompter->shown().size();
        ASSERT_TRUE(userinput::PressToolbarButton(*m_main->TLBEquationInfor, QStringLiteral("modify")));
        EXPECT_EQ(m_prompter->shown().size(), boxes);
        const std::shared_ptr<ClsEquationInfo>* equation = Driver(1)->NormalEquations().Item(NumberKey(1));
        ASSERT_TRUE(equation && *equation);
        EXPECT_EQ((*equation)->GetRealContent(), term + QStringLiteral("=5200000500"));
        EXPECT_EQ(Cell(list, 1, 1), term);
    }
}

// The hand-key pane opens the picker on the fuzzy selection with the list disabled. Clearing 模糊设备
// makes the list usable: the row clicked and 确定 bind the key to that device. 确定 on the fuzzy selection
// without a type asks for the type and puts the focus on its list.
TEST_F(DeviceWindowsTest, PickerFromTheHandKeyPaneBindsTheClickedDevice)
{
    QStringList seed = Seed(1);
    seed << Key(1, 1, 1, 1, 3) << Key(1, 1, 1, 2, 3);
    Start(seed);
    ASSERT_FALSE(HasFatalFailure());
    Show(1, QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 11);
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    grid.clickCell(1, 5);
    ui::TextBox& box = *m_main->TxtHandKeyDetailDeviceNumber;
    ASSERT_TRUE(box.isVisible());
    bool shown = false;
    FrmDevList::OnShown() = [&](FrmDevList& d) {
        shown = true;
        EXPECT_TRUE(d.CheckFuzzy->isChecked());
        EXPECT_FALSE(d.ListView1->isEnabled());
        EXPECT_TRUE(d.Combo1[0]->isEnabled());
        m_prompter->answerMsgBox(QStringLiteral("请选择设备类型"), prompter::vbOK);
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), d.CmbDevType);
        // Cleared: the fuzzy lists go, the list comes.
        QTest::mouseClick(d.CheckFuzzy, Qt::LeftButton, {}, QPoint(6, d.CheckFuzzy->height() / 2));
        EXPECT_FALSE(d.CheckFuzzy->isChecked());
        EXPECT_TRUE(d.ListView1->isEnabled());
        EXPECT_FALSE(d.Combo1[0]->isEnabled());
        EXPECT_EQ(Codes(*d.ListView1), QStringList({ "123456", "223456" }));
        ClickRow(*d.ListView1, 2);
        QTest::mouseClick(d.CmdOk, Qt::LeftButton);
    };
    QTest::mouseDClick(&box, Qt::LeftButton);
    ASSERT_TRUE(shown);
    EXPECT_EQ(Cell(grid, 1, 5), QStringLiteral("223456"));
    EXPECT_EQ(Cell(grid, 1, 4),
        QStringLiteral("03-") + (*ModPublic::g_colDevTypes.Item(QStringLiteral("key3")))->mDeviceTypeName);
    const std::shared_ptr<ClsKeyInfo>* key = Driver(1)->handkeys().Item(QStringLiteral("key1"));
    ASSERT_TRUE(key && *key);
    EXPECT_EQ((*key)->DeviceNumber(), QStringLiteral("223456"));
    EXPECT_EQ((*key)->Devtype(), 3);
    EXPECT_EQ((*key)->ModifyFlag(), RecordState::kModified);
    const std::shared_ptr<ClsLoopInfo>* loop = Driver(1)->loops().Item(QStringLiteral("key1"));
    ASSERT_TRUE(loop && *loop);
    const ClsDevInfo& device = **(*loop)->Devices().Item(QStringLiteral("key2"));
    EXPECT_EQ(device.traycode(), 1);
    EXPECT_EQ(device.traynum(), 1);
    EXPECT_EQ(device.trayroad(), 1);
    EXPECT_TRUE(ModPublic::g_bModified);
}

// The broadcast and telephone panes open the picker on the list of their own point type; the row clicked
// and 确定 give the panel's entry that device.
TEST_F(DeviceWindowsTest, PickerFromTheBroadcastAndTelephonePanesBindsTheClickedPoint)
{
    struct Case {
        const char* kind;
        int node;
        int panel;
        const char* code;
        int type;
    };
    const Case cases[] = {
        { "BROADCAST", 11, 1, "612000", 12 },
        { "TELEPHONE", 12, 2, "714000", 14 },
    };
    QStringList seed { Controller(1, 250, 1), Loop(1, 1, "一回路") };
    seed << DeviceRow(1, { 1, 1, 12, 0, true, 1, "612000" }) << DeviceRow(1, { 1, 2, 14, 0, true, 1, "714000" })
         << DeviceRow(1, { 1, 3, 3, 0, true, 1, "300000" });
    for (int k = 1; k <= 2; ++k)
        seed << BroadCastKey(1, 1, 1, k, 12) << BroadCastKey(1, 1, 2, k, 14);
    Start(seed);
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Show(1, QString::fromLatin1(c.kind), QString::fromLatin1(c.kind), c.node);
        ui::FlexGrid& grid = QByteArray(c.kind) == "BROADCAST" ? *m_main->MSFGridBroadCastDetail : *m_main->MSFGridTelDetail;
        ui::TextBox& box = QByteArray(c.kind) == "BROADCAST" ? *m_main->TxtBroadCastDetailDeviceNumber
                                                             : *m_main->TxtTelephoneDetailDeviceNumber;
        grid.clickCell(2, 5);
        ASSERT_TRUE(box.isVisible());
        bool shown = false;
        FrmDevList::OnShown() = [&](FrmDevList& d) {
            shown = true;
            EXPECT_FALSE(d.CheckFuzzy->isChecked());
            EXPECT_TRUE(d.ListView1->isEnabled());
            EXPECT_FALSE(d.CmbType->isEnabled());
            EXPECT_EQ(Codes(*d.ListView1), QStringList({ QString::fromLatin1(c.code) }));
            ClickRow(*d.ListView1, 1);
            QTest::mouseClick(d.CmdOk, Qt::LeftButton);
        };
        QTest::mouseDClick(&box, Qt::LeftButton);
        ASSERT_TRUE(shown);
        EXPECT_EQ(Cell(grid, 2, 5), QString::fromLatin1(c.code));
        auto& loop = **Driver(1)->loops().Item(QStringLiteral("key1"));
        const auto& entry = **(*loop.BroadCasts().Item(c.panel))->Item(QStringLiteral("key2"));
        EXPECT_EQ(entry.BroadCastNumber(), QString::fromLatin1(c.code));
        EXPECT_EQ(entry.BroadCastType(), c.type);
        EXPECT_EQ(entry.ModifyFlag(), RecordState::kModified);
    }
}

// A device double-clicked in one opening of the picker is an ordinary device in the next: 确定 in a later
// opening binds it to another hand key (the key record, not only its cell), as the save then stores it.
TEST_F(DeviceWindowsTest, PickerOkBindsADeviceDoubleClickedInAnEarlierOpening)
{
    QStringList seed = Seed(1);
    seed << Key(1, 1, 1, 1, 3) << Key(1, 1, 1, 2, 3) << Key(1, 1, 1, 3, 3, "123456");
    Start(seed);
    ASSERT_FALSE(HasFatalFailure());
    Show(1, QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 11);
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    ui::TextBox& box = *m_main->TxtHandKeyDetailDeviceNumber;
    // Opens the picker on key `row` and takes 223456 from the list: a double-click and 取消, or a click
    // and 确定.
    auto pick = [&](int row, bool doubleClick) {
        grid.clickCell(row, 5);
        ASSERT_TRUE(box.isVisible());
        bool shown = false;
        FrmDevList::OnShown() = [&](FrmDevList& d) {
            shown = true;
            QTest::mouseClick(d.CheckFuzzy, Qt::LeftButton, {}, QPoint(6, d.CheckFuzzy->height() / 2));
            ASSERT_TRUE(d.ListView1->isEnabled());
            ASSERT_EQ(Codes(*d.ListView1), QStringList({ "123456", "223456" }));
            ClickRow(*d.ListView1, 2, doubleClick);
            QTest::mouseClick(doubleClick ? d.CmdCancel : d.CmdOk, Qt::LeftButton);
        };
        QTest::mouseDClick(&box, Qt::LeftButton);
        ASSERT_TRUE(shown);
    };
    auto key = [this](int id) -> ClsKeyInfo& { return **Driver(1)->handkeys().Item(NumberKey(id)); };
    pick(1, true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(key(1).DeviceNumber(), QStringLiteral("223456"));
    pick(3, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Cell(grid, 3, 5), QStringLiteral("223456"));
    EXPECT_EQ(key(3).DeviceNumber(), QStringLiteral("223456"));
    EXPECT_EQ(key(3).ModifyFlag(), RecordState::kModified);
    const ClsDevInfo& device = **(*Driver(1)->loops().Item(QStringLiteral("key1")))->Devices().Item(NumberKey(2));
    EXPECT_EQ(device.traycode(), 3);
}

// A double-click on a device in a broadcast pane commits it again in a later opening of the picker, for
// another entry; within one opening the same device is committed once.
TEST_F(DeviceWindowsTest, PickerDoubleClickCommitsADeviceDoubleClickedInAnEarlierOpening)
{
    QStringList seed { Controller(1, 250, 1), Loop(1, 1, "一回路") };
    seed << DeviceRow(1, { 1, 1, 12, 0, true, 1, "612000" });
    for (int k = 1; k <= 3; ++k)
        seed << BroadCastKey(1, 1, 1, k, 12);
    Start(seed);
    ASSERT_FALSE(HasFatalFailure());
    Show(1, QStringLiteral("BROADCAST"), QStringLiteral("BROADCAST"), 11);
    ui::FlexGrid& grid = *m_main->MSFGridBroadCastDetail;
    ui::TextBox& box = *m_main->TxtBroadCastDetailDeviceNumber;
    auto entry = [this](int k) -> const ClsBroadCast& {
        auto& loop = **Driver(1)->loops().Item(QStringLiteral("key1"));
        return **(*loop.BroadCasts().Item(1))->Item(NumberKey(k));
    };
    // Opening on entry `row`: the one listed point double-clicked `times` times, then 取消.
    auto doubleClick = [&](int row, int times) {
        grid.clickCell(row, 5);
        ASSERT_TRUE(box.isVisible());
        bool shown = false;
        FrmDevList::OnShown() = [&](FrmDevList& d) {
            shown = true;
            ASSERT_EQ(Codes(*d.ListView1), QStringList({ "612000" }));
            for (int i = 0; i < times; ++i)
                ClickRow(*d.ListView1, 1, true);
            QTest::mouseClick(d.CmdCancel, Qt::LeftButton);
        };
        QTest::mouseDClick(&box, Qt::LeftButton);
        ASSERT_TRUE(shown);
    };
    doubleClick(1, 2);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(entry(1).BroadCastNumber(), QStringLiteral("612000"));
    EXPECT_EQ(entry(2).BroadCastNumber(), QStringLiteral("000000")); // the second double-click: nothing
    doubleClick(3, 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Cell(grid, 3, 5), QStringLiteral("612000"));
    EXPECT_EQ(entry(3).BroadCastNumber(), QStringLiteral("612000"));
    EXPECT_EQ(entry(3).BroadCastType(), 12);
    EXPECT_EQ(entry(3).ModifyFlag(), RecordState::kModified);
}

// A 310 hand key takes a picked device the same way through 确定 and through a double-click on the list:
// the device the row showed before is no longer bound to a key, the picked one is bound to the row's key.
TEST_F(DeviceWindowsTest, Picker310HandKeyReleasesTheShownDeviceOnOkAndOnDoubleClick)
{
    ClsControlInfoVa310::RegisterDriver();
    QStringList seed { Controller(3, 220, 5), Loop(3, 1, "一回路") };
    seed << DeviceRow(3, { 1, 1, 2, 0, true, 1, "501001", "", 1, 0, 1 })
         << DeviceRow(3, { 1, 2, 3, 0, true, 1, "501002" }) << DeviceRow(3, { 1, 3, 3, 0, true, 1, "501003" })
         << Key(3, 1, 0, 1, 2, "501001") << Key(3, 1, 0, 2, 3);
    Start(seed);
    ASSERT_FALSE(HasFatalFailure());
    const auto driver = LoadedController<ClsControlInfoVa310>(3);
    ASSERT_NE(driver, nullptr);
    auto device = [&driver](int onecode) -> ClsDevInfo& {
        return **(*driver->loops().Item(QStringLiteral("key1")))->Devices().Item(NumberKey(onecode));
    };
    struct Case {
        const char* name;
        const char* picked; // the list row taken
        bool doubleClick;
    };
    // Key 1 shows 501001 first, then what the case before it bound.
    const Case cases[] = { { "ok", "501002", false }, { "double-click", "501003", true } };
    int shownOnKey = 1;
    // The 310's hand-key grid leaves the picker's hand-key mode as it was: devices only, no points.
    ModPublic::g_bHandKeyPick = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hand-key pane, as the tree routing shows it.
        auto tag = std::make_shared<ClsNodeType>();
        tag->SetNodeType(QStringLiteral("HANDKEYS"), driver, 3);
        ModPublic::g_curController = driver;
        driver->SetContainer(QStringLiteral("HANDKEYS"), tag);
        ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
        const QString before = Cell(grid, 1, 3);
        grid.clickCell(1, 3);
        ui::TextBox& box = *m_main->TxtHandKeyDetailDeviceNumber;
        ASSERT_TRUE(box.isVisible());
        bool shown = false;
        FrmDevList::OnShown() = [&](FrmDevList& d) {
            shown = true;
            EXPECT_FALSE(ModPublic::g_bHandKeyPick);
            if (d.CheckFuzzy->isChecked())
                QTest::mouseClick(d.CheckFuzzy, Qt::LeftButton, {}, QPoint(6, d.CheckFuzzy->height() / 2));
            ASSERT_TRUE(d.ListView1->isEnabled());
            const int row = static_cast<int>(Codes(*d.ListView1).indexOf(QString::fromLatin1(c.picked))) + 1;
            ASSERT_GE(row, 1);
            ClickRow(*d.ListView1, row, c.doubleClick);
            if (c.doubleClick)
                QTest::mouseClick(d.CmdCancel, Qt::LeftButton);
            else
                QTest::mouseClick(d.CmdOk, Qt::LeftButton);
        };
        QTest::mouseDClick(&box, Qt::LeftButton);
        ASSERT_TRUE(shown);
        EXPECT_EQ(Cell(grid, 1, 3), QString::fromLatin1(c.picked));
        const ClsKeyInfo& key = **driver->handkeys().Item(QStringLiteral("key1"));
        EXPECT_EQ(key.DeviceNumber(), QString::fromLatin1(c.picked));
        // The device the row showed has no key any more; the picked one has key 1.
        const int released = before.right(1).toInt();
        EXPECT_EQ(device(released).traycode(), 0) << before.toStdString();
        EXPECT_EQ(device(QByteArray(c.picked).right(1).toInt()).traycode(), 1);
        EXPECT_EQ(released, shownOnKey);
        shownOnKey = QByteArray(c.picked).right(1).toInt();
    }
    EXPECT_EQ(device(2).traycode(), 0);
}

TEST_F(DeviceWindowsTest, QueryJumpsToTheDeviceOfTheListedController)
{
    Start(Seed(2));
    ASSERT_FALSE(HasFatalFailure());
    Show(2, QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 2);
    m_main->menuControllerOperator_Click(16);
    FrmDevQuery* q = FrmDevQuery::Loaded();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("设备查询[控制器:2 类型:QEL740CH]"));
    // Centred on the main window, as the dialogs are.
    EXPECT_LE((q->frameGeometry().center() - m_main->frameGeometry().center()).manhattanLength(), 4);
    EXPECT_EQ(q->LabLp->text(), QStringLiteral("回路数量：2"));
    EXPECT_EQ(q->LabDev->text(), QStringLiteral("设备数量：2"));
    // The filters and the print button stand in the frame "选项"; the counts in their colours.
    const auto* frame = q->findChild<QGroupBox*>(QStringLiteral("Frame1"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("选项"));
    for (const QWidget* w : std::initializer_list<const QWidget*> { q->CmbLoop, q->CmbZone, q->CmbType, q->TxtCode, q->CmdPrint })
        EXPECT_TRUE(frame->isAncestorOf(w)) << w->objectName().toStdString();
    EXPECT_EQ(q->LabLp->palette().color(QPalette::WindowText), ui::ToQColor(ui::vbDesktop));
    EXPECT_EQ(q->LabDev->palette().color(QPalette::WindowText), ui::ToQColor(ui::vbHighlight));
    EXPECT_TRUE(q->CmdPrint->isEnabled());
    ASSERT_TRUE(q->CmbLoop->pickItem(q->CmbLoop->ListCount() - 1)); // "***-所有"
    EXPECT_EQ(Codes(*q->ListView), QStringList({ "123456", "223456", "520000" }));
    // Opening it again only brings it forward.
    m_main->menuControllerOperator_Click(16);
    EXPECT_EQ(FrmDevQuery::Loaded(), q);

    ClickRow(*q->ListView, 2, true);
    EXPECT_EQ(FrmDevQuery::LastLoop(), 1);
    EXPECT_EQ(FrmDevQuery::LastOneCode(), 2);
    ui::TreeNode* selected = m_main->TVController->SelectedItem();
    ASSERT_NE(selected, nullptr);
    const std::shared_ptr<ClsNodeType> tag = TagOf(selected);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->nodetype, QStringLiteral("LOOP"));
    EXPECT_EQ(tag->number, 1);
    EXPECT_EQ(tag->controller, Driver(2)); // not controller 1's loop 1, which comes first in the tree
    EXPECT_EQ(ModPublic::g_curController, Driver(2));
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("DEVICES"));
    EXPECT_EQ(m_main->MSFGridDevicesDetail->Row(), 2);
    EXPECT_EQ(m_main->MSFGridDevicesDetail->Col(), 1);

    QTest::mouseClick(q->cmdExit, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmDevQuery::Loaded(), nullptr);
}

// The query lists the controller it was opened for, whichever controller the user makes current in the
// main window meanwhile: the list, its count and the jump stay with the controller in the caption.
TEST_F(DeviceWindowsTest, QueryKeepsListingItsControllerWhenAnotherIsMadeCurrent)
{
    QStringList seed = Seed(1);
    seed << Controller(2, 50, 2) << Loop(2, 1, "一回路") << DeviceRow(2, { 1, 1, 3, 0, true, 1, "990101", "乙" });
    Start(seed);
    ASSERT_FALSE(HasFatalFailure());
    Show(1, QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 1);
    m_main->menuControllerOperator_Click(16);
    FrmDevQuery* q = FrmDevQuery::Loaded();
    ASSERT_NE(q, nullptr);
    const QString caption = QStringLiteral("设备查询[控制器:1 类型:QEL740CH]");
    EXPECT_EQ(q->windowTitle(), caption);
    EXPECT_EQ(q->LabLp->text(), QStringLiteral("回路数量：2"));

    ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, m_main->TVController->Node("key2CONTROLLER2")),
        QString());
    ASSERT_EQ(ModPublic::g_curController, Driver(2));
    // Asked for again from controller 2's menu, the open window only comes forward.
    m_main->menuControllerOperator_Click(16);
    ASSERT_EQ(FrmDevQuery::Loaded(), q);

    ASSERT_TRUE(q->CmbLoop->pickItem(q->CmbLoop->ListCount() - 1)); // "***-所有"
    EXPECT_EQ(q->windowTitle(), caption);
    EXPECT_EQ(q->LabDev->text(), QStringLiteral("设备数量：3"));
    EXPECT_EQ(Codes(*q->ListView), QStringList({ "123456", "223456", "520000" }));
    // The code box searches the same controller.
    q->TxtCode->setFocus();
    QTest::keyClicks(q->TxtCode, QStringLiteral("99"));
    EXPECT_EQ(q->LabDev->text(), QStringLiteral("设备数量：0"));
    QTest::keyClick(q->TxtCode, Qt::Key_Backspace);
    QTest::keyClick(q->TxtCode, Qt::Key_Backspace);
    EXPECT_EQ(q->TxtCode->Text(), QString());
    EXPECT_EQ(Codes(*q->ListView), QStringList({ "123456", "223456", "520000" }));

    // The jump goes to controller 1's loop 1, though controller 2 has a loop 1 too.
    ClickRow(*q->ListView, 2, true);
    ui::TreeNode* selected = m_main->TVController->SelectedItem();
    ASSERT_NE(selected, nullptr);
    const std::shared_ptr<ClsNodeType> tag = TagOf(selected);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->nodetype, QStringLiteral("LOOP"));
    EXPECT_EQ(tag->number, 1);
    EXPECT_EQ(tag->controller, Driver(1));
    EXPECT_EQ(ModPublic::g_curController, Driver(1));
    EXPECT_EQ(m_main->MSFGridDevicesDetail->Row(), 2);
}

// A controller deleted while its query is open: the next filter choice lists nothing, a double-click
// goes nowhere, and asking for the query again loads it for the controller then current.
TEST_F(DeviceWindowsTest, QueryOfADeletedControllerListsNothingAndReopensForTheCurrentOne)
{
    Start(Seed(2));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, m_main->TVController->Node("key2CONTROLLER2")),
        QString());
    m_main->menuControllerOperator_Click(16);
    QPointer<FrmDevQuery> q = FrmDevQuery::Loaded();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("设备查询[控制器:2 类型:QEL740CH]"));
    EXPECT_EQ(q->LabDev->text(), QStringLiteral("设备数量：2"));
    ClickRow(*q->ListView, 1);
    ASSERT_EQ(FrmDevQuery::LastLoop(), 1);

    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
    m_main->menuControllerOperator_Click(3);
    ASSERT_EQ(m_main->TVController->Node("key2CONTROLLER2"), nullptr);
    ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, m_main->TVController->Node("key1CONTROLLER1")),
        QString());
    ASSERT_EQ(ModPublic::g_curController, Driver(1));

    ASSERT_TRUE(q);
    ASSERT_TRUE(q->CmbZone->pickItem(0));
    EXPECT_EQ(q->ListView->Count(), 0);
    EXPECT_EQ(q->LabDev->text(), QStringLiteral("设备数量：0"));
    EXPECT_FALSE(q->CmdPrint->isEnabled());
    // A double-click on the empty list repeats the clicked row's jump, which has no controller to go to.
    ui::TreeNode* before = m_main->TVController->SelectedItem();
    QTest::mouseDClick(q->ListView->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_main->TVController->SelectedItem(), before);
    EXPECT_EQ(ModPublic::g_curController, Driver(1));

    m_main->menuControllerOperator_Click(16);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(q.isNull());
    FrmDevQuery* again = FrmDevQuery::Loaded();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->windowTitle(), QStringLiteral("设备查询[控制器:1 类型:QEL740CH]"));
    EXPECT_EQ(again->LabDev->text(), QStringLiteral("设备数量：2"));
}

// Escape and the close box end the device query as "退出" does: the window goes, and the next opening
// loads it afresh.
TEST_F(DeviceWindowsTest, QueryEndsOnEscapeAndTheCloseBoxAsOnExit)
{
    Start(Seed(2));
    ASSERT_FALSE(HasFatalFailure());
    Show(2, QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 2);
    for (const userinput::UserClose& close : userinput::kUserCloses) {
        SCOPED_TRACE(close.name);
        m_main->menuControllerOperator_Click(16);
        QPointer<FrmDevQuery> q = FrmDevQuery::Loaded();
        ASSERT_TRUE(q);
        q->ListView->setFocus();
        close.act(*q);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(q.isNull());
        EXPECT_EQ(FrmDevQuery::Loaded(), nullptr);
    }
}

// "打印" of the device query goes where every print of the program goes: here the PDF file a scripted
// run names for the next job.
TEST_F(DeviceWindowsTest, QueryPrintsThroughTheProgramsPrintPath)
{
    Start(Seed(1));
    ASSERT_FALSE(HasFatalFailure());
    Show(1, QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 1);
    m_main->menuControllerOperator_Click(16);
    FrmDevQuery* q = FrmDevQuery::Loaded();
    ASSERT_NE(q, nullptr);
    const QString pdf = file("query.pdf");
    ui::Printer::SendNextJobToPdf(pdf);
    QTest::mouseClick(q->CmdPrint, Qt::LeftButton);
    EXPECT_EQ(ui::Printer::PendingPdfJob(), QString());
    ui::Printer::SendNextJobToPdf(QString());
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5) == "%PDF-");
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("没有打印"))) << FrmMsgBox::Text().toStdString();
}

// Without a printer installed "打印" offers no dialog and makes no file: the message window says why.
TEST_F(DeviceWindowsTest, QueryWithoutAPrinterSaysSoAndPrintsNothing)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    Start(Seed(1));
    ASSERT_FALSE(HasFatalFailure());
    Show(1, QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 1);
    m_main->menuControllerOperator_Click(16);
    FrmDevQuery* q = FrmDevQuery::Loaded();
    ASSERT_NE(q, nullptr);
    const QWidgetList before = QApplication::topLevelWidgets();
    QTest::mouseClick(q->CmdPrint, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // No window opens but the message window.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_TRUE(before.contains(w) || !w->isVisible() || w->inherits("FrmMsgBox"))
            << w->metaObject()->className();
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("设备列表没有打印：没有安装打印机")))
        << FrmMsgBox::Text().toStdString();
    EXPECT_TRUE(q->CmdPrint->isEnabled());
}

TEST_F(DeviceWindowsTest, BlockModifyAndClearFromTheGridMenus)
{
    QStringList seed = Seed(1);
    seed << Key(1, 1, 1, 1, 3, "123456") << Key(1, 1, 1, 2, 3, "223456");
    Start(seed);
    ASSERT_FALSE(HasFatalFailure());
    Show(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    ui::FlexGrid& devices = *m_main->MSFGridDevicesDetail;
    devices.clickCell(1, 1);
    ui::MenuScript menus;
    menus.Pick(1, QStringLiteral("menublockmodify"));
    bool shown = false;
    FrmMenuOpt::OnShown() = [&](FrmMenuOpt& d) {
        shown = true;
        ASSERT_TRUE(d.CmbFrom->pickItem(4));
        ASSERT_TRUE(d.CmbTo->pickItem(5));
        d.MaskEdBoxVal->setFocus();
        d.MaskEdBoxVal->setCursorPosition(0);
        QTest::keyClicks(d.MaskEdBoxVal, QStringLiteral("07"));
        QTest::mouseClick(d.CmdOk, Qt::LeftButton);
    };
    devices.rightClickCell(1, 1);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(menus.Errors().isEmpty()) << menus.Errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Cell(devices, 1, 1), QStringLiteral("123407"));
    const std::shared_ptr<ClsLoopInfo>* loop = Driver(1)->loops().Item(QStringLiteral("key1"));
    ASSERT_TRUE(loop && *loop);
    EXPECT_EQ((*(*loop)->Devices().Item(QStringLiteral("key1")))->DeviceNumber(), QStringLiteral("123407"));
    EXPECT_TRUE(ModPublic::g_bModified);
}
} // namespace
