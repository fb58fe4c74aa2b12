#include "ClsControlInfoDriver.h"

#include "ClsBroadCast.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "ClsZoneInfo.h"
#include "CommandDisplay.h"
#include "CommandFrame.h"
#include "ControllerList.h"
#include "ControllerPageView.h"
#include "DatabaseTransaction.h"
#include "DriverHost.h"
#include "FamilyViewRules.h"
#include "FrmMsgBox.h"
#include "HandKeyBinding.h"
#include "KeyBindings.h"
#include "ListView.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "Prompter.h"
#include "RecordViews.h"
#include "Toolbar.h"
#include "TreeView.h"

#include <functional>
#include <map>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace
{
constexpr int kControllerImage = 1;
constexpr int kEquationsImage = 9;
constexpr int kStandAlone = 0;
const QString kRoot = QStringLiteral("ROOT");
const QString kPromptTitle = QStringLiteral("提示");
// A standard-catalogue type above this one takes a property as a flag (0 or 1; 2 where an older
// database stored it); a type pick gives such a type 1. High and gas catalogue types (100 and up) keep
// their property.
constexpr int kPropertyTypeLimit = 10;
constexpr int kFlagTypeMaxProperty = 2;
constexpr int kHighTypeBase = 100;
const QString kOtherFamilyLoop = QStringLiteral("不能把其它类型控制器的回路粘贴到这个控制器!");
const QString kNothingPasted
    = QStringLiteral("没有粘贴任何设备：目标回路在复制的回路有设备的地址上都没有设备记录");

// Ascending addresses as runs: "1-3、7".
QString AddressRuns(const std::vector<int>& addresses)
{
    QStringList runs;
    for (std::size_t i = 0; i < addresses.size();) {
        std::size_t j = i;
        while (j + 1 < addresses.size() && addresses[j + 1] == addresses[j] + 1)
            ++j;
        runs << (j == i ? QString::number(addresses[i])
                        : QString::number(addresses[i]) + QLatin1Char('-') + QString::number(addresses[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral("、"));
}

// Node kinds of the controller tree.
const QString kController = Panes::KindName(PaneKind::Controller);
const QString kEquations = Panes::KindName(PaneKind::Equations);
const QString kZones = Panes::KindName(PaneKind::Zones);

// The kinds whose pane a family without views of its own still brings to the front.
bool HasPane(PaneKind kind)
{
    switch (kind) {
    case PaneKind::Zones:
    case PaneKind::HandKeys:
    case PaneKind::Equations:
    case PaneKind::Devices:
    case PaneKind::MultiKz:
    case PaneKind::BroadCast:
    case PaneKind::Telephone:
    case PaneKind::Repeaters:
    case PaneKind::NetNodes:
        return true;
    default:
        return false;
    }
}

bool SameController(const ClsNodeType* tag, const QString& kind, int controllerId)
{
    return tag && tag->controller && tag->nodetype == kind && tag->controller->ControllerID() == controllerId;
}

// Writes the failure of a save that was rolled back.
void ReportDatabaseError(const QString& error)
{
    ClsDatabase::ReportError(error);
}
} // namespace

ClsControlInfoDriver::ClsControlInfoDriver(int controllerType)
{
    SetDriverDefaults(controllerType);
}

QString ClsControlInfoDriver::LoadingLine() const
{
    return QStringLiteral("正在调入控制器:") + QString::number(ControllerID()) + QStringLiteral("-")
        + ControllerName() + QStringLiteral("的数据，请稍后");
}

int ClsControlInfoDriver::DeviceProgressMax()
{
    return loops().Count() * kDevicesCountedPerLoop;
}

const FamilyCommandRules& ClsControlInfoDriver::DefaultCommandRules()
{
    static const FamilyCommandRules rules;
    return rules;
}

QString ClsControlInfoDriver::NotAvailableLine()
{
    return QStringLiteral("该命令尚未提供");
}

// ---- AddController

void ClsControlInfoDriver::AddController()
{
    if (m_shape.loadingLine)
        FrmMsgBox::WriteLine(LoadingLine());
    ModPublic::PacedDoEvents();
    LoadController();
    ModPublic::g_curController = shared_from_this();
    addTreeNodes();
    if (DriverHost* main = DriverHost::Current())
        main->TabControllersClick();
    addListRow();
    // The list on show highlights the new current controller, whatever the tab switch showed.
    if (DriverHost* main = DriverHost::Current())
        ControllerList::ShowCurrent(*main->LVControlsDetail);
}

ui::TreeNode* ClsControlInfoDriver::AddControllerTreeNode(
    ui::TreeNode* parent, const QString& kind, int number, const QString& key, const QString& text, int image)
{
    DriverHost* main = DriverHost::Current();
    if (!main || !parent)
        return nullptr;
    auto tag = std::make_shared<ClsNodeType>();
    tag->SetNodeType(kind, shared_from_this(), number);
    ui::TreeNode* node = main->TVController->Add(parent, ui::tvwChild, key, text, image, image);
    if (node)
        node->Tag = tag;
    return node;
}

ui::TreeNode* ClsControlInfoDriver::AddControllerKindNode(
    ui::TreeNode* controllerNode, const QString& kind, const QString& text, int image)
{
    auto tag = std::make_shared<ClsNodeType>();
    tag->SetNodeType(kind, shared_from_this(), ControllerID());
    const std::optional<QString> key = tag->Getkey();
    return key ? AddControllerTreeNode(controllerNode, kind, ControllerID(), *key, text, image) : nullptr;
}

void ClsControlInfoDriver::addTreeNodes()
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    const std::shared_ptr<ClsControlInfo> self = shared_from_this();

    auto tag = std::make_shared<ClsNodeType>();
    tag->SetNodeType(kController, self, ControllerID());
    tag->Description = ControllerName();
    ui::TreeNode* controllerNode = nullptr;
    if (const std::optional<QString> key = tag->Getkey()) {
        controllerNode = main->TVController->Add(
            kRoot, ui::tvwChild, *key, ControllerName(), kControllerImage, kControllerImage);
        if (controllerNode) {
            controllerNode->Tag = tag;
            main->TVController->SetSelectedItem(controllerNode);
        }
    }
    if (controllerNode) {
        // A loop's node is added by the loop itself under the selected controller node.
        for (const auto& loop : loops()) {
            bool badd = false;
            if (loop)
                loop->LoopAdd(badd);
        }
        const std::map<int, ui::TreeNode*> nodes = loopNodes();
        for (const auto& loop : loops()) {
            if (!loop)
                continue;
            const auto found = nodes.find(loop->LoopNumber());
            if (found != nodes.end())
                addLoopNodes(found->second, *loop);
        }
        if (m_shape.equationsNode)
            AddControllerKindNode(controllerNode, kEquations, QStringLiteral("联动公式"), kEquationsImage);
        for (const ItemKind& kind : m_itemKinds)
            if (kind.addControllerNodes)
                kind.addControllerNodes(*this, controllerNode);
    }

    auto zonesTag = std::make_shared<ClsNodeType>();
    zonesTag->SetNodeType(kZones, self, ControllerID());
    zonesTag->Description = ControllerName();
    if (const std::optional<QString> key = zonesTag->Getkey()) {
        if (ui::TreeNode* zonesNode = main->TVZone->Add(
                kRoot, ui::tvwChild, *key, ControllerName(), kControllerImage, kControllerImage)) {
            zonesNode->Tag = zonesTag;
            main->TVZone->SetSelectedItem(zonesNode);
            for (const auto& zone : zones())
                if (zone)
                    zone->ZoneAdd(main->MSFGridZoneDetail, false);
        }
    }
    if (ui::TreeNode* root = main->TVZone->Node(kRoot))
        main->TVZone->SetSelectedItem(root);
}

std::map<int, ui::TreeNode*> ClsControlInfoDriver::loopNodes() const
{
    // A loop's node is the first node of the tree tagged with this controller's loop number; one walk
    // over the tree finds them all.
    std::map<int, ui::TreeNode*> nodes;
    DriverHost* main = DriverHost::Current();
    if (!main)
        return nodes;
    for (ui::TreeNode* node : main->TVController->NodesInOrder()) {
        const auto* held = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
        const ClsNodeType* nodeTag = held ? held->get() : nullptr;
        if (SameController(nodeTag, NodeKind::Loop, ControllerID()))
            nodes.emplace(nodeTag->number, node);
    }
    return nodes;
}

void ClsControlInfoDriver::addLoopNodes(ui::TreeNode* loopNode, ClsLoopInfo& loop)
{
    for (const ItemKind& kind : m_itemKinds)
        if (kind.addLoopNodes)
            kind.addLoopNodes(*this, loopNode, loop);
    if (loopNode->Children() > 0)
        loopNode->SetSorted(true);
}

void ClsControlInfoDriver::addListRow()
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    const QString* typeName = ModPublic::g_colControllerTypes.Item(NumberKey(ControllerType()));
    if (ui::ListItem* item = main->LVControlsDetail->Add(QString::number(ID))) {
        item->SetSubItem(1, ControllerName());
        item->SetSubItem(2, typeName ? *typeName : QString());
        item->SetSubItem(3, StartZone() > kStandAlone ? QStringLiteral("联网") : QStringLiteral("单机"));
        item->Tag = static_cast<int>(ControllerID());
    }
}

// ---- Save

QString ClsControlInfoDriver::NotLoadedLine() const
{
    return QStringLiteral("控制器 ") + QString::number(ControllerID())
        + QStringLiteral(" 的数据没有完整调入，为保护已存储的定义，没有保存");
}

void ClsControlInfoDriver::SetLoadFailed(bool failed)
{
    m_loadFailed = failed;
    if (failed)
        SetbSaved(false);
}

bool ClsControlInfoDriver::Save()
{
    if (m_loadFailed) {
        ClsDatabase::ReportError(NotLoadedLine());
        return false;
    }
    ClsDatabase::OperationScope scope(QStringLiteral("保存"));
    DatabaseTransaction transaction(ModPublic::g_objDatabase());
    if (!transaction.Began()) {
        ReportDatabaseError(transaction.Error());
        return false;
    }
    ModPublic::g_bSaving = true;
    // The records save on behalf of the current controller: this one, whoever called.
    const std::shared_ptr<ClsControlInfo> caller = ModPublic::g_curController;
    if (std::shared_ptr<ClsControlInfo> self = weak_from_this().lock())
        ModPublic::g_curController = std::move(self);
    // The flags as they were: a save that rolls back (also as part of a larger save that rolls back
    // after it) leaves them so, and the next save writes the items again.
    auto flags = std::make_shared<FlagSnapshot>();
    flags->Keep(static_cast<ClsControlInfo*>(this));
    for (const ItemKind& kind : m_itemKinds)
        if (kind.keepFlags)
            kind.keepFlags(*this, *flags);
    transaction.OnRollback([flags] { flags->Restore(); });
    // Stored once the save (or the larger save it is part of) has committed.
    transaction.OnCommit([self = weak_from_this()] {
        if (const auto stored = std::static_pointer_cast<ClsControlInfoDriver>(self.lock())) {
            stored->SetbSaved(true);
            // The zones as they are now are stored: a zone deleted before stays deleted.
            stored->m_zoneDetachedDevices.Forget();
        }
    });
    const KeyBindings::StoredEnds stored = KeyBindings::ReadStoredEnds(*this);
    // Every row the items wrote, and the other ends of the bindings among them.
    const bool committed = ClsControlInfo::Save() && saveItems() && KeyBindings::WriteOtherEnds(*this, stored)
        && transaction.Commit();
    if (!committed) {
        transaction.Rollback();
        if (!transaction.Error().isEmpty())
            ReportDatabaseError(transaction.Error());
    }
    CommandDisplay::Reset();
    ModPublic::g_curController = caller;
    ModPublic::g_bSaving = false;
    return committed;
}

// ---- Delete

bool ClsControlInfoDriver::Delete(QString* error)
{
    ClsDatabase::OperationScope scope(QStringLiteral("写入"));
    ClsDatabase& db = ModPublic::g_objDatabase();
    DatabaseTransaction transaction(db);
    const QVariantList id { static_cast<int>(ControllerID()) };
    const int flagBefore = ModifyFlag();
    // The record's own delete takes the controller off the project's list before the commit; a delete that
    // rolls back puts the list back as it was, so the controller is still saved and its address still taken.
    const auto listed = ModPublic::g_colControllers;
    bool ok = transaction.Began();
    for (const ItemKind& kind : m_itemKinds) {
        if (!ok)
            break;
        if (!kind.table.isEmpty())
            ok = db.Execute(
                QStringLiteral("delete from ") + kind.table + QStringLiteral(" where controllerid = ?"), id,
                transaction.ErrorSink());
    }
    if (ok) {
        SetModifyFlag(RecordState::kDeleted);
        ok = ClsControlInfo::Save() && transaction.Commit();
    }
    if (!ok) {
        transaction.Rollback();
        if (!transaction.Error().isEmpty())
            ReportDatabaseError(transaction.Error());
        if (error)
            *error = transaction.Error();
        // Nothing was deleted: the controller stays in the project as it was.
        SetModifyFlag(flagBefore);
        ModPublic::g_colControllers = listed;
        return false;
    }
    ModPublic::g_colControllers.Remove(NumberKey(ControllerID()));
    if (ModPublic::g_curController.get() == this)
        ModPublic::g_curController.reset();
    return true;
}

void ClsControlInfoDriver::DelController()
{
    const std::shared_ptr<ClsControlInfo> keep = shared_from_this();
    // The rows go first: a deletion that failed (and was reported) leaves the controller shown.
    if (!Delete())
        return;
    if (DriverHost* main = DriverHost::Current()) {
        main->LVControlsDetail->Remove(ControllerList::RowOf(*main->LVControlsDetail, ControllerID()));
        ControllerList::ShowCurrent(*main->LVControlsDetail);
        struct Tree {
            ui::TreeView* view;
            QString kind;
            void (DriverHost::*click)();
        };
        const Tree trees[] = { { main->TVController, kController, &DriverHost::TVControllerClick },
            { main->TVZone, kZones, &DriverHost::TVZoneClick } };
        for (const Tree& tree : trees) {
            for (ui::TreeNode* node : tree.view->NodesInOrder()) {
                const auto* held = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
                if (SameController(held ? held->get() : nullptr, tree.kind, ControllerID())) {
                    tree.view->Remove(node->Key());
                    if (ui::TreeNode* root = tree.view->Node(kRoot))
                        tree.view->SetSelectedItem(root);
                    (main->*tree.click)();
                    break;
                }
            }
        }
    }
}

// ---- CopyLoops

void ClsControlInfoDriver::CopyLoops()
{
    const std::shared_ptr<ClsControlInfo> current = ModPublic::g_curController;
    const std::shared_ptr<ClsLoopInfo> target = ModPublic::g_curLoop;
    if (!m_shape.pastesLoops || !current || current->cloneloops().Count() == 0)
        return;
    // A loop of another family holds types, texts and zones this family's controller cannot keep:
    // such a paste is refused, and the copy is used up as a paste uses it.
    // Each family has its own driver class; the copy kept the class of the controller it came from.
    if (ModPublic::g_copiedLoop) {
        const ClsControlInfo& here = *current;
        if (ModPublic::g_copiedLoopFamily != std::type_index(typeid(here))) {
            prompter::MsgBox(kOtherFamilyLoop, prompter::vbOKOnly, kPromptTitle);
            while (current->cloneloops().Count() > 0)
                current->cloneloops().Remove(1);
            return;
        }
    }
    const int passes = current->cloneloops().Count();
    // Devices whose copied zone this controller does not have: they keep their own zone, and are named.
    QStringList zoneKept;
    // Addresses where the copy has a device and the target loop holds none: nothing is pasted there, and
    // the user is told.
    std::vector<int> unpaired;
    int pasted = 0;
    for (int n = 0; n < passes; ++n) {
        const std::shared_ptr<ClsLoopInfo> source = ModPublic::g_copiedLoop;
        if (target && source) {
            // Devices pair by address (their key): a loop read from the project holds only its stored
            // rows, so the n-th device of one loop need not stand at the n-th device's address of the
            // other. An address either loop lacks is left as it is.
            // A loop that takes one type only (the 4600's short loops) keeps it: its devices take the
            // description and zone of the copy.
            const int slotCount = Records().SlotsPerLoop(target->LoopNumber());
            const bool keepsType = Records().IsShortLoop(target->LoopNumber());
            for (int address = 1; address <= slotCount; ++address) {
                auto* to = target->Devices().Item(NumberKey(address));
                auto* from = source->Devices().Item(NumberKey(address));
                if (from && *from && (!to || !*to) && n == 0)
                    unpaired.push_back(address);
                if (!to || !from || !*to || !*from)
                    continue;
                ++pasted;
                if (!keepsType && (*to)->DeviceType() != (*from)->DeviceType()) {
                    const int type = (*from)->DeviceType();
                    (*to)->SetDeviceType(type);
                    (*to)->SetDeviceTypeName((*from)->DeviceTypeName());
                    // The device keeps its property where its new type takes it; one the type does not
                    // take becomes what picking the type in the grid gives.
                    if (type > kPropertyTypeLimit && type < kHighTypeBase
                        && (*to)->DevProperty() > kFlagTypeMaxProperty)
                        (*to)->SetDevProperty(1);
                    // The key bound to the device takes its new type.
                    HandKeyBinding(*current).FollowDevice(**to);
                } else if (!keepsType) {
                    (*to)->SetDeviceTypeName((*from)->DeviceTypeName());
                }
                (*to)->SetDescription((*from)->Description());
                if (m_shape.copyLoopZones) {
                    const int zone = (*from)->ZoneNumber();
                    if (zone <= 0 || current->zones().Contains(NumberKey(zone)))
                        (*to)->SetZoneNumber(zone);
                    else if (zone != (*to)->ZoneNumber())
                        zoneKept << (*to)->DeviceNumber();
                }
                (*to)->SetModifyFlag(RecordState::kModified);
                ModPublic::g_bModified = true;
            }
        }
        current->cloneloops().Remove(1);
    }
    if (!zoneKept.isEmpty())
        FrmMsgBox::WriteLine(QStringLiteral("粘贴回路：设备 ") + zoneKept.join(QStringLiteral("、"))
            + QStringLiteral(" 的分区在本控制器中不存在，保留了原来的分区"));
    if (!unpaired.empty()) {
        FrmMsgBox::WriteLine(QStringLiteral("粘贴回路：目标回路在地址 ") + AddressRuns(unpaired)
            + QStringLiteral(" 没有设备记录，这些地址的设备没有粘贴"));
        if (pasted == 0)
            prompter::MsgBox(kNothingPasted, prompter::vbOKOnly, kPromptTitle);
    }
}

// ---- panes and commands

void ClsControlInfoDriver::SetContainer(const QString& strCtnType, const std::shared_ptr<ClsNodeType>& nt)
{
    ModPublic::g_curNode = nt;
    DisableAllEvnentControl();
    NullAllEventControl();
    const PaneKind kind = Panes::KindOf(strCtnType);
    m_bZoneView = kind == PaneKind::Zone;
    showPane(kind, nt);
}

void ClsControlInfoDriver::offerFamilyButtons()
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    const QString compareAll = QStringLiteral("compareall");
    for (ui::Toolbar* toolbar : { main->TLBDevicesDetail, main->TLBHandKeyDetail, main->TLBMultiKzDetail,
             main->TLBRepeaterDetail, main->TLBNetNodeDetail, main->TLBEquationDetail })
        if (toolbar)
            toolbar->SetButtonVisible(compareAll, m_shape.offersCompare);
    if (main->TBLControllerInfor) {
        main->TBLControllerInfor->SetButtonVisible(QStringLiteral("modify"), m_shape.offersControllerModify);
    }
    if (main->TLBEquationDetail)
        main->TLBEquationDetail->SetButtonVisible(
            QStringLiteral("download"), m_shape.offersEquationListDownload);
    if (main->TLBHandKeyDetail)
        for (const char* key : { "download", "upload", "downloadall", "uploadall" })
            main->TLBHandKeyDetail->SetButtonVisible(QString::fromLatin1(key), m_shape.offersHandKeyTransfers);
}

