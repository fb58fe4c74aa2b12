// FrmMain: the main toolbar, the pane toolbars' forwarding, the controller list's menus, the controller,
// loop, panel, zone and grid menu commands, and the two text exports.
#include "ClsBroadCast.h"
#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsNodeType.h"
#include "ClsRptInfo.h"
#include "FamilyRecords.h"
#include "FrmAbout.h"
#include "FrmConfig.h"
#include "FrmDownChinese.h"
#include "FrmMain.h"
#include "MenuRules.h"
#include "ModPublic.h"
#include "PaneToolbars.h"
#include "PopupMenu.h"
#include "Prompter.h"
#include "SaveDialog.h"
#include "StatusBar.h"
#include "TextExport.h"
#include "Toolbar.h"
#include "TreeView.h"

#include <typeindex>
#include <typeinfo>

namespace
{
const QString kTitle = QStringLiteral("提示");
const QString kNoRegisteredDevice = QStringLiteral("控制器没有已登记的设备，没有导出任何设备");
const QString kSure = QStringLiteral("确定吗?");
const QString kExportFilter = QStringLiteral("Text (*.txt)|*.txt");
// Weight of the loop number in a panel node's tag number: loop * 10 + position. Loop 3 with panel
// 2 gives 32. The position must stay a single digit, as loop 1 with panel 10 would give 20, which
// falls in loop 2's range.
constexpr int kPanelsPerNumber = 10;
// Device type of the keys of a panel the loop menu adds.
constexpr int kMenuKeyDevtype = 0;
// The panel size and the limits per loop are taken from FamilyRecords, so the checks here follow
// any change made there.
constexpr int kMultiKzPerPanel = FamilyRecords::kPointsPerMultiKzPanel;
constexpr int kMaxHandKeyPanels = FamilyRecords::kMaxHandKeyPanelsPerLoop;
constexpr int kMaxMultiKzPanels = FamilyRecords::kMaxMultiKzPanelsPerLoop;
constexpr int kMaxBroadCastPanels = FamilyRecords::kMaxBroadCastPanelsPerLoop;
constexpr int kPanelImage = 10;
// Broadcast and telephone panels made here share one collection, BroadCasts(), and are told apart
// by this point type: 14 for telephone, 12 for broadcast.
constexpr int kTelephoneType = 14;
constexpr int kBroadCastPointType = 12;
// Written as the number of each point when convertPanel switches a panel's kind, so no earlier
// number is carried over to the new kind.
const QString kNoDeviceCode = QStringLiteral("000000");

// Loop menu commands.
enum LoopCommand : int {
    // The values are the popup's item indexes: myloopoptclick switches on them, addPanelTo looks
    // them up among the loop's visible items, and the copy and paste values also go to
    // SetItemEnabled. Changing one here means changing the menu with it.
    kDeleteLoop = 1,
    kAddHandKeys = 3,
    kAddMultiKz = 5,
    kAddBroadCast = 7,
    kAddTelephone = 9,
    kCopyLoop = 11,
    kPasteLoop = 12,
};
// Controller menu commands.
enum ControllerCommand : int {
    // Item indexes of the controller popup, as menuControllerOperator_Click receives them. An
    // index not listed falls to the default case and does nothing.
    kAddLoop = 1,
    kDeleteController = 3,
    kSetPort = 5,
    kTest = 6,
    kExportDevices = 10,
    kExportEquations = 11,
    kDownChinese = 15,
    kDevQuery = 16,
    kControllerBroadCast = 18,
    kControllerTelephone = 20,
};

// The copied loops' collection, shared by the controller where the copy was made and the one where it
// is pasted.
std::shared_ptr<LoopCollection>& ClonedLoops()
{
    // Null until the first copy; pasteLoop tests for that and then builds a collection from
    // g_colCloneLoops instead.
    static std::shared_ptr<LoopCollection> loops;
    return loops;
}

// A new broadcast or telephone panel: every key has the panel's type from the start.
} // namespace

