// The 310 family's in-place editing in the started main window, driven as a user does (presses on the
// cells, picks from the lists, typed keys, the grid menus): what the 310 does differently from the
// other families. A stored 220 controller (3) and a stored 20 controller (4):
//  - the device grid's one hand-key column (a flat list of 64 keys), its refusal above 64 and its
//    block count, which stops after key 64 and releases the keys the devices had;
//  - the property spinner by standard (type 20: types up to 10; type 220: every two-digit type), its
//    0-9 cycle that keeps 0, and the type pick (property 1, the standard's name, the bound key's type);
//  - the cut lengths (descriptions 7, multi-line descriptions stored as 8), the repeater grid's code
//    and description editors and its count, the hand-key description, no menu on the equation list;
//  - the zone paste that skips zones above 30 with its message.
#include "ClsControlInfoVa310.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "ClsRptInfo.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "ControllerDrivers.h"
#include "FlexGrid.h"
#include "ImageCombo.h"
#include "LoadedController.h"
#include "MaskEdBox.h"
#include "PopupMenu.h"
#include "StartedWindowFixture.h"
#include "UpDown.h"
#include "UserInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace
{
using namespace userinput;

const QString kKeyTooHigh = QStringLiteral("输入键值超过64！");

const QStringList kProject {
    QStringLiteral("insert into controllerinfo (ControllerID, ID, ControllerType, Principle, ControllerName, "
                   "StartZone) values (3, 5, 20, 1, '新主机', 1)"),
    QStringLiteral("insert into controllerinfo (ControllerID, ID, ControllerType, Principle, ControllerName, "
                   "StartZone) values (4, 6, 20, 0, '旧主机', 0)"),
    QStringLiteral("insert into loopinfo (ControllerID, LoopNumber, Description) values (3, 1, '回路 001')"),
    QStringLiteral("insert into loopinfo (ControllerID, LoopNumber, Description) values (4, 1, '回路 001')"),
    QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
                   "Description, ZoneNumber, DevProperty, RegisteredFlag, traycode, trayroad, traynum) "
                   "values (3, 1, 1, '501001', 2, '烟感', 5, 4, 1, 3, 1, 1)"),
    QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
                   "RegisteredFlag) values (3, 1, 2, '501002', 11, 1)"),
    QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
                   "RegisteredFlag) values (3, 1, 3, '501003', 10, 1)"),
    QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
                   "RegisteredFlag) values (4, 1, 1, '601001', 10, 1)"),
    QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
                   "RegisteredFlag) values (4, 1, 2, '601002', 11, 1)"),
    QStringLiteral("insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType, DevAddress, "
                   "DeviceNumber, Devtype) values (3, 3, 1, 0, 3, 2, 1, '501001', 2)"),
    QStringLiteral("insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType) values "
                   "(1, 3, 1, 0, 1, 2), (2, 3, 1, 0, 2, 2), (5, 3, 1, 0, 5, 2), (63, 3, 1, 0, 63, 2), "
                   "(64, 3, 1, 0, 64, 2)"),
    QStringLiteral("insert into zoneinfo (ControllerID, ZoneNumber, Description, ForeColor, BackColor) values "
                   "(3, 0, '', 0, 16777215), (3, 5, '一楼', 255, 16776960)"),
    QStringLiteral("insert into zoneinfo (ControllerID, ZoneNumber, Description, ForeColor, BackColor) values "
                   "(4, 0, '', 0, 16777215), (4, 6, '六区', 0, 65280), (4, 31, '三一', 255, 0)"),
    QStringLiteral("insert into repeaterinfo (ControllerID, SerialNumber, DeviceNumber, Description) "
                   "values (3, 1, '123456', '一楼显示盘'), (3, 2, '000002', '')"),
    QStringLiteral("insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzNumber, "
                   "MultiKzType, mkzProperty, Description) values (3, 1, 1, 1, '501001', 2, 1, '风机')"),
    QStringLiteral("insert into equationinfo (ControllerID, EquationID, Content) "
                   "values (3, 1, '001\t50100102\t=\t5010030200')"),
    QStringLiteral("update DeviceType set DeviceTypeName = '旧二', DeviceTypeNewName = '新二' "
                   "where DeviceTypeID = 2"),
};

