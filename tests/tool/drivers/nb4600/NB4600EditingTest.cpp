// The NB4600's in-place editing in the started main window, driven as a user does: presses on the
// cells, picks from the lists and typed keys. Gas types are picked as the panel's code and held as
// 200 + it; the property list is "1" / "2-Pulse"; descriptions keep 7 characters (36 for hand keys); a
// device taken out of every zone gets its default code back; a placement alone changes nothing.
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "ImageCombo.h"
#include "MaskEdBox.h"
#include "PopupMenu.h"
#include "Toolbar.h"
#include "NB4600PanesFixture.h"
#include "TextBox.h"
#include "UpDown.h"
#include "UserInput.h"

namespace
{
using namespace userinput;

class NB4600EditingTest : public NB4600PanesFixture
{
protected:
    ui::FlexGrid& ShowLoop()
    {
        ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
        ModPublic::g_bModified = false;
        return *m_main->MSFGridDevicesDetail;
    }
    ui::FlexGrid& ShowKeys()
    {
        ShowGas(QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 1);
        ModPublic::g_bModified = false;
        return *m_main->MSFGridHandKeyDetail;
    }
    static ClsKeyInfo& HandKey(int number) { return **Gas()->handkeys().Item(NumberKey(number)); }
    void StartShown()
    {
        StartGas();
        m_main->resize(1400, 900);
        m_main->show();
        ModPublic::g_bModified = false;
    }
};
} // namespace

TEST_F(NB4600EditingTest, TypePickGivesTheSelectionTwoHundredPlusThePanelsCode)
{
    StartShown();
    ui::FlexGrid& grid = ShowLoop();
    ASSERT_TRUE(SelectRows(grid, 1, 2, 4));
    ui::ImageCombo& picker = *m_main->ImgCmbDevicesDetailDevType;
    ASSERT_TRUE(picker.isVisible());
    // Placing the picker on a row changes nothing.
    EXPECT_EQ(Device(1, 1).ModifyFlag(), 0);
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(PickComboItem(picker, QStringLiteral("05-电磁阀")), QString());
    for (int r : { 1, 2 }) {
        SCOPED_TRACE(r);
        EXPECT_EQ(grid.TextMatrix(r, 4), QStringLiteral("05-电磁阀"));
        EXPECT_EQ(Device(1, r).DeviceType(), 205);
        EXPECT_EQ(Device(1, r).DeviceTypeName(), QStringLiteral("电磁阀"));
        EXPECT_EQ(Device(1, r).ModifyFlag(), RecordState::kModified);
    }
    EXPECT_EQ(Device(1, 2).DevProperty(), 0); // the property stays
    EXPECT_EQ(Device(1, 3).DeviceType(), 205);
    EXPECT_EQ(Device(1, 4).DeviceType(), 201);
    EXPECT_TRUE(ModPublic::g_bModified);
}

