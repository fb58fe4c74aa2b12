// The TS4600's in-place editing in the started main window, driven as a user does: presses on the
// cells, picks from the lists, typed keys, the grid menus.
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "ImageCombo.h"
#include "MaskEdBox.h"
#include "PopupMenu.h"
#include "TS4600ViewsFixture.h"
#include "TextBox.h"
#include "UpDown.h"
#include "UserInput.h"

#include <QLineEdit>

namespace
{
using namespace userinput;

class TS4600EditingTest : public TS4600ViewsFixture
{
protected:
    void SetUp() override
    {
        TS4600ViewsFixture::SetUp();
        ui::PopupMenu::SetPopupChooser([this](ui::PopupMenu& menu) -> std::optional<int> {
            popups.push_back(menu.Name());
            return chosen;
        });
    }
    void TearDown() override
    {
        ui::PopupMenu::SetPopupChooser(nullptr);
        TS4600ViewsFixture::TearDown();
    }

    void StartUnit()
    {
        QStringList seed { Controller(1, kType, 12, 0, "漏电"), Loop(1, 1, "一号回路"), Zone(1, 0, "", 0, 0xFFFFFF),
            Zone(1, 7, "走廊", 255, 0xFFFFFF), Zone(1, 8, "大厅", 0, 0x00FF00) };
        for (int a = 1; a <= 6; ++a)
            seed << DeviceRow(1, { 1, a, 101, 7, true, a % 2, "010001", "漏电" });
        for (int k = 1; k <= 4; ++k)
            seed << Key(1, 1, 1, k, 1, "000000");
        Start(seed);
        ASSERT_NE(Unit(1), nullptr);
        m_main->resize(1400, 900);
        m_main->show();
        ModPublic::g_bModified = false;
    }
    // Unit 1 with loop 1, the loop `other` and four free keys on panel 1 of loop 1.
    static QStringList FreeKeysSeed(const QString& other)
    {
        QStringList seed { Controller(1, kType, 12, 0, "漏电"), Loop(1, 1, "一号回路"), other,
            Zone(1, 0, "", 0, 0xFFFFFF) };
        for (int k = 1; k <= 4; ++k)
            seed << Key(1, 1, 1, k, 1, "000000");
        return seed;
    }
    ui::FlexGrid& ShowLoop()
    {
        ShowUnit(1, QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
        ModPublic::g_bModified = false;
        return *m_main->MSFGridDevicesDetail;
    }
    ui::FlexGrid& ShowPanel()
    {
        ShowUnit(1, QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 11);
        ModPublic::g_bModified = false;
        return *m_main->MSFGridHandKeyDetail;
    }
    ClsDevInfo& Device(int onecode)
    {
        return **(*Unit(1)->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(onecode));
    }
    ClsKeyInfo& PanelKey(int id) { return **Unit(1)->handkeys().Item(NumberKey(id)); }

    std::vector<QString> popups;
    std::optional<int> chosen;
};
} // namespace

TEST_F(TS4600EditingTest, PropertyPressPicksTheCellsEntryAndAPickSetsTheSelection)
{
    StartUnit();
    ui::FlexGrid& grid = ShowLoop();
    // Row 1 holds property 1: its entry is picked, which commits the cell's own value and so changes
    // nothing.
    ASSERT_TRUE(ClickCell(grid, 1, 5));
    ui::ComboBox& combo = *m_main->CmbDevicesDetailProp;
    ASSERT_TRUE(combo.isVisible());
    EXPECT_EQ(combo.Text(), QStringLiteral("1-禁止"));
    EXPECT_EQ(Device(1).ModifyFlag(), RecordState::kUnchanged);
    EXPECT_FALSE(ModPublic::g_bModified);

    ASSERT_TRUE(SelectRows(grid, 2, 4, 5));
    ASSERT_EQ(grid.Row(), 2);
    ASSERT_EQ(grid.RowSel(), 4);
    ASSERT_TRUE(combo.isVisible());
    EXPECT_EQ(PickComboItem(combo, QStringLiteral("1-禁止")), QString());
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(grid.TextMatrix(r, 5), QStringLiteral("1-禁止")) << r;
        EXPECT_EQ(Device(r).DevProperty(), 1) << r;
    }
    EXPECT_EQ(Device(5).DevProperty(), 1); // outside the selection: as loaded (5 % 2)
    EXPECT_EQ(Device(6).DevProperty(), 0);
}

