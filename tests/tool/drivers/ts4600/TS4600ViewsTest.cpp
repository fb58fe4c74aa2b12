// The panes of a TS4600 unit in the started main window: its tree nodes, the controller page, the
// loop and zone views of the device grid and the hand-key panel.
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ComboBox.h"
#include "ImageCombo.h"
#include "ProgressBar.h"
#include "TS4600ViewsFixture.h"
#include "TextBox.h"
#include "Toolbar.h"
#include "TreeView.h"

namespace
{
// In a FlexGrid format string "|" parts the columns, "^" centres one and "<" aligns it left. The
// comparison is exact, so the runs of spaces belong to the expected value.
const QString kLoopFormat = QStringLiteral(
    "^一次码|^设备编码|^回路|^      分区       |^设备类型            |^属性    |<描述                    ");
// The loop view's seven columns followed by three for the device's hand key: its loop, panel and
// key number.
const QString kZoneFormat = QStringLiteral(
    "^一次码 |^设备编码      |^ 回路     |^            分区            |^        设备类型           "
    "|^属性            |<                描述                           |^手动盘回路     |^手动盘号    "
    "|^手动键    ");
const QString kHandKeyFormat = QStringLiteral(
    "^序号    |<手动盘回路|<手动盘号|<手动键  |<设备类型      |<设备信息|<描述               ");
// A VbColor keeps red in its lowest byte, so 255 is pure red and not blue.
constexpr ui::VbColor kWhite = 0xFFFFFF;
constexpr ui::VbColor kBlack = 0;
constexpr ui::VbColor kRed = 255;

// Turns UTF-8 literals into the list of strings that a whole grid row is compared with, so that
// one check covers every column and their number.
std::vector<QString> Texts(std::initializer_list<const char*> texts)
{
    std::vector<QString> out;
    for (const char* t : texts)
        out.push_back(QString::fromUtf8(t));
    return out;
}

// Collects the widths over all columns of the grid, so that comparing the list also checks the
// column count.
std::vector<int> Widths(const ui::FlexGrid& grid)
{
    std::vector<int> widths;
    for (int c = 0; c < grid.Cols(); ++c)
        widths.push_back(grid.ColWidth(c).value());
    return widths;
}

class TS4600ViewsTest : public TS4600ViewsFixture
{
protected:
    // Loops 1 and 3 leave a gap at 2, so a loop's number differs from its position. Device 3 of
    // loop 1 is the odd one: unregistered, in zone 0, of type 150 and property 2. Device 2 carries
    // hand key 3, 2, 5. The two keys sit on panel 2 of loop 3, the second with type 77 and no
    // device.
    void StartUnit()
    {
        Start({ Controller(1, kType, 12, 2, "漏电", "一层"), Loop(1, 1, "一号回路"), Loop(1, 3, "三号回路"),
            Zone(1, 0, "", 0, kWhite), Zone(1, 7, "走廊", kRed, kWhite),
            DeviceRow(1, { 1, 1, 101, 7, true, 1, "010001", "漏电一" }),
            DeviceRow(1, { 1, 2, 102, 7, true, 0, "010002", "温度", 3, 2, 5 }),
            DeviceRow(1, { 1, 3, 150, 0, false, 2, "010003" }), DeviceRow(1, { 3, 1, 201, 7, true, 3, "030001" }),
            Key(1, 3, 2, 5, 2, "010002"), Key(1, 3, 2, 6, 77) });
    }
    // Unit 1 must be loaded and must hold the loop; a device number the loop lacks gives null.
    std::shared_ptr<ClsDevInfo> DeviceOf(int loop, int onecode) const
    {
        auto* l = Unit(1)->loops().Item(NumberKey(loop));
        auto* device = (*l)->Devices().Item(NumberKey(onecode));
        return device ? *device : nullptr;
    }
    // The loop view and the zone view both draw on this one grid, so its contents depend on the
    // last ShowUnit.
    ui::FlexGrid& Grid() { return *m_main->MSFGridDevicesDetail; }
};
} // namespace

TEST_F(TS4600ViewsTest, TreeHoldsLoopNodesOnlyAndTheControllerPageShowsTheUnit)
{
    StartUnit();
    ASSERT_NE(Unit(1), nullptr);
    int controllerNodes = 0;
    for (ui::TreeNode* node : m_main->TVController->NodesInOrder()) {
        // The pointer form of any_cast gives null for a tag of another type instead of throwing,
        // so nodes that belong to no controller, or to another one, are passed over.
        const auto* tag = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
        if (!tag || !*tag || (*tag)->controller != Unit(1))
            continue;
        ++controllerNodes;
        if ((*tag)->nodetype == QStringLiteral("CONTROLLER"))
            EXPECT_EQ(node->Children(), 2); // the two loops: no panel, no equation list
        else
            EXPECT_EQ((*tag)->nodetype, QStringLiteral("LOOP"));
    }
    // The controller's own node and those of loops 1 and 3.
    EXPECT_EQ(controllerNodes, 3);

    ShowUnit(1, QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 1);
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicControllerContainer);
    EXPECT_EQ(m_main->CmbControlsMT->Text(), QStringLiteral("DORID4600"));
    EXPECT_EQ(m_main->CmbComtrolsAddress->Text(), QStringLiteral("12"));
    EXPECT_EQ(m_main->TxtControlsName->Text(), QStringLiteral("漏电"));
    // A network setting above 1 still reads as networked.
    EXPECT_EQ(m_main->TextStartZone->Text(), QStringLiteral("2"));
    EXPECT_EQ(m_main->ComboNet->Text(), QStringLiteral("联网"));
}

