// The 4600 family's pane commands that talk to no panel, in the started main window on a seeded
// project, driven as a user does: presses on the tree nodes and the toolbar buttons, the popup menus,
// the answers to the boxes; the database is checked after each command that writes it.
#include "Ch4600WindowFixture.h"
#include "ClsBroadCast.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsMultiKz.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "ProgressBar.h"
#include "StatusBar.h"
#include "StatusTexts.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "FlexGrid.h"
#include "UserInput.h"

#include <QTimer>
#include <optional>
#include <ostream>
#include <vector>

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{
using namespace userinput;

constexpr int kKeys = 90;
const QString kTitle = QStringLiteral("提示");

class Ch4600PaneCommandsTest : public Ch4600WindowFixture
{
protected:
    // The project seeded with `rows`, then the program's start; progress and status recorded.
    void StartShown(const QStringList& rows)
    {
        Start(rows, true);
        if (HasFatalFailure())
            return;
        m_main->ProgressBar->SetRecordHistory(true);
        m_main->StatusBar->SetRecordHistory(true);
    }

    // Controller 1, a 290 at address 3, with loop 1.
    static QStringList Controller290() { return { Controller(1, 290, 3), Loop(1, 1, "回路 001") }; }
    // The 90 keys of a broadcast or telephone panel; `codes`: key -> device code instead of "000000".
    static QStringList PanelKeys(int loop, int panel, int type, const std::map<int, const char*>& codes = {})
    {
        QStringList rows;
        for (int k = 1; k <= kKeys; ++k) {
            const auto code = codes.find(k);
            rows << BroadCastKey(1, loop, panel, k, type, code == codes.end() ? "000000" : code->second);
        }
        return rows;
    }

    // The controller tree's node reading `text` under the node `parentKey` (or the node `parentKey`).
    ui::TreeNode* Node(const QString& parentKey, const QString& text = {}) const
    {
        ui::TreeNode* parent = m_main->TVController->Node(parentKey);
        if (!parent || text.isEmpty())
            return parent;
        for (ui::TreeNode* node : m_main->TVController->NodesInOrder())
            if (node->Parent() && node->Text() == text
                && (node->Parent() == parent || node->Parent()->Parent() == parent))
                return node;
        return nullptr;
    }
    void Click(ui::TreeNode* node)
    {
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(PressTreeNode(*m_main->TVController, node), QString());
    }
    void Press(ui::Toolbar& toolbar, const char* key)
    {
        ASSERT_TRUE(PressToolbarButton(toolbar, QString::fromLatin1(key))) << key;
    }

    static QString Stored(const QString& sql, const QVariantList& params)
    {
        Recordset rs;
        QString value = QStringLiteral("(no row)");
        if (ModPublic::g_objDatabase().OpenRecordSet(sql, rs, params) > 0 && !rs.FieldNames().empty())
            value = rs.Value(rs.FieldNames().front()).toString();
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return value;
    }
    // Status texts of panel 1 written so far (empty ones left out).
    QStringList StatusTexts() const { return PanelTextsShown(*m_main->StatusBar); }
};

// "new" on the zone pane: the 4600 holds 255 zones at most (numbers 0 to 254); the 255th is still made.
struct ZoneLimitCase {
    int held;
    bool refused;
};
void PrintTo(const ZoneLimitCase& c, std::ostream* os)
{
    *os << c.held << " zones";
}
class Ch4600ZoneLimitTest : public Ch4600PaneCommandsTest, public ::testing::WithParamInterface<ZoneLimitCase>
{
};

TEST_P(Ch4600ZoneLimitTest, NewZoneRefusedOnceTheControllerHolds255)
{
    const ZoneLimitCase& c = GetParam();
    QStringList rows = Controller290();
    for (int z = 0; z < c.held; ++z)
        rows << Zone(1, z);
    StartShown(rows);
    ASSERT_FALSE(HasFatalFailure());
    ui::TreeNode* zones = m_main->TVZone->Node(QStringLiteral("key1ZONES1"));
    ASSERT_NE(zones, nullptr);
    ASSERT_EQ(PressTreeNode(*m_main->TVZone, zones), QString());
    if (c.refused)
        m_prompter->answerMsgBox(QStringLiteral("最大分区数位255"), prompter::vbOK);
    Press(*m_main->TLBZoneDetail, "new");
    EXPECT_EQ(Driver()->zones().Count(), 255);
    EXPECT_EQ(Driver()->zones().Contains(NumberKey(c.held)), !c.refused);
    EXPECT_EQ(m_main->TVZone->Node(QStringLiteral("key1ZONE%1").arg(c.held)) != nullptr, !c.refused);
    if (c.refused) {
        ASSERT_FALSE(m_prompter->shown().empty());
        EXPECT_EQ(m_prompter->shown().back().title, kTitle);
    }
}

INSTANTIATE_TEST_SUITE_P(Held, Ch4600ZoneLimitTest,
    ::testing::Values(ZoneLimitCase { 254, false }, ZoneLimitCase { 255, true }),
    [](const ::testing::TestParamInfo<ZoneLimitCase>& info) { return "Zones" + std::to_string(info.param.held); });

// A second stored row of a controller already loaded: the "数据库错误:" line, and nothing of the second
// row is loaded over the first.
TEST_F(Ch4600PaneCommandsTest, ControllerIdAlreadyLoadedIsReportedAndNotLoadedTwice)
{
    QStringList rows = Controller290();
    rows << Controller(1, 190, 4, 0, "重复") << Zone(1, 0)
         << DeviceRow(1, { 1, 1, 7, 0, true, 1, "010101", "烟感" });
    StartShown(rows);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误:控制器 1 已经调入")))
        << FrmMsgBox::Text().toStdString();
    const std::shared_ptr<ClsControlInfoCh4600> loaded = Driver();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ID, 3);
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 1);
    ASSERT_TRUE(loaded->loops().Contains(NumberKey(1)));
    EXPECT_EQ((*loaded->loops().Item(NumberKey(1)))->Devices().Count(), 1);
}