// A key picked or typed in the device grid's hand-key column is bound to the device, both ends at once:
// trayroad 1, the number, traynum 1 on the device, the device's code, address and key type on the key;
// the device's former key is freed. A number the controller has no key for (above 64, below 0) is
// refused with the message and the cell reads "0", which frees the device's key; a key the list lacks
// binds none, the cell showing the device's key again (a number typed is taken at each keystroke: "12"
// binds key 1 on its way); a text that is no number stays in the cell and
// leaves the binding as it was. A type pick gives the bound key the device's new key type.
TEST_F(NB4600EditingTest, HandKeyColumnBindsTheDeviceAndItsKeyTogether)
{
    StartShown();
    ui::FlexGrid& grid = ShowLoop();
    ASSERT_EQ(grid.TextMatrix(1, 7), QStringLiteral("2"));
    const int storedAddress = HandKey(2).DevAddress();
    ASSERT_TRUE(ClickCell(grid, 1, 7));
    ui::ComboBox& keys = *m_main->CmbDevicesDetailSwitchs;
    ASSERT_TRUE(keys.isVisible());
    ASSERT_EQ(keys.ListCount(), 65);
    EXPECT_EQ(PickComboItem(keys, QStringLiteral("3")), QString());
    EXPECT_EQ(grid.TextMatrix(1, 7), QStringLiteral("3"));
    EXPECT_EQ(Device(1, 1).traycode(), 3);
    EXPECT_EQ(Device(1, 1).ModifyFlag(), RecordState::kModified);
    EXPECT_EQ(HandKey(3).DeviceNumber(), QStringLiteral("401001"));
    EXPECT_EQ(HandKey(3).DevAddress(), 1);
    EXPECT_EQ(HandKey(3).ModifyFlag(), RecordState::kModified);
    EXPECT_EQ(HandKey(2).DevAddress(), 0);
    EXPECT_TRUE(ModPublic::g_bModified);

    struct Case {
        const char* typed;
        const char* cell;
        int traycode; // the key bound to device 1 (0: none)
        bool refused; // the message
        bool asBefore; // the rows as they were before the edit (key 2 as stored)
    };
    // Each text is typed in the same edit, which began on key 2: every commit starts from the rows as they
    // were before the edit, so a refused number, or one the list lacks, leaves device 1 on key 2.
    for (const Case c : { Case { "70", "2", 2, true, true }, Case { "2", "2", 2, false, true },
             Case { "ab", "ab", 2, false, true }, Case { "", "", 2, false, true }, Case { "12", "2", 2, false, true },
             Case { "0", "0", 0, false, false }, Case { "1", "1", 1, false, false }, Case { "64", "2", 2, false, true },
             Case { "65", "2", 2, true, true }, Case { "9x", "9x", 2, false, true }, Case { "3", "3", 3, false, false },
             Case { "-2", "2", 2, true, true } }) {
        SCOPED_TRACE(c.typed);
        if (c.refused)
            m_prompter->answerMsgBox(QStringLiteral("输入键值超过64！"), prompter::vbOK);
        EXPECT_EQ(ReplaceText(&keys, QString::fromUtf8(c.typed)), QString());
        EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
        EXPECT_EQ(grid.TextMatrix(1, 7), QString::fromUtf8(c.cell));
        EXPECT_EQ(Device(1, 1).traycode(), c.traycode);
        EXPECT_EQ(Device(1, 1).trayroad(), 1);
        EXPECT_EQ(Device(1, 1).traynum(), 1);
        for (int k : { 1, 2, 3 }) {
            SCOPED_TRACE(k);
            const bool bound = k == c.traycode;
            if (bound) {
                EXPECT_EQ(HandKey(k).DeviceNumber(), QStringLiteral("401001"));
            }
            EXPECT_EQ(HandKey(k).DevAddress(), bound ? (c.asBefore ? storedAddress : 1) : 0);
        }
    }

    ASSERT_EQ(Device(1, 1).traycode(), 2);
    ASSERT_EQ(PickComboItem(keys, QStringLiteral("2")), QString());
    ASSERT_EQ(Device(1, 1).traycode(), 2);
    const int keyType = HandKey(2).Devtype();
    ASSERT_TRUE(ClickCell(grid, 1, 4));
    ASSERT_EQ(PickComboItem(*m_main->ImgCmbDevicesDetailDevType, QStringLiteral("05-电磁阀")), QString());
    ASSERT_EQ(Device(1, 1).DeviceType(), 205);
    // The bound key takes the device's new key type; no key takes a description.
    EXPECT_NE(HandKey(2).Devtype(), keyType);
    EXPECT_EQ(HandKey(2).DeviceNumber(), QStringLiteral("401001"));
    for (int k : { 1, 2, 3 }) {
        SCOPED_TRACE(k);
        EXPECT_EQ(HandKey(k).Description(), QString());
    }
}

// The zone view's grid takes no edits.
TEST_F(NB4600EditingTest, ZoneViewPlacesNoEditor)
{
    StartShown();
    ShowGas(QStringLiteral("ZONE"), QStringLiteral("ZONE"), 5);
    ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    ASSERT_TRUE(ClickCell(grid, 1, 6));
    EXPECT_FALSE(m_main->CmbDevicesDetailDescription->isVisible());
    ASSERT_TRUE(ClickCell(grid, 1, 4));
    EXPECT_FALSE(m_main->ImgCmbDevicesDetailDevType->isVisible());
    EXPECT_FALSE(ModPublic::g_bModified);
}

