// Every pane of a 4600-family controller in the main window, started offscreen on a seeded project:
// the controller page, the loop view (loops 63-66 without hand-key columns) and the zone view of the
// device grid, a hand-key panel, a multi-line panel, the broadcast and telephone panels, the one list
// of equations and the zone grid; the tree nodes and the list row; the save's status texts.
#include "Ch4600WindowFixture.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "ComboBox.h"
#include "FrmMain.h"
#include "ImageCombo.h"
#include "ListView.h"
#include "ProgressBar.h"
#include "Recordset.h"
#include "StatusBar.h"
#include "TextBox.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "UserInput.h"

#include <QGroupBox>

namespace
{
constexpr ui::VbColor kRed = 255;
constexpr ui::VbColor kGreen = 0x00FF00;

std::vector<QString> Texts(std::initializer_list<const char*> texts)
{
    std::vector<QString> out;
    for (const char* t : texts)
        out.push_back(QString::fromUtf8(t));
    return out;
}

std::vector<int> Widths(const ui::FlexGrid& grid)
{
    std::vector<int> widths;
    for (int c = 0; c < grid.Cols(); ++c)
        widths.push_back(grid.ColWidth(c).value());
    return widths;
}

class Ch4600Views : public Ch4600WindowFixture
{
protected:
    // Shows the pane of `kind` for a node (kind, controller, number) as the tree routing does.
    static void Show(int id, const char* kind, const char* nodeKind, int number)
    {
        auto driver = Driver(id);
        ASSERT_NE(driver, nullptr) << id;
        auto tag = std::make_shared<ClsNodeType>();
        tag->SetNodeType(QString::fromLatin1(nodeKind), driver, static_cast<std::int16_t>(number));
        ModPublic::g_curController = driver;
        driver->SetContainer(QString::fromLatin1(kind), tag);
    }
    // A project of one controller of `type` with every kind of item: loop 1 (a device bound to a hand
    // key, an unregistered one), loop 63, two zones, a hand-key panel, a multi-line panel, a broadcast
    // and a telephone panel, and a normal and a gas equation.
    void StartFull(int type)
    {
        Start({ Controller(1, type, 9, 1, "四六零零", "一号楼"), TypeNames(7, "旧七", "新七"),
            TypeNames(60, "旧六十", "新六十"), Zone(1, 7), Zone(1, 8, "二楼", kRed, kGreen),
            Loop(1, 1, "回路 001"), Loop(1, 63, "回路 063"),
            DeviceRow(1, { 1, 1, 7, 8, true, 1, "010001", "烟感", 1, 1, 3 }),
            DeviceRow(1, { 1, 2, 23, 7, true, 3, "010002" }), DeviceRow(1, { 1, 3, 5, 7, false, 3 }),
            DeviceRow(1, { 63, 1, 40, 8, true, 1, "016301", "六十三" }),
            DeviceRow(1, { 63, 128, 7, 8, true, 1, "016328" }), Key(1, 1, 1, 1, 7, "010001"),
            Key(1, 1, 1, 2, 3), MultiKz(1, 1, 1, 1, 60, "010002", "风机"), BroadCastKey(1, 1, 1, 1, 12),
            BroadCastKey(1, 1, 2, 1, 14),
            Equation(1, 1, 0, QStringLiteral("0001\t01000107\t=x\t0100022300\t")),
            LongEquation(1, 12, 1, QStringLiteral("0012\t01000107\t+\t"),
                QStringLiteral("01000207\t=\t0100022300\t \t0100032300\t")) });
    }
};
} // namespace

