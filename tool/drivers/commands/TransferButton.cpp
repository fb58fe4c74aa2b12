#include "TransferButton.h"

std::optional<TransferButton> TransferButton::Of(const QString& buttonKey)
{
    using RowTransfer::Mode;
    using RowTransfer::Op;
    if (buttonKey == QLatin1String("download"))
        return TransferButton { Op::Download, Mode::SelectedRows };
    if (buttonKey == QLatin1String("upload"))
        return TransferButton { Op::Upload, Mode::SelectedRows };
    if (buttonKey == QLatin1String("compareall"))
        return TransferButton { Op::Compare, Mode::AllRows };
    if (buttonKey == QLatin1String("downloadall"))
        return TransferButton { Op::Download, Mode::AllRows };
    if (buttonKey == QLatin1String("uploadall"))
        return TransferButton { Op::Upload, Mode::AllRows };
    return std::nullopt;
}