// A device code typed into the hand-key grid goes to the current row's key alone, in its six-character
// form: left-padded with "0", a character other than a digit, "&" or "#" shown as "*". The key takes the
// address and type of the device of the first loop holding the code (the row's type cell shows it); a
// code no device of the first loop holds leaves the key no address and no type. The other selected row's
// key (key 2, naming device 1, type 203) keeps what it holds: one key names one device.
TEST_F(NB4600EditingTest, KeyCodeTypedGoesToTheCurrentRowsKeyAlone)
{
    StartShown();
    ui::FlexGrid& grid = ShowKeys();
    ASSERT_EQ(grid.Rows(), 4);
    ASSERT_EQ(HandKey(2).Devtype(), 203);
    const QString secondCode = HandKey(2).DeviceNumber();
    const int secondAddress = HandKey(2).DevAddress();
    const QString secondCells = grid.TextMatrix(2, 2).value_or(QString()) + grid.TextMatrix(2, 3).value_or(QString());
    // The type cell of a key of type 0, as the pane shows key 1.
    const QString noType = grid.TextMatrix(1, 2).value_or(QString());
    ASSERT_TRUE(noType.startsWith(QStringLiteral("00"))) << noType.toStdString();
    ui::TextBox& box = *m_main->TxtHandKeyDetailDeviceNumber;
    struct Case {
        const char* typed;
        const char* stored;
        int address;
        int type;
        const char* typeCell; // nullptr: the text of type 0
    };
    for (const Case c : { Case { "12", "000012", 0, 0, nullptr }, Case { "401002", "401002", 2, 250, "250-" },
             Case { "", "000000", 0, 0, nullptr }, Case { "123456", "123456", 3, 205, "205-电磁阀" },
             Case { "1a", "00001*", 0, 0, nullptr }, Case { "&#1", "000&#1", 0, 0, nullptr },
             Case { "402001", "402001", 0, 0, nullptr } }) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(ClickCell(grid, 1, 3));
        ASSERT_TRUE(SelectRows(grid, 1, 2, 3));
        ASSERT_TRUE(box.isVisible());
        EXPECT_EQ(ReplaceText(&box, QString::fromUtf8(c.typed)), QString());
        // The edit's end binds.
        QTest::keyClick(&box, Qt::Key_Return);
        const QString typeCell = c.typeCell ? QString::fromUtf8(c.typeCell) : noType;
        EXPECT_EQ(grid.TextMatrix(1, 3), QString::fromUtf8(c.stored));
        EXPECT_EQ(grid.TextMatrix(1, 2), typeCell);
        EXPECT_EQ(HandKey(1).DeviceNumber(), QString::fromUtf8(c.stored));
        EXPECT_EQ(HandKey(1).DevAddress(), c.address);
        EXPECT_EQ(HandKey(1).Devtype(), c.type);
        EXPECT_EQ(HandKey(1).ModifyFlag(), RecordState::kModified);
        EXPECT_EQ(grid.TextMatrix(2, 2).value_or(QString()) + grid.TextMatrix(2, 3).value_or(QString()), secondCells);
        EXPECT_EQ(HandKey(2).DeviceNumber(), secondCode);
        EXPECT_EQ(HandKey(2).DevAddress(), secondAddress);
        EXPECT_EQ(HandKey(2).Devtype(), 203);
        EXPECT_EQ(HandKey(2).ModifyFlag(), RecordState::kUnchanged);
    }
    EXPECT_EQ(HandKey(3).DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ(HandKey(3).ModifyFlag(), RecordState::kUnchanged);
    EXPECT_TRUE(ModPublic::g_bModified);
}

// The property box of a type of 10 or less takes 0 to 6 (an emptied box is 0); the spinner cycles 1-6.
TEST_F(NB4600EditingTest, PropertyBoxTakesZeroToSix)
{
    StartShown();
    ui::FlexGrid& grid = ShowLoop();
    ASSERT_TRUE(ClickCell(grid, 1, 5));
    ui::MaskEdBox& box = *m_main->MebDevicesDetailCtrl;
    ASSERT_TRUE(box.isVisible());
    struct Case {
        const char* typed;
        int stored;
    };
    for (const Case c : { Case { "9", 6 }, Case { "", 0 }, Case { "004", 4 }, Case { "0", 0 } }) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ReplaceText(&box, QString::fromUtf8(c.typed)), QString());
        EXPECT_EQ(grid.TextMatrix(1, 5), QString::number(c.stored));
        EXPECT_EQ(Device(1, 1).DevProperty(), c.stored);
    }
    ASSERT_EQ(ReplaceText(&box, QStringLiteral("6")), QString());
    m_main->UpdDevicesDetailCtrl->clickUp();
    EXPECT_EQ(box.Text(), QStringLiteral("001"));
    EXPECT_EQ(grid.TextMatrix(1, 5), QStringLiteral("1"));
    m_main->UpdDevicesDetailCtrl->clickDown();
    EXPECT_EQ(box.Text(), QStringLiteral("006"));
    EXPECT_EQ(Device(1, 1).DevProperty(), 6);
}

