/*
 * Works the grid panes of the 740 driver as a user would: a press on a cell places an editor over
 * it, text or a picked item is committed at once, and the test then compares the cell, the record
 * behind it and the modify flags. A pane test shows its container, sizes and fills the grid, binds
 * it to the driver's m_MSFDetailGrid and presses or picks a menu entry. Block commits run from the
 * grid's Row to its RowSel. The driver, loop, container and modified mark are process-wide
 * ModPublic globals, so the fixture sets them up before a test and clears them after it.
 */
#include "ClsBroadCast740Ch.h"
#include "ClsControlInfoEn740.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsEquationInfoEn740.h"
#include "ClsKeyInfoEn740.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz740Ch.h"
#include "ClsNodeType.h"
#include "ClsZoneInfoEn740.h"
#include "ComboBox.h"
#include "DeviceGridView.h"
#include "En740EditingTables.h"
#include "En740ViewRules.h"
#include "FlexGrid.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "GridEditor.h"
#include "HandKeyBinding.h"
#include "ImageCombo.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "PopupMenu.h"
#include "PrompterGuard.h"
#include "TextBox.h"
#include "UpDown.h"
#include "UserInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// The container name of the device pane, given alike to g_curContainer, ShowContainer and
// Panes::KindOf, so that the globals and the window mean the same pane.
const QString kDevices = QStringLiteral("DEVICES");

// Gives a test a shown main window and a driver of controller type 150 with loops 1 and 2 and zone
// 1. The loops start with no devices and no hand key panels; ShowDevices and AddPanel add them
// where a test needs them.
class En740EditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Set before the window and the driver are made, to a directory that belongs to this test.
        // QTemporaryDir deletes it with the fixture, which is after TearDown has unset the
        // variable again.
        qputenv("QELCFG_HOME", m_dir.path().toLocal8Bit());
        FrmMsgBox::Unload();
        ModPublic::g_colDevTypes.Clear();
        // The two names of a type differ by a trailing N, so a cell's text tells which of the two
        // the row writer took. Type 8 is left out of the list on purpose of DeviceRowWriter, which
        // uses it as a type without a name.
        for (const auto& [type, name, newName] :
            { std::tuple { 0, "未定义", "未定义N" }, { 1, "一类", "一类N" }, { 2, "感烟", "感烟N" },
                { 5, "模块", "模块N" }, { 10, "输入", "输入N" }, { 11, "声光", "声光N" } }) {
            auto entry = std::make_shared<ClsDevType>();
            entry->mDeviceTypeID = static_cast<std::int16_t>(type);
            entry->mDeviceTypeName = QString::fromUtf8(name);
            entry->mDeviceTypenewName = QString::fromUtf8(newName);
            ModPublic::g_colDevTypes.Add(entry, NumberKey(type));
        }
        main = new FrmMain;
        main->resize(1400, 900);
        main->show();
        driver = std::make_shared<ClsControlInfoEn740>();
        driver->SetControllerID(1);
        // The type decides which name a type cell shows: under 150 type 2 reads 02-感烟, without the
        // N. A test that wants another controller type has to set it before the rows are written.
        driver->SetControllerType(150);
        ModPublic::g_curController = driver;
        ModPublic::g_bModified = false;
        ModPublic::g_bClearHandKeys = false;
        // Neither loop gets a hand key panel here. HandKeyColumnsWithoutPanelsWriteTheMessage
        // relies on that, and the binding tests count the panels that appear later.
        for (int n : { 1, 2 }) {
            auto loop = std::make_shared<ClsLoopInfo>();
            loop->SetLoopNumber(n);
            driver->loops().Add(loop, NumberKey(n));
        }
        auto zone = std::make_shared<ClsZoneInfoEn740>();
        zone->SetZoneNumber(1);
        zone->SetDescription(QStringLiteral("一楼"));
        // The two colours differ from black and white, so a cell painted for this zone can be told
        // from an unpainted one: the tests look for the background 0xFFFF00 beside a registered
        // device and for 0xFFFFFF beside one without a zone.
        zone->SetForeColor(0xFF);
        zone->SetBackColor(0xFFFF00);
        driver->zones().Add(zone, NumberKey(1));
        // Stands in for the user at a popup menu, which would otherwise wait for a choice. It
        // notes the menu's name and answers with `chosen`: an index picks that entry, an empty
        // value dismisses the menu.
        ui::PopupMenu::SetPopupChooser([this](ui::PopupMenu& menu) -> std::optional<int> {
            popups.push_back(menu.Name());
            return chosen;
        });
    }
    void TearDown() override
    {
        // The chooser captures this fixture and is held by a static setter, so it has to be taken
        // out before the fixture goes; a menu opened in a later test would call into a dead
        // object. The host adjustment below is static too.
        ui::PopupMenu::SetPopupChooser(nullptr);
        En740GridEditing::SetHostAdjust(nullptr);
        // Done while the window still exists. The driver outlives it, because the fixture's own
        // shared_ptr keeps the driver until after TearDown, so the two have to be parted before
        // the delete.
        driver->NullAllEventControl();
        delete main;
        // The globals share ownership of the driver, loop and node. Left set, they would keep this
        // test's records alive and hand them to the next test as the current ones.
        ModPublic::g_curController.reset();
        ModPublic::g_curLoop.reset();
        ModPublic::g_curNode.reset();
        ModPublic::g_colDevTypes.Clear();
        ModPublic::g_objCopyPaste.m_zoneids.Clear();
        ModPublic::g_objCopyPaste.m_controller.reset();
        ModPublic::g_bModified = false;
        ModPublic::g_bClearHandKeys = false;
        ModPublic::ReleaseDatabase();
        FrmMsgBox::Unload();
        qunsetenv("QELCFG_HOME");
    }

    // Item gives a pointer to the stored shared_ptr, hence the two dereferences. Neither is
    // checked, so the number must be that of a loop the driver holds; a test that isn't sure
    // asserts on Item itself first.
    ClsLoopInfo& Loop(int n) { return **driver->loops().Item(NumberKey(n)); }

    // Appends a panel of 64 free keys to the loop. The panel number is the count so far plus one,
    // so two calls on loop 1 give panels 1 and 2. It is worked out before the panel is added, and
    // the number stored in the keys equals the position by which Key finds the panel.
    void AddPanel(int loop)
    {
        auto panel = std::make_shared<KeyPanel>();
        const int p = Loop(loop).handkeys().Count() + 1;
        for (int k = 1; k <= 64; ++k) {
            auto key = std::make_shared<ClsKeyInfoEn740>();
            key->SetID(k);
            key->SetKeyNum(k);
            key->Setloopnum(loop);
            key->Setpanelnum(p);
            panel->Add(key, NumberKey(k));
        }
        Loop(loop).handkeys().Add(panel);
    }
    // The panel is looked up by its position in the loop, counted from 1, the key by its number.
    // All three must exist, as nothing is checked on the way.
    ClsKeyInfo& Key(int loop, int panel, int key)
    {
        return **(*Loop(loop).handkeys().Item(panel))->Item(NumberKey(key));
    }

    // The device pane of loop 1 with `count` devices (addresses 1.., type `type`, property 3).
    ui::FlexGrid& ShowDevices(int count, int type = 5)
    {
        ModPublic::g_curContainer = kDevices;
        ModPublic::g_curLoop = *driver->loops().Item(NumberKey(1));
        main->ShowContainer(kDevices);
        ui::FlexGrid& grid = *main->MSFGridDevicesDetail;
        // Ten columns, as the tests address them: 1 holds the device code, 3 the zone, 4 the type,
        // 5 the property, 6 the description, and 7 to 9 the loop, panel and key of the hand key.
        // Row 0 is the caption, so the device with address a stands in row a.
        grid.SetCols(10);
        grid.SetRows(count + 1);
        for (int a = 1; a <= count; ++a) {
            auto device = std::make_shared<ClsDevInfo>();
            device->Setonecode(a);
            device->SetLoopNumber(1);
            device->SetDeviceNumber(QStringLiteral("000%1").arg(a, 3, 10, QLatin1Char('0')));
            device->SetDeviceType(type);
            device->SetDevProperty(3);
            device->SetDescription(QStringLiteral("D%1").arg(a));
            Loop(1).Devices().Add(device, NumberKey(a));
            // The row is written from the record by the driver's own writer, so cells and records
            // agree when a test begins and a later difference comes from the edit.
            driver->m_editing.Rows().WriteDeviceRow(grid, a, *device);
        }
        // The picker's items count from 1: pickItem(2) is type 10 and pickItem(3) is type 11. Type
        // 5, which ShowDevices gives by default, isn't among them, so placing the picker on such a
        // device finds no item to select. The zone list below counts from 0.
        for (const auto& [key, text] : { std::pair { "key02-感烟N", "02-感烟N" },
                 { "key10-输入N", "10-输入N" }, { "key11-声光N", "11-声光N" } })
            main->ImgCmbDevicesDetailDevType->AddItem(QString::fromUtf8(key), QString::fromUtf8(text));
        main->CmbDevicesDetailZones->Clear();
        // The text is written in pieces because two question marks followed by a minus form a
        // trigraph for a tilde where trigraphs are enabled. Adjacent literals are joined only
        // after trigraphs have been replaced, so the item reads as three question marks and the
        // name.
        main->CmbDevicesDetailZones->AddItem(QStringLiteral("?"
                                                            "?"
                                                            "?-未定义"));
        main->CmbDevicesDetailZones->AddItem(QStringLiteral("001-一楼"));
        driver->m_detail.m_MSFDetailGrid.bind(&grid);
        QApplication::processEvents();
        // The flags are reset last, after the pending events have run, so that whatever filling
        // and showing the pane set is gone and a flag seen later was set by the test's own edit.
        for (const auto& device : Loop(1).Devices())
            device->SetModifyFlag(RecordState::kUnchanged);
        ModPublic::g_bModified = false;
        return grid;
    }
    ClsDevInfo& Device(int onecode) { return **Loop(1).Devices().Item(NumberKey(onecode)); }

    QTemporaryDir m_dir;
    // Every dialog a test does not answer fails it (instead of waiting for a user).
    PrompterGuard m_unexpected;
    // Owned by the fixture as a plain pointer: made in SetUp, deleted in TearDown.
    FrmMain* main = nullptr;
    std::shared_ptr<ClsControlInfoEn740> driver;
    // Names of the menus opened, in order. They pile up over a test, so a test that checks several
    // presses clears the list before each.
    std::vector<QString> popups;
    // Empty unless a test sets it, so by default a menu that opens is dismissed.
    std::optional<int> chosen;
};

// ---- placement and the numeric editors -----------------------------------------------------------------

