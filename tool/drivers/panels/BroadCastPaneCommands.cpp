#include "BroadCastPaneCommands.h"

#include "BroadCastDuplicateCheck.h"
#include "BroadCastPaneKind.h"
#include "BroadCastPaneView.h"
#include "BroadCastPanelAddress.h"
#include "BroadCastPanelReader.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevType.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "CommandDisplay.h"
#include "DatabaseTransaction.h"
#include "DriverHost.h"
#include "FamilyCommandRules.h"
#include "FlagSnapshot.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "GridRowWriters.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "PanelNode.h"
#include "Prompter.h"
#include "TreeView.h"
#include "UnstoredLoops.h"

#include <functional>
#include <vector>

namespace
{
const QString kTitle = QStringLiteral("提示");
const QString kSure = QStringLiteral("确定吗?");
const QString kCheckClear = QStringLiteral("检测正常");
const QString kDatabaseError = QStringLiteral("数据库错误:");
const QString kSaveWord = QStringLiteral("保存");
const QString kDeletePanel
    = QStringLiteral("delete from BroadCastinfo where controllerid = ? and LoopNumber = ? and PanelNo = ?");

// The panel at the position the current node names, in the current loop.
std::shared_ptr<BroadCastPanel> CurrentPanel(int position)
{
    const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
    if (!loop)
        return nullptr;
    const std::shared_ptr<BroadCastPanel>* panel = loop->BroadCasts().Item(position);
    return panel ? *panel : nullptr;
}

std::optional<int> CellNumber(const ui::FlexGrid& grid, int row, int col)
{
    bool ok = false;
    const int n = grid.TextMatrix(row, col).value_or(QString()).trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}
} // namespace

void BroadCastPaneCommands::Delete(const BroadCastPaneKind& kind, int panelsLoop)
{
    DriverHost* main = DriverHost::Current();
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!main || !controller)
        return;
    ui::TreeNode* node = main->TVController->SelectedItem();
    const auto* held = node ? std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag) : nullptr;
    const ClsNodeType* tag = held ? held->get() : nullptr;
    if (!tag || tag->nodetype != kind.container)
        return;
    const BroadCastPanelAddress address = BroadCastPanelAddress::FromNodeNumber(tag->number, panelsLoop);
    const std::shared_ptr<ClsLoopInfo> loop
        = PanelNode::LoopNumbered(controller->loops(), address.LoopNumber());
    if (!loop)
        return;
    // Every row of the panel goes, whatever its kind: a row left behind would bring the panel back at
    // the next start.
    QString error;
    if (!ModPublic::g_objDatabase().Execute(kDeletePanel,
            { static_cast<int>(controller->ControllerID()), address.LoopNumber(), address.PanelNumber() },
            &error)) {
        FrmMsgBox::WriteLine(kDatabaseError + error);
        return;
    }
    loop->BroadCasts().Remove(address.PanelNumber());
    PanelNode::RemoveFromTree(*main, node);
}

bool BroadCastPaneCommands::CheckBroadCastDevices(
    ClsLoopInfo& loop, bool quiet, const FamilyCommandRules& rules)
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return true;
    const bool countsKeys = rules.broadCastCheckCountsKeys;
    const int panels = loop.BroadCasts().Count();
    CommandDisplay::SetProgressMax(countsKeys ? panels * BroadCastPanelReader::kKeysPerPanel : panels);
    const auto show = [](int done) { CommandDisplay::SetProgressValue(done); };
    const BroadCastDuplicateCheck::Outcome outcome = BroadCastDuplicateCheck::Run(
        controller->loops(), loop,
        [](const BroadCastDuplicateCheck::Duplicate& d) {
            return prompter::MsgBox(BroadCastDuplicateCheck::Question(d),
                       prompter::vbYesNoCancel + prompter::kCloseAnswersNo, kTitle)
                != prompter::vbNo;
        },
        countsKeys ? BroadCastDuplicateCheck::Progress() : BroadCastDuplicateCheck::Progress(show),
        countsKeys ? BroadCastDuplicateCheck::KeyProgress(show) : BroadCastDuplicateCheck::KeyProgress());
    CommandDisplay::Reset();
    if (outcome == BroadCastDuplicateCheck::Outcome::Stopped)
        return false;
    if (!quiet && outcome == BroadCastDuplicateCheck::Outcome::NoDuplicate)
        prompter::MsgBox(kCheckClear, prompter::vbOKOnly, rules.checkClearTitle);
    return true;
}

