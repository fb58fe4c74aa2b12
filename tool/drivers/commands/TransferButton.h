// The row-transfer buttons of a detail pane's toolbar: which operation on which rows a button stands
// for.
#pragma once

#include "PaneKind.h"
#include "RowTransferLoop.h"

#include <QString>
#include <optional>

struct TransferButton {
    RowTransfer::Op op = RowTransfer::Op::Download;
    RowTransfer::Mode mode = RowTransfer::Mode::SelectedRows;

    // Compare / Download / Upload (selected rows), CompareAll / DownloadAll / UploadAll (all rows);
    // nothing for any other button.
    static std::optional<TransferButton> Of(PaneButton button);
};