TEST_F(En740EditingTest, PropertyCellOfALowTypeGetsTheSpinEditorAndCommitsOnChange)
{
    // A device of type 5 has a numeric property, so the press brings up the masked box together
    // with its spinner. Setting the box's text commits at once; no key or loss of focus is needed.
    ui::FlexGrid& grid = ShowDevices(3);
    grid.clickCell(2, 5);
    ui::MaskEdBox& box = *main->MebDevicesDetailCtrl;
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(main->UpdDevicesDetailCtrl->isVisible());
    EXPECT_EQ(driver->m_detail.m_EdbDetailMove.get(), &box);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 5);
    // Placing commits the cell's own value, which changes nothing: the record is not flagged.
    EXPECT_EQ(Device(2).ModifyFlag(), RecordState::kUnchanged);
    EXPECT_FALSE(ModPublic::g_bModified);

    struct Case {
        const char* typed;
        const char* cell;
    };
    // The value is held to 1..6: 150 and 007 become 6, while 0 and a box of blanks become 1. The
    // cell gets the plain number, so 005 is written as 5, and the record must follow in each case.
    for (const Case& c :
        { Case { "150", "6" }, Case { "005", "5" }, Case { "007", "6" }, Case { "0", "1" }, Case { "___", "1" } }) {
        ASSERT_TRUE(box.SetText(QString::fromLatin1(c.typed)));
        EXPECT_EQ(grid.TextMatrix(2, 5), QString::fromLatin1(c.cell)) << c.typed;
        EXPECT_EQ(Device(2).DevProperty(), QString::fromLatin1(c.cell).toInt()) << c.typed;
    }
    // The spinner steps 1..6 and wraps.
    box.SetText(QStringLiteral("006"));
    main->UpdDevicesDetailCtrl->clickUp();
    EXPECT_EQ(grid.TextMatrix(2, 5), QStringLiteral("1"));
    main->UpdDevicesDetailCtrl->clickDown();
    EXPECT_EQ(grid.TextMatrix(2, 5), QStringLiteral("6"));
    // The box is given 050, which is held to 6 first, and the step down then starts from there and
    // ends at 5. A spinner stepping from the raw text would reach 49 and be cut to 6.
    box.SetText(QStringLiteral("050"));
    main->UpdDevicesDetailCtrl->clickDown();
    EXPECT_EQ(grid.TextMatrix(2, 5), QStringLiteral("5"));
    EXPECT_EQ(Device(2).DevProperty(), 5);
    // Other rows are untouched.
    EXPECT_EQ(grid.TextMatrix(1, 5), QStringLiteral("3"));
    EXPECT_EQ(Device(1).ModifyFlag(), RecordState::kUnchanged);
}

// Type 10 gets the numeric box; type 11 and a type cell without a number get the list. Only the
// cells are rewritten here while the three records keep type 5, so the choice of editor must come
// from the cell's text: by the record, rows 1 and 2 would show the numeric box too.
TEST_F(En740EditingTest, PropertyRuleByTypeCell)
{
    ui::FlexGrid& grid = ShowDevices(3);
    grid.SetTextMatrix(1, 4, QStringLiteral("11-声光"));
    grid.SetTextMatrix(2, 4,
        QStringLiteral("?"
                       "?-未知"));
    grid.SetTextMatrix(3, 4, QStringLiteral("10-输入"));
    for (int row : { 1, 2, 3 }) {
        grid.clickCell(row, 5);
        const bool spin = row == 3;
        EXPECT_EQ(main->MebDevicesDetailCtrl->isVisible(), spin) << row;
        EXPECT_EQ(main->CmbDevicesDetailProp->isVisible(), !spin) << row;
    }
}

// The block runs upwards, from the pressed row 7 to RowSel 3. Rows 3 to 7 take the 4 whichever way
// the block was drawn, and rows 2 and 8 on either side keep their 3. A fill that assumed Row to be
// the smaller end would write nothing or only row 7.
TEST_F(En740EditingTest, NumberCommitFillsTheSelectionFromTheAnchor)
{
    ui::FlexGrid& grid = ShowDevices(8);
    grid.clickCell(7, 5);
    grid.SetRowSel(3);
    std::vector<int> order;
    for (int a = 1; a <= 8; ++a)
        Device(a).SetModifyFlag(a == 5 ? RecordState::kNew : RecordState::kUnchanged);
    ModPublic::g_bModified = false;
    main->MebDevicesDetailCtrl->SetText(QStringLiteral("4"));
    for (int r = 3; r <= 7; ++r) {
        EXPECT_EQ(grid.TextMatrix(r, 5), QStringLiteral("4")) << r;
        EXPECT_EQ(Device(r).DevProperty(), 4) << r;
        // Device 5 was flagged new beforehand and must stay new, since an edit doesn't turn a
        // record not yet stored into a modified one. The others go from unchanged to modified.
        EXPECT_EQ(Device(r).ModifyFlag(), r == 5 ? RecordState::kNew : RecordState::kModified) << r;
    }
    EXPECT_EQ(grid.TextMatrix(8, 5), QStringLiteral("3"));
    EXPECT_EQ(grid.TextMatrix(2, 5), QStringLiteral("3"));
    EXPECT_TRUE(ModPublic::g_bModified);
}

// The code box is the exception to block commits: rows 2 and 3 are selected, yet row 3 still reads
// 000003 at the end. A code written to a whole block would give several devices the same one.
TEST_F(En740EditingTest, DeviceCodeBoxWritesOnlyTheEditedRowOnceBothGroupsHoldADigit)
{
    ui::FlexGrid& grid = ShowDevices(3);
    grid.clickCell(2, 1);
    ui::MaskEdBox& box = *main->MebDevicesDetailDeviceNumber;
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.Text(), QStringLiteral("000-002"));
    grid.SetRowSel(3);
    struct Case {
        const char* text;
        const char* cell;
    };
    // Each group is filled with zeros on the left to three digits, so 12_-4__ gives 012004. A text
    // with an empty group commits nothing, and cell and record keep the result of the case before:
    // 12_-___ still shows 012004, and ___-5__ still shows 001002. The cases therefore depend on
    // their order.
    for (const Case& c :
        { Case { "12_-4__", "012004" }, Case { "12_-___", "012004" }, Case { "123-45_", "123045" },
            Case { "000-000", "000000" }, Case { "1__-2__", "001002" }, Case { "___-5__", "001002" } }) {
        ASSERT_TRUE(box.SetText(QString::fromLatin1(c.text))) << c.text;
        EXPECT_EQ(grid.TextMatrix(2, 1), QString::fromLatin1(c.cell)) << c.text;
        EXPECT_EQ(Device(2).DeviceNumber(), QString::fromLatin1(c.cell)) << c.text;
    }
    EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("000003"));
}

// ---- combos ---------------------------------------------------------------------------------------

TEST_F(En740EditingTest, TypePickerSetsTypeAndPropertyOfTheSelection)
{
    ui::FlexGrid& grid = ShowDevices(4);
    grid.clickCell(2, 4);
    ui::ImageCombo& picker = *main->ImgCmbDevicesDetailDevType;
    EXPECT_TRUE(picker.isVisible());
    // Placing selects no item for a type the list lacks and commits nothing.
    EXPECT_EQ(Device(2).ModifyFlag(), RecordState::kUnchanged);
    grid.SetRowSel(3);
    // The picked type brings its own property with it: the 3 of both devices becomes 6 with type
    // 10, and 1 with type 11 further down. The old value can't simply stay, because the types
    // differ in what the property column offers.
    ASSERT_TRUE(picker.pickItem(2)); // 10
    for (int r : { 2, 3 }) {
        EXPECT_EQ(Device(r).DeviceType(), 10);
        EXPECT_EQ(grid.TextMatrix(r, 5), QStringLiteral("6"));
        EXPECT_EQ(Device(r).DevProperty(), 6);
        EXPECT_EQ(grid.TextMatrix(r, 4), QStringLiteral("10-输入N"));
    }
    // The commit writes several cells, yet row, column and selection end where they were. The next
    // pick relies on it: it has to reach rows 2 and 3 again without a new press.
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 4);
    EXPECT_EQ(grid.RowSel(), 3);
    ASSERT_TRUE(picker.pickItem(3)); // 11
    EXPECT_EQ(grid.TextMatrix(2, 5), QStringLiteral("1"));
    EXPECT_EQ(Device(3).DevProperty(), 1);
    EXPECT_EQ(Device(1).DeviceType(), 5);
}

// Item 1 is zone 1 and registers the device; item 0 is the undefined entry and takes it out again,
// with zone number 0. Column 2 isn't the edited one: it is checked because the row is repainted in
// the zone's background and has to turn white again on removal.
TEST_F(En740EditingTest, ZoneListRegistersAndUnregisters)
{
    ui::FlexGrid& grid = ShowDevices(2);
    grid.clickCell(1, 3);
    ui::ComboBox& zones = *main->CmbDevicesDetailZones;
    ASSERT_TRUE(zones.pickItem(1));
    EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("001-一楼"));
    EXPECT_TRUE(Device(1).RegisteredFlag());
    EXPECT_EQ(Device(1).ZoneNumber(), 1);
    EXPECT_EQ(grid.cellState(1, 2)->backColor, 0xFFFF00);
    ASSERT_TRUE(zones.pickItem(0));
    EXPECT_FALSE(Device(1).RegisteredFlag());
    EXPECT_EQ(Device(1).ZoneNumber(), 0);
    EXPECT_EQ(grid.cellState(1, 2)->backColor, 0xFFFFFF);
}

// The box holds seven characters, as the cell and the record do: an 8th is refused where it is typed
// (nothing typed is dropped out of sight), and a longer text pasted keeps its first seven.
TEST_F(En740EditingTest, TypedDescriptionLongerThanSevenIsNotCommitted)
{
    ui::FlexGrid& grid = ShowDevices(3);
    grid.clickCell(1, 6);
    // With rows 1 and 2 selected, the description typed in row 1 has to reach device 2 as well.
    // Device 3 lies outside the block and is the check that the fill ends there.
    grid.SetRowSel(2);
    ui::ComboBox& combo = *main->CmbDevicesDetailDescription;
    EXPECT_TRUE(combo.isVisible());
    combo.typeText(QStringLiteral("ABCDEFG"));
    EXPECT_EQ(grid.TextMatrix(1, 6), QStringLiteral("ABCDEFG"));
    EXPECT_EQ(Device(2).Description(), QStringLiteral("ABCDEFG"));
    combo.typeText(QStringLiteral("H"));
    EXPECT_EQ(combo.Text(), QStringLiteral("ABCDEFG"));
    EXPECT_EQ(grid.TextMatrix(1, 6), QStringLiteral("ABCDEFG"));
    EXPECT_EQ(Device(1).Description(), QStringLiteral("ABCDEFG"));
    // A paste over the whole text: one key event carrying it.
    combo.lineEdit()->selectAll();
    // The key code is 0 and the text carries all 40 characters, so the line edit gets them as one
    // insertion that replaces the selected text. The seven-character limit thus meets them all at
    // once, which typing one at a time doesn't try.
    QKeyEvent paste(QEvent::KeyPress, 0, Qt::NoModifier, QString(40, QLatin1Char('x')));
    QApplication::sendEvent(combo.lineEdit(), &paste);
    EXPECT_EQ(combo.Text(), QString(7, QLatin1Char('x')));
    EXPECT_EQ(grid.TextMatrix(1, 6), combo.Text());
    EXPECT_EQ(Device(3).Description(), QStringLiteral("D3"));
}

