// The 740 family's hand-key, multi-line, controller-page and equation commands that work on the project
// (no panel): a 7400 new-standard controller loaded by the real driver into a real main window
// (constructed, not started) over a project database in a temporary program folder. The database
// writes run in transactions: an injected failure (a trigger that aborts a write) must leave database
// and project as they were.

#include "ClsControlInfoEn740.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "ComboBox.h"
#include "EquationListPane.h"
#include "WholeUpload.h"
#include "EquationText.h"
#include "FlexGrid.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "HandKeyBinding.h"
#include "ListView.h"
#include "MainTreeNode.h"
#include "ModPublic.h"
#include "OptionButton.h"
#include "ProjectWindowFixture.h"
#include "Recordset.h"
#include "TextBox.h"
#include "TreeView.h"

#include <gtest/gtest.h>

namespace
{
// The record's ControllerID and its address (the ID column) have different values, so a command
// that mixes up the two fails a test.
constexpr int kControllerId = 3;
constexpr int kAddress = 7;
const QString kTitle = QStringLiteral("提示");

// Builds a stored equation text: the number padded to three digits, a tab, then the converted
// text. Number 2 gives "002", a tab and the equation, and the editor test reads the number back
// with left(3).
QString Content(int n, const QString& real)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) + QStringLiteral("\t")
        + EquationText::GetContentFromRealContent(real);
}
// This text has no "37" in it and the gas text has. The refused-save test relies on that when it
// counts rows with LIKE '%37%'.
const QString kNormalReal = QStringLiteral("01000103=0100010305");
const QString kGasReal = QStringLiteral("01000103=0100013700");

// Gives every test a freshly loaded controller with known rows. The tests press toolbar buttons
// through the driver and then compare the driver's objects, the tables and the grids or tree,
// since a command can leave one of them behind the others.
class En740PaneCommandsTest : public ProjectWindowFixture
{
protected:
    void SetUp() override
    {
        ProjectWindowFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this check the
        // lines below would go on to use a main window that may not exist.
        if (HasFatalFailure())
            return;
        // The type names are global, so they are emptied before filling and again in TearDown.
        // Type 150 is QEL7400CH and 255 is QEL7400NCH; the controller page test finds the first of
        // them in the generated name.
        ModPublic::g_colControllerTypes.Clear();
        ModPublic::g_colControllerTypes.Add(QStringLiteral("QEL7400CH"), NumberKey(150));
        ModPublic::g_colControllerTypes.Add(QStringLiteral("QEL7400NCH"), NumberKey(255));
        AddRoot(*m_main->TVController, false);
        AddRoot(*m_main->TVZone, false);
        // The address list the start-up fills.
        for (int address = 1; address <= 255; ++address)
            m_main->CmbComtrolsAddress->AddItem(QString::number(address));
        // Loading comes last, when the type names, the tree roots and the address list are in
        // place.
        Load();
    }

    void TearDown() override
    {
        // The base teardown runs first, so the type names are still there while the project is
        // taken down.
        ProjectWindowFixture::TearDown();
        ModPublic::g_colControllerTypes.Clear();
    }

    // Gives up the fixture's own shared reference. The controller itself goes away only when no
    // other shared_ptr, such as one in the project's controller collection, still holds it.
    void ReleaseController() override { m_driver.reset(); }

    static int Rows(const QString& sql, const QVariantList& params = {}) { return Count(sql, params); }

