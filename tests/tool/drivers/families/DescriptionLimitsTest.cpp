// One limit per description text, in every family and pane: the least of what the grid cell, the record
// and the panel keep. The box placed over a description cell shows the cell's text whole, however long,
// and marks nothing modified; typing and pasting stop at the limit; a count writes no text past it (the
// row keeps its own); the loop and zone bars show their stored texts whole, the loop bar stops typing at 20 and the zone bar takes none. Driven
// with presses on the cells, typed keys and the grid menu; the database is read after the save asked at
// exit and the panes again after a restart.
#include "ClsControlInfo.h"
#include "ComboBox.h"
#include "FamilyPanesFixture.h"
#include "FlexGrid.h"
#include "PopupRecorder.h"
#include "TextBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
using namespace userinput;

constexpr int kCountUp = 1;
constexpr int kBarLength = 20;
const QString kSaveQuestion = QStringLiteral("是否保存修改过的数据定义?");
const QString kQuitQuestion = QStringLiteral("确定吗？");

// A description pane of one family's controller (FamilyPanesFixture's project) and the limit of its text.
struct Pane {
    const char* name;
    int id;
    // The kind of its node in the controller tree ("ZONES": the zone tree's node); `panelNode` > 0: the
    // pane has no node and is shown as the tree routing shows it, for that node number.
    const char* kind;
    int panelNode;
    ui::FlexGrid* DriverHost::*grid;
    ui::ComboBox* DriverHost::*box;
    int column;
    const char* table;
    const char* keyColumn; // grid row n shows the record n of this key
    int limit;
    // The texts' characters: letters; Chinese characters (two bytes each in the 4600's twenty), on the
    // rows from 4 on; letters, digits, blanks and signs (one byte each), on the rows from 7 on.
    enum class Letters { Latin, Chinese, Spaced } letters = Letters::Latin;
    // The first of the pane's three rows.
    int First() const { return letters == Letters::Chinese ? 4 : letters == Letters::Spaced ? 7 : 1; }
};
constexpr Pane::Letters kLatin = Pane::Letters::Latin;
constexpr Pane::Letters kChinese = Pane::Letters::Chinese;
constexpr Pane::Letters kSpaced = Pane::Letters::Spaced;