TEST_F(TS4600ViewsTest, LoopViewShowsSevenColumnsWithThePanelsTypeCodes)
{
    StartUnit();
    ShowUnit(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    ui::FlexGrid& grid = Grid();
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("DEVICES"));
    EXPECT_EQ(ModPublic::g_curLoop, *Unit(1)->loops().Item(NumberKey(1)));
    EXPECT_FALSE(Unit(1)->m_bZoneView);
    EXPECT_EQ(grid.FormatString(), kLoopFormat);
    EXPECT_EQ(Widths(grid), (std::vector<int> { 600, 1000, 600, 1500, 2400, 1000, 2500 }));
    // The header row and the three devices of loop 1; the device of loop 3 stays out.
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(Row(grid, 1), Texts({ "1", "010001", "1", "007-走廊", "01-漏电探测器", "1-禁止", "漏电一" }));
    EXPECT_EQ(Row(grid, 2), Texts({ "2", "010002", "1", "007-走廊", "02-温度探测器", "0-允许", "温度" }));
    // Unregistered, of a type the catalogue lacks and of a property the list lacks: shown as stored,
    // black on white; the record keeps its type.
    EXPECT_EQ(Row(grid, 3), Texts({ "3", "010003", "1", "?\?\?-未定义", "50-", "2", "" }));
    EXPECT_EQ(DeviceOf(1, 3)->DeviceType(), 150);
    // Drawing the pane must not write to the record: a type or property without a name would
    // otherwise be replaced, and a mere look at the loop would count as a change.
    EXPECT_EQ(DeviceOf(1, 3)->ModifyFlag(), RecordState::kUnchanged);
    EXPECT_FALSE(ModPublic::g_bModified);
    // Device 1 is registered in zone 7, so its row takes the colour seeded for that zone.
    EXPECT_EQ(grid.cellState(1, 1)->foreColor, kRed);
    EXPECT_EQ(grid.cellState(3, 1)->foreColor, kBlack);
    EXPECT_EQ(grid.cellState(3, 6)->backColor, kWhite);
    EXPECT_TRUE(grid.cellState(1, 4)->hasPicture);
    EXPECT_FALSE(grid.cellState(3, 4)->hasPicture);

    // The editors' lists: property texts, zones, and the catalogue's types above 100 by their codes.
    ASSERT_EQ(m_main->CmbDevicesDetailProp->ListCount(), 2);
    EXPECT_EQ(m_main->CmbDevicesDetailProp->List(0), QStringLiteral("0-允许"));
    EXPECT_EQ(m_main->CmbDevicesDetailProp->List(1), QStringLiteral("1-禁止"));
    // The two seeded zones stand at 1 and 2, after a leading entry. Zone 0 has no description and
    // reads as the bare number, without a dash.
    ASSERT_EQ(m_main->CmbDevicesDetailZones->ListCount(), 3);
    EXPECT_EQ(m_main->CmbDevicesDetailZones->List(1), QStringLiteral("000"));
    EXPECT_EQ(m_main->CmbDevicesDetailZones->List(2), QStringLiteral("007-走廊"));
    ui::ImageCombo& picker = *m_main->ImgCmbDevicesDetailDevType;
    ASSERT_EQ(picker.ComboCount(), 3);
    EXPECT_EQ(picker.ItemText(1), QStringLiteral("01-漏电探测器"));
    // The text shows the panel's code 01, while the key keeps the whole type 101. Code that turns
    // a choice back into a type must not mix the two.
    EXPECT_EQ(picker.ItemKey(1), QStringLiteral("key101-漏电探测器"));
    EXPECT_EQ(picker.ItemText(2), QStringLiteral("02-温度探测器"));
    // The list has a fixed range of 99 entries, although the unit holds only two loops.
    EXPECT_EQ(m_main->CmbDevicesInforLoopID->ListCount(), 99);
    EXPECT_EQ(m_main->TxtDevicesInforDescription->Text(), QStringLiteral("一号回路"));
    EXPECT_TRUE(m_main->TLBDevicesDetail->isEnabled());
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);
}

