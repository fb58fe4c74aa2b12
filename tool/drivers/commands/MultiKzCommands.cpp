#include "MultiKzCommands.h"

#include "DatabaseTransaction.h"

#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "CodePairing.h"
#include "CurrentPanelContext.h"
#include "DeviceTypeNames.h"
#include "DriverHost.h"
#include "FlexGrid.h"
#include "GridRowWriters.h"
#include "ImageList.h"
#include "ModPublic.h"
#include "NodeTag.h"
#include "PanelNode.h"
#include "PanelRecordCalls.h"
#include "Prompter.h"
#include "RowTransferLoop.h"
#include "SaveTransaction.h"
#include "TransferButton.h"
#include "TreeView.h"
#include "UnstoredLoops.h"
#include "UntypedMultiKzPoint.h"

#include <optional>

namespace
{
const QString kTitle = QStringLiteral("提示");
const QString kSure = QStringLiteral("确定吗?");
const QString kUndefined = QStringLiteral("未定义");
const QString kKindLabel = QStringLiteral(" 多线制:");
const QString kSaveLabel = QStringLiteral(" 多线制设备:");
const QString kSaveWord = QStringLiteral("保存");
const QString kPanelNode = QStringLiteral("MULTIKZ"); // the node kind of a multi-line panel
const QString kDeletePanel
    = QStringLiteral("delete from multikzinfo where controllerid = ? and LoopNumber = ? and PanelNo= ?");
constexpr int kPointsPerPanel = 14;
// A duplicate question: Yes and Cancel go on, No ends the check; Escape and the close box answer No.
constexpr int kDuplicateQuestion = prompter::vbYesNoCancel + prompter::kCloseAnswersNo;

int PanelOfNode()
{
    const std::shared_ptr<ClsNodeType> node = ModPublic::g_curNode;
    return node ? node->number % ClsControlInfoDriver::kPanelsPerLoopNumber : 0;
}

std::shared_ptr<MultiKzPanel> PanelAt(ClsLoopInfo& loop, int position)
{
    MultiKzPanels* panels = loop.MultiKzs();
    const std::shared_ptr<MultiKzPanel>* panel = panels ? panels->Item(position) : nullptr;
    return panel ? *panel : nullptr;
}

int IntCell(const ui::FlexGrid& grid, int row, int col)
{
    bool ok = false;
    const int value = grid.TextMatrix(row, col).value_or(QString()).trimmed().toInt(&ok);
    if (!ok)
        throw CommandFailure(
            QStringLiteral("行 ") + QString::number(row) + QStringLiteral(" 列 ") + QString::number(col));
    return value;
}
} // namespace

MultiKzCommands::MultiKzCommands(ClsControlInfoDriver& driver, const GridRowWriters& rows)
    : m_driver(driver)
    , m_rows(rows)
{
}

void MultiKzCommands::Run(PaneButton button)
{
    if (button == PaneButton::Delete)
        deletePanel();
    else if (button == PaneButton::Check) {
        if (m_driver.CommandRules().multiKzPanel) {
            if (const std::shared_ptr<MultiKzCollection> panel = shownPanel())
                CheckPanel(*panel, false);
        } else if (const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop) {
            CheckMultiKzDevices(*loop, false);
        }
    } else if (button == PaneButton::Refresh)
        refresh();
    else if (button == PaneButton::Save)
        save();
    else
        transfer(button);
}

void MultiKzCommands::WriteTypeCell(ui::FlexGrid& grid, int type, const QString& name)
{
    QPixmap picture;
    const std::shared_ptr<ClsDevType> entry = ClsDevInfo::CatalogueEntry(type);
    DriverHost* main = DriverHost::Current();
    if (entry && main && main->ilsSmallDev && entry->mImageID > 0)
        picture = main->ilsSmallDev->Overlay(entry->mImageID, entry->mImageID);
    grid.SetCellPicture(picture);
    grid.SetText(DeviceTypeNames::StoredText(type) + name);
}