using H = DriverHost;
const Pane kPanes[] = {
    { "740 zones", 1, "ZONES", 0, &H::MSFGridZoneDetail, &H::CmbZoneDetailDescription, 3, "zoneinfo", "ZoneNumber", 7,
        kLatin },
    { "740 devices", 1, "LOOP", 0, &H::MSFGridDevicesDetail, &H::CmbDevicesDetailDescription, 6, "deviceinfo",
        "onecode", 7, kLatin },
    { "740 multi-line", 1, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, &H::CmbMultiKzDetailDescription, 7,
        "multikzinfo", "KeyNo", 7, kLatin },
    { "4600 zones", 2, "ZONES", 0, &H::MSFGridZoneDetail, &H::CmbZoneDetailDescription, 3, "zoneinfo", "ZoneNumber",
        7, kLatin },
    { "4600 devices", 2, "LOOP", 0, &H::MSFGridDevicesDetail, &H::CmbDevicesDetailDescription, 6, "deviceinfo",
        "onecode", 20, kLatin },
    { "4600 devices, Chinese", 2, "LOOP", 0, &H::MSFGridDevicesDetail, &H::CmbDevicesDetailDescription, 6,
        "deviceinfo", "onecode", 10, kChinese }, // devices 4-6
    { "4600 devices, spaced", 2, "LOOP", 0, &H::MSFGridDevicesDetail, &H::CmbDevicesDetailDescription, 6,
        "deviceinfo", "onecode", 20, kSpaced }, // devices 7-9
    { "4600 multi-line", 2, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, &H::CmbMultiKzDetailDescription, 7,
        "multikzinfo", "KeyNo", 20, kLatin },
    { "4600 multi-line, Chinese", 2, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, &H::CmbMultiKzDetailDescription, 7,
        "multikzinfo", "KeyNo", 10, kChinese }, // points 4-6
    { "4600 multi-line, spaced", 2, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, &H::CmbMultiKzDetailDescription, 7,
        "multikzinfo", "KeyNo", 20, kSpaced }, // points 7-9
    { "310 zones", 3, "ZONES", 0, &H::MSFGridZoneDetail, &H::CmbZoneDetailDescription, 3, "zoneinfo", "ZoneNumber", 7,
        kLatin },
    { "310 devices", 3, "LOOP", 0, &H::MSFGridDevicesDetail, &H::CmbDevicesDetailDescription, 6, "deviceinfo",
        "onecode", 7, kLatin },
    { "310 multi-line", 3, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, &H::CmbMultiKzDetailDescription, 7,
        "multikzinfo", "KeyNo", 7, kLatin },
    { "310 repeaters", 3, "REPEATERS", 0, &H::MSFGridRepeaterDetail, &H::CmbRepeaterDetailDescription, 2,
        "repeaterinfo", "SerialNumber", 7, kLatin },
    { "310 network nodes", 3, "NETNODES", 0, &H::MSFGridNetNodeDetail, &H::CmbNetNodeDetailDescription, 2,
        "netnodeinfo", "SerialNumber", 7, kLatin },
    { "TS4600 zones", 4, "ZONES", 0, &H::MSFGridZoneDetail, &H::CmbZoneDetailDescription, 3, "zoneinfo",
        "ZoneNumber", 7, kLatin },
    { "TS4600 devices", 4, "LOOP", 0, &H::MSFGridDevicesDetail, &H::CmbDevicesDetailDescription, 6, "deviceinfo",
        "onecode", 7, kLatin },
    { "TS4600 hand keys", 4, "HANDKEYS", 11, &H::MSFGridHandKeyDetail, &H::CmbHandKeyDetailDescription, 6,
        "keyinfo", "KeyNum", 32, kLatin },
    { "NB4600 zones", 5, "ZONES", 0, &H::MSFGridZoneDetail, &H::CmbZoneDetailDescription, 3, "zoneinfo",
        "ZoneNumber", 7, kLatin },
    { "NB4600 devices", 5, "LOOP", 0, &H::MSFGridDevicesDetail, &H::CmbDevicesDetailDescription, 6, "deviceinfo",
        "onecode", 7, kLatin },
    { "NB4600 hand keys", 5, "HANDKEYS", 0, &H::MSFGridHandKeyDetail, &H::CmbHandKeyDetailDescription, 4,
        "keyinfo", "KeyNum", 36, kLatin },
    { "NB4600 repeaters", 5, "REPEATERS", 0, &H::MSFGridRepeaterDetail, &H::CmbRepeaterDetailDescription, 2,
        "repeaterinfo", "SerialNumber", 7, kLatin },
    { "NB4600 network nodes", 5, "NETNODES", 0, &H::MSFGridNetNodeDetail, &H::CmbNetNodeDetailDescription, 2,
        "netnodeinfo", "SerialNumber", 7, kLatin },
};

// `n` characters of the pane's kind.
QString Text(const Pane& p, int n, int from = 0)
{
    static const QString kChineseLetters = QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥");
    static const QString kSpacedLetters = QStringLiteral("Room 07 East/wing:");
    QString text;
    for (int i = 0; i < n; ++i)
        text += p.letters == kChinese ? kChineseLetters.at((from + i) % kChineseLetters.size())
            : p.letters == kSpaced    ? kSpacedLetters.at((from + i) % kSpacedLetters.size())
                                      : QChar(u'A' + (from + i) % 26);
    return text;
}

// A text whose last character is one short of the pane's limit: a digit appended reaches it, a second
// goes past it. A Chinese pane's (the 4600's twenty bytes) ends in a letter: nine Chinese characters
// and a letter are 19 bytes.
QString CountHead(const Pane& p)
{
    return p.letters == kChinese ? Text(p, p.limit - 1) + QStringLiteral("A") : Text(p, p.limit - 1);
}

// A stored text longer than the limit, and longer than the bars' 20 characters.
QString LongText(const Pane& p)
{
    return Text(p, std::max(p.limit + 5, kBarLength + 4));
}

