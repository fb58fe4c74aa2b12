// Where the 310 driver hands its toolbar commands to the shared commands, with the family's rules.
#include "BroadCastPanelAddress.h"
#include "BroadCastPanes.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoVa310.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "ControllerCommands.h"
#include "DeviceCommands.h"
#include "DeviceSave.h"
#include "DriverHost.h"
#include "EquationCommands.h"
#include "GridRowWriters.h"
#include "HandKeyCommands.h"
#include "LoopCommands.h"
#include "ModPublic.h"
#include "NodeTag.h"
#include "MultiKzCommands.h"
#include "PeripheralCommands.h"
#include "TreeView.h"
#include "Va310CommandRules.h"
#include "Va310ViewRules.h"
#include "Va310EditingTables.h"
#include "ZoneGridView.h"
#include "WholeDownload.h"
#include "WholeUpload.h"
#include "ZoneCommands.h"

namespace
{
constexpr int kMultiKzImage = 10;
constexpr int kPanelImage = 10;
constexpr int kPanelLoop = 1; // the loop of the broadcast and telephone panels of a controller without loops

// Finds the controller's node in the tree by building a throwaway tag with the same kind,
// controller and number and asking it for its key. It returns null when the tag yields no key, so
// callers test the result before hanging anything on it.
ui::TreeNode* ControllerNode(DriverHost& main, const std::shared_ptr<ClsControlInfo>& controller)
{
    auto tag = std::make_shared<ClsNodeType>();
    tag->SetNodeType(QStringLiteral("CONTROLLER"), controller, controller->ControllerID());
    const std::optional<QString> key = tag->Getkey();
    return key ? main.TVController->Node(*key) : nullptr;
}

} // namespace

// Defaulted here rather than inline because destroying m_editing needs the complete type it points
// to, which this file has.
ClsControlInfoVa310::~ClsControlInfoVa310() = default;

// Fills the table that maps a toolbar group to its handler. Each handler builds its command object
// when the button is pressed and drops it afterwards, so nothing is carried from one press to the
// next except what the controller itself holds. The handlers capture this, so the table must not
// outlive the controller.
void ClsControlInfoVa310::registerCommands()
{
    SetCommandRules(Va310CommandRules::Get());
    using G = PaneCommandGroup;
    SetPaneCommands({
        { G::Repeaters,
            [this](PaneToolbar, PaneButton b) {
                PeripheralCommands(*this, PeripheralCommands::Kind::Repeaters).Run(b);
            } },
        { G::NetNodes,
            [this](PaneToolbar, PaneButton b) {
                PeripheralCommands(*this, PeripheralCommands::Kind::NetNodes).Run(b);
            } },
        { G::MultiKz, [this](PaneToolbar, PaneButton b) { MultiKzCommands(*this, RowWriters()).Run(b); } },
        // The one flat key list has no panel to delete, nor the loop bar a loop: those deletes do nothing.
        { G::HandKeys,
            [this](PaneToolbar, PaneButton b) {
                if (b != PaneButton::Delete)
                    HandKeyCommands(*this, RowWriters()).Run(b);
            } },
        { G::DeviceGrid, [this](PaneToolbar, PaneButton b) { DeviceCommands(*this, RowWriters()).Run(b); } },
        { G::DeviceSave, [this](PaneToolbar, PaneButton) { DeviceSave(*this, RowWriters()).Run(); } },
        { G::LoopBar,
            [this](PaneToolbar, PaneButton b) {
                if (b != PaneButton::Delete)
                    LoopCommands(*this, RowWriters()).Run(b);
            } },
        { G::Controller,
            [this](PaneToolbar, PaneButton b) {
                // The two callbacks hand over the whole-controller transfers without starting
                // them: a transfer object is built and run only if the shared command calls its
                // callback.
                ControllerCommands(*this, { [this] { WholeDownload(*this).Run(); }, [this] { WholeUpload(*this).Run(); } })
                    .Run(b);
            } },
        { G::EquationList, [this](PaneToolbar, PaneButton b) { EquationCommands(*this).Run(b); } },
        { G::EquationEditor, [this](PaneToolbar, PaneButton b) { EquationCommands(*this).Run(b); } },
        { G::Zone, [this](PaneToolbar, PaneButton b) { ZoneCommands(*this, RowWriters()).Run(b); } },
        { G::BroadCastPanel,
            [this](PaneToolbar t, PaneButton b) {
                // Unlike the other groups, this one passes the toolbar on along with the button.
                BroadCastPanes(*this, RowWriters().Columns().points).Run(t, b);
            } },
    });
}

// Gives a controller with peripheral panels its multi-line points and then its tree node. The
// rules run it before a controller is saved, so it has to bear repeating: points are added only
// while the collection is empty, and the node only when its key is not in the tree.
void ClsControlInfoVa310::AddMultiKzNode()
{
    if (!HasPeripheralPanels(ControllerType()))
        return;
    if (MultiKzs().Count() == 0) {
        // A controller switched from the older standard keeps the points stored for it (older files,
        // an earlier switch); only a panel with none stored gets new default points.
        if (takeStoredMultiKzPoints()) {
            // Fills the gaps among the points just taken, since numbers already present are
            // skipped. With points 1 to 10 stored, 11 to 14 are added with property 0 and not
            // marked as new.
            addDefaultMultiKzPoints(RecordState::kUnchanged);
        } else {
            // Nothing was stored, so all 14 points are created as new with property 1, and the
            // project is marked as modified.
            addDefaultMultiKzPoints(RecordState::kNew);
            ModPublic::g_bModified = true;
        }
    }
    DriverHost* main = DriverHost::Current();
    // Without a host there is no tree to update, but the points added above stay on the
    // controller.
    if (!main)
        return;
    ui::TreeNode* controllerNode = ControllerNode(*main, shared_from_this());
    if (!controllerNode)
        return;
    // One node: a controller that has it already keeps it.
    auto multiTag = std::make_shared<ClsNodeType>();
    multiTag->SetNodeType(QStringLiteral("MULTIKZ"), shared_from_this(), ControllerID());
    const std::optional<QString> multiKey = multiTag->Getkey();
    if (multiKey && !main->TVController->Node(*multiKey))
        AddControllerKindNode(controllerNode, QStringLiteral("MULTIKZ"), QStringLiteral("多线制"), kMultiKzImage);
}