// "???-未定义" takes the device out of every zone and gives it the default code: the controller's
// address (9 for an address above 9, as a new loop's codes have it), "01" and the one-code in three
// digits: always six characters.
TEST_F(NB4600EditingTest, NoZoneGivesTheDefaultDeviceCode)
{
    StartShown();
    ui::FlexGrid& grid = ShowLoop();
    struct Case {
        int address;
        int row;
        const char* code;
    };
    for (const Case c : { Case { 4, 3, "401003" }, Case { 9, 1, "901001" }, Case { 12, 4, "901004" } }) {
        SCOPED_TRACE(c.address);
        Gas()->ID = c.address;
        ASSERT_TRUE(ClickCell(grid, c.row, 3));
        EXPECT_EQ(PickComboItem(*m_main->CmbDevicesDetailZones, QStringLiteral("?\?\?-未定义")), QString());
        EXPECT_EQ(grid.TextMatrix(c.row, 1), QString::fromUtf8(c.code));
        EXPECT_EQ(Device(1, c.row).DeviceNumber(), QString::fromUtf8(c.code));
        EXPECT_FALSE(Device(1, c.row).RegisteredFlag());
        EXPECT_EQ(Device(1, c.row).ZoneNumber(), 0);
        EXPECT_EQ(grid.cellState(c.row, 1)->backColor, 0xFFFFFFu);
    }
}

// The placed text boxes take typing and Enter only: a double-click opens no picker and leaves the box.
TEST_F(NB4600EditingTest, TextBoxTakesNoDoubleClick)
{
    StartShown();
    ui::FlexGrid& grid = ShowKeys();
    ASSERT_TRUE(ClickCell(grid, 1, 3));
    ui::TextBox& box = *m_main->TxtHandKeyDetailDeviceNumber;
    ASSERT_TRUE(box.isVisible());
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(HandKey(1).DeviceNumber(), QStringLiteral("000000"));
    EXPECT_FALSE(ModPublic::g_bModified);
}

// The property of a gas type whose panel code is 10 or less is a number: the cell shows it, the number
// box placed over it stores what is typed, and the restarted tool shows it again.
TEST_F(NB4600EditingTest, PropertyTypedForALowGasCodeIsStoredAndShown)
{
    StartShown();
    ui::FlexGrid& grid = ShowLoop();
    struct Case {
        int row;
        const char* shown; // as loaded
        const char* typed;
        int stored;
    };
    const Case cases[] = { { 3, "0", "4", 4 }, { 1, "1", "0", 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(grid.TextMatrix(c.row, 5), QString::fromLatin1(c.shown));
        ASSERT_TRUE(ClickCell(grid, c.row, 5));
        ASSERT_TRUE(m_main->MebDevicesDetailCtrl->isVisible());
        EXPECT_EQ(ReplaceText(m_main->MebDevicesDetailCtrl, QString::fromLatin1(c.typed)), QString());
        EXPECT_EQ(grid.TextMatrix(c.row, 5), QString::number(c.stored));
        EXPECT_EQ(Device(1, c.row).DevProperty(), c.stored);
    }
    ASSERT_TRUE(PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("save")));
    Restart();
    ASSERT_NE(Gas(), nullptr);
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Device(1, c.row).DevProperty(), c.stored);
        EXPECT_EQ(m_main->MSFGridDevicesDetail->TextMatrix(c.row, 5), QString::number(c.stored));
    }
}

