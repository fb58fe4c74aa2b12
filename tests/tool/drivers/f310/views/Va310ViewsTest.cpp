// Every pane of a 310 controller in the real main window, offscreen: a stored 220 controller (3) with
// every item kind and a stored 20 controller (4), each shown as the tree routing shows it.
#include "ClsControlInfoVa310.h"
#include "ClsDatabase.h"
#include "ClsEquationInfo.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "ClsRptInfo.h"
#include "ComboBox.h"
#include "ControllerDrivers.h"
#include "FlexGrid.h"
#include "ImageCombo.h"
#include "ListView.h"
#include "LoadedController.h"
#include "ModPublic.h"
#include "ProgressBar.h"
#include "Recordset.h"
#include "StartedWindowFixture.h"
#include "TextBox.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "UserInput.h"

#include <QGroupBox>

namespace
{
// The tests rest on details of these rows: net nodes 1 and 4 leave a gap, the multi-line panel has
// only 2 of its 14 points, point 2 has type 150, device 501002 has no zone and is not registered,
// and controller 4 has one loop and no panels. The two updates at the end give types 2 and 99
// different old and new names, so a cell's text tells which name the driver took.
const QStringList kProject {
    // 220 stored as 20 with Principle.
    QStringLiteral("insert into controllerinfo (ControllerID, ID, ControllerType, Principle, ControllerName, "
                   "Description, StartZone) values (3, 5, 20, 1, '新主机', '一号楼', 1)"),
    QStringLiteral("insert into controllerinfo (ControllerID, ID, ControllerType, Principle, ControllerName, "
                   "StartZone) values (4, 6, 20, 0, '旧主机', 0)"),
    QStringLiteral("insert into loopinfo (ControllerID, LoopNumber, Description) values (3, 1, '回路 001')"),
    QStringLiteral("insert into loopinfo (ControllerID, LoopNumber, Description) values (3, 2, '回路 002')"),
    QStringLiteral("insert into loopinfo (ControllerID, LoopNumber, Description) values (4, 1, '回路 001')"),
    QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
                   "Description, ZoneNumber, DevProperty, RegisteredFlag, traycode) "
                   "values (3, 1, 1, '501001', 2, '烟感', 5, 4, 1, 7)"),
    QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
                   "RegisteredFlag) values (3, 1, 2, '501002', 2, 0)"),
    QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
                   "ZoneNumber, RegisteredFlag) values (3, 2, 9, '502009', 2, 5, 1)"),
    QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType) "
                   "values (4, 1, 1, '601001', 2)"),
    QStringLiteral("insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType, DevAddress, "
                   "DeviceNumber, Devtype, Description) values (1, 3, 1, 0, 1, 2, 1, '501001', 2, '启泵')"),
    QStringLiteral("insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType) "
                   "values (2, 3, 1, 0, 2, 3)"),
    QStringLiteral("insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType, Devtype) "
                   "values (1, 4, 1, 0, 1, 2, 2)"),
    QStringLiteral("insert into zoneinfo (ControllerID, ZoneNumber, Description, ForeColor, BackColor) "
                   "values (3, 0, '', 0, 16777215)"),
    QStringLiteral("insert into zoneinfo (ControllerID, ZoneNumber, Description, ForeColor, BackColor) "
                   "values (3, 5, '一楼', 255, 16776960)"),
    QStringLiteral("insert into equationinfo (ControllerID, EquationID, Content) "
                   "values (3, 1, '001\t50100102\t+\t50100202\t=x\t5010030200\t \t5010040205')"),
    QStringLiteral("insert into equationinfo (ControllerID, EquationID, Content) "
                   "values (3, 2, '002\t50100102\t=\t5010030200')"),
    QStringLiteral("insert into repeaterinfo (ControllerID, SerialNumber, DeviceNumber, Description) "
                   "values (3, 1, '12345678', '一楼显示盘')"),
    QStringLiteral(
        "insert into repeaterinfo (ControllerID, SerialNumber, DeviceNumber) values (3, 2, '1234')"),
    QStringLiteral("insert into netnodeinfo (ControllerID, SerialNumber, DeviceNumber, Description) "
                   "values (3, 1, '654321', '节点')"),
    QStringLiteral(
        "insert into netnodeinfo (ControllerID, SerialNumber, DeviceNumber) values (3, 4, '000004')"),
    QStringLiteral("insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzNumber, "
                   "MultiKzType, mkzProperty, Description) values (3, 1, 1, 1, '501001', 2, 1, '风机')"),
    QStringLiteral("insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzNumber, "
                   "MultiKzType, mkzProperty, Description) values (3, 1, 1, 2, '501002', 150, 0, '')"),
    QStringLiteral("insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastNumber, "
                   "BroadCastType) values (3, 1, 1, 1, '501010', 12)"),
    QStringLiteral("insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastNumber, "
                   "BroadCastType) values (3, 1, 3, 1, '501012', 14)"),
    QStringLiteral("update DeviceType set DeviceTypeName = '旧二', DeviceTypeNewName = '新二' "
                   "where DeviceTypeID = 2"),
    QStringLiteral("update DeviceType set DeviceTypeName = '旧九九', DeviceTypeNewName = '新九九' "
                   "where DeviceTypeID = 99"),
};