class DescriptionLimitsTest : public FamilyPanesFixture
{
protected:
    // The fixture's project with three records behind the rows of every pane (the 4600 has devices and
    // points 4-6 for its Chinese texts and 7-9 for its spaced ones), whose descriptions are
    // `descriptions(pane)`.
    void StartWith(const std::function<QStringList(const Pane&)>& descriptions, const QStringList& more = {})
    {
        QStringList extra;
        for (int a = 4; a <= 9; ++a)
            extra << DeviceRow(2, { 1, a, 2, 1, true, 1, "020100", "" }) << MultiKz(2, 1, 1, a, 3);
        for (int id = 1; id <= 5; ++id) {
            extra << Zone(id, 2) << Zone(id, 3);
            const bool flatKeys = id == 3 || id == 5;
            if (id != 1 && id != 2)
                extra << Key(id, 1, flatKeys ? 0 : 1, 3, 3);
            else
                extra << Key(id, 1, 1, 3, 3);
            if (id <= 3)
                extra << MultiKz(id, 1, 1, 2, 3) << MultiKz(id, 1, 1, 3, 3);
            if (flatKeys)
                for (const char* table : { "repeaterinfo", "netnodeinfo" })
                    for (int n = 2; n <= 3; ++n)
                        extra << QStringLiteral("insert into %1 (ControllerID, SerialNumber, DeviceNumber) "
                                                "values (%2, %3, '00000%3')")
                                     .arg(QString::fromLatin1(table))
                                     .arg(id)
                                     .arg(n);
        }
        for (const Pane& p : kPanes) {
            const QStringList texts = descriptions(p);
            for (int i = 0; i < 3; ++i)
                extra << QStringLiteral("update %1 set Description = '%2' where ControllerID = %3 and %4 = %5")
                             .arg(QString::fromLatin1(p.table), texts.value(i))
                             .arg(p.id)
                             .arg(QString::fromLatin1(p.keyColumn))
                             .arg(p.First() + i);
        }
        extra << more;
        Start(extra);
        if (HasFatalFailure())
            return;
        ShowWindow();
    }

    // Presses the pane's node (shows the pane as the tree routing does where it has none).
    ui::FlexGrid& Show(const Pane& p)
    {
        if (p.panelNode > 0) {
            ShowPane(p.id, p.kind, p.panelNode);
        } else if (QString::fromLatin1(p.kind) == QStringLiteral("ZONES")) {
            ui::TreeNode* node = m_main->TVZone->Node(QStringLiteral("key%1ZONES%1").arg(p.id));
            EXPECT_EQ(PressTreeNode(*m_main->TVZone, node), QString());
        } else {
            EXPECT_EQ(PressTreeNode(*m_main->TVController, NodeOfKind(p.id, QString::fromLatin1(p.kind))), QString());
        }
        return *(m_main->*p.grid);
    }
    ui::ComboBox& Box(const Pane& p) const { return *(m_main->*p.box); }

    // The description of the pane's record `key` in the project file.
    static QString StoredText(const Pane& p, int key)
    {
        return Stored(QStringLiteral("select Description from %1 where ControllerID = %2 and %3 = %4")
                .arg(QString::fromLatin1(p.table))
                .arg(p.id)
                .arg(QString::fromLatin1(p.keyColumn))
                .arg(key));
    }

    // The save asked at exit, answered Yes, and the program started again on the saved project.
    void SaveAtExitAndRestart()
    {
        m_prompter->answerMsgBox(kSaveQuestion, prompter::vbYes).answerMsgBox(kQuitQuestion, prompter::vbYes);
        ASSERT_TRUE(PressToolbarButton(*m_main->Toolbar, QStringLiteral("exit")));
        ASSERT_FALSE(m_main->isVisible());
        CloseWindow();
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
        ShowWindow();
    }

    // One key event carrying the whole text at the cursor, as a paste or an input method's commit gives it.
    static void PasteText(QLineEdit& edit, const QString& text)
    {
        edit.setFocus(Qt::OtherFocusReason);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &press);
    }

    PopupRecorder m_popups;
};
} // namespace

