#include "HandKeyCommands.h"

#include "BoundDeviceRelease.h"
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "CurrentPanelContext.h"
#include "DatabaseTransaction.h"
#include "DriverHost.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "GridRowWriters.h"
#include "HandKeyBinding.h"
#include "HandKeyGridView.h"
#include "KeyBindings.h"
#include "KeyReadings.h"
#include "ModPublic.h"
#include "NodeTag.h"
#include "PanelAddress.h"
#include "PanelNode.h"
#include "PanelRecordCalls.h"
#include "Prompter.h"
#include "RowTransferLoop.h"
#include "SaveTransaction.h"
#include "TransferButton.h"
#include "TreeView.h"
#include "UnstoredLoops.h"

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace
{
const QString kTitle = QStringLiteral("提示");
const QString kSure = QStringLiteral("确定吗?");
const QString kKindLabel = QStringLiteral(" 手动键:");
const QString kSaveWord = QStringLiteral("保存");
const QString kDeletePanel
    = QStringLiteral("delete from keyinfo where controllerid = ? and LoopNum = ? and PanelNum= ?");
constexpr int kKeysPerPanel = ClsDevInfo::kKeysPerPanel;

ui::FlexGrid* PaneGrid(ClsControlInfoDriver& driver)
{
    return driver.m_detail.m_MSFDetailGrid.get();
}
} // namespace

HandKeyCommands::HandKeyCommands(ClsControlInfoDriver& driver, const GridRowWriters& rows)
    : m_driver(driver)
    , m_rows(rows)
{
}

void HandKeyCommands::Run(PaneButton button)
{
    using RowTransfer::Op;
    if (button == PaneButton::Delete) {
        deletePanel();
        return;
    }
    const FamilyCommandRules& rules = m_driver.CommandRules();
    if (button == PaneButton::Refresh) {
        if (!rules.handKeyRefresh) {
            refresh();
        } else if (prompter::MsgBox(kSure, prompter::vbYesNo, kTitle) == prompter::vbYes) {
            if (ui::FlexGrid* grid = PaneGrid(m_driver))
                rules.handKeyRefresh(m_driver, *grid);
        }
        return;
    }
    if ((button == PaneButton::Save || button == PaneButton::DownloadAll) && rules.handKeyCheck
        && !rules.handKeyCheck(m_driver))
        return;
    if (button == PaneButton::Save) {
        if (rules.handKeySave)
            rules.handKeySave(m_driver);
        else
            save();
        return;
    }
    const std::optional<TransferButton> transfer = TransferButton::Of(button);
    if (!transfer)
        return;
    if (rules.handKeysNotCarried) {
        RowTransfer::WriteLine(*rules.handKeysNotCarried);
        return;
    }
    ui::FlexGrid* grid = PaneGrid(m_driver);
    if (!grid)
        return;

    const CurrentPanelContext link;
    RowTransfer::Policy<ClsKeyInfo> p;
    ApplyRowTransferRules(p, rules, rules.handKeyTransfers, m_driver);
    RowTransfer::UsePanelRecordCalls(p, link, [this](const QString& key) -> std::shared_ptr<ClsKeyInfo> {
        const std::shared_ptr<ClsKeyInfo>* found = m_driver.handkeys().Item(key);
        return found ? *found : nullptr;
    });
    // A key the panel answers empty is a failed read of that key alone: its line is written and the
    // walk goes on, whatever the family does after a read that got no usable answer.
    bool answeredEmpty = false;
    p.uploadCode = [read = p.uploadCode, &answeredEmpty](ClsKeyInfo& k) {
        const LinkResult answer = read(k);
        answeredEmpty = !answer.Ok() && k.AnsweredEmpty();
        return answer;
    };
    if (p.failureEndsCommand)
        p.failureEndsCommand = [ends = p.failureEndsCommand, &answeredEmpty](Op o) {
            return !(o == Op::Upload && answeredEmpty) && ends(o);
        };
    if (p.failureStops)
        p.failureStops = [stops = p.failureStops, &answeredEmpty](Op o, RowTransfer::Mode m) {
            return !(o == Op::Upload && answeredEmpty) && stops(o, m);
        };
    p.allRowsMax = [&] { return m_driver.handkeys().Count(); };
    p.kindLabel = kKindLabel;
    p.failureLine = [&rules, mode = transfer->mode](Op o, const ClsKeyInfo& k) {
        if (rules.handKeyFailureLine)
            return rules.handKeyFailureLine(o, mode, k);
        if (o == Op::Upload)
            return QStringLiteral("上传出错: 手动键 ") + QString::number(k.ID()) + QStringLiteral(" - ")
                + k.Description();
        if (o == Op::Compare)
            return QStringLiteral("比较出错: 手动键 ") + QString::number(k.KeyNum()) + QStringLiteral(" - ")
                + k.Description();
        return QStringLiteral("下载出错: 手动键 ") + QString::number(k.KeyNum()) + QStringLiteral(" - ")
            + k.Description();
    };
    p.differenceLine = [](const ClsKeyInfo& k) {
        return RowTransfer::kDifferencePrefix + QStringLiteral("手动键 ") + QString::number(k.KeyNum())
            + QStringLiteral(" - ") + k.Description();
    };
    KeyReadings readings(m_driver);
    p.afterUpload = [this, &rules, &readings, grid, cols = m_rows.Columns().handKeys](int row, ClsKeyInfo& k) {
        if (rules.handKeyAfterUpload) {
            rules.handKeyAfterUpload(m_driver, *grid, row, k);
            return;
        }
        // The key's reading moves the binding: the device of the code read takes the key, and the key's
        // former device and that device's former key are freed. The panel reads no address.
        readings.Take(k, false);
        // The row shows what its key read, the type too (the panel can answer the code with another type);
        // the rows of the keys the reading freed show them free.
        grid->SetTextMatrix(row, cols.device, k.DeviceNumber());
        grid->SetTextMatrix(row, cols.type, m_rows.KeyTypeCell(k.Devtype()));
        HandKeyGridView::ShowMovedKeys(*grid, m_driver.handkeys(), cols.device, cols.type,
            [this](int devtype) { return m_rows.KeyTypeCell(devtype); });
    };
    RowTransfer::Run(*grid, transfer->op, transfer->mode, p);
}