TEST_F(Ch4600Views, ControllerPageShowsEachTypeWithItsStandardAndModel)
{
    struct Case {
        int type;
        const char* principle;
        bool principleEnabled;
        const char* model;
    };
    const Case cases[] = {
        { 190, "旧国标", true, "QEL4600CH" },
        // The older firmware has no newer-standard type: its standard is shown locked.
        { 193, "旧国标", false, "QEL4600CH(1.01以及之前版本)" },
        { 290, "新国标", false, "QEL4600CH" },
    };
    QStringList seed;
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        seed << Controller(id, c.type, 20 + id, id % 2, "主机", "一层");
    }
    Start(seed);
    id = 0;
    for (const Case& c : cases) {
        ++id;
        SCOPED_TRACE(c.type);
        Show(id, "CONTROLLER", "CONTROLLER", id);
        EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("CONTROLLER"));
        EXPECT_EQ(m_main->CurrentContainer(), m_main->PicControllerContainer);
        EXPECT_EQ(m_main->CmbControlsPrinciple->Text(), QString::fromUtf8(c.principle));
        EXPECT_EQ(m_main->CmbControlsPrinciple->isEnabled(), c.principleEnabled);
        EXPECT_EQ(m_main->CmbControlsMT->Text(), QString::fromUtf8(c.model));
        EXPECT_EQ(m_main->CmbComtrolsAddress->Text(), QString::number(20 + id));
        EXPECT_EQ(m_main->TextStartZone->Text(), QString::number(id % 2));
        EXPECT_EQ(m_main->ComboNet->Text(), id % 2 == 1 ? QStringLiteral("联网") : QStringLiteral("单机"));
        EXPECT_FALSE(Driver(id)->m_detail.m_MSFDetailGrid.isBound());
    }
}

TEST_F(Ch4600Views, TreesAndListShowEveryNodeOfTheController)
{
    StartFull(290);
    ui::TreeView& tree = *m_main->TVController;
    ui::TreeNode* controller = tree.Node(QStringLiteral("key1CONTROLLER1"));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->Text(), QStringLiteral("四六零零"));
    QStringList children;
    for (ui::TreeNode* node : tree.NodesInOrder())
        if (node->Parent() && node->Parent()->Parent() == controller)
            children << node->Parent()->Text() + QStringLiteral("/") + node->Text();
    children.sort();
    QStringList expected { QStringLiteral("回路 001/多线制 1"), QStringLiteral("回路 001/手动盘 1"),
        QStringLiteral("回路 001/消防电话盘 2"), QStringLiteral("回路 001/消防广播盘 1") };
    expected.sort();
    // Loop 63 has no panels.
    EXPECT_EQ(children, expected) << children.join(QLatin1Char(' ')).toStdString();
    EXPECT_NE(tree.Node(QStringLiteral("key1EQUATIONS1")), nullptr);
    EXPECT_NE(m_main->TVZone->Node(QStringLiteral("key1ZONES1")), nullptr);
    ASSERT_NE(m_main->TVZone->Node(QStringLiteral("key1ZONE8")), nullptr);
    EXPECT_EQ(m_main->TVZone->Node(QStringLiteral("key1ZONE8"))->Text(), QStringLiteral("分区 008"));
    ASSERT_EQ(m_main->LVControlsDetail->Count(), 1);
    ui::ListItem* row = m_main->LVControlsDetail->Item(1);
    EXPECT_EQ(row->Text(), QStringLiteral("9"));
    EXPECT_EQ(row->SubItem(2), QStringLiteral("QEL4600NCH"));
    EXPECT_EQ(row->SubItem(3), QStringLiteral("联网"));
}