    // Loops 1 and 2; loop 1: devices 1-3 (device 2 bound to key 5 of hand-key panel 2), hand-key panels 1
    // and 2 of 64 keys, multi-line panel 1; loop 2: multi-line panel 1; equations: two normal, one gas.
    void Load()
    {
        // The row stores type 150 with Principle 1, and the loaded controller has type
        // kType7400New, as the upload test asserts. The modify test gets back to 150 by choosing
        // the old standard.
        Exec(QStringLiteral("insert into controllerinfo (ControllerID, ID, ControllerType, Principle, "
                            "ControllerName, StartZone) values (?, ?, 150, 1, '主机', 1)"),
            { kControllerId, kAddress });
        for (int loop : { 1, 2 })
            Exec(QStringLiteral(
                     "insert into loopinfo (ControllerID, LoopNumber, Description) values (?, ?, '')"),
                { kControllerId, loop });
        // The codes run from 101001 to 101003. Device 2 alone has a binding: trayroad 1, traynum 2
        // and traycode 5 stand for loop 1, panel 2, key 5. Three zeros mean unbound.
        for (int a = 1; a <= 3; ++a)
            Exec(QStringLiteral(
                     "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
                     "RegisteredFlag, trayroad, traynum, traycode) values (?, 1, ?, ?, 2, 1, ?, ?, ?)"),
                { kControllerId, a, QStringLiteral("10100%1").arg(a), a == 2 ? 1 : 0, a == 2 ? 2 : 0,
                    a == 2 ? 5 : 0 });
        // Every key starts with the free code 000000, even key 5 of panel 2, so the binding of
        // device 2 is stored on the device's side only.
        for (int panel : { 1, 2 })
            for (int k = 1; k <= 64; ++k)
                Exec(QStringLiteral(
                         "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, DeviceNumber, "
                         "Devtype) values (?, ?, 1, ?, ?, '000000', 3)"),
                    { k, kControllerId, panel, k });
        // The loop number goes into the code, so no number occurs twice: key 3 is 200103 in loop 1
        // (3 + 100, four digits after "20") and 200203 in loop 2.
        for (int loop : { 1, 2 })
            for (int k = 1; k <= 14; ++k)
                Exec(QStringLiteral(
                         "insert into multikzinfo (ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzNumber, "
                         "MultiKzType) values (?, ?, 1, ?, ?, 3)"),
                    { kControllerId, loop, k,
                        QStringLiteral("20%1").arg(k + loop * 100, 4, 10, QLatin1Char('0')) });
        // EquationID counts separately for each EquationType: the normal list has 1 and 2, the gas
        // list has its own 1. The number 2 therefore occurs once in the table.
        Exec(QStringLiteral("insert into equationinfo (ControllerID, EquationID, EquationType, Content) "
                            "values (?, 1, 0, ?)"),
            { kControllerId, Content(1, kNormalReal) });
        Exec(QStringLiteral("insert into equationinfo (ControllerID, EquationID, EquationType, Content) "
                            "values (?, 2, 0, ?)"),
            { kControllerId, Content(2, kNormalReal) });
        Exec(QStringLiteral("insert into equationinfo (ControllerID, EquationID, EquationType, Content) "
                            "values (?, 1, 1, ?)"),
            { kControllerId, Content(1, kGasReal) });
        // The driver reads the rows here, so a test that inserts or changes rows later has to load
        // the controller again to see them in memory.
        m_driver = LoadController<ClsControlInfoEn740>(kControllerId);
    }

    // Calls the driver's toolbar handler directly with the button's key and the toolbar's name; no
    // widget event is involved.
    void Click(const QString& key, const QString& toolbar) { m_driver->TLBButtonClick(key, toolbar); }

    // Neither dereference is checked, so the loop must be in the collection; the same holds for
    // the device in DeviceOf.
    ClsLoopInfo& LoopOf(int loop) { return **m_driver->loops().Item(NumberKey(loop)); }
    ClsDevInfo& DeviceOf(int loop, int address) { return **LoopOf(loop).Devices().Item(NumberKey(address)); }

    // Finds a panel's node by its tag. The number is loop × 10 + panel, so 12 is panel 2 of loop
    // 1. Returns null when no node matches, which the delete tests use to see that a panel has
    // left the tree.
    ui::TreeNode* PanelNode(const QString& kind, int number)
    {
        for (ui::TreeNode* node : m_main->TVController->NodesInOrder()) {
            // The pointer form of any_cast gives null for a node whose tag is empty or of another
            // type, where the reference form would throw.
            const auto* tag = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
            if (tag && *tag && (*tag)->nodetype == kind && (*tag)->number == number)
                return node;
        }
        return nullptr;
    }

    // The equation list of the normal or gas list in the list grid, as the pane shows it.
    ui::FlexGrid& ShowEquations(bool gas)
    {
        m_main->OptionGas[gas ? 1 : 0]->SetValue(true);
        // The driver gets the list itself and not a copy, so a command on the shown list also
        // changes the normal or gas list. The delete test checks both views.
        m_driver->SetEquations(gas ? m_driver->GasEquationsRef() : m_driver->NormalEquationsRef());
        ui::FlexGrid& grid = *m_main->MSFEquationDetail;
        // Cuts the grid back to the heading and one blank row, so that nothing of a list shown
        // before remains.
        grid.SetRows(2);
        for (int c = 0; c < grid.Cols(); ++c)
            grid.SetTextMatrix(1, c, QString());
        int i = 0;
        for (const auto& e : m_driver->Equations()) {
            ++i;
            // The grid grows as rows are written and keeps an empty row at the end: two equations
            // give 4 rows, namely the heading, rows 1 and 2, and the empty row 3.
            EquationListPane::WriteRow(grid, e->Content(), i, i, false, 3);
        }
        // The driver's commands work on the bound detail grid, so the binding has to be made
        // before a toolbar click.
        m_driver->m_detail.m_MSFDetailGrid.bind(&grid);
        return grid;
    }

    // The hand-key pane of panel node `number` (loop × 10 + panel), as a tree click shows it.
    void ShowHandKeys(int number)
    {
        // Number 11 is loop 1, panel 1. The integer division below recovers the loop, which holds
        // for panel numbers up to 9. The current node and loop are set before the container is
        // shown.
        auto tag = std::make_shared<ClsNodeType>();
        tag->SetNodeType(QStringLiteral("HANDKEYS"), m_driver, static_cast<std::int16_t>(number));
        ModPublic::g_curNode = tag;
        ModPublic::g_curLoop = *m_driver->loops().Item(NumberKey(number / 10));
        m_driver->SetContainer(QStringLiteral("HANDKEYS"), tag);
    }

