#include "HandKeyPaneEditor.h"

#include "ClsControlInfo.h"
#include "ClsKeyInfo.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "ModPublic.h"

using namespace EditedRecords;

HandKeyPaneEditor::HandKeyPaneEditor(const EditingContext& context, PaneKind pane)
    : PaneEditor(context, pane)
{
    m_longFill = true;
}

std::shared_ptr<ClsKeyInfo> HandKeyPaneEditor::changedKeyOfRow(const ui::FlexGrid& g, int r)
{
    if (!ModPublic::g_curController)
        return nullptr;
    const std::shared_ptr<ClsKeyInfo>* key = ModPublic::g_curController->handkeys().Item(Key(Cell(g, r, 0)));
    if (!key || !*key)
        return nullptr;
    MarkModified(**key);
    return *key;
}

void HandKeyPaneEditor::CommitComboRow(ui::FlexGrid& g, int r, int, int, const QString&, const QString&)
{
    const int description = m_ctx.Columns().handKeys.description;
    if (m_ctx.EditCol() != description)
        return;
    if (const std::shared_ptr<ClsKeyInfo> key = changedKeyOfRow(g, r))
        key->SetDescription(Cell(g, r, description));
}

bool HandKeyPaneEditor::CommitTextRow(ui::FlexGrid&, int, int, const QString&)
{
    return false; // the first row only; keys take a device through the device picker
}

void HandKeyPaneEditor::TextDblClick(ui::FlexGrid& g, const EditorHost& h)
{
    OpenDevicePicker(g, h, true);
}

QString HandKeyPaneEditor::FillText(ui::FlexGrid& g, int r, int col, BlockCounter& counter, bool clear)
{
    // The menu offers the fill on the description column only: any other column keeps its cells.
    if (col != m_ctx.Columns().handKeys.description)
        return Cell(g, r, col);
    return PaneEditor::FillText(g, r, col, counter, clear);
}

bool HandKeyPaneEditor::CommitFillRow(
    ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter&, bool, bool)
{
    if (col != m_ctx.Columns().handKeys.description)
        return true;
    const std::shared_ptr<ClsKeyInfo> key = changedKeyOfRow(g, r);
    if (!key)
        return false;
    key->SetDescription(text);
    return true;
}