// "delete" of the hand-key and multi-line toolbars with a node selected that is no panel of theirs
// (the controller node of controller 11, whose number reads as loop 1, panel 1): nothing is deleted.
TEST_F(Ch4600PaneCommandsTest, PanelDeleteActsOnlyOnAPanelNode)
{
    struct Case {
        const char* toolbar;
        const char* table;
    };
    const Case cases[] = { { "TLBHandKeyDetail", "keyinfo" }, { "TLBMultiKzDetail", "multikzinfo" } };
    QStringList rows { Controller(11, 290, 3), Loop(11, 1, "回路 001") };
    for (int k = 1; k <= 4; ++k)
        rows << Key(11, 1, 1, k, 3) << MultiKz(11, 1, 1, k, 23);
    StartShown(rows);
    ASSERT_FALSE(HasFatalFailure());
    ui::TreeNode* controller = Node(QStringLiteral("key11CONTROLLER11"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolbar);
        Click(controller);
        ASSERT_EQ(m_main->TVController->SelectedItem(), controller);
        Driver(11)->TLBButtonClick(QStringLiteral("delete"), QString::fromLatin1(c.toolbar));
        EXPECT_EQ(Stored(QStringLiteral("select count(*) from %1 where ControllerID = 11").arg(QString::fromLatin1(c.table)),
                      {}),
            QStringLiteral("4"));
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
    const std::shared_ptr<ClsLoopInfo> loop = *Driver(11)->loops().Item(NumberKey(1));
    EXPECT_EQ(loop->handkeys().Count(), 1);
    ASSERT_NE(loop->MultiKzs(), nullptr);
    EXPECT_EQ(loop->MultiKzs()->Count(), 1);
    EXPECT_NE(Node(QStringLiteral("key11CONTROLLER11"), QStringLiteral("手动盘 1")), nullptr);
    EXPECT_NE(Node(QStringLiteral("key11CONTROLLER11"), QStringLiteral("多线制 1")), nullptr);
}

// "save" of the broadcast and telephone panes: key 5 of the broadcast panel and key 7 of the telephone
// panel hold the same code (a duplicate); the broadcast save asks about it first, the telephone save
// does not; both count their
// keys 1..90, and neither lets the window handle an event while its rows are being written.
TEST_F(Ch4600PaneCommandsTest, PanelSaveCountsEveryKeyAndChecksOnlyTheBroadcastPane)
{
    struct Case {
        const char* node;
        const char* toolbar;
        int panel;
        const char* label;
        int questions; // duplicate questions asked before the save
    };
    const Case cases[] = {
        { "消防广播盘 1", "broadcast", 1, "消防广播设备", 2 },
        { "消防电话盘 2", "telephone", 2, "消防电话设备", 0 },
    };
    constexpr int kChangedKey = 9;
    QStringList rows = Controller290();
    rows << PanelKeys(1, 1, 12, { { 5, "610101" } }) << PanelKeys(1, 2, 14, { { 7, "610101" } });
    StartShown(rows);
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolbar);
        Click(Node(QStringLiteral("key1CONTROLLER1"), QString::fromUtf8(c.node)));
        // A key changed in the project since it was loaded.
        ClsBroadCast& key = **(*(*Driver()->loops().Item(NumberKey(1)))->BroadCasts().Item(c.panel))
                                  ->Item(NumberKey(kChangedKey));
        const QString code = QStringLiteral("77770%1").arg(c.panel);
        key.SetBroadCastNumber(code);
        key.SetModifyFlag(RecordState::kModified);
        const std::size_t shownBefore = m_prompter->shown().size();
        for (int q = 0; q < c.questions; ++q)
            m_prompter->answerMsgBox(prompter::vbYes);
        m_main->StatusBar->ClearHistory();
        // A turn of the event loop while the save's transaction is open would run this.
        int turnsInsideTheTransaction = 0;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (ModPublic::g_objDatabase().InTransaction())
                ++turnsInsideTheTransaction;
        });
        probe.start(0);
        Press(QByteArray(c.toolbar) == "broadcast" ? *m_main->TLBBroadCastDetail : *m_main->TLBTelDetail, "save");
        probe.stop();

        EXPECT_EQ(m_prompter->shown().size() - shownBefore, static_cast<std::size_t>(c.questions));
        EXPECT_EQ(turnsInsideTheTransaction, 0);
        EXPECT_EQ(Stored(QStringLiteral("select BroadCastNumber from BroadCastinfo where ControllerID = 1 and "
                                        "LoopNumber = 1 and PanelNo = ? and KeyNo = ?"),
                      { c.panel, kChangedKey }),
            code);
        const QStringList texts = StatusTexts();
        ASSERT_EQ(texts.size(), kKeys);
        const QString head = QStringLiteral("正在 保存 ") + QString::fromUtf8(c.label) + QLatin1Char(':');
        EXPECT_EQ(texts.first(), head + QStringLiteral("1/90"));
        EXPECT_EQ(texts.last(), head + QStringLiteral("90/90"));
        EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
        EXPECT_EQ(m_main->ProgressBar->Value(), 0);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
}

