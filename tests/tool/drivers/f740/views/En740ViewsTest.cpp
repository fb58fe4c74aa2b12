/*
 * Opens the panes of the main window for 740-family controllers and compares the widgets with
 * seeded project rows. A test builds its rows, passes them to Start, which loads them through a
 * new main window, and then calls Show, which makes the driver current and has it fill the pane
 * for a node. The checks read the grids, pickers and toolbars of m_main together with the
 * ModPublic globals and the driver's own bindings. A pane's widgets and those globals persist from
 * one Show to the next within a test, so the order of the calls matters, and several tests open a
 * second node to prove that the first one's state was replaced.
 */
#include "ClsDevInfoEn740.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ComboBox.h"
#include "DeviceGridView.h"
#include "DeviceTypeNames.h"
#include "En740ViewRules.h"
#include "En740ViewsFixture.h"
#include "ImageCombo.h"
#include "OptionButton.h"
#include "ProgressBar.h"
#include "StatusBar.h"
#include "TextBox.h"
#include "Toolbar.h"

#include <QGroupBox>
#include <QStackedWidget>

namespace
{
// In a FlexGrid format string '|' separates the columns, '^' centres and '<' aligns left. The
// tests compare the string as a whole, so the padding blanks count too.
const QString kLoopFormat
    = QStringLiteral("^一次码|^设备编码|^回路|^      分区       |^设备类型         |^属性    "
                     "|<描述                    |^手动盘回路|^手动盘号|^手动键");
// Names the same ten columns as kLoopFormat with different padding. One grid serves both views, so
// this difference is what shows which view set the headings last.
const QString kZoneFormat = QStringLiteral(
    "^一次码 |^设备编码      |^ 回路     |^            分区            |^        设备类型           "
    "|^属性            |<                描述                           |^手动盘回路     |^手动盘号    "
    "|^手动键    ");
// Six columns: number, hand loop, hand panel, hand key, device type and device information. Column
// 4 is the type cell the tests read.
const QString kHandKeyFormat
    = QStringLiteral("^序号    |<手动盘回路|<手动盘号|<手动键  |<设备类型      |<设备信息     ");
// Eight columns, with the type again in column 4; property and description follow the device code
// in columns 6 and 7.
const QString kMultiKzFormat = QStringLiteral(
    "^序号|^回路|^盘号|^一次码 |^    设备类型     |^设备编码         |^属性 |<描述                    ");
// Five columns: the zone number, its foreground colour, its background colour, its description and
// a sample painted with both colours.
const QString kZoneGridFormat = QStringLiteral(
    "^分区 ID|^前景颜色    |^背景颜色    |<描述                            |^ 示例                ");

// VB colours keep red in the low byte and blue in the high one, so 255 is pure red and 0xFFFF00 is
// cyan, not yellow.
constexpr ui::VbColor kWhite = 0xFFFFFF;
constexpr ui::VbColor kBlack = 0;
constexpr ui::VbColor kRed = 255;
constexpr ui::VbColor kGreen = 0x00FF00;

// Decodes as UTF-8 because the expected cells hold Chinese text, which a Latin-1 conversion would
// garble.
std::vector<QString> Texts(std::initializer_list<const char*> texts)
{
    std::vector<QString> out;
    for (const char* t : texts)
        out.push_back(QString::fromUtf8(t));
    return out;
}

// Unwraps the twip widths into plain integers, so one comparison covers both the number of columns
// and the width of each.
std::vector<int> Widths(const ui::FlexGrid& grid)
{
    std::vector<int> widths;
    for (int c = 0; c < grid.Cols(); ++c)
        widths.push_back(grid.ColWidth(c).value());
    return widths;
}
} // namespace

// ---- pane dispatch and the controller page -------------------------------------------------------

class ControllerPageTest : public En740ViewsFixture
{
};

// Controller n gets address 10 + n and a network setting that alternates 1, 0, 1, 0, so
// neighbouring cases differ and a value left over from the previous controller would fail.
// Controller 1 has address 11 and setting 1, shown as "联网"; controller 2 has address 12 and
// setting 0, shown as "单机".
TEST_F(ControllerPageTest, ShowsEachTypeWithItsStandardAndModel)
{
    // Expected page per controller type. principleEnabled tells whether the standard can still be
    // changed: it can for the four old-standard types and is locked for 250 and 255.
    struct Case {
        int type;
        const char* principle;
        bool principleEnabled;
        const char* model;
    };
    const Case cases[] = {
        { 50, "旧国标", true, "QEL740CH" },
        { 51, "旧国标", true, "QEL740CH_C" },
        { 150, "旧国标", true, "QEL7400CH" },
        { 151, "旧国标", true, "QEL7400CH_C" },
        { 250, "新国标", false, "QEL740CH" },
        { 255, "新国标", false, "QEL7400CH" },
    };
    // Both loops number the controllers from 1 in the order of the table, so a case finds its own
    // row by the id counted here.
    QStringList seed;
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        seed << Controller(id, c.type, 10 + id, id % 2, "主机", "一层");
    }
    Start(seed);
    id = 0;
    for (const Case& c : cases) {
        ++id;
        SCOPED_TRACE(c.type);
        Show(id, QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), id);
        EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("CONTROLLER"));
        EXPECT_EQ(m_main->CurrentContainer(), m_main->PicControllerContainer);
        EXPECT_EQ(m_main->CmbControlsPrinciple->Text(), QString::fromUtf8(c.principle));
        EXPECT_EQ(m_main->CmbControlsPrinciple->isEnabled(), c.principleEnabled);
        EXPECT_EQ(m_main->CmbControlsMT->Text(), QString::fromUtf8(c.model));
        EXPECT_EQ(m_main->CmbComtrolsAddress->Text(), QString::number(10 + id));
        EXPECT_EQ(m_main->TxtControlsName->Text(), QStringLiteral("主机"));
        EXPECT_EQ(m_main->TxtControlsDescription->Text(), QStringLiteral("一层"));
        EXPECT_EQ(m_main->TextStartZone->Text(), QString::number(id % 2));
        EXPECT_EQ(m_main->ComboNet->Text(), id % 2 == 1 ? QStringLiteral("联网") : QStringLiteral("单机"));
    }
}

