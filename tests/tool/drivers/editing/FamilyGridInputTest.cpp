// The input paths every family's detail grids share, in the started main window on a project with one
// controller of each family, driven as a user does: presses on the cells, a drag over the rows, the
// grid menus, double-clicks, keys typed into the equation dialog and the panes' saves; the grids, the
// records and the rows the saves store are checked.
#include "CloseBox.h"
#include "ClsControlInfo.h"
#include "ClsEquationInfo.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ComboBox.h"
#include "ControllerDrivers.h"
#include "EquationText.h"
#include "FlexGrid.h"
#include "FrmEquInput.h"
#include "FrmMsgBox.h"
#include "LoadedController.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "ModelDrivers.h"
#include "OptionButton.h"
#include "PopupRecorder.h"
#include "SeedRows.h"
#include "FamilyWindowFixture.h"
#include "TextBox.h"
#include "Toolbar.h"
#include "TextBox.h"
#include "TreeView.h"
#include "UserInput.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{
using namespace userinput;

constexpr int kDescription = 6;
constexpr int kDeviceCode = 1;
constexpr int kCountUp = 1;
constexpr int kCountDown = 3;

// One controller of a family: its number in the project, its type and a device type of its catalogue.
struct Family {
    const char* name;
    int id;
    int type;
    int deviceType;
    // The count up from "0" starts at "1".
    bool zeroStartsAtOne;
    // A double-click on the device grid's first row sorts the loop.
    bool doubleClickSorts;
    // The column of the device grid's one hand-key number (0: three hand-key columns or none).
    int flatKeyColumn;
    // A double-click on the header of the equation list's number column opens the equation dialog.
    bool equationFromHeader;
};

const Family kFamilies[] = {
    { "740", 1, 250, 7, false, true, 0, false },
    { "4600", 2, 290, 7, false, true, 0, false },
    { "310", 3, 220, 2, true, true, 7, true },
    { "NB4600", 4, 300, 203, true, false, 7, true },
    { "TS4600", 5, 200, 101, false, false, 0, false },
};

class FamilyGridInputTest : public FamilyWindowFixture, protected SeedRows
{
protected:
    // Each family's controller with loop 1 of three devices (descriptions given; device codes out of
    // order) and the equation 1 "01000107=0100020700"; the flat-key families have keys 1 to 4, each
    // starting a device.
    void Start(const char* first, const char* second = "", const char* third = "")
    {
        QStringList seed;
        for (const Family& f : kFamilies) {
            seed << Controller(f.id, f.type, f.id + 2) << Loop(f.id, 1, "回路 001")
                 << Zone(f.id, 0, "分区 0");
            seed << DeviceRow(f.id, { 1, 1, f.deviceType, 0, true, 1, "010102", first })
                 << DeviceRow(f.id, { 1, 2, f.deviceType, 0, true, 1, "010101", second })
                 << DeviceRow(f.id, { 1, 3, f.deviceType, 0, true, 1, "010103", third });
            if (f.flatKeyColumn > 0)
                for (int k = 1; k <= 4; ++k)
                    seed << QStringLiteral("INSERT INTO keyinfo(ID, ControllerID, loopnum, panelnum, KeyNum, "
                                           "Devtype, DeviceNumber, DevAddress, KeyType) VALUES (%1, %2, 1, 0, "
                                           "%1, 0, '000000', 0, 2)")
                                .arg(k)
                                .arg(f.id);
            if (f.type != 200)
                seed << Equation(f.id, 1, 0, Content(f, QStringLiteral("01000107=0100020700")));
            if (f.type == 300)
                seed << Zone(f.id, 31, "三一");
            if (f.type == 300)
                for (int r = 1; r <= 2; ++r)
                    seed << QStringLiteral(
                        "INSERT INTO repeaterinfo(ControllerID, SerialNumber, DeviceNumber, "
                        "Description) VALUES (%1, %2, '000000', '%3')")
                                .arg(f.id)
                                .arg(r)
                                .arg(r == 1 ? QStringLiteral("ABCDEF9") : QString());
        }
        Seed(seed + m_moreRows);
        if (HasFatalFailure())
            return;
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
        m_main->resize(1400, 900);
        m_main->show();
        QApplication::setActiveWindow(m_main);
        ModPublic::g_bModified = false;
    }

    // Rows seeded after each family's own.
    QStringList m_moreRows;

    static QString Content(const Family& f, const QString& real)
    {
        const int digits = f.type == 290 ? 4 : 3;
        return QStringLiteral("%1").arg(1, digits, 10, QLatin1Char('0')) + QLatin1Char('\t')
            + EquationText::GetContentFromRealContent(real);
    }

    // A press on the controller's node and then on its child `child` (a text beginning so).
    void ShowNode(const Family& f, const QString& child)
    {
        ui::TreeView& tree = *m_main->TVController;
        ui::TreeNode* controller = tree.Node(QStringLiteral("key%1CONTROLLER%1").arg(f.id));
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(PressTreeNode(tree, controller), QString());
        ui::TreeNode* node = nullptr;
        for (int c = 0; c < controller->childCount() && !node; ++c) {
            auto* n = static_cast<ui::TreeNode*>(controller->child(c));
            if (n->Text().startsWith(child))
                node = n;
        }
        ASSERT_NE(node, nullptr) << child.toStdString();
        ASSERT_EQ(PressTreeNode(tree, node), QString());
        ModPublic::g_bModified = false;
    }
    ui::FlexGrid& ShowLoop(const Family& f)
    {
        ShowNode(f, QStringLiteral("回路"));
        return *m_main->MSFGridDevicesDetail;
    }

