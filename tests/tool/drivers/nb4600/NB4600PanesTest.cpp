// The panes of an NB4600 controller in the started main window: the controller page filled in full,
// the device grid (always the first loop; gas types as the panel's codes, named by the gas catalogue
// or shown as stored), the zone view, the hand-key, repeater, network-node, zone and equation panes,
// and the kinds the controller has no pane for. Views never change a record.
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ComboBox.h"
#include "ImageCombo.h"
#include "NB4600PanesFixture.h"
#include "TextBox.h"
#include "Toolbar.h"

namespace
{
std::vector<QString> RowTexts(const ui::FlexGrid& grid, int row)
{
    std::vector<QString> out;
    for (int c = 0; c < grid.Cols(); ++c)
        out.push_back(grid.TextMatrix(row, c).value_or(QString()));
    return out;
}

std::vector<int> Widths(const ui::FlexGrid& grid)
{
    std::vector<int> widths;
    for (int c = 0; c < grid.Cols(); ++c)
        widths.push_back(grid.ColWidth(c).value());
    return widths;
}

// The device grid of both views.
const QString kDeviceFormat = QStringLiteral(
    "^一次码|^设备编码|^回路|^      分区       |^设备类型         |^属性    |<描述                    |^手动键");
const std::vector<int> kDeviceWidths { 640, 1000, 600, 1500, 2000, 1000, 2000, 1100 };

std::vector<QString> Texts(std::initializer_list<const char*> texts)
{
    std::vector<QString> out;
    for (const char* t : texts)
        out.push_back(QString::fromUtf8(t));
    return out;
}

class NB4600PanesTest : public NB4600PanesFixture
{
};
} // namespace

// The page shows this controller's own fields even right after another controller's page.
TEST_F(NB4600PanesTest, ControllerPageIsFilledInFullAfterAnotherControllersPage)
{
    StartGas();
    Show(2, QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 2);
    ASSERT_EQ(m_main->TxtControlsName->Text(), QStringLiteral("火警"));
    ASSERT_EQ(m_main->CmbControlsPrinciple->Text(), QStringLiteral("旧国标"));
    ASSERT_TRUE(m_main->CmbControlsPrinciple->isEnabled());
    ShowGas(QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 1);
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("CONTROLLER"));
    EXPECT_EQ(m_main->CmbComtrolsAddress->Text(), QStringLiteral("4"));
    EXPECT_EQ(m_main->CmbControlsMT->Text(), QStringLiteral("DIVUZ4600"));
    EXPECT_EQ(m_main->TxtControlsName->Text(), QStringLiteral("燃气"));
    EXPECT_EQ(m_main->TxtControlsDescription->Text(), QStringLiteral("锅炉房"));
    EXPECT_EQ(m_main->TextStartZone->Text(), QStringLiteral("1"));
    EXPECT_EQ(m_main->ComboNet->Text(), QStringLiteral("联网"));
    // The controller has no standard to store: the box shows none and takes none.
    EXPECT_EQ(m_main->CmbControlsPrinciple->Text(), QString());
    EXPECT_FALSE(m_main->CmbControlsPrinciple->isEnabled());
    // The list row names the model too.
    EXPECT_TRUE(FrmMsgBox::Text().isEmpty() || !FrmMsgBox::Text().contains(QStringLiteral("尚未提供")));
}