void HandKeyCommands::deletePanel()
{
    DriverHost* main = DriverHost::Current();
    ui::TreeNode* node = main ? main->TVController->SelectedItem() : nullptr;
    const std::shared_ptr<ClsNodeType> tag = node ? TagOf(node) : nullptr;
    // Only a hand-key panel node names a panel: the number of any other node is no panel's.
    if (!tag || tag->nodetype != NodeKind::HandKeys)
        return;
    const int loopNumber = tag->number / ClsControlInfoDriver::kPanelsPerLoopNumber;
    const int panelNumber = tag->number % ClsControlInfoDriver::kPanelsPerLoopNumber;
    const std::shared_ptr<ClsLoopInfo> loop = PanelNode::LoopNumbered(m_driver.loops(), loopNumber);
    if (!loop)
        throw CommandFailure(QStringLiteral("回路 ") + QString::number(loopNumber));

    // The panel's rows and the bindings of the devices bound to it go in one transaction: a failure
    // leaves database and project as they were.
    const BoundDeviceRelease bound(m_driver, loopNumber, panelNumber);
    ClsDatabase& db = ModPublic::g_objDatabase();
    DatabaseTransaction transaction(db);
    const bool ok = transaction.Began()
        && db.Execute(kDeletePanel, { static_cast<int>(m_driver.ControllerID()), loopNumber, panelNumber },
            transaction.ErrorSink())
        && bound.WriteRows(db, transaction.ErrorSink()) && transaction.Commit();
    if (!ok) {
        transaction.Rollback();
        if (!transaction.Error().isEmpty())
            ClsDatabase::ReportError(transaction.Error());
        return;
    }
    bound.ApplyInMemory();
    loop->handkeys().Remove(panelNumber);

    PanelNode::RemoveFromTree(*main, node);
}