    static QStringList StoredDescriptions(const Family& f)
    {
        QStringList texts;
        for (int a = 1; a <= 3; ++a)
            texts << Stored(QStringLiteral("SELECT Description FROM deviceinfo WHERE ControllerID = %1 AND "
                                           "LoopNumber = 1 AND onecode = %2")
                                .arg(f.id)
                                .arg(a));
        return texts;
    }
    static QStringList Column(const ui::FlexGrid& grid, int col)
    {
        QStringList texts;
        for (int r = 1; r <= 3; ++r)
            texts << Cell(grid, r, col);
        return texts;
    }

    PopupRecorder m_popups;
};

// A description typed into the first row, the rows selected and counted: the counted texts stay in the
// grid and are what the save stores, whether the user then presses another cell first or saves at once
// (the pane's command hides the combo that still shows the typed text). The menu is given from the main
// window as its popup gives it.
TEST_F(FamilyGridInputTest, CountFillKeepsItsTextsThroughTheNextPressAndTheSave)
{
    struct Round {
        const char* name;
        int menu;
        bool pressFirst;
        const char* prefixes; // one a family
        std::vector<int> counted;
    };
    const Round rounds[] = {
        { "up, then a press", kCountUp, true, "甲乙丙丁戊", { 9, 10, 11 } },
        { "down, then the save", kCountDown, false, "子丑寅卯辰", { 9, 8, 7 } },
    };
    Start("");
    for (const Round& round : rounds) {
        for (const Family& f : kFamilies) {
            SCOPED_TRACE(std::string(f.name) + ", " + round.name);
            const QString prefix = QString::fromUtf8(round.prefixes).mid(f.id - 1, 1);
            QStringList counted;
            for (int n : round.counted)
                counted << prefix + QString::number(n);
            ui::FlexGrid& grid = ShowLoop(f);
            ASSERT_TRUE(ClickCell(grid, 1, kDescription));
            ASSERT_EQ(
                ReplaceText(m_main->CmbDevicesDetailDescription, prefix + QStringLiteral("9")), QString());
            ASSERT_TRUE(SelectRows(grid, 1, 3, kDescription));
            ASSERT_TRUE(m_main->CmbDevicesDetailDescription->isVisible());
            m_main->menuCNIncrease_Click(round.menu);
            EXPECT_EQ(Column(grid, kDescription), counted);
            if (round.pressFirst) {
                ASSERT_TRUE(ClickCell(grid, 3, kDeviceCode));
                EXPECT_EQ(Column(grid, kDescription), counted);
            }
            ASSERT_TRUE(PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("save")));
            EXPECT_EQ(StoredDescriptions(f), counted);
        }
    }
}

// A count of device descriptions writes only the texts the family's typed description takes (the 740:
// seven characters; the 4600: twenty letters); a longer one leaves its row as it was, and the save
// stores no text the typed editor would refuse.
TEST_F(FamilyGridInputTest, CountWritesOnlyTheDescriptionsTheTypedEditorTakes)
{
    struct Case {
        int id;
        const char* typed;
        QStringList after; // rows 1-3
    };
    const Case cases[] = {
        { 1, "ABCDEF8", { "ABCDEF8", "ABCDEF9", "原文" } },
        { 2, "ABCDEFGHIJKLMNOPQRS8", { "ABCDEFGHIJKLMNOPQRS8", "ABCDEFGHIJKLMNOPQRS9", "原文" } },
    };
    Start("", "", "原文");
    m_popups.chosen = kCountUp;
    for (const Case& c : cases) {
        const Family& f = kFamilies[c.id - 1];
        SCOPED_TRACE(f.name);
        ui::FlexGrid& grid = ShowLoop(f);
        ASSERT_TRUE(ClickCell(grid, 1, kDescription));
        ASSERT_EQ(ReplaceText(m_main->CmbDevicesDetailDescription, QString::fromUtf8(c.typed)), QString());
        ASSERT_TRUE(SelectRows(grid, 1, 3, kDescription));
        m_popups.names.clear();
        ASSERT_TRUE(ClickCell(grid, 1, kDescription, Qt::RightButton));
        ASSERT_EQ(m_popups.names, std::vector<QString> { QStringLiteral("menuChangeNumber") });
        EXPECT_EQ(Column(grid, kDescription), c.after);
        ASSERT_TRUE(PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("save")));
        EXPECT_EQ(StoredDescriptions(f), c.after);
    }
}

// A count up from a cell reading exactly "0", by the grid's menu on a right press: the families whose
// count starts at "1" then bind the first device to key 1 on their hand-key column; the others write
// "0" into the first row.
TEST_F(FamilyGridInputTest, CountUpFromZero)
{
    Start("0");
    m_popups.chosen = kCountUp;
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        ui::FlexGrid& grid = ShowLoop(f);
        ASSERT_TRUE(SelectRows(grid, 1, 3, kDescription));
        m_popups.names.clear();
        ASSERT_TRUE(ClickCell(grid, 1, kDescription, Qt::RightButton));
        ASSERT_EQ(m_popups.names, std::vector<QString> { QStringLiteral("menuChangeNumber") });
        const QStringList expected
            = f.zeroStartsAtOne ? QStringList { "1", "2", "3" } : QStringList { "0", "1", "2" };
        EXPECT_EQ(Column(grid, kDescription), expected);
        if (f.flatKeyColumn == 0)
            continue;
        ASSERT_EQ(Cell(grid, 1, f.flatKeyColumn), QStringLiteral("0"));
        ASSERT_TRUE(SelectRows(grid, 1, 3, f.flatKeyColumn));
        ASSERT_TRUE(ClickCell(grid, 1, f.flatKeyColumn, Qt::RightButton));
        EXPECT_EQ(Column(grid, f.flatKeyColumn), (QStringList { "1", "2", "3" }));
        const auto controller = LoadedController<ClsControlInfo>(f.id);
        ASSERT_NE(controller, nullptr);
        const auto* key = controller->handkeys().Item(NumberKey(1));
        ASSERT_TRUE(key && *key);
        EXPECT_EQ((*key)->DeviceNumber(), QStringLiteral("010102"));
    }
}