class Va310ViewsTest : public StartedWindowFixture
{
protected:
    // Prepares everything the start reads, then starts the window. The driver, the icons and the
    // rows must be in place before Form_Load, because that call loads both controllers and builds
    // the trees the tests look at.
    void SetUp() override
    {
        StartedWindowFixture::SetUp();
        // A failed ASSERT leaves only the function it stands in, so a failure in the base SetUp
        // would come back here and go on. The same check follows Seed.
        if (HasFatalFailure())
            return;
        ClsControlInfoVa310::RegisterDriver();
        CopyIcons();
        Seed(kProject);
        if (HasFatalFailure())
            return;
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
    }
    // Both type numbers have to go, 20 for the old standard and 220 for the new. The registry is
    // reached through static calls and not through the fixture object, so a driver left in it
    // could still be found by a later test in the same process.
    void ReleaseRegistrations() override
    {
        ControllerDrivers::Unregister(20);
        ControllerDrivers::Unregister(220);
    }

    static std::shared_ptr<ClsControlInfoVa310> Driver(int id)
    {
        return LoadedController<ClsControlInfoVa310>(id);
    }
    // Shows the pane of `kind` for the node (nodeKind, controller, number) as the tree routing does.
    static void Show(int id, const char* kind, const char* nodeKind, int number)
    {
        auto driver = Driver(id);
        // This ASSERT ends only Show, and the calling test goes on with whatever pane was open
        // before. The checks on CurrentContainer and on the cells then fail as well.
        ASSERT_NE(driver, nullptr) << id;
        auto tag = std::make_shared<ClsNodeType>();
        // The node carries its number as a 16-bit value, so a number passed to Show has to fit
        // one. That includes the combined loop and panel numbers from PanelNodeNumber.
        tag->SetNodeType(QString::fromLatin1(nodeKind), driver, static_cast<std::int16_t>(number));
        // Set before SetContainer, so that the global and the driver whose pane opens name the
        // same controller. Tests that show 3 and then 4 in one window depend on this.
        ModPublic::g_curController = driver;
        driver->SetContainer(QString::fromLatin1(kind), tag);
    }
    static QString Cell(const ui::FlexGrid& grid, int row, int col)
    {
        return grid.TextMatrix(row, col).value_or(QStringLiteral("<none>"));
    }
    static std::vector<int> Widths(const ui::FlexGrid& grid)
    {
        // The result has one entry for each column, so comparing it with a literal list checks the
        // number of columns as well as their widths. A 0 in such a list is a column that exists
        // and holds text but takes no room.
        std::vector<int> widths;
        for (int c = 0; c < grid.Cols(); ++c)
            widths.push_back(grid.ColWidth(c).value());
        return widths;
    }
    // The texts of a node's children, in tree order.
    QStringList ChildTexts(const QString& key) const
    {
        QStringList texts;
        ui::TreeNode* node = m_main->TVController->Node(key);
        // A key that is not in the tree gives an empty list instead of a crash, and the caller's
        // size check then fails. Only direct children are taken, not their own children.
        for (ui::TreeNode* child = node ? node->Child() : nullptr; child; child = child->Next())
            texts << child->Text();
        return texts;
    }
};
} // namespace

TEST_F(Va310ViewsTest, ControllersGetTheirNodesAndListRows)
{
    ASSERT_NE(Driver(3), nullptr);
    ASSERT_NE(Driver(4), nullptr);
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("尚未提供")));
    // Node keys are built from "key", the controller's number, the node's kind and the item's
    // number. Kinds that occur once under a controller repeat its number, as in key3HANDKEYS3,
    // while zone 5 of controller 3 is key3ZONE5.
    const QStringList newStandard = ChildTexts(QStringLiteral("key3CONTROLLER3"));
    // The broadcast rows lead to two different nodes: panel 1 with type 12 becomes the broadcast
    // panel 1, and panel 3 with type 14 becomes the telephone panel 3.
    for (const char* text : { "回路 001", "回路 002", "联动公式", "手动盘", "显示盘", "网络节点", "多线制",
             "消防广播盘 1", "消防电话盘 3" })
        EXPECT_TRUE(newStandard.contains(QString::fromUtf8(text)))
            << text << newStandard.join(',').toStdString();
    // Two loops, five single nodes and two panels make nine. With the nine different texts found
    // above, this count proves there is no further node, whatever their order.
    EXPECT_EQ(newStandard.size(), 9);
    const QStringList oldStandard = ChildTexts(QStringLiteral("key4CONTROLLER4"));
    // Nine less the second loop, the multi-line node and the two panels gives five. The nodes for
    // equations, hand keys, repeaters and net nodes are there although controller 4 has no rows
    // for three of them.
    EXPECT_EQ(oldStandard.size(), 5) << oldStandard.join(',').toStdString();
    EXPECT_FALSE(oldStandard.contains(QStringLiteral("多线制")));
    EXPECT_NE(m_main->TVController->Node(QStringLiteral("key3HANDKEYS3")), nullptr);
    EXPECT_NE(m_main->TVZone->Node(QStringLiteral("key3ZONE5")), nullptr);

    // An ASSERT, because the lines below dereference items 1 and 2. List items count from 1, and
    // controller 3 comes first.
    ASSERT_EQ(m_main->LVControlsDetail->Count(), 2);
    EXPECT_EQ(m_main->LVControlsDetail->Item(1)->SubItem(2), QStringLiteral("QEL310NCH"));
    EXPECT_EQ(m_main->LVControlsDetail->Item(1)->SubItem(3), QStringLiteral("联网"));
    EXPECT_EQ(m_main->LVControlsDetail->Item(2)->SubItem(3), QStringLiteral("单机"));
}

