#include "TS4600HandKeyPaneEditor.h"

#include "ClsControlInfo.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "DeviceTypeNames.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "HandKeyPaneEditor.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "TS4600EditingTables.h"

using namespace EditedRecords;

namespace
{
constexpr int kCodeLength = 6;
constexpr int kPickedCellLength = 8; // a device code and its two-digit type, as the picker writes it
constexpr int kTypeDigits = 2;
constexpr int kNumberDigits = 3;
constexpr int kTypedMax = 255;
} // namespace

TS4600HandKeyPaneEditor::TS4600HandKeyPaneEditor(const EditingContext& context)
    : PaneEditor(context, PaneKind::HandKeys, context.Columns().handKeys.type)
{
    m_longFill = true;
}

std::shared_ptr<ClsKeyInfo> TS4600HandKeyPaneEditor::KeyOfRow(const ui::FlexGrid& g, int row)
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return nullptr;
    const std::shared_ptr<ClsKeyInfo>* key = controller->handkeys().Item(Key(Cell(g, row, 0)));
    return key ? *key : nullptr;
}

void TS4600HandKeyPaneEditor::CommitComboRow(
    ui::FlexGrid& g, int r, int, int, const QString&, const QString&)
{
    const std::shared_ptr<ClsKeyInfo> key = KeyOfRow(g, r);
    if (!key)
        return;
    MarkModified(*key);
    if (m_ctx.EditCol() == cols().description)
        key->SetDescription(Cell(g, r, cols().description));
}

bool TS4600HandKeyPaneEditor::CommitTextRow(ui::FlexGrid& g, int r, int c, const QString&)
{
    // Each selected row's own key takes the code its cell shows.
    const std::shared_ptr<ClsKeyInfo> key = KeyOfRow(g, r);
    if (!key || c != cols().device)
        return true;
    key->SetDeviceNumber(HandKeyPaneEditor::DeviceCodeForm(Cell(g, r, c)));
    g.SetTextMatrix(r, c, key->DeviceNumber());
    MarkModified(*key);
    return true;
}

void TS4600HandKeyPaneEditor::TextDblClick(ui::FlexGrid& g, const EditorHost& h)
{
    const std::shared_ptr<ClsKeyInfo> key = KeyOfRow(g, g.Row());
    if (!key || m_ctx.EditCol() != cols().device)
        return;
    OpenDevicePicker(g, h, ModPublic::g_bHandKeyPick);
    const int row = g.Row();
    const int col = g.Col();
    const QString picked = Cell(g, row, col);
    bool ok = false;
    const int type = picked.right(kTypeDigits).toInt(&ok);
    if (picked.size() != kPickedCellLength || !ok)
        return;
    key->SetDeviceNumber(HandKeyPaneEditor::DeviceCodeForm(picked.left(kCodeLength)));
    key->SetDevtype(type);
    g.SetTextMatrix(row, col, key->DeviceNumber());
    if (const ClsDevType* entry = DeviceTypeNames::Entry(type, DeviceCatalogue::High))
        g.SetTextMatrix(row, col - 1, DeviceTypeNames::TypeCode(type) + QStringLiteral("-") + entry->mDeviceTypeName);
    MarkModified(*key);
}

bool TS4600HandKeyPaneEditor::CommitFillRow(
    ui::FlexGrid& g, int r, int, const QString& text, BlockCounter&, bool, bool)
{
    const std::shared_ptr<ClsKeyInfo> key = KeyOfRow(g, r);
    if (!key)
        return false;
    MarkModified(*key);
    key->SetDescription(text);
    return true;
}

int TS4600HandKeyPaneEditor::maxOf(int col) const
{
    const HandKeyGridColumns& c = cols();
    if (col == c.loop)
        return TS4600EditingTables::kMaxHandKeyLoop;
    if (col == c.panel)
        return TS4600EditingTables::kMaxHandKeyPanel;
    if (col == c.key)
        return TS4600EditingTables::kMaxHandKey;
    return 0;
}

bool TS4600HandKeyPaneEditor::CommitNumberBox(ui::FlexGrid& g, ui::MaskEdBox& box)
{
    const HandKeyGridColumns& c = cols();
    const int col = m_ctx.EditCol();
    const int max = maxOf(col);
    if (max == 0)
        return true;
    const std::optional<QString> typed
        = ModPublic::ClampMaskedNumber(box, kNumberDigits, QStringLiteral("0"), QString::number(kTypedMax));
    const int value = typed ? typed->toInt() : 0;
    // A number that names no panel or key of the ranges is refused: the cell shows the key's own value.
    const bool accepted = value >= 1 && value <= max;
    ForEachBlockRow(g, [&](int r, int, int) {
        const std::shared_ptr<ClsKeyInfo> key = KeyOfRow(g, r);
        if (!key)
            return true;
        if (!accepted) {
            const int own = col == c.loop ? key->loopnum() : col == c.panel ? key->panelnum() : key->KeyNum();
            g.SetTextMatrix(r, col, QString::number(own));
            return true;
        }
        MarkModified(*key);
        g.SetTextMatrix(r, col, QString::number(value));
        if (IsNumber(Cell(g, r, c.key)))
            key->SetKeyNum(Number(Cell(g, r, c.key)));
        if (IsNumber(Cell(g, r, c.panel)))
            key->Setpanelnum(Number(Cell(g, r, c.panel)));
        if (IsNumber(Cell(g, r, c.loop)))
            key->Setloopnum(Number(Cell(g, r, c.loop)));
        return true;
    });
    return true;
}