TEST_F(TS4600EditingTest, TypePickGivesTheSelectionThePanelsCodePlusOneHundred)
{
    StartUnit();
    ui::FlexGrid& grid = ShowLoop();
    ASSERT_TRUE(SelectRows(grid, 2, 3, 4));
    ui::ImageCombo& picker = *m_main->ImgCmbDevicesDetailDevType;
    ASSERT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.Text(), QStringLiteral("01-漏电探测器"));
    ASSERT_EQ(grid.RowSel(), 3);
    EXPECT_EQ(PickComboItem(picker, QStringLiteral("02-温度探测器")), QString());
    for (int r : { 2, 3 }) {
        EXPECT_EQ(grid.TextMatrix(r, 4), QStringLiteral("02-温度探测器")) << r;
        EXPECT_EQ(Device(r).DeviceType(), 102) << r;
        EXPECT_EQ(Device(r).DeviceTypeName(), QStringLiteral("温度探测器")) << r;
        EXPECT_EQ(Device(r).DevProperty(), r % 2) << r; // the property stays
        EXPECT_EQ(Device(r).ModifyFlag(), RecordState::kModified) << r;
    }
    EXPECT_EQ(Device(4).DeviceType(), 101);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.RowSel(), 3);
}

TEST_F(TS4600EditingTest, ZonePickRegistersAndNoZoneUnregisters)
{
    StartUnit();
    ui::FlexGrid& grid = ShowLoop();
    ASSERT_TRUE(ClickCell(grid, 3, 3));
    ui::ComboBox& zones = *m_main->CmbDevicesDetailZones;
    EXPECT_EQ(PickComboItem(zones, QStringLiteral("?\?\?-未定义")), QString());
    EXPECT_FALSE(Device(3).RegisteredFlag());
    EXPECT_EQ(Device(3).ZoneNumber(), 0);
    EXPECT_EQ(grid.cellState(3, 1)->backColor, 0xFFFFFFu);
    EXPECT_EQ(PickComboItem(zones, QStringLiteral("008-大厅")), QString());
    EXPECT_TRUE(Device(3).RegisteredFlag());
    EXPECT_EQ(Device(3).ZoneNumber(), 8);
    EXPECT_EQ(grid.cellState(3, 1)->backColor, 0x00FF00u);
}

// A device description holds what the panel's description field keeps, seven characters whether
// Chinese or not: the box refuses an 8th where it is typed, the cell and the device keep the first
// seven. Key descriptions keep 32 characters, zone descriptions 7.
TEST_F(TS4600EditingTest, TypedDescriptionsKeepSevenCharactersOnDevicesAndZonesAndThirtyTwoOnKeys)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "ABCDEFG" },
        { "一楼大厅东侧门口走廊", "一楼大厅东侧门" },
        { "B1 泵房ABCD", "B1 泵房AB" },
        { "1234567", "1234567" },
    };
    StartUnit();
    ui::FlexGrid& grid = ShowLoop();
    ui::ComboBox& description = *m_main->CmbDevicesDetailDescription;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString kept = QString::fromUtf8(c.kept);
        ASSERT_TRUE(ClickCell(grid, 2, 6));
        ASSERT_TRUE(description.isVisible());
        EXPECT_EQ(ReplaceText(&description, QString::fromUtf8(c.typed)), QString());
        EXPECT_EQ(description.Text(), kept);
        EXPECT_EQ(grid.TextMatrix(2, 6), kept);
        EXPECT_EQ(Device(2).Description(), kept);
    }
    EXPECT_EQ(Device(1).Description(), QStringLiteral("漏电"));

    // A longer text stored before: the box placed over it shows it whole and cuts nothing, and a
    // character typed after it is refused.
    const QString stored = QStringLiteral("一楼大厅东侧门口走廊");
    Device(3).SetDescription(stored);
    grid.SetTextMatrix(3, 6, stored);
    ModPublic::g_bModified = false;
    ASSERT_TRUE(ClickCell(grid, 3, 6));
    EXPECT_EQ(grid.TextMatrix(3, 6), stored);
    EXPECT_EQ(Device(3).Description(), stored);
    EXPECT_EQ(description.Text(), stored);
    QTest::keyClick(description.lineEdit(), Qt::Key_End);
    TypeText(&description, QStringLiteral("东"));
    EXPECT_EQ(description.Text(), stored);
    EXPECT_EQ(Device(3).Description(), stored);
    EXPECT_FALSE(ModPublic::g_bModified);

    const QString forty = QString(40, QLatin1Char('x'));
    ui::FlexGrid& keyGrid = ShowPanel();
    ASSERT_TRUE(ClickCell(keyGrid, 1, 6));
    EXPECT_EQ(ReplaceText(m_main->CmbHandKeyDetailDescription, forty), QString());
    EXPECT_EQ(keyGrid.TextMatrix(1, 6), forty.left(32));
    EXPECT_EQ(PanelKey(keyGrid.TextMatrix(1, 0).value_or(QString()).toInt()).Description(), forty.left(32));

    ShowUnit(1, QStringLiteral("ZONES"), QStringLiteral("ZONES"), 1);
    ui::FlexGrid& zoneGrid = *m_main->MSFGridZoneDetail;
    ASSERT_TRUE(ClickCell(zoneGrid, 2, 3));
    EXPECT_EQ(ReplaceText(m_main->CmbZoneDetailDescription, QStringLiteral("0123456789")), QString());
    EXPECT_EQ(zoneGrid.TextMatrix(2, 3), QStringLiteral("0123456"));
    EXPECT_EQ(zoneGrid.TextMatrix(2, 4), QStringLiteral("0123456"));
    EXPECT_EQ((*Unit(1)->zones().Item(NumberKey(7)))->Description(), QStringLiteral("0123456"));
}