TEST_F(Va310ViewsTest, ControllerPageShowsTheStandard)
{
    Show(3, "CONTROLLER", "CONTROLLER", 3);
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicControllerContainer);
    EXPECT_EQ(m_main->CmbControlsPrinciple->Text(), QStringLiteral("新国标"));
    // The standard can be changed on the page of a type 20 controller, but it is locked for 220.
    EXPECT_FALSE(m_main->CmbControlsPrinciple->isEnabled());
    // The page and the list name the same controller differently: QEL310CH here, QEL310NCH in the
    // list row checked in the test above. Both texts are expected.
    EXPECT_EQ(m_main->CmbControlsMT->Text(), QStringLiteral("QEL310CH"));
    // The address comes from the ID column, which is 5 for this controller, and not from
    // ControllerID, which is 3.
    EXPECT_EQ(m_main->CmbComtrolsAddress->Text(), QStringLiteral("5"));
    EXPECT_EQ(m_main->ComboNet->Text(), QStringLiteral("联网"));
    Show(4, "CONTROLLER", "CONTROLLER", 4);
    EXPECT_EQ(m_main->CmbControlsPrinciple->Text(), QStringLiteral("旧国标"));
    EXPECT_TRUE(m_main->CmbControlsPrinciple->isEnabled());
    EXPECT_EQ(m_main->ComboNet->Text(), QStringLiteral("单机"));
}

TEST_F(Va310ViewsTest, RepeaterAndNetworkNodeGridsListTheirRecords)
{
    Show(3, "REPEATERS", "REPEATERS", 3);
    const ui::FlexGrid& grid = *m_main->MSFGridRepeaterDetail;
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicRepeaterContainer);
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("REPEATERS"));
    // The format string is compared whole, so the padding counts too: the last heading ends in 28
    // spaces. The widths below are set apart from it and have to be checked on their own.
    EXPECT_EQ(grid.FormatString(),
        QStringLiteral("^显示盘地址  |<二次码    |<描述") + QString(28, QLatin1Char(' ')));
    EXPECT_EQ(Widths(grid), (std::vector<int> { 1500, 1000, 4000 }));
    // Rows includes the heading in row 0, so two repeaters make three rows. The other grids in
    // these tests count the same way.
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(Cell(grid, 1, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("12345678")); // a longer stored number is shown whole
    EXPECT_EQ(Cell(grid, 1, 2), QStringLiteral("一楼显示盘"));
    EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("1234"));

    // A gap in the numbers: each node in a row of its own, under its own number.
    Show(3, "NETNODES", "NETNODES", 3);
    const ui::FlexGrid& nodes = *m_main->MSFGridNetNodeDetail;
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicNetNodeContainer);
    EXPECT_TRUE(nodes.FormatString().startsWith(QStringLiteral("^网络节点地址|")));
    // Two nodes make three rows with the heading, although the highest serial number is 4. Node 4
    // therefore stands in row 2, and a row's index must not be taken for the node's number.
    ASSERT_EQ(nodes.Rows(), 3);
    EXPECT_EQ(Cell(nodes, 2, 0), QStringLiteral("4"));
    EXPECT_EQ(Cell(nodes, 2, 1), QStringLiteral("000004"));
}

