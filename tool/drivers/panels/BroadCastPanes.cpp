/*
 * Routes the broadcast and telephone toolbars to their commands, reads whole panels into a loop,
 * and keeps the tree nodes in step with the kind of panel found. Run picks the pane kind from the
 * toolbar and hands the work to the command and transfer classes; when one of them reports another
 * kind, showAsStored changes the node and reopens the pane. UploadBroadCastPanel takes a different
 * path: it reads a panel the loop lacks, stores it at its position and then adds its node. The
 * current node, loop and controller come from the ModPublic globals.
 */
#include "BroadCastPanes.h"

#include "BroadCastPaneCommands.h"
#include "BroadCastPaneKind.h"
#include "BroadCastPaneTransfers.h"
#include "BroadCastPaneView.h"
#include "BroadCastPanelAddress.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoDriver.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "CommandDisplay.h"
#include "CurrentPanelContext.h"
#include "DriverHost.h"
#include "ModPublic.h"
#include "NodeTag.h"
#include "PanelContext.h"
#include "RecordViews.h"
#include "TransferButton.h"
#include "TreeView.h"

namespace
{
const QString kUploadStatus = QStringLiteral("正在上传广播电话盘");
// Keys 1-3 of a panel upload leave the status text alone.
constexpr int kFirstKeyWithStatus = 4;

// Adds the node of an uploaded panel under its loop's node: kind and text from the panel's first key
// (a first key of neither type gives a broadcast panel, so the node can be shown and used), the loop
// node's children kept sorted.
void AddPanelNode(ClsLoopInfo& loop, int panelNo, const BroadCastPanel& panel,
    const std::shared_ptr<ClsControlInfo>& controller)
{
    RecordViews* views = RecordViews::Current();
    const std::shared_ptr<RecordTreeNode> loopNode = loop.treenode();
    // Without the record views or a loop node the panel stays in the loop and simply gets no node
    // of its own.
    if (!views || !loopNode)
        return;
    auto tag = std::make_shared<ClsNodeType>();
    // The first key is a sound guide even when its own read failed, because the reader gives
    // unread keys the kind of the first key that was read.
    const std::shared_ptr<ClsBroadCast>* first = panel.Item(1);
    const int type = first && *first ? (*first)->BroadCastType() : 0;
    const BroadCastPaneKind& kind = type == BroadCastPaneKind::Telephone().pointType
        ? BroadCastPaneKind::Telephone()
        : BroadCastPaneKind::BroadCast();
    tag->SetNodeType(kind.container, controller,
        static_cast<std::int16_t>(ClsControlInfoDriver::PanelNodeNumber(loop.LoopNumber(), panelNo)));
    const QString text = kind.nodeText + QString::number(panelNo);
    // The tag is attached only when the child was really created; ShowPanelKind later finds the
    // node through this tag.
    if (const std::shared_ptr<RecordTreeNode> node
        = views->ControllerTreeAddChild(loopNode, text, TreeImage::HandKeyPanel, TreeImage::HandKeyPanel))
        node->SetTag(tag);
    loopNode->SetSorted(true);
}
} // namespace

BroadCastPanes::BroadCastPanes(ClsControlInfoDriver& driver, const PointGridColumns& columns)
    : m_driver(driver)
    , m_columns(columns)
{
}

void BroadCastPanes::ShowBroadCastGrid()
{
    BroadCastPaneView::Show(m_driver, BroadCastPaneKind::BroadCast(), m_columns);
}

void BroadCastPanes::ShowTelephoneGrid()
{
    BroadCastPaneView::Show(m_driver, BroadCastPaneKind::Telephone(), m_columns);
}

void BroadCastPanes::Run(PaneToolbar toolbar, PaneButton button)
{
    const BroadCastPaneKind* kind = BroadCastPaneKind::ForToolbar(toolbar);
    // A toolbar that belongs to neither kind ends the command here.
    if (!kind)
        return;
    // Delete and Check are handled before the grid is fetched, so they work without one.
    if (button == PaneButton::Delete) {
        BroadCastPaneCommands::Delete(*kind, BroadCastPanelAddress::PanelsLoop(m_driver));
        return;
    }
    if (button == PaneButton::Check) {
        // Check works on the loop that the last Show made current, and does nothing when that loop
        // was not found.
        if (const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop)
            CheckBroadCastDevices(*loop, false);
        return;
    }
    // The remaining commands work on the pane's grid, taken once for the whole command.
    ui::FlexGrid* grid = m_driver.m_detail.m_MSFDetailGrid.get();
    if (!grid)
        return;
    if (button == PaneButton::Refresh)
        showAsStored(BroadCastPaneCommands::Refresh(*kind, *grid, m_columns));
    else if (button == PaneButton::Save)
        BroadCastPaneCommands::Save(*kind, *grid, m_columns, m_driver);
    else if (button == PaneButton::Compare && !m_driver.Shape().offersBroadCastSelectedCompare)
        return; // a family without the selected-rows compare keeps the button hidden
    else if (const std::optional<TransferButton> transfer = TransferButton::Of(button)) {
        // An upload that found the panel of the other kind: the node and the pane follow the panel.
        if (const int read = BroadCastPaneTransfers::Run(*kind, *grid, m_columns, *transfer))
            showAsStored(read == BroadCastPaneKind::Telephone().pointType ? &BroadCastPaneKind::Telephone()
                                                                          : &BroadCastPaneKind::BroadCast());
    }
}

