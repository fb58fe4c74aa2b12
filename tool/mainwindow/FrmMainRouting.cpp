// FrmMain: tree presses and clicks, tab switches, pane routing and the tree popups.
#include "ClsControlInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "ComboBox.h"
#include "ControllerList.h"
#include "ControllerPage.h"
#include "FamilyRecords.h"
#include "FlexGrid.h"
#include "FrmMain.h"
#include "ModPublicGrid.h"
#include "ListView.h"
#include "MainTreeNode.h"
#include "MaskEdBox.h"
#include "MenuRules.h"
#include "ModPublic.h"
#include "PopupMenu.h"
#include "TabStrip.h"
#include "TextBox.h"
#include "TreeView.h"

#include <QStackedWidget>
#include <any>

namespace
{
// The same text serves two checks: as the nodetype of the root's tag and as the key under which
// both trees look up their root node.
const QString kRoot = QStringLiteral("ROOT");
constexpr int kRightButton = 2;
// Positions that TabControllersClick compares with the selected tab index. Any other index
// switches no tree.
constexpr int kTabNet = 1;
constexpr int kTabZone = 2;
// A panel node's number packs two values: number / 10 is the loop's number and number % 10 the
// panel's. 23 means loop 2, panel 3.
constexpr int kPanelsPerNumber = 10;

bool Is310(int type)
{
    return type == ClsControlInfo::kType310 || type == ClsControlInfo::kType310New;
}

// The kinds whose ContainerKind is the kind itself, in the order the routing tests them.
const QStringList& SameNameKinds()
{
    static const QStringList kinds { QStringLiteral("HANDKEYS"), QStringLiteral("EQUATIONS"),
        QStringLiteral("REPEATERS"), QStringLiteral("NETNODES"), QStringLiteral("MULTIKZ"),
        QStringLiteral("BROADCAST"), QStringLiteral("TELEPHONE") };
    return kinds;
}
} // namespace

// ---- RecordViews ---------------------------------------------------------------------------------

std::shared_ptr<RecordTreeNode> FrmMain::ControllerTreeSelectedItem()
{
    return MainTreeNode::Wrap(TVController, TVController->SelectedItem());
}

std::shared_ptr<RecordTreeNode> FrmMain::ControllerTreeNode(const QString& key)
{
    return MainTreeNode::Wrap(TVController, TVController->Node(key));
}

// The cast gets back the tree node behind the record interface. A null node, or one that is not a
// MainTreeNode, adds no panel.
void FrmMain::AddLoopPanel(const std::shared_ptr<RecordTreeNode>& loopNode, std::int16_t index)
{
    const auto* main = dynamic_cast<const MainTreeNode*>(loopNode.get());
    if (ui::TreeNode* node = main ? main->Node() : nullptr)
        addPanelTo(node, index);
}

// The new node gets an empty key, so unlike those of ZoneTreeAddChild it can't be looked up by a
// key given here. Returns null when the parent is null or wraps no tree node, so callers must
// check the result.
std::shared_ptr<RecordTreeNode> FrmMain::ControllerTreeAddChild(
    const std::shared_ptr<RecordTreeNode>& parent, const QString& text, int image, int selectedImage)
{
    const auto* main = dynamic_cast<const MainTreeNode*>(parent.get());
    ui::TreeNode* parentNode = main ? main->Node() : nullptr;
    if (!parentNode)
        return nullptr;
    return MainTreeNode::Wrap(
        TVController, TVController->Add(parentNode, ui::tvwChild, QString(), text, image, selectedImage));
}

std::shared_ptr<RecordTreeNode> FrmMain::ZoneTreeSelectedItem()
{
    return MainTreeNode::Wrap(TVZone, TVZone->SelectedItem());
}

std::shared_ptr<RecordTreeNode> FrmMain::ZoneTreeAddChild(
    const QString& parentKey, const QString& key, const QString& text, int image, int selectedImage)
{
    return MainTreeNode::Wrap(TVZone, TVZone->Add(parentKey, ui::tvwChild, key, text, image, selectedImage));
}

void FrmMain::MarkGridRow(ui::FlexGrid& grid, int row, bool keep)
{
    ModPublic::MarkGridRow(grid, row, keep);
}

// ---- helpers -------------------------------------------------------------------------------------

void FrmMain::releaseCurrentEditors()
{
    if (const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController) {
        controller->DisableAllEvnentControl();
        controller->NullAllEventControl();
    }
}

