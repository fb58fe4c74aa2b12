// What the project holds survives the commands that read it again or delete part of it, in every
// family: a re-read whose database read fails keeps the list on show (and what a save writes), stored
// panels show at their own numbers, a deleted panel leaves none of its rows, and the device save brings
// a bound key up to date as its family does.
#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "FamilyPanesFixture.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "LoadedController.h"
#include "ModPublic.h"
#include "PopupRecorder.h"

#include <gtest/gtest.h>

namespace
{
class StoredRowsKeptTest : public FamilyPanesFixture
{
protected:
    void Press(ui::TreeNode* node, ui::TreeView* tree = nullptr)
    {
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(userinput::PressTreeNode(tree ? *tree : *m_main->TVController, node), QString());
    }
    void Press(ui::Toolbar* bar, const char* key)
    {
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(userinput::PressToolbarButton(*bar, QString::fromLatin1(key))) << key;
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
    static void Exec(const QString& sql)
    {
        QString error;
        ASSERT_TRUE(ModPublic::g_objDatabase().Execute(sql, {}, &error)) << error.toStdString();
    }
    // The table is out of reach while `hidden` is true (its reads fail as a damaged file's would).
    static void Hide(const char* table, bool hidden)
    {
        const QString name = QString::fromLatin1(table);
        Exec(hidden ? QStringLiteral("alter table %1 rename to %1_away").arg(name)
                    : QStringLiteral("alter table %1_away rename to %1").arg(name));
    }
    static QString Count(const QString& where) { return Stored(QStringLiteral("select count(*) from ") + where); }
    // The node of kind `kind` of controller `id` with the node number `number`.
    ui::TreeNode* NodeNumbered(int id, const QString& kind, int number) const
    {
        for (ui::TreeNode* node : NodesOf(id)) {
            const auto* tag = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
            if (tag && *tag && (*tag)->number == number && (*tag)->nodetype == kind)
                return node;
        }
        return nullptr;
    }
    // The broadcast or telephone panel node of controller `id` with the node number `number`.
    ui::TreeNode* PanelNodeNumbered(int id, int number) const
    {
        for (ui::TreeNode* node : NodesOf(id)) {
            const auto* tag = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
            if (tag && *tag && (*tag)->number == number
                && ((*tag)->nodetype == QStringLiteral("BROADCAST") || (*tag)->nodetype == QStringLiteral("TELEPHONE")))
                return node;
        }
        return nullptr;
    }
    // The grid's first-column texts of its data rows.
    static QStringList FirstColumn(const ui::FlexGrid& grid)
    {
        QStringList texts;
        for (int r = 1; r < grid.Rows(); ++r)
            texts << Cell(grid, r, 0);
        return texts;
    }
};

const QString kSure = QStringLiteral("确定吗?");
} // namespace

// A zone or equation "refresh" whose read of the stored list fails leaves the list, the grid and the
// zone nodes as they were; the save after it writes them back, so no stored row is lost.
TEST_F(StoredRowsKeptTest, AFailedReReadKeepsTheListAndTheSaveAfterItKeepsTheRows)
{
    Start();
    if (HasFatalFailure())
        return;
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        const auto controller = LoadedController<ClsControlInfo>(f.id);
        ASSERT_NE(controller, nullptr);

        ui::TreeNode* zones = m_main->TVZone->Node(QStringLiteral("key%1ZONES%1").arg(f.id));
        Press(zones, m_main->TVZone);
        const QStringList shownZones = FirstColumn(*m_main->MSFGridZoneDetail);
        ASSERT_EQ(shownZones.value(0), QStringLiteral("1"));
        FrmMsgBox::Unload();
        Hide("zoneinfo", true);
        m_prompter->answerMsgBox(kSure, prompter::vbYes);
        Press(m_main->TLBZoneDetail, "refresh");
        Hide("zoneinfo", false);
        EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误:"))) << "the failed read is told";
        EXPECT_EQ(FirstColumn(*m_main->MSFGridZoneDetail), shownZones);
        EXPECT_EQ(controller->zones().Count(), 1);
        EXPECT_NE(m_main->TVZone->Node(QStringLiteral("key%1ZONE1").arg(f.id)), nullptr);
        Press(m_main->TLBZoneDetail, "Save");
        EXPECT_EQ(Count(QStringLiteral("zoneinfo where ControllerID = %1 and ZoneNumber = 1").arg(f.id)),
            QStringLiteral("1"));

        ui::TreeNode* equations = NodeOfKind(f.id, QStringLiteral("EQUATIONS"));
        if (!equations)
            continue; // the family keeps no equations
        Press(equations);
        const QStringList shownEquations = FirstColumn(*m_main->MSFEquationDetail);
        ASSERT_EQ(shownEquations.value(0), QStringLiteral("1"));
        FrmMsgBox::Unload();
        Hide("equationinfo", true);
        m_prompter->answerMsgBox(kSure, prompter::vbYes);
        Press(m_main->TLBEquationDetail, "refresh");
        Hide("equationinfo", false);
        EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误:")));
        EXPECT_EQ(FirstColumn(*m_main->MSFEquationDetail), shownEquations);
        const int kept = controller->Equations().Count();
        EXPECT_EQ(kept, 1);
        Press(m_main->TLBEquationDetail, "save");
        EXPECT_EQ(Count(QStringLiteral("equationinfo where ControllerID = %1").arg(f.id)), QStringLiteral("1"));
    }
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
}

