/*
 * Gives the device-pane checks their grid, current loop, progress display and shared-key question.
 * A missing grid or loop throws CommandFailure, while a missing row is passed over without a
 * message.
 */
#include "DevicePane.h"

#include "ClsControlInfoDriver.h"
#include "ClsLoopInfo.h"
#include "CommandDisplay.h"
#include "CommandFrame.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "Prompter.h"

namespace DevicePane
{

ui::FlexGrid& Grid(ClsControlInfoDriver& driver)
{
    ui::FlexGrid* grid = driver.m_detail.m_MSFDetailGrid.get();
    if (!grid)
        throw CommandFailure(QStringLiteral("没有显示中的表格"));
    return *grid;
}

ClsLoopInfo& CurrentLoop()
{
    if (!ModPublic::g_curLoop)
        throw CommandFailure(QStringLiteral("没有当前回路"));
    return *ModPublic::g_curLoop;
}

std::optional<int> RowOfOnecode(const ui::FlexGrid& grid, int onecode)
{
    const QString text = QString::number(onecode);
    // Starts at 1 to skip the heading row. The match is on trimmed text, so a cell reading "07"
    // does not match address 7.
    for (int row = 1; row < grid.Rows(); ++row)
        if (grid.TextMatrix(row, 0).value_or(QString()).trimmed() == text)
            return row;
    return std::nullopt;
}

void MarkDeviceRow(ui::FlexGrid& grid, int onecode, bool sameLoop)
{
    // Addresses repeat between loops, so searching for another loop's address could mark an
    // unrelated row.
    if (!sameLoop)
        return;
    const std::optional<int> row = RowOfOnecode(grid, onecode);
    if (!row)
        return;
    grid.SetRow(*row);
    ModPublic::MarkGridRow(grid, *row, false);
}

void BeginCheckProgress(int max)
{
    CommandDisplay::SetProgressMax(max);
    CommandDisplay::SetProgressVisible(true);
}

void ShowCheckProgress(int counter, int max, const QString& label)
{
    // Counters 1, 11 and 21 pass, 10 and 20 do not; with 25 devices the bar last moves at 21.
    if (counter % kCheckStatusEvery != 1)
        return;
    CommandDisplay::SetProgressValue(counter);
    CommandDisplay::SetStatus(CommandDisplay::StatusText(kCheckWord, label, counter, max));
}
bool GoOnWithSharedKey(int loopA, int onecodeA, int loopB, int onecodeB)
{
    const QString other = loopB == loopA
        ? QStringLiteral("地址为")
        : QStringLiteral("回路") + QString::number(loopB) + QStringLiteral("中地址为");
    const QString question = QStringLiteral("在回路") + QString::number(loopA) + QStringLiteral("中，地址为")
        + QString::number(onecodeA) + QStringLiteral("的设备的手动键和") + other + QString::number(onecodeB)
        + QStringLiteral("的设备的手动键相同") + QStringLiteral(" ,继续吗?");
    // Any answer but Yes counts as a No.
    if (prompter::MsgBox(question, prompter::vbYesNo, kTitle) == prompter::vbYes)
        return true;
    // Done here so that callers can return straight away on false.
    CommandDisplay::Reset();
    return false;
}
} // namespace DevicePane