const BroadCastPaneKind* BroadCastPaneCommands::Refresh(
    const BroadCastPaneKind& kind, ui::FlexGrid& grid, const PointGridColumns& cols)
{
    if (prompter::MsgBox(kSure, prompter::vbYesNo, kTitle) != prompter::vbYes)
        return nullptr;
    const std::shared_ptr<ClsNodeType> node = ModPublic::g_curNode;
    if (!node)
        return nullptr;
    const std::shared_ptr<BroadCastPanel> panel
        = CurrentPanel(BroadCastPanelAddress::FromNodeNumber(node->number).PanelNumber());
    if (!panel)
        return nullptr;
    std::vector<std::pair<int, ClsBroadCast*>> refreshed;
    for (int row = 1; row <= BroadCastPanelReader::kKeysPerPanel; ++row) {
        // The key of a row is the panel's key numbered by the row's KeyNo (a panel stored in part holds
        // fewer keys than rows); a row without one is passed over.
        const std::optional<int> k = CellNumber(grid, row, cols.keyNo);
        const std::shared_ptr<ClsBroadCast>* found = k ? panel->Item(NumberKey(*k)) : nullptr;
        if (!found || !*found)
            continue;
        (*found)->SetModifyFlag(RecordState::kModified);
        (*found)->Refresh();
        refreshed.emplace_back(row, found->get());
    }
    // The panel is of the kind its first point is stored with, as a load reads it: a conversion since is
    // undone with the points.
    const BroadCastPaneKind& stored = StoredKind(*panel, kind);
    for (const auto& [row, key] : refreshed) {
        grid.SetTextMatrix(row, cols.code, key->BroadCastNumber());
        // A type the catalogue lacks, or none, becomes the panel's kind: a change like any other.
        if (!ModPublic::g_colDevTypes.Contains(NumberKey(key->BroadCastType())) || key->BroadCastType() == 0) {
            key->SetBroadCastType(stored.pointType);
            if (key->ModifyFlag() != RecordState::kNew)
                key->SetModifyFlag(RecordState::kModified);
            ModPublic::g_bModified = true;
        }
        BroadCastPaneView::WriteKeyTypeCell(grid, cols, row, stored, key);
    }
    return &stored == &kind ? nullptr : &stored;
}

const BroadCastPaneKind& BroadCastPaneCommands::StoredKind(const BroadCastPanel& panel, const BroadCastPaneKind& shown)
{
    const std::shared_ptr<ClsBroadCast>* first = panel.Item(1);
    const int type = first && *first ? (*first)->BroadCastType() : 0;
    if (type == BroadCastPaneKind::Telephone().pointType)
        return BroadCastPaneKind::Telephone();
    if (type == BroadCastPaneKind::BroadCast().pointType)
        return BroadCastPaneKind::BroadCast();
    return shown;
}

void BroadCastPaneCommands::Save(const BroadCastPaneKind& kind, ui::FlexGrid& grid,
    const PointGridColumns& cols, ClsControlInfoDriver& driver)
{
    const FamilyCommandRules& rules = driver.CommandRules();
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
    if (!controller)
        return;
    if (!controller->bSaved().toBool()) {
        controller->Save();
        CommandDisplay::Reset();
        return;
    }
    if (!loop || loop->BroadCasts().IsEmpty()) {
        CommandDisplay::Reset();
        return;
    }
    const bool telephone = kind.pointType == BroadCastPaneKind::Telephone().pointType;
    if ((!telephone || rules.telephoneSaveChecks) && !CheckBroadCastDevices(*loop, true, rules))
        return;

    CommandDisplay::SetProgressMax(BroadCastPanelReader::kKeysPerPanel);
    CommandDisplay::SetProgressVisible(true);
    // The panel of the first row; a first row without its key (a panel stored in part) shows no panel
    // number, the node on show gives it then.
    std::optional<int> position = CellNumber(grid, 1, cols.panel);
    if (!position && ModPublic::g_curNode)
        position = BroadCastPanelAddress::FromNodeNumber(ModPublic::g_curNode->number).PanelNumber();
    const std::shared_ptr<BroadCastPanel>* panel = position ? loop->BroadCasts().Item(*position) : nullptr;
    if (!panel || !*panel) {
        CommandDisplay::Reset();
        return;
    }

    DatabaseTransaction transaction(ModPublic::g_objDatabase());
    if (!transaction.Began()) {
        FrmMsgBox::WriteLine(kDatabaseError + transaction.Error());
        CommandDisplay::Reset();
        return;
    }
    // The flags as they were: a save that rolls back leaves them so, and the next save writes the keys.
    // Nothing lets the window handle events while the transaction is open: no other command may write
    // into it or close the project under it.
    std::vector<std::function<void()>> restoreFlags;
    bool ok = true;
    int n = 0;
    const int max = BroadCastPanelReader::kKeysPerPanel;
    // The family may give the save its own label and count (else the pane kind's).
    const std::optional<FamilyCommandRules::BroadCastSave>& familySave = rules.broadCastSave;
    const QString statusLabel = familySave ? familySave->statusLabel : kind.saveStatusLabel;
    const bool countsAfterKey = familySave ? familySave->countsAfterKey : kind.saveCountsAfterKey;
    const auto show = [&] {
        CommandDisplay::SetProgressValue(n);
        CommandDisplay::SetStatus(CommandDisplay::StatusText(kSaveWord, statusLabel, n, max));
    };
    for (const auto& key : **panel) {
        if (!key)
            continue;
        restoreFlags.push_back([key, flag = key->ModifyFlag()] { key->SetModifyFlag(flag); });
        if (key->ModifyFlag() != RecordState::kNew)
            key->SetModifyFlag(RecordState::kModified);
        // The record writes its own "数据库错误:" line when the row cannot be written.
        if (!key->Save()) {
            ok = false;
            break;
        }
        if (rules.panelSaveCountsAlike) {
            if (n < max)
                ++n;
            show();
        } else if (countsAfterKey) {
            ++n;
            show();
        } else {
            show();
            if (n < max)
                ++n;
        }
    }
    // A loop never stored that the keys lie on or name is stored with them; what that changes is kept.
    FlagSnapshot kept;
    ok = ok && UnstoredLoops::StoreNamed(driver, kept);
    if (!ok || !transaction.Commit()) {
        transaction.Rollback();
        kept.Restore();
        for (const auto& restore : restoreFlags)
            restore();
        if (!transaction.Error().isEmpty())
            FrmMsgBox::WriteLine(kDatabaseError + transaction.Error());
    }
    CommandDisplay::Reset();
}