class Va310EditingTest : public StartedWindowFixture
{
protected:
    void SetUp() override
    {
        StartedWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ClsControlInfoVa310::RegisterDriver();
        CopyIcons();
        Seed(kProject);
        if (HasFatalFailure())
            return;
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
        m_main->resize(1400, 900);
        m_main->show();
        ui::PopupMenu::SetPopupChooser([this](ui::PopupMenu& menu) -> std::optional<int> {
            popups.push_back(menu.Name());
            return chosen;
        });
    }
    void ReleaseRegistrations() override
    {
        ui::PopupMenu::SetPopupChooser(nullptr);
        ModPublic::g_objCopyPaste.m_zoneids.Clear();
        ModPublic::g_objCopyPaste.m_controller.reset();
        ControllerDrivers::Unregister(20);
        ControllerDrivers::Unregister(220);
    }

    static std::shared_ptr<ClsControlInfoVa310> Driver(int id)
    {
        return LoadedController<ClsControlInfoVa310>(id);
    }
    // Shows the pane of `kind` for the node (nodeKind, controller, number) as the tree routing does;
    // nothing is modified afterwards.
    static void Show(int id, const char* kind, const char* nodeKind, int number)
    {
        auto driver = Driver(id);
        ASSERT_NE(driver, nullptr) << id;
        // The tree routing first releases the editors of the controller shown before.
        if (ModPublic::g_curController) {
            ModPublic::g_curController->DisableAllEvnentControl();
            ModPublic::g_curController->NullAllEventControl();
        }
        auto tag = std::make_shared<ClsNodeType>();
        tag->SetNodeType(QString::fromLatin1(nodeKind), driver, static_cast<std::int16_t>(number));
        ModPublic::g_curController = driver;
        driver->SetContainer(QString::fromLatin1(kind), tag);
        QApplication::processEvents();
        ModPublic::g_bModified = false;
    }
    ui::FlexGrid& ShowLoop(int id)
    {
        Show(id, "DEVICES", "LOOP", 1);
        return *m_main->MSFGridDevicesDetail;
    }
    static ClsDevInfo& Device(int id, int onecode)
    {
        return **(*Driver(id)->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(onecode));
    }
    static ClsKeyInfo& Key(int number) { return **Driver(3)->handkeys().Item(NumberKey(number)); }
    static QString Cell(const ui::FlexGrid& grid, int row, int col)
    {
        return grid.TextMatrix(row, col).value_or(QStringLiteral("<none>"));
    }
    static void ExpectReleased(const ClsKeyInfo& key)
    {
        EXPECT_EQ(key.DeviceNumber(), QStringLiteral("000000"));
        EXPECT_EQ(key.DevAddress(), 0);
        EXPECT_EQ(key.Devtype(), 0);
        EXPECT_EQ(key.ModifyFlag(), RecordState::kModified);
    }

    std::vector<QString> popups;
    std::optional<int> chosen;
};
} // namespace