// "check" of the broadcast pane: the progress bar counts the keys of the loop's panels (two panels:
// 180), one step a key; nothing found gives "检测正常" without a title of its own.
TEST_F(Ch4600PaneCommandsTest, PanelCheckCountsTheKeysOfTheLoopsPanels)
{
    QStringList rows = Controller290();
    rows << PanelKeys(1, 1, 12) << PanelKeys(1, 2, 14);
    StartShown(rows);
    ASSERT_FALSE(HasFatalFailure());
    Click(Node(QStringLiteral("key1CONTROLLER1"), QStringLiteral("消防广播盘 1")));
    m_main->ProgressBar->ClearHistory();
    m_prompter->answerMsgBox(QStringLiteral("检测正常"), prompter::vbOK);
    Press(*m_main->TLBBroadCastDetail, "check");
    ASSERT_FALSE(m_prompter->shown().empty());
    EXPECT_NE(m_prompter->shown().back().title, kTitle);
    std::vector<double> values;
    double max = 0;
    for (const auto& state : m_main->ProgressBar->History()) {
        max = std::max(max, state.max);
        if (state.value > 0 && (values.empty() || values.back() != state.value))
            values.push_back(state.value);
    }
    EXPECT_EQ(max, 2 * kKeys);
    ASSERT_EQ(values.size(), static_cast<std::size_t>(2 * kKeys));
    EXPECT_EQ(values.front(), 1);
    EXPECT_EQ(values.back(), 2 * kKeys);
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);
}

