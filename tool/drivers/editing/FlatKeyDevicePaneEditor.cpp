#include "FlatKeyDevicePaneEditor.h"

#include "BlockCounter.h"
#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ComboBox.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "HandKeyBinding.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "RecordValue.h"

using namespace EditedRecords;

namespace
{
const QString kZero = QStringLiteral("0");

} // namespace

std::shared_ptr<ClsKeyInfo> FlatKeyDevicePaneEditor::FlatKey(int number)
{
    if (number <= 0 || !ModPublic::g_curController)
        return nullptr;
    const std::shared_ptr<ClsKeyInfo>* key = ModPublic::g_curController->handkeys().Item(NumberKey(number));
    return key ? *key : nullptr;
}

void FlatKeyDevicePaneEditor::PlaceHandKeySelector(const EditorHost& h, ui::FlexGrid& g)
{
    ui::ComboBox* combo = EditorHost::Lookup(h.combos, EditorControl::DeviceHandKeys);
    if (!combo)
        return;
    // The list is made before the combo is bound: making it is no pick.
    m_ctx.Detail().m_CmbDetailMove.release();
    combo->Clear();
    combo->AddItem(kZero);
    for (int k = 1; k <= m_ctx.family.maxKey; ++k)
        combo->AddItem(QString::number(k));
    if (!m_ctx.Detail().m_CmbDetailMove.bind(combo))
        return;
    ModPublic::PlaceCellEditor(g, *combo, m_ctx.EditRow(), m_ctx.EditCol());
}

void FlatKeyDevicePaneEditor::bindKey(ClsDevInfo& device, int number, bool, bool takesDescription)
{
    // A key a count or pick takes from another device frees that device in the same act, where the
    // family keeps the key's fields as well.
    {
        // The keeper binds the device to the key in one act: the key's former device and the device's
        // former key are freed. A key that starts no device names none, and number 0 binds none: the
        // device is left free.
        HandKeyBinding binding(m_ctx.driver);
        // A key stored without an address (an older row) names the device by its code alone, which the
        // keeper does not read as a binding: the device leaving it frees it as well.
        const std::shared_ptr<ClsKeyInfo> former = FlatKey(device.traycode());
        const bool formerByCode = former && former->DevAddress() == 0
            && former->DeviceNumber() != ClsKeyInfo::kNoDeviceNumber && namesDevice(*former, device);
        const std::shared_ptr<ClsKeyInfo> key = binding.KeyAt(0, 0, number);
        const bool bound = key && binding.Bind(device, *key);
        if (!bound)
            binding.FreeDevice(device);
        if (formerByCode && former != key) {
            former->Release(binding.FreeKeyType());
            MarkModified(*former);
        }
        if (!bound)
            return;
        if (takesDescription && key->Description().isEmpty()) {
            key->SetDescription(device.Description());
            MarkModified(*key);
        }
        return;
    }
}

void FlatKeyDevicePaneEditor::setDeviceKey(ClsDevInfo& device, std::optional<int> number)
{
    device.Settrayroad(1);
    if (number)
        device.Settraycode(*number);
    device.Settraynum(1);
    MarkModified(device);
}

void FlatKeyDevicePaneEditor::CommitComboRow(
    ui::FlexGrid& g, int r, int first, int last, const QString& old, const QString& typed)
{
    if (m_ctx.EditCol() != cols().key) {
        DevicePaneEditor::CommitComboRow(g, r, first, last, old, typed);
        return;
    }
    const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r);
    if (!device)
        return;
    const EditingFamily::FlatKeyPick& pick = m_ctx.family.flatKeyPick;
    const QString cell = Cell(g, r, cols().key);
    // The cell's key number: a text that is no number (an emptied box) binds no key, or, where the cell
    // keeps what was typed, leaves the device's key as it is.
    std::optional<int> number;
    if (!pick.nonNumberKeepsKey)
        number = Number(cell);
    else if (const std::optional<std::int16_t> typed = RecordValue::ToInt16(cell))
        number = *typed;
    // A key the list lacks, a key that starts no device, or any key for a device off the first loop,
    // cannot be bound: the device keeps its key and the cell shows it.
    if (number && *number > 0 && !canHoldKey(*device, *number)) {
        g.SetTextMatrix(r, cols().key, QString::number(device->traycode()));
        return;
    }
    if (pick.bindsKeys && number) {
        bindKey(*device, *number, true, m_ctx.family.handKeyPickGivesDescription);
    } else if (number) {
        // The device and the key change together: the key picked is bound (its former device and the
        // device's former key freed), 0 frees the device's key.
        HandKeyBinding binding(m_ctx.driver);
        if (*number <= 0) {
            binding.FreeDevice(*device);
        } else if (const std::shared_ptr<ClsKeyInfo> key = FlatKey(*number); !key || !binding.Bind(*device, *key)) {
            g.SetTextMatrix(r, cols().key, QString::number(device->traycode()));
            return;
        }
        setDeviceKey(*device, std::nullopt);
    } else {
        setDeviceKey(*device, number);
    }
    if (!pick.nonNumberKeepsKey)
        g.SetTextMatrix(r, cols().key, QString::number(*number));
}