// Builds the caption of a panel node, for example "消防广播盘 2" for BROADCAST at position 2. The
// position has to stay the last character because convertPanel reads it back from the caption. An
// unknown kind yields the bare number.
QString FrmMain::PanelNodeText(const QString& kind, int position)
{
    QString text;
    if (kind == NodeKind::HandKeys)
        text = QStringLiteral("手动盘 ");
    else if (kind == QStringLiteral("MULTIKZ"))
        text = QStringLiteral("多线制 ");
    else if (kind == QStringLiteral("BROADCAST"))
        text = QStringLiteral("消防广播盘 ");
    else if (kind == QStringLiteral("TELEPHONE"))
        text = QStringLiteral("消防电话盘 ");
    return text + QString::number(position);
}

ui::Toolbar* FrmMain::PaneToolbar(const QString& control) const
{
    // find is used because the method is const and an unknown name must not create an entry; the
    // caller gets nullptr for it.
    const auto it = m_paneToolbars.find(control);
    return it == m_paneToolbars.end() ? nullptr : it->second;
}

// ---- toolbars ------------------------------------------------------------------------------------

void FrmMain::Toolbar_ButtonClick(const QString& key)
{
    // While a save runs even "cancel" is ignored, as this test comes before the one that lets it
    // through.
    if (ModPublic::g_bSaving)
        return;
    // A click that reaches the window while a command runs (it lets the window process events between
    // items) starts nothing beside it: a backup, an exit or a dialog would meet the command's open
    // transaction and half-done state. Only "cancel" acts then.
    if (key != QStringLiteral("cancel") && ModPublic::IsOperationRunning())
        return;
    if (key == QStringLiteral("about")) {
        FrmAbout::ShowModal(this);
    } else if (key == QStringLiteral("test")) {
        if (!ModPublic::g_curController || !ModPublic::g_objComm)
            return;
        // StartTest runs only once the port has opened. The port message below is limited to types
        // that have a protocol code, zero included.
        if (ModPublic::g_objComm->StartComm(ModPublic::g_nComPort, ModPublic::g_curController))
            ModPublic::g_objComm->StartTest();
        // A controller type without a protocol was refused with its own line: the port is not at fault.
        else if (ClsComm::ProtocolCode(ModPublic::g_curController->PanelControllerType()) >= 0)
            prompter::MsgBox(QStringLiteral("请选择一个有效的串口号"), prompter::vbOKOnly, kTitle);
    } else if (key == QStringLiteral("exit")) {
        RequestClose();
    } else if (key == QStringLiteral("config")) {
        FrmConfig::ShowModal(this);
    } else if (key == QStringLiteral("cancel")) {
        // Only raises the flag and changes the status line; nothing is stopped here, so the
        // running command has to look at g_bCancel itself. A second click finds the flag already
        // set and does nothing.
        if (ModPublic::g_bOperating && !ModPublic::g_bCancel) {
            ModPublic::g_bCancel = true;
            StatusBar->SetPanelText(1, QStringLiteral("操作将被取消!"));
        }
    } else if (key == QStringLiteral("database")) {
        if (Hooks().dataOperator)
            Hooks().dataOperator(this);
    } else if (key == QStringLiteral("devtype")) {
        if (Hooks().devTypeAdd)
            Hooks().devTypeAdd(this);
    }
}

// Forwards a pane button to the current controller's driver. The table entry gives the toolbar
// name the driver is told, which may differ from the control's own, and says which of the two
// driver methods receives it. The panel delete menus use this route too.
void FrmMain::PaneToolbar_ButtonClick(const QString& control, const QString& key)
{
    const PaneToolbars::PaneToolbar* pane = PaneToolbars::Find(control);
    // The local shared_ptr keeps the controller alive until the call returns, even if the command
    // replaces or clears the current one.
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    // Without a current controller no toolbar has anyone to send to.
    if (!pane || !controller)
        return;
    if (pane->viaAdd)
        controller->TLBButtonClickAdd(key, pane->sentName);
    else
        controller->TLBButtonClick(key, pane->sentName);
}

// ---- root and controller menus --------------------------------------------------------------------

void FrmMain::menuControllerContainerOptAdd_Click(int index)
{
    if (index == 1 && Hooks().addController)
        Hooks().addController(this);
}

