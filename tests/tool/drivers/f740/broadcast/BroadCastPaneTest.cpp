// The broadcast and telephone panes of the 740 driver on a real main window: the view, the command
// frame and the toolbar commands that work on the project alone (delete, check, refresh, save).

#include "BroadCastPaneFixture.h"
#include "ClsDevType.h"
#include "ProgressBar.h"
#include "StatusBar.h"
#include "Toolbar.h"

using namespace broadcast_test;

namespace
{
// Runs the broadcast and telephone panes end to end: a test loads rows into the project database,
// shows one panel, raises a toolbar key and then compares grid cells, key objects, stored rows and
// the global flags. Load must come before Show, and scripted answers must be queued before the
// Click that asks for them. Many tests change just one side after loading, either the key object
// or its row, so the result tells whether memory or the database was used. Parameterised suites
// put both kinds of panel through the same steps where the two panes should behave alike.
const QString kBroadCast = QStringLiteral("BROADCAST");
const QString kTelephone = QStringLiteral("TELEPHONE");
const QString kTitle = QStringLiteral("提示");

// Looks up the catalogue by position, not by type number. A position without an entry gives an
// empty pointer, so the caller can stop on an assertion instead of dereferencing nothing.
std::shared_ptr<ClsDevType> EntryAt(int position)
{
    const auto* entry = ModPublic::g_colDevTypes.Item(position);
    return entry ? *entry : nullptr;
}

QString Cell(const ui::FlexGrid& grid, int row, int col)
{
    return grid.TextMatrix(row, col).value_or(QStringLiteral("<none>"));
}

// ---- View ------------------------------------------------------------------------------------------

struct ViewCase {
    // Also becomes the suffix of the generated test name, so it has to be unique in the suite and
    // made of letters, digits or underscores.
    const char* name;
    QString kind;
    int loop;
    int panel;
    int catalogueEntry; // position of the type cells' entry
    // Checked against the entry found by position. The two numbers differ: position 13 holds type
    // 12 and position 15 holds type 14.
    int type;
    // True expects "1" in column 6, false expects an empty cell there.
    bool property;
};
// GoogleTest finds this by the argument's type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class BroadCastViewTest : public BroadCastPaneFixture, public ::testing::WithParamInterface<ViewCase>
{
};

TEST_P(BroadCastViewTest, ShowsOneRowPerKeyAndLeavesThePaneReady)
{
    const ViewCase& c = GetParam();
    // One key gets its own code so that row 5 can be told from row 6, which keeps the default.
    Load({ { { c.loop, c.panel, 5 }, QStringLiteral("123456") } });
    ui::FlexGrid& grid = Show(c.kind, c.loop, c.panel);

    // Row 0 is the heading, so 90 keys give 91 rows. This is an assertion because the cell checks
    // below read up to row 90.
    ASSERT_EQ(grid.Rows(), kKeys + 1);
    EXPECT_EQ(grid.Cols(), 8);
    EXPECT_EQ(grid.FormatString().size(), 76);
    // Both columns have no width and so are out of sight, yet column 6 still carries a value and
    // column 7 ends as the current column.
    for (int col : { 6, 7 })
        EXPECT_EQ(grid.ColWidth(col), ui::Twips(0)) << col;
    EXPECT_EQ(grid.ColWidth(4), ui::Twips(1700));
    const std::shared_ptr<ClsDevType> entry = EntryAt(c.catalogueEntry);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->mDeviceTypeID, c.type);
    // Built from the catalogue so the test follows its wording; for type 12 this gives "12-消防广播",
    // the text the refresh test spells out.
    const QString typeText = QString::number(c.type) + QLatin1Char('-') + entry->mDeviceTypeName;
    // The first row, the row with its own code and the last row.
    for (int row : { 1, 5, 90 }) {
        EXPECT_EQ(Cell(grid, row, 0), QString::number(row));
        EXPECT_EQ(Cell(grid, row, 1), QString::number(c.loop));
        EXPECT_EQ(Cell(grid, row, 2), QString::number(c.panel));
        EXPECT_EQ(Cell(grid, row, 3), QString::number(row));
        EXPECT_EQ(Cell(grid, row, 4), typeText);
        EXPECT_EQ(Cell(grid, row, 6), c.property ? QStringLiteral("1") : QString());
    }
    EXPECT_EQ(Cell(grid, 5, 5), QStringLiteral("123456"));
    EXPECT_EQ(Cell(grid, 6, 5), kNoDevice);
    // Showing the pane leaves the cursor on the first key's row, in a zero-width column.
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 7);

    EXPECT_EQ(ModPublic::g_curContainer, c.kind);
    // Compares addresses: the current loop has to be the driver's own object, since a copy would
    // not see later changes to the keys.
    EXPECT_EQ(ModPublic::g_curLoop.get(), &LoopOf(c.loop));
    EXPECT_EQ(m_driver->m_detail.m_MSFDetailGrid.get(), &grid);
    ui::Toolbar* toolbar = c.kind == kTelephone ? m_main->TLBTelDetail : m_main->TLBBroadCastDetail;
    EXPECT_TRUE(toolbar->isEnabled());
    // Hiding the button does not switch the command off: the delete tests still reach it through
    // the driver's click method.
    EXPECT_FALSE(toolbar->ButtonVisible(QStringLiteral("add")));
    EXPECT_FALSE(toolbar->ButtonVisible(QStringLiteral("delete")));
    EXPECT_TRUE(toolbar->ButtonVisible(QStringLiteral("save")));
    EXPECT_EQ(m_main->CurrentContainer(),
        c.kind == kTelephone ? m_main->PicTelContainer : m_main->PicBroadCastContainer);
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);

    // Keys already of the pane's kind are not touched.
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(KeyOf(c.loop, c.panel, 5).ModifyFlag(), RecordState::kUnchanged);

    // Showing it again gives the same grid.
    Show(c.kind, c.loop, c.panel);
    // A second showing that appended instead of starting afresh would leave 181 rows.
    EXPECT_EQ(grid.Rows(), kKeys + 1);
    EXPECT_EQ(Cell(grid, 90, 0), QStringLiteral("90"));
    EXPECT_EQ(Cell(grid, 5, 5), QStringLiteral("123456"));
}

