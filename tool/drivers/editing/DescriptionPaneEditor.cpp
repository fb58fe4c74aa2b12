/*
 * Edits the rows of panes whose items are found by the number in column 0. Each operation turns
 * its row into an Item through the stored finder, then writes through that Item's setters, which
 * flag the record before changing it. An empty Item stops the operation, so a row without a record
 * changes nothing.
 */
#include "DescriptionPaneEditor.h"

#include "ClsControlInfo.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "PanelText.h"

using namespace EditedRecords;

namespace
{
// Takes the collection as a member-function pointer, so one lookup serves different record types.
// The current controller is read at each lookup, not when the finder is made, so a finder stays
// usable after the controller changes.
template <class Collection> DescriptionPaneEditor::Find FinderOf(Collection& (ClsControlInfo::*items)())
{
    return [items](const QString& key) -> DescriptionPaneEditor::Item {
        const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
        if (!controller)
            return {};
        const auto* item = ((*controller).*items)().Item(key);
        if (!item || !*item)
            return {};
        auto record = *item;
        return { [record](const QString& description) {
                    MarkModified(*record);
                    record->SetDescription(description);
                },
            [record](const QString& code) {
                MarkModified(*record);
                record->SetDeviceNumber(code);
            },
            record.get(),
            [record, code = record->DeviceNumber(), description = record->Description(),
                flag = record->ModifyFlag()] {
                // These values were copied when the Item was built, so putting back restores the
                // state of that moment, not of the call.
                record->SetDeviceNumber(code);
                record->SetDescription(description);
                // The flag goes last, so it ends as noted whatever the two setters before it do.
                record->SetModifyFlag(flag);
            } };
    };
}
} // namespace

DescriptionPaneEditor::DescriptionPaneEditor(const EditingContext& context, PaneKind pane, Find find)
    : PaneEditor(context, pane)
    , m_find(std::move(find))
{
    m_hasFill = true;
}

DescriptionPaneEditor::Item DescriptionPaneEditor::itemOfRow(const ui::FlexGrid& g, int r) const
{
    return m_find ? m_find(Key(Cell(g, r, 0))) : Item {};
}

bool DescriptionPaneEditor::TakesEdit(ui::FlexGrid& g, int row, int) const
{
    return static_cast<bool>(itemOfRow(g, row));
}

// Blanks after the text are the panel's padding: an upload drops them, so they are not kept here
// either (the cell shows what is stored).
QString DescriptionPaneEditor::Kept(ui::FlexGrid& g, int r, int col, const QString& text)
{
    const QString kept = PanelText::WithoutPadding(text);
    if (kept != Cell(g, r, col))
        g.SetTextMatrix(r, col, kept);
    return kept;
}

// The text is read from the row's cell, not from the arguments, so the cell must hold the new text
// before this call.
void DescriptionPaneEditor::CommitComboRow(ui::FlexGrid& g, int r, int, int, const QString&, const QString&)
{
    if (const Item item = itemOfRow(g, r))
        item.setDescription(Kept(g, r, m_ctx.EditCol(), Cell(g, r, m_ctx.EditCol())));
}

void DescriptionPaneEditor::CommitCode(ui::FlexGrid& g, int row, const QString& code)
{
    if (const Item item = itemOfRow(g, row))
        item.setCode(code);
}

// Must run before the row's first change, because the lookup here takes the values that putBack
// restores.
void DescriptionPaneEditor::noteRow(ui::FlexGrid& g, int r)
{
    if (const Item item = itemOfRow(g, r))
        m_editStart.NoteRecord(item.record, item.putBack, m_ctx.driver);
}

bool DescriptionPaneEditor::CommitFillRow(
    ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter&, bool, bool)
{
    const Item item = itemOfRow(g, r);
    // False tells the caller that the row took nothing; its cell is not touched here.
    if (!item)
        return false;
    item.setDescription(Kept(g, r, col, text));
    return true;
}

DescriptionPaneEditor::Find DescriptionPaneEditor::Repeaters()
{
    return FinderOf(&ClsControlInfo::Repeaters);
}

DescriptionPaneEditor::Find DescriptionPaneEditor::NetNodes()
{
    return FinderOf(&ClsControlInfo::NetNodes);
}