void FrmMain::menuControllerOperator_Click(int index)
{
    // Taken once for the whole command, so every case works on the same controller even if a
    // dialog opened here changes the current one. It may be null, so each case that uses it tests
    // it.
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    switch (index) {
    case kAddLoop:
        if (Hooks().addLoop)
            Hooks().addLoop(this);
        break;
    case kDeleteController:
        if (prompter::MsgBox(kSure, prompter::vbYesNo, kTitle) != prompter::vbYes)
            return;
        // Tested after the question, because what counts is whether a command is running at the
        // moment of the answer, not when the box was opened.
        if (ModPublic::IsOperationRunning() || !controller)
            return;
        // The flag is up only for the duration of the deletion; while it is up the toolbar's
        // "cancel" accepts a click.
        ModPublic::g_bOperating = true;
        controller->DelController();
        ModPublic::g_bOperating = false;
        break;
    case kSetPort:
        FrmConfig::ShowModal(this);
        break;
    case kTest:
        if (!ModPublic::g_objComm)
            return;
        // The port is stopped first so that the test starts from a fresh StartComm on it. Without
        // a current controller the command ends here, with the port stopped.
        ModPublic::g_objComm->StopComm(ModPublic::g_nComPort);
        if (controller) {
            ModPublic::g_objComm->StartComm(ModPublic::g_nComPort, controller);
            ModPublic::g_objComm->StartTest();
        }
        break;
    case kExportDevices:
        ExportDevices();
        break;
    case kExportEquations:
        ExportEquations();
        break;
    case kDownChinese: {
        if (!controller || controller->ControllerType() == ClsControlInfo::kType310)
            return;
        FrmDownChinese::Source source;
        source.controller = controller;
        source.Chineses = controller->Chineses;
        for (const auto& loop : controller->loops()) {
            // A loop without devices still adds an empty list, so the nth list stays that of the
            // nth loop.
            std::vector<QString> texts;
            for (const auto& device : loop->Devices())
                texts.push_back(device->Description());
            source.loopDeviceDescriptions.push_back(std::move(texts));
        }
        for (const auto& node : controller->NetNodes())
            source.netNodeDescriptions.push_back(node->Description());
        for (const auto& repeater : controller->Repeaters())
            source.repeaterDescriptions.push_back(repeater->Description());
        // The source is moved into the dialog, so it must not be read after this call.
        FrmDownChinese::ShowModal(std::move(source), this);
        break;
    }
    case kDevQuery:
        if (Hooks().devQuery)
            Hooks().devQuery(this);
        break;
    case kControllerBroadCast:
    case kControllerTelephone:
        addControllerBroadcastPanel(index == kControllerTelephone);
        break;
    default:
        break;
    }
}

// Adds a panel from the controller's own menu, for the kType310New type only. The record goes into
// the controller's first loop, while the new tree node hangs directly under the controller node
// instead of under a loop node.
void FrmMain::addControllerBroadcastPanel(bool telephone)
{
    ui::TreeNode* node = TVController->SelectedItem();
    if (!node || ModPublic::IsOperationRunning())
        return;
    const std::shared_ptr<ClsNodeType> tag = TagOf(node);
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!tag || tag->nodetype != QStringLiteral("CONTROLLER") || !tag->controller
        || tag->controller->ControllerType() != ClsControlInfo::kType310New || !controller)
        return;
    // Item returns a pointer to the stored shared_ptr, so a missing entry and an entry holding
    // null are tested separately.
    std::shared_ptr<ClsLoopInfo>* first = controller->loops().Item(1);
    if (!first || !*first)
        return;
    ClsLoopInfo& loop = **first;
    // More than one means two panels are already there: with one present the command goes on and
    // makes the second, with two it is refused before anything is changed.
    if (loop.BroadCasts().Count() + loop.Telephones().Count() > 1) {
        prompter::MsgBox(
            QStringLiteral("每个回路最多有两个消防广播盘或消防电话盘"), prompter::vbOKOnly, kTitle);
        return;
    }
    // The next free position in the shared collection: with one panel of either kind already
    // stored there, the new one gets 2.
    const int position = loop.BroadCasts().Count() + 1;
    loop.BroadCasts().Add(FamilyRecords::ForType(controller->ControllerType())
            .NewBroadCastPanel(controller->ControllerID(), loop.LoopNumber(), position,
                telephone ? kTelephoneType : kBroadCastPointType));
    ModPublic::g_bModified = true;
    const QString kind = telephone ? QStringLiteral("TELEPHONE") : QStringLiteral("BROADCAST");
    auto panelTag = std::make_shared<ClsNodeType>();
    // The tag is what later clicks on the node read: the kind, the controller, and loop * 10 +
    // position, so loop 1 with panel 2 carries 12.
    panelTag->SetNodeType(
        kind, controller, static_cast<std::int16_t>(loop.LoopNumber() * kPanelsPerNumber + position));
    if (ui::TreeNode* added = TVController->Add(
            node, ui::tvwChild, QString(), PanelNodeText(kind, position), kPanelImage, kPanelImage))
        added->Tag = panelTag;
    // Asked for after the child has been added, so that the sort takes the new node in.
    node->SetSorted(true);
}

