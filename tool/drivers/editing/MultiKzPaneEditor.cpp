/*
 * Writes the edits of the control-point grid into ClsMultiKz records, one grid row at a time. The
 * hooks first look up the point behind the row, in the current controller's own collection or
 * through PointOf by panel and key, and change no record when there is none. A row is resolved in
 * two ways: by the number in its ordinal cell, or by the grid row index itself. noteRow and
 * CommitCode keep the old values in m_editStart for an abandoned edit, so noting has to come
 * before writing.
 */
#include "MultiKzPaneEditor.h"

#include "ClsControlInfo.h"
#include "ClsDevType.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "ModPublic.h"

using namespace EditedRecords;

namespace
{
// A panel node's number: loop number x 10 + panel position.
constexpr int kPanelNodeFactor = 10;
} // namespace

MultiKzPaneEditor::MultiKzPaneEditor(const EditingContext& context, PaneKind pane)
    : PaneEditor(context, pane, context.Columns().points.type, context.Columns().points.loop)
{
    m_hasFill = true;
}

std::shared_ptr<ClsMultiKz> MultiKzPaneEditor::pointOfRow(ui::FlexGrid& g, int r) const
{
    // The controller's own point wins. When it gives none, the point is looked up through PointOf
    // by the row's panel cell and ordinal.
    if (const std::shared_ptr<ClsMultiKz> point = controllerPoint(Key(Cell(g, r, cols().ordinal))))
        return point;
    return PointOf(Number(Cell(g, r, cols().panel)), Key(Cell(g, r, cols().ordinal)));
}

std::shared_ptr<ClsMultiKz> MultiKzPaneEditor::controllerPoint(const QString& key) const
{
    if (!m_ctx.family.controllerMultiKz || !ModPublic::g_curController)
        return nullptr;
    const std::shared_ptr<ClsMultiKz>* point = ModPublic::g_curController->MultiKzs().Item(key);
    return point ? *point : nullptr;
}

std::shared_ptr<ClsMultiKz> MultiKzPaneEditor::pointAtRow(ui::FlexGrid&, int r, int panel) const
{
    // Unlike pointOfRow this has no fallback: with controllerMultiKz set the panel is ignored and
    // a missing point gives nullptr. The key is the row index, so row 3 means point 3 whatever its
    // ordinal cell says.
    if (m_ctx.family.controllerMultiKz)
        return controllerPoint(NumberKey(r));
    return PointOf(panel, NumberKey(r));
}

bool MultiKzPaneEditor::TakesEdit(ui::FlexGrid& g, int row, int) const
{
    return pointOfRow(g, row) != nullptr;
}

void MultiKzPaneEditor::CommitComboRow(ui::FlexGrid& g, int r, int, int, const QString&, const QString&)
{
    const int c = m_ctx.EditCol();
    // The point of the row's position in the panel.
    const std::shared_ptr<ClsMultiKz> point = pointAtRow(g, r, Number(Cell(g, r, cols().panel)));
    if (!point)
        return;
    // A property cell gives 1 for exactly "1" and 0 for other text, empty included. An edit in
    // another column writes no field here but still flags the point.
    if (c == cols().description)
        point->SetDescription(Cell(g, r, c));
    else if (c == cols().property)
        point->SetmkzProperty(Cell(g, r, cols().property) == QStringLiteral("1") ? 1 : 0);
    // Unflagged, the edit would not reach the exit question.
    MarkModified(*point);
}

// The panel is the last digit of the current node's number: node 123 is loop 12, panel 3. Without
// a current node it is 0.
void MultiKzPaneEditor::CommitTypeRow(
    ui::FlexGrid& g, int r, int type, const ClsDevType& entry, const QString& property)
{
    // The panel of the node on show.
    const int panel = ModPublic::g_curNode ? ModPublic::g_curNode->number % kPanelNodeFactor : 0;
    const std::shared_ptr<ClsMultiKz> point = pointAtRow(g, r, panel);
    if (!point)
        return;
    MarkModified(*point);
    point->SetMultiKzType(type);
    point->SetMultiKzTypeName(entry.mDeviceTypeName);
    g.SetTextMatrix(r, cols().property, property);
    point->SetmkzProperty(property.toInt());
}

std::function<void(int)> MultiKzPaneEditor::PropertyOfRow(ui::FlexGrid& g, int r)
{
    // The panel the edited row names.
    const int panel = Number(Cell(g, m_ctx.EditRow(), cols().panel));
    std::shared_ptr<ClsMultiKz> point = controllerPoint(Key(Cell(g, r, cols().ordinal)));
    if (!point)
        point = PointOf(panel, Key(Cell(g, r, cols().ordinal)));
    if (!point)
        return {};
    MarkModified(*point);
    // The returned function holds its own shared_ptr, so the point stays alive until the caller
    // has set the property.
    return [point](int property) { point->SetmkzProperty(property); };
}

void MultiKzPaneEditor::CommitCode(ui::FlexGrid& g, int row, const QString& code)
{
    if (const std::shared_ptr<ClsMultiKz> point = pointOfRow(g, row)) {
        // The old values are captured when the lambda is built, so this must precede
        // TakeDeviceCode and MarkModified; noted later, it would put back the new code and flag.
        m_editStart.NoteRecord(point.get(),
            [point, number = point->MultiKzNumber(), registered = point->RegisteredFlag(),
                flag = point->ModifyFlag()] {
                point->SetMultiKzNumber(number);
                point->SetRegisteredFlag(registered);
                point->SetModifyFlag(flag);
            },
            m_ctx.driver);
        point->TakeDeviceCode(code);
        MarkModified(*point);
    }
}

void MultiKzPaneEditor::noteRow(ui::FlexGrid& g, int r)
{
    // The point of the row's position, as a commit finds it, and the point its number names.
    const std::shared_ptr<ClsMultiKz> points[]
        = { pointAtRow(g, r, Number(Cell(g, r, cols().panel))), pointOfRow(g, r) };
    // The two look-ups can give different points when an ordinal differs from its row index, and
    // the commit hooks use both.
    for (const std::shared_ptr<ClsMultiKz>& point : points) {
        if (!point)
            continue;
        // A field that a commit hook newly writes has to be added to this capture and restore, or
        // Escape would leave it changed.
        m_editStart.NoteRecord(point.get(),
            [point, number = point->MultiKzNumber(), registered = point->RegisteredFlag(),
                type = point->MultiKzType(), typeName = point->MultiKzTypeName(), property = point->mkzProperty(),
                description = point->Description(), flag = point->ModifyFlag()] {
                point->SetMultiKzNumber(number);
                point->SetRegisteredFlag(registered);
                point->SetMultiKzType(type);
                point->SetMultiKzTypeName(typeName);
                point->SetmkzProperty(property);
                point->SetDescription(description);
                point->SetModifyFlag(flag);
            },
            m_ctx.driver);
    }
}

bool MultiKzPaneEditor::CommitFillRow(
    ui::FlexGrid& g, int r, int, const QString& text, BlockCounter&, bool, bool)
{
    if (const std::shared_ptr<ClsMultiKz> point = pointOfRow(g, r)) {
        MarkModified(*point);
        point->SetDescription(text);
    }
    // True even for a row without a point, so the fill goes on to the rows after it.
    return true;
}