bool MultiKzCommands::CheckMultiKzDevices(ClsLoopInfo& loop, bool bSave)
{
    MultiKzPanels* panels = loop.MultiKzs();
    CommandDisplay::SetProgressMax(kPointsPerPanel * (panels ? panels->Count() : 0));
    int c = 0;
    bool duplicate = false;
    // Every question goes on with Yes and Cancel; No (and Escape, the close box) ends the check (the
    // command's frame clears the operation flag as the command ends).
    auto ask = [&](const QString& text) {
        const int answer = prompter::MsgBox(text, kDuplicateQuestion, kTitle);
        if (answer == prompter::vbNo) {
            CommandDisplay::Reset();
            return false;
        }
        duplicate = true;
        return true;
    };
    const std::shared_ptr<MultiKzPanel> shown = PanelAt(loop, PanelOfNode());
    if (shown) {
        for (const auto& a : *shown) {
            if (!a)
                continue;
            const QString head = QStringLiteral("在回路") + QString::number(a->LoopNumber())
                + QStringLiteral("中第") + QString::number(a->PanelNo()) + QStringLiteral("号盘第")
                + QString::number(a->KeyNo()) + QStringLiteral("号设备:") + a->MultiKzNumber()
                + QStringLiteral("与在回路");
            const CodePairing::Point pa = CodePairing::Of(*a);
            for (const auto& l : m_driver.loops()) {
                if (!l)
                    continue;
                for (const auto& d : l->Devices()) {
                    if (!d || !CodePairing::Pairs(pa, CodePairing::Of(*d)))
                        continue;
                    if (!ask(head + QString::number(d->LoopNumber()) + QStringLiteral("中第")
                            + QString::number(d->onecode()) + QStringLiteral("行的总线设备相同，继续吗?")))
                        return false;
                }
                MultiKzPanels* others = l->MultiKzs();
                if (!others)
                    continue;
                for (const auto& q : *others) {
                    if (!q)
                        continue;
                    for (const auto& b : *q) {
                        if (!b || !CodePairing::Pairs(pa, CodePairing::Of(*b)))
                            continue;
                        if (!ask(head + QString::number(b->LoopNumber()) + QStringLiteral("中第")
                                + QString::number(b->PanelNo()) + QStringLiteral("号盘第")
                                + QString::number(b->KeyNo()) + QStringLiteral("号设备:") + b->MultiKzNumber()
                                + QStringLiteral("设备相同，继续吗?")))
                            return false;
                    }
                }
            }
            ++c;
            CommandDisplay::SetProgressValue(c);
        }
    }
    CommandDisplay::Reset();
    if (!bSave && !duplicate)
        prompter::MsgBox(QStringLiteral("检测正常"), prompter::vbOKOnly, m_driver.CommandRules().checkClearTitle);
    return true;
}

std::shared_ptr<MultiKzCollection> MultiKzCommands::shownPanel() const
{
    const FamilyCommandRules& rules = m_driver.CommandRules();
    if (rules.multiKzPanel)
        return rules.multiKzPanel(m_driver);
    const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
    return loop ? PanelAt(*loop, PanelOfNode()) : nullptr;
}

bool MultiKzCommands::CheckPanel(MultiKzCollection& panel, bool bSave)
{
    const FamilyCommandRules& rules = m_driver.CommandRules();
    CommandDisplay::SetProgressMax(panel.Count());
    int n = 0;
    bool duplicate = false;
    // Every question goes on with Yes and Cancel; No (and Escape, the close box) ends the check.
    auto ask = [&](const QString& text) {
        if (prompter::MsgBox(text, kDuplicateQuestion, kTitle) == prompter::vbNo) {
            CommandDisplay::Reset();
            return false;
        }
        duplicate = true;
        return true;
    };
    for (const auto& a : panel) {
        ++n;
        if (!a || CodePairing::IsFree(a->MultiKzNumber()))
            continue;
        const CodePairing::Point pa = CodePairing::Of(*a);
        for (const auto& l : m_driver.loops()) {
            if (!l)
                continue;
            for (const auto& d : l->Devices())
                if (d && CodePairing::Pairs(pa, CodePairing::Of(*d)) && rules.multiKzDeviceQuestion
                    && !ask(rules.multiKzDeviceQuestion(*a, *d)))
                    return false;
        }
        for (const auto& b : panel)
            if (b && CodePairing::Pairs(pa, CodePairing::Of(*b)) && rules.multiKzPointQuestion
                && !ask(rules.multiKzPointQuestion(*a, *b)))
                return false;
        CommandDisplay::SetProgressValue(n);
    }
    CommandDisplay::Reset();
    if (!bSave && !duplicate)
        prompter::MsgBox(QStringLiteral("检测正常"), prompter::vbOKOnly, m_driver.CommandRules().checkClearTitle);
    return true;
}