// A device code typed over several selected keys goes to the current row's key alone: one key names one
// device, and the other selected keys keep what they hold.
TEST_F(TS4600EditingTest, KeyCodeTypedGoesToTheCurrentRowsKeyAlone)
{
    StartUnit();
    ui::FlexGrid& grid = ShowPanel();
    ASSERT_EQ(grid.Rows(), 5);
    ASSERT_TRUE(SelectRows(grid, 1, 3, 5));
    ui::TextBox& box = *m_main->TxtHandKeyDetailDeviceNumber;
    ASSERT_TRUE(box.isVisible());
    ASSERT_EQ(grid.Row(), 1);
    ASSERT_EQ(grid.RowSel(), 3);
    // The code of the loop's first device (type 101): the current key takes its address and the panel's
    // code of its type.
    EXPECT_EQ(ReplaceText(&box, QStringLiteral("10001")), QString());
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(grid.TextMatrix(1, 5), QStringLiteral("010001"));
    EXPECT_EQ(PanelKey(1).DeviceNumber(), QStringLiteral("010001"));
    // The type cell as the pane is built: the catalogue entry's own number.
    EXPECT_EQ(grid.TextMatrix(1, 4).value_or(QString()).left(4), QStringLiteral("101-"));
    EXPECT_EQ(PanelKey(1).DevAddress(), 1);
    EXPECT_EQ(PanelKey(1).Devtype(), 1);
    for (int r : { 2, 3 }) {
        EXPECT_EQ(grid.TextMatrix(r, 5), QStringLiteral("000000")) << r;
        EXPECT_EQ(PanelKey(r).DeviceNumber(), QStringLiteral("000000")) << r;
        EXPECT_EQ(PanelKey(r).ModifyFlag(), RecordState::kUnchanged) << r;
    }
    // A code no device holds: the current key keeps no address and no type of that device.
    ASSERT_TRUE(SelectRows(grid, 1, 3, 5));
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(ReplaceText(&box, QStringLiteral("1A")), QString());
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(grid.TextMatrix(1, 5), QStringLiteral("00001*"));
    EXPECT_EQ(grid.TextMatrix(1, 4).value_or(QString()).left(3), QStringLiteral("00-"));
    EXPECT_EQ(PanelKey(1).DeviceNumber(), QStringLiteral("00001*"));
    EXPECT_EQ(PanelKey(1).DevAddress(), 0);
    EXPECT_EQ(PanelKey(1).Devtype(), 0);
    EXPECT_EQ(PanelKey(1).ModifyFlag(), RecordState::kModified);
    for (int r : { 2, 3, 4 })
        EXPECT_EQ(PanelKey(r).DeviceNumber(), QStringLiteral("000000")) << r;
}

// A double-click in the placed code box while the grid's current row is the header does nothing: the
// box stays, no picker opens and the key keeps its code.
TEST_F(TS4600EditingTest, CodeBoxDoubleClickWithTheHeaderRowCurrentDoesNothing)
{
    StartUnit();
    ui::FlexGrid& grid = ShowPanel();
    ASSERT_TRUE(ClickCell(grid, 2, 5));
    ui::TextBox& box = *m_main->TxtHandKeyDetailDeviceNumber;
    ASSERT_TRUE(box.isVisible());
    ModPublic::g_bModified = false;
    grid.SetRow(0);
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(PanelKey(2).DeviceNumber(), QStringLiteral("000000"));
    EXPECT_FALSE(ModPublic::g_bModified);
}