// The hand-key column offers "0" and 1..64; a pick releases the device's key and binds the picked
// one; a typed number above 64 is refused with its message and takes the edit back: the device is on
// the key it had before the edit.
TEST_F(Va310EditingTest, HandKeyColumnBindsOneKeyOfTheFlatList)
{
    ui::FlexGrid& grid = ShowLoop(3);
    ASSERT_EQ(Cell(grid, 1, 7), QStringLiteral("3"));
    ASSERT_TRUE(ClickCell(grid, 1, 7));
    ui::ComboBox& keys = *m_main->CmbDevicesDetailSwitchs;
    ASSERT_TRUE(keys.isVisible());
    ASSERT_EQ(keys.ListCount(), 65);
    EXPECT_EQ(keys.itemText(0), QStringLiteral("0"));
    EXPECT_EQ(keys.itemText(64), QStringLiteral("64"));
    // Placing the list changes nothing.
    EXPECT_EQ(Device(3, 1).ModifyFlag(), RecordState::kUnchanged);
    EXPECT_FALSE(ModPublic::g_bModified);

    EXPECT_EQ(PickComboItem(keys, QStringLiteral("5")), QString());
    EXPECT_EQ(Cell(grid, 1, 7), QStringLiteral("5"));
    ExpectReleased(Key(3));
    EXPECT_EQ(Key(5).DeviceNumber(), QStringLiteral("501001"));
    EXPECT_EQ(Key(5).DevAddress(), 1);
    EXPECT_EQ(Key(5).Devtype(), 2);
    EXPECT_EQ(Key(5).ModifyFlag(), RecordState::kModified);
    EXPECT_EQ(Device(3, 1).traycode(), 5);
    EXPECT_EQ(Device(3, 1).trayroad(), 1);
    EXPECT_EQ(Device(3, 1).traynum(), 1);
    EXPECT_EQ(Device(3, 1).ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);

    // Typed over the selected text: "6", then "65", refused: what the edit bound is taken back, so the
    // device is on key 3 again and key 5 is free.
    m_prompter->answerMsgBox(kKeyTooHigh, prompter::vbOK);
    QTest::keyClick(keys.lineEdit(), Qt::Key_A, Qt::ControlModifier);
    TypeText(&keys, QStringLiteral("65"));
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_EQ(keys.Text(), QStringLiteral("3"));
    EXPECT_EQ(Cell(grid, 1, 7), QStringLiteral("3"));
    EXPECT_EQ(Device(3, 1).traycode(), 3);
    EXPECT_EQ(Key(3).DeviceNumber(), QStringLiteral("501001"));
    EXPECT_EQ(Key(3).DevAddress(), 1);
    EXPECT_EQ(Key(5).DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ(Key(5).DevAddress(), 0);
}

// Each keystroke commits, and each commit starts from the rows as they were before the edit: typing "31"
// over device 2's key cell takes key 3 from device 1 with the "3", and the "31" (a key the list lacks)
// takes that back, so the edit binds nothing: device 1 keeps key 3 with its own description.
TEST_F(Va310EditingTest, KeyTakenOnTheWayToTheTypedKeyIsGivenBack)
{
    ui::FlexGrid& grid = ShowLoop(3);
    ui::ComboBox& keys = *m_main->CmbDevicesDetailSwitchs;
    Key(3).SetDescription(QStringLiteral("消防泵"));
    const int before = Device(3, 2).traycode();
    ASSERT_TRUE(ClickCell(grid, 2, 7));
    ASSERT_TRUE(keys.isVisible());
    EXPECT_EQ(ReplaceText(&keys, QStringLiteral("31")), QString());
    EXPECT_EQ(Key(3).DeviceNumber(), QStringLiteral("501001"));
    EXPECT_EQ(Key(3).DevAddress(), 1);
    EXPECT_EQ(Key(3).Description(), QStringLiteral("消防泵"));
    EXPECT_EQ(Device(3, 2).traycode(), before);
    EXPECT_EQ(Device(3, 1).traycode(), 3);
    EXPECT_EQ(Cell(grid, 1, 7), QStringLiteral("3"));
}

// Count up from key 63 over three rows: 63 and 64 are bound, the third row stays as it was; the key
// a counted device had before is released first.
TEST_F(Va310EditingTest, HandKeyCountStopsAfterTheLastKey)
{
    ui::FlexGrid& grid = ShowLoop(3);
    ASSERT_TRUE(ClickCell(grid, 1, 7));
    ASSERT_EQ(PickComboItem(*m_main->CmbDevicesDetailSwitchs, QStringLiteral("63")), QString());
    ASSERT_TRUE(SelectRows(grid, 1, 3, 7));
    chosen = 1; // 递增
    ASSERT_TRUE(ClickCell(grid, 3, 7, Qt::RightButton));
    ASSERT_EQ(popups, (std::vector<QString> { QStringLiteral("menuChangeNumber") }));
    EXPECT_EQ(Cell(grid, 1, 7), QStringLiteral("63"));
    EXPECT_EQ(Cell(grid, 2, 7), QStringLiteral("64"));
    EXPECT_EQ(Cell(grid, 3, 7), QStringLiteral("0"));
    EXPECT_EQ(Key(63).DevAddress(), 1);
    EXPECT_EQ(Key(64).DevAddress(), 2);
    EXPECT_EQ(Key(64).DeviceNumber(), QStringLiteral("501002"));
    EXPECT_EQ(Device(3, 2).traycode(), 64);
    EXPECT_EQ(Device(3, 3).traycode(), 0);
    EXPECT_EQ(Device(3, 3).ModifyFlag(), RecordState::kUnchanged);
    ExpectReleased(Key(3));

    // Clearing the column releases the keys.
    ASSERT_TRUE(SelectRows(grid, 1, 2, 7));
    chosen = 5; // 清空
    ASSERT_TRUE(ClickCell(grid, 2, 7, Qt::RightButton));
    EXPECT_EQ(Cell(grid, 1, 7), QStringLiteral("0"));
    EXPECT_EQ(Cell(grid, 2, 7), QStringLiteral("0"));
    EXPECT_EQ(Device(3, 1).traycode(), 0);
    ExpectReleased(Key(63));
    ExpectReleased(Key(64));
}

// The property column: a type-20 controller spins types up to 10 and lists the others; a 220 spins
// every two-digit type. The spinner cycles 0-9 and keeps 0; a typed 15 is held to 9.
TEST_F(Va310EditingTest, PropertySpinnerFollowsTheStandard)
{
    struct Case {
        int controller;
        int row;
        bool spinner;
    };
    for (const Case c : { Case { 4, 1, true }, Case { 4, 2, false }, Case { 3, 2, true }, Case { 3, 3, true } }) {
        SCOPED_TRACE(testing::Message() << c.controller << "/" << c.row);
        ui::FlexGrid& grid = ShowLoop(c.controller);
        ASSERT_TRUE(ClickCell(grid, c.row, 5));
        EXPECT_EQ(m_main->MebDevicesDetailCtrl->isVisible(), c.spinner);
        EXPECT_EQ(m_main->CmbDevicesDetailProp->isVisible(), !c.spinner);
    }
    ui::FlexGrid& grid = ShowLoop(3);
    ASSERT_TRUE(ClickCell(grid, 3, 5));
    ui::MaskEdBox& box = *m_main->MebDevicesDetailCtrl;
    EXPECT_EQ(ReplaceText(&box, QStringLiteral("15")), QString());
    EXPECT_EQ(Cell(grid, 3, 5), QStringLiteral("9"));
    EXPECT_EQ(Device(3, 3).DevProperty(), 9);
    m_main->UpdDevicesDetailCtrl->clickUp();
    EXPECT_EQ(box.Text(), QStringLiteral("000"));
    EXPECT_EQ(Cell(grid, 3, 5), QStringLiteral("0"));
    EXPECT_EQ(Device(3, 3).DevProperty(), 0);
    m_main->UpdDevicesDetailCtrl->clickDown();
    EXPECT_EQ(Cell(grid, 3, 5), QStringLiteral("9"));
}

// A type pick gives property 1 to a low type as to a high one, the name of the controller's standard,
// and the key bound to the device notes the type, flagged so that its save writes it.
TEST_F(Va310EditingTest, TypePickNamesByStandardAndUpdatesTheBoundKey)
{
    ui::FlexGrid& grid = ShowLoop(3);
    ASSERT_TRUE(ClickCell(grid, 1, 4));
    ui::ImageCombo& picker = *m_main->ImgCmbDevicesDetailDevType;
    ASSERT_TRUE(picker.isVisible());
    EXPECT_EQ(Device(3, 1).ModifyFlag(), RecordState::kUnchanged);
    QString item;
    for (int i = 0; i < picker.count(); ++i)
        if (picker.itemText(i).startsWith(QStringLiteral("02-")))
            item = picker.itemText(i);
    ASSERT_EQ(item, QStringLiteral("02-新二"));
    // The device and its key hold another type before the pick.
    Device(3, 1).SetDeviceType(5);
    Key(3).SetDevtype(5);
    EXPECT_EQ(PickComboItem(picker, item), QString());
    EXPECT_EQ(Device(3, 1).DeviceType(), 2);
    EXPECT_EQ(Device(3, 1).DeviceTypeName(), QStringLiteral("新二"));
    EXPECT_EQ(Device(3, 1).DevProperty(), 1);
    EXPECT_EQ(Cell(grid, 1, 5), QStringLiteral("1"));
    EXPECT_EQ(Key(3).Devtype(), 2);
    EXPECT_EQ(Key(3).ModifyFlag(), RecordState::kModified);
}

// Typed descriptions: the device grid keeps 7 characters; a multi-line description picked from the list
// is stored as its first 7 characters, as its panel keeps them, and the box and the cell show what is
// stored, the point flagged and the project modified.
TEST_F(Va310EditingTest, DescriptionsKeepTheFamilysLengths)
{
    ui::FlexGrid& grid = ShowLoop(3);
    ASSERT_TRUE(ClickCell(grid, 2, 6));
    EXPECT_EQ(ReplaceText(m_main->CmbDevicesDetailDescription, QStringLiteral("abcdefghij")), QString());
    EXPECT_EQ(Cell(grid, 2, 6), QStringLiteral("abcdefg"));
    EXPECT_EQ(Device(3, 2).Description(), QStringLiteral("abcdefg"));

    Show(3, "MULTIKZ", "MULTIKZ", 3);
    ui::FlexGrid& points = *m_main->MSFGridMultiKzDetail;
    ASSERT_TRUE(ClickCell(points, 1, 7));
    const QString twenty = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    m_main->CmbMultiKzDetailDescription->AddItem(twenty);
    EXPECT_EQ(PickComboItem(*m_main->CmbMultiKzDetailDescription, twenty), QString());
    EXPECT_EQ(m_main->CmbMultiKzDetailDescription->Text(), twenty.left(7));
    EXPECT_EQ(Cell(points, 1, 7), twenty.left(7));
    const ClsMultiKz& point = **Driver(3)->MultiKzs().Item(NumberKey(1));
    EXPECT_EQ(point.Description(), twenty.left(7));
    EXPECT_EQ(point.ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);
}

// The repeater grid: the code box writes six digits into the cell and the record, the description
// combo the description, and the count keeps 7 characters in cell and record.
TEST_F(Va310EditingTest, RepeaterCodesAndDescriptionsAreEdited)
{
    Show(3, "REPEATERS", "REPEATERS", 3);
    ui::FlexGrid& grid = *m_main->MSFGridRepeaterDetail;
    ClsRptInfo& first = **Driver(3)->Repeaters().Item(NumberKey(1));
    ClsRptInfo& second = **Driver(3)->Repeaters().Item(NumberKey(2));
    ASSERT_TRUE(ClickCell(grid, 2, 1));
    ui::MaskEdBox& code = *m_main->MEBRepeaterDetailDevNumber;
    ASSERT_TRUE(code.isVisible());
    EXPECT_EQ(second.ModifyFlag(), RecordState::kUnchanged);
    EXPECT_EQ(ReplaceText(&code, QStringLiteral("012345")), QString());
    EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("012345"));
    EXPECT_EQ(second.DeviceNumber(), QStringLiteral("012345"));
    EXPECT_EQ(second.ModifyFlag(), RecordState::kModified);

    ASSERT_TRUE(ClickCell(grid, 1, 2));
    EXPECT_EQ(ReplaceText(m_main->CmbRepeaterDetailDescription, QStringLiteral("ABCDEF1")), QString());
    EXPECT_EQ(first.Description(), QStringLiteral("ABCDEF1"));

    ASSERT_TRUE(SelectRows(grid, 1, 2, 2));
    chosen = 1; // 递增
    ASSERT_TRUE(ClickCell(grid, 2, 2, Qt::RightButton));
    EXPECT_EQ(Cell(grid, 1, 2), QStringLiteral("ABCDEF1"));
    EXPECT_EQ(Cell(grid, 2, 2), QStringLiteral("ABCDEF2"));
    EXPECT_EQ(second.Description(), QStringLiteral("ABCDEF2"));

    // The block menu on the code column.
    popups.clear();
    chosen.reset();
    ASSERT_TRUE(ClickCell(grid, 1, 1, Qt::RightButton));
    EXPECT_EQ(popups, (std::vector<QString> { QStringLiteral("menublockmodify") }));
}