// Stored panels with a gap in their numbers show at their own numbers: the rows of hand-key panel 3,
// multi-line panel 3 and a telephone panel 2 of a loop without panel 1 are shown, kept by the saves and
// not written over by a panel added later; a panel number no panel can have is named, not dropped
// without a word.
TEST_F(StoredRowsKeptTest, StoredPanelsShowAtTheirOwnNumbers)
{
    struct Case {
        int id;
        bool multiKz; // the family has multi-line and broadcast/telephone panels on every loop
    };
    const Case cases[] = { { 1, true }, { 2, true } };
    QStringList extra;
    for (const Case& c : cases)
        extra << Key(c.id, 1, 3, 1, 3, "300301") << MultiKz(c.id, 1, 3, 1, 3, "300302") << Loop(c.id, 2, "二号")
              << BroadCastKey(c.id, 2, 2, 1, 14, "300303") << Key(c.id, 1, 12, 1, 3, "301201");
    Start(extra);
    if (HasFatalFailure())
        return;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto controller = LoadedController<ClsControlInfo>(c.id);
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("回路 1 手动盘 12 的盘号无效，没有调入")))
            << FrmMsgBox::Text().toStdString();

        ui::TreeNode* loopNode = NodeNumbered(c.id, QStringLiteral("LOOP"), 1);
        ASSERT_NE(loopNode, nullptr);
        QStringList panelNodes;
        for (ui::TreeNode* n = loopNode->Child(); n; n = n->Next())
            panelNodes << n->Text();
        EXPECT_TRUE(panelNodes.contains(QStringLiteral("手动盘 3"))) << panelNodes.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(panelNodes.contains(QStringLiteral("多线制 3"))) << panelNodes.join(QLatin1Char(',')).toStdString();
        ClsLoopInfo& loop2 = **controller->loops().Item(NumberKey(2));
        ASSERT_EQ(loop2.BroadCasts().Count(), 2);
        EXPECT_EQ((*loop2.BroadCasts().Item(2))->Count(), 1) << "the telephone panel 2 of loop 2";

        // Hand-key panel 3 on show, saved as it is.
        Press(NodeNumbered(c.id, QStringLiteral("HANDKEYS"), 13));
        EXPECT_EQ(Cell(*m_main->MSFGridHandKeyDetail, 1, 5), QStringLiteral("300301"));
        Press(m_main->TLBHandKeyDetail, "save");
        // A panel added to the loop is panel 4: the stored panel 3 keeps its key.
        PopupRecorder popup;
        popup.chosen = 3; // "添加手动盘"
        Press(loopNode);
        ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, loopNode, Qt::RightButton), QString());
        EXPECT_EQ((*controller->loops().Item(NumberKey(1)))->handkeys().Count(), 4);
        ASSERT_TRUE(controller->Save());
        const QString keyRow = QStringLiteral(
            "keyinfo where ControllerID = %1 and loopnum = 1 and panelnum = %2 and DeviceNumber = '%3'");
        EXPECT_EQ(Count(keyRow.arg(c.id).arg(3).arg(QStringLiteral("300301"))), QStringLiteral("1"));
        EXPECT_EQ(Count(QStringLiteral("keyinfo where ControllerID = %1 and panelnum = 4").arg(c.id)),
            QStringLiteral("64"));
        EXPECT_EQ(Count(QStringLiteral("multikzinfo where ControllerID = %1 and PanelNo = 3 and MultiKzNumber = "
                                       "'300302'")
                            .arg(c.id)),
            QStringLiteral("1"));
        EXPECT_EQ(Count(QStringLiteral("BroadCastinfo where ControllerID = %1 and LoopNumber = 2 and PanelNo = 2")
                            .arg(c.id)),
            QStringLiteral("1"));
    }
}

