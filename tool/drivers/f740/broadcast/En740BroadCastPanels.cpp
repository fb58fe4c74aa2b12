/*
 * Shows the broadcast and telephone grids, runs their toolbar buttons and uploads a single panel
 * into a loop. Both kinds of panel take the same path: a BroadCastPaneKind, found from the toolbar
 * name or the first key's type, tells the shared code which one to serve. An upload reads the
 * panel first and only then adds it to the loop, sets the modified flag and adds a tree node, so a
 * failed read leaves those three untouched.
 */
#include "En740BroadCastPanels.h"

#include "BroadCastPaneCommands.h"
#include "BroadCastPaneKind.h"
#include "BroadCastPaneTransfers.h"
#include "BroadCastPaneView.h"
#include "BroadCastPanelReader.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoEn740.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "CommandDisplay.h"
#include "CommandFrame.h"
#include "CurrentPanelContext.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "RecordViews.h"

namespace
{
const QString kDelete = QStringLiteral("delete");
const QString kCheck = QStringLiteral("check");
const QString kRefresh = QStringLiteral("refresh");
const QString kSave = QStringLiteral("save");
const QString kUploadStatus = QStringLiteral("正在上传广播电话盘");
// Keys 1-3 of a panel upload leave the status text alone.
constexpr int kFirstKeyWithStatus = 4;

// Adds the node of an uploaded panel under its loop's node: kind and text from the panel's first key
// (no kind and no text for a first key of another type), the loop node's children kept sorted.
void AddPanelNode(ClsLoopInfo& loop, int panelNo, const BroadCastPanel& panel,
    const std::shared_ptr<ClsControlInfo>& controller)
{
    // With no views or no loop node there is nothing to draw under; the panel itself is already in
    // the loop by then.
    RecordViews* views = RecordViews::Current();
    const std::shared_ptr<RecordTreeNode> loopNode = loop.treenode();
    if (!views || !loopNode)
        return;
    auto tag = std::make_shared<ClsNodeType>();
    QString text;
    const std::shared_ptr<ClsBroadCast>* first = panel.Item(1);
    const int type = first && *first ? (*first)->BroadCastType() : 0;
    for (const BroadCastPaneKind* kind :
        { &BroadCastPaneKind::BroadCast(), &BroadCastPaneKind::Telephone() }) {
        if (type != kind->pointType)
            continue;
        // Loop and panel are packed into one node number, which has to fit in 16 signed bits.
        tag->SetNodeType(kind->container, controller,
            static_cast<std::int16_t>(ClsControlInfoDriver::PanelNodeNumber(loop.LoopNumber(), panelNo)));
        text = kind->nodeText + QString::number(panelNo);
    }
    // Runs whether or not a kind matched, and the tag is set only if the tree returned a node.
    if (const std::shared_ptr<RecordTreeNode> node
        = views->ControllerTreeAddChild(loopNode, text, TreeImage::HandKeyPanel, TreeImage::HandKeyPanel))
        node->SetTag(tag);
    loopNode->SetSorted(true);
}
} // namespace

En740BroadCastPanels::En740BroadCastPanels(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

void En740BroadCastPanels::ShowBroadCastGrid()
{
    BroadCastPaneView::Show(m_driver, BroadCastPaneKind::BroadCast());
}

void En740BroadCastPanels::ShowTelephoneGrid()
{
    BroadCastPaneView::Show(m_driver, BroadCastPaneKind::Telephone());
}

void En740BroadCastPanels::TLBButtonClickAdd(const QString& buttonKey, const QString& strType)
{
    const BroadCastPaneKind* kind = BroadCastPaneKind::ForToolbar(strType);
    const QString key = buttonKey.toLower();
    // An unknown toolbar gives a null kind, which is tested inside the frame, so such a click
    // still passes through CommandFrame but does nothing.
    CommandFrame::Run(m_driver, [&] {
        if (!kind)
            return;
        // Delete and check are handled before the grid is fetched, so they work without one.
        if (key == kDelete) {
            BroadCastPaneCommands::Delete(*kind);
            return;
        }
        if (key == kCheck) {
            if (const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop)
                CheckBroadCastDevices(*loop, false);
            return;
        }
        // The remaining commands work on the pane's grid, taken once for the whole command.
        ui::FlexGrid* grid = m_driver.m_detail.m_MSFDetailGrid.get();
        if (!grid)
            return;
        if (key == kRefresh)
            BroadCastPaneCommands::Refresh(*kind, *grid);
        else if (key == kSave)
            BroadCastPaneCommands::Save(*kind, *grid);
        else if (BroadCastPaneTransfers::Handles(key))
            BroadCastPaneTransfers::Run(*kind, *grid, key);
    });
}

// For callers without a link of their own; the context made here lives until the upload returns.
bool En740BroadCastPanels::UploadBroadCastPanel(ClsLoopInfo& loop, int panelNo)
{
    const CurrentPanelContext link;
    return UploadBroadCastPanel(loop, panelNo, link);
}

bool En740BroadCastPanels::UploadBroadCastPanel(ClsLoopInfo& loop, int panelNo, const PanelContext& link)
{
    // A panel number the loop already holds counts as success and is not read again, so an upload
    // never replaces an existing panel.
    if (loop.BroadCasts().Item(panelNo))
        return true;
    // The current controller takes precedence; its ID is used for the read and it goes into the
    // node's tag. The fallback needs a driver owned by a shared_ptr, as the factories in
    // RegisterDriver create it.
    const std::shared_ptr<ClsControlInfo> controller
        = ModPublic::g_curController ? ModPublic::g_curController : m_driver.shared_from_this();
    const std::shared_ptr<BroadCastPanel> panel = BroadCastPanelReader::Read(
        controller->ControllerID(), loop.LoopNumber(), panelNo, link, [panelNo](int keysDone) {
            // The bar moves on every report, the text only from key 4 on: panel 2 then shows
            // "正在上传广播电话盘2: 4/" and the number of keys per panel.
            CommandDisplay::SetProgressValue(keysDone);
            if (keysDone >= kFirstKeyWithStatus)
                CommandDisplay::SetStatus(kUploadStatus + QString::number(panelNo) + QStringLiteral(": ")
                    + QString::number(keysDone) + QLatin1Char('/')
                    + QString::number(BroadCastPanelReader::kKeysPerPanel));
        });
    if (!panel)
        return false;
    loop.BroadCasts().Add(panel);
    ModPublic::g_bModified = true;
    // Comes after the panel was added, and its outcome does not change the result: a panel without
    // a node still counts as uploaded.
    AddPanelNode(loop, panelNo, *panel, controller);
    return true;
}

bool En740BroadCastPanels::CheckBroadCastDevices(ClsLoopInfo& loop, bool quiet)
{
    return BroadCastPaneCommands::CheckBroadCastDevices(loop, quiet);
}
