// The device pane's commands (toolbar "TLBDevicesDetail"): "check" (duplicate device codes and, for a
// family whose rules say so, devices sharing a key), "download"/"upload" of the selected rows,
// "compareall"/"downloadall"/"uploadall" of every row, and "refresh" (modified devices re-read from the
// project database). The pane's save is DeviceSave. What differs per family comes from the driver's
// CommandRules(): the transfer rules of the device pane, what a download does with unregistered
// devices, the panel address of the transfers, the duplicate rule and the text of a clean check.
#pragma once

#include "DeviceDuplicates.h"
#include "PaneKind.h"
#include "RowTransferLoop.h"

#include <QString>

class ClsControlInfoDriver;
class ClsDevInfo;
class ClsLoopInfo;
class GridRowWriters;
namespace ui
{
class FlexGrid;
}
struct PanelContext;

class DeviceCommands
{
public:
    // `rows` rewrites a device's row after an upload or a refresh.
    DeviceCommands(ClsControlInfoDriver& driver, const GridRowWriters& rows);

    void Run(PaneButton button);

    void Check();
    void Transfer(RowTransfer::Op op, RowTransfer::Mode mode);
    void Refresh();

    // The device pane's values for the row transfer loop, over `link` (which must outlive the policy).
    RowTransfer::Policy<ClsDevInfo> Policy(const PanelContext& link);

    // Texts.
    static QString FailureLine(RowTransfer::Op op, const ClsDevInfo& device);
    static QString DifferenceLine(const ClsDevInfo& device);

    // A pass of its own over the devices of the loop that name one key (DeviceDuplicates::
    // SharesHandKey), asked about one pair at a time (stopped: answered No; keyFound: a Yes cleared a
    // key).
    static DeviceDuplicates::Outcome checkSharedHandKeys(
        const FamilyCommandRules& rules, ClsLoopInfo& loop, ui::FlexGrid& grid, const GridRowWriters& rows);

private:

    ClsControlInfoDriver& m_driver;
    const GridRowWriters& m_rows;
};