// "删除消防广播盘" from the panel node's popup: every row of the panel's number goes at once, a telephone
// row under that number too.
TEST_F(Ch4600PaneCommandsTest, BroadcastPanelDeleteLeavesNoRowOfItsNumber)
{
    QStringList rows = Controller290();
    rows << PanelKeys(1, 1, 12);
    for (int k = 1; k <= kKeys; ++k)
        rows << BroadCastKey(1, 1, 2, k, k == 5 ? 14 : 12);
    StartShown(rows);
    ASSERT_FALSE(HasFatalFailure());
    ui::TreeNode* panel = Node(QStringLiteral("key1CONTROLLER1"), QStringLiteral("消防广播盘 2"));
    ASSERT_NE(panel, nullptr);
    chosen = 1;
    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
    ASSERT_EQ(PressTreeNode(*m_main->TVController, panel, Qt::RightButton), QString());
    const QString count = QStringLiteral(
        "select count(*) from BroadCastinfo where ControllerID = 1 and LoopNumber = 1 and PanelNo = ? and "
        "BroadCastType = ?");
    EXPECT_EQ(Stored(count, { 2, 12 }), QStringLiteral("0"));
    EXPECT_EQ(Stored(count, { 2, 14 }), QStringLiteral("0"));
    EXPECT_EQ(Stored(count, { 1, 12 }), QString::number(kKeys));
    EXPECT_EQ(Node(QStringLiteral("key1CONTROLLER1"), QStringLiteral("消防广播盘 2")), nullptr);
    EXPECT_EQ((*Driver()->loops().Item(NumberKey(1)))->BroadCasts().Count(), 1);
}

// The zone pane: "new" takes the lowest free number and its row; "delete" on a row removes that zone and
// moves its devices to zone 0; "保存" rewrites the controller's zones; "载入" reads them back.
TEST_F(Ch4600PaneCommandsTest, ZonePaneNewDeleteSaveAndRefresh)
{
    QStringList rows = Controller290();
    rows << Zone(1, 0, "分区 0") << Zone(1, 1, "一楼") << Zone(1, 3, "三楼")
         << DeviceRow(1, { 1, 1, 7, 1, true, 1, "010101", "烟感" });
    StartShown(rows);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(PressTreeNode(*m_main->TVZone, m_main->TVZone->Node(QStringLiteral("key1ZONES1"))), QString());
    ui::FlexGrid& grid = *m_main->MSFGridZoneDetail;

    Press(*m_main->TLBZoneDetail, "new");
    EXPECT_EQ(grid.TextMatrix(3, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.TextMatrix(4, 0), QStringLiteral("3"));
    EXPECT_NE(m_main->TVZone->Node(QStringLiteral("key1ZONE2")), nullptr);
    EXPECT_EQ((*Driver()->zones().Item(NumberKey(2)))->ModifyFlag(), RecordState::kNew);

    ASSERT_TRUE(ClickCell(grid, 2, 3));
    Press(*m_main->TLBZoneDetail, "delete");
    EXPECT_FALSE(Driver()->zones().Contains(NumberKey(1)));
    EXPECT_EQ(m_main->TVZone->Node(QStringLiteral("key1ZONE1")), nullptr);
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("2"));
    const ClsDevInfo& device = **(*Driver()->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(1));
    EXPECT_EQ(device.ZoneNumber(), 0);
    EXPECT_EQ(device.ModifyFlag(), RecordState::kModified);

    m_main->StatusBar->ClearHistory();
    Press(*m_main->TLBZoneDetail, "Save");
    const QString numbers = QStringLiteral(
        "select group_concat(ZoneNumber) from (select ZoneNumber from zoneinfo where ControllerID = 1 "
        "order by ZoneNumber)");
    EXPECT_EQ(Stored(numbers, {}), QStringLiteral("0,2,3"));
    const QStringList texts = StatusTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.first(), QStringLiteral("正在 保存 分区:1/3"));
    EXPECT_EQ(texts.last(), QStringLiteral("正在 保存 分区:3/3"));
    EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());

    // A change not saved is dropped by "载入" answered Yes.
    (*Driver()->zones().Item(NumberKey(3)))->SetDescription(QStringLiteral("改过"));
    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
    Press(*m_main->TLBZoneDetail, "refresh");
    ASSERT_EQ(Driver()->zones().Count(), 3);
    EXPECT_EQ((*Driver()->zones().Item(NumberKey(3)))->Description(), QStringLiteral("三楼"));
    EXPECT_NE(m_main->TVZone->Node(QStringLiteral("key1ZONE3")), nullptr);
}