TEST_F(Va310ViewsTest, HandKeyGridListsTheFlatKeyList)
{
    Show(3, "HANDKEYS", "HANDKEYS", 3);
    const ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicHandKeyContainer);
    EXPECT_EQ(grid.FormatString(),
        QStringLiteral("^序号    |<手动键  |<设备类型      |<设备编码|<描述               "));
    // The description column has width 0 and is still filled: the check on column 4 below reads
    // its text.
    EXPECT_EQ(Widths(grid), (std::vector<int> { 500, 1100, 2000, 1100, 0 }));
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(Cell(grid, 1, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("1"));
    // The type is written as a number of at least two digits, a dash and the name, so type 2
    // becomes "02-" and the name.
    EXPECT_EQ(Cell(grid, 1, 2), QStringLiteral("02-新二")); // 220: the new-standard name
    EXPECT_EQ(Cell(grid, 1, 3), QStringLiteral("501001"));
    EXPECT_EQ(Cell(grid, 1, 4), QStringLiteral("启泵"));
    EXPECT_FALSE(m_main->TLBHandKeyDetail->ButtonVisible(QStringLiteral("add")));
    EXPECT_FALSE(m_main->TLBHandKeyDetail->ButtonVisible(QStringLiteral("delete")));
    // The pane lists the controller's own list: nothing re-points it.
    EXPECT_EQ(Driver(3)->handkeys().Count(), 2);

    Show(4, "HANDKEYS", "HANDKEYS", 4);
    // The same grid widget is filled again for controller 4, so the reference taken above is still
    // good. Its key has type 2 as well, but a type 20 controller without Principle shows the old
    // name.
    EXPECT_EQ(Cell(grid, 1, 2), QStringLiteral("02-旧二"));
}

TEST_F(Va310ViewsTest, DeviceGridShowsALoopAndAZone)
{
    // The pane's kind and the node's kind differ here: DEVICES is the pane, LOOP the node it is
    // opened for, and 1 is the loop's number. The zone view further down uses the same grid with
    // ZONE for both.
    Show(3, "DEVICES", "LOOP", 1);
    const ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicDevicesContainer);
    const QString format = QStringLiteral("^一次码|^设备编码|^回路|^      分区       |^设备类型         |^属性    "
                                          "|<描述                    |^手动键");
    const std::vector<int> widths { 640, 1000, 600, 1500, 1800, 1000, 2000, 1100 };
    EXPECT_EQ(grid.FormatString(), format);
    EXPECT_EQ(Widths(grid), widths);
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(Cell(grid, 1, 0), QStringLiteral("1"));
    // The zone cell joins the number, filled up to three digits, with the zone's description: zone
    // 5 with its seeded description gives "005-" and that text.
    EXPECT_EQ(Cell(grid, 1, 3), QStringLiteral("005-一楼"));
    EXPECT_EQ(Cell(grid, 1, 4), QStringLiteral("02-新二"));
    EXPECT_EQ(Cell(grid, 1, 5), QStringLiteral("4")); // the property as stored
    // The hand-key column shows the stored traycode, which is 7 for this device.
    EXPECT_EQ(Cell(grid, 1, 7), QStringLiteral("7"));
    // Device 2 was stored without a zone number and gets this placeholder. The backslashes keep
    // two question marks and the dash from being read as a trigraph, which would turn them into a
    // tilde; the text itself is three plain question marks and a dash.
    EXPECT_EQ(Cell(grid, 2, 3), QStringLiteral("?\?\?-未定义"));
    // Opening the pane also makes the loop current. The comparison is with the entry in the
    // controller's own list, so an equal copy would not do.
    EXPECT_EQ(ModPublic::g_curLoop, *Driver(3)->loops().Item(1));
    // Only "modify" on the loop bar; the loop list fixed.
    EXPECT_FALSE(m_main->TLBDevicesInfor->ButtonVisible(QStringLiteral("delete")));
    EXPECT_FALSE(m_main->CmbDevicesInforLoopID->isEnabled());
    EXPECT_EQ(m_main->CmbDevicesInforLoopID->Text(), QStringLiteral("1"));
    // The type picker leaves types 64-66 and 83-85 out.
    const ui::ImageCombo& picker = *m_main->ImgCmbDevicesDetailDevType;
    // Three types from 64 to 66 and three from 83 to 85 make the six. The count alone would also
    // hold if six other types were left out, so the loop below looks for the prefixes of these
    // six.
    EXPECT_EQ(picker.ComboCount(), ModPublic::g_colDevTypes.Count() - 6);
    for (int i = 1; i <= picker.ComboCount(); ++i)
        for (const char* left : { "64-", "65-", "66-", "83-", "84-", "85-" })
            EXPECT_FALSE(picker.ItemText(i).startsWith(QString::fromLatin1(left)))
                << picker.ItemText(i).toStdString();

    // A zone: its registered devices from every loop of this controller, in the loop view's layout.
    Show(3, "ZONE", "ZONE", 5);
    EXPECT_EQ(grid.FormatString(), format);
    EXPECT_EQ(Widths(grid), widths);
    // Devices 501001 of loop 1 and 502009 of loop 2 are both registered in zone 5, which makes two
    // rows and the heading. Device 501002 has no zone and is not registered, so it stays out.
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("501001"));
    EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("502009"));
    // The detail toolbar is off as a whole in the zone view, whereas the loop view only hides
    // single buttons on its own bar.
    EXPECT_FALSE(m_main->TLBDevicesDetail->isEnabled());

    Show(4, "DEVICES", "LOOP", 1);
    EXPECT_EQ(Cell(grid, 1, 4), QStringLiteral("02-旧二"));
}