void ClsControlInfoDriver::showPane(PaneKind kind, const std::shared_ptr<ClsNodeType>& nt)
{
    offerFamilyButtons();
    if (m_paneViews) {
        const auto view = m_paneViews->find(kind);
        if (view != m_paneViews->end() && view->second)
            view->second(nt);
        return;
    }
    // A family without views of its own shows the controller page and the (empty) pane of the other
    // kinds that have one; a kind without a pane ("LOOPS") changes nothing.
    if (kind == PaneKind::Controller) {
        static const FamilyViewRules kNoViewRules;
        ControllerPageView::Show(*this, kNoViewRules);
        return;
    }
    // The zone view is a view of the device pane.
    if (kind == PaneKind::Zone)
        kind = PaneKind::Devices;
    if (!HasPane(kind))
        return;
    const QString container = Panes::KindName(kind);
    ModPublic::g_curContainer = container;
    if (DriverHost* main = DriverHost::Current())
        main->ShowContainer(container);
}

void ClsControlInfoDriver::DisableAllEvnentControl()
{
    m_detail.DisableAll();
}

void ClsControlInfoDriver::NullAllEventControl()
{
    m_detail.NullAll();
}

void ClsControlInfoDriver::TLBButtonClick(const QString& buttonKey, const QString& strType)
{
    const PaneToolbar toolbar = Panes::ToolbarOf(strType);
    const PaneButton button = Panes::ButtonOf(buttonKey);
    const PaneCommandGroup group = PaneCommandRoutes::GroupOf(toolbar, button);
    runPaneCommand(
        group == PaneCommandGroup::BroadCastPanel ? PaneCommandGroup::None : group, toolbar, button);
}