// Controller 1 is valid and is shown first, so that both lists hold a selection. The -1 expected
// for controller 2 then proves that the old selection was cleared, and not merely that nothing had
// been chosen yet.
TEST_F(ControllerPageTest, AddressOrNetworkSettingOutsideTheListsSelectsNothing)
{
    // The fourth argument feeds two widgets, the network list and TextStartZone. For controller 2
    // the value 5 matches no list entry, yet the text box still shows it.
    Start({ Controller(1, 50, 7, 0), Controller(2, 50, 0, 5) });
    Show(1, QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 1);
    ASSERT_EQ(m_main->CmbComtrolsAddress->Text(), QStringLiteral("7"));
    ASSERT_EQ(m_main->ComboNet->ListIndex(), 0);

    Show(2, QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 2);
    EXPECT_EQ(m_main->CmbComtrolsAddress->ListIndex(), -1);
    EXPECT_EQ(m_main->ComboNet->ListIndex(), -1);
    EXPECT_EQ(m_main->TextStartZone->Text(), QStringLiteral("5"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicControllerContainer);
}

// Follows one driver through a zone node, a loop node and a kind without a pane. The steps build
// on each other: the last one expects the container name and the page that the DEVICES step left
// behind.
TEST_F(ControllerPageTest, SetContainerRecordsTheNodeReleasesEditorsAndSetsTheZoneFlag)
{
    Start({ Controller(1, 250, 1), Loop(1, 1), Zone(1, 1) });
    auto driver = Driver(1);
    ASSERT_NE(driver, nullptr);

    // Show returns the tag it handed to the driver, so the comparison with g_curNode checks for
    // that very object and not for an equal one.
    auto zoneTag = Show(1, QStringLiteral("ZONE"), QStringLiteral("ZONE"), 1);
    EXPECT_TRUE(driver->m_bZoneView);
    EXPECT_EQ(ModPublic::g_curNode, zoneTag);
    EXPECT_EQ(driver->m_detail.m_MSFDetailGrid.get(), m_main->MSFGridDevicesDetail);

    // The zone flag has to drop here, because the loop and zone views share one grid and the flag
    // is what tells them apart.
    Show(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    EXPECT_FALSE(driver->m_bZoneView);

    // A kind without a pane: node and flag recorded, editors released, nothing else changes.
    driver->m_detail.m_TxtDetailMove.bind(m_main->TxtBroadCastDetailDeviceNumber);
    // Shown on purpose: a box that was hidden from the start would pass the isHidden check below
    // without any release having happened.
    m_main->TxtBroadCastDetailDeviceNumber->show();
    // The kind passed to SetContainer is LOOPS while the node itself is a LOOP; the kind is what
    // selects the pane.
    auto loopsTag = Show(1, QStringLiteral("LOOPS"), QStringLiteral("LOOP"), 1);
    EXPECT_EQ(ModPublic::g_curNode, loopsTag);
    EXPECT_FALSE(driver->m_bZoneView);
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("DEVICES"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicDevicesContainer);
    EXPECT_FALSE(driver->m_detail.m_MSFDetailGrid.isBound());
    EXPECT_FALSE(driver->m_detail.m_TxtDetailMove.isBound());
    EXPECT_TRUE(m_main->TxtBroadCastDetailDeviceNumber->isHidden());

    // Nothing bound: hiding and releasing does nothing.
    driver->DisableAllEvnentControl();
    // Follows DisableAllEvnentControl with the grid and the moving editor already unbound by the
    // LOOPS step, so both calls must cope with empty bindings.
    driver->NullAllEventControl();
}

// ---- device grids ---------------------------------------------------------------------------------

class DeviceGridTest : public En740ViewsFixture
{
protected:
    // The default type 250 belongs to the new standard, so loop cells show "新七" for type 7; type
    // 50 gives "旧七" instead.
    void StartProject(int type = 250)
    {
        // A DeviceRow lists loop, address, type, zone, registered flag, property, code,
        // description, then hand loop, panel and key. Each device covers a case: loop 1 address 2
        // has a type above 10, address 4 names zone 9, which is not seeded, address 5 is
        // unregistered and address 6 has type 150, which the catalogue lacks. Zone 8 has devices
        // on both loops and is the one zone with a description and colours.
        Start({ Controller(1, type, 1), TypeNames(7, "旧七", "新七"), Zone(1, 5), Zone(1, 7),
            Zone(1, 8, "二楼", kRed, kGreen), Loop(1, 1, "一号回路"), Loop(1, 2),
            DeviceRow(1, { 1, 1, 7, 8, true, 1, "010001", "烟感", 1, 1, 3 }),
            DeviceRow(1, { 1, 2, 23, 7, true, 3 }), DeviceRow(1, { 1, 3, 5, 7, true, 3 }),
            DeviceRow(1, { 1, 4, 7, 9, true }), DeviceRow(1, { 1, 5, 3, 8, false }),
            DeviceRow(1, { 1, 6, 150, 7, true }),
            DeviceRow(1, { 2, 1, 7, 8, true, 23, "020001", "二楼烟感" }),
            DeviceRow(1, { 2, 2, 7, 8, false }) });
    }
    // Usable only after Start has created m_main. The loop view and the zone view both write to
    // this grid, so its contents belong to the latest Show.
    ui::FlexGrid& Grid() const { return *m_main->MSFGridDevicesDetail; }
    // Looks the loop up by its number through NumberKey and returns null when the controller has
    // no such loop.
    std::shared_ptr<ClsLoopInfo> LoopOf(int number) const
    {
        auto* loop = Driver(1)->loops().Item(NumberKey(number));
        return loop ? *loop : nullptr;
    }
    // The loop must exist, since the result of LoopOf is dereferenced at once; only a missing
    // device yields null.
    std::shared_ptr<ClsDevInfo> DeviceOf(int loop, int onecode) const
    {
        auto* device = LoopOf(loop)->Devices().Item(NumberKey(onecode));
        return device ? *device : nullptr;
    }
};

// Checks the loop pane cell by cell on loop 1, then its header, toolbars and the lists of its cell
// editors.
TEST_F(DeviceGridTest, LoopViewListsEverySlotWithItsTexts)
{
    StartProject();
    // Taken before the pane opens, so the later comparison shows that listing a device with an
    // unknown type neither rewrites the record nor marks it as modified.
    const int flagBefore = DeviceOf(1, 6)->ModifyFlag();
    Show(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    ui::FlexGrid& grid = Grid();

    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("DEVICES"));
    EXPECT_EQ(ModPublic::g_curLoop, LoopOf(1));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicDevicesContainer);
    EXPECT_EQ(Driver(1)->m_detail.m_MSFDetailGrid.get(), &grid);
    EXPECT_EQ(grid.FormatString(), kLoopFormat);
    EXPECT_EQ(Widths(grid), (std::vector<int> { 600, 1000, 600, 1500, 1800, 1000, 2000, 1100, 1100, 1100 }));
    ASSERT_EQ(grid.Rows(), 7); // six devices, no trailing blank row
    EXPECT_EQ(Row(grid, 1), Texts({ "1", "010001", "1", "008-二楼", "07-新七", "1", "烟感", "1", "1", "3" }));
    // Property: a type above 10 shows the flag, a type of 10 or less the number.
    EXPECT_EQ(Cell(grid, 2, 5), QStringLiteral("0"));
    // Addresses 2 and 3 both store property 3. Address 2 has type 23 and shows 0, while address 3
    // has type 5 and shows the 3 itself.
    EXPECT_EQ(Cell(grid, 3, 5), QStringLiteral("3"));
    EXPECT_EQ(Cell(grid, 2, 3), QStringLiteral("007"));
    // A registered device whose zone the controller lacks: its number, black on white.
    EXPECT_EQ(Cell(grid, 4, 3), QStringLiteral("009"));
    // Address 5 does store zone 8, but it is unregistered, so its zone reads as undefined and row
    // 5 stays black on white below.
    EXPECT_EQ(Cell(grid, 5, 3), QStringLiteral("?\?\?-未定义"));
    // A type the catalogue lacks is shown as stored; the record keeps it.
    EXPECT_EQ(Cell(grid, 6, 4), QStringLiteral("150-"));
    EXPECT_EQ(DeviceOf(1, 6)->DeviceType(), 150);
    EXPECT_EQ(DeviceOf(1, 6)->ModifyFlag(), flagBefore);

    // Colours: zone colours on columns 1..9 of a registered row, black on white otherwise.
    for (int c = 1; c < 10; ++c) {
        // Row 1 belongs to zone 8, seeded red on green. Rows 4 and 5 are the two fallbacks: a zone
        // the controller lacks and an unregistered device.
        EXPECT_EQ(grid.cellState(1, c)->foreColor, kRed) << c;
        EXPECT_EQ(grid.cellState(1, c)->backColor, kGreen) << c;
        for (int r : { 4, 5 }) {
            EXPECT_EQ(grid.cellState(r, c)->foreColor, kBlack) << r << " " << c;
            EXPECT_EQ(grid.cellState(r, c)->backColor, kWhite) << r << " " << c;
        }
    }
    // Column 0 lies outside the painted range and must not take the zone's background.
    EXPECT_NE(grid.cellState(1, 0)->backColor, kGreen);
    // The type cell: icon at the left, text centred; no icon for a type without an entry.
    EXPECT_TRUE(grid.cellState(1, 4)->hasPicture);
    EXPECT_EQ(grid.cellState(1, 4)->alignment, ui::flexAlignCenterCenter);
    EXPECT_FALSE(grid.cellState(6, 4)->hasPicture);
    // The first data row stays current.
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.RowSel(), 1);

    // Header, toolbars and editor lists.
    EXPECT_EQ(m_main->CmbDevicesInforLoopID->ListCount(), 99);
    EXPECT_EQ(m_main->CmbDevicesInforLoopID->Text(), QStringLiteral("1"));
    EXPECT_EQ(m_main->TxtDevicesInforDescription->Text(), QStringLiteral("一号回路"));
    EXPECT_TRUE(m_main->TLBDevicesInfor->ButtonVisible(QStringLiteral("delete")));
    EXPECT_TRUE(m_main->TLBDevicesInfor->ButtonVisible(QStringLiteral("sp1")));
    EXPECT_TRUE(m_main->TLBDevicesDetail->isEnabled());
    EXPECT_EQ(m_main->CmbDevicesDetailProp->ListCount(), 2);
    // The undefined entry comes first and the seeded zones 5, 7 and 8 follow in order, which makes
    // four. List counts from 0, so zone 7 is at index 2.
    ASSERT_EQ(m_main->CmbDevicesDetailZones->ListCount(), 4);
    EXPECT_EQ(m_main->CmbDevicesDetailZones->List(0), QStringLiteral("?\?\?-未定义"));
    EXPECT_EQ(m_main->CmbDevicesDetailZones->List(2), QStringLiteral("007"));
    EXPECT_EQ(m_main->CmbDevicesDetailZones->List(3), QStringLiteral("008-二楼"));
    EXPECT_EQ(m_main->ImgCmbDevicesDetailDevType->ComboCount(), ModPublic::g_colDevTypes.Count());
    // ImageCombo items count from 1, unlike the ComboBox lists above, so this is the first
    // catalogue entry.
    EXPECT_EQ(m_main->ImgCmbDevicesDetailDevType->ItemText(1), QStringLiteral("00-"));
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);
    // The listing now holds the six devices of loop 1, unregistered ones included. It is separate
    // from Devices() and sets the order of the rows.
    EXPECT_EQ(LoopOf(1)->tmpdevices().Count(), 6);
}