// A character outside the panels' code page is refused as it is typed, with a message naming it; the rest
// of the text stays and reaches the selected devices.
TEST_F(En740EditingTest, TypedCharacterThePanelCannotShowIsRefusedWithAMessage)
{
    ui::FlexGrid& grid = ShowDevices(3);
    grid.clickCell(1, 6);
    ui::ComboBox& combo = *main->CmbDevicesDetailDescription;
    ASSERT_TRUE(combo.isVisible());
    QLineEdit* edit = combo.lineEdit();
    ASSERT_NE(edit, nullptr);
    // Characters arrive as an input method hands them over: a key event carrying the text.
    const auto type = [edit](const QString& text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &key);
    };
    // The cell's D1 is selected first, so the first character typed replaces it. Without that the
    // text would grow from D1 and the comparisons with 东 alone would fail.
    edit->setFocus();
    edit->selectAll();
    type(QStringLiteral("东"));
    EXPECT_EQ(Device(1).Description(), QStringLiteral("东"));

    // An emoji: one key event carrying the surrogate pair.
    m_unexpected->answerMsgBox(QStringLiteral("字符“😀”(U+1F600)不能下载到控制器: 控制器的字符集中没有它"),
        prompter::vbOK);
    // The emoji is two UTF-16 units in a QString. Both must be refused together and named as the
    // one character U+1F600; a check unit by unit would ask about each half, and the second
    // message would go unanswered.
    type(QStringLiteral("😀"));
    EXPECT_EQ(combo.Text(), QStringLiteral("东"));
    EXPECT_EQ(Device(1).Description(), QStringLiteral("东"));
    EXPECT_EQ(grid.TextMatrix(1, 6), QStringLiteral("东"));

    // A Hangul syllable and the euro sign (which the code page has) pasted together.
    m_unexpected->answerMsgBox(QStringLiteral("字符“한”(U+D55C)不能下载到控制器: 控制器的字符集中没有它"),
        prompter::vbOK);
    // Setting the text passes through the same check as typing. Only the Hangul syllable is taken
    // out: 东 and the euro sign stay in their order and are committed, so one bad character doesn't
    // cost the whole paste.
    combo.SetText(QStringLiteral("东한€"));
    EXPECT_EQ(combo.Text(), QStringLiteral("东€"));
    EXPECT_EQ(Device(1).Description(), QStringLiteral("东€"));
    EXPECT_EQ(m_unexpected->shown().back().icon, prompter::vbExclamation);
}

// A key takes its device through the picker: the code box placed on a key's device cell takes no typing,
// so nothing typed there is shown and then dropped.
TEST_F(En740EditingTest, HandKeyCodeBoxTakesNoTyping)
{
    AddPanel(1);
    Key(1, 1, 1).SetModifyFlag(RecordState::kUnchanged);
    // The pane lists the panel's keys, as its view gives them to the controller.
    driver->Sethandkeys(*Loop(1).handkeys().Item(1));
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");
    main->ShowContainer(QStringLiteral("HANDKEYS"));
    // Column 5 of this grid holds the device code of a key, 000000 meaning that the key has none.
    // The typed 12 must leave the box, the cell, the key's flag and the modified mark alone.
    ui::FlexGrid& grid = *main->MSFGridHandKeyDetail;
    grid.SetCols(6);
    grid.SetRows(3);
    for (int r : { 1, 2 }) {
        grid.SetTextMatrix(r, 0, QString::number(r));
        grid.SetTextMatrix(r, 5, QStringLiteral("000000"));
    }
    driver->m_detail.m_MSFDetailGrid.bind(&grid);
    QApplication::processEvents();
    grid.clickCell(1, 5);
    ui::TextBox& box = *main->TxtHandKeyDetailDeviceNumber;
    ASSERT_TRUE(box.isVisible());
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("12"));
    EXPECT_EQ(box.Text(), QStringLiteral("000000"));
    EXPECT_EQ(grid.TextMatrix(1, 5), QStringLiteral("000000"));
    EXPECT_EQ(Key(1, 1, 1).ModifyFlag(), RecordState::kUnchanged);
    EXPECT_FALSE(ModPublic::g_bModified);
}

// With no panel in any loop there is nothing to choose, so the press places no selector and writes
// a line to FrmMsgBox instead. It must not ask by a dialog: nothing here answers one, and
// m_unexpected would fail the test.
TEST_F(En740EditingTest, HandKeyColumnsWithoutPanelsWriteTheMessage)
{
    ui::FlexGrid& grid = ShowDevices(1);
    grid.clickCell(1, 7);
    EXPECT_FALSE(main->CmbDevicesDetailSwitchs->isVisible());
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("手动盘没有定义，请先添加手动盘!")));
}

TEST_F(En740EditingTest, HandKeySelectorListsAndBindsKeys)
{
    AddPanel(1);
    AddPanel(1);
    ui::FlexGrid& grid = ShowDevices(2);
    grid.clickCell(1, 7);
    ui::ComboBox& combo = *main->CmbDevicesDetailSwitchs;
    ASSERT_TRUE(combo.isVisible());
    EXPECT_EQ(combo.ListCount(), 3); // "0", loops 1 and 2
    // Choosing a loop completes the address: panel and key become 1 in the cells and the device is
    // bound to loop 1, panel 1, key 1. Both sides are checked, because the binding is kept twice,
    // in the device's tray fields and in the key's device address and code.
    combo.SetText(QStringLiteral("1"));
    EXPECT_EQ(grid.TextMatrix(1, 8), QStringLiteral("1"));
    EXPECT_EQ(grid.TextMatrix(1, 9), QStringLiteral("1"));
    EXPECT_EQ(Device(1).traycode(), 1);
    EXPECT_EQ(Key(1, 1, 1).DevAddress(), 1);
    EXPECT_EQ(Key(1, 1, 1).DeviceNumber(), QStringLiteral("000001"));
    EXPECT_EQ(Key(1, 1, 1).ModifyFlag(), RecordState::kModified);

    // Typing a loop above the highest loop number shows that number.
    combo.SetText(QStringLiteral("9"));
    EXPECT_EQ(combo.Text(), QStringLiteral("2"));

    // The key column: 1..64 listed; moving the device frees the old key.
    combo.SetText(QStringLiteral("1"));
    grid.clickCell(1, 9);
    // The 64 keys of a panel and the entry 0, which stands for no key.
    EXPECT_EQ(combo.ListCount(), 65);
    combo.SetText(QStringLiteral("5"));
    // A device sits on one key at a time, so moving it from key 1 to key 5 has to release key 1 in
    // the same commit. Otherwise two keys would name device 1 while the device itself names only
    // the second.
    EXPECT_EQ(Key(1, 1, 5).DevAddress(), 1);
    EXPECT_EQ(Key(1, 1, 1).DevAddress(), 0);
    EXPECT_EQ(Key(1, 1, 1).DeviceNumber(), QStringLiteral("000000"));
    // Nothing of the device it held: the type of a key never given a device.
    EXPECT_EQ(Key(1, 1, 1).Devtype(), 3);
    EXPECT_EQ(Key(1, 1, 1).Description(), QString());
    // A new edit of the cell: a key above 64 is refused, the row and its binding stay as they were.
    grid.clickCell(1, 9);
    {
        PrompterGuard prompts;
        prompts->answerMsgBox(QStringLiteral("输入键值超过64！"), prompter::vbOK);
        combo.SetText(QStringLiteral("65"));
    }
    EXPECT_EQ(combo.Text(), QStringLiteral("5"));
    EXPECT_EQ(grid.TextMatrix(1, 9), QStringLiteral("5"));
    EXPECT_EQ(Device(1).traycode(), 5);
    EXPECT_EQ(Key(1, 1, 5).DevAddress(), 1);
    // A key set to 0 binds nothing and frees the key bound before: it names the device no more.
    combo.SetText(QStringLiteral("0"));
    EXPECT_EQ(grid.TextMatrix(1, 9), QStringLiteral("0"));
    EXPECT_EQ(Device(1).traycode(), 0);
    EXPECT_EQ(Key(1, 1, 5).DevAddress(), 0);
    EXPECT_EQ(Key(1, 1, 5).DeviceNumber(), QStringLiteral("000000"));

    // A new device in a hand-key column: placing the editor leaves it new, a binding ends it modified.
    Device(2).SetModifyFlag(RecordState::kNew);
    grid.clickCell(2, 8);
    EXPECT_EQ(combo.ListCount(), 1); // loop cell reads 0: "0" alone
    EXPECT_EQ(Device(2).ModifyFlag(), RecordState::kNew);
    // A binding differs from the property fill in its flag: there a new record stays new, here it
    // goes from new to modified.
    combo.SetText(QStringLiteral("1"));
    EXPECT_EQ(Device(2).ModifyFlag(), RecordState::kModified);
}