void FrmMain::HideEquationEditors()
{
    MedEquationInforCount->hide();
    CmbEquationInforDevNumber->hide();
    TxtEquationInforDevNumber->hide();
    CmbEquationInforCondition->hide();
}

// A kind that is not in m_containers leaves the visible page as it is.
void FrmMain::ShowContainer(const QString& kind)
{
    const auto it = m_containers.find(kind);
    if (it != m_containers.end())
        Containers->setCurrentWidget(it->second);
    // The controller list comes up with the current controller's row highlighted: its toolbar acts on
    // the current controller, which a tree click may have changed while the list was hidden.
    if (kind == QStringLiteral("CONTROLLERS"))
        ControllerList::ShowCurrent(*LVControlsDetail);
}

QWidget* FrmMain::CurrentContainer() const
{
    return Containers->currentWidget();
}

// Makes the tag's controller current first and only then asks it for the pane, so code that runs
// during the switch and reads g_curController already sees the new one. A null tag, or a tag
// without a controller, changes neither the pane nor the current controller.
void FrmMain::showPaneOf(const std::shared_ptr<ClsNodeType>& tag, const QString& kind)
{
    if (!tag || !tag->controller)
        return;
    ModPublic::g_curController = tag->controller;
    tag->controller->SetContainer(kind, tag);
}

void FrmMain::FillControllerPage(const ClsControlInfo& controller)
{
    ControllerPage::Fill(*this, controller, ControllerPage::AllNewStandards());
}

// ---- presses -------------------------------------------------------------------------------------

bool FrmMain::busy()
{
    return ModPublic::IsOperationRunning() || ModPublic::g_bSaving;
}

// Shared first half of a press in either tree. False means the press was ignored and nothing was
// touched; the caller must then open no popup.
bool FrmMain::pressCommon(ui::TreeView* tree, ui::TreeNode* node)
{
    if (!node || busy())
        return false;
    releaseCurrentEditors();
    ModPublic::g_nDevListZoneIndex = 0;
    ModPublic::g_nDevListLoopIndex = 0;
    HideEquationEditors();
    // Selecting here makes a right press select its node too, so the popup and any later routing
    // refer to the same node.
    tree->SetSelectedItem(node);
    return true;
}

void FrmMain::TVController_MouseDown(ui::TreeNode* node, int button)
{
    // pressCommon has to stay the left operand: it must run for every button, and only the popup
    // depends on the right one.
    if (!pressCommon(TVController, node) || button != kRightButton)
        return;
    controllerTreePopup(TagOf(node));
}

void FrmMain::TVZone_MouseDown(ui::TreeNode* node, int button)
{
    if (!pressCommon(TVZone, node) || button != kRightButton)
        return;
    zoneTreePopup(TagOf(node));
}

// ---- routing -------------------------------------------------------------------------------------

void FrmMain::routeControllerTree()
{
    if (ModPublic::IsOperationRunning())
        return;
    releaseCurrentEditors();
    ui::TreeNode* node = TVController->SelectedItem();
    const std::shared_ptr<ClsNodeType> tag = TagOf(node);
    if (!node || !tag)
        return;
    // A controller's node is a child of the root itself: a controller may bear the root's text.
    const ui::TreeNode* root = TVController->Node(kRoot);
    if (tag->nodetype == kRoot) {
        ShowContainer(QStringLiteral("CONTROLLERS"));
    } else if (root && node->Parent() == root) {
        showPaneOf(tag, QStringLiteral("CONTROLLER"));
    } else if (tag->nodetype == NodeKind::Loop) {
        // The pane's name differs from the node's kind here, so loops can't go through
        // SameNameKinds.
        showPaneOf(tag, QStringLiteral("DEVICES"));
    } else if (SameNameKinds().contains(tag->nodetype)) {
        showPaneOf(tag, tag->nodetype);
    }
}

void FrmMain::routeZoneTree()
{
    if (ModPublic::IsOperationRunning())
        return;
    releaseCurrentEditors();
    ui::TreeNode* node = TVZone->SelectedItem();
    if (!node)
        return;
    const std::shared_ptr<ClsNodeType> tag = TagOf(node);
    // The root is recognised by its key, not by its tag, so it opens the controller list even when
    // it carries no tag. A null tag further down is caught by showPaneOf or by the test before it.
    if (node->Key() == kRoot) {
        ShowContainer(QStringLiteral("CONTROLLERS"));
        return;
    }
    // A controller's zone-list node is a child of the root itself, whatever the controller's name.
    const ui::TreeNode* root = TVZone->Node(kRoot);
    if (root && node->Parent() == root)
        showPaneOf(tag, QStringLiteral("ZONES"));
    else if (tag && tag->nodetype == NodeKind::Zone)
        showPaneOf(tag, QStringLiteral("ZONE"));
}