    // Shared with the project. Tests that load the controller again replace it, and references
    // taken from the earlier object must not be used after that.
    std::shared_ptr<ClsControlInfoEn740> m_driver;
};

// Refuses the row numbered 2 and lets the others in, so the save fails part-way through its
// inserts. It must be created after Load, which inserts such a row itself.
const char* const kAbortEquationThree = "create trigger abort_equation after insert on equationinfo "
                                        "when new.EquationID = 2 begin select raise(abort, 'injected'); end";
// Blocks changes to device rows while statements on other tables still succeed. Deleting a bound
// panel therefore fails at the step that clears the device's binding.
const char* const kAbortDeviceUpdate = "create trigger abort_device before update on deviceinfo "
                                       "begin select raise(abort, 'injected'); end";
} // namespace

// ---- equation list save and delete ---------------------------------------------------------------

TEST_F(En740PaneCommandsTest, EquationSaveReplacesBothListsInOneTransaction)
{
    ShowEquations(false);
    (*m_driver->NormalEquations().Item(1))->SetContent(Content(1, QStringLiteral("01000203=0100020305")));
    Click(QStringLiteral("save"), QStringLiteral("TLBEquationDetail"));
    // Two normal equations and one gas equation remain. A save that added without deleting would
    // give more rows, and one that dropped the list not shown would give fewer.
    EXPECT_EQ(
        Rows(QStringLiteral("select * from equationinfo where controllerid = ?"), { kControllerId }), 3);
    // Equation 1 was the only one edited, so exactly one normal row may carry the new text.
    EXPECT_EQ(
        Rows(QStringLiteral("select * from equationinfo where controllerid = ? and EquationType = 0 and "
                            "Content like '%01000203%'"),
            { kControllerId }),
        1);
    // The busy flag has to be down again when a command returns, after a success as well as after
    // a failure or a refusal.
    EXPECT_FALSE(ModPublic::g_bOperating);
}