// The key cell typed key by key: each keystroke commits, so "65" binds key 6 before the "5" is refused
// with the message, and "1" then emptied binds key 1 first. A refused entry takes back what the edit's
// keystrokes bound: the row and every key are as they were before the edit.
// Devices 3 and 4 share a code: a key device 4 took from device 3 stays device 4's when device 3 moves
// on.
TEST_F(En740EditingTest, KeyTypedKeyByKeyEndsAsTheTypedValue)
{
    AddPanel(1);
    ui::FlexGrid& grid = ShowDevices(4);
    ui::ComboBox& combo = *main->CmbDevicesDetailSwitchs;
    // Device 1 on key 1 and device 3 on key 5, as loaded; device 4 has device 3's code.
    for (const auto& [onecode, key] : { std::pair { 1, 1 }, { 3, 5 } }) {
        // A binding is built on both sides by hand, as loading would leave it: the device names
        // loop, panel and key, the key takes the device's code, address and type, and the three
        // cells show the same. A half-made binding would let a release or a restore go wrong
        // unnoticed.
        ClsDevInfo& device = Device(onecode);
        device.Settrayroad(1);
        device.Settraynum(1);
        device.Settraycode(key);
        Key(1, 1, key).TakeDevice(device.DeviceNumber(), onecode, device.DeviceType());
        Key(1, 1, key).SetDescription(QStringLiteral("消防泵%1").arg(onecode));
        for (int col : { 7, 8, 9 })
            grid.SetTextMatrix(onecode, col, QString::number(col == 9 ? key : 1));
    }
    // Devices 2 and 4 have a loop and a panel in their cells but no key, so a number typed in
    // column 9 is enough to complete the address.
    for (int onecode : { 2, 4 })
        for (int col : { 7, 8 })
            grid.SetTextMatrix(onecode, col, QStringLiteral("1"));
    // With the same code on devices 3 and 4, a key's code no longer tells who holds it; only the
    // address does. A release that compared codes would free the key device 4 has taken as soon as
    // device 3 moves.
    Device(4).SetDeviceNumber(Device(3).DeviceNumber());
    for (const std::shared_ptr<ClsKeyInfo>& key : **Loop(1).handkeys().Item(1))
        key->SetModifyFlag(RecordState::kUnchanged);

    struct Holder {
        int key;
        int address; // 0: free
    };
    // One press on a key cell and the texts typed into it one after another. The texts belong to
    // the same edit, which matters because a refusal takes back what the whole edit has bound so
    // far, not just the last keystroke.
    struct Case {
        int row;
        std::vector<const char*> typed; // one edit each
        // An index into `typed`, not a row or a key.
        int messageAt; // the text typed that gets the message (-1: none)
        int traycode;
        std::vector<Holder> holders;
        std::vector<int> unchanged; // keys whose records are as loaded
    };
    // The cases build on each other and must keep this order. Device 4 takes key 5 from device 3
    // in the third; in the fourth, device 3 moves to key 6 and must leave key 5 to device 4; in
    // the fifth, device 3 starts from that key 6. In the second, the emptied cell is refused, so
    // device 1 gets key 1 back.
    const std::vector<Case> cases {
        { 1, { "65" }, 0, 1, { { 1, 1 }, { 6, 0 } }, { 6 } },
        { 2, { "1", "" }, 1, 0, { { 1, 1 } }, {} },
        { 4, { "5" }, -1, 5, { { 5, 4 } }, {} },
        { 3, { "6" }, -1, 6, { { 5, 4 }, { 6, 3 } }, {} },
        // A refusal in the middle of an edit, then key 8: key 1 goes back to device 1, key 6 is freed.
        { 3, { "1", "", "8" }, 1, 8, { { 1, 1 }, { 6, 0 }, { 8, 3 } }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        grid.clickCell(c.row, 9);
        ASSERT_TRUE(combo.isVisible());
        for (std::size_t i = 0; i < c.typed.size(); ++i) {
            // A fresh guard for each text, given an answer only where a message is expected. A
            // message at any other text finds no answer and fails the test, so messageAt checks
            // when the refusal comes and not just that it comes.
            PrompterGuard prompts;
            if (static_cast<int>(i) == c.messageAt)
                prompts->answerMsgBox(QStringLiteral("输入键值超过64！"), prompter::vbOK);
            EXPECT_EQ(userinput::ReplaceText(&combo, QString::fromLatin1(c.typed[i])), QString());
        }
        EXPECT_EQ(grid.TextMatrix(c.row, 9), QString::number(c.traycode));
        EXPECT_EQ(Device(c.row).traycode(), c.traycode);
        for (const Holder& h : c.holders) {
            SCOPED_TRACE(h.key);
            const ClsKeyInfo& key = Key(1, 1, h.key);
            EXPECT_EQ(key.DevAddress(), h.address);
            if (h.address > 0) {
                EXPECT_EQ(key.DeviceNumber(), Device(h.address).DeviceNumber());
            }
            if (h.address == 1) {
                // TakeDevice is given a code, an address and a type but no description. The
                // description on key 1 therefore shows that the refused edit put the whole key
                // record back and didn't merely bind device 1 to it again.
                EXPECT_EQ(key.Description(), QStringLiteral("消防泵1"));
            }
        }
        for (int k : c.unchanged)
            EXPECT_EQ(Key(1, 1, k).ModifyFlag(), RecordState::kUnchanged) << k;
    }
}

// Loops 1, 2, 5 and 12: a typed loop is held to the highest loop number, and a number no loop carries
// binds nothing; typing goes key by key, so "12" passes through "1".
TEST_F(En740EditingTest, TypedHandKeyLoopNamesALoopTheControllerHas)
{
    // The numbers have gaps, so being at most the highest loop number, 12, doesn't make a number a
    // loop: 3 and 9 are below it and name none.
    for (int n : { 5, 12 }) {
        auto loop = std::make_shared<ClsLoopInfo>();
        loop->SetLoopNumber(n);
        driver->loops().Add(loop, NumberKey(n));
    }
    AddPanel(1);
    struct Case {
        const char* typed;
        const char* shown; // the editor's text
        const char* cells; // loop, panel and key cells
        int loop; // the device's binding: loop, panel 1 and key 1, or 0/0/0
    };
    // Typing 40 passes through 4, which no loop carries, and is then held to 12. A 9 stays in the
    // editor because it isn't above 12, but it binds nothing and the three cells read 0. In
    // HandKeySelectorListsAndBindsKeys the highest loop is 2, and there the same 9 turns into 2.
    const std::vector<Case> cases { { "5", "5", "5 1 1", 5 }, { "12", "12", "12 1 1", 12 },
        { "2", "2", "2 1 1", 2 }, { "40", "12", "12 1 1", 12 }, { "3", "3", "0 0 0", 0 },
        { "9", "9", "0 0 0", 0 } };
    // One device for each case, so that every case starts on a row with no binding and `row` can
    // serve as the address to search the keys for.
    ui::FlexGrid& grid = ShowDevices(static_cast<int>(cases.size()));
    ui::ComboBox& combo = *main->CmbDevicesDetailSwitchs;
    int row = 0;
    for (const Case& c : cases) {
        ++row;
        const QString typed = QString::fromLatin1(c.typed);
        grid.clickCell(row, 7);
        ASSERT_TRUE(combo.isVisible()) << c.typed;
        QTest::keyClicks(combo.lineEdit(), typed);
        EXPECT_EQ(combo.Text().toStdString(), c.shown) << c.typed;
        const QString cells = QStringList { grid.TextMatrix(row, 7).value_or(QString()),
            grid.TextMatrix(row, 8).value_or(QString()), grid.TextMatrix(row, 9).value_or(QString()) }
                                  .join(QLatin1Char(' '));
        EXPECT_EQ(cells.toStdString(), c.cells) << c.typed;
        const ClsDevInfo& device = Device(row);
        const int bound = c.loop > 0 ? 1 : 0;
        EXPECT_EQ(device.trayroad(), c.loop) << c.typed;
        EXPECT_EQ(device.traynum(), bound) << c.typed;
        EXPECT_EQ(device.traycode(), bound) << c.typed;
        // Exactly the key of the binding holds the device (a key taken on the way is free again).
        std::vector<int> holders;
        // Looks through every key of every loop instead of only the expected one. After 12 has
        // been typed, a key of loop 1 still naming the device from the keystroke 1 would appear
        // here as a second holder.
        for (const std::shared_ptr<ClsLoopInfo>& loop : driver->loops())
            for (const std::shared_ptr<KeyPanel>& panel : loop->handkeys())
                for (const std::shared_ptr<ClsKeyInfo>& key : *panel)
                    if (key->DevAddress() == row)
                        holders.push_back(loop->LoopNumber());
        EXPECT_EQ(holders, c.loop > 0 ? std::vector<int> { c.loop } : std::vector<int> {}) << c.typed;
        if (c.loop > 0) {
            const std::shared_ptr<ClsLoopInfo>* loop = driver->loops().Item(NumberKey(c.loop));
            // Only loop 1 was given a panel, so for loops 2, 5 and 12 the binding must have made
            // one. This is asserted before Key is called, which dereferences without a check.
            ASSERT_TRUE(loop && (*loop)->handkeys().Count() > 0) << c.typed;
            ClsKeyInfo& key = Key(c.loop, 1, 1);
            EXPECT_EQ(key.DeviceNumber(), device.DeviceNumber()) << c.typed;
            // The next case finds key 1 free again.
            key.Release(ClsKeyInfo::kNeverUsedDevtype);
        }
    }
    // No loop is made for a number typed.
    EXPECT_EQ(driver->loops().Count(), 4);
}

TEST_F(En740EditingTest, BindingAMissingPanelCreatesIt)
{
    AddPanel(1);
    ui::FlexGrid& grid = ShowDevices(1);
    grid.SetTextMatrix(1, 7, QStringLiteral("1"));
    grid.SetTextMatrix(1, 8, QStringLiteral("1"));
    grid.SetTextMatrix(1, 9, QStringLiteral("1"));
    grid.clickCell(1, 8);
    // A panel typed above 4 shows 4, and binding key 1 of panel 4 creates panels 2 to 4.
    main->CmbDevicesDetailSwitchs->SetText(QStringLiteral("7"));
    EXPECT_EQ(main->CmbDevicesDetailSwitchs->Text(), QStringLiteral("4"));
    // Panels are found by position, so panel 4 can't be added to a loop with one panel without 2
    // and 3 in between. Those are full panels of free keys, flagged new and numbered by their own
    // place, as key 7 of panel 3 shows.
    EXPECT_EQ(Loop(1).handkeys().Count(), 4);
    EXPECT_EQ(Key(1, 4, 1).DevAddress(), 1);
    EXPECT_EQ(Key(1, 3, 7).ModifyFlag(), RecordState::kNew);
    EXPECT_EQ(Key(1, 3, 7).Devtype(), 3);
    EXPECT_EQ(Key(1, 3, 7).panelnum(), 3);
}

// ---- text editor ---------------------------------------------------------------------------------------

TEST_F(En740EditingTest, BroadCastCodeCommitsToEverySelectedKey)
{
    ModPublic::g_curContainer = QStringLiteral("TELEPHONE");
    ModPublic::g_curLoop = *driver->loops().Item(NumberKey(1));
    auto panel = std::make_shared<BroadCastPanel>();
    for (int k = 1; k <= 6; ++k) {
        auto key = std::make_shared<ClsBroadCast740Ch>();
        key->SetKeyNo(k);
        // Key 4 is the new record inside the block of rows 3 to 6, so the fill has to leave its
        // flag while it turns the others to modified.
        key->SetModifyFlag(k == 4 ? RecordState::kNew : RecordState::kUnchanged);
        panel->Add(key, NumberKey(k));
    }
    Loop(1).BroadCasts().Add(panel);
    main->ShowContainer(QStringLiteral("TELEPHONE"));
    ui::FlexGrid& grid = *main->MSFGridTelDetail;
    grid.SetCols(8);
    grid.SetRows(7);
    for (int k = 1; k <= 6; ++k) {
        grid.SetTextMatrix(k, 0, QString::number(k));
        grid.SetTextMatrix(k, 2, QStringLiteral("1"));
        grid.SetTextMatrix(k, 5, QStringLiteral("123456"));
    }
    driver->m_detail.m_MSFDetailGrid.bind(&grid);
    QApplication::processEvents();
    grid.clickCell(3, 5);
    ui::TextBox& box = *main->TxtTelephoneDetailDeviceNumber;
    ASSERT_TRUE(box.isVisible());
    grid.SetRowSel(6);
    // The 0 is filled up to six digits before it is written, and cells and records of rows 3 to 6
    // all get 000000. Row 2, just above the pressed row, keeps 123456.
    box.SetText(QStringLiteral("0"));
    for (int k = 3; k <= 6; ++k) {
        const ClsBroadCast& key = **panel->Item(NumberKey(k));
        EXPECT_EQ(grid.TextMatrix(k, 5), QStringLiteral("000000")) << k;
        EXPECT_EQ(key.BroadCastNumber(), QStringLiteral("000000")) << k;
        EXPECT_EQ(key.ModifyFlag(), k == 4 ? RecordState::kNew : RecordState::kModified) << k;
    }
    EXPECT_EQ(grid.TextMatrix(2, 5), QStringLiteral("123456"));
    // Enter hides the editor and runs the click.
    int enter = GridEditor::kEnterKey;
    box.onKeyDown(enter, 0);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(En740EditingTest, EquationTermIsNormalisedAndTheEquationRewritten)
{
    ModPublic::g_curContainer = QStringLiteral("EQUATIONS");
    auto equation = std::make_shared<ClsEquationInfoEn740>();
    equation->SetEquationID(3);
    // The stored form of an equation: its number in three digits, then terms and operators,
    // separated by tabs. In the grid the number is column 0, terms are in the odd columns and
    // operators in the even ones. Terms left of the equals sign have eight characters, those right
    // of it ten.
    equation->SetContent(QStringLiteral("003\t01000102\t=\t0100020101"));
    equation->SetModifyFlag(RecordState::kUnchanged);
    driver->Equations().Add(equation, NumberKey(3));
    main->ShowContainer(QStringLiteral("EQUATIONS"));
    ui::FlexGrid& grid = *main->MSFEquationDetail;
    grid.SetCols(6);
    grid.SetRows(3);
    for (int c = 0; c < 4; ++c)
        grid.SetTextMatrix(1, c, QStringList { "3", "01000102", "=", "0100020101" }[c]);
    driver->m_detail.m_MSFDetailGrid.bind(&grid);
    QApplication::processEvents();

    grid.clickCell(1, 2); // an even column: no editor
    EXPECT_FALSE(main->TxtEquationDetailDevNumber->isVisible());
    grid.clickCell(1, 3);
    ui::TextBox& box = *main->TxtEquationDetailDevNumber;
    ASSERT_TRUE(box.isVisible());
    // Right of the equals sign the eight digits are an address without its last two, so 01 is
    // added: 00000101 becomes 0000010101. The record's content is then put together again from the
    // row, with the other term and the separators as they were.
    box.SetText(QStringLiteral("00000101"));
    EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("0000010101"));
    EXPECT_EQ(equation->Content(), QStringLiteral("003\t01000102\t=\t0000010101"));
    EXPECT_TRUE(ModPublic::g_bModified);
    // An emptied box commits nothing: the cell keeps its last term, as an equation can't have a
    // gap in a term's place.
    box.SetText(QString());
    EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("0000010101"));
    grid.clickCell(1, 1);
    // Left of the equals sign the term is brought to eight characters: the A becomes a star, 00
    // goes in front and 01 behind, which gives 0012*401.
    box.SetText(QStringLiteral("12A4"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("0012*401"));
}

TEST_F(En740EditingTest, EquationRowIsLaidOutInTheEditorGrids)
{
    ModPublic::g_curContainer = QStringLiteral("EQUATIONS");
    main->ShowContainer(QStringLiteral("EQUATIONS"));
    ui::FlexGrid& grid = *main->MSFEquationDetail;
    grid.SetCols(8);
    grid.SetRows(3);
    // Two terms on each side. The one blank between the action terms fills the operator column
    // there, so that terms stay in the odd columns.
    const QStringList cells { "1", "01000101", "+", "01000201", "=", "0100030105", " ", "0100040100" };
    for (int c = 0; c < cells.size(); ++c)
        grid.SetTextMatrix(1, c, cells[c]);
    driver->m_detail.m_MSFDetailGrid.bind(&grid);
    main->MSFGridEquationInfor->SetCols(3);
    main->MSFGridEquationInforRight->SetCols(3);
    QApplication::processEvents();
    // An operator column, where no text editor is placed; the press still lays the row out in the
    // two grids beside it.
    grid.clickCell(1, 2);
    ui::FlexGrid& condition = *main->MSFGridEquationInfor;
    ui::FlexGrid& action = *main->MSFGridEquationInforRight;
    EXPECT_EQ(condition.TextMatrix(1, 1), QStringLiteral("01000101"));
    EXPECT_EQ(condition.TextMatrix(1, 2), QStringLiteral("+"));
    EXPECT_EQ(condition.TextMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(condition.TextMatrix(2, 1), QStringLiteral("01000201"));
    EXPECT_EQ(action.TextMatrix(1, 1), QStringLiteral("01000301"));
    // An action term of ten characters is split: 0100030105 gives the address 01000301 and the
    // number 5, shown without its leading zero. In the next row the ending 00 is shown as 0, not
    // as an empty cell.
    EXPECT_EQ(action.TextMatrix(1, 2), QStringLiteral("5"));
    EXPECT_EQ(action.TextMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(action.TextMatrix(2, 1), QStringLiteral("01000401"));
    EXPECT_EQ(action.TextMatrix(2, 2), QStringLiteral("0"));
    EXPECT_EQ(main->ComboActionMode->Text(), QStringLiteral(" ="));
    // The readable line strings the cells together without the equation number and without the
    // blank between the action terms, which is why the last two terms run into each other.
    EXPECT_EQ(
        main->LBEquationMessage->text(), QStringLiteral("  Equation:01000101+01000201=01000301050100040100"));
}

// ---- menus and block fill ----------------------------------------------------------------------------

TEST_F(En740EditingTest, DismissedClearMenuLeavesNoClearMode)
{
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");
    main->ShowContainer(QStringLiteral("HANDKEYS"));
    ui::FlexGrid& grid = *main->MSFGridHandKeyDetail;
    grid.SetCols(6);
    grid.SetRows(3);
    grid.SetTextMatrix(1, 0, QStringLiteral("1"));
    driver->m_detail.m_MSFDetailGrid.bind(&grid);
    QApplication::processEvents();
    grid.rightClickCell(1, 5);
    // `chosen` is still empty, so this menu was dismissed. The clear mode must be off all the
    // same: left on, it would change what the next menu choice does.
    ASSERT_EQ(popups, std::vector<QString> { QStringLiteral("menublockmodify") });
    EXPECT_FALSE(ModPublic::g_bClearHandKeys);
    EXPECT_EQ(main->menublockmodify->Caption(1), QStringLiteral("按块修改"));

    // Chosen, the clear runs through the main window's handler, which ends the mode.
    int cleared = 0;
    // The hook takes the place of the real clear and only counts. It captures a local by reference
    // and belongs to the window class, so it is set back to null before the test ends.
    FrmMain::Hooks().clearHandKeys = [&cleared] { ++cleared; };
    chosen = 1;
    grid.rightClickCell(1, 5);
    FrmMain::Hooks().clearHandKeys = nullptr;
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(ModPublic::g_bClearHandKeys);
    // The caption is checked after both passes because the device pane opens this same menu for
    // its code column, where entry 1 has to read as block modify.
    EXPECT_EQ(main->menublockmodify->Caption(1), QStringLiteral("按块修改"));
}

// One menu choice on rows 2 to 5: the index passed to MenuClick, the text in the pressed row, and
// the four texts expected, the first of them for the pressed row itself.
struct FillCase {
    int index;
    const char* start;
    std::vector<const char*> expected;
};

class En740FillTest : public En740EditingTest, public ::testing::WithParamInterface<FillCase>
{
};

TEST_P(En740FillTest, DescriptionColumn)
{
    const FillCase& c = GetParam();
    ui::FlexGrid& grid = ShowDevices(5);
    // Only the cell gets the start text; the record still says D2. The fill must therefore read
    // the cell and write device 2 too, or the first row would differ from what the grid shows.
    grid.SetTextMatrix(2, 6, QString::fromUtf8(c.start));
    grid.SetRow(2);
    grid.SetCol(6);
    grid.SetRowSel(5);
    driver->MenuClick(static_cast<std::int16_t>(c.index));
    for (int r = 2; r <= 5; ++r) {
        EXPECT_EQ(grid.TextMatrix(r, 6), QString::fromUtf8(c.expected[r - 2])) << r;
        EXPECT_EQ(Device(r).Description(), QString::fromUtf8(c.expected[r - 2])) << r;
        EXPECT_EQ(Device(r).ModifyFlag(), RecordState::kModified);
    }
    EXPECT_EQ(Device(1).Description(), QStringLiteral("D1"));
}

// Entry 1 counts up, 3 counts down and 5 clears. The digits keep their width, so A09 goes on to
// A10 and A02 goes down through A01. Counting down stops at 00 and repeats it instead of wrapping.
// With two numbers in the text the last one counts: in 1号楼3层 the floor rises and the building
// stays.
INSTANTIATE_TEST_SUITE_P(Fill, En740FillTest,
    ::testing::Values(FillCase { 1, "A09", { "A09", "A10", "A11", "A12" } },
        FillCase { 3, "A02", { "A02", "A01", "A00", "A00" } },
        FillCase { 1, "1号楼3层", { "1号楼3层", "1号楼4层", "1号楼5层", "1号楼6层" } },
        FillCase { 5, "X", { "", "", "", "" } }));

// Rows 1 and 2 name panel 1, rows 3 and 4 panel 2, and the count starts anew where the panel
// changes. From 5 upwards this gives 5, 6 and then 1, 2; downwards it gives 5, 4 and then 64, 63,
// so a new panel begins at the end the count comes from.
TEST_F(En740EditingTest, HandKeyColumnCountsPerPanelAndClearReleases)
{
    AddPanel(1);
    AddPanel(1);
    ui::FlexGrid& grid = ShowDevices(4);
    const int panels[] = { 1, 1, 2, 2 };
    for (int r = 1; r <= 4; ++r) {
        grid.SetTextMatrix(r, 7, QStringLiteral("1"));
        grid.SetTextMatrix(r, 8, QString::number(panels[r - 1]));
    }
    struct Case {
        int index;
        std::vector<int> keys;
    };
    for (const Case& c : { Case { 1, { 5, 6, 1, 2 } }, Case { 3, { 5, 4, 64, 63 } } }) {
        // The pressed row gets its 5 again before the second count, since the count starts from
        // that cell. The bindings of the first count are left in place, which makes the second one
        // move devices and not just bind them.
        grid.SetTextMatrix(1, 9, QStringLiteral("5"));
        grid.SetRow(1);
        grid.SetCol(9);
        grid.SetRowSel(4);
        driver->MenuClick(static_cast<std::int16_t>(c.index));
        for (int r = 1; r <= 4; ++r) {
            EXPECT_EQ(grid.TextMatrix(r, 9), QString::number(c.keys[r - 1])) << r;
            EXPECT_EQ(Device(r).traycode(), c.keys[r - 1]);
            EXPECT_EQ(Key(1, panels[r - 1], c.keys[r - 1]).DevAddress(), r);
        }
    }
    // The previous count's keys were released by the second one.
    EXPECT_EQ(Key(1, 1, 6).DevAddress(), 0);

    grid.SetRow(1);
    grid.SetRowSel(4);
    driver->MenuClick(GridEditor::kMenuClear);
    for (int r = 1; r <= 4; ++r) {
        for (int col : { 7, 8, 9 })
            EXPECT_EQ(grid.TextMatrix(r, col), QStringLiteral("0"));
        EXPECT_EQ(Device(r).traycode(), 0);
        EXPECT_EQ(Device(r).trayroad(), 0);
    }
    // A released key keeps its place on its panel.
    const ClsKeyInfo& released = Key(1, 2, 64);
    // Clearing takes the device out of the key but not the key out of the panel: key 64 of panel
    // 2, the start of the downward count, is still found there with its loop and panel numbers.
    EXPECT_EQ(released.DevAddress(), 0);
    EXPECT_EQ(released.DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ(released.loopnum(), 1);
    EXPECT_EQ(released.panelnum(), 2);
}

TEST_F(En740EditingTest, ZonePasteKeepsNumberOrder)
{
    auto source = std::make_shared<ClsControlInfoEn740>();
    // The zones are copied in the order 7, 3, 5, and the driver holds 1 and 4. Appending them
    // would leave the list out of order, so each has to be put in at its number: 1, 3, 4, 5, 7.
    for (int n : { 7, 3, 5 }) {
        auto zone = std::make_shared<ClsZoneInfoEn740>();
        zone->SetZoneNumber(n);
        zone->SetDescription(QStringLiteral("Z%1").arg(n));
        source->zones().Add(zone, NumberKey(n));
        ModPublic::g_objCopyPaste.m_zoneids.Add(zone);
    }
    auto four = std::make_shared<ClsZoneInfoEn740>();
    four->SetZoneNumber(4);
    driver->zones().Add(four, NumberKey(4));
    ModPublic::g_curContainer = QStringLiteral("ZONES");
    main->ShowContainer(QStringLiteral("ZONES"));
    driver->m_detail.m_MSFDetailGrid.bind(main->MSFGridZoneDetail);
    driver->MenuClick(GridEditor::kMenuPasteZones);
    std::vector<int> order;
    for (const auto& zone : driver->zones())
        order.push_back(zone->ZoneNumber());
    EXPECT_EQ(order, (std::vector<int> { 1, 3, 4, 5, 7 }));
    EXPECT_EQ((*driver->zones().Item(NumberKey(3)))->ModifyFlag(), RecordState::kNew);
    EXPECT_TRUE(ModPublic::g_bModified);
    // The copied zones are still held after a paste, so it can be repeated. Their numbers exist by
    // now and the count stays at five: a paste adds no second zone with the same number.
    driver->MenuClick(GridEditor::kMenuPasteZones);
    EXPECT_EQ(driver->zones().Count(), 5);
}

// ---- row writers and loop look-ups ---------------------------------------------------------------------

struct NameCase {
    int controllerType;
    const char* cell;
};

class En740RowWriterTest : public En740EditingTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(En740RowWriterTest, TypeCellNameFollowsTheControllerType)
{
    // Set before ShowDevices, because the type cell is written there and isn't renewed when the
    // controller type changes later.
    driver->SetControllerType(GetParam().controllerType);
    ui::FlexGrid& grid = ShowDevices(1, 2);
    EXPECT_EQ(grid.TextMatrix(1, 4), QString::fromUtf8(GetParam().cell));
}

// Types 50 and 150 show mDeviceTypeName, while 51, 250 and 255 show mDeviceTypenewName, the one
// ending in N.
INSTANTIATE_TEST_SUITE_P(Names, En740RowWriterTest,
    ::testing::Values(NameCase { 50, "02-感烟" }, NameCase { 150, "02-感烟" }, NameCase { 51, "02-感烟N" },
        NameCase { 250, "02-感烟N" }, NameCase { 255, "02-感烟N" }));

TEST_F(En740EditingTest, DeviceRowWriter)
{
    ui::FlexGrid& grid = ShowDevices(2);
    ClsDevInfo& device = Device(1);
    device.SetDeviceType(8); // not in the catalogue
    device.SetDevProperty(2);
    device.Settrayroad(1);
    device.Settraynum(2);
    device.Settraycode(3);
    // The writer sets the grid's current cell while it paints. This column is where it has to
    // leave it, which the checks of Row and Col below confirm.
    driver->m_nEditCol = 7;
    ASSERT_TRUE(driver->m_editing.Rows().WriteDeviceRow(grid, 1, device));
    // Shown as stored: the record keeps its type.
    EXPECT_EQ(device.DeviceType(), 8);
    // The number is still shown in two digits, with nothing after the dash, because the list of
    // types has no entry for 8.
    EXPECT_EQ(grid.TextMatrix(1, 4), QStringLiteral("08-"));
    EXPECT_EQ(grid.TextMatrix(1, 5), QStringLiteral("2"));
    EXPECT_EQ(grid.TextMatrix(1, 3),
        QStringLiteral("?"
                       "?"
                       "?-未定义"));
    EXPECT_EQ(grid.TextMatrix(1, 7), QStringLiteral("1"));
    EXPECT_EQ(grid.TextMatrix(1, 9), QStringLiteral("3"));
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 7);
    device.SetDeviceType(11);
    device.SetRegisteredFlag(true);
    device.SetZoneNumber(1);
    driver->m_editing.Rows().WriteDeviceRow(grid, 1, device);
    // The record still holds property 2. With type 8 the cell showed it as it is; with type 11 it
    // shows 0, so the property cell depends on the type and not on the stored number alone.
    EXPECT_EQ(grid.TextMatrix(1, 5), QStringLiteral("0"));
    EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("001-一楼"));
    EXPECT_EQ(grid.cellState(1, 6)->backColor, 0xFFFF00);
    // The grid has rows 0 to 2. A row outside it is answered with false instead of being written.
    EXPECT_FALSE(driver->m_editing.Rows().WriteDeviceRow(grid, 9, device));
}

TEST_F(En740EditingTest, ZoneRowWriter)
{
    ui::FlexGrid& grid = *main->MSFGridZoneDetail;
    grid.SetCols(5);
    grid.SetRows(2);
    ClsZoneInfoEn740 zone;
    zone.SetZoneNumber(4);
    zone.SetForeColor(0);
    zone.SetBackColor(16777215);
    zone.SetDescription(QStringLiteral("东区"));
    ASSERT_TRUE(driver->m_editing.Rows().WriteZoneRow(grid, 1, zone));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("0"));
    // A colour cell is filled with the colour it names and its number is written in the
    // complement, 0xFFFFFF minus the colour, so that it stays readable: white on black here, black
    // on white in column 2.
    EXPECT_EQ(grid.cellState(1, 1)->backColor, 0);
    EXPECT_EQ(grid.cellState(1, 1)->foreColor, 0xFFFFFF);
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("16777215"));
    EXPECT_EQ(grid.cellState(1, 2)->foreColor, 0);
    EXPECT_EQ(grid.TextMatrix(1, 4), QStringLiteral("东区"));
    EXPECT_EQ(grid.Col(), 4);
}