void MultiKzCommands::deletePanel()
{
    DriverHost* main = DriverHost::Current();
    ui::TreeNode* node = main ? main->TVController->SelectedItem() : nullptr;
    const std::shared_ptr<ClsNodeType> tag = node ? TagOf(node) : nullptr;
    // Only a multi-line panel node names a panel: the number of any other node is no panel's.
    if (!tag || tag->nodetype != kPanelNode)
        return;
    const int loopNumber = tag->number / ClsControlInfoDriver::kPanelsPerLoopNumber;
    const int panelNumber = tag->number % ClsControlInfoDriver::kPanelsPerLoopNumber;
    const std::shared_ptr<ClsLoopInfo> loop = PanelNode::LoopNumbered(m_driver.loops(), loopNumber);
    if (!loop || !loop->MultiKzs())
        throw CommandFailure(QStringLiteral("回路 ") + QString::number(loopNumber));
    QString error;
    if (!ModPublic::g_objDatabase().Execute(
            kDeletePanel, { static_cast<int>(m_driver.ControllerID()), loopNumber, panelNumber }, &error)) {
        ClsDatabase::ReportError(error);
        return;
    }
    loop->MultiKzs()->Remove(panelNumber);
    PanelNode::RemoveFromTree(*main, node);
}

void MultiKzCommands::refresh()
{
    if (prompter::MsgBox(kSure, prompter::vbYesNo, kTitle) != prompter::vbYes)
        return;
    ui::FlexGrid* grid = m_driver.m_detail.m_MSFDetailGrid.get();
    const std::shared_ptr<MultiKzPanel> panel = shownPanel();
    if (!grid || !panel)
        return;
    const PointGridColumns& cols = m_rows.Columns().points;
    for (int i = 1; i <= kPointsPerPanel && i < grid->Rows(); ++i) {
        // The point of the row's key number; a row without one (a point the project does not hold)
        // stays as it is.
        bool numbered = false;
        const int keyNo = grid->TextMatrix(i, cols.keyNo).value_or(QString()).trimmed().toInt(&numbered);
        const std::shared_ptr<ClsMultiKz>* point = numbered ? panel->Item(NumberKey(keyNo)) : nullptr;
        if (!point || !*point)
            continue;
        ClsMultiKz& p = **point;
        p.SetModifyFlag(RecordState::kModified);
        p.Refresh();
        grid->SetTextMatrix(i, cols.code, p.MultiKzNumber());
        grid->SetTextMatrix(i, cols.description, p.Description());
        // The property too: a cell left with an edit the point no longer holds would show one value
        // and save another.
        grid->SetTextMatrix(i, cols.property, QString::number(p.mkzProperty()));
        // The point's own type, also a type the catalogue lacks (it stays as stored), with the
        // catalogue's name where the catalogue has the type.
        const std::shared_ptr<ClsDevType> entry = ClsDevInfo::CatalogueEntry(p.MultiKzType());
        if (p.MultiKzType() == 0)
            p.SetMultiKzTypeName(kUndefined);
        grid->SetRow(i);
        grid->SetCol(cols.type);
        // The type's name as the catalogue has it, as the view and an upload write it: a stored row
        // need not hold the name; a type the catalogue lacks shows its number alone.
        WriteTypeCell(*grid, p.MultiKzType(), entry ? entry->mDeviceTypeName : QString());
    }
    ClsMultiKz::TakeStoredRegistration(*panel);
}

void MultiKzCommands::save()
{
    if (!m_driver.bSaved().toBool()) {
        m_driver.Save();
        CommandDisplay::Reset();
        return;
    }
    const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
    ui::FlexGrid* grid = m_driver.m_detail.m_MSFDetailGrid.get();
    if (m_driver.CommandRules().multiKzPanel) {
        savePanel();
        return;
    }
    if (!loop || !loop->MultiKzs() || loop->MultiKzs()->Count() == 0 || !grid) {
        CommandDisplay::Reset();
        return;
    }
    // A No to a duplicate question ends the save before anything is written.
    if (!CheckMultiKzDevices(*loop, true))
        return;
    const int panelColumn = m_rows.Columns().points.panel;
    // The panel of the first row; a first row without its point (a panel stored only in part) shows
    // no panel number, the node on show gives it then.
    const bool firstRowNumbered = !grid->TextMatrix(1, panelColumn).value_or(QString()).trimmed().isEmpty();
    const std::shared_ptr<MultiKzPanel> panel
        = PanelAt(*loop, firstRowNumbered ? IntCell(*grid, 1, panelColumn) : PanelOfNode());
    if (!panel)
        throw CommandFailure(
            QStringLiteral("多线制 ") + grid->TextMatrix(1, panelColumn).value_or(QString()));
    writePoints(*panel);
}

void MultiKzCommands::savePanel()
{
    const std::shared_ptr<MultiKzCollection> panel = shownPanel();
    if (!panel || panel->Count() == 0) {
        CommandDisplay::Reset();
        return;
    }
    // A No to a duplicate question ends the save before anything is written.
    if (!CheckPanel(*panel, true))
        return;
    writePoints(*panel);
}

