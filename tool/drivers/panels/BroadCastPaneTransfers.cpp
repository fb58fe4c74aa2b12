#include "BroadCastPaneTransfers.h"

#include "BroadCastPaneKind.h"
#include "BroadCastPaneView.h"
#include "BroadCastPanelAddress.h"
#include "BroadCastPanelReader.h"
#include "ClsBroadCast740Ch.h"
#include "ClsDevType.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "CurrentPanelContext.h"
#include "DriverHost.h"
#include "EmptyAnswer.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "RowTransferLoop.h"
#include "TransferButton.h"

#include <memory>
#include <vector>

namespace
{
const QString kDescriptionSeparator = QStringLiteral(" - ");
const QString kCompareFailure = QStringLiteral("比较出错: ");

QString FailureLine(
    const BroadCastPaneKind& kind, RowTransfer::Mode mode, RowTransfer::Op op, const ClsBroadCast& key)
{
    const QString number = QString::number(key.KeyNo());
    switch (op) {
    case RowTransfer::Op::Download:
        return (mode == RowTransfer::Mode::SelectedRows ? kind.downloadFailureSelected
                                                        : kind.downloadFailureAll)
            + number;
    case RowTransfer::Op::Upload:
        return kind.uploadFailure + number
            + (kind.uploadFailureWithDescription ? kDescriptionSeparator + key.Description() : QString());
    case RowTransfer::Op::Compare: // a key that could not be read
        return kCompareFailure + kind.kindWord + QLatin1Char(' ') + number + kDescriptionSeparator
            + key.Description();
    }
    return QString();
}

// A key as the panel holds it, read without touching the project's key.
struct PanelReading {
    ClsBroadCast* key = nullptr; // the project's key (the panel holds it while the command runs)
    int row = 0;
    QString number;
    int type = 0;
    QString typeName;
};

// Gives the project's key what the panel holds and rewrites its device-code and type cells.
void ApplyReading(ui::FlexGrid& grid, const PointGridColumns& cols, const PanelReading& reading)
{
    ClsBroadCast& key = *reading.key;
    key.SetBroadCastNumber(reading.number);
    key.SetBroadCastType(reading.type);
    key.SetBroadCastTypeName(reading.typeName);
    if (key.ModifyFlag() != RecordState::kNew)
        key.SetModifyFlag(RecordState::kModified);
    ModPublic::g_bModified = true;

    grid.SetTextMatrix(reading.row, cols.code, key.BroadCastNumber());
    // A type the catalogue lacks stays the key's type as read (the tree finds the panel by it); its cell
    // shows its number, as the pane's view shows it.
    BroadCastPaneView::WriteOwnTypeCell(grid, cols, key.KeyNo(), key.BroadCastType());
}
} // namespace

int BroadCastPaneTransfers::Run(const BroadCastPaneKind& kind, ui::FlexGrid& grid,
    const PointGridColumns& cols, const TransferButton& command)
{
    const std::shared_ptr<ClsNodeType> node = ModPublic::g_curNode;
    const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
    if (!node)
        return 0;
    std::shared_ptr<BroadCastPanel> panel;
    if (loop) {
        const int position = BroadCastPanelAddress::FromNodeNumber(node->number).PanelNumber();
        if (const std::shared_ptr<BroadCastPanel>* p = loop->BroadCasts().Item(position))
            panel = *p;
    }
    const CurrentPanelContext link;
    const RowTransfer::Mode mode = command.mode;
    // Upload: each key takes its reading as soon as it has been read, so that a cancel or a failure
    // later in the walk keeps the keys read before it.
    PanelReading pending;
    // The keys the panel answered with what it holds, in walk order.
    std::vector<const ClsBroadCast*> read;

    RowTransfer::Policy<ClsBroadCast> p;
    p.find = [&panel](const QString& key) -> std::shared_ptr<ClsBroadCast> {
        const std::shared_ptr<ClsBroadCast>* found = panel ? panel->Item(key) : nullptr;
        return found ? *found : nullptr;
    };
    // A panel stored only in part (the loader makes the stored keys alone) shows rows without a key:
    // they are counted and not transferred.
    p.skipRowsWithoutItem = true;
    p.allRowsMax = [] { return BroadCastPanelReader::kKeysPerPanel; };
    p.kindLabel = kind.statusLabel;
    p.failureLine = [&kind, mode](RowTransfer::Op op, const ClsBroadCast& key) {
        return FailureLine(kind, mode, op, key);
    };
    p.differenceLine = [&kind](const ClsBroadCast& key) {
        return RowTransfer::kDifferencePrefix + kind.kindWord + QLatin1Char(' ')
            + QString::number(key.KeyNo()) + kDescriptionSeparator + key.Description();
    };
    p.successSelected = kind.success;
    p.successAll = kind.success;
    p.download = [&link](ClsBroadCast& key) { return key.Download(link); };
    p.upload = [&](ClsBroadCast& key) {
        ClsBroadCast740Ch scratch;
        scratch.SetControllerID(key.ControllerID());
        scratch.SetLoopNumber(key.LoopNumber());
        scratch.SetPanelNo(key.PanelNo());
        scratch.SetKeyNo(key.KeyNo());
        scratch.SetModifyFlag(RecordState::kNew); // a scratch key marks nothing modified
        // A reply that came with a cancel was not taken: the key counts as not read. A key the project
        // holds free that the panel answers empty agrees with it and takes nothing.
        const bool read = scratch.Upload(link);
        if (ModPublic::g_bCancel)
            return false;
        if (!read)
            return EmptyAnswer::Agrees(key, scratch.AnsweredEmpty());
        pending
            = { &key, 0, scratch.BroadCastNumber(), scratch.BroadCastType(), scratch.BroadCastTypeName() };
        return true;
    };
    p.afterUpload = [&](int row, ClsBroadCast& key) {
        if (pending.key != &key)
            return;
        pending.row = row;
        ApplyReading(grid, cols, pending);
        read.push_back(&key);
        pending = {};
    };
    p.compare = [&link](ClsBroadCast& key) {
        auto* variant = dynamic_cast<ClsBroadCast740Ch*>(&key);
        return variant ? variant->CompareWithPanel(link) : RowTransfer::Comparison::NotRead;
    };

    const RowTransfer::Result result = RowTransfer::Run(grid, command.op, mode, p);
    // The panel is of the kind of its first key read: where the project held it as the other kind, its
    // free keys take that kind. A selected-rows upload reads what the user picked and decides no kind.
    const int otherKind = panel && command.op == RowTransfer::Op::Upload && mode == RowTransfer::Mode::AllRows
        ? BroadCastPanelReader::TakeKindOfFirstRead(*panel, read, kind.pointType)
        : 0;
    if (result.cancelled || result.declined || result.linkFailed || result.ended)
        return otherKind;
    // A selected-rows download or upload shows the pane again once it has ended normally. The command
    // is over: the busy flag goes first, so the redraw is not refused as another operation. A compare
    // changed nothing and keeps its marks on the rows that differ.
    if (mode == RowTransfer::Mode::SelectedRows && command.op != RowTransfer::Op::Compare)
        if (DriverHost* main = DriverHost::Current()) {
            ModPublic::g_bOperating = false;
            main->UpdataCmb();
        }
    return otherKind;
}