// Deleting a broadcast or telephone panel deletes every stored row of its loop and panel number,
// whatever the rows' type, so that the panel does not come back half empty at the next start.
TEST_F(StoredRowsKeptTest, ADeletedPanelLeavesNoRowOfEitherType)
{
    // Telephone panel 2 of loop 1 holds a broadcast key too.
    const int ids[] = { 1, 2, 3 };
    QStringList extra;
    for (int id : ids)
        extra << BroadCastKey(id, 1, 2, 2, 12, "400202");
    Start(extra);
    if (HasFatalFailure())
        return;
    for (int id : ids) {
        SCOPED_TRACE(id);
        ui::TreeNode* panel2 = PanelNodeNumbered(id, 12);
        ASSERT_NE(panel2, nullptr);
        Press(panel2);
        PopupRecorder popup;
        popup.chosen = 1; // "删除消防电话盘" (the 310 names the panel by its last key: "删除消防广播盘")
        m_prompter->answerMsgBox(kSure, prompter::vbYes);
        ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, panel2, Qt::RightButton), QString());
        EXPECT_EQ(PanelNodeNumbered(id, 12), nullptr);
        EXPECT_EQ(Count(QStringLiteral("BroadCastinfo where ControllerID = %1 and LoopNumber = 1 and PanelNo = 2")
                            .arg(id)),
            QStringLiteral("0"));
        EXPECT_EQ(Count(QStringLiteral("BroadCastinfo where ControllerID = %1 and PanelNo = 1").arg(id)),
            QStringLiteral("1"))
            << "the other panel stays";
        const auto controller = LoadedController<ClsControlInfo>(id);
        ASSERT_TRUE(controller->Save());
        EXPECT_EQ(Count(QStringLiteral("BroadCastinfo where ControllerID = %1 and PanelNo = 2").arg(id)),
            QStringLiteral("0"));
    }
}

// A device save changes no binding the user did not change: device rows naming keys that do not name
// them (as an older file may hold them) leave the keys as stored, descriptions included, in every
// panel family; the device check names such rows instead.
TEST_F(StoredRowsKeptTest, TheDeviceSaveLeavesKeysThatDoNotNameTheirDevicesAsStored)
{
    const int ids[] = { 1, 2 };
    QStringList extra;
    for (int id : ids)
        extra << DeviceRow(id, { 1, 4, 2, 1, true, 1, "400104", "四楼探头", 1, 1, 2 })
              << DeviceRow(id, { 1, 5, 2, 1, true, 1, "400105", "五楼探头", 1, 1, 1 })
              << QStringLiteral("update keyinfo set Description = '一号键' where ControllerID = %1 and "
                                "panelnum = 1 and KeyNum = 1")
                     .arg(id);
    Start(extra);
    if (HasFatalFailure())
        return;
    for (int id : ids) {
        SCOPED_TRACE(id);
        const QString keys = QStringLiteral(
            "select group_concat(KeyNum||':'||DeviceNumber||':'||Devtype||':'||ifnull(Description,''), '|') "
            "from (select * from keyinfo where ControllerID = %1 and loopnum = 1 and panelnum = 1 and KeyNum "
            "in (1, 2) order by KeyNum)")
                                 .arg(id);
        const QString before = Stored(keys);
        Press(NodeNumbered(id, QStringLiteral("LOOP"), 1));
        Press(m_main->TLBDevicesDetail, "save");
        EXPECT_EQ(Stored(keys), before);
        EXPECT_FALSE(before.contains(QStringLiteral("400104")));
    }
}