// ---- loop menu -----------------------------------------------------------------------------------

void FrmMain::myloopoptclick(std::int16_t& index)
{
    switch (index) {
    case kDeleteLoop:
        // Deleting a loop is the device toolbar's "delete" under another menu, so the driver gets
        // it under that toolbar's name.
        if (const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController)
            controller->TLBButtonClick(QStringLiteral("delete"), QStringLiteral("TLBDevicesInfor"));
        break;
    case kAddHandKeys:
    case kAddMultiKz:
    case kAddBroadCast:
    case kAddTelephone:
        // The four add commands share one path; addPanelTo tells them apart by the index.
        addPanel(index);
        break;
    case kCopyLoop:
        copyLoop();
        break;
    case kPasteLoop:
        pasteLoop();
        break;
    default:
        break;
    }
}

void FrmMain::addPanel(std::int16_t index)
{
    addPanelTo(TVController->SelectedItem(), index);
}

// Adds one panel to the loop of a tree node in three stages: check that the type and the loop
// allow it, create the records, then hang a tagged node under the loop. Each refusal comes before
// the first record is added, so a refused command leaves both project and tree as they were.
void FrmMain::addPanelTo(ui::TreeNode* node, std::int16_t index)
{
    // Picked from the loop menu or run for a new controller's first loop, the command is refused while
    // another command runs: a whole upload making its loops takes only the panels the panel holds.
    if (ModPublic::IsOperationRunning() || !node)
        return;
    const std::shared_ptr<ClsNodeType> tag = TagOf(node);
    if (!tag || !tag->controller || tag->nodetype != NodeKind::Loop)
        return;
    const FamilyRecords& family = FamilyRecords::ForType(tag->controller->ControllerType());
    if (!family.loopPanels)
        return;
    // Hand-key panels can be added only where the family stores them per loop; with any other
    // storage there is no per-loop collection for them to join.
    if (index == kAddHandKeys && family.handKeys != FamilyRecords::HandKeyStorage::PanelsPerLoop)
        return;
    // A loop gets only the panels its menu offers (a 4600's loops 63-66 carry none), also when the
    // command runs for a new controller's first loop.
    if (MenuRules::LoopMenuVisible(tag->controller->ControllerType(), tag->number, family.loopPanels).count(index)
        == 0)
        return;
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return;
    std::shared_ptr<ClsLoopInfo> loop;
    // Matched by loop number, not by place in the collection, since the node's tag carries the
    // number. Without a match nothing is added.
    for (const auto& l : controller->loops())
        if (l && l->LoopNumber() == tag->number)
            loop = l;
    if (!loop)
        return;

    const int controllerID = controller->ControllerID();
    const int loopNumber = loop->LoopNumber();
    QString kind;
    int position = 0;
    if (index == kAddHandKeys) {
        if (loop->handkeys().Count() >= kMaxHandKeyPanels) {
            prompter::MsgBox(QStringLiteral("每个回路最多有四个手动盘"), prompter::vbOKOnly, kTitle);
            return;
        }
        position = loop->handkeys().Count() + 1;
        loop->handkeys().Add(family.NewHandKeyPanel(controllerID, loopNumber, position, kMenuKeyDevtype));
        kind = NodeKind::HandKeys;
    } else if (index == kAddMultiKz) {
        // A null collection means this loop has no place for such panels, and the command ends
        // silently.
        MultiKzPanels* panels = loop->MultiKzs();
        if (!panels)
            return;
        if (panels->Count() >= kMaxMultiKzPanels) {
            prompter::MsgBox(QStringLiteral("每个回路最多有四个多线制盘"), prompter::vbOKOnly, kTitle);
            return;
        }
        auto panel = std::make_shared<MultiKzPanel>();
        // The empty panel is added first and the count read afterwards, so the position is the
        // count itself: with one panel present it becomes 2. The other two branches read the count
        // before adding and therefore use count + 1.
        panels->Add(panel);
        position = panels->Count();
        for (int key = 1; key <= kMultiKzPerPanel; ++key) {
            const std::shared_ptr<ClsMultiKz> record = family.newMultiKzPoint();
            record->SetControllerID(controllerID);
            record->SetMultiKzType(0);
            record->SetKeyNo(key);
            record->SetPanelNo(position);
            record->SetLoopNumber(loopNumber);
            // New points are flagged 1 here, whereas convertPanel flags the points it alters with
            // 2.
            record->SetModifyFlag(1);
            // Points are keyed by their number, counted from 1, so the key and the KeyNo set above
            // must stay equal.
            panel->Add(record, NumberKey(key));
        }
        kind = QStringLiteral("MULTIKZ");
    } else {
        // Broadcast and telephone panels count towards one common limit. From here on only
        // kAddTelephone is told apart; any other index that gets this far makes a broadcast panel.
        if (loop->BroadCasts().Count() + loop->Telephones().Count() >= kMaxBroadCastPanels) {
            prompter::MsgBox(
                QStringLiteral("每个回路最多有两个消防广播盘或消防电话盘"), prompter::vbOKOnly, kTitle);
            return;
        }
        const bool telephone = index == kAddTelephone;
        position = loop->BroadCasts().Count() + 1;
        loop->BroadCasts().Add(family.NewBroadCastPanel(
            controllerID, loopNumber, position, telephone ? kTelephoneType : kBroadCastPointType));
        kind = telephone ? QStringLiteral("TELEPHONE") : QStringLiteral("BROADCAST");
    }
    ModPublic::g_bModified = true;
    auto panelTag = std::make_shared<ClsNodeType>();
    // Loop 12 with panel 3 gives 123. The product is computed as int and then narrowed to 16 bits,
    // so the result must stay within 32767.
    panelTag->SetNodeType(
        kind, controller, static_cast<std::int16_t>(loopNumber * kPanelsPerNumber + position));
    if (ui::TreeNode* added = TVController->Add(
            node, ui::tvwChild, QString(), PanelNodeText(kind, position), kPanelImage, kPanelImage))
        added->Tag = panelTag;
    node->SetSorted(true);
}