// The block fill on the device grid of the flat-key families, one step after another on the same loop:
// keys counted up from "0" bind keys 1-3; a description count keeps the 7 characters it shows, and binds
// each row's key again (the 310's keys take the description they lack, the NB4600's keep theirs); a
// count down of the key column to 0 releases the keys on the 310 and ends the NB4600's fill at that
// row; a clear of the key column gives "0" and releases the key on the 310, an empty cell and the key
// left as it is on the NB4600; a count with the rows selected in the device-code column and the menu
// opened over the description counts the descriptions and keeps the code cells, in both families. The
// save stores what the steps left.
TEST_F(FamilyGridInputTest, FlatKeyFillsFollowTheFamilysRules)
{
    struct Expected {
        const char* name;
        int id;
        QStringList keyDescriptions; // keys 1-3 after the description count
        QStringList keysAfterCountDown; // the key column after the count down from row 1
        QStringList keyDevices; // keys 1-3 after the clear of row 3
        const char* clearedCell;
        QStringList codeCells; // the device-code column after the count on it
        QStringList storedTraycodes;
    };
    const Expected families[] = {
        { "310", 3, { "ABCDE9", "ABCDE10", "ABCDE11" }, { "1", "0", "0" }, { "010102", "000000", "000000" }, "0",
            { "010102", "010101", "010103" }, { "1", "0", "0" } },
        { "NB4600", 4, { "", "", "" }, { "1", "0", "3" }, { "010102", "000000", "000000" }, "",
            { "010102", "010101", "010103" }, { "1", "0", "0" } },
    };
    Start("");
    for (const Expected& e : families) {
        SCOPED_TRACE(e.name);
        const Family& f = kFamilies[e.id - 1];
        const int key = f.flatKeyColumn;
        ui::FlexGrid& grid = ShowLoop(f);
        const auto controller = LoadedController<ClsControlInfo>(f.id);
        ASSERT_NE(controller, nullptr);
        const auto keyOf = [&](int k) { return *controller->handkeys().Item(NumberKey(k)); };
        const auto fill = [&](int from, int to, int col, int menu, int menuCol) {
            m_popups.chosen = menu;
            m_popups.names.clear();
            ASSERT_TRUE(SelectRows(grid, from, to, col));
            ASSERT_TRUE(ClickCell(grid, from, menuCol, Qt::RightButton));
            ASSERT_EQ(m_popups.names, std::vector<QString> { QStringLiteral("menuChangeNumber") });
        };

        fill(1, 3, key, kCountUp, key);
        ASSERT_EQ(Column(grid, key), (QStringList { "1", "2", "3" }));

        ASSERT_TRUE(ClickCell(grid, 1, kDescription));
        ASSERT_EQ(ReplaceText(m_main->CmbDevicesDetailDescription, QStringLiteral("ABCDE9")), QString());
        fill(1, 3, kDescription, kCountUp, kDescription);
        EXPECT_EQ(Column(grid, kDescription), (QStringList { "ABCDE9", "ABCDE10", "ABCDE11" }));
        QStringList kept;
        QStringList keyTexts;
        for (int k = 1; k <= 3; ++k) {
            kept << (*controller->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(k))->get()->Description();
            keyTexts << keyOf(k)->Description();
        }
        EXPECT_EQ(kept, (QStringList { "ABCDE9", "ABCDE10", "ABCDE11" }));
        EXPECT_EQ(keyTexts, e.keyDescriptions);

        fill(1, 3, key, kCountDown, key);
        EXPECT_EQ(Column(grid, key), e.keysAfterCountDown);

        fill(3, 3, key, 5, key);
        EXPECT_EQ(Cell(grid, 3, key), QString::fromUtf8(e.clearedCell));
        QStringList keyDevices;
        for (int k = 1; k <= 3; ++k)
            keyDevices << keyOf(k)->DeviceNumber();
        EXPECT_EQ(keyDevices, e.keyDevices);

        fill(1, 3, kDeviceCode, kCountUp, kDescription);
        EXPECT_EQ(Column(grid, kDeviceCode), e.codeCells);
        EXPECT_EQ(Column(grid, kDescription), (QStringList { "ABCDE9", "ABCDE10", "ABCDE11" }));

        ASSERT_TRUE(PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("save")));
        QStringList traycodes;
        QStringList codes;
        for (int a = 1; a <= 3; ++a) {
            const QString where = QStringLiteral(" FROM deviceinfo WHERE ControllerID = %1 AND LoopNumber = 1 AND "
                                                 "onecode = %2")
                                      .arg(f.id)
                                      .arg(a);
            traycodes << Stored(QStringLiteral("SELECT traycode") + where);
            codes << Stored(QStringLiteral("SELECT DeviceNumber") + where);
        }
        EXPECT_EQ(traycodes, e.storedTraycodes);
        EXPECT_EQ(codes, (QStringList { "010102", "010101", "010103" }));
        EXPECT_EQ(StoredDescriptions(f), (QStringList { "ABCDE9", "ABCDE10", "ABCDE11" }));
        EXPECT_EQ(Stored(QStringLiteral("SELECT Description FROM keyinfo WHERE ControllerID = %1 AND KeyNum = 1")
                             .arg(f.id)),
            e.keyDescriptions.front());
    }
}