TEST_F(En740EditingTest, LoopLookUpsGoByNumber)
{
    // Loop 2 is replaced by loop 3, so the driver still has two loops. A look-up by position or by
    // count would find a loop 2 and miss 3; by number it is the other way round.
    driver->loops().Remove(NumberKey(2));
    auto three = std::make_shared<ClsLoopInfo>();
    three->SetLoopNumber(3);
    driver->loops().Add(three, NumberKey(3));
    EXPECT_FALSE(GridRowWriters::LoopExists(2));
    EXPECT_EQ(GridRowWriters::GetLoopByNumber(3), three);
    // The look-ups go through the global controller. Without one they must answer false and null
    // and not reach through an empty pointer.
    ModPublic::g_curController.reset();
    EXPECT_FALSE(GridRowWriters::LoopExists(1));
    EXPECT_EQ(GridRowWriters::GetLoopByNumber(1), nullptr);
}

// The grid makes the panels a binding names through the keeper: only the missing ones, their keys free
// and of the type a key never given a device holds.
TEST_F(En740EditingTest, MakingAKeyAddsOnlyMissingPanels)
{
    AddPanel(2);
    ModPublic::g_bModified = false;
    HandKeyBinding keeper(*driver);
    // Loop 2 has panel 1 and key 5 of panel 3 is asked for, so panels 2 and 3 are made and panel 1
    // is left alone. The key returned is the one stored in the panel, not a copy, so a caller's
    // changes to it reach the loop.
    const std::shared_ptr<ClsKeyInfo> made = keeper.MakeKeyAt(2, 3, 5, ClsKeyInfo::kNeverUsedDevtype);
    ASSERT_EQ(Loop(2).handkeys().Count(), 3);
    EXPECT_EQ(made.get(), &Key(2, 3, 5));
    EXPECT_EQ(Key(2, 1, 1).ModifyFlag(), RecordState::kUnchanged);
    EXPECT_EQ(Key(2, 3, 64).ModifyFlag(), RecordState::kNew);
    EXPECT_EQ(Key(2, 2, 5).Devtype(), 3);
    EXPECT_EQ(Key(2, 2, 5).loopnum(), 2);
    EXPECT_EQ(Key(2, 3, 5).DeviceNumber(), ClsKeyInfo::kNoDeviceNumber);
    EXPECT_TRUE(ModPublic::g_bModified);
    // A panel above 4 or a loop the controller lacks makes nothing.
    EXPECT_EQ(keeper.MakeKeyAt(1, 5, 1, ClsKeyInfo::kNeverUsedDevtype), nullptr);
    EXPECT_EQ(keeper.MakeKeyAt(9, 1, 1, ClsKeyInfo::kNeverUsedDevtype), nullptr);
    EXPECT_EQ(Loop(1).handkeys().Count(), 0);
}
} // namespace