void MultiKzCommands::writePoints(MultiKzCollection& panel)
{
    CommandDisplay::SetProgressMax(kPointsPerPanel);
    CommandDisplay::SetProgressVisible(true);
    // Every point of the panel, in one transaction: a failure keeps the stored panel as it was and the
    // points marked for the next save.
    SaveTransaction save;
    if (!save.Began()) {
        CommandDisplay::Reset();
        return;
    }
    for (const auto& point : panel)
        save.Kept().Keep(point.get());
    int c = 0;
    bool ok = true;
    for (const auto& point : panel) {
        if (!point)
            continue;
        if (point->ModifyFlag() != RecordState::kNew)
            point->SetModifyFlag(RecordState::kModified);
        // A point tells its own database error.
        if (!point->Save()) {
            ok = false;
            break;
        }
        ++c;
        CommandDisplay::SetProgressValue(c);
        CommandDisplay::SetStatus(
            CommandDisplay::StatusText(kSaveWord, kSaveLabel, c, CommandDisplay::ProgressMax()));
        CommandDisplay::ShowNow();
    }
    // A loop never stored that the points lie on or name is stored with them.
    save.End(ok && UnstoredLoops::StoreNamed(m_driver, save.Kept()));
    CommandDisplay::Reset();
}

void MultiKzCommands::transfer(PaneButton button)
{
    using RowTransfer::Mode;
    using RowTransfer::Op;
    const std::optional<TransferButton> pressed = TransferButton::Of(button);
    if (!pressed)
        return;
    const Mode mode = pressed->mode;
    ui::FlexGrid* grid = m_driver.m_detail.m_MSFDetailGrid.get();
    if (!grid || (!ModPublic::g_curLoop && !m_driver.CommandRules().multiKzPanel))
        return;
    const std::shared_ptr<MultiKzPanel> panel = shownPanel();

    const CurrentPanelContext link;
    const FamilyCommandRules& rules = m_driver.CommandRules();
    RowTransfer::Policy<ClsMultiKz> p;
    ApplyRowTransferRules(p, rules, rules.multiKzTransfers, m_driver);
    RowTransfer::UsePanelRecordCalls(p, link, [&panel](const QString& key) -> std::shared_ptr<ClsMultiKz> {
        const std::shared_ptr<ClsMultiKz>* found = panel ? panel->Item(key) : nullptr;
        return found ? *found : nullptr;
    });
    // A panel stored only in part (the loader makes the stored points alone) shows rows without a
    // point: they are counted and not transferred, as the whole-controller transfers walk only the
    // points the project holds.
    p.skipRowsWithoutItem = true;
    p.allRowsMax = [] { return kPointsPerPanel; };
    p.kindLabel = kKindLabel;
    p.failureLine = [](Op o, const ClsMultiKz& k) {
        const QString prefix = o == Op::Upload ? QStringLiteral("上传出错: 多线制 ")
            : o == Op::Compare                 ? QStringLiteral("比较出错: 多线制 ")
                                               : QStringLiteral("下载出错: 多线制 ");
        return prefix + QString::number(k.KeyNo()) + QStringLiteral(" - ") + k.Description()
            + (o == Op::Download ? UntypedMultiKzPoint::DownloadNote(k) : QString());
    };
    p.differenceLine = [](const ClsMultiKz& k) {
        return RowTransfer::kDifferencePrefix + QStringLiteral("多线制 ") + QString::number(k.KeyNo())
            + QStringLiteral(" - ") + k.Description();
    };
    p.afterUpload = [grid, cols = m_rows.Columns().points](int row, ClsMultiKz& k) {
        grid->SetTextMatrix(row, cols.code, k.MultiKzNumber());
        // The catalogue's name of the type read; a type the catalogue lacks is kept as read and shown as
        // its number alone, as the view shows it.
        const std::shared_ptr<ClsDevType> entry = ClsDevInfo::CatalogueEntry(k.MultiKzType());
        if (grid->SetRow(k.KeyNo()) && grid->SetCol(cols.type))
            WriteTypeCell(*grid, entry ? entry->mDeviceTypeID : k.MultiKzType(),
                entry ? entry->mDeviceTypeName : QString());
        grid->SetTextMatrix(row, cols.property, QString::number(k.mkzProperty()));
        grid->SetTextMatrix(row, cols.description, k.Description());
    };
    const RowTransfer::Result result = RowTransfer::Run(*grid, pressed->op, mode, p);
    // The selected-rows commands of the families that do so show the pane again once they have ended
    // normally. The command is over: the busy flag goes first, so the redraw is not refused as another
    // operation.
    if (mode == Mode::SelectedRows && rules.multiKzTransfers.showPaneAfterSelected && !result.linkFailed
        && !result.declined && !result.cancelled && !result.ended)
        if (DriverHost* main = DriverHost::Current()) {
            ModPublic::g_bOperating = false;
            main->UpdataCmb();
        }
}