// Remembers the selected loop for a later paste, which may happen on another controller. The copy
// is published in several places: the shared collection, g_colCloneLoops, and g_copiedLoop with
// its family.
void FrmMain::copyLoop()
{
    ui::TreeNode* node = TVController->SelectedItem();
    if (!node || ModPublic::IsOperationRunning())
        return;
    const std::shared_ptr<ClsNodeType> tag = TagOf(node);
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!tag || !tag->controller || tag->controller->ControllerType() == ClsControlInfo::kType310
        || !controller)
        return;
    if (tag->nodetype == NodeKind::Loop) {
        // The earlier copy is dropped before the new one is added, so the selected loop replaces
        // it. If a node other than a loop is selected, this block is skipped and the controller's
        // earlier copy is published again below.
        if (controller->cloneloops().Count() > 0)
            controller->cloneloops().Remove(1);
        if (std::shared_ptr<ClsLoopInfo>* loop = controller->loops().Item(NumberKey(tag->number)))
            controller->cloneloops().Add(*loop, NumberKey(tag->number));
    }
    ClonedLoops() = controller->cloneloopsRef();
    ModPublic::g_colCloneLoops = controller->cloneloops();
    if (const std::shared_ptr<ClsLoopInfo>* first = controller->cloneloops().Item(1)) {
        // The loop is looked up again among the controller's loops, so g_copiedLoop and its family
        // change only if that loop still exists there.
        if (std::shared_ptr<ClsLoopInfo>* copied
            = controller->loops().Item(NumberKey((*first)->LoopNumber()))) {
            ModPublic::g_copiedLoop = *copied;
            const ClsControlInfo& from = *controller;
            // For a polymorphic class, typeid on a reference gives the object's run-time class, so
            // the family recorded is that of the actual driver.
            ModPublic::g_copiedLoopFamily = std::type_index(typeid(from));
        }
    }
    // Copy and paste take turns: after a copy only paste is enabled, and pasteLoop switches them
    // back.
    menuLoopOpt->SetItemEnabled(kCopyLoop, false);
    menuLoopOpt->SetItemEnabled(kPasteLoop, true);
}

