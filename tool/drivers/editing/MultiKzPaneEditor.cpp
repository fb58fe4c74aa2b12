#include "MultiKzPaneEditor.h"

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
    m_longFill = true;
}

std::shared_ptr<ClsMultiKz> MultiKzPaneEditor::pointOfRow(ui::FlexGrid& g, int r) const
{
    return PointOf(Number(Cell(g, r, cols().panel)), Key(Cell(g, r, cols().ordinal)));
}

void MultiKzPaneEditor::CommitComboRow(ui::FlexGrid& g, int r, int, int, const QString&, const QString&)
{
    // The point of the row's position in the panel.
    const std::shared_ptr<ClsMultiKz> point = PointOf(Number(Cell(g, r, cols().panel)), NumberKey(r));
    if (!point)
        return;
    const int c = m_ctx.EditCol();
    if (c == cols().description)
        point->SetDescription(Cell(g, r, cols().description));
    else if (c == cols().property)
        point->SetmkzProperty(Cell(g, r, cols().property) == QStringLiteral("1") ? 1 : 0);
    // Unflagged, the edit would not reach the exit question.
    MarkModified(*point);
}

void MultiKzPaneEditor::CommitTypeRow(
    ui::FlexGrid& g, int r, int type, const ClsDevType& entry, const QString& property)
{
    // The panel of the node on show.
    const int panel = ModPublic::g_curNode ? ModPublic::g_curNode->number % kPanelNodeFactor : 0;
    const std::shared_ptr<ClsMultiKz> point = PointOf(panel, NumberKey(r));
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
    const std::shared_ptr<ClsMultiKz> point = PointOf(panel, Key(Cell(g, r, cols().ordinal)));
    if (!point)
        return {};
    MarkModified(*point);
    return [point](int property) { point->SetmkzProperty(property); };
}

void MultiKzPaneEditor::CommitCode(ui::FlexGrid& g, int row, const QString& code)
{
    if (const std::shared_ptr<ClsMultiKz> point = pointOfRow(g, row)) {
        point->SetMultiKzNumber(code);
        MarkModified(*point);
    }
}

bool MultiKzPaneEditor::CommitFillRow(
    ui::FlexGrid& g, int r, int, const QString& text, BlockCounter&, bool, bool)
{
    if (const std::shared_ptr<ClsMultiKz> point = pointOfRow(g, r)) {
        MarkModified(*point);
        point->SetDescription(text);
    }
    return true;
}