TEST_F(En740PaneCommandsTest, EquationSaveThatFailsLeavesTheStoredEquations)
{
    ShowEquations(false);
    // The trigger is set only now, so that it can hit nothing but the save.
    Exec(QString::fromLatin1(kAbortEquationThree));
    (*m_driver->NormalEquations().Item(1))->SetContent(Content(1, QStringLiteral("01000203=0100020305")));
    Click(QStringLiteral("save"), QStringLiteral("TLBEquationDetail"));
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误:"))) << FrmMsgBox::Text().toStdString();
    // Nothing deleted, nothing half-written.
    EXPECT_EQ(
        Rows(QStringLiteral("select * from equationinfo where controllerid = ?"), { kControllerId }), 3);
    // The edited text may not be anywhere in the table. Together with the count of three this
    // shows that both the delete and the inserts were rolled back.
    EXPECT_EQ(Rows(QStringLiteral("select * from equationinfo where Content like '%01000203%'")), 0);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

TEST_F(En740PaneCommandsTest, EquationSaveRefusedByTheGasRuleRemovesNothing)
{
    ui::FlexGrid& grid = ShowEquations(false);
    (*m_driver->NormalEquations().Item(2))->SetContent(Content(2, kGasReal));
    grid.SetRow(1);
    // The scripted answer also fixes the message text. It names equation 2, the one that got the
    // gas content, although row 1 is selected, so the rule looks at the whole list and not at the
    // selection.
    m_prompter->answerMsgBox(QStringLiteral("联动公式 2 不能包含气体设备"), prompter::vbOK);
    Click(QStringLiteral("save"), QStringLiteral("TLBEquationDetail"));
    EXPECT_EQ(m_prompter->shown().back().title, QStringLiteral("QelCfg"));
    EXPECT_EQ(m_driver->NormalEquations().Count(), 2);
    // The heading, two equations and the empty row: the refused equation stays in the grid, where
    // the user can correct it.
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(
        Rows(QStringLiteral("select * from equationinfo where Content like '%37%'")), 1); // the gas one only
}

TEST_F(En740PaneCommandsTest, EquationDeleteRenumbersAndPassesOverTheEmptyRow)
{
    ui::FlexGrid& grid = ShowEquations(false);
    // The selection runs from Row to RowSel, here rows 1 to 3. The last of them holds no equation,
    // and the command must pass over it.
    grid.SetRow(1);
    grid.SetRowSel(3); // equation 1, equation 2 and the empty row
    Click(QStringLiteral("delete"), QStringLiteral("TLBEquationDetail"));
    EXPECT_EQ(m_driver->NormalEquations().Count(), 0);
    // What remains is the heading and one empty row.
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(m_driver->Equations().Count(), 0);

    ShowEquations(true);
    EXPECT_EQ(m_driver->GasEquations().Count(), 1); // the other list is untouched
}

// ---- equation editor -----------------------------------------------------------------------------

TEST_F(En740PaneCommandsTest, EditorAddInsertsBelowTheSelectedEquationAndRenumbers)
{
    // The left grid takes the conditions and the right one the actions. Column 1 holds the device
    // text and column 2 the relation sign or the action's value.
    ui::FlexGrid& list = ShowEquations(false);
    ui::FlexGrid& cond = *m_main->MSFGridEquationInfor;
    ui::FlexGrid& act = *m_main->MSFGridEquationInforRight;
    cond.SetCols(3);
    act.SetCols(3);
    cond.SetRows(2);
    cond.SetTextMatrix(1, 1, QStringLiteral("01000503"));
    cond.SetTextMatrix(1, 2, QStringLiteral("+")); // dropped: last condition row
    act.SetRows(2);
    act.SetTextMatrix(1, 1, QStringLiteral("01000603"));
    act.SetTextMatrix(1, 2, QStringLiteral("7"));
    // The mode text has a leading space, which does not appear in the finished equation.
    m_main->ComboActionMode->SetText(QStringLiteral(" =x"));
    list.SetRow(1);
    Click(QStringLiteral("add"), QStringLiteral("TLBEquationInfor"));
    EXPECT_EQ(cond.TextMatrix(1, 2).value_or(QString()), QString());
    ASSERT_EQ(m_driver->NormalEquations().Count(), 3);
    // The new equation goes below selected row 1 and takes number 2, so the former equation 2
    // becomes 3.
    const ClsEquationInfo& added = **m_driver->NormalEquations().Item(NumberKey(2));
    // The parts join in order: the condition 01000503, the mode =x, the action 01000603 and its
    // value 7 padded to 07. The plus sign of the last condition is left out because nothing
    // follows it.
    EXPECT_EQ(added.GetRealContent(), QStringLiteral("01000503=x0100060307"));
    EXPECT_EQ(added.Content().left(3), QStringLiteral("002"));
    EXPECT_EQ(list.Row(), 2);
    EXPECT_EQ(list.TextMatrix(3, 0).value_or(QString()), QStringLiteral("3"));
    // Equation 1 is flagged too, although its number stays the same: after an insertion the whole
    // list counts as changed.
    for (const auto& e : m_driver->NormalEquations())
        EXPECT_EQ(e->ModifyFlag(), 1);
    EXPECT_TRUE(ModPublic::g_bModified);
}

TEST_F(En740PaneCommandsTest, EditorRefusalShowsItsTitleAndChangesNothing)
{
    ShowEquations(false);
    ui::FlexGrid& cond = *m_main->MSFGridEquationInfor;
    cond.SetCols(3);
    cond.SetRows(3);
    cond.SetTextMatrix(1, 1, QStringLiteral("01000503"));
    // A condition follows in row 2, so row 1 needs a relation sign. On the last row a sign is not
    // needed and is even removed, as the add test shows.
    cond.SetTextMatrix(1, 2, QString());
    cond.SetTextMatrix(2, 1, QStringLiteral("01000603"));
    m_prompter->answerMsgBox(QStringLiteral("在第1行输入关系符号"), prompter::vbOK);
    // Holding the old list keeps it alive, so a newly made list could not have the same address.
    // The equal pointers below then prove that the list was not replaced.
    const std::shared_ptr<EquationList> before = m_driver->NormalEquationsRef();
    Click(QStringLiteral("modify"), QStringLiteral("TLBEquationInfor"));
    // The editor's refusal has an empty title, unlike the list save's refusal, which shows QelCfg.
    EXPECT_EQ(m_prompter->shown().back().title, QString());
    EXPECT_EQ(m_driver->NormalEquationsRef(), before);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

TEST_F(En740PaneCommandsTest, InsertDeviceDoesNothingBeforeAMousePress)
{
    ShowEquations(false);
    ui::FlexGrid& cond = *m_main->MSFGridEquationInfor;
    // Empty tags on both grids stand for the state before a mouse press, when there is no grid to
    // insert into.
    cond.SetTag(QString());
    m_main->MSFGridEquationInforRight->SetTag(QString());
    const int rows = cond.Rows();
    Click(QStringLiteral("insertdevice"), QStringLiteral("TLBEquationInfor"));
    EXPECT_EQ(cond.Rows(), rows);
    // With "1" on the left grid and "0" on the right, the same click adds one row to the left
    // grid.
    cond.SetTag(QStringLiteral("1"));
    m_main->MSFGridEquationInforRight->SetTag(QStringLiteral("0"));
    Click(QStringLiteral("insertdevice"), QStringLiteral("TLBEquationInfor"));
    EXPECT_EQ(cond.Rows(), rows + 1);
}

// ---- hand-key panel delete -----------------------------------------------------------------------

TEST_F(En740PaneCommandsTest, HandKeyPanelDeleteClearsBindingsInOneTransaction)
{
    ui::TreeNode* node = PanelNode(NodeKind::HandKeys, 12);
    ASSERT_NE(node, nullptr);
    // The delete command takes its panel from the tree's selection, so the node is selected first.
    m_main->TVController->SetSelectedItem(node);
    Click(QStringLiteral("delete"), QStringLiteral("TLBHandKeyDetail"));
    EXPECT_EQ(Rows(QStringLiteral("select * from keyinfo where controllerid = ? and panelnum = 2"),
                  { kControllerId }),
        0);
    EXPECT_EQ(LoopOf(1).handkeys().Count(), 1);
    // The binding has to go on both sides, in the loaded device and in its row. Otherwise device 2
    // would point to a key that no longer exists.
    EXPECT_EQ(DeviceOf(1, 2).traycode(), 0);
    EXPECT_EQ(Rows(QStringLiteral("select * from deviceinfo where controllerid = ? and traycode = 5"),
                  { kControllerId }),
        0);
    // The node is looked up again, since the pointer from before the delete must not be used any
    // more.
    EXPECT_EQ(PanelNode(NodeKind::HandKeys, 12), nullptr);
}

TEST_F(En740PaneCommandsTest, HandKeyPanelDeleteThatFailsKeepsPanelAndBindings)
{
    Exec(QString::fromLatin1(kAbortDeviceUpdate));
    ui::TreeNode* node = PanelNode(NodeKind::HandKeys, 12);
    ASSERT_NE(node, nullptr);
    m_main->TVController->SetSelectedItem(node);
    Click(QStringLiteral("delete"), QStringLiteral("TLBHandKeyDetail"));
    // The trigger does not stop a delete from keyinfo, so the 64 rows are there because the
    // transaction took back whatever was done before the failure.
    EXPECT_EQ(Rows(QStringLiteral("select * from keyinfo where controllerid = ? and panelnum = 2"),
                  { kControllerId }),
        64);
    // The objects in memory must match the tables after the rollback: two panels, and device 2
    // still at panel 2, key 5.
    EXPECT_EQ(LoopOf(1).handkeys().Count(), 2);
    EXPECT_EQ(DeviceOf(1, 2).traycode(), 5);
    EXPECT_EQ(DeviceOf(1, 2).traynum(), 2);
    EXPECT_NE(PanelNode(NodeKind::HandKeys, 12), nullptr);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// ---- hand-key save and the device save's key pass --------------------------------------------------

// Saving a panel of empty keys binds no device: the free code names none, so the unconfigured devices
// of the loop stay unbound, in memory and in the database. The save binds nothing itself: a binding made
// in the act is written with both its ends.
TEST_F(En740PaneCommandsTest, HandKeySaveBindsNoDeviceToAnEmptyKey)
{
    // These devices have the same code 000000 as the empty keys. A save that paired devices and
    // keys by equal code would bind them.
    for (int a : { 4, 5 })
        Exec(QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
                            "RegisteredFlag, trayroad, traynum, traycode) values (?, 1, ?, '000000', 3, 0, 0, 0, 0)"),
            { kControllerId, a });
    // Loaded again with the rows above: the controller loaded before goes first.
    ModPublic::g_colControllers.Remove(NumberKey(kControllerId));
    m_driver = LoadController<ClsControlInfoEn740>(kControllerId);
    ShowHandKeys(11);
    Click(QStringLiteral("save"), QStringLiteral("TLBHandKeyDetail"));
    for (int a : { 4, 5 }) {
        SCOPED_TRACE(a);
        EXPECT_EQ(DeviceOf(1, a).traycode(), 0);
        EXPECT_EQ(DeviceOf(1, a).traynum(), 0);
        EXPECT_EQ(DeviceOf(1, a).trayroad(), 0);
    }
    EXPECT_EQ(Rows(QStringLiteral("select * from deviceinfo where controllerid = ? and traycode <> 0"),
                  { kControllerId }),
        1); // device 2, bound to key 5 of panel 2 before
    // A device bound to a key in the act (as the key pane's typing binds it): the save writes both ends.
    ClsKeyInfo& key = **(*LoopOf(1).handkeys().Item(1))->Item(NumberKey(7));
    // The rest of the test depends on this binding, so a refused bind ends it here.
    ASSERT_TRUE(HandKeyBinding(*m_driver).Bind(DeviceOf(1, 3), key));
    ShowHandKeys(11);
    Click(QStringLiteral("save"), QStringLiteral("TLBHandKeyDetail"));
    // The device's end: device 3 now names key 7. The next check reads the key's end, which must
    // carry the device's code 101003.
    EXPECT_EQ(Value(QStringLiteral("select traycode from deviceinfo where controllerid = ? and onecode = 3"),
                  QStringLiteral("traycode"), { kControllerId })
                  .toInt(),
        7);
    EXPECT_EQ(Value(QStringLiteral("select DeviceNumber from keyinfo where controllerid = ? and panelnum = 1 "
                                   "and KeyNum = 7"),
                  QStringLiteral("DeviceNumber"), { kControllerId })
                  .toString(),
        QStringLiteral("101003"));
    // The second save must leave the free devices alone as well, now that the panel holds a bound
    // key.
    EXPECT_EQ(DeviceOf(1, 4).traycode(), 0);
}

// A bound device's code edited (the key follows it, as the grid's edit lets it): the device save writes
// the key and gives a key without a description the device's; a device at the free code releases no key.
TEST_F(En740PaneCommandsTest, DeviceSaveSyncsTheBoundKeysCodeTypeAndEmptyDescription)
{
    Exec(QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, "
                        "RegisteredFlag, Description) values (?, 1, 4, '000000', 5, 0, '')"),
        { kControllerId });
    // Key 9 of panel 1: no device, but a type other than the released key's 3.
    Exec(QStringLiteral("update keyinfo set Devtype = 5 where controllerid = ? and panelnum = 1 and KeyNum = 9"),
        { kControllerId });
    // Loaded again with the rows above: the controller loaded before goes first.
    ModPublic::g_colControllers.Remove(NumberKey(kControllerId));
    m_driver = LoadController<ClsControlInfoEn740>(kControllerId);
    ClsDevInfo& bound = DeviceOf(1, 2);
    bound.SetDeviceNumber(QStringLiteral("102002"));
    bound.SetDescription(QStringLiteral("一楼大厅"));
    bound.SetModifyFlag(2);
    // Called after the new code is set, because the key takes its code from the device. The bound
    // key is number 5 of panel 2, which is where the checks below look.
    HandKeyBinding(*m_driver).FollowDevice(bound);
    ModPublic::g_curLoop = *m_driver->loops().Item(NumberKey(1));
    auto tag = std::make_shared<ClsNodeType>();
    // The device pane belongs to the loop's node: the tag has the type LOOP and the number 1,
    // while the container is called DEVICES.
    tag->SetNodeType(QStringLiteral("LOOP"), m_driver, 1);
    m_driver->SetContainer(QStringLiteral("DEVICES"), tag);
    Click(QStringLiteral("save"), QStringLiteral("TLBDevicesDetail"));
    const QString key = QStringLiteral("select * from keyinfo where controllerid = ? and panelnum = ? and KeyNum = ?");
    EXPECT_EQ(Value(key, QStringLiteral("DeviceNumber"), { kControllerId, 2, 5 }).toString(),
        QStringLiteral("102002"));
    EXPECT_EQ(Value(key, QStringLiteral("Description"), { kControllerId, 2, 5 }).toString(),
        QStringLiteral("一楼大厅"));
    // Device 4 and key 9 both have the code 000000. If the save took that for a binding and
    // released the key, its type would go from 5 to 3; it must stay 5 in the table and in memory.
    EXPECT_EQ(Value(key, QStringLiteral("Devtype"), { kControllerId, 1, 9 }).toInt(), 5);
    EXPECT_EQ((*(*LoopOf(1).handkeys().Item(1))->Item(NumberKey(9)))->Devtype(), 5);
}

// ---- multi-line check and save -------------------------------------------------------------------

TEST_F(En740PaneCommandsTest, MultiKzCheckReportsTheSameKeyInAnotherLoop)
{
    // Key 3 of panel 1 in loop 2 gets the number and type of key 3 of panel 1 in loop 1.
    MultiKzPanel& loop1 = **LoopOf(1).MultiKzs()->Item(1);
    // Both keys already have type 3, so copying the number 200103 over 200203 is enough to make
    // them the same device.
    MultiKzPanel& loop2 = **LoopOf(2).MultiKzs()->Item(1);
    (*loop2.Item(NumberKey(3)))->SetMultiKzNumber((*loop1.Item(NumberKey(3)))->MultiKzNumber());
    ModPublic::g_curLoop = *m_driver->loops().Item(NumberKey(1));
    auto tag = std::make_shared<ClsNodeType>();
    tag->SetNodeType(QStringLiteral("MULTIKZ"), m_driver, 11);
    ModPublic::g_curNode = tag;
    m_prompter->answerMsgBox(prompter::vbYes);
    Click(QStringLiteral("check"), QStringLiteral("TLBMultiKzDetail"));
    // The pair is reported once, from the side of the current loop, and not a second time from the
    // side of loop 2.
    ASSERT_EQ(m_prompter->shown().size(), 1u);
    EXPECT_EQ(m_prompter->shown()[0].text,
        QStringLiteral(
            "在回路1中第1号盘第3号设备:200103与在回路2中第1号盘第3号设备:200103设备相同，继续吗?"));
}

TEST_F(En740PaneCommandsTest, MultiKzSaveAnsweredNoWritesNothing)
{
    MultiKzPanel& loop1 = **LoopOf(1).MultiKzs()->Item(1);
    (*loop1.Item(NumberKey(4)))->SetMultiKzNumber(QStringLiteral("101001"));
    (*loop1.Item(NumberKey(4)))->SetMultiKzType(2); // the number and type of device 1
    (*loop1.Item(NumberKey(5)))->SetDescription(QStringLiteral("改过"));
    ModPublic::g_curLoop = *m_driver->loops().Item(NumberKey(1));
    auto tag = std::make_shared<ClsNodeType>();
    tag->SetNodeType(QStringLiteral("MULTIKZ"), m_driver, 11);
    ModPublic::g_curNode = tag;
    ui::FlexGrid& grid = *m_main->MSFGridMultiKzDetail;
    // One heading row and a row for each of the 14 keys.
    grid.SetRows(15);
    grid.SetTextMatrix(1, 2, QStringLiteral("1"));
    m_driver->m_detail.m_MSFDetailGrid.bind(&grid);
    // The duplicate of device 1 at key 4 raises the question, and No abandons the save.
    m_prompter->answerMsgBox(prompter::vbNo);
    Click(QStringLiteral("save"), QStringLiteral("TLBMultiKzDetail"));
    // Key 5 has nothing to do with the duplicate, yet its new description is not written either:
    // the answer stops the whole panel and not just the key in question.
    EXPECT_EQ(Rows(QStringLiteral("select * from multikzinfo where Description = '改过'")), 0);
    EXPECT_EQ(Rows(QStringLiteral("select * from multikzinfo where MultiKzNumber = '101001'")), 0);
    EXPECT_FALSE(ModPublic::g_bOperating);
}

// ---- controller page -----------------------------------------------------------------------------

TEST_F(En740PaneCommandsTest, ModifyTakesThePageAndShowsTheNewModel)
{
    m_main->CmbComtrolsAddress->SetText(QStringLiteral("9"));
    m_main->TxtControlsName->SetText(QString());
    m_main->TextStartZone->SetText(QStringLiteral("0"));
    // The loaded type is 255, and the old standard turns it into 150, whose model name the later
    // checks expect.
    m_main->CmbControlsPrinciple->SetText(QStringLiteral("旧国标"));
    Click(QStringLiteral("modify"), QStringLiteral("TLBControllerInfor"));
    EXPECT_EQ(m_driver->ID, 9);
    EXPECT_EQ(m_driver->ControllerType(), 150);
    // An empty name is replaced by a generated one: the address in two digits, an underscore and
    // the name of the new type. Address 9 with type 150 gives 09_QEL7400CH.
    EXPECT_EQ(m_driver->ControllerName(), QStringLiteral("09_QEL7400CH"));
    EXPECT_EQ(m_main->TxtControlsName->Text(), QStringLiteral("09_QEL7400CH"));
    EXPECT_TRUE(ModPublic::g_bModified);
    ui::ListItem* row = m_main->LVControlsDetail->Item(1);
    ASSERT_NE(row, nullptr);
    // The list row has to follow the change too, with the new address as its text and the new
    // model in its column.
    EXPECT_EQ(row->Text(), QStringLiteral("9"));
    EXPECT_EQ(row->SubItem(2), QStringLiteral("QEL7400CH"));
}

TEST_F(En740PaneCommandsTest, ModifyRefusesTheAddressOfAnotherController)
{
    auto other = std::make_shared<ClsControlInfoEn740>();
    other->SetControllerID(4);
    other->ID = 12;
    // The collection is keyed by ControllerID, here 4, so its key does not reveal that address 12
    // is taken. The refusal depends on the ID field of the other controller.
    ModPublic::g_colControllers.Add(other, NumberKey(4));
    m_main->CmbComtrolsAddress->SetText(QStringLiteral("12"));
    m_main->TextStartZone->SetText(QStringLiteral("0"));
    m_prompter->answerMsgBox(QStringLiteral("这个控制器已经存在"), prompter::vbOK);
    Click(QStringLiteral("modify"), QStringLiteral("TLBControllerInfor"));
    EXPECT_EQ(m_driver->ID, kAddress);
    // The refusal also puts the controller's own address back into the box, so the page does not
    // go on showing 12.
    EXPECT_EQ(m_main->CmbComtrolsAddress->Text(), QString::number(kAddress));
    EXPECT_FALSE(ModPublic::g_bModified);
}

TEST_F(En740PaneCommandsTest, ModifyRefusesACharacterThePanelCannotShow)
{
    const QString nameBefore = m_driver->ControllerName();
    m_main->CmbComtrolsAddress->SetText(QStringLiteral("9"));
    m_main->TextStartZone->SetText(QStringLiteral("0"));
    m_main->TxtControlsName->SetText(QStringLiteral("主机"));
    // The last character is the one refused. The address and the name on the page are valid, which
    // shows that one bad field keeps the others from being taken.
    m_main->TxtControlsDescription->SetText(QStringLiteral("大厅한"));
    m_prompter->answerMsgBox(QStringLiteral("字符“한”(U+D55C)不能下载到控制器: 控制器的字符集中没有它"), prompter::vbOK);
    Click(QStringLiteral("modify"), QStringLiteral("TLBControllerInfor"));
    // Nothing is taken; the box keeps the rest of its text for the next try.
    EXPECT_EQ(m_driver->ID, kAddress);
    EXPECT_EQ(m_driver->ControllerName(), nameBefore);
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_FALSE(ModPublic::g_bOperating);
    EXPECT_EQ(m_main->TxtControlsDescription->Text(), QStringLiteral("大厅"));

    // No answer is scripted this time. The refused character has left the box, so the same click
    // now takes the address, the name and the shortened description.
    Click(QStringLiteral("modify"), QStringLiteral("TLBControllerInfor"));
    EXPECT_EQ(m_driver->ID, 9);
    EXPECT_EQ(m_driver->ControllerName(), QStringLiteral("主机"));
    EXPECT_EQ(m_driver->Description(), QStringLiteral("大厅"));
}

// ---- whole upload: loop creation -----------------------------------------------------------------

TEST_F(En740PaneCommandsTest, UploadFromTheControllerListPutsNewLoopsUnderTheController)
{
    // A controller without loops; the upload runs from the controller list (the root selected) and
    // holds the tool as every command does.
    m_driver->loops().Clear();
    ModPublic::g_curController = m_driver;
    // With the root selected, the new loops cannot get their parent from the selection; they have
    // to find the node of the controller being uploaded.
    m_main->TVController->SetSelectedItem(m_main->TVController->Node(QStringLiteral("ROOT")));
    // Empties the message text, so that the search for the busy line at the end covers this upload
    // alone.
    FrmMsgBox::Unload();
    // CreateUploadLoops is called directly and not through a command, so the test raises and
    // lowers the busy flag itself.
    ModPublic::g_bOperating = true;
    WholeUpload(*m_driver).CreateUploadLoops(2);
    ModPublic::g_bOperating = false;

    std::vector<ui::TreeNode*> loopNodes;
    for (int n : { 1, 2 }) {
        SCOPED_TRACE(n);
        // The loop keeps its tree node behind a wrapper. The cast gives null for any other kind of
        // wrapper, and the assertion stops before it is used.
        const auto* wrapped = dynamic_cast<const MainTreeNode*>(LoopOf(n).treenode().get());
        ASSERT_NE(wrapped, nullptr);
        ui::TreeNode* node = wrapped->Node();
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->Parent(), nullptr);
        EXPECT_EQ(node->Parent()->Key(), QStringLiteral("key3CONTROLLER3"));
        loopNodes.push_back(node);
    }
    // The loop menu's commands that give a new controller's first loop its first hand-key and (a type of
    // the newer standard) multi-line panel are not run while the upload holds the tool (no busy line):
    // the upload makes only the panels the panel holds.
    ASSERT_EQ(m_driver->ControllerType(), ClsControlInfo::kType7400New);
    for (int n : { 1, 2 }) {
        SCOPED_TRACE(n);
        EXPECT_EQ(LoopOf(n).handkeys().Count(), 0);
        // A new loop has a multi-line collection that is empty, not a missing one. It is asserted
        // first because the next line dereferences it.
        ASSERT_NE(LoopOf(n).MultiKzs(), nullptr);
        EXPECT_EQ(LoopOf(n).MultiKzs()->Count(), 0);
        EXPECT_EQ(loopNodes[n - 1]->Children(), 0);
    }
    EXPECT_EQ(FrmMsgBox::Text().count(QStringLiteral("正在进行操作，请等候...")), 0)
        << FrmMsgBox::Text().toStdString();
}