// The loop, panel and key numbers are taken as typed where a panel holds the key: a loop the unit has,
// a panel from 1 to 4, a key number from 1 to 64. Any other number (999 typed reads 255) is refused with
// a message, the cell showing the key's own number again, as is a number that would put the key where
// another key of the panel is (the same loop, panel and key number); an emptied box moves nothing. The
// spinners cycle from 0, which no key takes: up from the top gives 0 and moves nothing, down from 0
// gives the top.
TEST_F(TS4600EditingTest, KeyNumbersAreTakenAsTypedUnlessAnotherKeyHasThem)
{
    StartUnit();
    ui::FlexGrid& grid = ShowPanel();
    ASSERT_TRUE(ClickCell(grid, 2, 3));
    ui::MaskEdBox& box = *m_main->MebHandKeyDetailCtrl;
    ASSERT_TRUE(box.isVisible());
    ASSERT_TRUE(m_main->UpdHandKeyDetailCtrl->isVisible());
    const QString noLoop = QStringLiteral("这个回路不存在");
    const QString noPanel = QStringLiteral("手动盘号应在1到4之间");
    const QString noKey = QStringLiteral("手动键号应在1到64之间");
    struct Case {
        int col;
        const char* typed;
        const char* cell;
        const QString* refusal;
    };
    // Each number ends with Enter, which is when a refusal is shown.
    const Case cases[] = { { 3, "70", "2", &noKey }, { 3, "0", "2", &noKey }, { 3, "999", "2", &noKey },
        { 3, "", "2", nullptr }, { 3, "64", "64", nullptr }, { 3, "65", "64", &noKey }, { 1, "0", "1", &noLoop },
        { 1, "2", "1", &noLoop }, { 1, "1", "1", nullptr }, { 2, "0", "1", &noPanel }, { 2, "9", "1", &noPanel },
        { 2, "5", "1", &noPanel }, { 2, "4", "4", nullptr } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(ClickCell(grid, 2, c.col));
        EXPECT_EQ(ReplaceText(&box, QString::fromLatin1(c.typed)), QString());
        if (c.refusal)
            m_prompter->answerMsgBox(*c.refusal, prompter::vbOK);
        const std::size_t shownBefore = m_prompter->shown().size();
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(grid.TextMatrix(2, c.col), QString::fromLatin1(c.cell));
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        // A refusal is captioned as the pane's other boxes are.
        if (c.refusal && m_prompter->shown().size() > shownBefore) {
            EXPECT_EQ(m_prompter->shown().back().title, QStringLiteral("提示"));
        }
    }
    EXPECT_EQ(PanelKey(2).KeyNum(), 64);
    EXPECT_EQ(PanelKey(2).loopnum(), 1);
    EXPECT_EQ(PanelKey(2).panelnum(), 4);
    EXPECT_EQ(PanelKey(2).ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);

    // Key 3 cannot take key 4's number; it keeps its own.
    ASSERT_TRUE(ClickCell(grid, 3, 3));
    EXPECT_EQ(ReplaceText(&box, QStringLiteral("4")), QString());
    m_prompter->answerMsgBox(QStringLiteral("这个手动键已经存在"), prompter::vbOK);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_EQ(grid.TextMatrix(3, 3), QStringLiteral("3"));
    EXPECT_EQ(PanelKey(3).KeyNum(), 3);
    EXPECT_EQ(PanelKey(4).KeyNum(), 4);

    // The panel column: the arrows cycle 0..4; 0 is passed over (no key takes it, nothing is said
    // while the arrows go on).
    ASSERT_TRUE(ClickCell(grid, 2, 2));
    m_main->UpdHandKeyDetailCtrl->clickUp();
    EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("4"));
    EXPECT_EQ(PanelKey(2).panelnum(), 4);
    m_main->UpdHandKeyDetailCtrl->clickDown();
    EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("4"));
    m_main->UpdHandKeyDetailCtrl->clickDown();
    EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("3"));
    EXPECT_EQ(PanelKey(2).panelnum(), 3);
    // The key column cycles 0..64, 0 passed over as well.
    ASSERT_TRUE(ClickCell(grid, 2, 3));
    ASSERT_EQ(ReplaceText(&box, QStringLiteral("64")), QString());
    m_main->UpdHandKeyDetailCtrl->clickUp();
    EXPECT_EQ(grid.TextMatrix(2, 3), QStringLiteral("64"));
    EXPECT_EQ(PanelKey(2).KeyNum(), 64);
    m_main->UpdHandKeyDetailCtrl->clickDown();
    EXPECT_EQ(grid.TextMatrix(2, 3), QStringLiteral("64"));
    m_main->UpdHandKeyDetailCtrl->clickDown();
    EXPECT_EQ(grid.TextMatrix(2, 3), QStringLiteral("63"));
    EXPECT_EQ(PanelKey(2).KeyNum(), 63);
    // The loop column's arrows reach loops the unit lacks: refused once the edit ends (Enter), the
    // key staying on loop 1.
    ASSERT_TRUE(ClickCell(grid, 2, 1));
    m_main->UpdHandKeyDetailCtrl->clickUp();
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("1"));
    m_prompter->answerMsgBox(noLoop, prompter::vbOK);
    QTest::keyClick(m_main->MebHandKeyDetailCtrl, Qt::Key_Return);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("1"));
    EXPECT_EQ(PanelKey(2).loopnum(), 1);
}