// Opens the same loop twice and changes the order of its listing in between; the second Show must
// use that listing instead of rebuilding it in address order.
TEST_F(DeviceGridTest, LoopViewKeepsTheSortedListingOrder)
{
    StartProject();
    Show(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    auto loop = LoopOf(1);
    // Reverse the listing, as a sort would.
    auto reversed = std::make_shared<DeviceCollection>();
    // Item takes a position here, counted from 1, so the loop runs from Count down to 1. Address 6
    // ends up first and address 1 last.
    for (int i = loop->tmpdevices().Count(); i >= 1; --i)
        reversed->Add(*loop->tmpdevices().Item(i));
    loop->Settmpdevices(reversed);
    Show(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    EXPECT_EQ(Cell(Grid(), 1, 0), QStringLiteral("6"));
    EXPECT_EQ(Cell(Grid(), 6, 0), QStringLiteral("1"));
}

// The loop gets one device more than the view lists: 243 devices give a header and 242 rows, and
// address 243 is left out.
TEST_F(DeviceGridTest, LoopViewListsAtMostTheLoopsSlots)
{
    Start({ Controller(1, 50, 1), Loop(1, 1) });
    auto loop = *Driver(1)->loops().Item(NumberKey(1));
    // The devices go straight into the loaded loop without passing through the database, so the
    // limit tested is that of the view and not that of loading.
    for (int a = 1; a <= 243; ++a) {
        auto device = std::make_shared<ClsDevInfoEn740>();
        device->Setonecode(a);
        device->SetRegisteredFlag(false);
        loop->Devices().Add(device, NumberKey(a));
    }
    // Recording has to start before Show, because the bar is back at 0 afterwards and its maximum
    // can then be read only from the history.
    m_main->ProgressBar->SetRecordHistory(true);
    Show(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    ui::FlexGrid& grid = Grid();
    ASSERT_EQ(grid.Rows(), 243);
    EXPECT_EQ(Cell(grid, 242, 0), QStringLiteral("242"));
    // The first and the last listed row are both checked, so the treatment of unregistered devices
    // is seen to reach the end of the list.
    for (int r : { 1, 242 }) {
        EXPECT_EQ(Cell(grid, r, 3), QStringLiteral("?\?\?-未定义"));
        EXPECT_EQ(grid.cellState(r, 9)->backColor, kWhite);
        EXPECT_EQ(grid.cellState(r, 9)->foreColor, kBlack);
    }
    // Progress: the maximum is the loop's device count, and the bar ends at 0.
    ASSERT_FALSE(m_main->ProgressBar->History().empty());
    EXPECT_EQ(m_main->ProgressBar->History().front().max, 243);
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);
}

// Calls ShowLoop directly with altered rules, because the family's own rules show ten columns for
// this loop and would not reach the shorter layout.
TEST_F(DeviceGridTest, FamilyLoopsWithoutHandKeyColumnsShowSevenColumns)
{
    StartProject(50);
    // A copy, so listing loop 1 here leaves the rules returned by En740ViewRules::Get unchanged
    // for the second call below.
    FamilyViewRules rules = En740ViewRules::Get();
    rules.loopsWithoutHandKeyColumns = { 1 };
    auto tag = std::make_shared<ClsNodeType>();
    tag->SetNodeType(QStringLiteral("LOOP"), Driver(1), 1);
    DeviceGridView::ShowLoop(*Driver(1), rules, tag);
    EXPECT_EQ(Grid().Cols(), 7);
    // Sections 0 to 6 are the first seven headings; the three dropped are hand loop, hand panel
    // and hand key.
    EXPECT_EQ(Grid().FormatString(), kLoopFormat.section(QLatin1Char('|'), 0, 6));
    EXPECT_EQ(Row(Grid(), 1), Texts({ "1", "010001", "1", "008-二楼", "07-旧七", "1", "烟感" }));
    // With the family's rules the same grid must grow back to ten columns, so the short layout
    // does not stick.
    DeviceGridView::ShowLoop(*Driver(1), En740ViewRules::Get(), tag);
    EXPECT_EQ(Grid().Cols(), 10);
}

// The grid keeps a header and one blank data row, so Rows is 2 and not 1 even though nothing is
// listed.
TEST_F(DeviceGridTest, LoopWithoutDevicesKeepsOneBlankRow)
{
    Start({ Controller(1, 50, 1), Loop(1, 3) });
    Show(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 3);
    EXPECT_EQ(Grid().Rows(), 2);
    EXPECT_EQ(Cell(Grid(), 1, 0), QString());
}

// Goes through zones 8, 7 and 5, which have two, three and no registered devices, and then returns
// to a loop to see the zone-only settings undone.
TEST_F(DeviceGridTest, ZoneViewListsTheZonesRegisteredDevicesOfEveryLoop)
{
    StartProject();
    // Loop 2 is opened first so that g_curLoop holds a known loop; the zone view must leave it as
    // it is, since its rows may come from several loops.
    Show(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 2);
    const auto loopBefore = ModPublic::g_curLoop;
    Show(1, QStringLiteral("ZONE"), QStringLiteral("ZONE"), 8);
    ui::FlexGrid& grid = Grid();

    EXPECT_TRUE(Driver(1)->m_bZoneView);
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("DEVICES"));
    EXPECT_EQ(ModPublic::g_curLoop, loopBefore);
    EXPECT_EQ(grid.FormatString(), kZoneFormat);
    EXPECT_EQ(grid.ColWidth(0), ui::Twips(700));
    ASSERT_EQ(grid.Rows(), 3); // loop 1 address 1, loop 2 address 1; unregistered devices left out
    EXPECT_EQ(Row(grid, 1), Texts({ "1", "010001", "1", "008-二楼", "07-旧七", "1", "烟感", "1", "1", "3" }));
    // Each row with its device's own loop; the property as stored, whatever the type.
    EXPECT_EQ(
        Row(grid, 2), Texts({ "1", "020001", "2", "008-二楼", "07-旧七", "23", "二楼烟感", "0", "0", "0" }));
    // Row 2 comes from loop 2 yet has the same green background, as the colours follow the zone
    // and not the loop.
    EXPECT_EQ(grid.cellState(2, 1)->backColor, kGreen);
    EXPECT_EQ(m_main->CmbDevicesInforZoneID->Text(), QStringLiteral("8"));
    EXPECT_EQ(m_main->TxtDevicesZoneInforDescription->Text(), QStringLiteral("二楼"));
    // In the zone view this list runs to 255 entries instead of 99; the return to a loop at the
    // end checks that it shrinks again.
    EXPECT_EQ(m_main->CmbDevicesInforLoopID->ListCount(), 255);
    EXPECT_FALSE(m_main->TLBDevicesDetail->isEnabled());
    // The maximum is the number of loops times the 242 slots of a loop, here 484, however few
    // devices the zone has.
    EXPECT_EQ(m_main->ProgressBar->Max(), 2 * 242);
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);

    // Zone 7 has three registered devices, so four rows with the header. The third is address 6,
    // whose unknown type 150 shows without a name here too.
    Show(1, QStringLiteral("ZONE"), QStringLiteral("ZONE"), 7);
    EXPECT_EQ(grid.Rows(), 4); // addresses 2, 3 and 6 of loop 1
    EXPECT_EQ(Cell(grid, 3, 4), QStringLiteral("150-"));

    // A zone without registered devices: header and one blank row.
    Show(1, QStringLiteral("ZONE"), QStringLiteral("ZONE"), 5);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(Cell(grid, 1, 0), QString());

    // Back on a loop: the toolbar enabled again, the loop list 1-99 again.
    Show(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    EXPECT_TRUE(m_main->TLBDevicesDetail->isEnabled());
    EXPECT_EQ(m_main->CmbDevicesInforLoopID->ListCount(), 99);
    EXPECT_EQ(grid.FormatString(), kLoopFormat);
}

// The type-name rules of the device grid, the hand-key grid and the multi-line grid, by controller type:
// which name (catalogue "旧七" or new-standard "新七") each grid's cells and pickers show.
TEST_F(DeviceGridTest, TypeNamesFollowTheControllerType)
{
    // Each field is the name one place must show. Cells and pickers have separate fields because
    // they can disagree: for type 51 the loop cell says "新七" while the picker beside it says "旧七".
    struct Case {
        int type;
        const char* loopCell;
        const char* loopPicker;
        const char* zonePicker;
        const char* handKeyCell;
        const char* multiKzPicker; // type 60
    };
    const Case cases[] = {
        { 50, "旧七", "旧七", "旧七", "旧七", "旧六十" },
        { 51, "新七", "旧七", "新七", "新七", "新六十" },
        { 150, "旧七", "旧七", "旧七", "新七", "旧六十" },
        { 151, "新七", "旧七", "新七", "新七", "新六十" },
        { 250, "新七", "新七", "新七", "新七", "新六十" },
        { 255, "新七", "新七", "新七", "新七", "新六十" },
    };
    // The two type names are seeded once for all controllers, so the differences between the cases
    // come from the controller type alone.
    QStringList seed { TypeNames(7, "旧七", "新七"), TypeNames(60, "旧六十", "新六十") };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        // Each controller gets a device, a hand key and a multi-line key of type 7, all on loop 1,
        // so the same node numbers work for every case.
        seed << Controller(id, c.type, id) << Loop(id, 1) << Zone(id, 1)
             << DeviceRow(id, { 1, 1, 7, 1, true }) << Key(id, 1, 1, 1, 7) << MultiKz(id, 1, 1, 1, 7);
    }
    Start(seed);
    // The item key contains the catalogue name for every controller type and only the visible text
    // varies, so the entry is looked up by key.
    const QString type7Key = QStringLiteral("key07-旧七");
    // Walks the items from 1 to ComboCount. An absent key returns "<missing>", which matches no
    // expected name, so the check fails with a readable message.
    auto pickerText = [](ui::ImageCombo& picker, const QString& key) {
        for (int i = 1; i <= picker.ComboCount(); ++i)
            if (picker.ItemKey(i) == key)
                return picker.ItemText(i);
        return QStringLiteral("<missing>");
    };
    id = 0;
    for (const Case& c : cases) {
        ++id;
        SCOPED_TRACE(c.type);
        // The loop and zone views fill the same grid and the same picker, so each view is checked
        // before the next Show replaces its contents.
        Show(id, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
        EXPECT_EQ(Cell(Grid(), 1, 4), QStringLiteral("07-") + QString::fromUtf8(c.loopCell));
        EXPECT_EQ(pickerText(*m_main->ImgCmbDevicesDetailDevType, type7Key),
            QStringLiteral("07-") + QString::fromUtf8(c.loopPicker));
        Show(id, QStringLiteral("ZONE"), QStringLiteral("ZONE"), 1);
        EXPECT_EQ(Cell(Grid(), 1, 4),
            QStringLiteral("07-旧七")); // the zone view's cells: always the catalogue name
        EXPECT_EQ(pickerText(*m_main->ImgCmbDevicesDetailDevType, type7Key),
            QStringLiteral("07-") + QString::fromUtf8(c.zonePicker));
        // A panel node's number is ten times the loop plus the panel, so 11 stands for loop 1,
        // panel 1.
        Show(id, QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 11);
        EXPECT_EQ(Cell(*m_main->MSFGridHandKeyDetail, 1, 4),
            QStringLiteral("07-") + QString::fromUtf8(c.handKeyCell));
        Show(id, QStringLiteral("MULTIKZ"), QStringLiteral("MULTIKZ"), 11);
        EXPECT_EQ(pickerText(*m_main->ImgCmbMultiKzDevType, QStringLiteral("key60-旧六十")),
            QStringLiteral("60-") + QString::fromUtf8(c.multiKzPicker));
        if (c.type == 250 || c.type == 255) { // only the new-standard types load multi-line panels
            EXPECT_EQ(Cell(*m_main->MSFGridMultiKzDetail, 1, 4), QStringLiteral("07-旧七"));
        }
    }
}

// ---- hand-key grid --------------------------------------------------------------------------------

class HandKeyGridTest : public En740ViewsFixture
{
};

// Opens panel 2 and then panel 1 of loop 3, and checks that the driver's key list is the panel on
// screen each time.
TEST_F(HandKeyGridTest, ShowsThePanelOfTheNodeAndMakesItTheKeyList)
{
    QStringList seed { Controller(1, 50, 1), Loop(1, 1), Loop(1, 3) };
    // Panel 2 gets 64 keys of type 3, except key 5 with type 150, which the catalogue lacks, and
    // key 6 with type 100, the type that stands for any device.
    for (int k = 1; k <= 64; ++k)
        seed << Key(1, 3, 2, k, k == 5 ? 150 : k == 6 ? 100 : 3, "030101");
    seed << Key(1, 3, 1, 1, 3);
    Start(seed);
    auto driver = Driver(1);
    // 32 is loop 3, panel 2. Loop 1 exists as well, so taking the first loop or the first panel by
    // mistake would show.
    Show(1, QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 32);
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;

    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("HANDKEYS"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicHandKeyContainer);
    EXPECT_EQ(driver->m_detail.m_MSFDetailGrid.get(), &grid);
    auto loop3 = *driver->loops().Item(NumberKey(3));
    EXPECT_EQ(ModPublic::g_curLoop, loop3);
    EXPECT_EQ(driver->handkeysRef(), *loop3->handkeys().Item(2)); // the panel itself, not a copy
    EXPECT_EQ(grid.FormatString(), kHandKeyFormat);
    EXPECT_EQ(Widths(grid), (std::vector<int> { 500, 1100, 1100, 1100, 2000, 1100 }));
    ASSERT_EQ(grid.Rows(), 65);
    // The name is read from the loaded catalogue because this test seeds no name for type 3.
    const QString type3
        = QStringLiteral("03-") + (*ModPublic::g_colDevTypes.Item(NumberKey(3)))->mDeviceTypeName;
    EXPECT_EQ(Row(grid, 1),
        (std::vector<QString> { QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"),
            QStringLiteral("1"), type3, QStringLiteral("030101") }));
    // A key type the catalogue lacks is shown as stored and kept; a key of any type (100) as the
    // device picker names it.
    EXPECT_EQ(Cell(grid, 5, 4), QStringLiteral("150-"));
    EXPECT_EQ((*driver->handkeys().Item(NumberKey(5)))->Devtype(), 150);
    EXPECT_EQ(Cell(grid, 6, 4), QStringLiteral("**-任何类型"));
    EXPECT_EQ((*driver->handkeys().Item(NumberKey(6)))->Devtype(), 100);
    EXPECT_EQ(grid.cellState(1, 3)->backColor, kWhite);
    for (const char* key : { "add", "delete", "sp1" })
        EXPECT_FALSE(m_main->TLBHandKeyDetail->ButtonVisible(QString::fromLatin1(key))) << key;
    ASSERT_EQ(m_main->CmbHandKeyDetailDevType->ListCount(), ModPublic::g_colDevTypes.Count());
    EXPECT_EQ(m_main->CmbHandKeyDetailDevType->List(0), QStringLiteral("00-未定义"));

    // Another panel replaces the key list; the first panel is unchanged.
    Show(1, QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 31);
    EXPECT_EQ(driver->handkeysRef(), *loop3->handkeys().Item(1));
    EXPECT_EQ(grid.Rows(), 2);
    // The key list is shared with the panel, so emptying it in place when switching would have
    // lost these 64 keys.
    EXPECT_EQ((*loop3->handkeys().Item(2))->Count(), 64);
}

// Covers two ways to have no keys: panel 1, which holds none although panel 2 does, and panel 4 of
// loop 1 (node 14), which was not seeded.
TEST_F(HandKeyGridTest, PanelWithoutKeysOrGoneShowsTheEmptyRow)
{
    Start({ Controller(1, 50, 1), Loop(1, 1), Key(1, 1, 2, 1, 3) }); // panel 1 without keys, panel 2
    auto driver = Driver(1);
    Show(1, QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 11);
    EXPECT_EQ(m_main->MSFGridHandKeyDetail->Rows(), 2);
    EXPECT_EQ(Cell(*m_main->MSFGridHandKeyDetail, 1, 0), QString());
    // A panel that is gone leaves an empty key list for the pane's commands.
    Show(1, QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 14);
    EXPECT_EQ(m_main->MSFGridHandKeyDetail->Rows(), 2);
    EXPECT_EQ(driver->handkeys().Count(), 0);
}

// ---- equation page and zone grid ------------------------------------------------------------------

class EquationAndZoneTest : public En740ViewsFixture
{
protected:
    // Joins the equation number and its fields with tabs, the form stored in the project.
    // Content("002", { "01000103", "=", "0100031500" }) gives 002, 01000103, = and 0100031500 with
    // one tab between neighbours.
    static QString Content(const char* number, std::initializer_list<const char*> fields)
    {
        QString text = QString::fromLatin1(number);
        for (const char* f : fields)
            text += QLatin1Char('\t') + QString::fromLatin1(f);
        return text;
    }
};

// Three normal equations and one gas equation go in; the third argument of Equation, 0 or 1,
// separates them. The normal list is shown first, then the gas list in the same grid.
TEST_F(EquationAndZoneTest, EquationListInOrderWithTheRelationMarkInRed)
{
    // The longest equation, with seven fields after its number, sets the width of the list: one ID
    // column and seven more make the eight expected below.
    const QString first
        = Content("001", { "01000103", "+", "01000203", "=x", "0100031500", " ", "0100041600" });
    const QString second = Content("002", { "01000103", "=", "0100031500" });
    const QString tenth = Content("010", { "01000103", "01000203" }); // no relation mark
    // Equation 10 must come after 2, which an order by text would reverse.
    Start({ Controller(1, 250, 1), Equation(1, 1, 0, first), Equation(1, 2, 0, second),
        Equation(1, 10, 0, tenth), Equation(1, 3, 1, Content("003", { "01000137", "==", "0100033700" })) });
    auto driver = Driver(1);
    Show(1, QStringLiteral("EQUATIONS"), QStringLiteral("EQUATIONS"), 1);
    ui::FlexGrid& list = *m_main->MSFEquationDetail;

    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("EQUATIONS"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicEquationContainer);
    EXPECT_EQ(driver->m_detail.m_MSFDetailGrid.get(), &list);
    EXPECT_EQ(driver->EquationsRef(), driver->NormalEquationsRef());
    ASSERT_EQ(list.Rows(), 5); // three equations and the row for a new one
    EXPECT_EQ(list.Cols(), 8);
    EXPECT_EQ(
        Row(list, 1), Texts({ "1", "01000103", "+", "01000203", "=x", "0100031500", " ", "0100041600" }));
    EXPECT_EQ(Cell(list, 2, 0), QStringLiteral("2"));
    EXPECT_EQ(Cell(list, 3, 0), QStringLiteral("10"));
    EXPECT_EQ(Cell(list, 4, 0), QString());
    // The red column depends on where the relation mark stands: "=x" is the fourth field of
    // equation 1, while "=" is the second of equation 2. The "+" and the blank in equation 1 only
    // join devices.
    EXPECT_EQ(list.cellState(1, 4)->foreColor, kRed);
    EXPECT_EQ(list.cellState(2, 2)->foreColor, kRed);
    // Equation 10 has no relation mark, so no column may turn red, not even one coloured by a
    // longer row above.
    for (int c = 1; c < list.Cols(); ++c)
        EXPECT_NE(list.cellState(3, c)->foreColor, kRed) << c;
    EXPECT_EQ(list.FormatString(),
        QStringLiteral("^ID      |^设备       |^R  |^设备       |^R  |^设备       |^R  |^设备       "));

    // The two editor grids hold the two sides of an equation. They share a layout and differ only
    // in the last heading, a relation on the left and a delay on the right.
    for (ui::FlexGrid* editor : { m_main->MSFGridEquationInfor, m_main->MSFGridEquationInforRight }) {
        EXPECT_EQ(editor->Rows(), 2);
        EXPECT_EQ(editor->Cols(), 3);
        EXPECT_EQ(Widths(*editor), (std::vector<int> { 500, 1500, 1000 }));
    }
    EXPECT_EQ(m_main->MSFGridEquationInfor->FormatString(),
        QStringLiteral("    |^设备             |^关系          "));
    EXPECT_EQ(m_main->MSFGridEquationInforRight->FormatString(),
        QStringLiteral("    |^设备             |^延时          "));
    EXPECT_EQ(m_main->ComboActionMode->Text(), QStringLiteral(" ="));
    ASSERT_EQ(m_main->CmbEquationInforCondition->ListCount(), 3);
    EXPECT_EQ(m_main->CmbEquationInforCondition->List(2), QString());
    EXPECT_TRUE(m_main->FrameEquType->isVisibleTo(m_main));
    EXPECT_TRUE(m_main->TLBEquationDetail->ButtonVisible(1));
    EXPECT_TRUE(m_main->TLBEquationDetail->ButtonVisible(3));

    // The gas option shows the gas equations.
    m_main->OptionGas[1]->SetValue(true);
    Show(1, QStringLiteral("EQUATIONS"), QStringLiteral("EQUATIONS"), 1);
    EXPECT_EQ(driver->EquationsRef(), driver->GasEquationsRef());
    // Header, equation 3 and the row for a new one: the five rows of the normal list must not
    // linger.
    ASSERT_EQ(list.Rows(), 3);
    EXPECT_EQ(Row(list, 1), Texts({ "3", "01000137", "==", "0100033700" }));
}

// With no equation to set the width, the list falls back to the ID, one device, one relation and
// one more device.
TEST_F(EquationAndZoneTest, EmptyEquationListHasFourColumns)
{
    Start({ Controller(1, 50, 1) });
    Show(1, QStringLiteral("EQUATIONS"), QStringLiteral("EQUATIONS"), 1);
    ui::FlexGrid& list = *m_main->MSFEquationDetail;
    EXPECT_EQ(list.Rows(), 2);
    EXPECT_EQ(list.Cols(), 4);
    EXPECT_EQ(list.FormatString(), QStringLiteral("^ID      |^设备       |^R  |^设备       "));
}

// Uses one black-on-white zone and one red-on-green zone, so that swapped foreground and
// background colours would be noticed.
TEST_F(EquationAndZoneTest, ZoneGridPaintsEachZoneInItsColours)
{
    Start({ Controller(1, 50, 1), Zone(1, 1, "一楼", 0, 0xFFFFFF), Zone(1, 2, "二楼", kRed, kGreen) });
    auto driver = Driver(1);
    Show(1, QStringLiteral("ZONES"), QStringLiteral("ZONES"), 1);
    ui::FlexGrid& grid = *m_main->MSFGridZoneDetail;

    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("ZONES"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicZonesContainer);
    EXPECT_EQ(driver->m_detail.m_MSFDetailGrid.get(), &grid);
    EXPECT_EQ(grid.FormatString(), kZoneGridFormat);
    EXPECT_EQ(Widths(grid), (std::vector<int> { 800, 1500, 1500, 3500, 3500 }));
    ASSERT_EQ(grid.Rows(), 3);
    // The colour cells show the stored numbers in decimal: 0xFFFFFF is 16777215, and the green
    // 0x00FF00 of zone 2 is 65280. The description appears twice, the second time as the sample.
    EXPECT_EQ(Row(grid, 1), Texts({ "1", "0", "16777215", "一楼", "一楼" }));
    EXPECT_EQ(Row(grid, 2), Texts({ "2", "255", "65280", "二楼", "二楼" }));
    struct Colours {
        int row, col;
        ui::VbColor fore, back;
    };
    // Columns 1 and 2 use the zone's foreground and background colour as their background, with
    // the inverted colour for the text so that the number stays readable. For zone 2, column 1 is
    // red (0x0000FF) with text 0xFFFFFF - 0x0000FF = 0xFFFF00, and column 2 is green with text
    // 0xFF00FF. Column 4 takes both colours as they are.
    for (const Colours& c : { Colours { 1, 1, kWhite, kBlack }, Colours { 1, 2, kBlack, kWhite },
             Colours { 1, 4, kBlack, kWhite }, Colours { 2, 1, 0xFFFF00, kRed },
             Colours { 2, 2, 0xFF00FF, kGreen }, Colours { 2, 4, kRed, kGreen } }) {
        EXPECT_EQ(grid.cellState(c.row, c.col)->foreColor, c.fore) << c.row << "," << c.col;
        EXPECT_EQ(grid.cellState(c.row, c.col)->backColor, c.back) << c.row << "," << c.col;
    }
    EXPECT_EQ(grid.cellState(1, 0)->backColor, kRed); // row 1 marked
    EXPECT_NE(grid.cellState(2, 0)->backColor, kRed);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.RowSel(), 1);
    // The 740's zone pane has no zone compare either: "全部比较" (button 4) is not offered.
    for (int button : { 1, 2, 3, 4, 5, 6, 7 })
        EXPECT_FALSE(m_main->TLBZoneDetail->ButtonVisible(button)) << button;
    EXPECT_TRUE(m_main->TLBZoneDetail->ButtonVisible(QStringLiteral("new")));
}