void ClsControlInfoDriver::TLBButtonClickAdd(const QString& buttonKey, const QString& strType)
{
    if (!CommandRules().panelToolbarCommands)
        return;
    const PaneToolbar toolbar = Panes::ToolbarOf(strType);
    const PaneButton button = Panes::ButtonOf(buttonKey);
    const PaneCommandGroup group = PaneCommandRoutes::GroupOf(toolbar, button);
    runPaneCommand(
        group == PaneCommandGroup::BroadCastPanel ? group : PaneCommandGroup::None, toolbar, button);
}

void ClsControlInfoDriver::runPaneCommand(PaneCommandGroup group, PaneToolbar toolbar, PaneButton button)
{
    if (m_paneCommands.empty()) {
        FrmMsgBox::WriteLine(NotAvailableLine());
        return;
    }
    // A pane's save and delete write the project file: an error they meet is named as a save's.
    std::optional<ClsDatabase::OperationScope> saving;
    if (button == PaneButton::Save || button == PaneButton::Delete)
        saving.emplace(QStringLiteral("保存"));
    // Every click of a family with commands passes through the frame, also one that reaches no group.
    CommandFrame::Run(*this, [&] {
        const auto command = m_paneCommands.find(group);
        if (command != m_paneCommands.end() && command->second)
            command->second(toolbar, button);
    });
}

void ClsControlInfoDriver::MenuClick(std::int16_t)
{
    FrmMsgBox::WriteLine(NotAvailableLine());
}