void FrmMain::pasteLoop()
{
    ui::TreeNode* node = TVController->SelectedItem();
    if (!node || ModPublic::IsOperationRunning())
        return;
    const std::shared_ptr<ClsNodeType> tag = TagOf(node);
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!tag || !tag->controller || tag->controller->ControllerType() == ClsControlInfo::kType310
        || !controller)
        return;
    // The target controller must hold the copied loops before CopyLoops runs, because it may not
    // be the controller they were copied from.
    controller->Setcloneloops(
        ClonedLoops() ? ClonedLoops() : std::make_shared<LoopCollection>(ModPublic::g_colCloneLoops));
    if (controller->cloneloops().Count() > 0) {
        // The driver marks the project modified when the paste changed a device.
        controller->CopyLoops();
        // Comes after the paste so that the device pane is set up from the loops as they are now.
        controller->SetContainer(QStringLiteral("DEVICES"), tag);
    }
    // Outside the block above, so a paste that found nothing to copy also makes the copy item
    // available again.
    menuLoopOpt->SetItemEnabled(kCopyLoop, true);
    menuLoopOpt->SetItemEnabled(kPasteLoop, false);
}

// ---- panel, zone and grid menus ---------------------------------------------------------------------

void FrmMain::panelDelete(const QString& control)
{
    // Shared by the four panel delete menus. Any answer but Yes leaves the panel alone; Yes
    // follows the same path as the pane's own "delete" button.
    if (prompter::MsgBox(kSure, prompter::vbYesNo, kTitle) == prompter::vbYes)
        PaneToolbar_ButtonClick(control, QStringLiteral("delete"));
}

void FrmMain::menuHandkeyoperator_Click()
{
    panelDelete(QStringLiteral("TLBHandKeyDetail"));
}

void FrmMain::menuMulkzoperator_Click()
{
    panelDelete(QStringLiteral("TLBMultiKzDetail"));
}

void FrmMain::menuBrooperator_Click()
{
    panelDelete(QStringLiteral("TLBBroadCastDetail"));
}

void FrmMain::menuTeloperator_Click()
{
    panelDelete(QStringLiteral("TLBTelDetail"));
}

// Turns a broadcast panel into a telephone panel or back, in place: the panel stays at its
// position in BroadCasts() and only its points, the node's tag and the caption change.
void FrmMain::convertPanel(bool toTelephone)
{
    ui::TreeNode* node = TVController->SelectedItem();
    if (!node || ModPublic::IsOperationRunning() || ModPublic::g_bSaving)
        return;
    const std::shared_ptr<ClsNodeType> tag = TagOf(node);
    const QString from = toTelephone ? QStringLiteral("BROADCAST") : QStringLiteral("TELEPHONE");
    const QString to = toTelephone ? QStringLiteral("TELEPHONE") : QStringLiteral("BROADCAST");
    bool ok = false;
    // The position is the caption's last character: "消防电话盘 2" gives 2. This holds only for
    // positions up to 9. If that character is no digit, ok stays false and nothing is converted.
    const int position = node->Text().right(1).toInt(&ok);
    const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
    // The node must still be of the kind being converted from, so repeating the same command on a
    // converted panel changes nothing.
    if (tag && tag->nodetype == from && ok && loop) {
        if (std::shared_ptr<BroadCastPanel>* panel = loop->BroadCasts().Item(position)) {
            for (const auto& point : **panel) {
                point->SetBroadCastType(toTelephone ? kTelephoneType : kBroadCastPointType);
                point->SetModifyFlag(2);
                point->SetBroadCastNumber(kNoDeviceCode);
            }
            ModPublic::g_bModified = true;
            // Tag and caption change together with the records, since the next conversion reads
            // its kind from the tag and its position from the caption.
            tag->nodetype = to;
            node->SetText(PanelNodeText(to, position));
        }
    }
    // Also runs when the checks above found nothing to convert, but not after the early return at
    // the top.
    UpdataCmb();
}