// The zones are cleared on the loaded driver, so the pane meets an empty collection whatever
// loading put there.
TEST_F(EquationAndZoneTest, ControllerWithoutZonesShowsOneBlankWhiteRow)
{
    Start({ Controller(1, 50, 1) });
    auto driver = Driver(1);
    driver->zones().Clear();
    Show(1, QStringLiteral("ZONES"), QStringLiteral("ZONES"), 1);
    ui::FlexGrid& grid = *m_main->MSFGridZoneDetail;
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.cellState(1, 3)->backColor, kWhite);
    // The red mark of the current row belongs to a zone, so the blank row must not carry it.
    EXPECT_NE(grid.cellState(1, 0)->backColor, kRed);
}

// ---- multi-line grid ------------------------------------------------------------------------------

class MultiKzGridTest : public En740ViewsFixture
{
};

// Shows panel 3 of loop 2, whose fourteen keys are all present, and checks the grid, the stored
// type and the type picker.
TEST_F(MultiKzGridTest, ShowsTheFourteenKeysOfThePanel)
{
    QStringList seed { Controller(1, 255, 1), TypeNames(60, "旧六十", "新六十"), Loop(1, 1), Loop(1, 2) };
    for (int k = 1; k <= 14; ++k)
        seed << MultiKz(1, 2, 3, k, k == 2 ? 150 : 60, "020101", "风机", 0);
    // Panels 1 and 2 hold one key each, so node 23 has to pick the third panel and not simply the
    // first one found.
    seed << MultiKz(1, 2, 1, 1, 60) << MultiKz(1, 2, 2, 1, 60);
    Start(seed);
    auto driver = Driver(1);
    // A multi-line panel has its own keys; opening it must leave the driver's hand-key list
    // pointing at the same object as before.
    auto handKeysBefore = driver->handkeysRef();
    Show(1, QStringLiteral("MULTIKZ"), QStringLiteral("MULTIKZ"), 23);
    ui::FlexGrid& grid = *m_main->MSFGridMultiKzDetail;

    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("MULTIKZ"));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicMultiKzContainer);
    EXPECT_EQ(driver->m_detail.m_MSFDetailGrid.get(), &grid);
    EXPECT_EQ(ModPublic::g_curLoop, *driver->loops().Item(NumberKey(2)));
    EXPECT_EQ(driver->handkeysRef(), handKeysBefore);
    EXPECT_EQ(grid.FormatString(), kMultiKzFormat);
    EXPECT_EQ(Widths(grid), (std::vector<int> { 800, 800, 800, 1000, 1700, 1200, 800, 2000 }));
    ASSERT_EQ(grid.Rows(), 15); // keys 1-14, no trailing blank row
    // The type cell uses the catalogue name "旧六十" although controller type 255 follows the new
    // standard; the picker is where the new name appears.
    EXPECT_EQ(Row(grid, 1), Texts({ "1", "2", "3", "1", "60-旧六十", "020101", "0", "风机" }));
    EXPECT_EQ(Cell(grid, 14, 0), QStringLiteral("14"));
    EXPECT_EQ(Cell(grid, 2, 4), QStringLiteral("150-"));
    // Reads key 2 back from the loaded panel: the type 150 shown without a name is still stored as
    // 150.
    EXPECT_EQ(
        (*(*(*driver->loops().Item(NumberKey(2)))->MultiKzs()->Item(3))->Item(NumberKey(2)))->MultiKzType(),
        150);
    EXPECT_TRUE(grid.cellState(1, 4)->hasPicture);
    EXPECT_FALSE(grid.cellState(2, 4)->hasPicture);
    EXPECT_EQ(m_main->CmbMultiKzDetailLoop->ListCount(), 99);
    EXPECT_EQ(m_main->CmbMultiKzDetailLoop->Text(), QStringLiteral("2"));
    EXPECT_EQ(m_main->CmbMultiKzsDetailProp->ListCount(), 2);
    EXPECT_FALSE(m_main->TLBMultiKzDetail->ButtonVisible(QStringLiteral("add")));
    EXPECT_FALSE(m_main->TLBMultiKzDetail->ButtonVisible(QStringLiteral("delete")));
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);

    // The type picker: the last catalogue entry first, then the entries from position 13 on.
    ui::ImageCombo& picker = *m_main->ImgCmbMultiKzDevType;
    const int count = ModPublic::g_colDevTypes.Count();
    // One entry for the last type plus positions 13 to count - 1, that is count - 12 in all. A
    // catalogue of 20 entries would give 1 + 7 = 8.
    ASSERT_EQ(picker.ComboCount(), 1 + (count - 1 - 13 + 1));
    EXPECT_TRUE(picker.ItemText(1).startsWith(QStringLiteral("99-")));
    // Only the two-digit code is compared, so the check does not depend on which of the two names
    // the picker shows.
    EXPECT_EQ(picker.ItemText(2).left(2),
        DeviceTypeNames::TypeCode((*ModPublic::g_colDevTypes.Item(13))->mDeviceTypeID));
}

// Only key 3 is seeded, yet the grid still lists fourteen rows. Row 1 shows its number and blanks,
// while row 3 is filled, so a key is placed by its number and not by its position in the panel.
TEST_F(MultiKzGridTest, KeysMissingFromAPanelShowOnlyTheirNumber)
{
    Start({ Controller(1, 250, 1), Loop(1, 1), MultiKz(1, 1, 1, 3, 60) });
    Show(1, QStringLiteral("MULTIKZ"), QStringLiteral("MULTIKZ"), 11);
    ui::FlexGrid& grid = *m_main->MSFGridMultiKzDetail;
    ASSERT_EQ(grid.Rows(), 15);
    EXPECT_EQ(Row(grid, 1), Texts({ "1", "", "", "", "", "", "", "" }));
    EXPECT_EQ(Cell(grid, 3, 3), QStringLiteral("3"));
}