TEST_F(Va310ViewsTest, EquationPageListsTheOneList)
{
    auto driver = Driver(3);
    // Taken before the pane opens, so that the comparison after Show can tell whether opening it
    // put another list in place.
    const auto list = driver->EquationsRef();
    Show(3, "EQUATIONS", "EQUATIONS", 3);
    const ui::FlexGrid& grid = *m_main->MSFEquationDetail;
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicEquationContainer);
    EXPECT_EQ(driver->EquationsRef(), list); // not exchanged for a normal or gas list
    EXPECT_EQ(m_main->MSFGridEquationInfor->FormatString(), QStringLiteral("    |^设备         |^关系              "));
    EXPECT_EQ(m_main->MSFGridEquationInforRight->FormatString(), QStringLiteral("    |^设备         |^延时              "));
    for (ui::FlexGrid* editor : { m_main->MSFGridEquationInfor, m_main->MSFGridEquationInforRight })
        EXPECT_EQ(Widths(*editor), (std::vector<int> { 500, 1500, 1000 }));
    // Each of the two equations takes one row, and a blank row follows them: with the heading that
    // makes four. The blank row is the one whose first cell is expected to be empty below.
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(Cell(grid, 1, 0), QStringLiteral("1"));
    // The stored content is split at its tabs, and the parts fill the columns in order. Equation 1
    // has eight parts, so "=x" is part 4 and the last device is part 7, counted from 0. Column 0
    // shows the plain number 1 and not the stored "001".
    EXPECT_EQ(Cell(grid, 1, 4), QStringLiteral("=x"));
    EXPECT_EQ(Cell(grid, 1, 7), QStringLiteral("5010040205"));
    EXPECT_EQ(Cell(grid, 2, 0), QStringLiteral("2"));
    EXPECT_EQ(Cell(grid, 3, 0), QString());
    // isVisibleTo asks whether the frame would be seen if the main window were on show. That tells
    // a frame hidden on purpose from one that is unseen only because the window is not on screen,
    // which isVisible could not do.
    EXPECT_FALSE(m_main->FrameEquType->isVisibleTo(m_main));
    EXPECT_FALSE(m_main->TLBEquationDetail->ButtonVisible(1));
    EXPECT_FALSE(m_main->TLBEquationDetail->ButtonVisible(3));
    EXPECT_TRUE(m_main->TLBEquationDetail->ButtonVisible(2));

    // A controller without equations: the list's own header.
    Show(4, "EQUATIONS", "EQUATIONS", 4);
    // Only the heading and the blank row are left when there are no equations.
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.FormatString(), QStringLiteral("^ID   |^设备       |^R  |^设备       "));
}

TEST_F(Va310ViewsTest, ZoneGridListsTheZones)
{
    Show(3, "ZONES", "ZONES", 3);
    const ui::FlexGrid& grid = *m_main->MSFGridZoneDetail;
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicZonesContainer);
    EXPECT_EQ(grid.FormatString(),
        QStringLiteral("^分区 ID|^前景颜色    |^背景颜色    |<描述                           |^ 示例             "));
    EXPECT_EQ(Widths(grid), (std::vector<int> { 800, 1500, 1500, 3500, 3500 }));
    ASSERT_EQ(grid.Rows(), 3);
    // Zone 0 is listed like the others and takes row 1, which puts zone 5 in row 2.
    EXPECT_EQ(Cell(grid, 2, 0), QStringLiteral("5"));
    // The colour cells hold the stored numbers as decimal text. The zone's description appears in
    // the sample column, index 4.
    EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("255"));
    EXPECT_EQ(Cell(grid, 2, 2), QStringLiteral("16776960"));
    EXPECT_EQ(Cell(grid, 2, 4), QStringLiteral("一楼"));
}

TEST_F(Va310ViewsTest, MultiLineGridShowsTheControllersPanel)
{
    Show(3, "MULTIKZ", "MULTIKZ", 3);
    const ui::FlexGrid& grid = *m_main->MSFGridMultiKzDetail;
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicMultiKzContainer);
    // The loop and panel columns have width 0, so the grid does not show them; the loop is read
    // from the chooser checked at the end.
    EXPECT_EQ(Widths(grid), (std::vector<int> { 600, 0, 0, 800, 1700, 1200, 800, 2000 }));
    // The row count follows the panel's 14 points and not the two stored rows: 14 and the heading
    // make 15.
    ASSERT_EQ(grid.Rows(), 15);
    EXPECT_EQ(Cell(grid, 1, 3), QStringLiteral("1"));
    EXPECT_EQ(Cell(grid, 1, 4), QStringLiteral("02-旧二")); // the catalogue name, also on 220
    EXPECT_EQ(Cell(grid, 1, 5), QStringLiteral("501001"));
    EXPECT_EQ(Cell(grid, 1, 7), QStringLiteral("风机"));
    EXPECT_EQ(Cell(grid, 14, 0), QStringLiteral("14"));
    // No point 14 stored: the panel's default point.
    EXPECT_EQ(Cell(grid, 14, 3), QStringLiteral("14"));
    EXPECT_EQ(Cell(grid, 14, 5), QStringLiteral("000000"));
    EXPECT_EQ(m_main->CmbMultiKzDetailLoop->Text(), QStringLiteral("1"));
}

