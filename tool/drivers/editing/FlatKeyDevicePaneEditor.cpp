#include "FlatKeyDevicePaneEditor.h"

#include "BlockCounter.h"
#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ComboBox.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "HandKeyBinding.h"
#include "HandKeyDescription.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "RecordValue.h"

#include <optional>

using namespace EditedRecords;

namespace
{
const QString kZero = QStringLiteral("0");

} // namespace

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

void FlatKeyDevicePaneEditor::bindKey(ui::FlexGrid& g, int r, ClsDevInfo& device, int number, bool takesDescription)
{
    // The keeper binds the device to the key in one act: the key's former device and the device's former
    // key are freed, and their rows show it at once. A key that starts no device names none, and number 0
    // binds none: the device is left free, on the one panel of the first loop.
    HandKeyBinding binding(m_ctx.driver);
    const std::shared_ptr<ClsKeyInfo> key = binding.KeyAt(0, 0, number);
    const std::vector<std::shared_ptr<ClsDevInfo>> leaving = devicesLeaving(key, device);
    if (!key || !binding.Bind(device, *key)) {
        binding.FreeDeviceAt(device, 1, 1);
        return;
    }
    showRows(g, r, leaving);
    if (takesDescription && key->Description().isEmpty()) {
        key->GiveBindingText(HandKeyDescription::FromDevice(device, &m_ctx.family));
        MarkModified(*key);
    }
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
    noteEditStart(device);
    // Each keystroke commits: what the edit's earlier keystrokes bound is put back first, so that the
    // edit ends as if its last value had been chosen at once (and a refused value leaves the rows as
    // they were before the edit).
    takeBackTries(g, r);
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
        tellKeyRefused(*device, *number);
        g.SetTextMatrix(r, cols().key, QString::number(device->traycode()));
        return;
    }
    if (number)
        noteTry(device, *number > 0 ? HandKeyBinding(m_ctx.driver).KeyAt(0, 0, *number) : nullptr);
    if (pick.bindsKeys && number) {
        bindKey(g, r, *device, *number, m_ctx.family.handKeyPickGivesDescription);
    } else if (number) {
        // The device and the key change together: the key picked is bound (its former device and the
        // device's former key freed, their rows showing it), 0 frees the device's key.
        HandKeyBinding binding(m_ctx.driver);
        if (*number <= 0) {
            binding.FreeDeviceAt(*device, 1, 1);
        } else {
            const std::shared_ptr<ClsKeyInfo> key = binding.KeyAt(0, 0, *number);
            const std::vector<std::shared_ptr<ClsDevInfo>> leaving = devicesLeaving(key, *device);
            if (!key || !binding.Bind(*device, *key)) {
                g.SetTextMatrix(r, cols().key, QString::number(device->traycode()));
                return;
            }
            showRows(g, r, leaving);
        }
    }
    // A text that is no number leaves the device's key as it is.
    if (!pick.nonNumberKeepsKey)
        g.SetTextMatrix(r, cols().key, QString::number(number.value_or(0)));
}

bool FlatKeyDevicePaneEditor::canHoldKey(const ClsDevInfo& device, int number) const
{
    const HandKeyBinding binding(m_ctx.driver);
    const std::shared_ptr<ClsLoopInfo> first = binding.FirstLoop();
    const std::shared_ptr<ClsKeyInfo> key = binding.KeyAt(0, 0, number);
    return key && key->KeyType() == ClsKeyInfo::kKeyStartDevice && first
        && first->LoopNumber() == device.LoopNumber();
}

void FlatKeyDevicePaneEditor::tellKeyRefused(const ClsDevInfo& device, int number) const
{
    const HandKeyBinding binding(m_ctx.driver);
    const std::shared_ptr<ClsLoopInfo> first = binding.FirstLoop();
    const std::shared_ptr<ClsKeyInfo> key = binding.KeyAt(0, 0, number);
    const QString why = !key                                    ? QStringLiteral("没有这个手动键")
        : key->KeyType() != ClsKeyInfo::kKeyStartDevice         ? QStringLiteral("这个手动键不启动设备")
        : !first || first->LoopNumber() != device.LoopNumber() ? QStringLiteral("只有第一个回路的设备能绑定手动键")
                                                                : QString();
    if (!why.isEmpty())
        FrmMsgBox::WriteLine(QStringLiteral("设备") + device.DeviceNumber() + QStringLiteral("不能绑定手动键")
            + QString::number(number) + QStringLiteral("：") + why);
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
        if (number)
            tellKeyRefused(*device, Number(keyCell));
        if (keyColumn)
            g.SetTextMatrix(r, col, m_cellBefore);
        return false;
    }
    bindKey(g, r, *device, Number(keyCell), fill.keysReleased);
    return true;
}