void FrmMain::TVController_Click()
{
    routeControllerTree();
}

void FrmMain::TVZone_Click()
{
    routeZoneTree();
}

// Routes with g_bOperating cleared for the duration of the call. The previous value is put back,
// not simply true, so a caller that had the flag clear finds it clear afterwards.
void FrmMain::TVControllerClick()
{
    const bool operating = ModPublic::g_bOperating;
    ModPublic::g_bOperating = false;
    routeControllerTree();
    ModPublic::g_bOperating = operating;
}

void FrmMain::TVZoneClick()
{
    const bool operating = ModPublic::g_bOperating;
    ModPublic::g_bOperating = false;
    routeZoneTree();
    ModPublic::g_bOperating = operating;
}

// Routes the selected node again. Unlike TVControllerClick it leaves g_bOperating alone.
void FrmMain::UpdataCmb()
{
    routeControllerTree();
}

void FrmMain::TabControllers_BeforeClick(bool& cancel)
{
    // Only ever raises cancel; a value already set by the caller is kept.
    if (ModPublic::g_bOperating)
        cancel = true;
}

void FrmMain::TabControllersClick()
{
    if (ModPublic::IsOperationRunning())
        return;
    HideEquationEditors();
    releaseCurrentEditors();
    switch (TabControllers->SelectedIndex()) {
    case kTabNet:
        // Each tree keeps its own selection, so the pane must be routed anew from the tree that
        // comes to the front.
        routeControllerTree();
        TVController->raise();
        break;
    case kTabZone:
        routeZoneTree();
        TVZone->raise();
        break;
    default:
        break;
    }
}

// ---- popups --------------------------------------------------------------------------------------

void FrmMain::controllerTreePopup(const std::shared_ptr<ClsNodeType>& tag)
{
    if (!tag)
        return;
    // Refers into the tag, which the caller's shared pointer keeps alive until the popup returns.
    const QString& kind = tag->nodetype;
    if (kind == kRoot) {
        ShowContainer(QStringLiteral("CONTROLLERS"));
        menuControllerContainerOpt->Popup();
        return;
    }
    const std::shared_ptr<ClsControlInfo> controller = tag->controller;
    if (!controller)
        return;
    const int type = controller->ControllerType();
    if (kind == QStringLiteral("CONTROLLER")) {
        // The pane is switched before the menu opens, so that a chosen command finds this
        // controller current.
        showPaneOf(tag, QStringLiteral("CONTROLLER"));
        const std::set<int> visible = MenuRules::ControllerMenuVisible(type);
        // Items count from 1. Each one is set either way, because the menu object is reused and
        // would otherwise keep the items of the last controller's type.
        for (int i = 1; i <= MenuRules::kControllerMenuItems; ++i)
            menuControllerOpt->SetItemVisible(i, visible.count(i) != 0);
        menuControllerOpt->Popup();
    } else if (kind == NodeKind::Loop) {
        showPaneOf(tag, QStringLiteral("DEVICES"));
        const std::set<int> visible
            = MenuRules::LoopMenuVisible(type, tag->number, FamilyRecords::ForType(type).loopPanels);
        for (int i = 1; i <= MenuRules::kLoopMenuItems; ++i)
            menuLoopOpt->SetItemVisible(i, visible.count(i) != 0);
        // A family whose loops take no command of this menu gets no empty popup.
        if (!visible.empty())
            menuLoopOpt->Popup();
    } else if (kind == NodeKind::HandKeys) {
        // The flat hand-key list of the 310 and the gas controller (its number is the ControllerID)
        // names no loop and takes no panel delete: no popup, whatever the ControllerID.
        if (Is310(type) || FamilyRecords::ForType(type).handKeys == FamilyRecords::HandKeyStorage::FlatList)
            return;
        const std::shared_ptr<ClsLoopInfo>* loop
            = controller->loops().Item(NumberKey(tag->number / kPanelsPerNumber));
        // Two cases end here: no entry under that number, and an entry holding a null loop.
        if (!loop || !*loop)
            return;
        showPaneOf(tag, QStringLiteral("HANDKEYS"));
        // Only the last panel can be acted on by item 1. With number 23 and three hand-key panels
        // in loop 2, 23 % 10 = 3 equals the count and the item is enabled; number 22 gets it
        // disabled.
        menuhandkey->SetItemEnabled(1, tag->number % kPanelsPerNumber == (*loop)->handkeys().Count());
        menuhandkey->Popup();
    } else if (kind == QStringLiteral("MULTIKZ")) {
        if (Is310(type))
            return;
        showPaneOf(tag, QStringLiteral("MULTIKZ"));
        // The count comes from the current loop, not from a lookup by the tag's number as for hand
        // keys, so g_curLoop must belong to the pressed node by now. A missing loop or list counts
        // as 0 panels.
        const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
        const int panels = loop && loop->MultiKzs() ? loop->MultiKzs()->Count() : 0;
        menuMulkz->SetItemEnabled(1, tag->number % kPanelsPerNumber == panels);
        menuMulkz->Popup();
    } else if (kind == QStringLiteral("BROADCAST") || kind == QStringLiteral("TELEPHONE")) {
        if (type == ClsControlInfo::kType310)
            return;
        const bool broadcast = kind == QStringLiteral("BROADCAST");
        showPaneOf(tag, kind);
        if (type == ClsControlInfo::kType310New) {
            // This type always works on its first loop, whatever the node's number. It is set
            // after showPaneOf so that this choice is the one in force when the menu opens; a
            // controller without loops leaves g_curLoop null.
            std::shared_ptr<ClsLoopInfo>* first = controller->loops().Item(1);
            ModPublic::g_curLoop = first ? *first : nullptr;
        }
        const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
        // Broadcast and telephone panels share one numbering within a loop, so both lists are
        // added. With two broadcasts and one telephone, only the node whose number ends in 3 gets
        // item 1 enabled, in whichever of the two menus it opens.
        const int panels = loop ? loop->BroadCasts().Count() + loop->Telephones().Count() : 0;
        ui::PopupMenu* menu = broadcast ? menuBroadCast : menuTelephone;
        menu->SetItemEnabled(1, tag->number % kPanelsPerNumber == panels);
        menu->Popup();
    }
}