// Block fill of the description column by the "Change Number" menu. A row whose counted text would be
// longer than the 7 characters the panel keeps keeps its text (the count still moves on).
TEST_F(TS4600EditingTest, CountMenuFillsTheSelectedDescriptions)
{
    struct Case {
        const char* start;
        int item; // 1 up, 3 down, 5 clear
        int from;
        int to;
        std::vector<const char*> texts; // rows from..to in order of the walk
    };
    const Case cases[] = {
        { "ABCDEF8", 1, 1, 4, { "ABCDEF8", "ABCDEF9", "漏电", "漏电" } },
        { "一二三四五六9", 1, 2, 3, { "一二三四五六9", "漏电" } },
        { "烟感", 1, 1, 3, { "烟感1", "烟感2", "烟感3" } },
        { "A007B", 1, 2, 4, { "A007B", "A008B", "A009B" } },
        { "1234567", 1, 1, 2, { "1234567", "1234568" } },
        { "L02", 3, 1, 4, { "L02", "L01", "L00", "L00" } },
        { "L9", 1, 4, 2, { "L9", "L10", "L11" } }, // dragged upwards: from row 4 up to row 2
        { "x", 5, 1, 3, { "", "", "" } },
    };
    StartUnit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        ui::FlexGrid& grid = ShowLoop();
        Device(c.from).SetDescription(QString::fromUtf8(c.start));
        grid.SetTextMatrix(c.from, 6, QString::fromUtf8(c.start));
        ASSERT_TRUE(SelectRows(grid, c.from, c.to, 6));
        ASSERT_EQ(grid.Row(), c.from);
        ASSERT_EQ(grid.RowSel(), c.to);
        chosen = c.item;
        popups.clear();
        ASSERT_TRUE(ClickCell(grid, c.from, 6, Qt::RightButton));
        ASSERT_EQ(popups.size(), 1u);
        const int step = c.to >= c.from ? 1 : -1;
        int r = c.from;
        for (const char* text : c.texts) {
            EXPECT_EQ(grid.TextMatrix(r, 6), QString::fromUtf8(text)) << r;
            EXPECT_EQ(Device(r).Description(), QString::fromUtf8(text)) << r;
            r += step;
        }
    }
}