TEST_F(Ch4600Views, LoopViewOfAFullLoopAndOfLoop63)
{
    StartFull(290);
    ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    Show(1, "DEVICES", "LOOP", 1);
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("DEVICES"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicDevicesContainer);
    EXPECT_EQ(ModPublic::g_curLoop, *Driver(1)->loops().Item(NumberKey(1)));
    EXPECT_EQ(grid.Cols(), 10);
    EXPECT_EQ(grid.FormatString(),
        QStringLiteral("^一次码|^设备编码|^回路|^      分区       |^设备类型         |^属性    "
                       "|<描述                    |^手动盘回路|^手动盘号|^手动键"));
    EXPECT_EQ(Widths(grid), (std::vector<int> { 600, 1000, 600, 1500, 1800, 1000, 2000, 1100, 1100, 1100 }));
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(Row(grid, 1), Texts({ "1", "010001", "1", "008-二楼", "07-新七", "1", "烟感", "1", "1", "3" }));
    EXPECT_EQ(Cell(grid, 2, 5), QStringLiteral("0")); // type 23 above 10: the flag
    EXPECT_EQ(Cell(grid, 3, 5), QStringLiteral("3")); // type 5: the number
    EXPECT_EQ(Cell(grid, 3, 3), QStringLiteral("?\?\?-未定义"));
    EXPECT_EQ(grid.cellState(1, 9)->backColor, kGreen);
    EXPECT_EQ(m_main->CmbDevicesInforLoopID->ListCount(), 99);
    EXPECT_EQ(m_main->TxtDevicesInforDescription->Text(), QStringLiteral("回路 001"));
    EXPECT_TRUE(m_main->TLBDevicesDetail->isEnabled());
    // The type picker: the catalogue's last entry, then positions 2 .. Count - 1 (no type 0).
    ui::ImageCombo& picker = *m_main->ImgCmbDevicesDetailDevType;
    ASSERT_EQ(picker.ComboCount(), ModPublic::g_colDevTypes.Count() - 1);
    EXPECT_TRUE(picker.ItemText(1).startsWith(QStringLiteral("99-")));
    EXPECT_TRUE(picker.ItemText(2).startsWith(QStringLiteral("01-")));
    for (int i = 1; i <= picker.ComboCount(); ++i)
        if (picker.ItemKey(i) == QStringLiteral("key07-旧七")) {
            EXPECT_EQ(picker.ItemText(i), QStringLiteral("07-新七"));
        }

    // Loop 63: seven columns, no hand-key binding; its 128th slot is listed.
    Show(1, "DEVICES", "LOOP", 63);
    EXPECT_EQ(grid.Cols(), 7);
    EXPECT_EQ(grid.FormatString(),
        QStringLiteral("^一次码|^设备编码|^回路|^      分区       |^设备类型         |^属性    "
                       "|<描述                    "));
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("016301"));
    EXPECT_EQ(Cell(grid, 1, 2), QStringLiteral("63"));
    EXPECT_EQ(Cell(grid, 1, 3), QStringLiteral("008-二楼"));
    EXPECT_EQ(Cell(grid, 1, 6), QStringLiteral("六十三"));
    EXPECT_EQ(Cell(grid, 2, 0), QStringLiteral("128"));
}

// A loop lists every device it holds, up to the 242 addresses of the family's widest loop: a loop
// renumbered into 63-66 keeps its devices beyond 128, and they stay on show (and so are edited and
// transferred with the rest) after the project is loaded again. Pressed in the tree as a user does.
TEST_F(Ch4600Views, LoopViewListsEveryDeviceTheLoopHolds)
{
    struct Case {
        int loop;
        int devices;
    };
    const Case cases[] = { { 63, 200 }, { 66, 242 }, { 1, 242 } };
    auto nodeText = [](int loop) { return QStringLiteral("回路 %1").arg(loop, 3, 10, QLatin1Char('0')); };
    QStringList seed { Controller(1, 290, 9, 1) };
    for (const Case& c : cases) {
        seed << Loop(1, c.loop, nodeText(c.loop).toUtf8().constData());
        // One statement for the loop's devices (the rows of DeviceRow, unregistered type 7).
        QStringList values;
        for (int a = 1; a <= c.devices; ++a)
            values << QStringLiteral("(1, %1, %2, 7, 0, 0, 1, '010001', '', 0, 0, 0)").arg(c.loop).arg(a);
        seed << QStringLiteral("INSERT INTO deviceinfo(ControllerID, LoopNumber, onecode, DeviceType, "
                               "ZoneNumber, RegisteredFlag, DevProperty, DeviceNumber, Description, "
                               "trayroad, traynum, traycode) VALUES ")
                + values.join(QLatin1Char(','));
    }
    Start(seed, true);
    ASSERT_FALSE(HasFatalFailure());
    ui::TreeView& tree = *m_main->TVController;
    ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        ui::TreeNode* node = nullptr;
        for (ui::TreeNode* n : tree.NodesInOrder())
            if (n->Text() == nodeText(c.loop))
                node = n;
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(userinput::PressTreeNode(tree, node), QString());
        ASSERT_EQ(ModPublic::g_curContainer, QStringLiteral("DEVICES"));
        EXPECT_EQ(grid.Rows(), c.devices + 1);
        EXPECT_EQ(Cell(grid, c.devices, 0), QString::number(c.devices));
        EXPECT_EQ(Cell(grid, c.devices, 2), QString::number(c.loop));
        EXPECT_EQ((*Driver()->loops().Item(NumberKey(c.loop)))->tmpdevices().Count(), c.devices);
    }
}