// A property typed into the device grid's number box is held to the highest property the grid's spinner
// gives (the highest the family's workbook import takes), whatever number is typed; the save stores what
// the cell shows. The families whose device of the seed has the property list are left out.
TEST_F(FamilyGridInputTest, TypedDevicePropertyIsHeldToTheFamilysHighest)
{
    constexpr int kProperty = 5;
    struct Case {
        int id;
        const char* typed;
        const char* held;
    };
    const Case cases[] = {
        { 1, "009", "6" },
        { 1, "150", "6" },
        { 1, "004", "4" },
        { 2, "009", "6" },
        { 2, "099", "6" },
        { 2, "005", "5" },
        { 3, "009", "9" },
        { 3, "150", "9" },
    };
    Start("");
    for (const Case& c : cases) {
        const Family& f = kFamilies[c.id - 1];
        SCOPED_TRACE(std::string(f.name) + " " + c.typed);
        ui::FlexGrid& grid = ShowLoop(f);
        ASSERT_TRUE(ClickCell(grid, 1, kProperty));
        ui::MaskEdBox& box = *m_main->MebDevicesDetailCtrl;
        ASSERT_TRUE(box.isVisible());
        box.selectAll();
        box.typeText(QString::fromLatin1(c.typed));
        EXPECT_EQ(Cell(grid, 1, kProperty), QString::fromLatin1(c.held));
        ASSERT_TRUE(PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("save")));
        EXPECT_EQ(Stored(QStringLiteral("SELECT DevProperty FROM deviceinfo WHERE ControllerID = %1 AND "
                                        "LoopNumber = 1 AND onecode = 1")
                             .arg(f.id)),
            QString::fromLatin1(c.held));
    }
}

// A paste (Ctrl+V) into a description, and into the controller's name and description, keeps what
// typing would keep: the tab, the line breaks, the NUL and the bell it carries are dropped where they
// come in and named in the message window; the rest is what the save stores. In every family.
TEST_F(FamilyGridInputTest, APasteKeepsWhatTypingWouldKeepAndNamesWhatItDrops)
{
    const QString pasted = QStringLiteral("门\t一\r\n二") + QChar(u'\0') + QChar(u'\a');
    const QString kept = QStringLiteral("门一二");
    const QString named = QStringLiteral("粘贴的文字中有不能输入的字符，没有被接受: 制表符(U+0009)、回车符(U+000D)、"
                                         "换行符(U+000A)、空字符(U+0000)、响铃符(U+0007)");
    const auto paste = [&](QLineEdit& edit) {
        edit.setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    };
    Start("旧");
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        ui::FlexGrid& grid = ShowLoop(f);
        ASSERT_TRUE(ClickCell(grid, 1, kDescription));
        ui::ComboBox& box = *m_main->CmbDevicesDetailDescription;
        ASSERT_TRUE(box.isVisible());
        FrmMsgBox::Unload();
        paste(*box.lineEdit());
        EXPECT_EQ(box.Text(), kept);
        EXPECT_EQ(Cell(grid, 1, kDescription), kept);
        EXPECT_EQ(FrmMsgBox::Text(), named) << FrmMsgBox::Text().toStdString();
        ASSERT_TRUE(PressToolbarButton(*m_main->TLBDevicesDetail, QStringLiteral("save")));
        EXPECT_EQ(StoredDescriptions(f).value(0), kept);

        ui::TreeView& tree = *m_main->TVController;
        ASSERT_EQ(PressTreeNode(tree, tree.Node(QStringLiteral("key%1CONTROLLER%1").arg(f.id))), QString());
        for (ui::TextBox* text : { m_main->TxtControlsName, m_main->TxtControlsDescription }) {
            FrmMsgBox::Unload();
            paste(*text);
            EXPECT_EQ(text->Text(), kept);
            EXPECT_EQ(FrmMsgBox::Text(), named);
        }
        ASSERT_TRUE(PressToolbarButton(*m_main->TBLControllerInfor, QStringLiteral("save")));
        EXPECT_EQ(Stored(QStringLiteral("SELECT ControllerName || '|' || Description FROM controllerinfo "
                                        "WHERE ControllerID = %1")
                             .arg(f.id)),
            kept + QLatin1Char('|') + kept);
    }
}