// A press on a description cell whose stored text is longer than the pane holds places the box with the
// whole text and changes nothing: no cut, nothing modified, nor after a second press and Enter. After an edit of another row the save asked
// at exit stores the long text whole, and the restarted program shows it whole. The loop bar and the
// zone bar show their stored texts whole too, and the loop bar's modify stores its name whole.
TEST_F(DescriptionLimitsTest, APlacedBoxShowsTheStoredTextWholeAndTheSaveKeepsIt)
{
    const QString loopName = QStringLiteral("EAST-WING-FLOORS-ONE-TWO");
    ASSERT_GT(loopName.size(), kBarLength);
    // A repeater's and a node's number longer than the code box's six digits, as a damaged project holds
    // it, is shown whole too.
    const QString longNumber = QStringLiteral("12345678");
    StartWith([](const Pane& p) { return QStringList { LongText(p), Text(p, 2, 10), Text(p, 2, 12) }; },
        { QStringLiteral("update loopinfo set Description = '%1' where LoopNumber = 1").arg(loopName),
            QStringLiteral("update repeaterinfo set DeviceNumber = '%1' where SerialNumber = 1").arg(longNumber),
            QStringLiteral("update netnodeinfo set DeviceNumber = '%1' where SerialNumber = 1").arg(longNumber) });
    if (HasFatalFailure())
        return;
    for (const Pane& p : kPanes) {
        SCOPED_TRACE(p.name);
        const int row = p.First();
        ui::FlexGrid& grid = Show(p);
        ModPublic::g_bModified = false;
        ASSERT_TRUE(ClickCell(grid, row, p.column));
        ASSERT_TRUE(Box(p).isVisible());
        EXPECT_EQ(Box(p).Text(), LongText(p));
        EXPECT_EQ(Cell(grid, row, p.column), LongText(p));
        EXPECT_FALSE(ModPublic::g_bModified) << "placing the box is no edit";
        // Pressed again, the box's list holds the cell's text: Enter there picks it, which is no edit either.
        ASSERT_TRUE(ClickCell(grid, row, p.column));
        QTest::keyClick(Box(p).lineEdit() ? static_cast<QWidget*>(Box(p).lineEdit()) : &Box(p), Qt::Key_Return);
        EXPECT_EQ(Cell(grid, row, p.column), LongText(p));
        EXPECT_FALSE(ModPublic::g_bModified) << "Enter on the cell's own text is no edit";
        if (QString::fromLatin1(p.table) == QStringLiteral("repeaterinfo")
            || QString::fromLatin1(p.table) == QStringLiteral("netnodeinfo")) {
            EXPECT_EQ(Cell(grid, row, 1), longNumber);
        }
        if (QString::fromLatin1(p.kind) != QStringLiteral("ZONES"))
            continue;
        EXPECT_EQ(Cell(grid, row, 4), LongText(p)) << "the sample cell";
        // The zone bar of the zone's device view, and the loop bar with its modify.
        ui::TreeNode* zone = m_main->TVZone->Node(QStringLiteral("key%1ZONE1").arg(p.id));
        ASSERT_EQ(PressTreeNode(*m_main->TVZone, zone), QString());
        EXPECT_EQ(m_main->TxtDevicesZoneInforDescription->Text(), LongText(p));
        ASSERT_EQ(PressTreeNode(*m_main->TVController, NodeOfKind(p.id, QStringLiteral("LOOP"))), QString());
        EXPECT_EQ(m_main->TxtDevicesInforDescription->Text(), loopName);
        ASSERT_TRUE(PressToolbarButton(*m_main->TLBDevicesInfor, QStringLiteral("modify")));
        EXPECT_EQ(Stored(QStringLiteral("select Description from loopinfo where ControllerID = %1").arg(p.id)),
            loopName);
    }

    // An edit of the next row in every pane, then a press on the first again: the save stores the first
    // as it was.
    for (const Pane& p : kPanes) {
        SCOPED_TRACE(p.name);
        const int row = p.First();
        ui::FlexGrid& grid = Show(p);
        ASSERT_TRUE(ClickCell(grid, row + 1, p.column));
        EXPECT_EQ(ReplaceText(&Box(p), Text(p, 1, 20)), QString());
        ASSERT_TRUE(ClickCell(grid, row, p.column));
        EXPECT_EQ(Cell(grid, row, p.column), LongText(p));
    }
    SaveAtExitAndRestart();
    if (HasFatalFailure())
        return;
    for (const Pane& p : kPanes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(StoredText(p, p.First()), LongText(p));
        EXPECT_EQ(StoredText(p, p.First() + 1), Text(p, 1, 20));
        ui::FlexGrid& grid = Show(p);
        EXPECT_EQ(Cell(grid, p.First(), p.column), LongText(p));
    }
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(Stored(QStringLiteral("select Description from loopinfo where ControllerID = %1").arg(id)),
            loopName);
}