void FrmMain::menuBroChange_Click()
{
    convertPanel(true);
}

void FrmMain::menuTelChange_Click()
{
    convertPanel(false);
}

void FrmMain::menuZoneOperatorAdd_Click()
{
    if (const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController)
        controller->TLBButtonClick(QStringLiteral("add"), QStringLiteral("TLBZONEDETAIL"));
}

void FrmMain::menuZoneOperatorDel_Click()
{
    if (const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController)
        controller->TLBButtonClick(QStringLiteral("delete"), QStringLiteral("TLBZONEDETAIL"));
}

// Passes the grid menu's item index unchanged to the driver, which carries out the command. Copy
// and paste come through here as well.
void FrmMain::menuCNIncrease_Click(int index)
{
    if (const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController)
        controller->MenuClick(static_cast<std::int16_t>(index));
}

void FrmMain::menuCopy_Click()
{
    // 6 for copy and 7 for paste are indexes the driver's MenuClick expects, so they have to agree
    // with it.
    menuCNIncrease_Click(6);
}

void FrmMain::menuPaste_Click()
{
    menuCNIncrease_Click(7);
}

void FrmMain::menublockmodifysub_Click()
{
    // The menu item has two roles. With the flag set it clears the hand keys once, then resets the
    // flag and restores the block-modify caption; otherwise it opens the menu option dialog. The
    // flag and caption are reset even if no clear hook is installed.
    if (ModPublic::g_bClearHandKeys) {
        if (Hooks().clearHandKeys)
            Hooks().clearHandKeys();
        ModPublic::g_bClearHandKeys = false;
        menublockmodify->SetCaption(1, QStringLiteral("按块修改"));
    } else if (Hooks().menuOpt) {
        Hooks().menuOpt(this);
    }
}

// ---- exports ---------------------------------------------------------------------------------------

bool FrmMain::exportLines(bool devices)
{
    // Common path of both exports; it returns true only once the file has been written. The lines
    // are built after the path has been accepted, so a cancelled dialog costs no work.
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return false;
    prompter::FileDialogRequest request;
    request.kind = prompter::DialogKind::FileSave;
    request.filter = kExportFilter;
    request.initDir = ModPublic::GetMyDocumentsPath();
    const std::optional<QString> path = SaveDialog::Show(request, QStringLiteral("txt"));
    // A dialog closed without a choice and an empty name are treated alike: the user is asked for
    // a name and nothing is written.
    if (!path || path->isEmpty()) {
        prompter::MsgBox(devices ? QStringLiteral("请输入一个文件名称") : QStringLiteral("请输入文件名称"),
            prompter::vbOKOnly, kTitle);
        return false;
    }
    // Must come before the write: once the project's own file had been chosen and overwritten with
    // text, the refusal would be too late.
    if (ModPublic::g_objDatabase().RefuseExportOntoProject(*path, kTitle))
        return false;
    const QString today = TextExport::TodayText();
    const QStringList lines = devices ? TextExport::DeviceLines(*controller, today)
                                      : TextExport::EquationLines(*controller, today);
    QString error;
    if (!TextExport::WriteFile(*path, lines, &error)) {
        // A failed write is reported; an older file of that name stays as it was, no part-written one.
        prompter::MsgBox(QStringLiteral("导出文件写入失败: ") + error, prompter::vbOKOnly, kTitle);
        return false;
    }
    // Only registered devices are exported: a controller without one gets a file without devices,
    // and the engineer is told so rather than that the export went through.
    const bool noDevice = devices && lines.size() <= TextExport::kHeadLines;
    // The no-device message can appear only for a device export, when the list holds nothing
    // beyond its kHeadLines heading lines. An equation export always gets the plain completion
    // message.
    prompter::MsgBox(noDevice ? kNoRegisteredDevice + QStringLiteral("!")
            : devices         ? QStringLiteral("导出设备完成!")
                              : QStringLiteral("联动公式导出完毕!"),
        prompter::vbOKOnly, kTitle);
    // Also true for an export without devices, because its file with the heading lines has been
    // written.
    return true;
}

void FrmMain::ExportDevices()
{
    exportLines(true);
}

void FrmMain::ExportEquations()
{
    exportLines(false);
}