TEST_F(En740PaneCommandsTest, UploadCreatesEachMissingLoopByNumber)
{
    // Loops 1 and 2 exist; remove loop 2 so that 1 and 3 are known.
    auto loop3 = *m_driver->loops().Item(NumberKey(2));
    // The collection's key does not follow SetLoopNumber, so the loop is removed under 2 and added
    // again under 3. The shared pointer keeps it alive in between.
    m_driver->loops().Remove(NumberKey(2));
    loop3->SetLoopNumber(3);
    m_driver->loops().Add(loop3, NumberKey(3));
    m_driver->ID = 12;
    // The argument is the highest loop number and not a count of loops to add: with 1 and 3
    // present, 4 creates just 2 and 4.
    WholeUpload(*m_driver).CreateUploadLoops(4);
    ASSERT_TRUE(m_driver->loops().Contains(NumberKey(2)));
    ASSERT_TRUE(m_driver->loops().Contains(NumberKey(4)));
    EXPECT_EQ(m_driver->loops().Count(), 4);
    // The same object is still there, so a loop that exists is neither replaced nor filled again.
    EXPECT_EQ(*m_driver->loops().Item(NumberKey(3)), loop3);
    ClsLoopInfo& loop2 = LoopOf(2);
    EXPECT_EQ(loop2.ModifyFlag(), 1);
    ASSERT_EQ(loop2.Devices().Count(), 242);
    const ClsDevInfo& d = **loop2.Devices().Item(NumberKey(7));
    // One digit for the address, two for the loop and three for the device. Address 12 does not
    // fit one digit and appears as 9, so loop 2, device 7 gives 902007; address 3 stands as it is
    // and gives 302017 below.
    EXPECT_EQ(d.DeviceNumber(), QStringLiteral("902007"));
    EXPECT_FALSE(d.RegisteredFlag());
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_EQ(WholeUpload::PlaceholderDeviceNumber(3, 2, 17), QStringLiteral("302017"));
}