TEST_F(Ch4600Views, ZoneViewListsTheZonesRegisteredDevicesOfEveryLoop)
{
    StartFull(290);
    ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    Show(1, "ZONE", "ZONE", 8);
    EXPECT_TRUE(Driver(1)->m_bZoneView);
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("DEVICES"));
    EXPECT_EQ(grid.FormatString(),
        QStringLiteral(
            "^一次码 |^设备编码      |^ 回路     |^            分区            |^        设备类型           "
            "|^属性            |<                描述                           |^手动盘回路     "
            "|^手动盘号    |^手动键    "));
    EXPECT_EQ(Widths(grid), (std::vector<int> { 700, 1000, 600, 2000, 1800, 1000, 4000, 1100, 1100, 1100 }));
    ASSERT_EQ(grid.Rows(), 4); // loop 1 address 1, loop 63 addresses 1 and 128
    EXPECT_EQ(Row(grid, 1), Texts({ "1", "010001", "1", "008-二楼", "07-旧七", "1", "烟感", "1", "1", "3" }));
    EXPECT_EQ(Cell(grid, 2, 2), QStringLiteral("63"));
    EXPECT_EQ(Cell(grid, 3, 0), QStringLiteral("128"));
    EXPECT_EQ(grid.cellState(1, 1)->foreColor, kRed);
    EXPECT_NE(grid.cellState(1, 0)->backColor, kGreen);
    EXPECT_EQ(m_main->TxtDevicesZoneInforDescription->Text(), QStringLiteral("二楼"));
    EXPECT_FALSE(m_main->TLBDevicesDetail->isEnabled());
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);
}

TEST_F(Ch4600Views, HandKeyPanelWithTheFamilysHeader)
{
    StartFull(290);
    auto driver = Driver(1);
    Show(1, "HANDKEYS", "HANDKEYS", 11);
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("HANDKEYS"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicHandKeyContainer);
    auto loop1 = *driver->loops().Item(NumberKey(1));
    EXPECT_EQ(ModPublic::g_curLoop, loop1);
    EXPECT_EQ(driver->handkeysRef(), *loop1->handkeys().Item(1)); // the panel itself
    EXPECT_EQ(grid.FormatString(),
        QStringLiteral("^序号       |<手动盘回路|<手动盘号|<手动键  |<设备类型        |<设备信息   "));
    EXPECT_EQ(Widths(grid), (std::vector<int> { 500, 1100, 1100, 1100, 2000, 1100 }));
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(Row(grid, 1), Texts({ "1", "1", "1", "1", "07-新七", "010001" }));
    for (const char* key : { "add", "delete", "sp1" })
        EXPECT_FALSE(m_main->TLBHandKeyDetail->ButtonVisible(QString::fromLatin1(key))) << key;
}

TEST_F(Ch4600Views, MultiKzPanelWithTheFamilysWidths)
{
    StartFull(290);
    Show(1, "MULTIKZ", "MULTIKZ", 11);
    ui::FlexGrid& grid = *m_main->MSFGridMultiKzDetail;
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("MULTIKZ"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicMultiKzContainer);
    EXPECT_EQ(Widths(grid), (std::vector<int> { 600, 600, 600, 800, 1700, 1200, 800, 2000 }));
    ASSERT_EQ(grid.Rows(), 15);
    // The cells name the type by its catalogue name, the picker by the new standard's on a 290.
    EXPECT_EQ(Row(grid, 1), Texts({ "1", "1", "1", "1", "60-旧六十", "010002", "1", "风机" }));
    EXPECT_EQ(Cell(grid, 14, 0), QStringLiteral("14"));
    ui::ImageCombo& picker = *m_main->ImgCmbMultiKzDevType;
    EXPECT_TRUE(picker.ItemText(1).startsWith(QStringLiteral("99-")));
    for (int i = 1; i <= picker.ComboCount(); ++i)
        if (picker.ItemKey(i) == QStringLiteral("key60-旧六十")) {
            EXPECT_EQ(picker.ItemText(i), QStringLiteral("60-新六十"));
        }
}

TEST_F(Ch4600Views, BroadCastAndTelephonePanels)
{
    StartFull(290);
    Show(1, "BROADCAST", "BROADCAST", 11);
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("BROADCAST"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicBroadCastContainer);
    EXPECT_EQ(m_main->MSFGridBroadCastDetail->Rows(), 91);
    Show(1, "TELEPHONE", "TELEPHONE", 12);
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("TELEPHONE"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicTelContainer);
    EXPECT_EQ(Driver(1)->m_detail.m_MSFDetailGrid.get(), m_main->MSFGridTelDetail);
}