// Typed into a description box, the character past the pane's limit is refused where it is typed, and a
// paste keeps what fits: the box, the cell and the record hold the same text, which the save stores. A
// character typed at the end of a longer stored text is refused and the text stays whole. The loop bar's
// box stops typing at 20; the zone bar's takes no typing (nothing typed there would be stored).
TEST_F(DescriptionLimitsTest, TypingStopsAtThePanesLimit)
{
    StartWith([](const Pane& p) { return QStringList { Text(p, 1), QString(), LongText(p) }; });
    if (HasFatalFailure())
        return;
    for (const Pane& p : kPanes) {
        SCOPED_TRACE(p.name);
        const int row = p.First();
        ui::FlexGrid& grid = Show(p);
        ui::ComboBox& box = Box(p);
        const QString typed = Text(p, p.limit + 3, 1);
        ASSERT_TRUE(ClickCell(grid, row, p.column));
        EXPECT_EQ(ReplaceText(&box, typed), QString());
        EXPECT_EQ(box.Text(), typed.left(p.limit));
        EXPECT_EQ(Cell(grid, row, p.column), typed.left(p.limit));

        const QString pasted = Text(p, p.limit + 10, 2);
        ASSERT_TRUE(ClickCell(grid, row + 1, p.column));
        ASSERT_EQ(box.Text(), QString());
        PasteText(*box.lineEdit(), pasted);
        EXPECT_EQ(box.Text(), pasted.left(p.limit));
        EXPECT_EQ(Cell(grid, row + 1, p.column), pasted.left(p.limit));

        ModPublic::g_bModified = false;
        ASSERT_TRUE(ClickCell(grid, row + 2, p.column));
        QTest::keyClick(box.lineEdit(), Qt::Key_End);
        TypeText(&box, Text(p, 1, 25));
        EXPECT_EQ(box.Text(), LongText(p));
        EXPECT_EQ(Cell(grid, row + 2, p.column), LongText(p));
        EXPECT_FALSE(ModPublic::g_bModified) << "the refused character changes nothing";
    }
    // The bars.
    const QString typed = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        ui::TreeNode* zone = m_main->TVZone->Node(QStringLiteral("key%1ZONE1").arg(id));
        ASSERT_EQ(PressTreeNode(*m_main->TVZone, zone), QString());
        // The zone bar shows the zone's description and takes no typing: nothing typed there is stored.
        const QString shown = m_main->TxtDevicesZoneInforDescription->Text();
        EXPECT_EQ(ReplaceText(m_main->TxtDevicesZoneInforDescription, typed), QStringLiteral("read-only"));
        m_main->TxtDevicesZoneInforDescription->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(m_main->TxtDevicesZoneInforDescription, typed);
        EXPECT_EQ(m_main->TxtDevicesZoneInforDescription->Text(), shown);
        ASSERT_EQ(PressTreeNode(*m_main->TVController, NodeOfKind(id, QStringLiteral("LOOP"))), QString());
        EXPECT_EQ(ReplaceText(m_main->TxtDevicesInforDescription, typed), QString());
        EXPECT_EQ(m_main->TxtDevicesInforDescription->Text(), typed.left(kBarLength));
        ASSERT_TRUE(PressToolbarButton(*m_main->TLBDevicesInfor, QStringLiteral("modify")));
    }
    SaveAtExitAndRestart();
    if (HasFatalFailure())
        return;
    for (const Pane& p : kPanes) {
        SCOPED_TRACE(p.name);
        const int row = p.First();
        EXPECT_EQ(StoredText(p, row), Text(p, p.limit, 1));
        EXPECT_EQ(StoredText(p, row + 1), Text(p, p.limit, 2));
        EXPECT_EQ(StoredText(p, row + 2), LongText(p));
        ui::FlexGrid& grid = Show(p);
        EXPECT_EQ(Cell(grid, row, p.column), Text(p, p.limit, 1));
    }
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(Stored(QStringLiteral("select Description from loopinfo where ControllerID = %1").arg(id)),
            typed.left(kBarLength));
}