// A multi-line panel stored with some of its 14 points shows all 14, the points it lacks as the
// panel's defaults; the pane's "save" writes every point, and the next start finds them all, the stored
// ones as they were.
TEST_F(Va310ViewsTest, AMultiLinePanelStoredInPartHoldsAllItsPoints)
{
    ui::TreeNode* node = m_main->TVController->Node(QStringLiteral("key3MULTIKZ3"));
    ASSERT_NE(node, nullptr);
    // The node is pressed here instead of calling Show, so the window's own routing opens the
    // pane. An empty text is the result expected of a press that went through.
    ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, node), QString());
    const ui::FlexGrid& grid = *m_main->MSFGridMultiKzDetail;
    ASSERT_EQ(grid.Rows(), 15);
    // Points 1 and 2 are stored, so the defaults start at row 3. Each default has its own number
    // and the code 000000.
    for (int row = 3; row <= 14; ++row) {
        EXPECT_EQ(Cell(grid, row, 3), QString::number(row)) << row;
        EXPECT_EQ(Cell(grid, row, 5), QStringLiteral("000000")) << row;
    }
    EXPECT_EQ(Cell(grid, 1, 7), QStringLiteral("风机"));
    // Filling in the twelve missing points for display must not mark the project as changed; only
    // the save below writes them.
    EXPECT_FALSE(ModPublic::g_bModified);

    // Point 1 holds the code of device 1 of loop 1: the save asks first.
    m_prompter->answerMsgBox(
        QStringLiteral("在回路1中第1号盘第1号多线制设备:501001与在回路1中第1行的总线设备相同，继续吗?"), prompter::vbYes);
    // The question comes up while the button press is still running, so its answer has to be
    // queued before this line. The database is read straight after the press returns.
    ASSERT_TRUE(userinput::PressToolbarButton(*m_main->TLBMultiKzDetail, QStringLiteral("save")));
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from multikzinfo where ControllerID = 3")), QStringLiteral("14"));
    EXPECT_EQ(Stored(QStringLiteral("select MultiKzNumber from multikzinfo where ControllerID = 3 and KeyNo = 14")),
        QStringLiteral("000000"));

    // The second start has to build the panel from the rows, which proves the points were stored
    // and not just kept in memory. The grid and node above belong to the window closed here, so
    // nothing below uses them, and the driver is fetched anew.
    CloseWindow();
    m_main = new FrmMain;
    ASSERT_TRUE(m_main->Form_Load());
    auto driver = Driver(3);
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(driver->MultiKzs().Count(), 14);
    // NumberKey looks a point up by its number, not by its position in the list. Item returns a
    // pointer to the stored shared pointer, hence the two steps to reach the point.
    EXPECT_EQ((*driver->MultiKzs().Item(NumberKey(1)))->Description(), QStringLiteral("风机"));
    EXPECT_EQ((*driver->MultiKzs().Item(NumberKey(2)))->MultiKzType(), 150);
    EXPECT_EQ((*driver->MultiKzs().Item(NumberKey(14)))->MultiKzNumber(), QStringLiteral("000000"));
}