// The hand-key save writes the keys as they are and binds nothing new: a device whose code and type a
// later key holds as well (a disagreement stored before) stays bound to the key it names, the later key
// keeps the code it holds; a device at the free code binds to no key.
TEST_F(Ch4600PaneCommandsTest, HandKeySaveBindsTheDeviceTheKeyNamesButNotTheFreeCode)
{
    QStringList rows = Controller290();
    rows << DeviceRow(1, { 1, 1, 7, 0, true, 1, "001101", "烟感", 1, 1, 3 })
         << DeviceRow(1, { 1, 2, 3, 0, true, 1, "000000" });
    for (int k = 1; k <= 8; ++k)
        rows << Key(1, 1, 1, k, k == 3 || k == 5 ? 7 : 3, k == 3 || k == 5 ? "001101" : "000000");
    StartShown(rows);
    ASSERT_FALSE(HasFatalFailure());
    Click(Node(QStringLiteral("key1CONTROLLER1"), QStringLiteral("手动盘 1")));
    m_main->StatusBar->ClearHistory();
    Press(*m_main->TLBHandKeyDetail, "save");
    const QString binding = QStringLiteral(
        "select trayroad || '-' || traynum || '-' || traycode from deviceinfo where ControllerID = 1 and "
        "LoopNumber = 1 and onecode = ?");
    EXPECT_EQ(Stored(binding, { 1 }), QStringLiteral("1-1-3"));
    EXPECT_EQ(Stored(binding, { 2 }), QStringLiteral("0-0-0"));
    const QString key = QStringLiteral(
        "select DeviceNumber from keyinfo where ControllerID = 1 and loopnum = 1 and panelnum = 1 and KeyNum = ?");
    EXPECT_EQ(Stored(key, { 3 }), QStringLiteral("001101"));
    EXPECT_EQ(Stored(key, { 5 }), QStringLiteral("001101"));
    const QStringList texts = StatusTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), QStringLiteral("正在 保存 手动键:8/8"));
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// The equation list's "删除" and "刷新" as a user goes round: the selected rows leave the list and the
// rest are numbered 1..n again, the database untouched; "刷新" asks first, a No changes nothing, a Yes
// reads every stored equation back in number order; the blank row stays last.
TEST_F(Ch4600PaneCommandsTest, EquationListDeleteThenRefreshFromTheDatabase)
{
    const QStringList texts = { QStringLiteral("01000107\t=\t0100020700"), QStringLiteral("01000307\t=\t0100040700"),
        QStringLiteral("01000507\t=x\t0100060700") };
    QStringList rows = Controller290();
    const int stored[] = { 1, 2, 3 };
    for (int i = 0; i < 3; ++i)
        rows << Equation(1, stored[i], 0, QStringLiteral("%1\t").arg(stored[i], 4, 10, QLatin1Char('0')) + texts[i]);
    StartShown(rows);
    ASSERT_FALSE(HasFatalFailure());
    Click(Node(QStringLiteral("key1EQUATIONS1")));
    ui::FlexGrid& list = *m_main->MSFEquationDetail;
    ASSERT_EQ(list.Rows(), 5);
    const auto listed = [&] {
        QStringList out;
        for (int r = 1; r < list.Rows(); ++r)
            out << Cell(list, r, 0) + QLatin1Char(':') + Cell(list, r, 1);
        return out;
    };
    const auto held = [&] {
        QStringList out;
        for (const auto& e : Driver()->Equations())
            out << QString::number(e->EquationID()) + QLatin1Char(':') + e->GetRealContent();
        return out;
    };
    const QString storedCount = QStringLiteral("select count(*) from equationinfo where ControllerID = ?");

    ASSERT_TRUE(SelectRows(list, 1, 2, 1));
    Press(*m_main->TLBEquationDetail, "delete");
    EXPECT_EQ(listed(), QStringList({ "1:01000507", ":" }));
    EXPECT_EQ(held(), QStringList({ "1:01000507=x0100060700" }));
    EXPECT_EQ(Stored(storedCount, { 1 }), QStringLiteral("3"));
    EXPECT_FALSE(ModPublic::g_bOperating);

    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbNo);
    Press(*m_main->TLBEquationDetail, "refresh");
    EXPECT_EQ(listed(), QStringList({ "1:01000507", ":" }));
    EXPECT_EQ(held(), QStringList({ "1:01000507=x0100060700" }));

    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
    Press(*m_main->TLBEquationDetail, "refresh");
    ASSERT_FALSE(m_prompter->shown().empty());
    EXPECT_EQ(m_prompter->shown().back().title, kTitle);
    EXPECT_EQ(listed(), QStringList({ "1:01000107", "2:01000307", "3:01000507", ":" }));
    EXPECT_EQ(held(), QStringList({ "1:01000107=0100020700", "2:01000307=0100040700", "3:01000507=x0100060700" }));
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// "刷新" of a hand-key panel and of a multi-line panel: asked first (a No changes nothing), then the keys
// and points changed in memory take their stored codes, descriptions and types back, in the records and
// in the grid; a type the catalogue lacks reads "未定义".
TEST_F(Ch4600PaneCommandsTest, HandKeyAndMultiKzRefreshReadTheStoredPanelBack)
{
    QStringList rows = Controller290();
    for (int k = 1; k <= 8; ++k)
        rows << Key(1, 1, 1, k, 3, k == 2 ? "001102" : "000000");
    for (int k = 1; k <= 14; ++k)
        rows << MultiKz(1, 1, 1, k, k == 3 ? 250 : 16, k == 2 ? "001202" : "000000", k == 2 ? "泵房" : "");
    StartShown(rows);
    ASSERT_FALSE(HasFatalFailure());

    struct Case {
        const char* node;
        int codeCol;
        int descriptionCol; // -1: none
    };
    const Case cases[] = { { "手动盘 1", 5, -1 }, { "多线制 1", 5, 7 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const bool keys = c.descriptionCol < 0;
        Click(Node(QStringLiteral("key1CONTROLLER1"), QString::fromUtf8(c.node)));
        ui::FlexGrid& grid = keys ? *m_main->MSFGridHandKeyDetail : *m_main->MSFGridMultiKzDetail;
        ui::Toolbar& toolbar = keys ? *m_main->TLBHandKeyDetail : *m_main->TLBMultiKzDetail;
        const QString typeText = Cell(grid, 2, 4);
        ASSERT_FALSE(typeText.isEmpty());
        // Row 2 changed in memory as an edit leaves it, without a save.
        std::shared_ptr<ClsKeyInfo> key;
        std::shared_ptr<ClsMultiKz> point;
        const auto loop = *Driver()->loops().Item(NumberKey(1));
        if (keys) {
            key = *(*loop->handkeys().Item(1))->Item(2);
            key->SetDeviceNumber(QStringLiteral("009999"));
            key->SetModifyFlag(2);
        } else {
            point = *(*loop->MultiKzs()->Item(1))->Item(2);
            point->SetMultiKzNumber(QStringLiteral("009999"));
            point->SetDescription(QStringLiteral("改过"));
            point->SetModifyFlag(2);
        }
        grid.SetTextMatrix(2, c.codeCol, QStringLiteral("009999"));
        const auto code = [&] { return keys ? key->DeviceNumber() : point->MultiKzNumber(); };

        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbNo);
        Press(toolbar, "refresh");
        EXPECT_EQ(code(), QStringLiteral("009999"));
        EXPECT_EQ(Cell(grid, 2, c.codeCol), QStringLiteral("009999"));

        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
        Press(toolbar, "refresh");
        ASSERT_FALSE(m_prompter->shown().empty());
        EXPECT_EQ(m_prompter->shown().back().title, kTitle);
        const QString stored = keys ? QStringLiteral("001102") : QStringLiteral("001202");
        EXPECT_EQ(code(), stored);
        EXPECT_EQ(Cell(grid, 2, c.codeCol), stored);
        EXPECT_EQ(Cell(grid, 2, 4), typeText);
        if (!keys) {
            EXPECT_EQ(point->Description(), QStringLiteral("泵房"));
            EXPECT_EQ(Cell(grid, 2, c.descriptionCol), QStringLiteral("泵房"));
            // A type the catalogue lacks is shown as it is and kept, never rewritten.
            EXPECT_EQ(Cell(grid, 3, 4), QStringLiteral("250-"));
            EXPECT_EQ((*(*loop->MultiKzs()->Item(1))->Item(3))->MultiKzType(), 250);
        }
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
}

} // namespace
