// The 4600 family's in-place editing in the started main window on a seeded project, driven as a user
// does: presses on the cells, typed keys, picks from the lists, the grid menus; the records, their
// flags and the rows the panes' saves store are checked.
#include "Ch4600EditingTables.h"
#include "Ch4600WindowFixture.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoCh4600.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "ControllerDrivers.h"
#include "EditorHost.h"
#include "FamilyGridEditing.h"
#include "ImageCombo.h"
#include "LoadedController.h"
#include "MaskEdBox.h"
#include "PopupMenu.h"
#include "Recordset.h"
#include "SeedRows.h"
#include "StartedWindowFixture.h"
#include "TextBox.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "UpDown.h"
#include "UserInput.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace
{
using namespace userinput;

constexpr ui::VbColor kRed = 255;
constexpr ui::VbColor kWhite = 0xFFFFFF;
constexpr ui::VbColor kGreen = 0x00FF00;

class Ch4600EditingTest : public Ch4600WindowFixture
{
protected:
    void ReleaseRegistrations() override
    {
        FamilyGridEditing::SetHostAdjust(nullptr);
        Ch4600WindowFixture::ReleaseRegistrations();
    }

    // Controller 1 of `type`: loops 1, 2 and 63; zones 1, 7 and 8; eight devices on loop 1 (device 1
    // bound to key 3 of panel 1), one on loop 63; panel 1 of loop 1 with keys 1 to 8; on a 290 a
    // multi-line panel and a broadcast panel on loop 1; equations 2 and 3. `more`: further rows.
    void Start(int type, const QStringList& more = {})
    {
        QStringList seed { Controller(1, type, 9, 1, "四六零零"), Loop(1, 1, "回路 001"), Loop(1, 2, "回路 002"),
            Loop(1, 63, "回路 063"), Zone(1, 1, "一楼", kRed, kWhite), Zone(1, 7, "七区"),
            Zone(1, 8, "二楼", kRed, kGreen) };
        seed << DeviceRow(1, { 1, 1, 7, 1, true, 1, "010001", "烟感", 1, 1, 3 });
        static const char* const kCodes[] = { "010002", "010003", "010004", "010005", "010006", "010007",
            "010008" };
        for (int a = 2; a <= 8; ++a)
            seed << DeviceRow(1, { 1, a, 7, 1, true, 1, kCodes[a - 2], "烟感" });
        seed << DeviceRow(1, { 63, 1, 40, 8, true, 1, "016301", "六十三" });
        for (int k = 1; k <= 8; ++k)
            seed << Key(1, 1, 1, k, 3, k == 3 ? "010001" : "000000");
        if (type == 290) {
            for (int k = 1; k <= 14; ++k)
                seed << MultiKz(1, 1, 1, k, k == 2 ? 5 : 23, "000000", "风机");
            seed << BroadCastKey(1, 1, 1, 1, 12) << BroadCastKey(1, 1, 1, 2, 14, "000002");
        }
        seed << Equation(1, 2, 0, QStringLiteral("0002\t01000107\t=\t0100020700"))
             << Equation(1, 3, 0, QStringLiteral("0003\t01000307\t=\t0100040700"));
        seed << more;
        Ch4600WindowFixture::Start(seed, true);
        if (HasFatalFailure())
            return;
        ModPublic::g_bModified = false;
    }

    // Shows the pane of `kind` for a node (kind, controller, number), as the tree routing does.
    static void Show(const char* kind, const char* nodeKind, int number, int id = 1)
    {
        auto driver = Driver(id);
        ASSERT_NE(driver, nullptr) << id;
        auto tag = std::make_shared<ClsNodeType>();
        tag->SetNodeType(QString::fromLatin1(nodeKind), driver, static_cast<std::int16_t>(number));
        ModPublic::g_curController = driver;
        driver->SetContainer(QString::fromLatin1(kind), tag);
        ModPublic::g_bModified = false;
    }
    ui::FlexGrid& ShowLoop(int loop = 1, int id = 1)
    {
        Show("DEVICES", "LOOP", loop, id);
        return *m_main->MSFGridDevicesDetail;
    }
    static ClsLoopInfo& LoopOf(int loop, int id = 1) { return **Driver(id)->loops().Item(NumberKey(loop)); }
    static ClsDevInfo& Device(int onecode, int loop = 1)
    {
        return **LoopOf(loop).Devices().Item(NumberKey(onecode));
    }
    static std::shared_ptr<ClsKeyInfo> PanelKey(int loop, int panel, int key)
    {
        const auto* p = LoopOf(loop).handkeys().Item(panel);
        if (!p || !*p)
            return nullptr;
        const auto* k = (*p)->Item(NumberKey(key));
        return k ? *k : nullptr;
    }
    // The texts of the loop nodes that hold a hand-key panel node, each once, in tree order.
    QStringList PanelNodeLoops() const
    {
        QStringList loops;
        for (ui::TreeNode* node : m_main->TVController->NodesInOrder())
            if (node->Parent() && node->Text().startsWith(QStringLiteral("手动盘"))
                && !loops.contains(node->Parent()->Text()))
                loops << node->Parent()->Text();
        return loops;
    }
    // Presses the row's hand-key loop cell and types `text` into its list a key at a time, or pastes it
    // whole over the text the list shows.
    void EnterHandKeyLoop(ui::FlexGrid& grid, int row, const char* text, bool pasted)
    {
        ASSERT_TRUE(ClickCell(grid, row, 7));
        ui::ComboBox& combo = *m_main->CmbDevicesDetailSwitchs;
        ASSERT_TRUE(combo.isVisible());
        if (pasted) {
            combo.lineEdit()->selectAll();
            PasteText(&combo, QString::fromLatin1(text));
        } else {
            EXPECT_EQ(ReplaceText(&combo, QString::fromLatin1(text)), QString());
        }
    }
    // One key event carrying the whole text, as a paste or an input method's commit gives it.
    static void PasteText(QWidget* control, const QString& text)
    {
        QWidget* target = control;
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
            target = combo->lineEdit();
        target->setFocus(Qt::OtherFocusReason);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }

};
} // namespace

// The hand-key columns of the device grid: the 4600's clamps (a number only), its companion rules and
// the binding of the key the three cells name; a key set to 0 frees the key the device had.
TEST_F(Ch4600EditingTest, HandKeyColumnsBindTheNamedKeyAndFreeTheOldOne)
{
    struct Case {
        int row;
        int col;
        const char* typed;
        const char* loop;
        const char* panel;
        const char* key;
    };
    const Case cases[] = {
        // Loop 2 on a row without a key: panel and key 1; loop 2's panel 1 is made for it.
        { 2, 7, "2", "2", "1", "1" },
        // A panel above 4 is held to 4 (the held text commits too): loop 1 and key 1 of panel 4.
        { 3, 8, "7", "1", "4", "1" },
        // A panel that is no number passes to the commit, which reads it as 0.
        { 4, 8, "ab", "0", "0", "0" },
        // A key on a row without loop and panel: loop and panel 1, key 5 of panel 1 is bound.
        { 5, 9, "5", "1", "1", "5" },
        // Device 1 (bound to key 3) set to key 0: loop and panel 0 too.
        { 1, 9, "0", "0", "0", "0" },
    };
    Start(290);
    ui::FlexGrid& grid = ShowLoop();
    ui::ComboBox& combo = *m_main->CmbDevicesDetailSwitchs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(ClickCell(grid, c.row, c.col));
        ASSERT_TRUE(combo.isVisible());
        EXPECT_EQ(ReplaceText(&combo, QString::fromLatin1(c.typed)), QString());
        EXPECT_EQ(grid.TextMatrix(c.row, 7), QString::fromLatin1(c.loop));
        EXPECT_EQ(grid.TextMatrix(c.row, 8), QString::fromLatin1(c.panel));
        EXPECT_EQ(grid.TextMatrix(c.row, 9), QString::fromLatin1(c.key));
        const ClsDevInfo& device = Device(c.row);
        EXPECT_EQ(device.trayroad(), QByteArray(c.loop).toInt());
        EXPECT_EQ(device.traynum(), QByteArray(c.panel).toInt());
        EXPECT_EQ(device.traycode(), QByteArray(c.key).toInt());
        EXPECT_EQ(device.ModifyFlag(), RecordState::kModified);
    }
    // The keys bound: key 1 of the new panel of loop 2 (with its node), key 5 of loop 1's panel.
    ASSERT_EQ(LoopOf(2).handkeys().Count(), 1);
    EXPECT_EQ(PanelKey(2, 1, 1)->DevAddress(), 2);
    EXPECT_EQ(PanelKey(2, 1, 1)->ModifyFlag(), RecordState::kModified);
    EXPECT_EQ(PanelKey(2, 1, 64)->ModifyFlag(), RecordState::kNew);
    int loop2Panels = 0;
    for (ui::TreeNode* node : m_main->TVController->NodesInOrder())
        if (node->Parent() && node->Parent()->Text() == QStringLiteral("回路 002")
            && node->Text() == QStringLiteral("手动盘 1"))
            ++loop2Panels;
    EXPECT_EQ(loop2Panels, 1);
    EXPECT_EQ(PanelKey(1, 1, 5)->DevAddress(), 5);
    // Loop 1 had one panel: panels 2 to 4 are made for the binding to key 1 of panel 4.
    ASSERT_EQ(LoopOf(1).handkeys().Count(), 4);
    EXPECT_EQ(PanelKey(1, 4, 1)->DevAddress(), 3);
    // Key 3 no longer names device 1: it takes the type of a key never given a device.
    EXPECT_EQ(PanelKey(1, 1, 3)->DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ(PanelKey(1, 1, 3)->DevAddress(), 0);
    EXPECT_EQ(PanelKey(1, 1, 3)->Devtype(), 3);
    EXPECT_TRUE(ModPublic::g_bModified);

    ASSERT_TRUE(m_main->TLBDevicesDetail->clickButton(QStringLiteral("save")));
    EXPECT_EQ(Stored(QStringLiteral("select traycode from deviceinfo where ControllerID = 1 and "
                                    "LoopNumber = 1 and onecode = 1")),
        QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("select trayroad from deviceinfo where ControllerID = 1 and "
                                    "LoopNumber = 1 and onecode = 2")),
        QStringLiteral("2"));
    EXPECT_EQ(Stored(QStringLiteral("select DevAddress from keyinfo where ControllerID = 1 and loopnum = 2 "
                                    "and panelnum = 1 and KeyNum = 1")),
        QStringLiteral("2"));
    EXPECT_EQ(Stored(QStringLiteral("select DeviceNumber || '/' || DevAddress || '/' || Devtype from keyinfo "
                                    "where ControllerID = 1 and loopnum = 1 and panelnum = 1 and KeyNum = 3")),
        QStringLiteral("000000/0/3"));
}

