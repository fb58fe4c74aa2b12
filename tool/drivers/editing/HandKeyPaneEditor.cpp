#include "HandKeyPaneEditor.h"

#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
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

// The first loop of the controller (the first it holds).
std::shared_ptr<ClsLoopInfo> FirstLoop(ClsControlInfo& controller)
{
    for (const auto& loop : controller.loops())
        if (loop)
            return loop;
    return nullptr;
}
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

void HandKeyPaneEditor::TakeTypedCode(const EditingContext& ctx, ClsKeyInfo& key, const QString& typed)
{
    const QString code = DeviceCodeForm(typed);
    std::shared_ptr<ClsDevInfo> named;
    if (code != ClsKeyInfo::kNoDeviceNumber) {
        const std::shared_ptr<ClsLoopInfo> first = FirstLoop(ctx.driver);
        for (const auto& loop : ctx.driver.loops()) {
            if (!loop || (ctx.family.flatHandKeys && loop != first))
                continue;
            for (const auto& device : loop->Devices())
                if (device && device->DeviceNumber() == code) {
                    named = device;
                    break;
                }
            if (named)
                break;
        }
    }
    if (named)
        key.TakeDevice(code, named->onecode(), ctx.driver.Shape().KeyType(named->DeviceType()));
    else
        key.TakeDevice(code, 0, 0);
}

QString HandKeyPaneEditor::TypeCellText(const EditingContext& ctx, int devtype)
{
    const auto& oldNames = ctx.family.oldTypeNames;
    const bool catalogueName = !oldNames || oldNames(ctx.driver.ControllerType());
    return DeviceTypeNames::KeyCellText(devtype, catalogueName, ctx.family.catalogue);
}

bool HandKeyPaneEditor::CommitTextRow(ui::FlexGrid& g, int r, int c, const QString&)
{
    const bool nextRow = m_ctx.family.handKeyCodeEverySelectedRow;
    const HandKeyGridColumns& cols = m_ctx.Columns().handKeys;
    if (c != cols.device)
        return nextRow;
    // A row without a key keeps the typed text in its cell and changes no record.
    const std::shared_ptr<ClsKeyInfo> key = changedKeyOfRow(g, r);
    if (!key)
        return nextRow;
    if (m_ctx.family.handKeyCodeBindsDevice) {
        // Every keystroke commits the text; the binding (address and type with it) waits for the whole
        // code. The key keeps what its row was written with, to release the device it named then.
        key->TakeDevice(DeviceCodeForm(Cell(g, r, c)), key->DevAddress(), key->Devtype());
        m_typedKey = key;
        m_typedController = ModPublic::g_curController;
        m_typedRow = r;
    } else {
        TakeTypedCode(m_ctx, *key, Cell(g, r, c));
        if (cols.type >= 0)
            g.SetTextMatrix(r, cols.type, TypeCellText(m_ctx, key->Devtype()));
    }
    g.SetTextMatrix(r, c, key->DeviceNumber());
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
    g->SetTextMatrix(m_typedRow, cols.type, TypeCellText(m_ctx, key->Devtype()));
}

void HandKeyPaneEditor::bindDeviceOfCode(ClsControlInfo& controller, ClsKeyInfo& key)
{
    const std::shared_ptr<ClsLoopInfo> first = FirstLoop(controller);
    if (!first)
        return;
    const auto deviceAt = [&first](int onecode) {
        const std::shared_ptr<ClsDevInfo>* found = first->Devices().Item(NumberKey(onecode));
        return found ? *found : nullptr;
    };
    // The key still names the device that holds its code: nothing to do.
    std::shared_ptr<ClsDevInfo> named = key.DevAddress() != 0 ? deviceAt(key.DevAddress()) : nullptr;
    if (named && named->DeviceNumber() == key.DeviceNumber())
        return;
    // A key without an address named its device by the code and type its row was written with.
    if (const std::optional<ClsKeyInfo::Binding>& former = key.FormerBinding(); !named && former && former->address == 0)
        for (const auto& device : first->Devices())
            if (device && device->traycode() == key.KeyNum() && former->Names(*device)) {
                named = device;
                break;
            }
    // The device the key named before gives the key back.
    if (named && named->traycode() == key.KeyNum()) {
        named->Settraycode(0);
        MarkModified(*named);
    }
    // Until a device of the first loop is found holding the code, the key names none.
    key.TakeDevice(key.DeviceNumber(), 0, 0);
    if (key.DeviceNumber() == ClsKeyInfo::kNoDeviceNumber)
        return;
    for (const auto& device : first->Devices()) {
        if (!device || device->DeviceNumber() != key.DeviceNumber())
            continue;
        key.TakeDevice(key.DeviceNumber(), device->onecode(), device->DeviceType());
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