// Adds a node for each broadcast or telephone panel recorded in PanelTypes(), so notePanelTypes()
// must have run first. A null parent is accepted and adds nothing.
void ClsControlInfoVa310::AddLoopOnePanelNodes(ui::TreeNode* controllerNode)
{
    if (!controllerNode || !HasPeripheralPanels(ControllerType()))
        return;
    // The panels hang on the first loop, as the controller menu adds them.
    const int firstLoop = BroadCastPanelAddress::PanelsLoop(*this);
    const int panelsLoop = firstLoop > 0 ? firstLoop : kPanelLoop;
    for (const auto& [panelNo, type] : PanelTypes()) {
        // The node number is loop × 10 + panel, so panel 3 on loop 1 becomes 13.
        const int node = PanelNodeNumber(panelsLoop, panelNo);
        // A panel of any other type gets no node.
        if (type == ClsBroadCast::kBroadcastType)
            AddControllerTreeNode(controllerNode, QStringLiteral("BROADCAST"), node, QString(),
                QStringLiteral("消防广播盘 ") + QString::number(panelNo), kPanelImage);
        else if (type == ClsBroadCast::kTelephoneType)
            AddControllerTreeNode(controllerNode, QStringLiteral("TELEPHONE"), node, QString(),
                QStringLiteral("消防电话盘 ") + QString::number(panelNo), kPanelImage);
    }
}

// The panel types are noted before the nodes are added, because the nodes are made from them. They
// are noted even when there is no host or controller node.
void ClsControlInfoVa310::placeTakenLoopPanels()
{
    notePanelTypes();
    DriverHost* main = DriverHost::Current();
    AddLoopOnePanelNodes(main ? ControllerNode(*main, shared_from_this()) : nullptr);
}

// Refreshes the panel types, then moves this controller's broadcast and telephone nodes that sit
// under another parent to directly below the controller. It creates no node for a panel that had
// none.
void ClsControlInfoVa310::PlaceUploadedPanels()
{
    notePanelTypes();
    DriverHost* main = DriverHost::Current();
    ui::TreeNode* controllerNode = main ? ControllerNode(*main, shared_from_this()) : nullptr;
    if (!controllerNode)
        return;
    // The nodes to move are gathered first, so that the tree is not changed while it is being
    // walked.
    std::vector<ui::TreeNode*> elsewhere;
    for (ui::TreeNode* node : main->TVController->NodesInOrder()) {
        const std::shared_ptr<ClsNodeType> tag = TagOf(node);
        if (tag && tag->controller.get() == this && node->Parent() != controllerNode
            && (tag->nodetype == QStringLiteral("BROADCAST") || tag->nodetype == QStringLiteral("TELEPHONE")))
            elsewhere.push_back(node);
    }
    for (ui::TreeNode* node : elsewhere) {
        // Tag and text are taken before the removal, as the node must not be touched after it; the
        // shared pointer keeps the tag alive. The new node reuses the kind and number, so the old
        // one has to go first.
        const std::shared_ptr<ClsNodeType> tag = TagOf(node);
        const QString text = node->Text();
        main->TVController->Remove(node);
        AddControllerTreeNode(controllerNode, tag->nodetype, tag->number, QString(), text, kPanelImage);
    }
}

// Sets up the editing of the grid, replacing any earlier one. It has to run before a grid or menu
// event arrives, because the handlers below use m_editing without testing it.
void ClsControlInfoVa310::SetEditing(
    EditingFamily tables, const GridRowWriters::Family& rows, const EquationGridRows::Family& equationRows)
{
    // A caller that supplies its own zone grid display keeps it; otherwise the 310 view rules are
    // used. This must be settled before tables is moved from below.
    if (!tables.showZoneGrid)
        tables.showZoneGrid = [this] { ZoneGridView::Show(*this, Va310ViewRules::Get()); };
    // The editing in place first lets the grid events go, so that the new one is the one bound.
    m_editing.reset();
    m_editing = std::make_unique<FamilyGridEditing>(*this, std::move(tables), rows, equationRows);
}

void ClsControlInfoVa310::DetailGrid_MouseDown(int button, int shift, ui::Twips x, ui::Twips y)
{
    m_editing->MouseDown(button, shift, x, y);
}

void ClsControlInfoVa310::DetailGrid_Click()
{
    m_editing->Click();
}

void ClsControlInfoVa310::DetailGrid_DblClick()
{
    m_editing->DblClick();
}

void ClsControlInfoVa310::DetailGrid_Scroll()
{
    m_editing->Scroll();
}

void ClsControlInfoVa310::MenuClick(std::int16_t index)
{
    m_editing->MenuClick(index);
}