// A double-click on the second device row leaves the loop as it is in every family; one on the first
// device row (its address, where no text box is placed over the cell) or on a column header sorts the
// loop by that column in the families that sort (the first sort descending, the next ascending); the
// TS4600 and the NB4600 leave the loop as it is.
TEST_F(FamilyGridInputTest, DoubleClickOnTheDeviceGrid)
{
    Start("门9");
    // The addresses in address order, in reverse, and in the order of the device codes (010102,
    // 010101, 010103).
    const QStringList byAddress { "1", "2", "3" };
    const QStringList addressesDown { "3", "2", "1" };
    const QStringList codesUp { "2", "1", "3" };
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        ui::FlexGrid& grid = ShowLoop(f);
        ASSERT_EQ(Cell(grid, 1, 0), QStringLiteral("1"));
        ASSERT_TRUE(DoubleClickCell(grid, 2, 0));
        EXPECT_EQ(Column(*m_main->MSFGridDevicesDetail, 0), byAddress);
        ASSERT_TRUE(DoubleClickCell(*m_main->MSFGridDevicesDetail, 1, 0));
        EXPECT_EQ(Column(*m_main->MSFGridDevicesDetail, 0), f.doubleClickSorts ? addressesDown : byAddress);
        ASSERT_TRUE(DoubleClickCell(*m_main->MSFGridDevicesDetail, 0, kDeviceCode));
        EXPECT_EQ(Column(*m_main->MSFGridDevicesDetail, 0), f.doubleClickSorts ? codesUp : byAddress);
    }
}

// The equation dialog on a double-click of an equation's number. The NB4600 stores what the user types:
// an invalid text is refused with "联动公式无效" and changes nothing; a valid one becomes the equation's
// text, its row and, after the pane's save, the stored row. The other families show the text laid out
// for reading in a box that takes no typing, and the equation stays as it was.
TEST_F(FamilyGridInputTest, EquationDialogStoresWhatIsTypedOrTakesNoTyping)
{
    struct Typed {
        const char* text;
        bool valid;
    };
    const Typed typings[] = { { "01000207=01000307", false }, { " 01000207=0100030700 ", true } };
    Start("门9");
    for (const Family& f : kFamilies) {
        if (f.type == 200)
            continue;
        SCOPED_TRACE(f.name);
        const bool stores = f.type == 300;
        // A double-click on the number column's header: the dialog of the first row, or none.
        ShowNode(f, QStringLiteral("联动公式"));
        bool fromHeader = false;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<FrmEquInput*>(QApplication::activeModalWidget())) {
                fromHeader = dialog->Text1->toPlainText().contains(QStringLiteral("01000107"));
                ClickButton(dialog->Command1);
            }
        });
        ASSERT_TRUE(DoubleClickCell(*m_main->MSFEquationDetail, 0, 0));
        QApplication::processEvents();
        EXPECT_EQ(fromHeader, f.equationFromHeader);
        EXPECT_FALSE(ModPublic::g_bModified);
        for (const Typed& t : typings) {
            ShowNode(f, QStringLiteral("联动公式"));
            ui::FlexGrid& list = *m_main->MSFEquationDetail;
            QString shown;
            QString typing;
            bool opened = false;
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<FrmEquInput*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                opened = true;
                shown = dialog->Text1->toPlainText();
                typing = ReplaceText(dialog->Text1, QString::fromUtf8(t.text));
                ClickButton(dialog->Command1);
            });
            if (stores && !t.valid)
                m_prompter->answerMsgBox(QStringLiteral("联动公式无效"), prompter::vbOK);
            ASSERT_TRUE(DoubleClickCell(list, 1, 0));
            ASSERT_TRUE(opened);
            const auto controller = LoadedController<ClsControlInfo>(f.id);
            const std::shared_ptr<ClsEquationInfo> equation = *controller->Equations().Item(NumberKey(1));
            if (!stores) {
                EXPECT_EQ(shown, QStringLiteral("01000107 = 0100020700"));
                EXPECT_EQ(typing, QStringLiteral("read-only"));
                EXPECT_EQ(equation->GetRealContent(), QStringLiteral("01000107=0100020700"));
                EXPECT_FALSE(ModPublic::g_bModified);
                continue;
            }
            EXPECT_EQ(typing, QString());
            if (!t.valid) {
                EXPECT_EQ(shown, QStringLiteral("01000107=0100020700"));
                ASSERT_FALSE(m_prompter->shown().empty());
                EXPECT_EQ(m_prompter->shown().back().title, QStringLiteral("提示"));
                EXPECT_EQ(equation->GetRealContent(), QStringLiteral("01000107=0100020700"));
                EXPECT_FALSE(ModPublic::g_bModified);
                continue;
            }
            EXPECT_EQ(equation->GetRealContent(), QStringLiteral("01000207=0100030700"));
            EXPECT_EQ(Cell(list, 1, 0), QStringLiteral("1"));
            EXPECT_EQ(Cell(list, 1, 1), QStringLiteral("01000207"));
            EXPECT_TRUE(ModPublic::g_bModified);
            ASSERT_TRUE(PressToolbarButton(*m_main->TLBEquationDetail, QStringLiteral("save")));
            EXPECT_EQ(Stored(QStringLiteral("SELECT Content FROM equationinfo WHERE ControllerID = %1 AND "
                                            "EquationID = 1")
                                 .arg(f.id)),
                Content(f, QStringLiteral("01000207=0100030700")));
        }
    }
}

// Nine conditions and eight actions, and nine of each.
constexpr char kSeventeenDevices[]
    = "01000107+01000207+01000307+01000407+01000507+01000607+01000707+01000807+01000907="
      "0100110700010012070001001307000100140700"
      "0100150700010016070001001707000100180700";
constexpr char kEighteenDevices[]
    = "01000107+01000207+01000307+01000407+01000507+01000607+01000707+01000807+01000907="
      "0100110700010012070001001307000100140700"
      "0100150700010016070001001707000100180700"
      "0100190700";