void BroadCastPanes::showAsStored(const BroadCastPaneKind* stored)
{
    // A reference of its own keeps the tag alive through SetContainer, even if the current node is
    // replaced there.
    const std::shared_ptr<ClsNodeType> tag = ModPublic::g_curNode;
    if (!stored || !tag)
        return;
    // The panel's node takes the kind and text of the panel as stored, and shows that kind's pane.
    tag->nodetype = stored->container;
    DriverHost* host = DriverHost::Current();
    // The text goes to the selected tree node and the kind to g_curNode, so the two must stand for
    // the same panel when this is called.
    if (ui::TreeNode* node = host ? host->TVController->SelectedItem() : nullptr)
        node->SetText(stored->nodeText + QString::number(BroadCastPanelAddress::FromNodeNumber(tag->number).PanelNumber()));
    // Comes last, so that the tag already carries the new kind when the container is set.
    m_driver.SetContainer(stored->container, tag);
}

// Changes nodes only: the key records and the pane on screen stay as they are. Any kind other than
// 14 is taken as broadcast.
void BroadCastPanes::ShowPanelKind(const ClsLoopInfo& loop, int panelNo, int kind)
{
    const BroadCastPaneKind& to
        = kind == BroadCastPaneKind::Telephone().pointType ? BroadCastPaneKind::Telephone() : BroadCastPaneKind::BroadCast();
    DriverHost* host = DriverHost::Current();
    if (!host)
        return;
    const int panelsLoop = BroadCastPanelAddress::PanelsLoop(m_driver);
    for (ui::TreeNode* node : host->TVController->NodesInOrder()) {
        const std::shared_ptr<ClsNodeType> tag = TagOf(node);
        // The controller is compared by identity, because another controller may have a panel with
        // the same loop and panel number.
        if (!tag || tag->controller.get() != &m_driver
            || (tag->nodetype != BroadCastPaneKind::BroadCast().container
                && tag->nodetype != BroadCastPaneKind::Telephone().container))
            continue;
        // Decoded with the same fixed loop as in Show, so a node named by its panel alone still
        // matches the loop that holds it.
        const BroadCastPanelAddress address = BroadCastPanelAddress::FromNodeNumber(tag->number, panelsLoop);
        if (address.LoopNumber() != loop.LoopNumber() || address.PanelNumber() != panelNo)
            continue;
        tag->nodetype = to.container;
        node->SetText(to.nodeText + QString::number(panelNo));
    }
}

bool BroadCastPanes::HoldsPanel(ClsLoopInfo& loop, int panelNo)
{
    const std::shared_ptr<BroadCastPanel>* panel = loop.BroadCasts().Item(panelNo);
    // A padded place holds a panel object with no keys, so the count decides, not the mere
    // presence of an entry.
    return panel && *panel && (*panel)->Count() > 0;
}

bool BroadCastPanes::UploadBroadCastPanel(ClsLoopInfo& loop, int panelNo)
{
    const CurrentPanelContext link;
    return UploadBroadCastPanel(loop, panelNo, link);
}

bool BroadCastPanes::UploadBroadCastPanel(ClsLoopInfo& loop, int panelNo, const PanelContext& link,
    const BroadCastPanelReader::KeyDone& onKeyDone, bool emptyKeysShowNoPanel)
{
    if (HoldsPanel(loop, panelNo))
        return true;
    // The current controller goes first, and the driver itself stands in when there is none.
    // shared_from_this needs the driver to be owned by a shared_ptr.
    const std::shared_ptr<ClsControlInfo> controller
        = ModPublic::g_curController ? ModPublic::g_curController : m_driver.shared_from_this();
    const std::shared_ptr<BroadCastPanel> panel = BroadCastPanelReader::Read(m_driver.Records(),
        controller->ControllerID(), loop.LoopNumber(), panelNo, link, [panelNo](int keysDone) {
            // The number counts keys tried but is reported only for keys read, so it can jump: if
            // key 3 fails, 2 is followed by 4.
            CommandDisplay::SetProgressValue(keysDone);
            if (keysDone >= kFirstKeyWithStatus)
                CommandDisplay::SetStatus(kUploadStatus + QString::number(panelNo) + QStringLiteral(": ")
                    + QString::number(keysDone) + QLatin1Char('/')
                    + QString::number(BroadCastPanelReader::kKeysPerPanel));
        },
        onKeyDone, emptyKeysShowNoPanel);
    // Nothing in the loop has been touched yet, so an abandoned read leaves no padding, no node
    // and no modified mark.
    if (!panel)
        return false;
    BroadCastPanels& panels = loop.BroadCasts();
    // Positions are panel numbers. For panel 3 in a loop without panels, two empty places are
    // added and the panel is then appended as the third. If place 3 already exists but is empty,
    // it is overwritten, so later panels keep their numbers.
    while (panels.Count() < panelNo - 1)
        panels.Add(std::make_shared<BroadCastPanel>());
    if (std::shared_ptr<BroadCastPanel>* place = panels.Item(panelNo))
        *place = panel;
    else
        panels.Add(panel);
    ModPublic::g_bModified = true;
    // The node follows once the panel is in the loop, so a node that can be selected has its
    // records behind it.
    AddPanelNode(loop, panelNo, *panel, controller);
    return true;
}

bool BroadCastPanes::CheckBroadCastDevices(ClsLoopInfo& loop, bool quiet)
{
    // The wording rules come from the driver, so the check itself needs no knowledge of the
    // family.
    return BroadCastPaneCommands::CheckBroadCastDevices(loop, quiet, m_driver.CommandRules());
}