// The 4600's device and multi-line descriptions hold what the panel's field keeps, twenty bytes of its
// code page, whatever the mix: typed keys past them are refused, in the box, the cell and the record.
TEST_F(DescriptionLimitsTest, A4600DescriptionHoldsTwentyBytesOfAnyMix)
{
    StartWith([](const Pane&) { return QStringList(); });
    if (HasFatalFailure())
        return;
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        { QStringLiteral("Room 07 East wing 1234"), QStringLiteral("Room 07 East wing 12") },
        { QStringLiteral("ABCDEFGHIJ一二三四五六"), QStringLiteral("ABCDEFGHIJ一二三四五") },
        // The tenth Chinese character would take bytes 20 and 21.
        { QStringLiteral("一二三四五六七八九A十"), QStringLiteral("一二三四五六七八九A") },
        // Seven signs and letters and six Chinese characters are 19 bytes: the seventh would make 21.
        { QStringLiteral("A/B:C\"D一二三四五六七八"), QStringLiteral("A/B:C\"D一二三四五六") },
    };
    std::vector<const Pane*> panes;
    for (const Pane& p : kPanes)
        if (p.id == 2 && p.letters == kLatin && p.limit == 20)
            panes.push_back(&p);
    ASSERT_EQ(panes.size(), 2u);
    for (const Pane* p : panes) {
        SCOPED_TRACE(p->name);
        ui::FlexGrid& grid = Show(*p);
        for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
            SCOPED_TRACE(cases[i].typed.toStdString());
            ASSERT_TRUE(ClickCell(grid, 1 + i, p->column));
            EXPECT_EQ(ReplaceText(&Box(*p), cases[i].typed), QString());
            EXPECT_EQ(Box(*p).Text(), cases[i].kept);
            EXPECT_EQ(Cell(grid, 1 + i, p->column), cases[i].kept);
        }
    }
    SaveAtExitAndRestart();
    if (HasFatalFailure())
        return;
    for (const Pane* p : panes)
        for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
            EXPECT_EQ(StoredText(*p, 1 + i), cases[i].kept) << p->name << " " << i;
}

// A count up from a text of the pane's limit whose number then grows a digit: the rows the counted text
// still fits take it, the row whose text would go past the limit keeps its own text, in the cell, the
// record, the save and after a restart.
TEST_F(DescriptionLimitsTest, ACountWritesNoTextPastThePanesLimit)
{
    StartWith([](const Pane& p) { return QStringList { Text(p, 1), Text(p, 2, 5), Text(p, 3, 8) }; });
    if (HasFatalFailure())
        return;
    m_popups.chosen = kCountUp;
    for (const Pane& p : kPanes) {
        SCOPED_TRACE(p.name);
        const int row = p.First();
        ui::FlexGrid& grid = Show(p);
        const QString head = CountHead(p);
        ASSERT_TRUE(ClickCell(grid, row, p.column));
        ASSERT_EQ(ReplaceText(&Box(p), head + QStringLiteral("8")), QString());
        ASSERT_EQ(Cell(grid, row, p.column), head + QStringLiteral("8"));
        ASSERT_TRUE(SelectRows(grid, row, row + 2, p.column));
        m_popups.names.clear();
        ASSERT_TRUE(ClickCell(grid, row, p.column, Qt::RightButton));
        ASSERT_EQ(m_popups.names, std::vector<QString> { QStringLiteral("menuChangeNumber") });
        EXPECT_EQ(Cell(grid, row, p.column), head + QStringLiteral("8"));
        EXPECT_EQ(Cell(grid, row + 1, p.column), head + QStringLiteral("9"));
        EXPECT_EQ(Cell(grid, row + 2, p.column), Text(p, 3, 8)) << "its text would go past the limit";
    }
    SaveAtExitAndRestart();
    if (HasFatalFailure())
        return;
    for (const Pane& p : kPanes) {
        SCOPED_TRACE(p.name);
        const int row = p.First();
        const QString head = CountHead(p);
        EXPECT_EQ(StoredText(p, row), head + QStringLiteral("8"));
        EXPECT_EQ(StoredText(p, row + 1), head + QStringLiteral("9"));
        EXPECT_EQ(StoredText(p, row + 2), Text(p, 3, 8));
        ui::FlexGrid& grid = Show(p);
        EXPECT_EQ(Cell(grid, row + 2, p.column), Text(p, 3, 8));
    }
}