// The gas controller's equation dialog, whose box takes typing and whose "确定" stores what is typed,
// driven with the keys: "检查" checks the typed text ("abc" is no equation, though the stored one is);
// Enter in the box presses "确定" (no line break), which refuses "abc" with "联动公式无效" and stores a
// valid text, or refuses one naming more devices than the equation editor takes (so that a stored text
// can be modified there), as "检查" does; Escape and the close box change nothing. The pane's save then stores what
// was taken.
TEST_F(FamilyGridInputTest, GasControllerEquationDialogChecksAndTakesTheTypedText)
{
    enum class End { Enter, Escape, CloseBox };
    struct Case {
        const char* typed;
        const char* checkAnswer;
        End end;
        const char* refusal; // the opener's box after the end ("": none)
        const char* stored; // the equation's text afterwards
    };
    const Case cases[] = {
        { "abc", "无效的联动公式", End::Enter, "联动公式无效", "01000107=0100020700" },
        { "01000207=01000307", "无效的联动公式", End::Enter, "联动公式无效", "01000107=0100020700" },
        { " 01000207=0100030700 ", "有效的联动公式", End::Escape, "", "01000107=0100020700" },
        { " 01000207=0100030700 ", "有效的联动公式", End::CloseBox, "", "01000107=0100020700" },
        { " 01000207=0100030700 ", "有效的联动公式", End::Enter, "", "01000207=0100030700" },
        // As many devices as the equation editor takes, and one more: the editor's own refusal, which "检查"
        // gives as "确定" does.
        { kSeventeenDevices, "有效的联动公式", End::Enter, "", kSeventeenDevices },
        { kEighteenDevices, "最大设备数为17", End::Enter, "最大设备数为17", kSeventeenDevices },
    };
    Start("门9");
    const Family& f = kFamilies[3];
    ASSERT_EQ(f.type, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed)
            + (c.end == End::Enter         ? " Enter"
                    : c.end == End::Escape ? " Escape"
                                           : " close box"));
        ShowNode(f, QStringLiteral("联动公式"));
        ui::FlexGrid& list = *m_main->MSFEquationDetail;
        m_prompter->answerMsgBox(QString::fromUtf8(c.checkAnswer), prompter::vbOK);
        if (*c.refusal)
            m_prompter->answerMsgBox(QString::fromUtf8(c.refusal), prompter::vbOK);
        const std::size_t shownBefore = m_prompter->shown().size();
        QString typing;
        QString textAtEnd;
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<FrmEquInput*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            typing = ReplaceText(dialog->Text1, QString::fromUtf8(c.typed));
            ClickButton(dialog->Command2);
            dialog->Text1->setFocus();
            switch (c.end) {
            case End::Enter:
                QTest::keyClick(dialog->Text1, Qt::Key_Return);
                break;
            case End::Escape:
                QTest::keyClick(dialog->Text1, Qt::Key_Escape);
                break;
            case End::CloseBox:
                PressCloseBox(*dialog);
                break;
            }
            textAtEnd = dialog->Text1->toPlainText();
            if (dialog->isVisible())
                dialog->done(kDialogLeftOpen);
        });
        ASSERT_TRUE(DoubleClickCell(list, 1, 0));
        ASSERT_TRUE(opened);
        EXPECT_EQ(typing.toStdString(), "");
        EXPECT_EQ(textAtEnd.toStdString(), c.typed);
        QStringList shown;
        for (std::size_t i = shownBefore; i < m_prompter->shown().size(); ++i)
            shown << m_prompter->shown()[i].text;
        QStringList expected { QString::fromUtf8(c.checkAnswer) };
        if (*c.refusal)
            expected << QString::fromUtf8(c.refusal);
        EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
        const auto controller = LoadedController<ClsControlInfo>(f.id);
        const std::shared_ptr<ClsEquationInfo> equation = *controller->Equations().Item(NumberKey(1));
        EXPECT_EQ(equation->GetRealContent().toStdString(), c.stored);
        ASSERT_TRUE(PressToolbarButton(*m_main->TLBEquationDetail, QStringLiteral("save")));
        EXPECT_EQ(Stored(QStringLiteral("SELECT Content FROM equationinfo WHERE ControllerID = %1 AND "
                                        "EquationID = 1")
                             .arg(f.id)),
            Content(f, QString::fromUtf8(c.stored)));
    }
}

