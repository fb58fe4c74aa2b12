#include "HandKeyPaneEditor.h"

#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "ClsKeyInfo.h"
#include "DeviceTypeNames.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "HandKeyGridView.h"
#include "ModPublic.h"

#include <utility>

using namespace EditedRecords;

namespace
{
constexpr int kCodeLength = 6;
} // namespace

HandKeyPaneEditor::HandKeyPaneEditor(const EditingContext& context, PaneKind pane)
    : PaneEditor(context, pane)
{
    m_hasFill = true;
}

std::shared_ptr<ClsKeyInfo> HandKeyPaneEditor::keyOfRow(const ui::FlexGrid& g, int r)
{
    if (!ModPublic::g_curController)
        return nullptr;
    const std::shared_ptr<ClsKeyInfo>* key = ModPublic::g_curController->handkeys().Item(Key(Cell(g, r, 0)));
    return key ? *key : nullptr;
}

std::shared_ptr<ClsKeyInfo> HandKeyPaneEditor::changedKeyOfRow(const ui::FlexGrid& g, int r)
{
    const std::shared_ptr<ClsKeyInfo> key = keyOfRow(g, r);
    if (key)
        MarkModified(*key);
    return key;
}

bool HandKeyPaneEditor::TakesEdit(ui::FlexGrid& g, int row, int) const
{
    return keyOfRow(g, row) != nullptr;
}

void HandKeyPaneEditor::CommitComboRow(ui::FlexGrid& g, int r, int, int, const QString&, const QString&)
{
    const int description = m_ctx.Columns().handKeys.description;
    if (m_ctx.EditCol() != description)
        return;
    if (const std::shared_ptr<ClsKeyInfo> key = changedKeyOfRow(g, r))
        key->SetDescription(Cell(g, r, description));
}

QString HandKeyPaneEditor::DeviceCodeForm(const QString& text)
{
    return ModPublic::MaskNonDigits(ModPublic::PadFrontKeepLonger(text, QLatin1Char('0'), kCodeLength));
}

QString HandKeyPaneEditor::TypeCellText(const EditingContext& ctx, int devtype)
{
    return TypeCellText(ctx.family, ctx.driver.ControllerType(), devtype);
}

QString HandKeyPaneEditor::TypeCellText(const EditingFamily& family, int controllerType, int devtype)
{
    // As the grid shows the key when it is loaded.
    if (family.view)
        return HandKeyGridView::TypeCell(devtype, controllerType, *family.view);
    const bool catalogueName = !family.oldTypeNames || family.oldTypeNames(controllerType);
    return DeviceTypeNames::KeyCellText(devtype, catalogueName, family.catalogue);
}

std::optional<QString> HandKeyPaneEditor::TypeCellText(const ClsControlInfo& controller, int devtype)
{
    const auto* driver = dynamic_cast<const ClsControlInfoDriver*>(&controller);
    const EditingFamily* family = driver ? driver->EditingRules() : nullptr;
    if (!family)
        return std::nullopt;
    return TypeCellText(*family, driver->ControllerType(), devtype);
}

bool HandKeyPaneEditor::CommitTextRow(ui::FlexGrid& g, int r, int c, const QString&)
{
    // A typed code is the current row's key's alone: one key names one device, so the other selected
    // rows keep theirs.
    const HandKeyGridColumns& cols = m_ctx.Columns().handKeys;
    if (c != cols.device)
        return false;
    // A row without a key keeps the typed text in its cell and changes no record.
    const std::shared_ptr<ClsKeyInfo> key = keyOfRow(g, r);
    if (!key)
        return false;
    m_editStart.NoteFlag(key, m_ctx.driver);
    MarkModified(*key);
    // The binding waits for the end of the edit.
    const QString code = DeviceCodeForm(Cell(g, r, c));
    m_typed.Take(ModPublic::g_curController, key, r, code);
    g.SetTextMatrix(r, c, code);
    return false;
}

void HandKeyPaneEditor::EndTextEdit()
{
    m_typed.Bind(m_ctx);
}

void HandKeyPaneEditor::noteRow(ui::FlexGrid& g, int r)
{
    if (const std::shared_ptr<ClsKeyInfo> key = keyOfRow(g, r))
        m_editStart.NoteRecord(key.get(),
            [key, description = key->Description(), flag = key->ModifyFlag()] {
                key->SetDescription(description);
                key->SetModifyFlag(flag);
            },
            m_ctx.driver);
}

void HandKeyPaneEditor::AbandonEdit(ui::FlexGrid& g)
{
    m_typed.Drop();
    takeBackEdit(g);
}

void HandKeyPaneEditor::TextDblClick(ui::FlexGrid& g, const EditorHost& h)
{
    // What was typed before is bound first, so that a picker closed without a choice leaves the key
    // whole; a choice then replaces it.
    EndTextEdit();
    OpenDevicePicker(g, h, m_ctx.family.handKeyPickMarked || ModPublic::g_bHandKeyPick);
}

QString HandKeyPaneEditor::FillText(ui::FlexGrid& g, int r, int col, BlockCounter& counter, bool clear)
{
    // The menu offers the fill on the description column only: any other column keeps its cells.
    if (col != m_ctx.Columns().handKeys.description)
        return Cell(g, r, col);
    return PaneEditor::FillText(g, r, col, counter, clear);
}

bool HandKeyPaneEditor::FillTakes(int col, const QString& text) const
{
    return col != m_ctx.Columns().handKeys.description || PaneEditor::FillTakes(col, text);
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
