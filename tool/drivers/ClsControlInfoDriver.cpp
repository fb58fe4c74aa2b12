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
#include "ControllerPageView.h"
#include "FamilyViewRules.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "ListView.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "RecordViews.h"
#include "TreeView.h"

#include <QCoreApplication>
#include <functional>
#include <map>
#include <vector>

namespace
{
constexpr int kControllerImage = 1;
constexpr int kEquationsImage = 9;
constexpr int kStandAlone = 0;
constexpr int kBroadCastKind = 12;
constexpr int kTelephoneKind = 14;
constexpr int kCopiedDevices = 242;
const QString kRoot = QStringLiteral("ROOT");

// Node kinds of the controller tree.
const QString kController = QStringLiteral("CONTROLLER");
const QString kEquations = QStringLiteral("EQUATIONS");
const QString kZones = QStringLiteral("ZONES");
// The pane kind of a zone node (the zone view of the device pane).
const QString kZoneKind = QStringLiteral("ZONE");

// The kinds whose pane a family without views of its own still brings to the front.
const QStringList& PaneKinds()
{
    static const QStringList kinds { QStringLiteral("ZONES"), QStringLiteral("HANDKEYS"),
        QStringLiteral("EQUATIONS"), QStringLiteral("DEVICES"), QStringLiteral("MULTIKZ"),
        QStringLiteral("BROADCAST"), QStringLiteral("TELEPHONE"), QStringLiteral("REPEATERS"),
        QStringLiteral("NETNODES") };
    return kinds;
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

QString ClsControlInfoDriver::NotAvailableLine()
{
    return QStringLiteral("该命令尚未提供");
}

QStringList ClsControlInfoDriver::ItemTables() const
{
    return { QStringLiteral("deviceinfo"), QStringLiteral("equationinfo"), QStringLiteral("keyinfo"),
        QStringLiteral("loopinfo"), QStringLiteral("netnodeinfo"), QStringLiteral("repeaterinfo"),
        QStringLiteral("zoneinfo"), QStringLiteral("multikzinfo"), QStringLiteral("BroadCastinfo") };
}

// ---- AddController

void ClsControlInfoDriver::AddController()
{
    FrmMsgBox::WriteLine(LoadingLine());
    ModPublic::PacedDoEvents();
    LoadController();
    ModPublic::g_curController = shared_from_this();
    addTreeNodes();
    if (FrmMain* main = FrmMain::Instance())
        main->TabControllersClick();
    addListRow();
}

ui::TreeNode* ClsControlInfoDriver::AddControllerTreeNode(
    ui::TreeNode* parent, const QString& kind, int number, const QString& key, const QString& text, int image)
{
    FrmMain* main = FrmMain::Instance();
    if (!main || !parent)
        return nullptr;
    auto tag = std::make_shared<ClsNodeType>();
    tag->SetNodeType(kind, shared_from_this(), number);
    ui::TreeNode* node = main->TVController->Add(parent, ui::tvwChild, key, text, image, image);
    if (node)
        node->Tag = tag;
    return node;
}

void ClsControlInfoDriver::AddPanelNodes(ui::TreeNode* loopNode, const std::shared_ptr<ClsLoopInfo>& loop)
{
    const int loopNumber = loop->LoopNumber();
    for (int p = 1; p <= loop->handkeys().Count(); ++p)
        AddControllerTreeNode(loopNode, NodeKind::HandKeys, PanelNodeNumber(loopNumber, p), QString(),
            QStringLiteral("手动盘 ") + QString::number(p), TreeImage::HandKeyPanel);
    if (MultiKzPanels* multi = loop->MultiKzs()) {
        for (int p = 1; p <= multi->Count(); ++p)
            AddControllerTreeNode(loopNode, QStringLiteral("MULTIKZ"), PanelNodeNumber(loopNumber, p),
                QString(), QStringLiteral("多线制 ") + QString::number(p), TreeImage::HandKeyPanel);
    }
    int p = 0;
    for (const auto& panel : loop->BroadCasts()) {
        ++p;
        // The kind of a panel is that of its first point; a panel of another kind, or an empty one,
        // gets no node (no view shows it).
        if (!panel || panel->Count() == 0 || !*panel->begin())
            continue;
        const int kind = (*panel->begin())->BroadCastType();
        if (kind == kBroadCastKind)
            AddControllerTreeNode(loopNode, QStringLiteral("BROADCAST"), PanelNodeNumber(loopNumber, p),
                QString(), QStringLiteral("消防广播盘 ") + QString::number(p), TreeImage::HandKeyPanel);
        else if (kind == kTelephoneKind)
            AddControllerTreeNode(loopNode, QStringLiteral("TELEPHONE"), PanelNodeNumber(loopNumber, p),
                QString(), QStringLiteral("消防电话盘 ") + QString::number(p), TreeImage::HandKeyPanel);
    }
    if (loopNode && loopNode->Children() > 0)
        loopNode->SetSorted(true);
}

void ClsControlInfoDriver::addTreeNodes()
{
    FrmMain* main = FrmMain::Instance();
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
        // A loop's node is the first node of the tree tagged with this controller's loop number; one
        // walk over the tree finds them all.
        std::map<int, ui::TreeNode*> loopNodes;
        for (ui::TreeNode* node : main->TVController->NodesInOrder()) {
            const auto* held = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
            const ClsNodeType* nodeTag = held ? held->get() : nullptr;
            if (SameController(nodeTag, NodeKind::Loop, ControllerID()))
                loopNodes.emplace(nodeTag->number, node);
        }
        for (const auto& loop : loops()) {
            if (!loop)
                continue;
            const auto found = loopNodes.find(loop->LoopNumber());
            if (found != loopNodes.end())
                AddPanelNodes(found->second, loop);
        }
        auto eqTag = std::make_shared<ClsNodeType>();
        eqTag->SetNodeType(kEquations, self, ControllerID());
        if (const std::optional<QString> key = eqTag->Getkey())
            AddControllerTreeNode(controllerNode, kEquations, ControllerID(), *key,
                QStringLiteral("联动公式"), kEquationsImage);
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

void ClsControlInfoDriver::addListRow()
{
    FrmMain* main = FrmMain::Instance();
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

namespace
{
// The progress bar and the status text of a running save: "正在 检查保存修改过的" + kind + count + "/"
// + the progress maximum + tail.
class SaveDisplay
{
public:
    void Start(int max) { CommandDisplay::SetProgressMax(max); }
    void Show(int count, const QString& kind, const QString& tail = QString())
    {
        CommandDisplay::SetProgressValue(count);
        CommandDisplay::SetStatus(CommandDisplay::StatusText(
            QStringLiteral("检查保存修改过的"), kind, count, CommandDisplay::ProgressMax(), tail));
    }
    void End() { CommandDisplay::Reset(); }
};

// The device pass counts 242 device slots per loop for its progress maximum, whatever the loops hold,
// and shows its progress only for every tenth device (the 1st, 11th, 21st ...).
constexpr int kProgressSlotsPerLoop = 242;
constexpr int kDeviceStatusEvery = 10;
constexpr int kHandKeysPerPanel = 64;
constexpr int kMultiKzPerPanel = 14;
constexpr int kBroadCastPerPanel = 90;

// Lets the window repaint (progress, status) between items. User input waits until the save has
// ended: a tree click meanwhile would change the current controller on whose behalf the records save.
void PumpDuringSave()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString InLoop(const ClsLoopInfo& loop)
{
    return QStringLiteral(" 在回路 ") + QString::number(loop.LoopNumber());
}
} // namespace

bool ClsControlInfoDriver::SaveItems()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    ClsControlInfo& c = *this;
    const QVariantList id { static_cast<int>(c.ControllerID()) };
    SaveDisplay display;

    if (c.loops().Count() > 0) {
        display.Start(c.loops().Count() * kProgressSlotsPerLoop);
        int counter = 0;
        for (const auto& loop : c.loops()) {
            if (!loop || !loop->Save())
                return false;
            for (const auto& device : loop->Devices()) {
                if (!device || !device->Save())
                    return false;
                if (++counter % kDeviceStatusEvery == 1)
                    display.Show(counter, QStringLiteral(" 设备:"));
                if (!saveBoundHandKey(*device))
                    return false;
                PumpDuringSave();
            }
        }
        display.End();

        for (const auto& loop : c.loops()) {
            if (!loop)
                continue;
            int position = 0;
            for (const auto& panel : loop->handkeys()) {
                ++position;
                display.Start(kHandKeysPerPanel);
                int count = 0;
                for (const auto& key : *panel) {
                    if (!key || !key->Save())
                        return false;
                    display.Show(++count, QStringLiteral(" 手动键:"),
                        QStringLiteral(" 在手动盘 ") + QString::number(position) + InLoop(*loop));
                    PumpDuringSave();
                }
            }
            if (MultiKzPanels* multi = loop->MultiKzs()) {
                for (const auto& panel : *multi) {
                    display.Start(kMultiKzPerPanel);
                    int count = 0;
                    for (const auto& point : *panel) {
                        if (!point || !point->Save())
                            return false;
                        display.Show(++count, QStringLiteral(" 多线制:"), InLoop(*loop));
                        PumpDuringSave();
                    }
                }
            }
            for (const auto& panel : loop->BroadCasts()) {
                display.Start(kBroadCastPerPanel);
                int count = 0;
                for (const auto& point : *panel) {
                    if (!point || !point->Save())
                        return false;
                    ++count;
                    if (point->BroadCastType() == kBroadCastKind)
                        display.Show(count, QStringLiteral(" 消防广播:"), InLoop(*loop));
                    else if (point->BroadCastType() == kTelephoneKind)
                        display.Show(count, QStringLiteral(" 消防电话:"), InLoop(*loop));
                    PumpDuringSave();
                }
            }
        }
        display.End();
    }

    QString error;
    if (!db.Execute(QStringLiteral("delete from equationinfo where controllerid = ?"), id, &error))
        return false;
    struct EquationPass {
        EquationList* list;
        int type;
        QString kind;
    };
    const EquationPass passes[] = { { &c.NormalEquations(), 0, QStringLiteral(" 一般联动公式:") },
        { &c.GasEquations(), 1, QStringLiteral(" 气体联动公式:") } };
    for (const EquationPass& pass : passes) {
        if (pass.list->Count() == 0)
            continue;
        display.Start(pass.list->Count());
        int count = 0;
        for (const auto& equation : *pass.list) {
            if (!equation)
                continue;
            equation->SetModifyFlag(RecordState::kNew);
            equation->SetEquationType(pass.type);
            if (!equation->Save())
                return false;
            display.Show(++count, pass.kind);
        }
        display.End();
    }
    if (!db.Execute(QStringLiteral("delete from zoneinfo where controllerid = ?"), id, &error))
        return false;
    if (c.zones().Count() > 0) {
        display.Start(c.zones().Count());
        int count = 0;
        for (const auto& zone : c.zones()) {
            if (!zone)
                continue;
            zone->SetModifyFlag(RecordState::kNew);
            if (!zone->Save())
                return false;
            display.Show(++count, QStringLiteral(" 分区:"));
        }
        display.End();
    }
    if (c.loops().Count() > 0) {
        display.Start(c.loops().Count());
        int count = 0;
        for (const auto& loop : c.loops()) {
            if (loop && !loop->Save())
                return false;
            display.Show(++count, QStringLiteral(" 回路:"));
        }
        display.End();
    }
    return true;
}

bool ClsControlInfoDriver::saveBoundHandKey(const ClsDevInfo& device)
{
    // A device bound to a hand key gives the key its number and type.
    if (device.traycode() == 0 || device.traynum() == 0 || device.trayroad() == 0)
        return true;
    for (const auto& keyLoop : loops()) {
        if (!keyLoop || keyLoop->LoopNumber() != device.trayroad()
            || keyLoop->handkeys().Count() < device.traynum())
            continue;
        const auto* panel = keyLoop->handkeys().Item(device.traynum());
        if (!panel || !*panel)
            continue;
        const auto* key = (*panel)->Item(NumberKey(device.traycode()));
        if (!key || !*key)
            continue;
        ClsKeyInfo& k = **key;
        if (k.DeviceNumber() != device.DeviceNumber() || k.Devtype() != device.DeviceType()) {
            k.SetDeviceNumber(device.DeviceNumber());
            k.SetDevtype(device.DeviceType());
            if (k.ModifyFlag() != RecordState::kNew)
                k.SetModifyFlag(RecordState::kModified);
            if (!k.Save())
                return false;
        }
    }
    return true;
}

namespace
{
// The modification flags of a controller and all its items, taken before a save so that a save that
// rolls back leaves every flag as it was: the items are written again by the next save.
class ModifyFlagSnapshot
{
public:
    explicit ModifyFlagSnapshot(ClsControlInfo& c)
    {
        remember(c);
        for (const auto& loop : c.loops()) {
            if (!loop)
                continue;
            for (const auto& device : loop->Devices())
                remember(device.get());
            for (const auto& panel : loop->handkeys())
                for (const auto& key : *panel)
                    remember(key.get());
            if (MultiKzPanels* multi = loop->MultiKzs())
                for (const auto& panel : *multi)
                    for (const auto& point : *panel)
                        remember(point.get());
            for (const auto& panel : loop->BroadCasts())
                for (const auto& point : *panel)
                    remember(point.get());
        }
        for (EquationList* list : { &c.NormalEquations(), &c.GasEquations() })
            for (const auto& equation : *list)
                remember(equation.get());
        for (const auto& zone : c.zones())
            remember(zone.get());
    }
    void Restore()
    {
        for (auto& restore : m_restore)
            restore();
    }

private:
    template <typename Record> void remember(Record* record)
    {
        if (record)
            m_restore.push_back([record, flag = record->ModifyFlag()] { record->SetModifyFlag(flag); });
    }
    template <typename Record> void remember(Record& record) { remember(&record); }
    std::vector<std::function<void()>> m_restore;
};
} // namespace

bool ClsControlInfoDriver::Save()
{
    ClsDatabase::OperationScope scope(QStringLiteral("保存"));
    ClsDatabase& db = ModPublic::g_objDatabase();
    QString error;
    if (!db.BeginTrans(&error)) {
        ReportDatabaseError(error);
        return false;
    }
    ModPublic::g_bSaving = true;
    // The records save on behalf of the current controller: this one, whoever called.
    const std::shared_ptr<ClsControlInfo> caller = ModPublic::g_curController;
    if (std::shared_ptr<ClsControlInfo> self = weak_from_this().lock())
        ModPublic::g_curController = std::move(self);
    ModifyFlagSnapshot flags(*this);
    const bool ok = ClsControlInfo::Save() && SaveItems();
    const bool committed = ok && db.CommitTrans(&error);
    if (committed) {
        SetbSaved(true);
    } else {
        QString rollbackError;
        db.RollbackTrans(&rollbackError);
        flags.Restore();
        if (!error.isEmpty())
            ReportDatabaseError(error);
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
    QString message;
    const QVariantList id { static_cast<int>(ControllerID()) };
    bool ok = db.BeginTrans(&message);
    for (const QString& table : ItemTables()) {
        if (!ok)
            break;
        ok = db.Execute(
            QStringLiteral("delete from ") + table + QStringLiteral(" where controllerid = ?"), id, &message);
    }
    if (ok) {
        SetModifyFlag(RecordState::kDeleted);
        ok = ClsControlInfo::Save() && db.CommitTrans(&message);
    }
    if (!ok) {
        QString rollbackError;
        db.RollbackTrans(&rollbackError);
        if (!message.isEmpty())
            ReportDatabaseError(message);
        if (error)
            *error = message;
    }
    ModPublic::g_colControllers.Remove(NumberKey(ControllerID()));
    if (ModPublic::g_curController.get() == this)
        ModPublic::g_curController.reset();
    return ok;
}

void ClsControlInfoDriver::DelController()
{
    const std::shared_ptr<ClsControlInfo> keep = shared_from_this();
    if (FrmMain* main = FrmMain::Instance()) {
        for (int i = 1; i <= main->LVControlsDetail->Count(); ++i) {
            ui::ListItem* item = main->LVControlsDetail->Item(i);
            const int* id = item ? std::any_cast<int>(&item->Tag) : nullptr;
            if (id && *id == ControllerID()) {
                main->LVControlsDetail->Remove(i);
                break;
            }
        }
        struct Tree {
            ui::TreeView* view;
            QString kind;
            void (FrmMain::*click)();
        };
        const Tree trees[] = { { main->TVController, kController, &FrmMain::TVControllerClick },
            { main->TVZone, kZones, &FrmMain::TVZoneClick } };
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
    Delete();
}

// ---- CopyLoops

void ClsControlInfoDriver::CopyLoops()
{
    const std::shared_ptr<ClsControlInfo> current = ModPublic::g_curController;
    const std::shared_ptr<ClsLoopInfo> target = ModPublic::g_curLoop;
    if (!current || current->cloneloops().Count() == 0)
        return;
    const int passes = current->cloneloops().Count();
    for (int n = 0; n < passes; ++n) {
        const std::shared_ptr<ClsLoopInfo> source = ModPublic::g_copiedLoop;
        if (target && source) {
            for (int i = 1; i <= kCopiedDevices; ++i) {
                auto* to = target->Devices().Item(i);
                auto* from = source->Devices().Item(i);
                if (!to || !from || !*to || !*from)
                    continue;
                (*to)->SetDeviceType((*from)->DeviceType());
                (*to)->SetDeviceTypeName((*from)->DeviceTypeName());
                (*to)->SetDescription((*from)->Description());
                (*to)->SetZoneNumber((*from)->ZoneNumber());
                (*to)->SetModifyFlag(RecordState::kModified);
                ModPublic::g_bModified = true;
            }
        }
        current->cloneloops().Remove(1);
    }
}

// ---- panes and commands

void ClsControlInfoDriver::SetContainer(const QString& strCtnType, const std::shared_ptr<ClsNodeType>& nt)
{
    ModPublic::g_curNode = nt;
    DisableAllEvnentControl();
    NullAllEventControl();
    m_bZoneView = strCtnType == kZoneKind;
    ShowPane(strCtnType, nt);
}

void ClsControlInfoDriver::ShowPane(const QString& strCtnType, const std::shared_ptr<ClsNodeType>&)
{
    // A family without views of its own shows the controller page and the (empty) pane of the other
    // kinds that have one; a kind without a pane ("LOOPS") changes nothing.
    if (strCtnType == kController) {
        ControllerPageView::Show(*this, FamilyViewRules {});
        return;
    }
    // The zone view is a view of the device pane.
    const QString kind = strCtnType == kZoneKind ? QStringLiteral("DEVICES") : strCtnType;
    if (!PaneKinds().contains(kind))
        return;
    ModPublic::g_curContainer = kind;
    if (FrmMain* main = FrmMain::Instance())
        main->ShowContainer(kind);
}

void ClsControlInfoDriver::DisableAllEvnentControl()
{
    m_detail.DisableAll();
}

void ClsControlInfoDriver::NullAllEventControl()
{
    m_detail.NullAll();
}

void ClsControlInfoDriver::TLBButtonClick(const QString&, const QString&)
{
    FrmMsgBox::WriteLine(NotAvailableLine());
}

void ClsControlInfoDriver::TLBButtonClickAdd(const QString&, const QString&)
{
    FrmMsgBox::WriteLine(NotAvailableLine());
}

void ClsControlInfoDriver::MenuClick(std::int16_t)
{
    FrmMsgBox::WriteLine(NotAvailableLine());
}