// A list row deleted rebuilds the list on show from its rows; every equation keeps its kind, which the
// rows do not show. Each family's list holds two stored gas equations (EquationType 1), the 740's in its
// gas list (a gas device named, as that list requires), the others' in their one list without a gas
// device (a gas formula read from the 310's gas slots names none). After the first one's delete and the
// list's save the second is stored as gas, but on the 4600, whose list's save stores every equation as
// a normal one.
TEST_F(FamilyGridInputTest, DeletedEquationLeavesTheOthersTheirKind)
{
    struct Expected {
        int family; // index in kFamilies
        const char* real;
        bool gasList; // shown with "气体" chosen
        int row; // the row of equation 2
        int storedType;
    };
    const Expected cases[] = {
        { 0, "01000207=0100033700", true, 1, 1 },
        { 1, "01000207=0100030700", false, 2, 0 },
        { 2, "01000207=0100030700", false, 2, 1 },
        { 3, "01000207=0100030700", false, 2, 1 },
    };
    for (const Expected& c : cases) {
        const Family& f = kFamilies[c.family];
        for (int n = 2; n <= 3; ++n) {
            QString content = Content(f, QString::fromLatin1(c.real));
            content.replace(0, f.type == 290 ? 4 : 3,
                QStringLiteral("%1").arg(n, f.type == 290 ? 4 : 3, 10, QLatin1Char('0')));
            m_moreRows << Equation(f.id, n, 1, content);
        }
    }
    Start("门9");
    for (const Expected& c : cases) {
        const Family& f = kFamilies[c.family];
        SCOPED_TRACE(f.name);
        ShowNode(f, QStringLiteral("联动公式"));
        if (c.gasList) {
            ASSERT_EQ(ClickButton(m_main->OptionGas[1]).toStdString(), "");
        }
        ui::FlexGrid& list = *m_main->MSFEquationDetail;
        ASSERT_EQ(Cell(list, c.row, 0).toStdString(), "2");
        ASSERT_TRUE(ClickCell(list, c.row, 0));
        ASSERT_TRUE(PressToolbarButton(*m_main->TLBEquationDetail, QStringLiteral("delete")));
        ASSERT_EQ(Cell(list, c.row, 0).toStdString(), std::to_string(c.row));
        ASSERT_TRUE(PressToolbarButton(*m_main->TLBEquationDetail, QStringLiteral("save")));
        EXPECT_EQ(
            Stored(QStringLiteral("SELECT group_concat(EquationID || ':' || EquationType) FROM equationinfo "
                                  "WHERE Content LIKE '%01000207%=%' AND ControllerID = ")
                + QString::number(f.id))
                .toStdString(),
            std::to_string(c.row) + ":" + std::to_string(c.storedType));
        if (c.gasList) {
            ASSERT_EQ(ClickButton(m_main->OptionGas[0]).toStdString(), "");
        }
    }
}

// A term typed into the list writes its equation's text, and the text decides the equation's kind:
// where the panel keeps gas formulas apart (the 310) the equation is gas exactly when an action term
// names a gas device (type 37), whatever it was before; the 4600's and the gas controller's one list
// holds one kind, so a typed equation is a normal one there, a gas device named or not. The list's save
// stores the kind.
TEST_F(FamilyGridInputTest, TypedTermDecidesTheEquationsKind)
{
    struct Case {
        int family; // index in kFamilies
        int number; // the equation's number and row
        int storedType; // its EquationType before
        const char* term; // the action term typed over "0100020700"
        int savedType;
    };
    const Case cases[] = {
        { 2, 2, 1, "0100030700", 0 },
        { 2, 3, 0, "0100033700", 1 },
        { 1, 2, 0, "0100033700", 0 },
        { 3, 2, 0, "0100033700", 0 },
        { 3, 3, 1, "0100030700", 0 },
    };
    for (const Case& c : cases) {
        const Family& f = kFamilies[c.family];
        const int digits = f.type == 290 ? 4 : 3;
        QString content = Content(f, QStringLiteral("01000207=0100020700"));
        content.replace(0, digits, QStringLiteral("%1").arg(c.number, digits, 10, QLatin1Char('0')));
        m_moreRows << Equation(f.id, c.number, c.storedType, content);
    }
    Start("门9");
    for (const Case& c : cases) {
        const Family& f = kFamilies[c.family];
        SCOPED_TRACE(testing::Message() << f.name << " equation " << c.number);
        ShowNode(f, QStringLiteral("联动公式"));
        ui::FlexGrid& list = *m_main->MSFEquationDetail;
        ASSERT_EQ(Cell(list, c.number, 3), QStringLiteral("0100020700"));
        ASSERT_TRUE(ClickCell(list, c.number, 3));
        ASSERT_EQ(ReplaceText(m_main->TxtEquationDetailDevNumber, QString::fromLatin1(c.term)), QString());
        QTest::keyClick(m_main->TxtEquationDetailDevNumber, Qt::Key_Return);
        ASSERT_EQ(Cell(list, c.number, 3), QString::fromLatin1(c.term));
        ASSERT_TRUE(PressToolbarButton(*m_main->TLBEquationDetail, QStringLiteral("save")));
        EXPECT_EQ(Stored(QStringLiteral("SELECT EquationType FROM equationinfo WHERE ControllerID = %1 AND "
                                        "EquationID = %2")
                             .arg(f.id)
                             .arg(c.number)),
            QString::number(c.savedType));
    }
}

