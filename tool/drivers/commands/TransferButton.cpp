/*
 * Turns a pane button into an operation and a row mode through one comparison per transfer button.
 */
#include "TransferButton.h"

std::optional<TransferButton> TransferButton::Of(PaneButton button)
{
    using RowTransfer::Mode;
    using RowTransfer::Op;
    if (button == PaneButton::Compare)
        return TransferButton { Op::Compare, Mode::SelectedRows };
    if (button == PaneButton::Download)
        return TransferButton { Op::Download, Mode::SelectedRows };
    if (button == PaneButton::Upload)
        return TransferButton { Op::Upload, Mode::SelectedRows };
    // The All buttons differ only in mode: UploadAll gives Upload with AllRows.
    if (button == PaneButton::CompareAll)
        return TransferButton { Op::Compare, Mode::AllRows };
    if (button == PaneButton::DownloadAll)
        return TransferButton { Op::Download, Mode::AllRows };
    if (button == PaneButton::UploadAll)
        return TransferButton { Op::Upload, Mode::AllRows };
    // Empty rather than a default TransferButton, which would read as Download of the selected
    // rows.
    return std::nullopt;
}