// The multi-line pane of a 220 controller: the cells name a type by its catalogue name, the type
// picker by its new-standard name (keyed by the catalogue name), last entry first and then the types
// from 12 on; a type the catalogue lacks is shown as stored and kept; the choosers and the toolbar.
TEST_F(Va310ViewsTest, MultiLinePaneNamesTypesAndOffersTheChoices)
{
    Show(3, "MULTIKZ", "MULTIKZ", 3);
    const ui::FlexGrid& grid = *m_main->MSFGridMultiKzDetail;
    EXPECT_EQ(grid.FormatString(),
        QStringLiteral("^序号|^回路|^盘号|^一次码 |^    设备类型     |^设备编码         |^属性 |<描述                    "));
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("MULTIKZ"));

    // A type the catalogue lacks: its own number, no picture, the point not rewritten.
    EXPECT_EQ(Cell(grid, 2, 4), QStringLiteral("150-"));
    EXPECT_FALSE(grid.cellState(2, 4)->hasPicture);
    EXPECT_TRUE(grid.cellState(1, 4)->hasPicture);
    auto driver = Driver(3);
    ASSERT_NE(driver, nullptr);
    const std::shared_ptr<ClsMultiKz>* point = driver->MultiKzs().Item(NumberKey(2));
    ASSERT_TRUE(point && *point);
    EXPECT_EQ((*point)->MultiKzType(), 150);
    // Showing the point leaves it unmarked, so an unknown type is not replaced merely by opening
    // the pane.
    EXPECT_EQ((*point)->ModifyFlag(), 0);

    const ui::ImageCombo& picker = *m_main->ImgCmbMultiKzDevType;
    // Guards the reads of entries 1 and 2 below; picker entries count from 1.
    ASSERT_GE(picker.ComboCount(), 2);
    // For type 99 the entry's text has the new name and its key the old one, so code that looks an
    // entry up by key has to use the catalogue name even on a 220 controller. After this entry the
    // list runs from 12 up to 98.
    EXPECT_EQ(picker.ItemText(1), QStringLiteral("99-新九九"));
    EXPECT_EQ(picker.ItemKey(1), QStringLiteral("key99-旧九九"));
    EXPECT_TRUE(picker.ItemText(2).startsWith(QStringLiteral("12-"))) << picker.ItemText(2).toStdString();
    EXPECT_TRUE(picker.ItemText(picker.ComboCount()).startsWith(QStringLiteral("98-")))
        << picker.ItemText(picker.ComboCount()).toStdString();
    // Type 2 lies below 12 and is not offered, although point 1 of this panel has that type and
    // its cell shows it.
    for (int i = 1; i <= picker.ComboCount(); ++i)
        EXPECT_FALSE(picker.ItemText(i).startsWith(QStringLiteral("02-"))) << i;

    EXPECT_EQ(m_main->CmbMultiKzDetailLoop->ListCount(), 99);
    EXPECT_EQ(m_main->CmbMultiKzsDetailProp->ListCount(), 2);
    EXPECT_FALSE(m_main->TLBMultiKzDetail->ButtonVisible(QStringLiteral("add")));
    EXPECT_FALSE(m_main->TLBMultiKzDetail->ButtonVisible(QStringLiteral("delete")));
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);
}

TEST_F(Va310ViewsTest, BroadcastAndTelephonePanesShowLoopOnePanels)
{
    // PanelNodeNumber packs the loop and the panel into the one number a node has room for: here
    // loop 1, panel 3, where the device 501012 is stored.
    Show(3, "TELEPHONE", "TELEPHONE", ClsControlInfoDriver::PanelNodeNumber(1, 3));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicTelContainer);
    EXPECT_TRUE(Cell(*m_main->MSFGridTelDetail, 1, 5).contains(QStringLiteral("501012")))
        << Cell(*m_main->MSFGridTelDetail, 1, 5).toStdString();
    Show(3, "BROADCAST", "BROADCAST", ClsControlInfoDriver::PanelNodeNumber(1, 1));
    EXPECT_EQ(m_main->CurrentContainer(), m_main->PicBroadCastContainer);
}

// The deletes this family has no use for (the loop bar's, which the loop menu sends, and the hand-key
// list's, whose toolbar hides it) do nothing: no question, no line, the loops and keys and their rows
// kept.
TEST_F(Va310ViewsTest, LoopAndHandKeyDeletesDoNothing)
{
    auto driver = Driver(3);
    ASSERT_NE(driver, nullptr);
    // The part before the slash is a node key. A part after it is the text of a child to look for
    // under that node, which is how loop 2 is reached without knowing its key.
    const struct {
        const char* node;
        const char* toolbar;
    } cases[] = {
        { "key3CONTROLLER3/回路 002", "TLBDevicesInfor" },
        { "key3HANDKEYS3", "TLBHandKeyDetail" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toolbar);
        const QString path = QString::fromUtf8(c.node);
        ui::TreeNode* node = m_main->TVController->Node(path.section(QLatin1Char('/'), 0, 0));
        ASSERT_NE(node, nullptr);
        // The loop has no body: it walks the siblings until the text matches or they run out. A
        // missing child leaves node null, which the ASSERT after it catches.
        if (path.contains(QLatin1Char('/')))
            for (node = node->Child(); node && node->Text() != path.section(QLatin1Char('/'), 1);
                 node = node->Next()) { }
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, node), QString());
        // Drops whatever opening the pane may have recorded, so the texts and messages checked
        // below can only come from the delete.
        m_prompter->clear();
        FrmMsgBox::Unload();
        // A question would take this answer and go on.
        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
        // Sent straight to the driver, since the hand-key list's toolbar hides its delete button
        // and could not be pressed.
        driver->TLBButtonClick(QStringLiteral("delete"), QString::fromLatin1(c.toolbar));
        EXPECT_TRUE(m_prompter->shownTexts().isEmpty()) << m_prompter->shownTexts().join('|').toStdString();
        EXPECT_EQ(FrmMsgBox::Text().trimmed(), QString()) << FrmMsgBox::Text().toStdString();
        EXPECT_FALSE(ModPublic::g_bOperating);
        // The queued answer is expected to be unused. Clearing it keeps it from answering a
        // question in the next round.
        m_prompter->clear();
        EXPECT_EQ(driver->loops().Count(), 2);
        EXPECT_EQ(driver->handkeys().Count(), 2);
        EXPECT_EQ(Stored(QStringLiteral("select count(*) from loopinfo where ControllerID = 3")),
            QStringLiteral("2"));
        EXPECT_EQ(Stored(QStringLiteral("select count(*) from keyinfo where ControllerID = 3")),
            QStringLiteral("2"));
        EXPECT_NE(m_main->TVController->Node(QStringLiteral("key3HANDKEYS3")), nullptr);
    }
}