// Every keystroke in the key cell commits, so typing "31" takes key 3 on the way to key 31: the later
// keystroke gives key 3 back to the device that held it, whole. The key the user leaves in the cell is
// taken from the device holding it, which is freed at once. A cell emptied after "3" in the same edit ends at 0: key 3 is
// device 1's again.
TEST_F(Ch4600EditingTest, KeyTakenOnTheWayToTheTypedKeyIsGivenBack)
{
    struct Case {
        int row;
        const char* typed;
        int key;
        bool keyThreeTaken;
        bool thenEmptied = false;
    };
    const Case cases[] = {
        { 2, "31", 31, false },
        { 3, "3", 0, false, true },
        { 4, "3", 3, true },
    };
    QStringList panelKeys;
    for (int k = 9; k <= 64; ++k)
        panelKeys << Key(1, 1, 1, k, 3);
    Start(290, panelKeys);
    ASSERT_FALSE(HasFatalFailure());
    ui::FlexGrid& grid = ShowLoop();
    ui::ComboBox& combo = *m_main->CmbDevicesDetailSwitchs;
    const std::shared_ptr<ClsKeyInfo> keyThree = PanelKey(1, 1, 3);
    ASSERT_NE(keyThree, nullptr);
    keyThree->SetDevAddress(1);
    keyThree->SetDescription(QStringLiteral("消防泵"));
    const int threeType = keyThree->Devtype();
    const int threeFlag = keyThree->ModifyFlag();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(ClickCell(grid, c.row, 9));
        ASSERT_TRUE(combo.isVisible());
        EXPECT_EQ(ReplaceText(&combo, QString::fromLatin1(c.typed)), QString());
        if (c.thenEmptied) {
            EXPECT_EQ(ReplaceText(&combo, QString()), QString());
        }
        EXPECT_EQ(grid.TextMatrix(c.row, 9), QString::number(c.key));
        const ClsDevInfo& device = Device(c.row);
        EXPECT_EQ(device.traycode(), c.key);
        if (c.key > 0) {
            const std::shared_ptr<ClsKeyInfo> typed = PanelKey(1, 1, c.key);
            ASSERT_NE(typed, nullptr);
            EXPECT_EQ(typed->DeviceNumber(), device.DeviceNumber());
            EXPECT_EQ(typed->DevAddress(), c.row);
            EXPECT_EQ(typed->ModifyFlag(), RecordState::kModified);
        }
        // A key names one device: the device that held key 3 is freed when the typed key takes it.
        EXPECT_EQ(Device(1).traycode(), c.keyThreeTaken ? 0 : 3);
        if (c.keyThreeTaken)
            continue;
        EXPECT_EQ(keyThree->DeviceNumber(), QStringLiteral("010001"));
        EXPECT_EQ(keyThree->DevAddress(), 1);
        EXPECT_EQ(keyThree->Devtype(), threeType);
        EXPECT_EQ(keyThree->Description(), QStringLiteral("消防泵"));
        EXPECT_EQ(keyThree->ModifyFlag(), threeFlag);
    }
    // No two devices share key 3: the save asks nothing.
    ASSERT_TRUE(m_main->TLBDevicesDetail->clickButton(QStringLiteral("save")));
    EXPECT_EQ(
        Stored(QStringLiteral("select DevAddress from keyinfo where ControllerID = 1 and loopnum = 1 and "
                              "panelnum = 1 and KeyNum = 3")),
        QStringLiteral("4"));
    EXPECT_EQ(
        Stored(QStringLiteral("select DevAddress from keyinfo where ControllerID = 1 and loopnum = 1 and "
                              "panelnum = 1 and KeyNum = 31")),
        QStringLiteral("2"));
}

// A device bound to a panel its loop lacks, to a loop the controller lacks, or to a panel stored on a
// loop the hand-key list leaves out (63): pressing its panel cell shows the binding cleared, and the
// device holds what the cells show (stored by the save).
TEST_F(Ch4600EditingTest, ABindingToAMissingPanelOrLoopIsClearedWhereItIsShown)
{
    Start(290,
        { DeviceRow(1, { 2, 1, 7, 1, true, 1, "020001", "无盘", 1, 3, 5 }),
            DeviceRow(1, { 2, 2, 7, 1, true, 1, "020002", "无回路", 9, 1, 2 }),
            DeviceRow(1, { 2, 3, 7, 1, true, 1, "020003", "短回路", 63, 1, 2 }), Key(1, 63, 1, 2, 7, "020003") });
    ui::FlexGrid& grid = ShowLoop(2);
    struct Case {
        int row;
        const char* loop;
    };
    for (const Case& c : { Case { 1, "1" }, Case { 2, "0" }, Case { 3, "0" } }) {
        SCOPED_TRACE(c.row);
        ModPublic::g_bModified = false;
        ASSERT_TRUE(ClickCell(grid, c.row, 8));
        EXPECT_EQ(grid.TextMatrix(c.row, 7), QString::fromLatin1(c.loop));
        EXPECT_EQ(grid.TextMatrix(c.row, 8), QStringLiteral("0"));
        EXPECT_EQ(grid.TextMatrix(c.row, 9), QStringLiteral("0"));
        const ClsDevInfo& device = Device(c.row, 2);
        EXPECT_EQ(device.trayroad(), QByteArray(c.loop).toInt());
        EXPECT_EQ(device.traynum(), 0);
        EXPECT_EQ(device.traycode(), 0);
        EXPECT_EQ(device.ModifyFlag(), RecordState::kModified);
        EXPECT_TRUE(ModPublic::g_bModified);
    }
    ASSERT_TRUE(m_main->TLBDevicesDetail->clickButton(QStringLiteral("save")));
    EXPECT_EQ(Stored(QStringLiteral("select traycode from deviceinfo where ControllerID = 1 and "
                                    "LoopNumber = 2 and onecode = 1")),
        QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("select trayroad from deviceinfo where ControllerID = 1 and "
                                    "LoopNumber = 2 and onecode = 2")),
        QStringLiteral("0"));
}

TEST_F(Ch4600EditingTest, KeyAboveSixtyFourIsRefusedWithTheMessage)
{
    Start(290);
    ui::FlexGrid& grid = ShowLoop();
    ASSERT_TRUE(ClickCell(grid, 6, 9));
    m_prompter->answerMsgBox(QStringLiteral("输入键值超过64！"), prompter::vbOK);
    // "7" binds key 7 of panel 1; "70" is refused: the row is as before the edit (no key), and key 7 is
    // free again.
    EXPECT_EQ(ReplaceText(m_main->CmbDevicesDetailSwitchs, QStringLiteral("70")), QString());
    EXPECT_EQ(m_main->CmbDevicesDetailSwitchs->Text(), QStringLiteral("0"));
    for (int col : { 7, 8, 9 })
        EXPECT_EQ(grid.TextMatrix(6, col), QStringLiteral("0")) << col;
    EXPECT_EQ(Device(6).traycode(), 0);
    EXPECT_EQ(PanelKey(1, 1, 7)->DevAddress(), 0);
    EXPECT_EQ(PanelKey(1, 1, 7)->DeviceNumber(), QStringLiteral("000000"));
}