// A gas type above 255 cannot be held by a device: the picker does not offer it.
TEST_F(NB4600EditingTest, TypePickerOffersNoTypeADeviceCannotHold)
{
    StartGas({ QStringLiteral("INSERT INTO devicetype(DeviceTypeID, DeviceTypeName, ImageID) VALUES "
                              "(255, '末位阀', 9), (256, '高位阀', 9), (299, '末位探头', 7)") });
    m_main->resize(1400, 900);
    m_main->show();
    ui::FlexGrid& grid = ShowLoop();
    ASSERT_TRUE(ClickCell(grid, 1, 4));
    ui::ImageCombo& picker = *m_main->ImgCmbDevicesDetailDevType;
    ASSERT_TRUE(picker.isVisible());
    QStringList items;
    for (int i = 0; i < picker.count(); ++i)
        items << picker.itemText(i);
    // Codes 02 to 55 but 50 (a device holds its type in one byte; the fixture's catalogue names no 01
    // or 50), the project's own rows among them.
    ASSERT_EQ(items.size(), 53);
    EXPECT_EQ(items.at(1), QStringLiteral("03-可燃气体探测器"));
    EXPECT_EQ(items.at(3), QStringLiteral("05-电磁阀"));
    EXPECT_EQ(items.last(), QStringLiteral("55-末位阀"));
    EXPECT_EQ(PickComboItem(picker, QStringLiteral("55-末位阀")), QString());
    EXPECT_EQ(Device(1, 1).DeviceType(), 255);
}

// The count menu counts the column it was opened over: with rows selected in the code column and the
// menu opened over the descriptions, the descriptions are counted and the codes keep their texts, in
// the grid and in the save.
TEST_F(NB4600EditingTest, CountMenuCountsTheColumnItWasOpenedOver)
{
    StartShown();
    ui::FlexGrid& grid = ShowLoop();
    std::vector<QString> popups;
    ui::PopupMenu::SetPopupChooser([&popups](ui::PopupMenu& menu) -> std::optional<int> {
        popups.push_back(menu.Name());
        return 1; // count up
    });
    ASSERT_TRUE(SelectRows(grid, 1, 3, 1));
    ASSERT_EQ(grid.Col(), 1);
    ASSERT_EQ(grid.RowSel(), 3);
    ASSERT_TRUE(ClickCell(grid, 1, 6, Qt::RightButton));
    ui::PopupMenu::SetPopupChooser(nullptr);
    ASSERT_EQ(popups.size(), 1u);
    const char* codes[] = { "401001", "401002", "123456" };
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        const QString counted = QStringLiteral("探头") + QString::number(r);
        EXPECT_EQ(grid.TextMatrix(r, 1), QString::fromLatin1(codes[r - 1]));
        EXPECT_EQ(Device(1, r).DeviceNumber(), QString::fromLatin1(codes[r - 1]));
        EXPECT_EQ(grid.TextMatrix(r, 6), counted);
        EXPECT_EQ(Device(1, r).Description(), counted);
    }
    ASSERT_TRUE(PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("save")));
    EXPECT_EQ(Stored(QStringLiteral("select Description from deviceinfo where controllerid = 1 and loopnumber = 1 "
                                    "and onecode = 3")),
        QStringLiteral("探头3"));
    EXPECT_EQ(Stored(QStringLiteral("select DeviceNumber from deviceinfo where controllerid = 1 and loopnumber = 1 "
                                    "and onecode = 3")),
        QStringLiteral("123456"));
}

// A device registered in zone 0 shows the controller's zone 0 like any other zone.
TEST_F(NB4600EditingTest, DeviceInZoneZeroShowsTheZone)
{
    for (const char* registered : { "1", "-1" }) {
        SCOPED_TRACE(registered);
        if (m_main)
            Restart();
        else
            StartGas({ QStringLiteral("UPDATE zoneinfo SET Description = '分区 0' WHERE ZoneNumber = 0") });
        Seed({ QStringLiteral("UPDATE deviceinfo SET ZoneNumber = 0, RegisteredFlag = %1 WHERE onecode = 3")
                   .arg(QString::fromLatin1(registered)) });
        Restart();
        ui::FlexGrid& grid = ShowLoop();
        EXPECT_TRUE(Device(1, 3).RegisteredFlag());
        EXPECT_EQ(grid.TextMatrix(3, 3), QStringLiteral("000-分区 0"));
    }
}