TEST_F(Ch4600Views, OneEquationListWithFourDigitNumbers)
{
    StartFull(290);
    auto driver = Driver(1);
    const auto listBefore = driver->EquationsRef();
    Show(1, "EQUATIONS", "EQUATIONS", 1);
    ui::FlexGrid& list = *m_main->MSFEquationDetail;
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("EQUATIONS"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicEquationContainer);
    EXPECT_EQ(driver->EquationsRef(), listBefore); // the controller's own list, not the normal or gas one
    ASSERT_EQ(list.Rows(), 4); // two equations and the row for a new one
    EXPECT_EQ(Row(list, 1).at(0), QStringLiteral("1"));
    EXPECT_EQ(Cell(list, 1, 1), QStringLiteral("01000107"));
    EXPECT_EQ(Cell(list, 1, 2), QStringLiteral("=x"));
    EXPECT_EQ(list.cellState(1, 2)->foreColor, kRed);
    // The gas equation of the stored rows is in the same list, its text joined from contentadd.
    EXPECT_EQ(Cell(list, 2, 0), QStringLiteral("12"));
    EXPECT_EQ(Cell(list, 2, 5), QStringLiteral("0100022300"));
    EXPECT_EQ(Cell(list, 2, 7), QStringLiteral("0100032300"));
    EXPECT_EQ(Cell(list, 3, 0), QString());
    EXPECT_FALSE(m_main->FrameEquType->isVisibleTo(m_main));
    EXPECT_TRUE(m_main->TLBEquationDetail->ButtonVisible(1));
    EXPECT_EQ(m_main->ComboActionMode->Text(), QStringLiteral(" ="));
}

TEST_F(Ch4600Views, ZoneGridPaintsEachZoneInItsColours)
{
    StartFull(190);
    Show(1, "ZONES", "ZONES", 1);
    ui::FlexGrid& grid = *m_main->MSFGridZoneDetail;
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("ZONES"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicZonesContainer);
    EXPECT_EQ(Widths(grid), (std::vector<int> { 800, 1500, 1500, 3500, 3500 }));
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(Row(grid, 2), Texts({ "8", "255", "65280", "二楼", "二楼" }));
    EXPECT_EQ(grid.cellState(2, 1)->foreColor, 0xFFFF00u);
    EXPECT_EQ(grid.cellState(2, 4)->backColor, kGreen);
    for (int button : { 1, 2, 3, 5, 6, 7 })
        EXPECT_FALSE(m_main->TLBZoneDetail->ButtonVisible(button)) << button;
}

// Which name of a type each grid shows on each type of the family: the catalogue's (old standard) on
// 190 only; the zone view's and the multi-line grid's cells always.
TEST_F(Ch4600Views, TypeNamesFollowTheControllerType)
{
    struct Case {
        int type;
        const char* name;
    };
    const Case cases[] = { { 190, "旧七" }, { 193, "新七" }, { 290, "新七" } };
    QStringList seed { TypeNames(7, "旧七", "新七") };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        seed << Controller(id, c.type, id) << Loop(id, 1) << Zone(id, 1)
             << DeviceRow(id, { 1, 1, 7, 1, true }) << Key(id, 1, 1, 1, 7);
    }
    Start(seed);
    id = 0;
    for (const Case& c : cases) {
        ++id;
        SCOPED_TRACE(c.type);
        const QString expected = QStringLiteral("07-") + QString::fromUtf8(c.name);
        Show(id, "DEVICES", "LOOP", 1);
        EXPECT_EQ(Cell(*m_main->MSFGridDevicesDetail, 1, 4), expected);
        Show(id, "ZONE", "ZONE", 1);
        EXPECT_EQ(Cell(*m_main->MSFGridDevicesDetail, 1, 4), QStringLiteral("07-旧七"));
        Show(id, "HANDKEYS", "HANDKEYS", 11);
        EXPECT_EQ(Cell(*m_main->MSFGridHandKeyDetail, 1, 4), expected);
    }
}