// The equation editor grids, as the user works them: a click on an equation's term lays it out with the
// family's row numbers ("1", " 1" on the 4600, none on the NB4600); after a press in the condition grid
// "插入设备" appends a row, which the 310 and the NB4600 make current at its device column; "删除设备"
// on the pressed first row removes it, and the rows after it are numbered again except on the NB4600;
// on the action grid's only row it empties the row, the 740 and the 4600 leaving "0" as its delay.
TEST_F(FamilyGridInputTest, EquationEditorGridsFollowTheFamilysRules)
{
    struct Expected {
        const char* name;
        int id;
        const char* rowNumber;
        bool insertedRowCurrent;
        const char* renumbered; // the first condition row's number after the delete
        const char* emptiedDelay;
    };
    const Expected families[] = {
        { "740", 1, "1", false, "1", "0" },
        { "4600", 2, " 1", false, "1", "0" },
        { "310", 3, "1", true, "1", "" },
        { "NB4600", 4, "", true, "", "" },
    };
    Start("门9");
    ui::FlexGrid& condition = *m_main->MSFGridEquationInfor;
    ui::FlexGrid& action = *m_main->MSFGridEquationInforRight;
    ui::Toolbar& editor = *m_main->TLBEquationInfor;
    for (const Expected& e : families) {
        const Family& f = kFamilies[e.id - 1];
        SCOPED_TRACE(e.name);
        ShowNode(f, QStringLiteral("联动公式"));
        ASSERT_TRUE(ClickCell(*m_main->MSFEquationDetail, 1, 1));
        EXPECT_EQ(Cell(condition, 1, 0), QString::fromUtf8(e.rowNumber));
        EXPECT_EQ(Cell(condition, 1, 1), QStringLiteral("01000107"));
        EXPECT_EQ(Cell(action, 1, 0), QString::fromUtf8(e.rowNumber));
        EXPECT_EQ(Cell(action, 1, 1), QStringLiteral("01000207"));
        ASSERT_EQ(condition.Rows(), 2);
        ASSERT_EQ(action.Rows(), 2);

        ASSERT_TRUE(ClickCell(condition, 1, 1));
        ASSERT_TRUE(PressToolbarButton(editor, QStringLiteral("insertdevice")));
        ASSERT_EQ(condition.Rows(), 3);
        EXPECT_EQ(condition.Row(), e.insertedRowCurrent ? 2 : 1);
        EXPECT_EQ(condition.Col(), 1);

        ASSERT_TRUE(ClickCell(condition, 1, 1));
        ASSERT_TRUE(PressToolbarButton(editor, QStringLiteral("deletedevice")));
        ASSERT_EQ(condition.Rows(), 2);
        EXPECT_EQ(Cell(condition, 1, 1), QString());
        EXPECT_EQ(Cell(condition, 1, 0), QString::fromUtf8(e.renumbered));

        ASSERT_TRUE(ClickCell(action, 1, 2));
        ASSERT_TRUE(PressToolbarButton(editor, QStringLiteral("deletedevice")));
        ASSERT_EQ(action.Rows(), 2);
        EXPECT_EQ(Cell(action, 1, 0), QString());
        EXPECT_EQ(Cell(action, 1, 1), QString());
        EXPECT_EQ(Cell(action, 1, 2), QString::fromUtf8(e.emptiedDelay));
    }
}

// The NB4600's repeater list takes the secondary-code box and the description combo on a press, and its
// count writes no text past the 7 characters a repeater keeps: the row whose text would be longer keeps
// its own, in the cell and the record, as the save stores them. A right
// press on an equation's term opens no menu. A zone above 30 is not pasted, with its message.
TEST_F(FamilyGridInputTest, NB4600PressesOnTheRepeaterEquationAndZoneLists)
{
    Start("门9");
    const Family& nb = kFamilies[3];
    ui::TreeView& tree = *m_main->TVController;
    ASSERT_EQ(PressTreeNode(tree, tree.Node(QStringLiteral("key%1CONTROLLER%1").arg(nb.id))), QString());
    ASSERT_EQ(PressTreeNode(tree, tree.Node(QStringLiteral("key%1REPEATERS%1").arg(nb.id))), QString());
    ui::FlexGrid& grid = *m_main->MSFGridRepeaterDetail;
    ASSERT_TRUE(ClickCell(grid, 1, 1));
    EXPECT_TRUE(m_main->MEBRepeaterDetailDevNumber->isVisible());
    ASSERT_TRUE(ClickCell(grid, 1, 2));
    EXPECT_TRUE(m_main->CmbRepeaterDetailDescription->isVisible());
    ASSERT_TRUE(SelectRows(grid, 1, 2, 2));
    m_popups.chosen = kCountUp;
    ASSERT_TRUE(ClickCell(grid, 1, 2, Qt::RightButton));
    EXPECT_EQ(Cell(grid, 1, 2), QStringLiteral("ABCDEF9"));
    EXPECT_EQ(Cell(grid, 2, 2), QString()) << "ABCDEF10 is longer than a repeater keeps";
    ASSERT_TRUE(PressToolbarButton(*m_main->TLBRepeaterDetail, QStringLiteral("save")));
    EXPECT_EQ(Stored(QStringLiteral("SELECT Description FROM repeaterinfo WHERE ControllerID = %1 AND "
                                    "SerialNumber = 2")
                         .arg(nb.id)),
        QString());

    ShowNode(nb, QStringLiteral("联动公式"));
    m_popups.names.clear();
    ASSERT_TRUE(ClickCell(*m_main->MSFEquationDetail, 1, 1, Qt::RightButton));
    EXPECT_TRUE(m_popups.names.empty());

    ui::TreeView& zoneTree = *m_main->TVZone;
    ASSERT_EQ(PressTreeNode(zoneTree, zoneTree.Node(QStringLiteral("key%1ZONES%1").arg(nb.id))), QString());
    ui::FlexGrid& zones = *m_main->MSFGridZoneDetail;
    ASSERT_EQ(Cell(zones, 2, 0), QStringLiteral("31"));
    ASSERT_TRUE(ClickCell(zones, 2, 3));
    m_popups.chosen = 1; // 拷贝
    ASSERT_TRUE(ClickCell(zones, 2, 4, Qt::RightButton));
    m_prompter->answerMsgBox(
        QStringLiteral("The maximal zone number is 30, so the zone 31 will be ignored"), prompter::vbOK);
    m_popups.chosen = 2; // 粘贴
    ASSERT_TRUE(ClickCell(zones, 1, 4, Qt::RightButton));
    EXPECT_EQ(m_prompter->shown().back().title, QStringLiteral("Information"));
}

} // namespace