// A text picked from the description box's list that is longer than the pane holds is cut to the limit,
// in the box, the cell and the record, as the save stores it and a restart shows it; the row whose
// longer text was only placed keeps it whole.
TEST_F(DescriptionLimitsTest, APickedTextIsCutToThePanesLimit)
{
    StartWith([](const Pane& p) { return QStringList { LongText(p), Text(p, 1, 3), QString() }; });
    if (HasFatalFailure())
        return;
    for (const Pane& p : kPanes) {
        SCOPED_TRACE(p.name);
        const int row = p.First();
        ui::FlexGrid& grid = Show(p);
        ui::ComboBox& box = Box(p);
        ASSERT_TRUE(ClickCell(grid, row + 1, p.column));
        if (box.findText(LongText(p), Qt::MatchExactly) < 0)
            box.AddItem(LongText(p));
        ModPublic::g_bModified = false;
        EXPECT_EQ(PickComboItem(box, LongText(p)), QString());
        const QString kept = LongText(p).left(p.limit);
        EXPECT_EQ(box.Text(), kept);
        EXPECT_EQ(Cell(grid, row + 1, p.column), kept);
        EXPECT_TRUE(ModPublic::g_bModified);
        EXPECT_EQ(Cell(grid, row, p.column), LongText(p));
    }
    SaveAtExitAndRestart();
    if (HasFatalFailure())
        return;
    for (const Pane& p : kPanes) {
        SCOPED_TRACE(p.name);
        const int row = p.First();
        EXPECT_EQ(StoredText(p, row), LongText(p));
        EXPECT_EQ(StoredText(p, row + 1), LongText(p).left(p.limit));
        ui::FlexGrid& grid = Show(p);
        EXPECT_EQ(Cell(grid, row + 1, p.column), LongText(p).left(p.limit));
    }
}

// Escape in a description box takes the typing back, in every family's panes: the box closes, the cell
// shows the text it held before the box was placed, nothing is marked modified, and the pane shown
// afresh from its records shows that text too. A text committed with Enter before stays. The save asked
// at exit then stores the committed text and the stored one, never the typing taken back.
TEST_F(DescriptionLimitsTest, EscapeTakesTheTypedDescriptionBack)
{
    StartWith([](const Pane& p) { return QStringList { Text(p, 2), Text(p, 2, 5), QString() }; });
    if (HasFatalFailure())
        return;
    for (const Pane& p : kPanes) {
        SCOPED_TRACE(p.name);
        const int row = p.First();
        ui::FlexGrid& grid = Show(p);
        ui::ComboBox& box = Box(p);
        ModPublic::g_bModified = false;
        ASSERT_TRUE(ClickCell(grid, row, p.column));
        EXPECT_EQ(ReplaceText(&box, Text(p, 3, 10)), QString());
        ASSERT_EQ(Cell(grid, row, p.column), Text(p, 3, 10));
        QTest::keyClick(box.lineEdit(), Qt::Key_Escape);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(Cell(grid, row, p.column), Text(p, 2));
        EXPECT_FALSE(ModPublic::g_bModified);

        // An edit committed with Enter stays; Escape in the next edit of the same cell puts back that.
        ASSERT_TRUE(ClickCell(grid, row + 2, p.column));
        EXPECT_EQ(ReplaceText(&box, Text(p, 1, 20)), QString());
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        ASSERT_TRUE(ClickCell(grid, row + 2, p.column));
        EXPECT_EQ(ReplaceText(&box, Text(p, 2, 22)), QString());
        QTest::keyClick(box.lineEdit(), Qt::Key_Escape);
        EXPECT_EQ(Cell(grid, row + 2, p.column), Text(p, 1, 20));
        EXPECT_TRUE(ModPublic::g_bModified);

        // Shown afresh from its records.
        ASSERT_EQ(PressTreeNode(*m_main->TVController,
                      m_main->TVController->Node(QStringLiteral("key%1CONTROLLER%1").arg(p.id))),
            QString());
        ui::FlexGrid& again = Show(p);
        EXPECT_EQ(Cell(again, row, p.column), Text(p, 2));
        EXPECT_EQ(Cell(again, row + 2, p.column), Text(p, 1, 20));
    }
    SaveAtExitAndRestart();
    if (HasFatalFailure())
        return;
    for (const Pane& p : kPanes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(StoredText(p, p.First()), Text(p, 2));
        EXPECT_EQ(StoredText(p, p.First() + 2), Text(p, 1, 20));
    }
}