// The repeater list's toolbar reaches the family's commands: "save" writes every unit of the list.
TEST_F(Va310ViewsTest, RepeaterToolbarSavesTheList)
{
    Show(3, "REPEATERS", "REPEATERS", 3);
    FrmMsgBox::Unload();
    auto driver = Driver(3);
    ASSERT_NE(driver, nullptr);
    ASSERT_GT(driver->Repeaters().Count(), 0);
    // This copies the shared pointer and not the unit, so the changes below are made to the unit
    // in the controller's list, the one the save writes.
    const std::shared_ptr<ClsRptInfo> unit = *driver->Repeaters().Item(1);
    // The apostrophe would end a quoted SQL text early if it were pasted into the statement as it
    // is. Reading the description back unchanged shows that it reached the row whole.
    unit->SetDescription(QStringLiteral("O'Brien 显示盘"));
    // Set by hand to something other than 0, so that the 0 expected at the end can only come from
    // the save.
    unit->SetModifyFlag(2);
    driver->TLBButtonClick(QStringLiteral("save"), QStringLiteral("TLBRepeaterDetail"));
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("该命令尚未提供")));
    EXPECT_FALSE(ModPublic::g_bOperating);
    Recordset rs;
    // OpenRecordSet returns the number of rows found, so 1 means the unit has exactly one row. The
    // last test expects 0 for a controller whose rows are gone.
    ASSERT_EQ(ModPublic::g_objDatabase().OpenRecordSet(
                  QStringLiteral("select Description from repeaterinfo where ControllerID = ? and SerialNumber = ?"),
                  rs, { 3, static_cast<int>(unit->SerialNumber()) }),
        1);
    EXPECT_EQ(rs.Value(QStringLiteral("Description")).toString(), QStringLiteral("O'Brien 显示盘"));
    ModPublic::g_objDatabase().CloseRecordSet(rs);
    EXPECT_EQ(unit->ModifyFlag(), 0);
}

// A controller is removed from the window only once its rows are gone: a deletion the database refused
// (and reported) leaves it in the project, the trees and the list; one that succeeded removes all.
TEST_F(Va310ViewsTest, DeletingRemovesTheNodesOnlyAfterTheRows)
{
    auto driver = Driver(4);
    ASSERT_NE(driver, nullptr);
    {
        ClsDatabase& db = ModPublic::g_objDatabase();
        QString error;
        // With the table renamed, a statement on netnodeinfo fails even though controller 4 has no
        // rows in it. That makes the deletion fail without touching the other tables by hand.
        ASSERT_TRUE(
            db.Execute(QStringLiteral("alter table netnodeinfo rename to netnodeinfo_away"), {}, &error));
    }
    ModPublic::g_curController = driver;
    driver->DelController();
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误:")));
    EXPECT_NE(m_main->TVController->Node(QStringLiteral("key4CONTROLLER4")), nullptr);
    EXPECT_NE(m_main->TVZone->Node(QStringLiteral("key4ZONES4")), nullptr);
    EXPECT_EQ(m_main->LVControlsDetail->Count(), 2);
    EXPECT_TRUE(ModPublic::g_colControllers.Contains(NumberKey(4)));
    // The controller also stays the current one after the refused deletion.
    EXPECT_EQ(ModPublic::g_curController, driver);

    QString error;
    ASSERT_TRUE(ModPublic::g_objDatabase().Execute(
        QStringLiteral("alter table netnodeinfo_away rename to netnodeinfo"), {}, &error));
    // The same driver object is used for the second attempt, so a refused deletion must leave it
    // fit to be deleted later. The local shared pointer keeps it alive after it has left the
    // project.
    driver->DelController();
    EXPECT_EQ(m_main->TVController->Node(QStringLiteral("key4CONTROLLER4")), nullptr);
    EXPECT_EQ(m_main->TVZone->Node(QStringLiteral("key4ZONES4")), nullptr);
    EXPECT_EQ(m_main->LVControlsDetail->Count(), 1);
    EXPECT_FALSE(ModPublic::g_colControllers.Contains(NumberKey(4)));
    Recordset rs;
    // Controller 4 had one row in keyinfo, so 0 shows a real deletion. Controller 3 shares these
    // tables and must still be loaded, which the last check confirms.
    EXPECT_EQ(ModPublic::g_objDatabase().OpenRecordSet(
                  QStringLiteral("select * from keyinfo where ControllerID = 4"), rs),
        0);
    EXPECT_NE(Driver(3), nullptr);
}