// A hand-key number below 0 is never taken: the panel holds loops, panels and keys from 0 up. A key
// below 0 is refused as one above 64 is (the message; the row, here without a key, is as it was); a loop
// or a panel below 0 becomes 0.
// Typed a key at a time and pasted whole alike; nothing below 0 reaches the record or the stored row.
TEST_F(Ch4600EditingTest, NegativeHandKeyNumbersAreNeverTaken)
{
    struct Case {
        int row;
        int col;
        const char* text;
        bool pasted;
        bool refusedWithMessage;
    };
    const Case cases[] = {
        { 2, 9, "-5", false, true },
        { 3, 7, "-1", false, false },
        { 4, 8, "-2", false, false },
        { 5, 9, "-5", true, true },
        { 6, 7, "-1", true, false },
        { 7, 8, "-3", true, false },
        // Device 1, bound to key 3 of panel 1 of loop 1: its loop typed below 0 releases the key.
        { 1, 7, "-1", false, false },
    };
    Start(290);
    ui::FlexGrid& grid = ShowLoop();
    ui::ComboBox& combo = *m_main->CmbDevicesDetailSwitchs;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col << " " << c.text
                                        << (c.pasted ? " pasted" : " typed"));
        ASSERT_TRUE(ClickCell(grid, c.row, c.col));
        ASSERT_TRUE(combo.isVisible());
        if (c.refusedWithMessage)
            m_prompter->answerMsgBox(QStringLiteral("输入键值超过64！"), prompter::vbOK);
        if (c.pasted) {
            combo.lineEdit()->selectAll();
            PasteText(&combo, QString::fromLatin1(c.text));
        } else {
            EXPECT_EQ(ReplaceText(&combo, QString::fromLatin1(c.text)), QString());
        }
        EXPECT_EQ(m_prompter->pendingAnswers(), 0);
        EXPECT_EQ(combo.Text(), QStringLiteral("0"));
        for (int col : { 7, 8, 9 })
            EXPECT_EQ(grid.TextMatrix(c.row, col), QStringLiteral("0")) << col;
        const ClsDevInfo& device = Device(c.row);
        EXPECT_EQ(device.trayroad(), 0);
        EXPECT_EQ(device.traynum(), 0);
        EXPECT_EQ(device.traycode(), 0);
    }
    EXPECT_EQ(PanelKey(1, 1, 3)->DevAddress(), 0);
    ASSERT_TRUE(m_main->TLBDevicesDetail->clickButton(QStringLiteral("save")));
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from deviceinfo where trayroad < 0 or traynum < 0 "
                                    "or traycode < 0")),
        QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("select traycode from deviceinfo where ControllerID = 1 and "
                                    "LoopNumber = 1 and onecode = 1")),
        QStringLiteral("0"));
}

// Zero in any form ("0", "00", "000") typed into a device's hand-key loop or key cell is zero: the row
// is bound to no key (all three cells "0"), a key the device had is freed, and the save stores 0/0/0.
// Typed a key at a time and pasted whole alike.
TEST_F(Ch4600EditingTest, ZeroInAnyFormUnbindsTheDevice)
{
    struct Case {
        int row;
        int col;
        const char* text;
        bool pasted;
    };
    const Case cases[] = {
        { 2, 7, "0", false },
        { 3, 7, "00", false },
        { 4, 7, "000", false },
        { 5, 9, "0", false },
        { 6, 9, "00", false },
        { 7, 9, "000", false },
        { 8, 7, "00", true },
        { 8, 9, "00", true },
        // Device 1, bound to key 3 of panel 1 of loop 1.
        { 1, 7, "00", false },
    };
    Start(290);
    ui::FlexGrid& grid = ShowLoop();
    ui::ComboBox& combo = *m_main->CmbDevicesDetailSwitchs;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << "row " << c.row << " col " << c.col << " " << c.text << (c.pasted ? " pasted" : " typed"));
        ASSERT_TRUE(ClickCell(grid, c.row, c.col));
        ASSERT_TRUE(combo.isVisible());
        if (c.pasted) {
            combo.lineEdit()->selectAll();
            PasteText(&combo, QString::fromLatin1(c.text));
        } else {
            EXPECT_EQ(ReplaceText(&combo, QString::fromLatin1(c.text)), QString());
        }
        for (int col : { 7, 8, 9 })
            EXPECT_EQ(grid.TextMatrix(c.row, col), QStringLiteral("0")) << col;
        const ClsDevInfo& device = Device(c.row);
        EXPECT_EQ(device.trayroad(), 0);
        EXPECT_EQ(device.traynum(), 0);
        EXPECT_EQ(device.traycode(), 0);
    }
    EXPECT_EQ(PanelKey(1, 1, 3)->DevAddress(), 0);
    EXPECT_EQ(PanelKey(1, 1, 1)->DevAddress(), 0);
    ASSERT_TRUE(m_main->TLBDevicesDetail->clickButton(QStringLiteral("save")));
    EXPECT_EQ(
        Stored(QStringLiteral("select group_concat(trayroad || '/' || traynum || '/' || traycode, ' ') "
                              "from (select * from deviceinfo where ControllerID = 1 and LoopNumber = 1 "
                              "and onecode <= 8 order by onecode)")),
        QStringLiteral("0/0/0 0/0/0 0/0/0 0/0/0 0/0/0 0/0/0 0/0/0 0/0/0"));
}

// Placing an editor is no change: a press on a cell that places its editor, then Escape and a press
// elsewhere, leave every record and the project unmodified, so that exit asks nothing about saving;
// what the user then types is a change, and exit asks. Every pane with editors, opened from the trees.
TEST_F(Ch4600EditingTest, PlacingAnEditorChangesNothingTypingDoes)
{
    struct Place {
        const char* tree; // "zone" for the zone tree
        const char* node; // a node key, or the text of a node of the controller tree
        const char* grid;
        int row;
        int col;
    };
    const Place places[] = {
        { "", "回路 001", "MSFGridDevicesDetail", 1, 1 }, // device code box
        { "", "回路 001", "MSFGridDevicesDetail", 1, 3 }, // zone list
        { "", "回路 001", "MSFGridDevicesDetail", 1, 4 }, // type picker
        { "", "回路 001", "MSFGridDevicesDetail", 1, 5 }, // property box (type 7)
        { "", "回路 001", "MSFGridDevicesDetail", 1, 6 }, // description
        { "", "回路 001", "MSFGridDevicesDetail", 1, 7 }, // hand-key loop (bound device)
        { "", "回路 001", "MSFGridDevicesDetail", 1, 8 }, // hand-key panel
        { "", "回路 001", "MSFGridDevicesDetail", 1, 9 }, // hand key
        { "", "回路 001", "MSFGridDevicesDetail", 2, 9 }, // hand key of an unbound device
        { "", "多线制 1", "MSFGridMultiKzDetail", 1, 5 }, // point code box
        { "", "多线制 1", "MSFGridMultiKzDetail", 1, 6 }, // point property list
        { "", "多线制 1", "MSFGridMultiKzDetail", 2, 6 }, // point property box (type 5)
        { "", "多线制 1", "MSFGridMultiKzDetail", 1, 7 }, // point description
        { "zone", "key1ZONES1", "MSFGridZoneDetail", 1, 3 }, // zone description
        { "", "key1EQUATIONS1", "MSFEquationDetail", 1, 1 }, // equation term
        { "", "key1EQUATIONS1", "MSFEquationDetail", 1, 3 }, // equation action term
    };
    Start(290);
    ASSERT_FALSE(HasFatalFailure());
    auto node = [this](const Place& p) -> ui::TreeNode* {
        ui::TreeView& tree = QByteArray(p.tree) == "zone" ? *m_main->TVZone : *m_main->TVController;
        if (ui::TreeNode* keyed = tree.Node(QString::fromUtf8(p.node)))
            return keyed;
        for (ui::TreeNode* n : tree.NodesInOrder())
            if (n->Text() == QString::fromUtf8(p.node))
                return n;
        return nullptr;
    };
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << p.node << " " << p.row << "," << p.col);
        ui::TreeView& tree = QByteArray(p.tree) == "zone" ? *m_main->TVZone : *m_main->TVController;
        ASSERT_EQ(PressTreeNode(tree, node(p)), QString());
        auto* grid = m_main->findChild<ui::FlexGrid*>(QString::fromLatin1(p.grid));
        ASSERT_NE(grid, nullptr);
        const QString before = grid->TextMatrix(p.row, p.col).value_or(QString());
        ASSERT_TRUE(ClickCell(*grid, p.row, p.col));
        if (QWidget* focused = QApplication::focusWidget())
            QTest::keyClick(focused, Qt::Key_Escape);
        ASSERT_TRUE(ClickCell(*grid, p.row + 1, 0));
        EXPECT_EQ(grid->TextMatrix(p.row, p.col).value_or(QString()), before);
        EXPECT_FALSE(ModPublic::g_bModified);
    }
    for (int a = 1; a <= 8; ++a)
        EXPECT_EQ(Device(a).ModifyFlag(), RecordState::kUnchanged) << a;
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(PanelKey(1, 1, k)->ModifyFlag(), RecordState::kUnchanged) << k;
    for (int k = 1; k <= 14; ++k)
        EXPECT_EQ((*(*LoopOf(1).MultiKzs()->Item(1))->Item(NumberKey(k)))->ModifyFlag(), RecordState::kUnchanged)
            << k;
    EXPECT_EQ((*Driver()->zones().Item(NumberKey(1)))->ModifyFlag(), RecordState::kUnchanged);
    // Exit asks only whether to quit.
    m_prompter->answerMsgBox(QStringLiteral("确定吗？"), prompter::vbNo);
    EXPECT_FALSE(m_main->RequestClose());

    // A description typed into the device grid is a change: the device and the project are modified.
    ASSERT_EQ(PressTreeNode(*m_main->TVController, node(places[0])), QString());
    ASSERT_TRUE(ClickCell(*m_main->MSFGridDevicesDetail, 2, 6));
    EXPECT_EQ(ReplaceText(m_main->CmbDevicesDetailDescription, QStringLiteral("二号")), QString());
    EXPECT_EQ(Device(2).Description(), QStringLiteral("二号"));
    EXPECT_EQ(Device(2).ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);
    m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), prompter::vbCancel);
    EXPECT_FALSE(m_main->RequestClose());
}