TEST_F(NB4600PanesTest, EveryLoopNodeShowsTheFirstLoopWithGasTypesAsStored)
{
    StartGas();
    ModPublic::g_bModified = false;
    // The node of loop 2 is clicked; the grid lists loop 1.
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 2);
    ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("DEVICES"));
    ASSERT_EQ(ModPublic::g_curLoop, *Gas()->loops().Item(NumberKey(1)));
    ASSERT_EQ(grid.Cols(), 8);
    EXPECT_EQ(grid.FormatString(), kDeviceFormat);
    EXPECT_EQ(Widths(grid), kDeviceWidths);
    ASSERT_EQ(grid.Rows(), 5);
    EXPECT_EQ(RowTexts(grid, 1), Texts({ "1", "401001", "1", "005-一楼", "03-可燃气体探测器", "1", "探头", "2" }));
    // A type the catalogue lacks is shown as the panel's code alone; an unregistered device has no zone.
    EXPECT_EQ(RowTexts(grid, 2), Texts({ "2", "401002", "1", "?\?\?-未定义", "50-", "2-Pulse", "", "0" }));
    // Type 205 is the panel's code 5: its property shows as a number.
    EXPECT_EQ(RowTexts(grid, 3), Texts({ "3", "123456", "1", "006", "05-电磁阀", "0", "阀门", "0" }));
    EXPECT_EQ(RowTexts(grid, 4)[4], QStringLiteral("01-"));
    EXPECT_EQ(m_main->CmbDevicesInforLoopID->Text(), QStringLiteral("1"));
    EXPECT_FALSE(m_main->CmbDevicesInforLoopID->isEnabled());
    EXPECT_FALSE(m_main->TLBDevicesInfor->ButtonVisible(QStringLiteral("delete")));
    // The pickers: the property list, and only the gas catalogue's types: the codes a device can hold,
    // named by their own rows or as the same code of the first catalogue (01 and 50 lack both).
    EXPECT_EQ(m_main->CmbDevicesDetailProp->count(), 2);
    EXPECT_EQ(m_main->CmbDevicesDetailProp->List(0), QStringLiteral("1"));
    EXPECT_EQ(m_main->CmbDevicesDetailProp->List(1), QStringLiteral("2-Pulse"));
    ui::ImageCombo& picker = *m_main->ImgCmbDevicesDetailDevType;
    ASSERT_EQ(picker.count(), 53);
    EXPECT_EQ(picker.itemText(0), QStringLiteral("02-点型感温"));
    EXPECT_EQ(picker.itemText(1), QStringLiteral("03-可燃气体探测器"));
    EXPECT_EQ(picker.itemText(3), QStringLiteral("05-电磁阀"));
    EXPECT_EQ(picker.itemText(52), QStringLiteral("55-") + ClsDevInfo::CatalogueEntry(55)->mDeviceTypeName);
    // Nothing was rewritten to fit the catalogue.
    // Gas types are the controller's own: loading reports none of them.
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("设备类型库中没有类型"))) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(Device(1, 2).DeviceType(), 250);
    EXPECT_EQ(Device(1, 2).ModifyFlag(), 0);
    EXPECT_FALSE(ModPublic::g_bModified);
}

// The property cell: "1" or "2-Pulse" for a panel code above 10, the number itself for a lower code
// (gas type 205 is code 5), in both views and in the row the device pane's reload writes.
TEST_F(NB4600PanesTest, PropertyOfALowTypeShowsItsNumber)
{
    StartGas();
    Device(1, 1).SetDeviceType(5);
    Device(1, 1).SetDevProperty(3);
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    EXPECT_EQ(grid.TextMatrix(1, 5).value_or(QString()), QStringLiteral("3"));
    EXPECT_EQ(grid.TextMatrix(3, 5).value_or(QString()), QStringLiteral("0"));
    EXPECT_EQ(grid.TextMatrix(2, 5).value_or(QString()), QStringLiteral("2-Pulse")); // code 50
    ShowGas(QStringLiteral("ZONE"), QStringLiteral("ZONE"), 5);
    EXPECT_EQ(grid.TextMatrix(1, 5).value_or(QString()), QStringLiteral("3"));
    EXPECT_EQ(grid.TextMatrix(2, 5).value_or(QString()), QStringLiteral("1"));
}

TEST_F(NB4600PanesTest, ZoneViewListsTheZonesRegisteredDevicesReadOnly)
{
    StartGas();
    ModPublic::g_curLoop = *Gas()->loops().Item(NumberKey(2));
    ShowGas(QStringLiteral("ZONE"), QStringLiteral("ZONE"), 5);
    ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    EXPECT_TRUE(Gas()->m_bZoneView);
    EXPECT_FALSE(m_main->TLBDevicesDetail->isEnabled());
    EXPECT_EQ(grid.FormatString(), kDeviceFormat);
    EXPECT_EQ(Widths(grid), kDeviceWidths);
    std::vector<QString> codes;
    for (int r = 1; r < grid.Rows(); ++r)
        codes.push_back(grid.TextMatrix(r, 1).value_or(QString()));
    // The first loop's devices only (loop 2's device of zone 5 is not listed); that loop is current.
    EXPECT_EQ(codes, Texts({ "401001", "401004" }));
    EXPECT_EQ(ModPublic::g_curLoop, *Gas()->loops().Item(NumberKey(1)));
    EXPECT_EQ(grid.TextMatrix(1, 4).value_or(QString()), QStringLiteral("03-可燃气体探测器"));
    EXPECT_EQ(grid.TextMatrix(1, 5).value_or(QString()), QStringLiteral("1"));
}

