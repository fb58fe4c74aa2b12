/*
 * Turns a device pane button into a row transfer, a duplicate check or a refresh of modified
 * devices. Download, upload and compare share one path: Run picks the operation and row mode,
 * Transfer builds a new Policy over the loop and grid on show, and RowTransfer::Run calls back
 * into that policy. Check and Refresh use the same loop and grid but not the transfer loop. Rows
 * and devices meet only through the row's key, so the grid must be showing the current loop while
 * a command runs.
 */
#include "En740DeviceCommands.h"

#include "ClsControlInfoEn740.h"
#include "ClsDevInfoVariant.h"
#include "ClsLoopInfo.h"
#include "CommandDisplay.h"
#include "En740DeviceDuplicates.h"
#include "En740DevicePane.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "Prompter.h"

namespace
{
const QString kDownloadFailure = QStringLiteral("下载出错: 设备 ");
const QString kUploadFailure = QStringLiteral("上传出错: 设备 ");
const QString kCompareFailure = QStringLiteral("比较出错: 设备 ");
const QString kDeviceKind = QStringLiteral("设备 ");
const QString kSuccessSelected = QStringLiteral("设备成功");
const QString kSuccessAll = QStringLiteral(" 设备成功");
const QString kRefreshQuestion = QStringLiteral("确定吗？");
const QString kRefreshWord = QStringLiteral("载入");
const QString kCheckCorrect = QStringLiteral("检查正确");
const QString kSeparator = QStringLiteral(" - ");

// Maps a device's comparison to three results. NotRead keeps a device whose panel record could not
// be read from being taken for a real difference.
RowTransfer::Comparison CompareDevice(ClsDevInfo& device)
{
    auto* variant = dynamic_cast<ClsDevInfoVariant*>(&device);
    // A device that is not a ClsDevInfoVariant offers only a yes/no Compare, so for it NotRead
    // cannot come out: a false is Differs.
    if (!variant)
        return device.Compare() ? RowTransfer::Comparison::Same : RowTransfer::Comparison::Differs;
    switch (variant->CompareWithPanel()) {
    case ClsDevInfoVariant::CompareOutcome::Same:
        return RowTransfer::Comparison::Same;
    case ClsDevInfoVariant::CompareOutcome::Differs:
        return RowTransfer::Comparison::Differs;
    case ClsDevInfoVariant::CompareOutcome::NotRead:
        break;
    }
    return RowTransfer::Comparison::NotRead;
}
} // namespace