namespace
{
// ---- pointer handling -------------------------------------------------------------------------------

TEST_F(En740EditingTest, PressesOfferTheMenusOfTheirColumns)
{
    ui::FlexGrid& grid = ShowDevices(2);
    struct Case {
        int col;
        std::vector<QString> menus;
    };
    // The counting menu belongs to columns whose text can be counted on, the description and the
    // key. The device code gets the block menu, and columns 2 and 5 get none. The list of names is
    // cleared before each press.
    for (const Case& c : { Case { 6, { "menuChangeNumber" } }, Case { 9, { "menuChangeNumber" } },
             Case { 1, { "menublockmodify" } }, Case { 2, {} }, Case { 5, {} } }) {
        popups.clear();
        grid.rightClickCell(1, c.col);
        EXPECT_EQ(popups, c.menus) << c.col;
    }
    EXPECT_EQ(main->menublockmodify->Caption(1), QStringLiteral("按块修改"));

    // A press on the caption row or the fixed column places nothing, whatever the button.
    grid.clickCell(0, 6);
    grid.rightClickCell(1, 0);
    EXPECT_FALSE(main->CmbDevicesDetailDescription->isVisible());
    // The list was last cleared for column 5, which opens no menu, so a size of 0 here means that
    // the press on the fixed column added none.
    EXPECT_EQ(popups.size(), 0u);

    // The devices of a zone offer no editor.
    driver->m_bZoneView = true;
    grid.clickCell(1, 6);
    EXPECT_FALSE(main->CmbDevicesDetailDescription->isVisible());
    driver->m_bZoneView = false;
    grid.clickCell(1, 6);
    EXPECT_TRUE(main->CmbDevicesDetailDescription->isVisible());

    // A scroll hides the editor while one row is selected, not while a block is.
    grid.SetRowSel(2);
    // Rows 1 and 2 are selected now, so the editor has to survive the scroll: a user picks a block
    // by scrolling to its end. With RowSel back on row 1 the same scroll hides it.
    grid.onScroll();
    EXPECT_TRUE(main->CmbDevicesDetailDescription->isVisible());
    grid.SetRowSel(1);
    grid.onScroll();
    EXPECT_FALSE(main->CmbDevicesDetailDescription->isVisible());
}

TEST_F(En740EditingTest, DoubleClickOnTheCaptionSortsTheLoop)
{
    ui::FlexGrid& grid = ShowDevices(3);
    for (int a : { 2, 3, 1 })
        Loop(1).tmpdevices().Add(*Loop(1).Devices().Item(NumberKey(a)), NumberKey(a));
    auto order = [this] {
        std::vector<int> o;
        for (const auto& d : Loop(1).tmpdevices())
            o.push_back(d->onecode());
        return o;
    };
    grid.dblClickCell(2, 1); // not the first row: no sort
    EXPECT_EQ(order(), (std::vector<int> { 2, 3, 1 }));
    grid.dblClickHeader(1);
    const std::vector<int> sorted = order();
    // Either direction passes, as the test is about the caption press reaching the sort. The
    // starting order 2, 3, 1 is neither of the two, so an order left untouched still fails.
    EXPECT_TRUE(sorted == (std::vector<int> { 1, 2, 3 }) || sorted == (std::vector<int> { 3, 2, 1 }));
}

TEST_F(En740EditingTest, DoubleClickOnAnEquationNumberLaysItOutAgain)
{
    ModPublic::g_curContainer = QStringLiteral("EQUATIONS");
    auto equation = std::make_shared<ClsEquationInfoEn740>();
    equation->SetEquationID(1);
    equation->SetContent(QStringLiteral("001\t01000101\t=\t0100020101"));
    driver->Equations().Add(equation, NumberKey(1));
    main->ShowContainer(QStringLiteral("EQUATIONS"));
    ui::FlexGrid& grid = *main->MSFEquationDetail;
    grid.SetCols(4);
    grid.SetRows(3);
    const QStringList cells { "1", "01000101", "=", "0100020101" };
    for (int c = 0; c < cells.size(); ++c)
        grid.SetTextMatrix(1, c, cells[c]);
    driver->m_detail.m_MSFDetailGrid.bind(&grid);
    QApplication::processEvents();
    QStringList shown;
    QString answer = QStringLiteral("typed");
    En740GridEditing::SetHostAdjust([&](EditorHost& host) {
        host.equationDialog = [&](const QString& readable, const std::shared_ptr<ClsEquationInfo>&, bool,
            const EditorHost::EquationLimit&) {
            shown << readable;
            return answer;
        };
    });
    grid.dblClickCell(1, 1); // a term, not the number: no dialog
    EXPECT_TRUE(shown.isEmpty());
    ModPublic::g_bModified = false;
    // The stored text is what the row is laid out from.
    equation->SetContent(QStringLiteral("001\t01000101\t+\t01000201\t=\t0100030101"));
    // An empty answer means the dialog was closed. The row must then keep its old layout, with the
    // equals sign in column 2, although the stored equation has changed by now.
    answer.clear(); // closed with its close box: nothing changes
    grid.dblClickCell(1, 0);
    ASSERT_EQ(shown, QStringList { QStringLiteral("01000101 + 01000201 = 0100030101") });
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("="));
    answer = QStringLiteral("typed");
    grid.dblClickCell(1, 0);
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("+"));
    // The new equation needs six cells and the grid has four columns, so laying it out has to
    // widen the grid. The answer was the word typed, and none of it shows: the row comes from the
    // stored equation. Nothing is marked modified, since no data changed.
    EXPECT_EQ(grid.TextMatrix(1, 5), QStringLiteral("0100030101"));
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_FALSE(ModPublic::g_bModified);
    // An invalid equation is refused with the message and its row stays.
    equation->SetContent(QStringLiteral("001\t0100"));
    {
        PrompterGuard prompts;
        prompts->answerMsgBox(QStringLiteral("联动公式无效"), prompter::vbOK);
        grid.dblClickCell(1, 0);
    }
    // The row still shows the equation laid out before. The stored text has a single short term
    // and no equals sign, so it is refused before any cell is touched.
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("01000101"));
    En740GridEditing::SetHostAdjust(nullptr);
}