TEST_F(NB4600PanesTest, HandKeyRepeaterNodeZoneAndEquationPanes)
{
    StartGas();
    ModPublic::g_bModified = false;
    ShowGas(QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 1);
    ui::FlexGrid& keys = *m_main->MSFGridHandKeyDetail;
    ASSERT_EQ(keys.Cols(), 5);
    ASSERT_EQ(keys.Rows(), 4);
    EXPECT_EQ(RowTexts(keys, 2), Texts({ "2", "2", "203-可燃气体探测器", "401001", "" }));
    EXPECT_EQ(RowTexts(keys, 3)[2], QStringLiteral("250-"));
    EXPECT_FALSE(m_main->TLBHandKeyDetail->ButtonVisible(QStringLiteral("add")));
    EXPECT_FALSE(m_main->TLBHandKeyDetail->ButtonVisible(QStringLiteral("delete")));
    EXPECT_EQ((*Gas()->handkeys().Item(NumberKey(3)))->Devtype(), 250);

    ShowGas(QStringLiteral("REPEATERS"), QStringLiteral("REPEATERS"), 1);
    ui::FlexGrid& repeaters = *m_main->MSFGridRepeaterDetail;
    ASSERT_EQ(repeaters.Rows(), 3);
    EXPECT_EQ(RowTexts(repeaters, 1), Texts({ "1", "12345678", "显示一" }));
    EXPECT_EQ(RowTexts(repeaters, 2), Texts({ "2", "123", "" }));
    ShowGas(QStringLiteral("NETNODES"), QStringLiteral("NETNODES"), 1);
    EXPECT_EQ(RowTexts(*m_main->MSFGridNetNodeDetail, 1), Texts({ "1", "654321", "节点" }));

    ShowGas(QStringLiteral("ZONES"), QStringLiteral("ZONES"), 1);
    ui::FlexGrid& zones = *m_main->MSFGridZoneDetail;
    EXPECT_EQ(zones.FormatString(),
        QStringLiteral("^分区 ID|^前景颜色    |^背景颜色    |<描述                           |^ 示例             "));
    EXPECT_EQ(Widths(zones), (std::vector<int> { 800, 1500, 1500, 3500, 3500 }));
    ASSERT_EQ(zones.Rows(), 4);
    EXPECT_EQ(zones.TextMatrix(2, 3).value_or(QString()), QStringLiteral("一楼"));

    ShowGas(QStringLiteral("EQUATIONS"), QStringLiteral("EQUATIONS"), 1);
    ui::FlexGrid& equations = *m_main->MSFEquationDetail;
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("EQUATIONS"));
    ASSERT_EQ(equations.Rows(), 4); // two equations and the empty row
    EXPECT_EQ(m_main->MSFGridEquationInfor->FormatString(), QStringLiteral("    |^设备         |^关系              "));
    EXPECT_EQ(m_main->MSFGridEquationInforRight->FormatString(), QStringLiteral("    |^设备         |^延时              "));
    EXPECT_EQ(equations.TextMatrix(1, 0).value_or(QString()), QStringLiteral("1"));
    EXPECT_EQ(equations.TextMatrix(2, 0).value_or(QString()), QStringLiteral("7"));
    EXPECT_EQ(equations.TextMatrix(2, 3).value_or(QString()), QStringLiteral("40100403"));
    EXPECT_FALSE(m_main->TLBEquationDetail->ButtonVisible(QStringLiteral("upload")));
    EXPECT_FALSE(ModPublic::g_bModified);
}

// Kinds the controller has no pane for hide and release the editors and change nothing else.
TEST_F(NB4600PanesTest, KindsWithoutAPaneLeaveThePaneOnShow)
{
    StartGas();
    ShowGas(QStringLiteral("ZONES"), QStringLiteral("ZONES"), 1);
    for (const char* kind : { "MULTIKZ", "BROADCAST", "TELEPHONE", "LOOPS", "zone" }) {
        SCOPED_TRACE(kind);
        ShowGas(QString::fromLatin1(kind), QString::fromLatin1(kind), 1);
        EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("ZONES"));
        EXPECT_FALSE(Gas()->m_bZoneView);
        EXPECT_EQ(Gas()->m_detail.m_MSFDetailGrid.get(), nullptr);
    }
}