// A count of the multi-line descriptions writes no text past the 7 characters a typed or picked one
// keeps: the row whose counted text would be longer keeps its own, in the cell and the point, so that
// what the grid holds goes to the panel and into a workbook and back.
TEST_F(Va310EditingTest, ACountOfMultiLineDescriptionsWritesNoTextPastSeven)
{
    Show(3, "MULTIKZ", "MULTIKZ", 3);
    ui::FlexGrid& points = *m_main->MSFGridMultiKzDetail;
    ASSERT_TRUE(ClickCell(points, 1, 7));
    // A picked text: the cell and the point keep 7 characters of it.
    const QString nine = QStringLiteral("一二三四五六七八9");
    m_main->CmbMultiKzDetailDescription->AddItem(nine);
    EXPECT_EQ(PickComboItem(*m_main->CmbMultiKzDetailDescription, nine), QString());
    EXPECT_EQ(Cell(points, 1, 7), nine.left(7));
    // Counted up, the text without a digit would gain one: "一二三四五六七1" is longer than the point keeps.
    ASSERT_TRUE(SelectRows(points, 1, 1, 7));
    chosen = 1; // 递增
    ASSERT_TRUE(ClickCell(points, 1, 7, Qt::RightButton));
    const ClsMultiKz& point = **Driver(3)->MultiKzs().Item(NumberKey(1));
    EXPECT_EQ(Cell(points, 1, 7), nine.left(7));
    EXPECT_EQ(point.Description(), nine.left(7));
    EXPECT_EQ(point.ModifyFlag(), RecordState::kModified);
}

