/*
 * Writes device codes typed in the grid into the keys of a broadcast or telephone panel. TakesEdit
 * and CommitTextRow both find the record through keyOfRow; a row without one is refused by the
 * first and passed over by the second.
 */
#include "BroadCastPaneEditor.h"

#include "ClsBroadCast.h"
#include "ClsLoopInfo.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "ModPublic.h"

using namespace EditedRecords;

namespace
{
constexpr int kBroadCastCodeLength = 6;
}

std::shared_ptr<ClsBroadCast> BroadCastPaneEditor::keyOfRow(const ui::FlexGrid& g, int r) const
{
    const PointGridColumns& cols = m_ctx.Columns().points;
    if (!ModPublic::g_curLoop)
        return nullptr;
    // The panel is read from the edited row and the key from row `r`, so the rows of one edit
    // resolve within the same panel.
    const std::shared_ptr<BroadCastPanel>* panel
        = ModPublic::g_curLoop->BroadCasts().Item(Number(Cell(g, m_ctx.EditRow(), cols.panel)));
    if (!panel || !*panel)
        return nullptr;
    const std::shared_ptr<ClsBroadCast>* key = (*panel)->Item(Key(Cell(g, r, cols.ordinal)));
    return key ? *key : nullptr;
}

bool BroadCastPaneEditor::TakesEdit(ui::FlexGrid& g, int row, int) const
{
    return keyOfRow(g, row) != nullptr;
}

bool BroadCastPaneEditor::CommitTextRow(ui::FlexGrid& g, int r, int c, const QString&)
{
    const PointGridColumns& cols = m_ctx.Columns().points;
    const std::shared_ptr<ClsBroadCast> key = keyOfRow(g, r);
    if (!key || c != cols.code)
        return true;
    // A shorter code is filled with zeros in front; what an edit left of a longer stored code is kept.
    const QString number = ModPublic::MaskNonDigits(
        ModPublic::PadFrontKeepLonger(Cell(g, r, c), QLatin1Char('0'), kBroadCastCodeLength));
    // Code and flag are captured before the setters run; otherwise taking the edit back would
    // restore the new values. Typing 123 stores 000123.
    m_editStart.NoteRecord(key.get(),
        [key, code = key->BroadCastNumber(), flag = key->ModifyFlag()] {
            key->SetBroadCastNumber(code);
            key->SetModifyFlag(flag);
        },
        m_ctx.driver);
    key->SetBroadCastNumber(number);
    g.SetTextMatrix(r, cols.code, number);
    MarkModified(*key);
    return true;
}

void BroadCastPaneEditor::TextDblClick(ui::FlexGrid& g, const EditorHost& h)
{
    OpenDevicePicker(g, h, false);
}