TEST_F(Ch4600EditingTest, HandKeyLoopListLeavesOutTheShortLoops)
{
    Start(290);
    ui::FlexGrid& grid = ShowLoop();
    ASSERT_TRUE(ClickCell(grid, 2, 7));
    ui::ComboBox& combo = *m_main->CmbDevicesDetailSwitchs;
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items, (QStringList { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2") }));
    // Panel column of a row whose loop has one panel: "0" and "1".
    ASSERT_TRUE(ClickCell(grid, 1, 8));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_TRUE(popups.empty());
}

// A loop the hand-key loop list leaves out (63 to 66) takes no hand key, typed a key at a time or
// pasted whole, as a loop the controller lacks does: the row is bound to nothing (a key the device had
// is freed), no panel, key or tree node is made on it, and the save stores none. Loop 70 is listed, so
// no typed number here is held to a lower loop.
TEST_F(Ch4600EditingTest, LoopsLeftOutOfTheHandKeyListTakeNoHandKey)
{
    Start(290, { Loop(1, 64, "回路 064"), Loop(1, 65, "回路 065"), Loop(1, 66, "回路 066"), Loop(1, 70, "回路 070") });
    struct Case {
        int row;
        const char* text;
        bool pasted;
        const char* cells; // loop, panel and key afterwards
    };
    const Case cases[] = {
        { 2, "63", false, "0/0/0" },
        { 3, "64", false, "0/0/0" },
        { 4, "65", true, "0/0/0" },
        { 5, "66", false, "0/0/0" },
        // Device 1, bound to key 3 of panel 1 of loop 1: the key is freed.
        { 1, "64", true, "0/0/0" },
        // A listed loop still binds: key 1 of loop 1's panel 1.
        { 6, "1", false, "1/1/1" },
    };
    ui::FlexGrid& grid = ShowLoop();
    const auto cellsOf = [&grid](int r) {
        QStringList cells;
        for (int col : { 7, 8, 9 })
            cells << grid.TextMatrix(r, col).value_or(QString());
        return cells.join(QLatin1Char('/'));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " " << c.text << (c.pasted ? " pasted" : " typed"));
        EnterHandKeyLoop(grid, c.row, c.text, c.pasted);
        EXPECT_EQ(cellsOf(c.row), QString::fromLatin1(c.cells));
        const ClsDevInfo& device = Device(c.row);
        EXPECT_EQ(QStringLiteral("%1/%2/%3").arg(device.trayroad()).arg(device.traynum()).arg(device.traycode()),
            QString::fromLatin1(c.cells));
    }
    EXPECT_EQ(PanelKey(1, 1, 3)->DevAddress(), 0);
    EXPECT_EQ(PanelKey(1, 1, 1)->DevAddress(), 6);

    for (int loop = 63; loop <= 66; ++loop)
        EXPECT_EQ(LoopOf(loop).handkeys().Count(), 0) << loop;
    EXPECT_EQ(PanelNodeLoops(), QStringList { QStringLiteral("回路 001") });
    ASSERT_TRUE(m_main->TLBDevicesDetail->clickButton(QStringLiteral("save")));
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from keyinfo where ControllerID = 1 and loopnum between 63 "
                                    "and 66")),
        QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from deviceinfo where ControllerID = 1 and LoopNumber = 1 "
                                    "and trayroad between 63 and 66")),
        QStringLiteral("0"));
}

// A typed or pasted loop above the highest loop the list offers is held to that loop, never to a short
// loop above it: on loops 1, 2 and 63, "63" and "99" give loop 2, and loop 63 gets no panel.
TEST_F(Ch4600EditingTest, TypedHandKeyLoopIsHeldToTheHighestListedLoop)
{
    struct Case {
        int row;
        const char* text;
        bool pasted;
    };
    const Case cases[] = { { 2, "63", false }, { 3, "63", true }, { 4, "99", false }, { 5, "65", true } };
    Start(290);
    ui::FlexGrid& grid = ShowLoop();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " " << c.text << (c.pasted ? " pasted" : " typed"));
        EnterHandKeyLoop(grid, c.row, c.text, c.pasted);
        EXPECT_EQ(m_main->CmbDevicesDetailSwitchs->Text(), QStringLiteral("2"));
        EXPECT_EQ(grid.TextMatrix(c.row, 7), QStringLiteral("2"));
        EXPECT_EQ(Device(c.row).trayroad(), 2);
    }
    EXPECT_EQ(LoopOf(63).handkeys().Count(), 0);
    EXPECT_EQ(LoopOf(2).handkeys().Count(), 1);
    EXPECT_EQ(PanelNodeLoops(), (QStringList { QStringLiteral("回路 001"), QStringLiteral("回路 002") }));
}

// Typed description texts: 20 bytes of the panel's code page (a Chinese character two, a letter, digit,
// sign or blank one). The character past the limit is refused where it is typed and a paste keeps what
// fits, so the box, the cell and the device hold the same text.
TEST_F(Ch4600EditingTest, TypedTextsKeepTheFamilysLengths)
{
    struct Case {
        const char* typed;
        bool pasted; // one event for the whole text, over the cell's text the placed box selects
        const char* kept; // the box's text, the cell's and the device's description afterwards
    };
    const Case cases[] = {
        { "abcdefghijklmnopqrstu", false, "abcdefghijklmnopqrst" },
        { "一二三四五六七八九十一", false, "一二三四五六七八九十" },
        { "a b c d e f g h i j k", false, "a b c d e f g h i j " },
        { "0123456789012345678901234567890123456789", true, "01234567890123456789" },
        { "abcdefghijklmno一二三四五六七八", true, "abcdefghijklmno一二" },
    };
    Start(290);
    ui::FlexGrid& grid = ShowLoop();
    ui::ComboBox& combo = *m_main->CmbDevicesDetailDescription;
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ++row;
        ASSERT_TRUE(ClickCell(grid, row, 6));
        ASSERT_TRUE(combo.isVisible());
        if (c.pasted)
            PasteText(&combo, QString::fromUtf8(c.typed));
        else
            EXPECT_EQ(ReplaceText(&combo, QString::fromUtf8(c.typed)), QString());
        EXPECT_EQ(combo.Text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(grid.TextMatrix(row, 6), QString::fromUtf8(c.kept));
        EXPECT_EQ(Device(row).Description(), QString::fromUtf8(c.kept));
    }
    // A zone description keeps 7 characters.
    Show("ZONES", "ZONES", 1);
    ui::FlexGrid& zones = *m_main->MSFGridZoneDetail;
    ASSERT_TRUE(ClickCell(zones, 2, 3));
    EXPECT_EQ(ReplaceText(m_main->CmbZoneDetailDescription, QStringLiteral("0123456789")), QString());
    EXPECT_EQ(m_main->CmbZoneDetailDescription->Text(), QStringLiteral("0123456"));
    EXPECT_EQ(zones.TextMatrix(2, 3), QStringLiteral("0123456"));
    EXPECT_EQ(zones.TextMatrix(2, 4), QStringLiteral("0123456"));
    EXPECT_EQ((*Driver()->zones().Item(NumberKey(7)))->Description(), QStringLiteral("0123456"));
}

// The spinner of a device's property (a type of 10 or less) steps within 1 to 6 and wraps; a number
// outside the bounds, or none, is first brought into them.
TEST_F(Ch4600EditingTest, DevicePropertySpinnerStepsWithinOneToSix)
{
    struct Case {
        const char* typed; // into the box first; empty: the box emptied
        bool up;
        const char* shown;
    };
    const Case cases[] = {
        { "003", true, "4" },
        { "003", false, "2" },
        { "006", true, "1" },
        { "001", false, "6" },
        { "", true, "2" },
        { "", false, "6" },
        { "009", true, "1" },
        { "009", false, "5" },
    };
    Start(290);
    ui::FlexGrid& grid = ShowLoop();
    ui::MaskEdBox& box = *m_main->MebDevicesDetailCtrl;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.up ? " up" : " down"));
        ASSERT_TRUE(ClickCell(grid, 2, 5));
        ASSERT_TRUE(m_main->UpdDevicesDetailCtrl->isVisible());
        box.selectAll();
        if (*c.typed)
            box.typeText(QString::fromLatin1(c.typed));
        else
            QTest::keyClick(&box, Qt::Key_Delete);
        if (c.up)
            m_main->UpdDevicesDetailCtrl->clickUp();
        else
            m_main->UpdDevicesDetailCtrl->clickDown();
        EXPECT_EQ(box.Text(), QStringLiteral("%1").arg(QString::fromLatin1(c.shown), 3, QLatin1Char('0')));
        EXPECT_EQ(grid.TextMatrix(2, 5), QString::fromLatin1(c.shown));
        EXPECT_EQ(Device(2).DevProperty(), QByteArray(c.shown).toInt());
    }
}

