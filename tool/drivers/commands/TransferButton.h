// The row-transfer buttons of a detail pane's toolbar: which operation on which rows a (lower-cased)
// button key stands for.
#pragma once

#include "RowTransferLoop.h"

#include <QString>
#include <optional>

struct TransferButton {
    RowTransfer::Op op = RowTransfer::Op::Download;
    RowTransfer::Mode mode = RowTransfer::Mode::SelectedRows;

    // "download" / "upload" (selected rows), "compareall" / "downloadall" / "uploadall" (all rows);
    // nothing for any other key.
    static std::optional<TransferButton> Of(const QString& buttonKey);
};