TEST_F(Ch4600Views, SaveShowsEachPassWithTheFamilysTexts)
{
    QStringList seed { Controller(1, 290, 1), Loop(1, 1), Loop(1, 63), Zone(1, 1), Key(1, 1, 1, 1, 3),
        MultiKz(1, 1, 1, 1, 3), MultiKz(1, 1, 2, 1, 3),
        Equation(1, 1, 1, QStringLiteral("0001	01000103	=	0100020300	")) };
    for (int a = 1; a <= 11; ++a)
        seed << DeviceRow(1, { 1, a, 3, 1, true });
    Start(seed);
    m_main->StatusBar->SetRecordHistory(true);
    auto driver = Driver(1);
    ModPublic::g_curController = driver;
    ASSERT_TRUE(driver->Save());
    std::vector<QString> texts;
    for (const auto& [panel, text] : m_main->StatusBar->History())
        if (panel == 1 && !text.isEmpty())
            texts.push_back(text);
    // Devices of a 242-slot loop and of loop 63 (128 slots), counted 242 a loop all the same; the
    // multi-line status names its panel; the one list of equations.
    const std::vector<QString> expected { QStringLiteral("正在 检查保存修改过的 设备:1/484"),
        QStringLiteral("正在 检查保存修改过的 设备:11/484"),
        QStringLiteral("正在 检查保存修改过的 手动键:1/64 在手动盘 1 在回路 1"),
        QStringLiteral("正在 检查保存修改过的 多线制:1/14 在回路 1 中多线制盘 1"),
        QStringLiteral("正在 检查保存修改过的 多线制:1/14 在回路 1 中多线制盘 2"),
        QStringLiteral("正在 检查保存修改过的 联动公式:1/1"),
        QStringLiteral("正在 检查保存修改过的 分区:1/1"), QStringLiteral("正在 检查保存修改过的 回路:1/2"),
        QStringLiteral("正在 检查保存修改过的 回路:2/2") };
    EXPECT_EQ(texts, expected);
    EXPECT_FALSE(ModPublic::g_bSaving);
}

// The family's toolbar commands and grid menus are not built yet: each says so and changes nothing.
// The device pane's save runs through the family's commands; device 1's binding names key 3 of a
// panel that holds keys 1 and 2 only: that binding is passed over and the rest is saved.
TEST_F(Ch4600Views, DeviceSavePassesOverADanglingKeyBinding)
{
    StartFull(290);
    Show(1, "DEVICES", "LOOP", 1);
    ClsLoopInfo& loop = **Driver(1)->loops().Item(NumberKey(1));
    ClsDevInfo& device = **loop.Devices().Item(NumberKey(2));
    device.SetDescription(QStringLiteral("新描述"));
    device.SetModifyFlag(2);
    FrmMsgBox::Unload();
    Driver(1)->TLBButtonClick(QStringLiteral("save"), QStringLiteral("TLBDevicesDetail"));
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("出错"))) << FrmMsgBox::Text().toStdString();
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("尚未提供"))) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(device.ModifyFlag(), 0);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// The controller menu's delete: the controller's nodes and list row go, and so does every row of it.
TEST_F(Ch4600Views, DelControllerRemovesNodesRowAndStoredRows)
{
    StartFull(290);
    auto driver = Driver(1);
    ModPublic::g_curController = driver;
    driver->DelController();
    EXPECT_EQ(m_main->TVController->Node(QStringLiteral("key1CONTROLLER1")), nullptr);
    EXPECT_EQ(m_main->TVZone->Node(QStringLiteral("key1ZONES1")), nullptr);
    EXPECT_EQ(m_main->LVControlsDetail->Count(), 0);
    EXPECT_FALSE(ModPublic::g_colControllers.Contains(NumberKey(1)));
    EXPECT_EQ(ModPublic::g_curController, nullptr);
    for (const char* table : { "controllerinfo", "loopinfo", "deviceinfo", "keyinfo", "multikzinfo",
             "BroadCastinfo", "zoneinfo", "equationinfo" }) {
        Recordset rs;
        EXPECT_EQ(
            ModPublic::g_objDatabase().OpenRecordSet(
                QStringLiteral("select * from %1 where controllerid = 1").arg(QString::fromLatin1(table)),
                rs),
            0)
            << table;
        ModPublic::g_objDatabase().CloseRecordSet(rs);
    }
}