// A controller whose stored items could not all be read is shown as far as it was read and never saved
// over its rows, in every family: the controller page's "save" (which rewrites the zones) leaves every
// stored zone row as it was, and the message window says why.
TEST_F(StoredRowsKeptTest, AControllerNotReadWholeIsNeverSavedOverItsRows)
{
    Start();
    if (HasFatalFailure())
        return;
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        const QString rows = QStringLiteral("zoneinfo where ControllerID = %1").arg(f.id);
        ASSERT_EQ(Count(rows), QStringLiteral("1"));
        // The zones cannot be read while the controller is loaded again, and can by the time it is saved.
        Hide("zoneinfo", true);
        ModPublic::g_colControllers.Remove(NumberKey(f.id));
        const std::shared_ptr<ClsControlInfo> reloaded = ControllerDrivers::Create(f.type);
        ASSERT_NE(reloaded, nullptr);
        reloaded->SetControllerID(f.id);
        reloaded->AddController();
        Hide("zoneinfo", false);
        ASSERT_EQ(LoadedController<ClsControlInfo>(f.id), reloaded);
        EXPECT_EQ(reloaded->zones().Count(), 0);
        FrmMsgBox::Unload();
        ShowPane(f.id, "CONTROLLER", f.id);
        Press(m_main->TBLControllerInfor, "save");
        EXPECT_EQ(Count(rows), QStringLiteral("1"));
        EXPECT_EQ(Stored(QStringLiteral("select Description from ") + rows), QStringLiteral("一楼"));
        const auto driver = std::dynamic_pointer_cast<ClsControlInfoDriver>(reloaded);
        ASSERT_NE(driver, nullptr);
        EXPECT_TRUE(driver->LoadFailed());
        EXPECT_TRUE(FrmMsgBox::Text().contains(driver->NotLoadedLine())) << FrmMsgBox::Text().toStdString();
    }
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
}

// A controller whose own row cannot be read (an address no panel can have) is kept in the project as
// far as it is known and never saved over its rows, in every family: the zone and equation panes'
// "save" leave every stored row as it was and say why. Once the row reads again, the next start shows
// the controller whole.
TEST_F(StoredRowsKeptTest, AControllerWhoseRowCannotBeReadIsNeverSavedOverItsRows)
{
    Start({ QStringLiteral("update controllerinfo set ID = 99999999999") });
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误:"))) << FrmMsgBox::Text().toStdString();
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        const auto driver = LoadedController<ClsControlInfoDriver>(f.id);
        ASSERT_NE(driver, nullptr) << "the controller keeps its record number in the project";
        EXPECT_TRUE(driver->LoadFailed());
        const QString zones = QStringLiteral("zoneinfo where ControllerID = %1").arg(f.id);
        const QString equations = QStringLiteral("equationinfo where ControllerID = %1").arg(f.id);
        const QString storedEquations = Count(equations);

        FrmMsgBox::Unload();
        Press(m_main->TVZone->Node(QStringLiteral("key%1ZONES%1").arg(f.id)), m_main->TVZone);
        Press(m_main->TLBZoneDetail, "Save");
        EXPECT_EQ(Count(zones), QStringLiteral("1"));
        EXPECT_TRUE(FrmMsgBox::Text().contains(driver->NotLoadedLine())) << FrmMsgBox::Text().toStdString();

        if (ui::TreeNode* list = NodeOfKind(f.id, QStringLiteral("EQUATIONS"))) {
            FrmMsgBox::Unload();
            Press(list);
            Press(m_main->TLBEquationDetail, "save");
            EXPECT_EQ(Count(equations), storedEquations);
            EXPECT_EQ(storedEquations, QStringLiteral("1"));
            EXPECT_TRUE(FrmMsgBox::Text().contains(driver->NotLoadedLine()));
        }
    }
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);

    CloseWindow();
    Seed({ QStringLiteral("update controllerinfo set ID = ControllerID") });
    m_main = new FrmMain;
    ASSERT_TRUE(m_main->Form_Load());
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        const auto controller = LoadedController<ClsControlInfo>(f.id);
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(controller->zones().Contains(NumberKey(1)));
        EXPECT_NE(m_main->TVZone->Node(QStringLiteral("key%1ZONE1").arg(f.id)), nullptr);
    }
}