// A key given another loop or panel takes its stored row along: after the save the key's ID is stored
// once, under its new place, whether the pane's "save" or the unit's whole save wrote it, and the
// restarted tool finds it there alone.
TEST_F(TS4600EditingTest, AKeyMovedToAnotherLoopOrPanelMovesItsRow)
{
    struct Case {
        const char* how;
        int col; // 1 loop, 2 panel
        const char* typed;
        int loop;
        int panel;
        bool wholeSave;
    };
    const Case cases[] = {
        { "loop, pane save", 1, "2", 2, 1, false },
        { "loop, whole save", 1, "2", 2, 1, true },
        { "panel, pane save", 2, "2", 1, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QStringList seed { Controller(1, kType, 12, 0, "漏电"), Loop(1, 1, "一号回路"), Loop(1, 2, "二号回路"),
            Zone(1, 0, "", 0, 0xFFFFFF), DeviceRow(1, { 1, 1, 101, 0, true, 1, "010001", "漏电" }) };
        for (int k = 1; k <= 4; ++k)
            seed << Key(1, 1, 1, k, 1, "000000");
        // A second panel on loop 1 and one on loop 2, whose keys have other IDs.
        for (int k = 5; k <= 6; ++k)
            seed << Key(1, 1, 2, k, 1, "000000") << Key(1, 2, 1, k, 1, "000000");
        StartAfresh(seed);
        ASSERT_NE(Unit(1), nullptr);
        ui::FlexGrid& grid = ShowPanel();
        ASSERT_EQ(grid.TextMatrix(2, 0), QStringLiteral("2"));
        ASSERT_TRUE(ClickCell(grid, 2, c.col));
        EXPECT_EQ(ReplaceText(m_main->MebHandKeyDetailCtrl, QString::fromLatin1(c.typed)), QString());
        ASSERT_EQ(PanelKey(2).loopnum(), c.loop);
        ASSERT_EQ(PanelKey(2).panelnum(), c.panel);
        if (c.wholeSave)
            ASSERT_TRUE(Unit(1)->Save());
        else
            ASSERT_TRUE(PressToolbarButton(*m_main->TLBHandKeyDetail, QStringLiteral("save")));
        const auto rowsOfKey2 = [] {
            return Stored(QStringLiteral("select count(*) from keyinfo where controllerid = 1 and id = 2"));
        };
        EXPECT_EQ(rowsOfKey2(), QStringLiteral("1"));
        EXPECT_EQ(Stored(QStringLiteral("select loopnum * 10 + panelnum from keyinfo where controllerid = 1 and id = 2")),
            QString::number(c.loop * 10 + c.panel));
        EXPECT_EQ(Stored(QStringLiteral("select count(*) from keyinfo where controllerid = 1")), QStringLiteral("8"));

        // After a restart the key is found at its new place only; a save changes nothing more.
        Restart();
        ASSERT_NE(Unit(1), nullptr);
        const auto keyOfPanel = [](int loop, int panel, int id) -> std::shared_ptr<ClsKeyInfo> {
            const std::shared_ptr<ClsLoopInfo>* l = Unit(1)->loops().Item(NumberKey(loop));
            if (!l || !*l || (*l)->handkeys().Count() < panel)
                return nullptr;
            const auto* found = (*(*l)->handkeys().Item(panel))->Item(NumberKey(id));
            return found ? *found : nullptr;
        };
        EXPECT_NE(keyOfPanel(c.loop, c.panel, 2), nullptr);
        EXPECT_EQ(keyOfPanel(1, 1, 2), nullptr);
        ASSERT_TRUE(Unit(1)->Save());
        EXPECT_EQ(rowsOfKey2(), QStringLiteral("1"));
    }
}

// A loop the unit lacks or a panel number outside 1 to 4, typed over selected keys, is refused with a message:
// every key keeps its place, in the grid, in memory, in the stored rows after the save and after a
// restart.
TEST_F(TS4600EditingTest, AKeyIsNeverMovedWhereTheUnitCannotFindIt)
{
    const QStringList seed = FreeKeysSeed(Loop(1, 2, "二号回路"));
    StartAfresh(seed);
    ASSERT_NE(Unit(1), nullptr);
    ui::FlexGrid& grid = ShowPanel();
    struct Case {
        int col; // 1 loop, 2 panel
        const char* typed;
        const char* message;
    };
    const Case cases[] = { { 1, "3", "这个回路不存在" }, { 1, "0", "这个回路不存在" }, { 1, "7", "这个回路不存在" },
        { 2, "0", "手动盘号应在1到4之间" }, { 2, "5", "手动盘号应在1到4之间" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(SelectRows(grid, 2, 3, c.col));
        EXPECT_EQ(ReplaceText(m_main->MebHandKeyDetailCtrl, QString::fromLatin1(c.typed)), QString());
        m_prompter->answerMsgBox(QString::fromUtf8(c.message), prompter::vbOK);
        QTest::keyClick(m_main->MebHandKeyDetailCtrl, Qt::Key_Return);
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        for (int r : { 2, 3 }) {
            EXPECT_EQ(grid.TextMatrix(r, c.col), QStringLiteral("1")) << r;
            EXPECT_EQ(PanelKey(r).loopnum(), 1) << r;
            EXPECT_EQ(PanelKey(r).panelnum(), 1) << r;
        }
    }
    ModPublic::g_bModified = true;
    ASSERT_TRUE(PressToolbarButton(*m_main->TLBHandKeyDetail, QStringLiteral("save")));
    ASSERT_TRUE(Unit(1)->Save());
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from keyinfo where controllerid = 1 and loopnum = 1 and panelnum = 1")),
        QStringLiteral("4"));
    Restart();
    ASSERT_NE(Unit(1), nullptr);
    const std::shared_ptr<ClsLoopInfo>* loop = Unit(1)->loops().Item(NumberKey(1));
    ASSERT_TRUE(loop && *loop);
    ASSERT_EQ((*loop)->handkeys().Count(), 1);
    EXPECT_EQ((*(*loop)->handkeys().Item(1))->Count(), 4);
}

// A panel above 4 or a key number above 64 that the project stores already loads and shows as it is:
// the number box placed over it says nothing and changes nothing, nor does typing the number again. A
// number typed anew is held to 1-64 like any other, and a key number in that range is taken.
TEST_F(TS4600EditingTest, NumbersStoredOutsideTheTypedRangeStandUntilRetyped)
{
    StartAfresh({ Controller(1, kType, 12, 0, "漏电"), Loop(1, 1, "一号回路"), Zone(1, 0, "", 0, 0xFFFFFF),
        Key(1, 1, 5, 1, 1, "000000"),
        QStringLiteral("INSERT INTO keyinfo(ID, ControllerID, loopnum, panelnum, KeyNum, Devtype, DeviceNumber) "
                       "VALUES (2, 1, 1, 5, 70, 1, '000000')") });
    ASSERT_NE(Unit(1), nullptr);
    ShowUnit(1, QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 15);
    ModPublic::g_bModified = false;
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    ASSERT_EQ(grid.TextMatrix(2, 0), QStringLiteral("2"));
    ASSERT_EQ(grid.TextMatrix(2, 2), QStringLiteral("5"));
    ASSERT_EQ(grid.TextMatrix(2, 3), QStringLiteral("70"));
    ui::MaskEdBox& box = *m_main->MebHandKeyDetailCtrl;
    for (int col : { 2, 3 }) {
        SCOPED_TRACE(col);
        ASSERT_TRUE(ClickCell(grid, 2, col));
        ASSERT_TRUE(box.isVisible());
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(ReplaceText(&box, grid.TextMatrix(2, col).value_or(QString())), QString());
        QTest::keyClick(&box, Qt::Key_Return);
    }
    ASSERT_TRUE(ClickCell(grid, 1, 4));
    EXPECT_TRUE(m_prompter->shown().empty());
    EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("5"));
    EXPECT_EQ(grid.TextMatrix(2, 3), QStringLiteral("70"));
    EXPECT_EQ(PanelKey(2).panelnum(), 5);
    EXPECT_EQ(PanelKey(2).KeyNum(), 70);

    ASSERT_TRUE(ClickCell(grid, 2, 3));
    EXPECT_EQ(ReplaceText(&box, QStringLiteral("65")), QString());
    m_prompter->answerMsgBox(QStringLiteral("手动键号应在1到64之间"), prompter::vbOK);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_EQ(grid.TextMatrix(2, 3), QStringLiteral("70"));
    EXPECT_EQ(PanelKey(2).KeyNum(), 70);
    EXPECT_EQ(ReplaceText(&box, QStringLiteral("2")), QString());
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    EXPECT_EQ(grid.TextMatrix(2, 3), QStringLiteral("2"));
    EXPECT_EQ(PanelKey(2).KeyNum(), 2);
    EXPECT_EQ(PanelKey(2).panelnum(), 5);
}