TEST_F(En740EditingTest, ZoneColourColumnsOpenTheColourDialog)
{
    ModPublic::g_curContainer = QStringLiteral("ZONES");
    main->ShowContainer(QStringLiteral("ZONES"));
    ui::FlexGrid& grid = *main->MSFGridZoneDetail;
    grid.SetCols(5);
    grid.SetRows(2);
    ClsZoneInfo& zone = **driver->zones().Item(NumberKey(1));
    driver->m_editing.Rows().WriteZoneRow(grid, 1, zone);
    driver->m_detail.m_MSFDetailGrid.bind(&grid);
    QApplication::processEvents();
    zone.SetModifyFlag(RecordState::kUnchanged);
    ModPublic::g_bModified = false;
    {
        PrompterGuard prompts;
        // A dialog left without a choice must not count as an edit, even though the press opened
        // it: the zone stays unchanged.
        prompts->cancelColor();
        grid.clickCell(1, 2);
    }
    EXPECT_EQ(zone.ModifyFlag(), RecordState::kUnchanged);
    {
        PrompterGuard prompts;
        prompts->answerColor(0x00FF00);
        grid.clickCell(1, 1);
    }
    EXPECT_EQ(zone.ForeColor(), 0x00FF00);
    EXPECT_EQ(grid.TextMatrix(1, 1), QString::number(0x00FF00));
    // The colour cell has its number in the complement, 0xFF00FF for 0x00FF00. Column 4 is the
    // sample and shows the zone's real pair instead: the new text colour on the background
    // 0xFFFF00.
    EXPECT_EQ(grid.cellState(1, 1)->foreColor, 0xFF00FF);
    EXPECT_EQ(grid.cellState(1, 4)->foreColor, 0x00FF00);
    EXPECT_EQ(grid.cellState(1, 4)->backColor, 0xFFFF00);
    EXPECT_EQ(zone.ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);

    // The description column: a typed description reaches the zone, cut to 7 in the cell.
    grid.clickCell(1, 3);
    ui::ComboBox& combo = *main->CmbZoneDetailDescription;
    ASSERT_TRUE(combo.isVisible());
    combo.SetText(QStringLiteral("西区"));
    EXPECT_EQ(zone.Description(), QStringLiteral("西区"));
    // The text is edited in column 3, and the sample cell in column 4 has to follow it.
    EXPECT_EQ(grid.TextMatrix(1, 4), QStringLiteral("西区"));
}

class En740MultiKzTest : public En740EditingTest
{
protected:
    // Shows a panel of 14 points in loop 1. The loop written in column 1 is passed in apart from
    // the loop that holds the records, so a test can name a loop the driver doesn't have. Each
    // call appends another panel, while Point reads the first, so a test that calls it repeatedly
    // has to clear the panels in between.
    ui::FlexGrid& ShowMultiKz(int controllerType, const QString& loopCell)
    {
        driver->SetControllerType(controllerType);
        ModPublic::g_curContainer = QStringLiteral("MULTIKZ");
        ModPublic::g_curLoop = *driver->loops().Item(NumberKey(1));
        auto tag = std::make_shared<ClsNodeType>();
        tag->number = 11;
        ModPublic::g_curNode = tag;
        auto panel = std::make_shared<MultiKzPanel>();
        for (int k = 1; k <= 14; ++k) {
            auto point = std::make_shared<ClsMultiKz740Ch>();
            point->SetKeyNo(k);
            panel->Add(point, NumberKey(k));
        }
        Loop(1).MultiKzs()->Add(panel);
        main->ShowContainer(QStringLiteral("MULTIKZ"));
        ui::FlexGrid& grid = *main->MSFGridMultiKzDetail;
        grid.SetCols(8);
        grid.SetRows(15);
        for (int k = 1; k <= 14; ++k) {
            grid.SetTextMatrix(k, 0, QString::number(k));
            grid.SetTextMatrix(k, 1, loopCell);
            grid.SetTextMatrix(k, 2, QStringLiteral("1"));
            grid.SetTextMatrix(k, 4, QStringLiteral("05-模块"));
            grid.SetTextMatrix(k, 6, QStringLiteral("6"));
        }
        main->ImgCmbMultiKzDevType->AddItem(QStringLiteral("key11-声光"), QStringLiteral("11-声光"));
        driver->m_detail.m_MSFDetailGrid.bind(&grid);
        QApplication::processEvents();
        ModPublic::g_bModified = false;
        return grid;
    }
    ClsMultiKz& Point(int k) { return **(*Loop(1).MultiKzs()->Item(1))->Item(NumberKey(k)); }
};