// The type picker is not offered on the short loops of a 190 and a 290; a 193 offers it.
TEST_F(Ch4600EditingTest, TypePickerOnTheShortLoopsByControllerType)
{
    struct Case {
        int id;
        int type;
        bool offeredOnLoop63;
    };
    const Case cases[] = { { 1, 190, false }, { 2, 193, true }, { 3, 290, false } };
    QStringList more;
    for (const Case& c : cases) {
        if (c.id == 1)
            continue;
        more << Controller(c.id, c.type, 9 + c.id, 0, "主机") << Loop(c.id, 1) << Loop(c.id, 63)
             << DeviceRow(c.id, { 1, 1, 7 }) << DeviceRow(c.id, { 63, 1, 40 });
    }
    Start(190, more);
    ui::ImageCombo& picker = *m_main->ImgCmbDevicesDetailDevType;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ui::FlexGrid& loop63 = ShowLoop(63, c.id);
        ASSERT_TRUE(ClickCell(loop63, 1, 4));
        EXPECT_EQ(picker.isVisible(), c.offeredOnLoop63);
        ui::FlexGrid& loop1 = ShowLoop(1, c.id);
        ASSERT_TRUE(ClickCell(loop1, 1, 4));
        EXPECT_TRUE(picker.isVisible());
    }
}

// A type picked in the device grid gives the device the catalogue's name, whatever names the picker
// shows (a 193 and a 290 show the new-standard ones). The pane's save stores that name on a 193; a 290's
// device row takes the new-standard name, as every save of that controller type writes it.
TEST_F(Ch4600EditingTest, PickedTypeGivesTheDeviceTheCatalogueName)
{
    struct Case {
        int id;
        int type;
        bool storesNewName;
    };
    const Case cases[] = { { 1, 193, false }, { 2, 290, true } };
    Start(193,
        { Controller(2, 290, 11, 0, "主机"), Loop(2, 1), DeviceRow(2, { 1, 1, 7, 1, true, 1, "020001" }),
                  DeviceRow(2, { 1, 2, 7, 1, true, 1, "020002" }) });
    const ClsDevType& entry = **ModPublic::g_colDevTypes.Item(NumberKey(60));
    // The two names of type 60 differ, so the test tells them apart.
    ASSERT_NE(entry.mDeviceTypeName, entry.mDeviceTypenewName);
    ui::ImageCombo& picker = *m_main->ImgCmbDevicesDetailDevType;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ui::FlexGrid& grid = ShowLoop(1, c.id);
        ASSERT_TRUE(SelectRows(grid, 1, 2, 4));
        ASSERT_TRUE(picker.isVisible());
        const QString item = QStringLiteral("60-") + entry.mDeviceTypenewName;
        EXPECT_EQ(PickComboItem(picker, item), QString());
        for (int onecode = 1; onecode <= 2; ++onecode) {
            ClsDevInfo& device = **LoopOf(1, c.id).Devices().Item(NumberKey(onecode));
            EXPECT_EQ(device.DeviceType(), 60) << onecode;
            EXPECT_EQ(device.DeviceTypeName(), entry.mDeviceTypeName) << onecode;
        }
        ASSERT_TRUE(m_main->TLBDevicesDetail->clickButton(QStringLiteral("save")));
        for (int onecode = 1; onecode <= 2; ++onecode) {
            const QString row
                = QStringLiteral("select %1 from deviceinfo where ControllerID = %2 and LoopNumber = 1 and onecode = %3");
            EXPECT_EQ(Stored(row.arg(QStringLiteral("DeviceType")).arg(c.id).arg(onecode)), QStringLiteral("60"))
                << onecode;
            EXPECT_EQ(Stored(row.arg(QStringLiteral("DeviceTypeName")).arg(c.id).arg(onecode)),
                c.storesNewName ? entry.mDeviceTypenewName : entry.mDeviceTypeName)
                << onecode;
        }
    }
}

// The type picker over a selection, then the property spinner and box of the new type, in a
// multi-line panel; the pane's save stores the points.
TEST_F(Ch4600EditingTest, MultiKzTypePropertyAndCodeAreStored)
{
    Start(290);
    Show("MULTIKZ", "MULTIKZ", 11);
    ui::FlexGrid& grid = *m_main->MSFGridMultiKzDetail;
    ASSERT_TRUE(SelectRows(grid, 3, 5, 4));
    ui::ImageCombo& picker = *m_main->ImgCmbMultiKzDevType;
    ASSERT_TRUE(picker.isVisible());
    QString thirteen;
    for (int i = 1; i <= picker.ComboCount(); ++i)
        if (picker.ItemText(i).startsWith(QStringLiteral("13-")))
            thirteen = picker.ItemText(i);
    ASSERT_FALSE(thirteen.isEmpty());
    EXPECT_EQ(PickComboItem(picker, thirteen), QString());
    const auto& panel = **LoopOf(1).MultiKzs()->Item(1);
    for (int r = 3; r <= 5; ++r) {
        EXPECT_EQ(grid.TextMatrix(r, 4), thirteen) << r;
        EXPECT_EQ(grid.TextMatrix(r, 6), QStringLiteral("1")) << r;
        EXPECT_EQ((*panel.Item(NumberKey(r)))->MultiKzType(), 13) << r;
        EXPECT_EQ((*panel.Item(NumberKey(r)))->mkzProperty(), 1) << r;
    }
    EXPECT_EQ((*panel.Item(NumberKey(6)))->MultiKzType(), 23);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.RowSel(), 5);

    // Point 2 (type 5): the number box with its spinner; up from 1 gives 2, 99 wraps to 1.
    ASSERT_TRUE(ClickCell(grid, 2, 6));
    ASSERT_TRUE(m_main->MebMultiKzDetailCtrl->isVisible());
    ASSERT_TRUE(m_main->UpdMultiKzDetailCtrl->isVisible());
    m_main->UpdMultiKzDetailCtrl->clickUp();
    EXPECT_EQ(grid.TextMatrix(2, 6), QStringLiteral("2"));
    m_main->MebMultiKzDetailCtrl->selectAll();
    m_main->MebMultiKzDetailCtrl->typeText(QStringLiteral("099"));
    EXPECT_EQ(grid.TextMatrix(2, 6), QStringLiteral("99"));
    m_main->UpdMultiKzDetailCtrl->clickUp();
    EXPECT_EQ(grid.TextMatrix(2, 6), QStringLiteral("1"));
    m_main->UpdMultiKzDetailCtrl->clickDown();
    EXPECT_EQ(grid.TextMatrix(2, 6), QStringLiteral("99"));
    // The box holds 3 digits: 150 is held to 99.
    m_main->MebMultiKzDetailCtrl->selectAll();
    m_main->MebMultiKzDetailCtrl->typeText(QStringLiteral("150"));
    EXPECT_EQ(grid.TextMatrix(2, 6), QStringLiteral("99"));

    // The device code of row 3: "12" and "3" in the halves give 012003.
    ASSERT_TRUE(ClickCell(grid, 3, 5));
    ASSERT_TRUE(m_main->MebMultikzDetailNumber->isVisible());
    EXPECT_EQ(ReplaceText(m_main->MebMultikzDetailNumber, QStringLiteral("012003")), QString());
    EXPECT_EQ(grid.TextMatrix(3, 5), QStringLiteral("012003"));

    ASSERT_TRUE(m_main->TLBMultiKzDetail->clickButton(QStringLiteral("save")));
    const QString point = QStringLiteral(
        "select %1 from multikzinfo where ControllerID = 1 and LoopNumber = 1 and PanelNo = 1 and KeyNo = %2");
    EXPECT_EQ(Stored(point.arg(QStringLiteral("MultiKzType")).arg(4)), QStringLiteral("13"));
    EXPECT_EQ(Stored(point.arg(QStringLiteral("mkzProperty")).arg(2)), QStringLiteral("99"));
    EXPECT_EQ(Stored(point.arg(QStringLiteral("MultiKzNumber")).arg(3)), QStringLiteral("012003"));
    EXPECT_EQ(Stored(point.arg(QStringLiteral("MultiKzType")).arg(6)), QStringLiteral("23"));
}

// A hand key's code box shows the key's code and takes no typing (a key takes a device from the
// picker only): what the grid shows is what the key holds. The clear menu of the column, closed without
// a choice, leaves the block modify as it was.
TEST_F(Ch4600EditingTest, HandKeyCodeBoxTakesNoTyping)
{
    Start(290);
    Show("HANDKEYS", "HANDKEYS", 11);
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    ASSERT_TRUE(SelectRows(grid, 1, 3, 5));
    ui::TextBox& box = *m_main->TxtHandKeyDetailDeviceNumber;
    ASSERT_TRUE(box.isVisible());
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("12"));
    EXPECT_EQ(box.Text(), QStringLiteral("000000"));
    EXPECT_EQ(grid.TextMatrix(1, 5), QStringLiteral("000000"));
    EXPECT_EQ(PanelKey(1, 1, 1)->DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ(PanelKey(1, 1, 1)->ModifyFlag(), RecordState::kUnchanged);
    EXPECT_FALSE(ModPublic::g_bModified);

    ASSERT_TRUE(ClickCell(grid, 2, 5, Qt::RightButton));
    ASSERT_EQ(popups, std::vector<QString> { QStringLiteral("menublockmodify") });
    EXPECT_FALSE(ModPublic::g_bClearHandKeys);
    EXPECT_EQ(m_main->menublockmodify->Caption(1), QStringLiteral("按块修改"));
}