// A loop, panel or key number is checked once it is typed whole: the edit ends with Enter or by leaving
// the cell. A number on its way (the "2" of loop 25 on a unit without loop 2, the "1" of key 14 beside
// key 1) says nothing and moves nothing; one refused when the edit ends is said once, and every
// selected key goes back to the place it had when the edit began, also after a first digit that was a
// place of its own (the "2" of loop 20 on a unit with loop 2 and without loop 20).
TEST_F(TS4600EditingTest, KeyPlaceIsCheckedWhenTheNumberIsTypedWhole)
{
    QStringList seed = FreeKeysSeed(Loop(1, 25, "二五回路"));
    StartAfresh(seed);
    ASSERT_NE(Unit(1), nullptr);
    ui::FlexGrid& grid = ShowPanel();
    ui::MaskEdBox& box = *m_main->MebHandKeyDetailCtrl;
    const QString noLoop = QStringLiteral("这个回路不存在");
    const QString keyExists = QStringLiteral("这个手动键已经存在");
    struct Case {
        int col; // 1 loop, 3 key
        const char* typed;
        const QString* refusal; // said when the edit ends
        bool enter; // the edit ends with Enter, otherwise with a press on another cell
        int loop; // key 2's place afterwards
        int key;
    };
    const Case cases[] = {
        { 1, "25", nullptr, true, 25, 2 },
        { 1, "1", nullptr, true, 1, 2 },
        { 3, "14", nullptr, true, 1, 14 },
        { 3, "2", nullptr, false, 1, 2 },
        { 1, "3", &noLoop, true, 1, 2 },
        { 1, "3", &noLoop, false, 1, 2 },
        { 3, "1", &keyExists, false, 1, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + " " + c.typed + (c.enter ? " Enter" : " leave"));
        ASSERT_TRUE(ClickCell(grid, 2, c.col));
        ASSERT_TRUE(box.isVisible());
        // No box is answered while typing: any message on the way fails the test.
        EXPECT_EQ(ReplaceText(&box, QString::fromLatin1(c.typed)), QString());
        if (c.refusal)
            m_prompter->answerMsgBox(*c.refusal, prompter::vbOK);
        if (c.enter)
            QTest::keyClick(&box, Qt::Key_Return);
        else
            ASSERT_TRUE(ClickCell(grid, 4, 2));
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        EXPECT_EQ(PanelKey(2).loopnum(), c.loop);
        EXPECT_EQ(PanelKey(2).KeyNum(), c.key);
        EXPECT_EQ(grid.TextMatrix(2, 1), QString::number(c.loop));
        EXPECT_EQ(grid.TextMatrix(2, 3), QString::number(c.key));
    }

    // With loop 2 there, its "2" moves the keys at once; loop 20 then refused puts them back on loop 1.
    StartAfresh(seed << Loop(1, 2, "二号回路"));
    ASSERT_NE(Unit(1), nullptr);
    ui::FlexGrid& again = ShowPanel();
    ASSERT_TRUE(SelectRows(again, 2, 3, 1));
    ui::MaskEdBox& loopBox = *m_main->MebHandKeyDetailCtrl;
    EXPECT_EQ(ReplaceText(&loopBox, QStringLiteral("2")), QString());
    EXPECT_EQ(PanelKey(2).loopnum(), 2);
    EXPECT_EQ(PanelKey(3).loopnum(), 2);
    EXPECT_EQ(ReplaceText(&loopBox, QStringLiteral("20")), QString());
    m_prompter->answerMsgBox(noLoop, prompter::vbOK);
    QTest::keyClick(&loopBox, Qt::Key_Return);
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
    for (int r : { 2, 3 }) {
        EXPECT_EQ(PanelKey(r).loopnum(), 1) << r;
        EXPECT_EQ(again.TextMatrix(r, 1), QStringLiteral("1")) << r;
    }
}