// The loop and panel numbers must match the kinds the fixture stores: in loop 1, panel 1 is
// broadcast and panel 2 is telephone.
INSTANTIATE_TEST_SUITE_P(Kinds, BroadCastViewTest,
    ::testing::Values(ViewCase { "BroadCast", kBroadCast, 1, 1, 13, 12, true },
        ViewCase { "Telephone", kTelephone, 1, 2, 15, 14, false }),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST_F(BroadCastPaneFixture, ViewShowsKeysOfAnotherKindWithoutChangingThem)
{
    Load();
    // A key with type 0 and a key of the telephone type both sit in a broadcast panel. They are
    // changed in memory after loading, so the types and flags checked below are the ones set here.
    ClsBroadCast& untyped = KeyOf(2, 1, 1);
    untyped.SetBroadCastType(0);
    untyped.SetModifyFlag(RecordState::kNew);
    // A stored key of the other kind.
    KeyOf(2, 1, 2).SetBroadCastType(ClsBroadCast::kTelephoneType);
    // Cleared last, so nothing done while preparing the keys can pass for a change made by showing
    // the pane.
    ModPublic::g_bModified = false;

    const ui::FlexGrid& grid = Show(kBroadCast, 2, 1);
    EXPECT_EQ(untyped.BroadCastType(), 0);
    EXPECT_EQ(untyped.ModifyFlag(), RecordState::kNew);
    EXPECT_EQ(KeyOf(2, 1, 2).BroadCastType(), ClsBroadCast::kTelephoneType);
    EXPECT_EQ(KeyOf(2, 1, 2).ModifyFlag(), RecordState::kUnchanged);
    EXPECT_EQ(KeyOf(2, 1, 3).ModifyFlag(), RecordState::kUnchanged);
    // Looking at a pane leaves nothing to save.
    EXPECT_FALSE(ModPublic::g_bModified);
    // A key of the other kind still gets its row.
    EXPECT_EQ(Cell(grid, 2, 0), QStringLiteral("2"));
}

TEST_F(BroadCastPaneFixture, NodeOfNoLoopShowsNumbersAndTypeCellsOnly)
{
    Load();
    // Loop 9 is not in the project, so no tree node carries 9 * 10 + 1 = 91 and Show builds the
    // tag by hand.
    ui::FlexGrid& grid = Show(kBroadCast, 9, 1);
    EXPECT_EQ(ModPublic::g_curLoop, nullptr);
    ASSERT_EQ(grid.Rows(), kKeys + 1);
    EXPECT_EQ(Cell(grid, 7, 0), QStringLiteral("7"));
    // Loop number and code come from a key, and there is none here; the row number and the type
    // text are filled in without one.
    EXPECT_EQ(Cell(grid, 7, 1), QString());
    EXPECT_EQ(Cell(grid, 7, 5), QString());
    EXPECT_TRUE(Cell(grid, 7, 4).startsWith(QStringLiteral("12-")));
}

// ---- Frame ---------------------------------------------------------------------------------------

TEST_F(BroadCastPaneFixture, RefusedWhileAnotherOperationRunsOrASaveHoldsTheLock)
{
    Load();
    Show(kBroadCast, 1, 1);
    ModPublic::g_bOperating = true;
    Click(QStringLiteral("refresh"), kBroadCast); // no question: refused first
    EXPECT_EQ(Lines(), QStringList { QStringLiteral("正在进行操作，请等候...") });
    // The refused command must leave the flag as it found it, because it belongs to the operation
    // still running.
    EXPECT_TRUE(ModPublic::g_bOperating);

    // Empties the message window, so the line from the first half does not count in the second.
    FrmMsgBox::Unload();
    ModPublic::g_bOperating = false;
    // While a save holds the lock the command ends silently: no message, no question, and the
    // operating flag is down afterwards.
    ModPublic::g_bSaving = true;
    Click(QStringLiteral("refresh"), kBroadCast);
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_FALSE(ModPublic::g_bOperating);
}

TEST_F(BroadCastPaneFixture, OtherKeysAndToolbarsRunTheFrameAlone)
{
    Load();
    Show(kBroadCast, 1, 1);
    ModPublic::g_bCancel = true; // a cancel no command consumed
    // A key without a command on the right toolbar, then a known key from a toolbar of another
    // pane. Both must match before anything is done.
    m_driver->TLBButtonClickAdd(QStringLiteral("add"), QStringLiteral("TLBBroadCastDetail"));
    m_driver->TLBButtonClickAdd(QStringLiteral("save"), QStringLiteral("TLBHandKeyDetail"));
    EXPECT_FALSE(ModPublic::g_bOperating);
    // The frame itself clears a leftover cancel, so it cannot stop the next command.
    EXPECT_FALSE(ModPublic::g_bCancel);
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(StoredCode(1, 1, 1), kNoDevice);
}

// ---- Delete --------------------------------------------------------------------------------------

TEST_F(BroadCastPaneFixture, DeleteRemovesEveryRowOfThePanelAndItsNode)
{
    Load();
    // A broadcast row at the telephone panel's address goes with the panel: left behind, it would
    // bring the panel back at the next start.
    Exec(QStringLiteral(
             "update BroadCastinfo set BroadCastType = 12 where controllerid = ? and LoopNumber = 1 "
             "and PanelNo = 2 and KeyNo = 9"),
        { kControllerId });
    Show(kTelephone, 1, 2);
    ui::TreeNode* node = PanelNode(kTelephone, 1, 2);
    ASSERT_NE(node, nullptr);
    // Taken before the delete, because the node is gone afterwards and its parent could no longer
    // be asked for.
    ui::TreeNode* loopNode = node->Parent();

    // No answer is scripted, so the delete has to run without a dialog.
    Click(QStringLiteral("delete"), kTelephone);

    // The type is left as a parameter so both kinds are counted at this address: 89 telephone rows
    // and the one turned into broadcast.
    const QString panel2 = QStringLiteral("controllerid = ? and LoopNumber = 1 and PanelNo = 2 and BroadCastType = ?");
    EXPECT_EQ(CountRows(panel2, { kControllerId, ClsBroadCast::kTelephoneType }), 0);
    EXPECT_EQ(CountRows(panel2, { kControllerId, ClsBroadCast::kBroadcastType }), 0);
    // The neighbouring panel of the same loop keeps its 90 rows, which shows that the delete is
    // bound to the panel number as well as the loop.
    EXPECT_EQ(
        CountRows(QStringLiteral("controllerid = ? and LoopNumber = 1 and PanelNo = 1"), { kControllerId }),
        kKeys);
    EXPECT_EQ(LoopOf(1).BroadCasts().Count(), 1);
    EXPECT_EQ(PanelNode(kTelephone, 1, 2), nullptr);
    // The selection moves up to the loop, so it does not stay on a removed node.
    EXPECT_EQ(m_main->TVController->SelectedItem(), loopNode);
    EXPECT_FALSE(ModPublic::g_bOperating);
    // The rows are already deleted from the database, so nothing is left for a later save.
    EXPECT_FALSE(ModPublic::g_bModified);
}

TEST_F(BroadCastPaneFixture, DeleteOfANodeOfTheOtherKindDeletesNothing)
{
    Load();
    Show(kTelephone, 1, 2);
    // The selected node is a telephone panel while the command comes from the broadcast toolbar.
    Click(QStringLiteral("delete"), kBroadCast);
    // Three panels of 90 keys: all 270 rows are still there.
    EXPECT_EQ(CountRows(QStringLiteral("controllerid = ?"), { kControllerId }), 3 * kKeys);
    EXPECT_EQ(LoopOf(1).BroadCasts().Count(), 2);
    EXPECT_NE(PanelNode(kTelephone, 1, 2), nullptr);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// ---- Check ---------------------------------------------------------------------------------------

TEST_F(BroadCastPaneFixture, CheckWithoutDuplicatesSaysSo)
{
    // The two codes differ in the last digit only. The other 268 keys all hold "000000", which
    // must not count as a duplicate.
    Load({ { { 1, 1, 3 }, QStringLiteral("123456") }, { { 2, 1, 3 }, QStringLiteral("123457") } });
    Show(kTelephone, 1, 2);
    m_prompter->answerMsgBox(QStringLiteral("检测正常"), prompter::vbOK);
    Click(QStringLiteral("check"), kTelephone);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

struct CheckCase {
    const char* name;
    int firstAnswer;
    // Two when the walk goes on, because the pair is met once from each key; one when the first
    // answer ends it.
    int questions; // questions asked in all
};
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class BroadCastCheckTest : public BroadCastPaneFixture, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(BroadCastCheckTest, AsksEachDuplicateAndStopsOnNo)
{
    // The pair lies across a broadcast and a telephone panel, so the check has to look beyond the
    // panel on show.
    Load({ { { 1, 1, 3 }, QStringLiteral("123456") }, { { 1, 2, 5 }, QStringLiteral("123456") } });
    Show(kBroadCast, 1, 1);
    m_prompter->answerMsgBox(
        QStringLiteral("在回路1中第1号盘第3号设备:123456与在回路1中第2号盘第5号设备:123456设备相同，继续吗?"),
        GetParam().firstAnswer);
    // The mirrored question is scripted only for answers that let the walk continue. After No, a
    // second dialog would find no script and fail the test.
    if (GetParam().questions > 1)
        m_prompter->answerMsgBox(
            QStringLiteral(
                "在回路1中第2号盘第5号设备:123456与在回路1中第1号盘第3号设备:123456设备相同，继续吗?"),
            prompter::vbYes);
    Click(QStringLiteral("check"), kBroadCast);
    // Never "检测正常" after a duplicate (the prompter fails on any dialog not scripted).
    EXPECT_FALSE(ModPublic::g_bOperating);
    // The bar and the status text are reset both after a full walk and after one that was stopped.
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);
    EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
}

// Cancel goes on just as Yes does; of the three answers, No alone stops the walk.
INSTANTIATE_TEST_SUITE_P(Answers, BroadCastCheckTest,
    ::testing::Values(CheckCase { "Yes", prompter::vbYes, 2 }, CheckCase { "Cancel", prompter::vbCancel, 2 },
        CheckCase { "No", prompter::vbNo, 1 }),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// ---- Refresh -------------------------------------------------------------------------------------

TEST_F(BroadCastPaneFixture, RefreshAnsweredNoChangesNothing)
{
    Load();
    ui::FlexGrid& grid = Show(kBroadCast, 1, 1);
    // The key and its cell both differ from the stored "000000", so a reread of either would show.
    KeyOf(1, 1, 4).SetBroadCastNumber(QStringLiteral("777777"));
    grid.SetTextMatrix(4, 5, QStringLiteral("777777"));
    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbNo);
    Click(QStringLiteral("refresh"), kBroadCast);
    EXPECT_EQ(KeyOf(1, 1, 4).BroadCastNumber(), QStringLiteral("777777"));
    EXPECT_EQ(Cell(grid, 4, 5), QStringLiteral("777777"));
}

TEST_F(BroadCastPaneFixture, RefreshRereadsEveryKeyAndRewritesItsCells)
{
    Load({ { { 1, 2, 4 }, QStringLiteral("222222") } });
    // Changed after loading, so the key in memory still has type 14 and the 0 is first met by the
    // refresh.
    Exec(
        QStringLiteral("update BroadCastinfo set BroadCastType = 0 where controllerid = ? and LoopNumber = 1 "
                       "and PanelNo = 2 and KeyNo = 6"),
        { kControllerId });
    ui::FlexGrid& telephone = Show(kTelephone, 1, 2);
    // An unsaved edit against a stored 222222: the refresh has to drop both the value and its
    // modified flag.
    KeyOf(1, 2, 4).SetBroadCastNumber(QStringLiteral("999999"));
    KeyOf(1, 2, 4).SetModifyFlag(RecordState::kModified);
    telephone.SetTextMatrix(4, 5, QStringLiteral("999999"));
    KeyOf(1, 2, 8).SetBroadCastType(13); // shown as the key's own type, as the view shows it
    // Starts as kNew, so the kModified found afterwards must have been set by the refresh.
    KeyOf(1, 2, 8).SetModifyFlag(RecordState::kNew);
    Exec(QStringLiteral("delete from BroadCastinfo where controllerid = ? and LoopNumber = 1 and PanelNo = 2 "
                        "and KeyNo = 8"),
        { kControllerId });

    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
    Click(QStringLiteral("refresh"), kTelephone);

    EXPECT_EQ(KeyOf(1, 2, 4).BroadCastNumber(), QStringLiteral("222222"));
    EXPECT_EQ(KeyOf(1, 2, 4).ModifyFlag(), RecordState::kUnchanged);
    EXPECT_EQ(Cell(telephone, 4, 5), QStringLiteral("222222"));
    EXPECT_EQ(Cell(telephone, 4, 4), QStringLiteral("14-消防电话"));
    // A key without its row keeps its values, with ModifyFlag 2.
    EXPECT_EQ(KeyOf(1, 2, 8).BroadCastType(), 13);
    EXPECT_EQ(KeyOf(1, 2, 8).ModifyFlag(), RecordState::kModified);
    EXPECT_EQ(Cell(telephone, 8, 4), QStringLiteral("13-讯响器"));
    // A stored type 0 becomes the pane's kind, and that is a change to save.
    EXPECT_EQ(KeyOf(1, 2, 6).BroadCastType(), ClsBroadCast::kTelephoneType);
    EXPECT_EQ(KeyOf(1, 2, 6).ModifyFlag(), RecordState::kModified);
    // A key whose row agrees with memory stays unflagged, so the flags are set key by key and not
    // for the whole panel.
    EXPECT_EQ(KeyOf(1, 2, 5).ModifyFlag(), RecordState::kUnchanged);
    EXPECT_TRUE(ModPublic::g_bModified);

    // A broadcast key of the broadcast type shows 12-消防广播.
    ui::FlexGrid& broadcast = Show(kBroadCast, 2, 1);
    // Each refresh asks again, so the second one needs an answer of its own.
    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
    Click(QStringLiteral("refresh"), kBroadCast);
    EXPECT_EQ(Cell(broadcast, 90, 4), QStringLiteral("12-消防广播"));
}

// A panel stored in part (an older project, an import) holds only its stored keys: each row's key is
// the one of the row's key number, whatever its place in the panel; a row without its key is passed
// over, and the save writes the panel on show also when its first key is the missing one.
struct PartPanelCase {
    const char* name;
    QString kind;
    int loop;
    int panel;
};
void PrintTo(const PartPanelCase& c, std::ostream* os)
{
    *os << c.name;
}

class BroadCastPartPanelTest : public BroadCastPaneFixture, public ::testing::WithParamInterface<PartPanelCase>
{
protected:
    // Keys 1 to 4 of the panel are not stored; key 5 holds 555555, key 9 holds 999999.
    ui::FlexGrid& ShowPartPanel()
    {
        const PartPanelCase& c = GetParam();
        // Has to be set before Load, which calls it after inserting the rows and before the driver
        // reads them. Rows deleted later would leave their keys in the loaded panel.
        m_beforeLoad = [&c] {
            Exec(QStringLiteral("delete from BroadCastinfo where controllerid = ? and LoopNumber = ? and "
                                "PanelNo = ? and KeyNo < 5"),
                { kControllerId, c.loop, c.panel });
        };
        // The two codes expose a lookup by place. The stored keys start at 5, so the fifth of them
        // is key 9, and row 5 would then show 999999 instead of 555555.
        Load({ { { c.loop, c.panel, 5 }, QStringLiteral("555555") },
            { { c.loop, c.panel, 9 }, QStringLiteral("999999") } });
        return Show(c.kind, c.loop, c.panel);
    }
};

TEST_P(BroadCastPartPanelTest, RefreshRewritesEachRowFromTheKeyOfItsNumber)
{
    const PartPanelCase& c = GetParam();
    ui::FlexGrid& grid = ShowPartPanel();
    // 90 keys less the four deleted ones leaves 86.
    ASSERT_EQ(PanelOf(c.loop, c.panel).Count(), kKeys - 4);
    ASSERT_EQ(Cell(grid, 5, 5), QStringLiteral("555555"));
    ASSERT_EQ(Cell(grid, 9, 5), QStringLiteral("999999"));

    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
    Click(QStringLiteral("refresh"), c.kind);

    EXPECT_EQ(Cell(grid, 5, 5), QStringLiteral("555555"));
    EXPECT_EQ(Cell(grid, 9, 5), QStringLiteral("999999"));
    EXPECT_EQ(Cell(grid, 6, 5), kNoDevice);
    // Rows of keys the panel lacks stay empty.
    EXPECT_EQ(Cell(grid, 1, 5), QString());
    // Starts at 5 because KeyOf dereferences the key it finds, and keys 1 to 4 do not exist.
    for (int key = 5; key <= kKeys; ++key)
        EXPECT_EQ(KeyOf(c.loop, c.panel, key).ModifyFlag(), RecordState::kUnchanged) << key;
}

TEST_P(BroadCastPartPanelTest, SaveWritesThePanelOnShowWhenItsFirstKeyIsMissing)
{
    const PartPanelCase& c = GetParam();
    ui::FlexGrid& grid = ShowPartPanel();
    // Row 1 has no panel number to read, so the save must learn which panel is on show from
    // somewhere else.
    ASSERT_EQ(Cell(grid, 1, 2), QString());
    KeyOf(c.loop, c.panel, 9).SetBroadCastNumber(QStringLiteral("314159"));
    KeyOf(c.loop, c.panel, 9).SetModifyFlag(RecordState::kModified);

    Click(QStringLiteral("save"), c.kind);

    EXPECT_EQ(StoredCode(c.loop, c.panel, 9), QStringLiteral("314159"));
    EXPECT_EQ(KeyOf(c.loop, c.panel, 9).ModifyFlag(), RecordState::kUnchanged);
    // Still 86 rows: the save does not create rows for the keys the panel lacks.
    EXPECT_EQ(CountRows(QStringLiteral("controllerid = ? and LoopNumber = ? and PanelNo = ?"),
                  { kControllerId, c.loop, c.panel }),
        kKeys - 4);
    EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
}

INSTANTIATE_TEST_SUITE_P(Kinds, BroadCastPartPanelTest,
    ::testing::Values(PartPanelCase { "BroadCast", kBroadCast, 2, 1 },
        PartPanelCase { "Telephone", kTelephone, 1, 2 }),
    [](const ::testing::TestParamInfo<PartPanelCase>& info) { return std::string(info.param.name); });

// ---- Save ----------------------------------------------------------------------------------------

struct SaveCase {
    const char* name;
    QString kind;
    int loop;
    int panel;
    // The kinds count differently: broadcast runs from 1/90 to 90/90, telephone from 0/90 to
    // 89/90. Both ends are therefore given for each case.
    QString firstStatus;
    QString lastStatus;
};
void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class BroadCastSaveTest : public BroadCastPaneFixture, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(BroadCastSaveTest, WritesEveryKeyOfThePanelWithItsStatusTexts)
{
    const SaveCase& c = GetParam();
    Load();
    Show(c.kind, c.loop, c.panel);
    KeyOf(c.loop, c.panel, 7).SetBroadCastNumber(QStringLiteral("314159"));
    KeyOf(c.loop, c.panel, 7).SetModifyFlag(RecordState::kModified);
    // Must follow Show, so that only texts written by the save are collected.
    m_main->StatusBar->ClearHistory();

    Click(QStringLiteral("save"), c.kind);

    EXPECT_EQ(StoredCode(c.loop, c.panel, 7), QStringLiteral("314159"));
    for (const auto& key : PanelOf(c.loop, c.panel))
        EXPECT_EQ(key->ModifyFlag(), RecordState::kUnchanged);
    QStringList texts;
    // The history holds pairs of panel index and text. Other panels and the empty texts that clear
    // the line are left out.
    for (const auto& [panel, text] : m_main->StatusBar->History())
        if (panel == 1 && !text.isEmpty())
            texts << text;
    // One key was changed, yet 90 texts are expected, one for each key. An assertion, because
    // first() and last() need a list that is not empty.
    ASSERT_EQ(texts.size(), kKeys);
    EXPECT_EQ(texts.first(), c.firstStatus);
    EXPECT_EQ(texts.last(), c.lastStatus);
    EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);
    EXPECT_TRUE(Lines().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, BroadCastSaveTest,
    ::testing::Values(SaveCase { "BroadCast", kBroadCast, 2, 1, QStringLiteral("正在 保存 消防广播设备:1/90"),
                          QStringLiteral("正在 保存 消防广播设备:90/90") },
        SaveCase { "Telephone", kTelephone, 1, 2, QStringLiteral("正在 保存 消防电话设备:0/90"),
            QStringLiteral("正在 保存 消防电话设备:89/90") }),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(BroadCastPaneFixture, SaveStopsBeforeWritingWhenTheDuplicateQuestionIsAnsweredNo)
{
    Load({ { { 1, 1, 3 }, QStringLiteral("123456") } });
    Show(kBroadCast, 1, 1);
    // The second holder of the code exists in memory only, so the check before the save must
    // compare the keys and not the stored rows.
    KeyOf(1, 1, 5).SetBroadCastNumber(QStringLiteral("123456"));
    KeyOf(1, 1, 5).SetModifyFlag(RecordState::kModified);
    m_prompter->answerMsgBox(prompter::vbNo);
    Click(QStringLiteral("save"), kBroadCast);
    EXPECT_EQ(StoredCode(1, 1, 5), kNoDevice);
    // The flag survives the stopped save, so the edit still counts as unsaved for the next
    // attempt.
    EXPECT_EQ(KeyOf(1, 1, 5).ModifyFlag(), RecordState::kModified);
    EXPECT_FALSE(ModPublic::g_bOperating);

    // Answered Yes (both sides), the save goes on.
    m_prompter->answerMsgBox(prompter::vbYes).answerMsgBox(prompter::vbYes);
    Click(QStringLiteral("save"), kBroadCast);
    EXPECT_EQ(StoredCode(1, 1, 5), QStringLiteral("123456"));
}

TEST_F(BroadCastPaneFixture, FailedSaveRollsBackAndKeepsTheFlags)
{
    Load();
    Show(kBroadCast, 1, 1);
    KeyOf(1, 1, 1).SetBroadCastNumber(QStringLiteral("111111"));
    KeyOf(1, 1, 1).SetModifyFlag(RecordState::kModified);
    // The database refuses the write of key 90, the last of the panel.
    Exec(QStringLiteral("create trigger refuse_key90 before update on BroadCastinfo when new.KeyNo = 90 "
                        "begin select raise(abort, 'key 90 refused'); end"));

    // Key 90 was not edited, but its write still sets off the trigger, so the save writes
    // unchanged keys too.
    Click(QStringLiteral("save"), kBroadCast);
    // The save fails at the last key, and the old code in key 1's row shows that the whole panel
    // is written as one unit.
    EXPECT_EQ(StoredCode(1, 1, 1), kNoDevice);
    // The flags may be reset only once the whole write has succeeded; reset key by key, this edit
    // would look saved while its row still holds the old code.
    EXPECT_EQ(KeyOf(1, 1, 1).ModifyFlag(), RecordState::kModified);
    EXPECT_EQ(KeyOf(1, 1, 2).ModifyFlag(), RecordState::kUnchanged);
    EXPECT_TRUE(Lines().join(QLatin1Char('|')).contains(QStringLiteral("数据库错误:")));
}

TEST_F(BroadCastPaneFixture, SaveOfAControllerNeverStoredSavesTheWholeController)
{
    Load();
    Show(kBroadCast, 2, 1);
    // The rows do exist; this flag alone makes the driver treat the controller as never stored.
    m_driver->SetbSaved(false);
    // It lies in loop 1, panel 2, so it reaches the database only if the save covers more than the
    // panel on show.
    KeyOf(1, 2, 3).SetBroadCastNumber(QStringLiteral("271828")); // a key of another pane
    m_main->StatusBar->ClearHistory();
    Click(QStringLiteral("save"), kBroadCast);
    EXPECT_EQ(StoredCode(1, 2, 3), QStringLiteral("271828"));
    // The full save marks the controller as stored.
    EXPECT_EQ(m_driver->bSaved(), QVariant(true));
    EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
}

TEST_F(BroadCastPaneFixture, SaveOfALoopWithoutPanelsWritesNothing)
{
    Load();
    Show(kBroadCast, 1, 1);
    // Emptied after Show, so the pane is still up while the loop behind it has no panel left. The
    // save has to end quietly, with the bar and the status text reset.
    LoopOf(1).BroadCasts().Clear();
    Click(QStringLiteral("save"), kBroadCast);
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);
    EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
    EXPECT_TRUE(Lines().isEmpty());
}

} // namespace