En740DeviceCommands::En740DeviceCommands(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

// A button that matches no branch does nothing. Comparison is reached here for all rows only,
// while download and upload exist in both modes.
void En740DeviceCommands::Run(PaneButton button)
{
    using RowTransfer::Mode;
    using RowTransfer::Op;
    if (button == PaneButton::Check)
        Check();
    else if (button == PaneButton::Download)
        Transfer(Op::Download, Mode::SelectedRows);
    else if (button == PaneButton::Upload)
        Transfer(Op::Upload, Mode::SelectedRows);
    else if (button == PaneButton::CompareAll)
        Transfer(Op::Compare, Mode::AllRows);
    else if (button == PaneButton::DownloadAll)
        Transfer(Op::Download, Mode::AllRows);
    else if (button == PaneButton::UploadAll)
        Transfer(Op::Upload, Mode::AllRows);
    else if (button == PaneButton::Refresh)
        Refresh();
}

// Any operation other than Download or Upload takes the comparison text. Code 12 with description
// "A" gives "下载出错: 设备 12 - A" for a download.
QString En740DeviceCommands::FailureLine(RowTransfer::Op op, const ClsDevInfo& device)
{
    const QString prefix = op == RowTransfer::Op::Download ? kDownloadFailure
        : op == RowTransfer::Op::Upload                    ? kUploadFailure
                                                           : kCompareFailure;
    return prefix + QString::number(device.onecode()) + kSeparator + device.Description();
}

QString En740DeviceCommands::DifferenceLine(const ClsDevInfo& device)
{
    return RowTransfer::kDifferencePrefix + kDeviceKind + QString::number(device.onecode()) + kSeparator
        + device.Description();
}

// Binds the transfer loop to the loop and grid on show at the time of the call. The lambdas hold
// references to both and to this object, so a policy must not outlive them or be kept for a later
// command; Transfer builds one per run.
RowTransfer::Policy<ClsDevInfo> En740DeviceCommands::Policy()
{
    using RowTransfer::Mode;
    using RowTransfer::Op;
    ClsLoopInfo& loop = En740DevicePane::CurrentLoop();
    ui::FlexGrid& grid = En740DevicePane::Grid(m_driver);
    RowTransfer::Policy<ClsDevInfo> p;
    // Item gives a pointer to the stored shared pointer. An unknown key and an entry that holds no
    // device both come out as null.
    p.find = [&loop](const QString& key) -> std::shared_ptr<ClsDevInfo> {
        const auto* device = loop.Devices().Item(key);
        return device ? *device : nullptr;
    };
    p.allRowsMax = [&loop] { return loop.Devices().Count(); };
    p.kindLabel = En740DevicePane::kDeviceLabel;
    p.failureLine = &En740DeviceCommands::FailureLine;
    p.differenceLine = &En740DeviceCommands::DifferenceLine;
    p.successSelected = kSuccessSelected;
    p.successAll = kSuccessAll;
    // Download of every row: an unregistered address is counted and not sent. Comparison of every row:
    // an unregistered address is counted and not compared either - download-all never sends it, and a
    // panel address without a device would otherwise be reported as a difference on every such row.
    // Download of the selected rows stops silently at the first unregistered device.
    p.skip = [](Op op, Mode mode, const ClsDevInfo& d) {
        // Upload is neither skipped nor stopped for an unregistered device, since reading it is
        // how it becomes registered (see afterUpload). Comparing selected rows has no such test
        // either.
        return (op == Op::Download || op == Op::Compare) && mode == Mode::AllRows && !d.RegisteredFlag();
    };
    p.stop = [](Op op, Mode mode, const ClsDevInfo& d) {
        return op == Op::Download && mode == Mode::SelectedRows && !d.RegisteredFlag();
    };
    p.download = [](ClsDevInfo& d) { return d.Download(); };
    p.upload = [](ClsDevInfo& d) { return d.Upload(); };
    p.compare = &CompareDevice;
    // The flag is set before the row is written, so the row is drawn from the device in its
    // registered state.
    p.afterUpload = [this, &grid](int row, ClsDevInfo& d) {
        d.SetRegisteredFlag(true);
        m_driver.m_editing.Rows().WriteDeviceRow(grid, row, d);
    };
    return p;
}

void En740DeviceCommands::Transfer(RowTransfer::Op op, RowTransfer::Mode mode)
{
    const RowTransfer::Policy<ClsDevInfo> policy = Policy();
    RowTransfer::Run(En740DevicePane::Grid(m_driver), op, mode, policy);
}

// Tells the user "检查正确" only when the search ran to its end and found nothing. A stopped search
// has proved nothing, and a finding must not be followed by that message.
void En740DeviceCommands::Check()
{
    ClsLoopInfo& loop = En740DevicePane::CurrentLoop();
    ui::FlexGrid& grid = En740DevicePane::Grid(m_driver);
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    // The throw leaves through the command frame, which resets the display and writes the text as
    // the command's error.
    if (!controller)
        throw CommandFailure(QStringLiteral("没有当前控制器"));
    // The search needs this argument; its value is not used after the call.
    std::int16_t ignored = 0;
    const En740DeviceDuplicates::Outcome outcome
        = En740DeviceDuplicates::Run(*controller, loop, grid, En740DeviceDuplicates::Style::Check, ignored);
    if (!outcome.stopped && !outcome.found)
        prompter::MsgBox(kCheckCorrect, prompter::vbOKOnly, En740DevicePane::kTitle);
}

// Asks first, then walks the grid rows in order. A cancel is tested before each row, so rows
// already refreshed keep their new values when the command ends early.
void En740DeviceCommands::Refresh()
{
    if (prompter::MsgBox(kRefreshQuestion, prompter::vbYesNo, En740DevicePane::kTitle) != prompter::vbYes)
        return;
    ClsLoopInfo& loop = En740DevicePane::CurrentLoop();
    ui::FlexGrid& grid = En740DevicePane::Grid(m_driver);
    const int last = grid.Rows() - 1;
    CommandDisplay::SetProgressMax(last);
    int counter = 0;
    const int step = last > 1 ? 1 : -1;
    for (int row = 1; step > 0 ? row <= last : row >= last; row += step) {
        if (RowTransfer::CancelRequested()) {
            RowTransfer::EndCancelled();
            CommandDisplay::Reset();
            return;
        }
        const QString key = QStringLiteral("key") + RowTransfer::RowKeyText(grid, row);
        const auto* device = loop.Devices().Item(key);
        // A row whose key finds no device means that grid and loop no longer match, so it is
        // handled as an error and not passed over.
        if (!device || !*device)
            RowTransfer::ThrowMissingItem(row, key);
        // The row is redrawn only when Refresh returns true. The counter below moves on in both
        // cases, so progress follows rows visited, not devices changed.
        if ((*device)->Refresh())
            m_driver.m_editing.Rows().WriteDeviceRow(grid, row, **device);
        ++counter;
        CommandDisplay::SetProgressValue(counter);
        CommandDisplay::SetStatus(
            CommandDisplay::StatusText(kRefreshWord, En740DevicePane::kDeviceLabel, counter, last));
        CommandDisplay::DoEvents();
    }
    CommandDisplay::Reset();
}