TEST_F(Ch4600EditingTest, ZoneColourChosenOrCancelled)
{
    Start(190);
    Show("ZONES", "ZONES", 1);
    ui::FlexGrid& grid = *m_main->MSFGridZoneDetail;
    const std::shared_ptr<ClsZoneInfo> zone = *Driver()->zones().Item(NumberKey(7));
    // A cancelled choice changes nothing.
    m_prompter->cancelColor();
    ASSERT_TRUE(ClickCell(grid, 2, 2));
    EXPECT_EQ(zone->BackColor(), static_cast<std::int32_t>(kWhite));
    EXPECT_EQ(zone->ModifyFlag(), RecordState::kUnchanged);
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(grid.TextMatrix(2, 2), QString::number(kWhite));

    m_prompter->answerColor(static_cast<std::int32_t>(kGreen));
    ASSERT_TRUE(ClickCell(grid, 2, 2));
    EXPECT_EQ(grid.TextMatrix(2, 2), QString::number(kGreen));
    EXPECT_EQ(grid.cellState(2, 2)->foreColor, kGreen ^ kWhite);
    EXPECT_EQ(grid.cellState(2, 4)->backColor, kGreen);
    EXPECT_EQ(zone->BackColor(), static_cast<std::int32_t>(kGreen));
    EXPECT_EQ(zone->ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);
}

// Zones copied from one controller and pasted into another take their places in number order, with
// their zone-tree nodes; a zone of the same number takes the copied values.
TEST_F(Ch4600EditingTest, PastedZonesGoInNumberOrder)
{
    Start(190, { Controller(2, 193, 10, 0, "副机"), Zone(2, 5, "五区"), Zone(2, 8, "旧八区"), Zone(2, 9, "九区") });
    Show("ZONES", "ZONES", 1);
    ui::FlexGrid& source = *m_main->MSFGridZoneDetail;
    ASSERT_EQ(source.Rows(), 4);
    // Rows 3 up to 1 of the sample column: the clipboard holds 1, 7, 8 all the same.
    ASSERT_TRUE(SelectRows(source, 3, 1, 4));
    chosen = 1; // 拷贝
    ASSERT_TRUE(ClickCell(source, 3, 4, Qt::RightButton));
    ASSERT_EQ(popups.back(), QStringLiteral("menuCopyPaste"));

    Show("ZONES", "ZONES", 2, 2);
    ui::FlexGrid& target = *m_main->MSFGridZoneDetail;
    chosen = 2; // 粘贴
    ASSERT_TRUE(ClickCell(target, 1, 4, Qt::RightButton));
    std::vector<int> numbers;
    for (const auto& z : Driver(2)->zones())
        numbers.push_back(z->ZoneNumber());
    EXPECT_EQ(numbers, (std::vector<int> { 1, 5, 7, 8, 9 }));
    ASSERT_EQ(target.Rows(), 6);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(target.TextMatrix(r, 0), QString::number(numbers[r - 1])) << r;
    const auto& eight = *Driver(2)->zones().Item(NumberKey(8));
    EXPECT_EQ(eight->Description(), QStringLiteral("二楼"));
    EXPECT_EQ(eight->ModifyFlag(), RecordState::kModified);
    EXPECT_EQ((*Driver(2)->zones().Item(NumberKey(1)))->ModifyFlag(), RecordState::kNew);
    for (const char* key : { "key2ZONE1", "key2ZONE7" })
        EXPECT_NE(m_main->TVZone->Node(QString::fromLatin1(key)), nullptr) << key;

    ASSERT_TRUE(m_main->TLBZoneDetail->clickButton(QStringLiteral("Save")));
    EXPECT_EQ(Stored(QStringLiteral("select Description from zoneinfo where ControllerID = 2 and ZoneNumber = 1")),
        QStringLiteral("一楼"));
    EXPECT_EQ(Stored(QStringLiteral("select Description from zoneinfo where ControllerID = 2 and ZoneNumber = 8")),
        QStringLiteral("二楼"));
}