// A second stored row of a controller already loaded is named and loads nothing, in every family: one
// controller holds the record number, with its items once, and its saves write them once.
TEST_F(StoredRowsKeptTest, ASecondRowOfALoadedControllerIsNamedAndLoadsNothing)
{
    QStringList extra;
    for (const Family& f : kFamilies)
        extra << Controller(f.id, f.type, 9, 0, "重复");
    Start(extra);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(ModPublic::g_colControllers.Count(), static_cast<int>(std::size(kFamilies)));
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误:控制器 %1 已经调入").arg(f.id)))
            << FrmMsgBox::Text().toStdString();
        const auto controller = LoadedController<ClsControlInfo>(f.id);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->ID, f.id) << "the first row's controller";
        ASSERT_TRUE(controller->loops().Contains(NumberKey(1)));
        EXPECT_EQ((*controller->loops().Item(NumberKey(1)))->Devices().Count(), 3);
        Press(m_main->TVZone->Node(QStringLiteral("key%1ZONES%1").arg(f.id)), m_main->TVZone);
        Press(m_main->TLBZoneDetail, "Save");
        EXPECT_EQ(Count(QStringLiteral("zoneinfo where ControllerID = %1").arg(f.id)), QStringLiteral("1"));
    }
}

// Equation rows of a type the family does not load (the 740 loads its normal and gas lists, types 0
// and 1; a TS4600 unit loads no equations) are named once at loading and stay as stored through the
// controller page's save and the equation list's save; a family that loads every row (4600, 310,
// NB4600) names none and writes each back. No stored equation is gone after a save, in any family.
TEST_F(StoredRowsKeptTest, EquationRowsOfATypeTheFamilyDoesNotLoadAreNamedAndKept)
{
    struct Case {
        int id;
        const char* line; // the load's line on the rows it passed over (nullptr: none)
        bool keptAsStored; // the rows keep their stored type (they were never loaded)
    };
    const Case cases[] = {
        { 1, "控制器 主机1 的数据有误:联动公式 7 的类型 2、联动公式 8 的类型 (空) 不能识别，没有调入", true },
        { 2, nullptr, false },
        { 3, nullptr, false },
        { 4, "控制器 主机4 的数据有误:联动公式 7、联动公式 8 不属于这种控制器，没有调入", true },
        { 5, nullptr, false },
    };
    QStringList extra { QStringLiteral("update controllerinfo set ControllerName = '主机' || ControllerID") };
    for (const Family& f : kFamilies) {
        const QString number = f.type == 290 ? QStringLiteral("000") : QStringLiteral("00");
        extra << Equation(f.id, 7, 2, number + QStringLiteral("7\t%10100102\t=\t%10100202").arg(f.id))
              << QStringLiteral("INSERT INTO equationinfo(ControllerID, EquationID, EquationType, Content) "
                                "VALUES (%1, 8, NULL, '%2')")
                     .arg(f.id)
                     .arg(number + QStringLiteral("8\t%10100102\t=\t%10100202").arg(f.id));
    }
    Start(extra);
    if (HasFatalFailure())
        return;
    const QString loadLines = FrmMsgBox::Text();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString prefix = QStringLiteral("控制器 主机%1 的数据有误:").arg(c.id);
        if (c.line)
            EXPECT_TRUE(loadLines.contains(QString::fromUtf8(c.line))) << loadLines.toStdString();
        else
            EXPECT_FALSE(loadLines.contains(prefix + QStringLiteral("联动公式 7"))) << loadLines.toStdString();

        const auto stored = [&c](int number) {
            return Count(
                QStringLiteral("equationinfo where ControllerID = %1 and EquationID = %2").arg(c.id).arg(number));
        };
        const auto check = [&](const char* after) {
            SCOPED_TRACE(after);
            EXPECT_EQ(stored(7), QStringLiteral("1"));
            EXPECT_EQ(stored(8), QStringLiteral("1"));
            if (!c.keptAsStored)
                return;
            EXPECT_EQ(Count(QStringLiteral("equationinfo where ControllerID = %1 and EquationID = 7 and "
                                           "EquationType = 2")
                                .arg(c.id)),
                QStringLiteral("1"));
            EXPECT_EQ(Count(QStringLiteral("equationinfo where ControllerID = %1 and EquationID = 8 and "
                                           "EquationType is null")
                                .arg(c.id)),
                QStringLiteral("1"));
        };
        ShowPane(c.id, "CONTROLLER", c.id);
        Press(m_main->TBLControllerInfor, "save");
        check("the controller page's save");
        if (ui::TreeNode* list = NodeOfKind(c.id, QStringLiteral("EQUATIONS"))) {
            Press(list);
            Press(m_main->TLBEquationDetail, "save");
            check("the equation list's save");
        }
    }
    EXPECT_EQ(m_prompter->pendingAnswers(), 0u);
}