// The equation list opens no menu; its odd columns take the term editor.
TEST_F(Va310EditingTest, EquationListOpensNoMenu)
{
    Show(3, "EQUATIONS", "EQUATIONS", 3);
    ui::FlexGrid& grid = *m_main->MSFEquationDetail;
    ASSERT_TRUE(ClickCell(grid, 1, 1, Qt::RightButton));
    EXPECT_TRUE(popups.empty());
    ASSERT_TRUE(ClickCell(grid, 1, 1));
    EXPECT_TRUE(m_main->TxtEquationDetailDevNumber->isVisible());
}

// Zones copied from one controller are pasted into another; a zone above 30 is skipped with its
// message, the others are pasted (a missing one created after its lower neighbour).
TEST_F(Va310EditingTest, ZonePasteSkipsZonesAboveThirty)
{
    Show(4, "ZONES", "ZONES", 4);
    ui::FlexGrid& source = *m_main->MSFGridZoneDetail;
    ASSERT_EQ(Cell(source, 2, 0), QStringLiteral("6"));
    ASSERT_EQ(Cell(source, 3, 0), QStringLiteral("31"));
    ASSERT_TRUE(SelectRows(source, 2, 3, 3));
    chosen = 1; // 拷贝
    ASSERT_TRUE(ClickCell(source, 3, 4, Qt::RightButton));
    ASSERT_EQ(ModPublic::g_objCopyPaste.m_zoneids.Count(), 2);

    Show(3, "ZONES", "ZONES", 3);
    ui::FlexGrid& target = *m_main->MSFGridZoneDetail;
    m_prompter->answerMsgBox(QStringLiteral("The maximal zone number is 30, so the zone 31 will be ignored"),
        prompter::vbOK);
    chosen = 2; // 粘贴
    ASSERT_TRUE(ClickCell(target, 1, 4, Qt::RightButton));
    EXPECT_EQ(m_prompter->shown().back().title, QStringLiteral("Information"));
    const ZoneCollection& zones = Driver(3)->zones();
    ASSERT_EQ(zones.Count(), 3);
    EXPECT_EQ((*zones.Item(3))->ZoneNumber(), 6);
    EXPECT_EQ((*zones.Item(3))->Description(), QStringLiteral("六区"));
    EXPECT_EQ((*zones.Item(3))->ModifyFlag(), RecordState::kNew);
    EXPECT_EQ(zones.Item(NumberKey(31)), nullptr);
    EXPECT_EQ(Cell(target, 3, 0), QStringLiteral("6"));
    EXPECT_TRUE(ModPublic::g_bModified);
}