// Block fill of the description column: zones write up to the 7 characters a zone keeps (a row whose
// text would be longer keeps its own), devices up to the 20 letters their description keeps.
TEST_F(Ch4600EditingTest, CountMenuHoldsEachPanesLimit)
{
    Start(290, { Controller(2, 190, 10, 0, "副机"), Zone(2, 1, "ABCDEF8"), Zone(2, 2, "二区"), Zone(2, 3, "三区") });
    struct Case {
        int controller;
        const char* pane;
        int col;
        std::vector<const char*> cells; // rows 1..3 afterwards
    };
    const Case cases[] = {
        { 2, "ZONES", 3, { "ABCDEF8", "ABCDEF9", "三区" } },
        { 1, "DEVICES", 6, { "ABCDEFG9", "ABCDEFG10", "ABCDEFG11" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        const bool zones = QByteArray(c.pane) == "ZONES";
        if (zones) {
            Show("ZONES", "ZONES", c.controller, c.controller);
        } else {
            ui::FlexGrid& devices = ShowLoop(1, c.controller);
            ASSERT_TRUE(ClickCell(devices, 1, c.col));
            EXPECT_EQ(ReplaceText(m_main->CmbDevicesDetailDescription, QStringLiteral("ABCDEFG9")), QString());
        }
        ui::FlexGrid& grid = zones ? *m_main->MSFGridZoneDetail : *m_main->MSFGridDevicesDetail;
        ASSERT_TRUE(SelectRows(grid, 1, 3, c.col));
        chosen = 1; // 递增
        popups.clear();
        ASSERT_TRUE(ClickCell(grid, 1, c.col, Qt::RightButton));
        ASSERT_EQ(popups, std::vector<QString> { QStringLiteral("menuChangeNumber") });
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(grid.TextMatrix(r, c.col), QString::fromUtf8(c.cells[r - 1])) << r;
    }
    EXPECT_EQ((*Driver(2)->zones().Item(NumberKey(2)))->Description(), QStringLiteral("ABCDEF9"));
    EXPECT_EQ((*Driver(2)->zones().Item(NumberKey(3)))->Description(), QStringLiteral("三区"));
    EXPECT_EQ(Device(3).Description(), QStringLiteral("ABCDEFG11"));
}

// Block count and clear of the grid menus as one table applied in turn on the device grid of loop 2,
// whose devices are bound to keys of two hand-key panels of loop 1, and on the multi-line grid: the
// hand-key column moves the bound keys and starts again at each new panel (1 up, 64 down), the clear
// releases the named keys; the description columns write through to the records.
TEST_F(Ch4600EditingTest, BlockCountAndClearOfTheSelectedCells)
{
    QStringList more { Key(1, 1, 1, 5, 7, "020001"), Key(1, 1, 1, 6, 7, "020002") };
    for (int k = 1; k <= 8; ++k)
        more << Key(1, 1, 2, k, 3, k == 5 ? "020003" : k == 6 ? "020004" : "000000");
    static const char* const kCodes[] = { "020001", "020002", "020003", "020004" };
    for (int a = 1; a <= 4; ++a)
        more << DeviceRow(1, { 2, a, 7, 1, true, 1, kCodes[a - 1], "模块", 1, a <= 2 ? 1 : 2, a % 2 ? 5 : 6 });
    Start(290, more);
    // Keys 1-8 of panel 1 are seeded by Start; 5 and 6 are replaced above.
    struct Case {
        const char* name;
        const char* pane; // DEVICES: loop 2; MULTIKZ: panel 1 of loop 1
        int col;
        int from; // the start row (the grid's Row)
        int to; // RowSel
        int menu; // 1 up, 3 down, 5 clear
        std::vector<const char*> cells; // rows 1..4 of the column afterwards
        std::function<void()> check;
    };
    const auto keyOf = [](int panel, int key) { return PanelKey(1, panel, key); };
    const Case cases[] = {
        { "hand keys up: the second panel starts again at 1", "DEVICES", 9, 1, 4, 1, { "5", "6", "1", "2" },
            [&] {
                EXPECT_EQ(keyOf(2, 1)->DeviceNumber(), QStringLiteral("020003"));
                EXPECT_EQ(keyOf(2, 1)->DevAddress(), 3);
                EXPECT_EQ(keyOf(2, 5)->DeviceNumber(), QStringLiteral("000000"));
                EXPECT_EQ(keyOf(2, 5)->Devtype(), 0);
                EXPECT_EQ(Device(3, 2).traycode(), 1);
                EXPECT_EQ(Device(3, 2).traynum(), 2);
            } },
        { "hand keys down, selected upwards: the first panel starts again at 64", "DEVICES", 9, 4, 1, 3,
            { "63", "64", "1", "2" },
            [&] {
                // The keys 5 and 6 the devices leave are released.
                EXPECT_EQ(keyOf(1, 5)->DeviceNumber(), QStringLiteral("000000"));
                EXPECT_EQ(keyOf(1, 6)->DeviceNumber(), QStringLiteral("000000"));
                EXPECT_EQ(Device(2, 2).traycode(), 64);
                EXPECT_EQ(keyOf(2, 2)->DeviceNumber(), QStringLiteral("020004"));
            } },
        { "hand keys cleared: loop, panel and key 0, the named keys released", "DEVICES", 9, 3, 4, 5,
            { "63", "64", "0", "0" },
            [&] {
                for (int a = 3; a <= 4; ++a) {
                    EXPECT_EQ(Device(a, 2).trayroad(), 0) << a;
                    EXPECT_EQ(Device(a, 2).traynum(), 0) << a;
                    EXPECT_EQ(Device(a, 2).traycode(), 0) << a;
                    EXPECT_EQ(Device(a, 2).ModifyFlag(), RecordState::kModified) << a;
                }
                EXPECT_EQ(m_main->MSFGridDevicesDetail->TextMatrix(3, 7), QStringLiteral("0"));
                EXPECT_EQ(m_main->MSFGridDevicesDetail->TextMatrix(4, 8), QStringLiteral("0"));
                for (int k = 1; k <= 2; ++k) {
                    EXPECT_EQ(keyOf(2, k)->DeviceNumber(), QStringLiteral("000000")) << k;
                    EXPECT_EQ(keyOf(2, k)->Devtype(), 0) << k;
                    EXPECT_EQ(keyOf(2, k)->ModifyFlag(), RecordState::kModified) << k;
                }
            } },
        { "descriptions without a number get one", "DEVICES", 6, 2, 4, 1, { "模块", "模块1", "模块2", "模块3" },
            [&] { EXPECT_EQ(Device(4, 2).Description(), QStringLiteral("模块3")); } },
        { "descriptions cleared", "DEVICES", 6, 1, 2, 5, { "", "", "模块2", "模块3" },
            [&] { EXPECT_EQ(Device(2, 2).Description(), QString()); } },
        { "point descriptions counted down", "MULTIKZ", 7, 1, 3, 3, { "风机1", "风机0", "风机0", "风机" },
            [&] {
                const auto& panel = **LoopOf(1).MultiKzs()->Item(1);
                EXPECT_EQ((*panel.Item(NumberKey(2)))->Description(), QStringLiteral("风机0"));
            } },
        // Left open by the menu's design: the multi-line pane clears as the other panes do.
        { "point descriptions cleared", "MULTIKZ", 7, 1, 2, 5, { "", "", "风机0", "风机" },
            [&] {
                const auto& panel = **LoopOf(1).MultiKzs()->Item(1);
                EXPECT_EQ((*panel.Item(NumberKey(1)))->Description(), QString());
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool devices = QByteArray(c.pane) == "DEVICES";
        ui::FlexGrid& grid = devices ? ShowLoop(2) : *m_main->MSFGridMultiKzDetail;
        if (!devices)
            Show("MULTIKZ", "MULTIKZ", 11);
        ASSERT_TRUE(SelectRows(grid, c.from, c.to, c.col));
        chosen = c.menu;
        popups.clear();
        ASSERT_TRUE(ClickCell(grid, c.from, c.col, Qt::RightButton));
        ASSERT_EQ(popups, std::vector<QString> { QStringLiteral("menuChangeNumber") });
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(grid.TextMatrix(r, c.col), QString::fromUtf8(c.cells[r - 1])) << r;
        c.check();
        EXPECT_TRUE(ModPublic::g_bModified);
    }
}

// A count of device or point descriptions writes only the texts the typed description takes (the twenty
// bytes the panel keeps: a Chinese character two, a letter, digit, sign or blank one): a longer one
// leaves its row's cell and record as they were.
TEST_F(Ch4600EditingTest, CountWritesOnlyTheTextsTheTypedDescriptionTakes)
{
    struct Case {
        const char* pane; // DEVICES: loop 1; MULTIKZ: panel 1 of loop 1
        const char* typed; // into row 1, then rows 1-3 counted up
        const char* second; // row 2 afterwards (row 3's count is one character too long)
    };
    const Case cases[] = {
        { "DEVICES", "ABCDEFGHIJKLMNOPQRS8", "ABCDEFGHIJKLMNOPQRS9" },
        { "DEVICES", "甲乙丙丁戊己庚辛壬A8", "甲乙丙丁戊己庚辛壬A9" },
        { "DEVICES", "Room 07 East wing X8", "Room 07 East wing X9" },
        { "MULTIKZ", "ABCDEFGHIJKLMNOPQRS8", "ABCDEFGHIJKLMNOPQRS9" },
        { "MULTIKZ", "甲乙丙丁戊己庚辛壬A8", "甲乙丙丁戊己庚辛壬A9" },
    };
    Start(290);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pane) + " " + c.typed);
        const bool devices = QByteArray(c.pane) == "DEVICES";
        const int col = devices ? 6 : 7;
        if (!devices)
            Show("MULTIKZ", "MULTIKZ", 11);
        ui::FlexGrid& grid = devices ? ShowLoop() : *m_main->MSFGridMultiKzDetail;
        const auto description = [&](int r) {
            if (devices)
                return Device(r).Description();
            const auto& panel = **LoopOf(1).MultiKzs()->Item(1);
            return (*panel.Item(NumberKey(r)))->Description();
        };
        const QString third = grid.TextMatrix(3, col).value_or(QString());
        ASSERT_EQ(description(3), third);
        ASSERT_TRUE(ClickCell(grid, 1, col));
        ui::ComboBox* combo = devices ? m_main->CmbDevicesDetailDescription : m_main->CmbMultiKzDetailDescription;
        ASSERT_EQ(ReplaceText(combo, QString::fromUtf8(c.typed)), QString());
        ASSERT_EQ(grid.TextMatrix(1, col), QString::fromUtf8(c.typed));
        ASSERT_TRUE(SelectRows(grid, 1, 3, col));
        chosen = 1; // 递增
        popups.clear();
        ASSERT_TRUE(ClickCell(grid, 1, col, Qt::RightButton));
        ASSERT_EQ(popups, std::vector<QString> { QStringLiteral("menuChangeNumber") });
        EXPECT_EQ(grid.TextMatrix(2, col), QString::fromUtf8(c.second));
        EXPECT_EQ(description(2), QString::fromUtf8(c.second));
        EXPECT_EQ(grid.TextMatrix(3, col), third);
        EXPECT_EQ(description(3), third);
    }
}

// A count of the hand-key column over devices of which only some are bound to keys (loop 2, panels 1 and
// 2 of its own): a device bound to no key takes the number as its key, bound as a typed cell binds it, but
// it is not the panel that the next rows are told from, so the bound device after it on another panel
// starts again at 1 and takes that key from it: a key names one device, and the save asks nothing.
TEST_F(Ch4600EditingTest, HandKeyCountMovesOnlyTheKeysOfBoundDevices)
{
    QStringList more;
    for (int p = 1; p <= 2; ++p)
        for (int k = 1; k <= 8; ++k)
            more << Key(1, 2, p, k, 7, p == 1 && k == 5 ? "020001" : p == 2 && k == 6 ? "020004" : "000000");
    struct Bound {
        const char* code;
        const char* description;
        int panel;
        int key;
    };
    const Bound devices[] = { { "020001", "甲", 1, 5 }, { "020002", "乙", 1, 0 }, { "020003", "丙", 2, 0 },
        { "020004", "丁", 2, 6 } };
    for (int a = 1; a <= 4; ++a) {
        const Bound& d = devices[a - 1];
        more << DeviceRow(1, { 2, a, 7, 1, true, 1, d.code, d.description, 2, d.panel, d.key });
    }
    Start(290, more);
    ui::FlexGrid& grid = ShowLoop(2);
    ASSERT_TRUE(SelectRows(grid, 1, 4, 9));
    chosen = 1; // 递增
    ASSERT_TRUE(ClickCell(grid, 1, 9, Qt::RightButton));
    const std::vector<QString> cells { "5", "6", "0", "1" };
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(grid.TextMatrix(r, 9), cells[r - 1]) << r;
    const auto keyOf = [](int panel, int key) { return PanelKey(2, panel, key); };
    struct KeyAfter {
        int panel;
        int key;
        const char* device;
        int address;
    };
    // Key 5 already named device 1 (by code and type): the count leaves it as it was.
    const KeyAfter keys[] = { { 1, 5, "020001", 0 }, { 1, 6, "020002", 2 }, { 2, 1, "020004", 4 },
        { 2, 2, "000000", 0 }, { 2, 6, "000000", 0 } };
    for (const KeyAfter& k : keys) {
        SCOPED_TRACE(QStringLiteral("key %1 of panel %2").arg(k.key).arg(k.panel).toStdString());
        ASSERT_NE(keyOf(k.panel, k.key), nullptr);
        EXPECT_EQ(keyOf(k.panel, k.key)->DeviceNumber(), QString::fromUtf8(k.device));
        EXPECT_EQ(keyOf(k.panel, k.key)->DevAddress(), k.address);
    }
    EXPECT_EQ(keyOf(1, 6)->Description(), QStringLiteral("乙"));
    EXPECT_EQ(Device(2, 2).traycode(), 6);
    // Device 3's key was taken by device 4: its row shows it free.
    EXPECT_EQ(Device(3, 2).traycode(), 0);
    EXPECT_EQ(grid.TextMatrix(3, 7), QStringLiteral("0"));
    EXPECT_EQ(grid.TextMatrix(3, 8), QStringLiteral("0"));

    ASSERT_TRUE(PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("save")));
    const std::vector<QString> stored { "5", "6", "0", "1" };
    for (int a = 1; a <= 4; ++a)
        EXPECT_EQ(Stored(QStringLiteral("select traycode from deviceinfo where ControllerID = 1 and LoopNumber = 2 "
                                        "and onecode = %1")
                             .arg(a)),
            stored[a - 1])
            << a;
    // Key 6 was bound by the count: it holds the device's address, and its description (it had none).
    const QString key6
        = QStringLiteral("select %1 from keyinfo where ControllerID = 1 and loopnum = 2 and panelnum = 1 and KeyNum = 6");
    EXPECT_EQ(Stored(key6.arg(QStringLiteral("DevAddress"))), QStringLiteral("2"));
    EXPECT_EQ(Stored(key6.arg(QStringLiteral("Description"))), QStringLiteral("乙"));
    EXPECT_EQ(Stored(QStringLiteral("select DeviceNumber || '/' || DevAddress || '/' || Description from keyinfo where "
                                    "ControllerID = 1 and loopnum = 2 and panelnum = 2 and KeyNum = 1")),
        QStringLiteral("020004/4/丁"));
}

