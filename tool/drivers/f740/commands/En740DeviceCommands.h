// The device pane's commands of a 740-family controller (toolbar "TLBDevicesDetail"): "check"
// (duplicate device codes), "download"/"upload" of the selected rows, "compareall"/"downloadall"/
// "uploadall" of every row, and "refresh" (modified devices re-read from the project database). The
// pane's save is En740DeviceSave.
#pragma once

#include "PaneKind.h"
#include "RowTransferLoop.h"

#include <QString>

class ClsControlInfoEn740;
class ClsDevInfo;

class En740DeviceCommands
{
public:
    explicit En740DeviceCommands(ClsControlInfoEn740& driver);

    void Run(PaneButton button);

    void Check();
    void Transfer(RowTransfer::Op op, RowTransfer::Mode mode);
    void Refresh();

    // The device pane's values for the row transfer loop.
    RowTransfer::Policy<ClsDevInfo> Policy();

    // Texts.
    static QString FailureLine(RowTransfer::Op op, const ClsDevInfo& device);
    static QString DifferenceLine(const ClsDevInfo& device);

private:
    ClsControlInfoEn740& m_driver;
};
