/*
 * Holds the parts of the row transfer loop that do not depend on the item type: grid access,
 * prompts, message lines and cancelling. Keeping them here lets the template in the header work
 * with a mere forward declaration of the grid.
 */
#include "RowTransferLoop.h"

#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "Prompter.h"

namespace RowTransfer
{

namespace
{
    const QString kTitle = QStringLiteral("提示");
}

QString OpWord(Op op)
{
    switch (op) {
    case Op::Compare:
        return kWordCompare;
    case Op::Download:
        return kWordDownload;
    case Op::Upload:
        return kWordUpload;
    }
    return QString();
}

bool AskDownload()
{
    return prompter::MsgBox(ModPublic::g_strDownloadPrompt, prompter::vbYesNo, kTitle) == prompter::vbYes;
}

void MarkRow(ui::FlexGrid& grid, int row, bool keep)
{
    grid.SetRow(row);
    ModPublic::MarkGridRow(grid, row, keep);
}

int GridRow(const ui::FlexGrid& grid)
{
    return grid.Row();
}

int GridRowSel(const ui::FlexGrid& grid)
{
    return grid.RowSel();
}

int GridRows(const ui::FlexGrid& grid)
{
    return grid.Rows();
}

QString RowKeyText(const ui::FlexGrid& grid, int row)
{
    // A cell without text gives an empty string, so the row's key becomes the bare "key" of a
    // blank row.
    return grid.TextMatrix(row, 0).value_or(QString());
}

void SetTopRow(ui::FlexGrid& grid, int row)
{
    grid.SetTopRow(row);
}

void ScrollAfter(ui::FlexGrid& grid, int row)
{
    // Row 12 out of view puts row 11 on top, keeping the row before it in sight; row 1 would ask
    // for row 0 and is left alone.
    if (!grid.RowIsVisible(row) && row > 1)
        grid.SetTopRow(row - 1);
}

void WriteLine(const QString& text)
{
    FrmMsgBox::WriteLine(text);
}

bool CancelRequested()
{
    return ModPublic::g_bCancel;
}

void EndCancelled()
{
    ModPublic::EndCancelledOperation();
}

bool EndsOnCancel()
{
    if (!CancelRequested())
        return false;
    ModPublic::g_bOperating = false;
    EndCancelled();
    CommandDisplay::Reset();
    return true;
}

void ThrowMissingItem(int row, const QString& key)
{
    throw CommandFailure(QStringLiteral("第%1行没有对应的记录(%2)").arg(row).arg(key));
}

} // namespace RowTransfer