bool FlatKeyDevicePaneEditor::canHoldKey(const ClsDevInfo& device, int number) const
{
    const HandKeyBinding binding(m_ctx.driver);
    const std::shared_ptr<ClsLoopInfo> first = binding.FirstLoop();
    const std::shared_ptr<ClsKeyInfo> key = binding.KeyAt(0, 0, number);
    return key && key->KeyType() == ClsKeyInfo::kKeyStartDevice && first
        && first->LoopNumber() == device.LoopNumber();
}

void FlatKeyDevicePaneEditor::CommitTypeRow(
    ui::FlexGrid& g, int r, int type, const ClsDevType& entry, const QString& property)
{
    DevicePaneEditor::CommitTypeRow(g, r, type, entry, property);
    const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r);
    if (!device)
        return;
    // The key bound to the device notes its type; flagged, so that its save writes it.
    HandKeyBinding(m_ctx.driver).FollowDevice(*device);
}

QString FlatKeyDevicePaneEditor::FillText(ui::FlexGrid& g, int r, int col, BlockCounter& counter, bool clear)
{
    const DeviceGridColumns& c = cols();
    const EditingFamily::FlatKeyFill& fill = m_ctx.family.flatKeyFill;
    m_cellBefore = Cell(g, r, col);
    if (col == c.key || col == c.description) {
        if (!clear)
            return counter.Text();
        return col == c.key && fill.keysReleased ? kZero : QString();
    }
    if (!fill.otherColumnsTakeStart)
        return m_cellBefore;
    return clear ? QString() : counter.Start();
}

bool FlatKeyDevicePaneEditor::CommitFillRow(
    ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter& counter, bool, bool clear)
{
    const DeviceGridColumns& c = cols();
    const EditingFamily::FlatKeyFill& fill = m_ctx.family.flatKeyFill;
    const bool keyColumn = col == c.key;
    if (!keyColumn && col != c.description && !fill.otherColumnsTakeStart)
        return true;
    // A count past the last key ends the fill before this row.
    if (keyColumn && !clear && Number(counter.Counter()) > m_ctx.family.maxKey) {
        g.SetTextMatrix(r, col, m_cellBefore);
        return false;
    }
    const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r);
    if (!device)
        return false;
    MarkModified(*device);
    // The device keeps the description its cell shows (a text longer than it holds was not taken); a
    // column that takes the start text shows as much of it as a description cell holds.
    const QString shown = col == c.description ? text : DescriptionLimit().Cut(text);
    if (col == c.description)
        device->SetDescription(shown);
    g.SetTextMatrix(r, col, shown);

    // The device's key follows the row's key cell as it now reads, whatever the column filled.
    const QString keyCell = Cell(g, r, c.key).trimmed();
    const bool number = IsNumber(keyCell);
    if (keyCell.isEmpty() || (number && Number(keyCell) == 0)) {
        // The key is freed with the device only while it still names the device: one another device took
        // since stays.
        HandKeyBinding(m_ctx.driver).FreeDevice(*device);
        // A count of the key column that has come to 0 has no key left to give.
        return !(keyColumn && !clear && fill.endsAtZeroKey);
    }
    // A cell that names no key of the controller, or a device that can hold none, ends the fill at this
    // row; the row keeps its key.
    if (!number || !canHoldKey(*device, Number(keyCell))) {
        if (keyColumn)
            g.SetTextMatrix(r, col, m_cellBefore);
        return false;
    }
    bindKey(*device, Number(keyCell), fill.keysReleased, fill.keysReleased);
    return true;
}