TEST_F(En740MultiKzTest, EditorsReachThePoints)
{
    ui::FlexGrid& grid = ShowMultiKz(150, QStringLiteral("1"));
    grid.clickCell(2, 7);
    main->CmbMultiKzDetailDescription->SetText(QStringLiteral("门厅"));
    EXPECT_EQ(Point(2).Description(), QStringLiteral("门厅"));
    EXPECT_EQ(Point(2).ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);

    grid.clickCell(3, 6);
    ASSERT_TRUE(main->MebMultiKzDetailCtrl->isVisible());
    main->MebMultiKzDetailCtrl->SetText(QStringLiteral("099"));
    // A step up from 99 wraps to 1, and further down 42 steps to 41. The property of a point thus
    // has a wider range than that of a device, where both values would have been held to 6.
    main->UpdMultiKzDetailCtrl->clickUp();
    EXPECT_EQ(grid.TextMatrix(3, 6), QStringLiteral("1"));
    main->MebMultiKzDetailCtrl->SetText(QStringLiteral("042"));
    main->UpdMultiKzDetailCtrl->clickDown();
    EXPECT_EQ(Point(3).mkzProperty(), 41);

    grid.clickCell(4, 5);
    main->MebMultikzDetailNumber->SetText(QStringLiteral("123-456"));
    EXPECT_EQ(Point(4).MultiKzNumber(), QStringLiteral("123456"));

    grid.clickCell(5, 4);
    ASSERT_TRUE(main->ImgCmbMultiKzDevType->isVisible());
    ASSERT_TRUE(main->ImgCmbMultiKzDevType->pickItem(1));
    EXPECT_EQ(Point(5).MultiKzType(), 11);
    // As with devices, the picked type sets the property too: the 6 written by ShowMultiKz turns
    // into 1 for type 11.
    EXPECT_EQ(grid.TextMatrix(5, 6), QStringLiteral("1"));
    EXPECT_EQ(Point(5).mkzProperty(), 1);
}

TEST_F(En740MultiKzTest, TypePickerLeftOutOnTheBoardLoopsOfType50)
{
    struct Case {
        int type;
        const char* loop;
        bool offered;
    };
    // Both conditions must hold for the picker to be left out: controller type 50 and one of the
    // upper loops, here 63 and 66. Loop 62 under the same type still has it, and so do loops 63
    // and 64 under types 150 and 51.
    for (const Case& c : { Case { 50, "63", false }, Case { 50, "66", false }, Case { 50, "62", true },
             Case { 150, "63", true }, Case { 51, "64", true } }) {
        ui::FlexGrid& grid = ShowMultiKz(c.type, QString::fromLatin1(c.loop));
        grid.clickCell(1, 4);
        EXPECT_EQ(main->ImgCmbMultiKzDevType->isVisible(), c.offered) << c.type << " " << c.loop;
        // Without this, the next call would add its panel behind this one, and loop 1 would gather
        // a panel for each case.
        Loop(1).MultiKzs()->Clear();
    }
}
} // namespace

namespace
{
// A count of zone descriptions writes no text past the seven characters a zone keeps: a row whose text
// would be longer keeps its own, and the count goes on.
TEST_F(En740EditingTest, ZoneFillKeepsSevenCharactersAndSkipsRowsWithoutAZone)
{
    for (int n : { 2, 3 }) {
        auto zone = std::make_shared<ClsZoneInfoEn740>();
        zone->SetZoneNumber(n);
        driver->zones().Add(zone, NumberKey(n));
    }
    ModPublic::g_curContainer = QStringLiteral("ZONES");
    main->ShowContainer(QStringLiteral("ZONES"));
    ui::FlexGrid& grid = *main->MSFGridZoneDetail;
    grid.SetCols(5);
    grid.SetRows(5);
    // Row 4 is left without a number in column 0, so it belongs to no zone although it lies in the
    // block. The fill has to pass over it without looking up a record that isn't there.
    for (int r = 1; r <= 3; ++r)
        grid.SetTextMatrix(r, 0, QString::number(r));
    // Seven characters, the most a zone keeps. One step to ZoneK99 still fits, and the step after
    // it adds a digit and makes eight.
    grid.SetTextMatrix(1, 3, QStringLiteral("ZoneK98"));
    driver->m_detail.m_MSFDetailGrid.bind(&grid);
    grid.SetRow(1);
    grid.SetCol(3);
    grid.SetRowSel(4);
    driver->MenuClick(GridEditor::kMenuCountUp);
    auto zone = [this](int n) -> ClsZoneInfo& { return **driver->zones().Item(NumberKey(n)); };
    EXPECT_EQ(zone(1).Description(), QStringLiteral("ZoneK98"));
    EXPECT_EQ(zone(2).Description(), QStringLiteral("ZoneK99"));
    EXPECT_EQ(grid.TextMatrix(2, 4), QStringLiteral("ZoneK99"));
    EXPECT_EQ(zone(3).Description(), QString()); // ZoneK100 has eight characters
    EXPECT_EQ(grid.TextMatrix(3, 3), QString());
    EXPECT_EQ(grid.TextMatrix(4, 3), QString()); // ZoneK101: too long as well
    // Clearing empties descriptions and sample cells.
    grid.SetRow(1);
    grid.SetRowSel(2);
    driver->MenuClick(GridEditor::kMenuClear);
    EXPECT_EQ(zone(1).Description(), QString());
    EXPECT_EQ(grid.TextMatrix(2, 4), QString());
    EXPECT_EQ(zone(2).ModifyFlag(), RecordState::kModified);
}
} // namespace

namespace
{
// The loop view and the row writer go by the one column descriptor: a row the writer rewrites reads
// as the view wrote it, in every column.
TEST_F(En740EditingTest, LoopViewAndRowWriterFillTheSameCells)
{
    AddPanel(1);
    // The three devices differ in what could set the two writers apart: type 5 in a zone, type 11
    // in a zone with a hand key, and type 11 with neither.
    for (int a = 1; a <= 3; ++a) {
        auto device = std::make_shared<ClsDevInfo>();
        device->Setonecode(a);
        device->SetLoopNumber(1);
        device->SetDeviceNumber(QStringLiteral("01000%1").arg(a));
        device->SetDeviceType(a == 1 ? 5 : 11);
        device->SetDevProperty(a == 1 ? 4 : 1);
        device->SetDescription(QStringLiteral("D%1").arg(a));
        device->SetRegisteredFlag(a != 3);
        device->SetZoneNumber(a != 3 ? 1 : 0);
        if (a == 2) {
            device->Settrayroad(1);
            device->Settraynum(1);
            device->Settraycode(7);
        }
        Loop(1).Devices().Add(device, NumberKey(a));
    }
    auto tag = std::make_shared<ClsNodeType>();
    tag->SetNodeType(QStringLiteral("LOOP"), driver, 1);
    DeviceGridView::ShowLoop(*driver, En740ViewRules::Get(), tag);
    ui::FlexGrid& grid = *main->MSFGridDevicesDetail;
    const DeviceGridColumns& cols = En740ViewRules::Get().columns.devices;
    ASSERT_EQ(grid.Cols(), cols.count);
    ASSERT_EQ(grid.Rows(), 4);
    for (int r = 1; r <= 3; ++r) {
        std::vector<QString> shown;
        // The row is remembered as the view wrote it and then emptied, so a column the row writer
        // leaves out reads as blank and is found. Without the emptying, the view's text would
        // still be there and would pass for the writer's.
        for (int c = 0; c < cols.count; ++c)
            shown.push_back(grid.TextMatrix(r, c).value_or(QString()));
        for (int c = 0; c < cols.count; ++c)
            grid.SetTextMatrix(r, c, QString());
        ASSERT_TRUE(driver->m_editing.Rows().WriteDeviceRow(grid, r, Device(r)));
        for (int c = 0; c < cols.count; ++c)
            EXPECT_EQ(grid.TextMatrix(r, c).value_or(QString()), shown[static_cast<std::size_t>(c)])
                << "row " << r << " column " << c;
    }
    // Checked against fixed values as well, because two writers that both left these cells empty
    // would agree with each other too.
    EXPECT_EQ(grid.TextMatrix(2, cols.key), QStringLiteral("7"));
    EXPECT_EQ(grid.TextMatrix(1, cols.zone), QStringLiteral("001-一楼"));
    // The editing tables of the family press by the same columns.
    EXPECT_EQ(En740EditingTables::Editing().columns.devices.description, cols.description);
    EXPECT_EQ(driver->m_editing.Rows().Columns().devices.key, cols.key);
}

// The description of a device typed as a user does: a real press on the cell, then keys.
TEST_F(En740EditingTest, DescriptionTypedAfterARealPressReachesTheDevice)
{
    ui::FlexGrid& grid = ShowDevices(3);
    // The press is sent to the grid's viewport at the middle of the cell, so it passes through the
    // hit test and the event handling that clickCell may go without.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.cellCenter(2, 6));
    ui::ComboBox& combo = *main->CmbDevicesDetailDescription;
    ASSERT_TRUE(combo.isVisible());
    EXPECT_EQ(driver->m_editing.Editor().EditorFor(Panes::KindOf(kDevices)).Pane(), PaneKind::Devices);
    // Placing the editor selects the cell's text, so the first key typed replaces D2. With the
    // cursor only set behind it, the result would begin with D2 and run into the seven-character
    // limit early.
    EXPECT_EQ(combo.lineEdit()->selectedText(), QStringLiteral("D2"));
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("Hall123"));
    EXPECT_EQ(grid.TextMatrix(2, 6), QStringLiteral("Hall123"));
    EXPECT_EQ(Device(2).Description(), QStringLiteral("Hall123"));
    EXPECT_EQ(Device(2).ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);
    // An eighth character is more than the panel takes: the record keeps the seven.
    QTest::keyClick(combo.lineEdit(), Qt::Key_4);
    EXPECT_EQ(Device(2).Description(), QStringLiteral("Hall123"));
    EXPECT_EQ(Device(1).Description(), QStringLiteral("D1"));
    EXPECT_EQ(Device(3).Description(), QStringLiteral("D3"));
}
} // namespace
