#include "HandKeyPaneEditor.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "ClsKeyInfo.h"
#include "DeviceTypeNames.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "ModPublic.h"

#include <utility>

using namespace EditedRecords;

namespace
{
constexpr int kCodeLength = 6;
const QString kFreeCode = QStringLiteral("000000");
}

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

QString HandKeyPaneEditor::DeviceCodeForm(const QString& text)
{
    return ModPublic::MaskNonDigits(ModPublic::PadString(text, QStringLiteral("0"), kCodeLength, 1));
}

bool HandKeyPaneEditor::CommitTextRow(ui::FlexGrid& g, int r, int c, const QString&)
{
    const bool nextRow = m_ctx.family.handKeyCodeEverySelectedRow;
    if (c != m_ctx.Columns().handKeys.device)
        return nextRow;
    // A row without a key keeps the typed text in its cell and changes no record.
    if (const std::shared_ptr<ClsKeyInfo> key = changedKeyOfRow(g, r)) {
        key->SetDeviceNumber(DeviceCodeForm(Cell(g, r, c)));
        g.SetTextMatrix(r, c, key->DeviceNumber());
        // Every keystroke commits the text; the binding waits for the whole code.
        if (m_ctx.family.handKeyCodeBindsDevice) {
            m_typedKey = key;
            m_typedController = ModPublic::g_curController;
            m_typedRow = r;
        }
    }
    return nextRow;
}

void HandKeyPaneEditor::EndTextEdit()
{
    const std::shared_ptr<ClsKeyInfo> key = std::exchange(m_typedKey, {}).lock();
    const std::shared_ptr<ClsControlInfo> controller = std::exchange(m_typedController, {}).lock();
    if (!key || !controller)
        return;
    bindDeviceOfCode(*controller, *key);
    // The row shows the type the binding gave the key.
    ui::FlexGrid* g = m_ctx.Grid();
    const HandKeyGridColumns& cols = m_ctx.Columns().handKeys;
    if (!g || cols.type < 0 || Cell(*g, m_typedRow, cols.id) != QString::number(key->ID()))
        return;
    const auto& oldNames = m_ctx.family.oldTypeNames;
    const bool catalogueName = !oldNames || oldNames(controller->ControllerType());
    g->SetTextMatrix(
        m_typedRow, cols.type, DeviceTypeNames::KeyCellText(key->Devtype(), catalogueName, m_ctx.family.catalogue));
}

void HandKeyPaneEditor::bindDeviceOfCode(ClsControlInfo& controller, ClsKeyInfo& key)
{
    std::shared_ptr<ClsLoopInfo> first;
    for (const auto& loop : controller.loops())
        if (loop) {
            first = loop;
            break;
        }
    if (!first)
        return;
    const auto deviceAt = [&first](int onecode) {
        const std::shared_ptr<ClsDevInfo>* found = first->Devices().Item(NumberKey(onecode));
        return found ? *found : nullptr;
    };
    // The key still names the device that holds its code: nothing to do.
    const std::shared_ptr<ClsDevInfo> named = key.DevAddress() != 0 ? deviceAt(key.DevAddress()) : nullptr;
    if (named && named->DeviceNumber() == key.DeviceNumber())
        return;
    // The device the key named before gives the key back.
    if (named && named->traycode() == key.KeyNum()) {
        named->Settraycode(0);
        MarkModified(*named);
    }
    key.SetDevAddress(0);
    if (key.DeviceNumber() == kFreeCode)
        return;
    for (const auto& device : first->Devices()) {
        if (!device || device->DeviceNumber() != key.DeviceNumber())
            continue;
        key.SetDevAddress(device->onecode());
        key.SetDevtype(device->DeviceType());
        // A device bound to another key keeps it: the two keys then name one address, which the
        // pane's save and whole download refuse with their address message until one is mended.
        if (device->traycode() == 0 || device->traycode() == key.KeyNum()) {
            device->Settraycode(key.KeyNum());
            device->Settrayroad(1);
            device->Settraynum(1);
            MarkModified(*device);
        }
        return;
    }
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