void HandKeyCommands::refresh()
{
    if (prompter::MsgBox(kSure, prompter::vbYesNo, kTitle) != prompter::vbYes)
        return;
    ui::FlexGrid* grid = PaneGrid(m_driver);
    const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
    if (!grid || !loop)
        return;
    const HandKeyGridColumns& cols = m_rows.Columns().handKeys;
    // The panel is the one the pane shows (its node); the panel cell of row 1 says the same unless the
    // key editor moved that row's key to another panel, which must not keep the other keys from being
    // read again.
    bool ok = false;
    int position = 0;
    if (const std::shared_ptr<ClsNodeType> node = ModPublic::g_curNode) {
        position = PanelAddress::FromNodeNumber(node->number).position;
        ok = position > 0;
    } else {
        position = grid->TextMatrix(1, cols.panel).value_or(QString()).trimmed().toInt(&ok);
    }
    const std::shared_ptr<KeyPanel>* panel = ok ? loop->handkeys().Item(position) : nullptr;
    if (!panel || !*panel)
        throw CommandFailure(QStringLiteral("手动盘 ") + QString::number(position));
    // Both ends of every binding the panel's keys take part in go back as stored: a device picked or typed
    // for a key since gives it back, and a device the key left takes it again.
    std::vector<std::shared_ptr<ClsKeyInfo>> keys;
    for (int i = 1; i <= kKeysPerPanel; ++i)
        if (const std::shared_ptr<ClsKeyInfo>* key = (*panel)->Item(i); key && *key)
            keys.push_back(*key);
    // A binding a later act done for another record (a device's grid, another panel's key) made over what
    // the panel's keys had done stays; a device edited and not saved keeps its edits.
    HandKeyBinding(m_driver).RefreshKeys(keys);
    for (int i = 1; i <= kKeysPerPanel; ++i) {
        const std::shared_ptr<ClsKeyInfo>* key = (*panel)->Item(i);
        if (!key || !*key)
            continue;
        // A key moved since it was stored is back at its place.
        grid->SetTextMatrix(i, cols.loop, QString::number((*key)->loopnum()));
        grid->SetTextMatrix(i, cols.panel, QString::number((*key)->panelnum()));
        grid->SetTextMatrix(i, cols.key, QString::number((*key)->KeyNum()));
        grid->SetTextMatrix(i, cols.device, (*key)->DeviceNumber());
        grid->SetTextMatrix(i, cols.type, m_rows.KeyTypeCell((*key)->Devtype()));
    }
}

void HandKeyCommands::save()
{
    if (!m_driver.bSaved().toBool()) {
        m_driver.Save();
        return;
    }
    KeyCollection& keys = m_driver.handkeys();
    if (keys.Count() == 0)
        return;
    CommandDisplay::SetProgressMax(keys.Count());
    CommandDisplay::SetProgressVisible(true);
    // The panel's keys and the other ends of their bindings, in one transaction: a save that fails
    // anywhere stores none of it and leaves the records as the user left them.
    SaveTransaction save;
    if (!save.Began()) {
        CommandDisplay::Reset();
        return;
    }
    save.Kept().KeepController(m_driver);
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    const KeyBindings::StoredEnds stored
        = controller ? KeyBindings::ReadStoredEnds(*controller) : KeyBindings::StoredEnds {};
    // Every action that changed a binding moved both of its ends at once: the save writes the keys as
    // they are and changes no binding.
    // The first key whose row is refused ends the save: it rolls back whole.
    bool ok = true;
    int c = 0;
    std::vector<std::shared_ptr<ClsKeyInfo>> written;
    for (const auto& key : keys) {
        if (!key)
            continue;
        if (!(controller ? KeyBindings::SaveKey(HandKeyBinding(*controller), *key, stored) : key->Save())) {
            ok = false;
            break;
        }
        written.push_back(key);
        ++c;
        CommandDisplay::SetProgressValue(c);
        CommandDisplay::SetStatus(
            CommandDisplay::StatusText(kSaveWord, kKindLabel, c, CommandDisplay::ProgressMax()));
        CommandDisplay::ShowNow();
    }
    // The other ends of the bindings written here (a device bound to a key written, or moved off one, and
    // not saved yet): their binding columns too, so the stored keys and device rows agree. A loop never
    // stored that the keys lie on or name (a panel of a new loop, a device of one) is stored with them.
    save.End(ok && (!controller || KeyBindings::WriteOtherEnds(*controller, stored, written))
        && UnstoredLoops::StoreNamed(m_driver, save.Kept()));
    CommandDisplay::Reset();
}