void FrmMain::zoneTreePopup(const std::shared_ptr<ClsNodeType>& tag)
{
    if (!tag)
        return;
    if (tag->nodetype == kRoot) {
        ShowContainer(QStringLiteral("CONTROLLERS"));
        menuControllerContainerOpt->Popup();
    } else if (tag->nodetype == NodeKind::Zones) {
        showPaneOf(tag, QStringLiteral("ZONES"));
        menuZoneOptAdd->Popup();
    } else if (tag->nodetype == NodeKind::Zone) {
        showPaneOf(tag, QStringLiteral("ZONE"));
        menuZoneOptDel->Popup();
    }
}

// ---- controller list -----------------------------------------------------------------------------

void FrmMain::LVControlsDetail_Click()
{
    // As a tree press: while an operation or a save runs, the current controller stays (a command
    // reads its panel through it), and so does the highlight.
    if (busy()) {
        ControllerList::ShowCurrent(*LVControlsDetail);
        return;
    }
    if (const std::shared_ptr<ClsControlInfo> controller
        = ControllerList::ControllerOf(ControllerList::SelectedRow(*LVControlsDetail))) {
        // A single click changes the current controller and refills its page but routes no tree;
        // the double click does that.
        ModPublic::g_curController = controller;
        FillControllerPage(*controller);
    }
    // Whatever the click or key did (a Ctrl press takes the highlight off the row, a row of no loaded
    // controller is not taken), the highlighted row is the current controller's again.
    ControllerList::ShowCurrent(*LVControlsDetail);
}

void FrmMain::LVControlsDetail_DblClick()
{
    if (busy()) {
        ControllerList::ShowCurrent(*LVControlsDetail);
        return;
    }
    ui::ListItem* item = ControllerList::SelectedRow(*LVControlsDetail);
    // The pointer form of any_cast yields null instead of throwing when the tag holds no int.
    const int* id = item ? std::any_cast<int>(&item->Tag) : nullptr;
    if (!id) {
        ControllerList::ShowCurrent(*LVControlsDetail);
        return;
    }
    // Finds the tree node by ControllerID, not by its text. The first match is selected and then
    // routed like a click, in that order, since routing reads the selection. Without a match, the
    // selection and the pane stay as they were.
    for (ui::TreeNode* node : TVController->NodesInOrder()) {
        const std::shared_ptr<ClsNodeType> tag = TagOf(node);
        if (tag && tag->nodetype == QStringLiteral("CONTROLLER") && tag->controller
            && tag->controller->ControllerID() == *id) {
            TVController->SetSelectedItem(node);
            routeControllerTree();
            return;
        }
    }
}