// The zone view gathers devices across loops, here from 1 and 3. Unlike the loop view it shows the
// type with its hundred and the property as a bare number.
TEST_F(TS4600ViewsTest, ZoneViewShowsTheWholeTypeAndTheHandKeyColumns)
{
    StartUnit();
    ShowUnit(1, QStringLiteral("ZONE"), QStringLiteral("ZONE"), 7);
    ui::FlexGrid& grid = Grid();
    // The zone view runs in the device pane, so the current container reads "DEVICES" in both
    // views and only m_bZoneView tells them apart.
    EXPECT_TRUE(Unit(1)->m_bZoneView);
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("DEVICES"));
    EXPECT_EQ(grid.FormatString(), kZoneFormat);
    EXPECT_EQ(Widths(grid), (std::vector<int> { 700, 1000, 600, 1500, 1800, 1000, 2000, 1100, 1100, 1100 }));
    ASSERT_EQ(grid.Rows(), 4); // loop 1's two registered devices of zone 7, then loop 3's
    EXPECT_EQ(Row(grid, 1), Texts({ "1", "010001", "1", "007-走廊", "101-漏电探测器", "1", "漏电一", "0", "0", "0" }));
    EXPECT_EQ(Row(grid, 2), Texts({ "2", "010002", "1", "007-走廊", "102-温度探测器", "0", "温度", "3", "2", "5" }));
    // Type 201 is looked up as 101, and shown whole.
    EXPECT_EQ(Cell(grid, 3, 4), QStringLiteral("101-漏电探测器"));
    // The device toolbar works in the loop view only.
    EXPECT_FALSE(m_main->TLBDevicesDetail->isEnabled());
    EXPECT_EQ(m_main->CmbDevicesInforZoneID->Text(), QStringLiteral("7"));
    EXPECT_EQ(m_main->TxtDevicesZoneInforDescription->Text(), QStringLiteral("走廊"));
}

TEST_F(TS4600ViewsTest, HandKeyPanelShowsItsKeysWithDescriptionsAndBecomesTheKeyList)
{
    StartUnit();
    // Node 32: panel 2 of loop 3.
    ShowUnit(1, QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 32);
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("HANDKEYS"));
    EXPECT_EQ(grid.FormatString(), kHandKeyFormat);
    EXPECT_EQ(Widths(grid), (std::vector<int> { 500, 1100, 1100, 1100, 2000, 1100, 4000 }));
    // The header row and keys 5 and 6. The first column shows the key's number, so row 1 begins
    // with "5".
    ASSERT_EQ(grid.Rows(), 3);
    // The key holds the panel's code 2: the catalogue's type 102.
    EXPECT_EQ(Row(grid, 1), Texts({ "5", "3", "2", "5", "102-温度探测器", "010002", "" }));
    // A type the catalogue lacks stays on the key.
    EXPECT_EQ(Cell(grid, 2, 4), QStringLiteral("77-"));
    auto loop3 = *Unit(1)->loops().Item(NumberKey(3));
    // Rows exist for panel 2 alone, yet the loop holds two panels: they are reached by position,
    // so panel 2 has to be Item(2).
    ASSERT_EQ(loop3->handkeys().Count(), 2);
    // Addresses are compared: the unit's key list must be the shown panel itself and not a copy,
    // so that a change through either is seen in both.
    EXPECT_EQ(&Unit(1)->handkeys(), (*loop3->handkeys().Item(2)).get());
    EXPECT_EQ((*(*loop3->handkeys().Item(2))->Item(NumberKey(6)))->Devtype(), 77);
    EXPECT_EQ(ModPublic::g_curLoop, loop3);
    EXPECT_FALSE(m_main->TLBHandKeyDetail->ButtonVisible(QStringLiteral("add")));
}

// A zone without devices deleted from the zone pane: gone from the unit, and the project counts as
// modified so that the exit asks to save (its row leaves the database at the next save).
TEST_F(TS4600ViewsTest, DeletingAZoneWithoutDevicesMarksTheProjectModified)
{
    // The only device is in zone 0, which leaves zone 9 empty.
    Start({ Controller(1, kType, 12, 0, "漏电"), Loop(1, 1, "一号回路"), Zone(1, 0, "", 0, kWhite),
        Zone(1, 9, "空", kRed, kWhite), DeviceRow(1, { 1, 1, 101, 0, true, 1, "010001" }) });
    ShowUnit(1, QStringLiteral("ZONES"), QStringLiteral("ZONES"), 1);
    ui::FlexGrid& grid = *m_main->MSFGridZoneDetail;
    // Zone 0 is on row 1 and zone 9 on row 2. The assertion stops the test before the delete could
    // hit another zone.
    ASSERT_EQ(Cell(grid, 2, 0), QStringLiteral("9"));
    grid.SetRow(2);
    // Cleared just before the command, so that the flag checked below can only come from the
    // delete.
    ModPublic::g_bModified = false;
    Unit(1)->TLBButtonClick(QStringLiteral("delete"), QStringLiteral("TLBZoneDetail"));
    EXPECT_EQ(Unit(1)->zones().Count(), 1);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_FALSE(ModPublic::g_bOperating);
}