// The count menu counts the column it was opened over, whatever column the selection was made in:
// with rows selected in the code column and the menu opened over a description, the descriptions are
// counted into the cells and the devices, the codes stay as they were, and the save stores just that.
TEST_F(TS4600EditingTest, CountMenuCountsTheColumnItWasOpenedOver)
{
    QStringList seed { Controller(1, kType, 12, 0, "漏电"), Loop(1, 1, "一号回路"), Zone(1, 0, "", 0, 0xFFFFFF) };
    for (int a = 1; a <= 4; ++a)
        seed << DeviceRow(1, { 1, a, 101, 0, true, 1, qPrintable(QStringLiteral("01000%1").arg(a)), "漏电" });
    StartAfresh(seed);
    ui::FlexGrid& grid = ShowLoop();
    ASSERT_TRUE(SelectRows(grid, 1, 3, 1));
    ASSERT_EQ(grid.Col(), 1);
    ASSERT_EQ(grid.RowSel(), 3);
    chosen = 1;
    popups.clear();
    ASSERT_TRUE(ClickCell(grid, 1, 6, Qt::RightButton));
    ASSERT_EQ(popups.size(), 1u);
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        const QString counted = QStringLiteral("漏电") + QString::number(r);
        const QString code = QStringLiteral("01000%1").arg(r);
        EXPECT_EQ(grid.TextMatrix(r, 1), code);
        EXPECT_EQ(grid.TextMatrix(r, 6), counted);
        EXPECT_EQ(Device(r).Description(), counted);
        EXPECT_EQ(Device(r).DeviceNumber(), code);
    }
    EXPECT_EQ(grid.TextMatrix(4, 6), QStringLiteral("漏电"));
    ASSERT_TRUE(PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("save")));
    EXPECT_EQ(Stored(QStringLiteral("select Description from deviceinfo where controllerid = 1 and onecode = 2")),
        QStringLiteral("漏电2"));
    EXPECT_EQ(Stored(QStringLiteral("select DeviceNumber from deviceinfo where controllerid = 1 and onecode = 2")),
        QStringLiteral("010002"));
}
// Block fill of the descriptions on the hand-key and zone panes, by the unit's own driver: the texts go
// into the grid and into the key or zone record (a zone's sample cell too), each record marked
// changed; a zone's count writes no text past the 7 characters a zone keeps (the row keeps its own).
TEST_F(TS4600EditingTest, CountMenuFillsKeyAndZoneDescriptions)
{
    struct Case {
        const char* pane;
        const char* start;
        int item; // 1 up, 3 down, 5 clear
        int from;
        int to;
        std::vector<const char*> texts; // rows from..to
    };
    const Case cases[] = {
        { "HANDKEYS", "按键8", 1, 1, 3, { "按键8", "按键9", "按键10" } },
        { "HANDKEYS", "K03", 3, 2, 4, { "K03", "K02", "K01" } },
        { "HANDKEYS", "x", 5, 1, 2, { "", "" } },
        { "HANDKEYS", "ABCDEF9", 1, 1, 2, { "ABCDEF9", "ABCDEF10" } }, // keys keep longer texts
        { "ZONES", "区9", 1, 1, 3, { "区9", "区10", "区11" } },
        { "ZONES", "ABCDE99", 1, 1, 2, { "ABCDE99", "区10" } }, // ABCDE100 is longer than a zone keeps
        { "ZONES", "x", 5, 2, 3, { "", "" } },
    };
    StartUnit();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pane) + " " + c.start);
        const bool keys = QLatin1String(c.pane) == QLatin1String("HANDKEYS");
        ui::FlexGrid& grid = keys ? ShowPanel() : [&]() -> ui::FlexGrid& {
            ShowUnit(1, QStringLiteral("ZONES"), QStringLiteral("ZONES"), 1);
            return *m_main->MSFGridZoneDetail;
        }();
        const int col = keys ? 6 : 3;
        const auto description = [&](int row) -> QString {
            const QString key = NumberKey(grid.TextMatrix(row, 0).value_or(QString()).toInt());
            if (keys)
                return (*Unit(1)->handkeys().Item(key))->Description();
            return (*Unit(1)->zones().Item(key))->Description();
        };
        const auto setStart = [&] {
            const QString key = NumberKey(grid.TextMatrix(c.from, 0).value_or(QString()).toInt());
            if (keys)
                (*Unit(1)->handkeys().Item(key))->SetDescription(QString::fromUtf8(c.start));
            else
                (*Unit(1)->zones().Item(key))->SetDescription(QString::fromUtf8(c.start));
            grid.SetTextMatrix(c.from, col, QString::fromUtf8(c.start));
        };
        ASSERT_GE(grid.Rows() - 1, std::max(c.from, c.to));
        setStart();
        ModPublic::g_bModified = false;
        ASSERT_TRUE(SelectRows(grid, c.from, c.to, col));
        chosen = c.item;
        popups.clear();
        ASSERT_TRUE(ClickCell(grid, c.from, col, Qt::RightButton));
        ASSERT_EQ(popups.size(), 1u);
        int r = c.from;
        for (const char* text : c.texts) {
            EXPECT_EQ(grid.TextMatrix(r, col), QString::fromUtf8(text)) << r;
            EXPECT_EQ(description(r), QString::fromUtf8(text)) << r;
            if (!keys) {
                EXPECT_EQ(grid.TextMatrix(r, 4), QString::fromUtf8(text)) << r; // the sample cell
            }
            ++r;
        }
        EXPECT_TRUE(ModPublic::g_bModified);
    }
}