// The equation dialog on a number cell: the text is laid out again with the 4-digit number, and the
// row that holds the equation is the one rewritten (not the row of the equation's number).
TEST_F(Ch4600EditingTest, EquationDialogRewritesTheRowOfTheEquation)
{
    Start(290);
    QString shown;
    FamilyGridEditing::SetHostAdjust([&](EditorHost& host) {
        host.equationDialog = [&](const QString& readable, const std::shared_ptr<ClsEquationInfo>&, bool,
            const EditorHost::EquationLimit&) {
            shown = readable;
            return readable;
        };
    });
    Show("EQUATIONS", "EQUATIONS", 1);
    ui::FlexGrid& list = *m_main->MSFEquationDetail;
    ASSERT_EQ(list.Rows(), 4);
    ASSERT_EQ(list.TextMatrix(1, 0), QStringLiteral("2"));
    ASSERT_TRUE(DoubleClickCell(list, 1, 0));
    EXPECT_EQ(shown, QStringLiteral("01000107 = 0100020700"));
    const auto& two = *Driver()->Equations().Item(NumberKey(2));
    EXPECT_TRUE(two->Content().startsWith(QStringLiteral("0002\t01000107\t")));
    EXPECT_EQ(list.TextMatrix(1, 0), QStringLiteral("2"));
    EXPECT_EQ(list.TextMatrix(1, 1), QStringLiteral("01000107"));
    EXPECT_EQ(list.TextMatrix(2, 0), QStringLiteral("3"));
    EXPECT_EQ(list.TextMatrix(2, 1), QStringLiteral("01000307"));
    EXPECT_EQ(list.Rows(), 4);
}

// The refresh of the broadcast and telephone panes names each key's own type; a typed code becomes the
// key's six digits.
TEST_F(Ch4600EditingTest, PanelRefreshShowsEachKeysType)
{
    struct Case {
        const char* kind;
        int node;
        int panel;
        const char* toolbar;
        int firstType; // of keys 1 and 2 as stored
        int secondType;
    };
    const Case cases[] = {
        { "BROADCAST", 11, 1, "TLBBroadCastDetail", 12, 14 },
        { "TELEPHONE", 12, 2, "TLBTelDetail", 14, 12 },
    };
    Start(290, { BroadCastKey(1, 1, 2, 1, 14), BroadCastKey(1, 1, 2, 2, 12, "000002") });
    const auto name = [](int type) {
        return QStringLiteral("%1-").arg(type) + (*ModPublic::g_colDevTypes.Item(NumberKey(type)))->mDeviceTypeName;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Show(c.kind, c.kind, c.node);
        ui::FlexGrid& grid = *Driver()->m_detail.m_MSFDetailGrid.get();
        ui::Toolbar* toolbar = QByteArray(c.kind) == "BROADCAST" ? m_main->TLBBroadCastDetail : m_main->TLBTelDetail;
        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
        ASSERT_TRUE(toolbar->clickButton(QStringLiteral("refresh")));
        EXPECT_EQ(grid.TextMatrix(1, 4), name(c.firstType));
        EXPECT_EQ(grid.TextMatrix(2, 4), name(c.secondType));
        EXPECT_EQ(grid.TextMatrix(2, 5), QStringLiteral("000002"));

        ASSERT_TRUE(ClickCell(grid, 2, 5));
        ui::TextBox& box = QByteArray(c.kind) == "BROADCAST" ? *m_main->TxtBroadCastDetailDeviceNumber
                                                             : *m_main->TxtTelephoneDetailDeviceNumber;
        ASSERT_TRUE(box.isVisible());
        EXPECT_EQ(ReplaceText(&box, QStringLiteral("00")), QString());
        EXPECT_EQ(grid.TextMatrix(2, 5), QStringLiteral("000000"));
        const auto& key = **(*LoopOf(1).BroadCasts().Item(c.panel))->Item(NumberKey(2));
        EXPECT_EQ(key.BroadCastNumber(), QStringLiteral("000000"));
        EXPECT_EQ(key.ModifyFlag(), RecordState::kModified);
    }
}

// A code box of the broadcast and telephone panes takes from a paste (Shift+Insert, the context menu, an
// input method's text) only what its keys could type, digits: a paste holding anything else leaves the box,
// the cell and the key as they were; digits become the key's code, a short one filled with zeros in front.
TEST_F(Ch4600EditingTest, PastedCodesTakeOnlyWhatTheKeysType)
{
    struct Kind {
        const char* kind;
        int node;
        int panel;
    };
    const Kind kinds[] = { { "BROADCAST", 11, 1 }, { "TELEPHONE", 12, 2 } };
    enum class Way { ShiftInsert, ContextMenu, InputMethod };
    struct Paste {
        const char* text;
        Way way;
        const char* stored; // the key's code afterwards
    };
    const Paste pastes[] = {
        { "0012**", Way::ShiftInsert, "000002" },
        { "123456", Way::ShiftInsert, "123456" },
        { "0012**", Way::ContextMenu, "000002" },
        { "12", Way::InputMethod, "000012" },
        { "00", Way::ShiftInsert, "000000" },
        { "000", Way::ContextMenu, "000000" },
    };
    Start(290, { BroadCastKey(1, 1, 2, 1, 14), BroadCastKey(1, 1, 2, 2, 12, "000002") });
    ASSERT_FALSE(HasFatalFailure());
    for (const Kind& k : kinds) {
        for (const Paste& p : pastes) {
            SCOPED_TRACE(std::string(k.kind) + " " + p.text);
            auto& key = **(*LoopOf(1).BroadCasts().Item(k.panel))->Item(NumberKey(2));
            key.SetBroadCastNumber(QStringLiteral("000002"));
            key.SetModifyFlag(RecordState::kUnchanged);
            Show(k.kind, k.kind, k.node);
            ui::FlexGrid& grid = *Driver()->m_detail.m_MSFDetailGrid.get();
            ASSERT_EQ(grid.TextMatrix(2, 5), QStringLiteral("000002"));
            ASSERT_TRUE(ClickCell(grid, 2, 5));
            ui::TextBox& box = QByteArray(k.kind) == "BROADCAST" ? *m_main->TxtBroadCastDetailDeviceNumber
                                                                 : *m_main->TxtTelephoneDetailDeviceNumber;
            ASSERT_TRUE(box.isVisible());
            ASSERT_EQ(box.Text(), QStringLiteral("000002"));
            // The whole text selected with the keys, then the paste over it.
            box.setFocus(Qt::OtherFocusReason);
            QTest::keyClick(&box, Qt::Key_Home);
            QTest::keyClick(&box, Qt::Key_End, Qt::ShiftModifier);
            const QString text = QString::fromLatin1(p.text);
            switch (p.way) {
            case Way::ShiftInsert:
                QApplication::clipboard()->setText(text);
                QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
                break;
            case Way::ContextMenu:
                box.paste(text);
                break;
            case Way::InputMethod:
                PasteText(&box, text);
                break;
            }
            const bool taken = QByteArray(p.stored) != "000002";
            EXPECT_EQ(box.Text(), taken ? text : QStringLiteral("000002"));
            EXPECT_EQ(grid.TextMatrix(2, 5), QString::fromLatin1(p.stored));
            EXPECT_EQ(key.BroadCastNumber(), QString::fromLatin1(p.stored));
            EXPECT_EQ(key.ModifyFlag(), taken ? RecordState::kModified : RecordState::kUnchanged);
            EXPECT_EQ(ModPublic::g_bModified, taken);
        }
    }
}

// A term typed into the equation list: normalised, and the equation's text rebuilt with the 4-digit
// number and without a Tab at its end.
TEST_F(Ch4600EditingTest, TypedEquationTermRebuildsTheText)
{
    struct Case {
        int col;
        const char* typed;
        const char* cell;
        const char* content;
    };
    const Case cases[] = {
        { 1, "5", "00000501", "0002\t00000501\t=\t0100020700" },
        // An action term: its last two digits are the delay.
        { 3, "1234560715", "1234560715", "0002\t00000501\t=\t1234560715" },
        { 3, "12345607", "1234560107", "0002\t00000501\t=\t1234560107" },
        { 3, "12AB5615", "12**560115", "0002\t00000501\t=\t12**560115" },
    };
    Start(290);
    Show("EQUATIONS", "EQUATIONS", 1);
    ui::FlexGrid& list = *m_main->MSFEquationDetail;
    const auto& two = *Driver()->Equations().Item(NumberKey(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(ClickCell(list, 1, c.col));
        ui::TextBox& box = *m_main->TxtEquationDetailDevNumber;
        ASSERT_TRUE(box.isVisible());
        EXPECT_EQ(ReplaceText(&box, QString::fromLatin1(c.typed)), QString());
        EXPECT_EQ(list.TextMatrix(1, c.col), QString::fromLatin1(c.cell));
        EXPECT_EQ(two->Content(), QString::fromLatin1(c.content));
    }
    EXPECT_TRUE(ModPublic::g_bModified);
}
