#include "TS4600HandKeyPaneEditor.h"

#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "DeviceTerm.h"
#include "DeviceTypeNames.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "HandKeyBinding.h"
#include "HandKeyPaneEditor.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "Prompter.h"
#include "TS4600EditingTables.h"

#include <utility>

using namespace EditedRecords;

namespace
{
constexpr int kCodeLength = 6;
constexpr int kPickedCellLength = 8; // a device code and its two-digit type, as the picker writes it
constexpr int kTypeDigits = 2;
constexpr int kNumberDigits = 3;
constexpr int kTypedMax = 255;
const QString kKeyExists = QStringLiteral("这个手动键已经存在");
const QString kNoSuchLoop = QStringLiteral("这个回路不存在");
const QString kPanelWord = QStringLiteral("手动盘号");
const QString kKeyWord = QStringLiteral("手动键号");
} // namespace

TS4600HandKeyPaneEditor::TS4600HandKeyPaneEditor(const EditingContext& context)
    : PaneEditor(context, PaneKind::HandKeys, context.Columns().handKeys.type)
{
    m_hasFill = true;
}

std::shared_ptr<ClsKeyInfo> TS4600HandKeyPaneEditor::KeyOfRow(const ui::FlexGrid& g, int row)
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return nullptr;
    const std::shared_ptr<ClsKeyInfo>* key = controller->handkeys().Item(Key(Cell(g, row, 0)));
    return key ? *key : nullptr;
}

bool TS4600HandKeyPaneEditor::TakesEdit(ui::FlexGrid& g, int row, int) const
{
    return KeyOfRow(g, row) != nullptr;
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
    // The current row's key takes the code its cell shows when the edit ends, bound to the device holding
    // it; one key names one device, so the other selected rows keep theirs.
    const std::shared_ptr<ClsKeyInfo> key = KeyOfRow(g, r);
    if (c != cols().device)
        return true;
    if (!key)
        return false;
    const QString code = HandKeyPaneEditor::DeviceCodeForm(Cell(g, r, c));
    m_typed.Take(ModPublic::g_curController, key, r, code);
    g.SetTextMatrix(r, c, code);
    m_editStart.NoteFlag(key, m_ctx.driver);
    MarkModified(*key);
    return false;
}

void TS4600HandKeyPaneEditor::noteRow(ui::FlexGrid& g, int r)
{
    const std::shared_ptr<ClsKeyInfo> key = KeyOfRow(g, r);
    if (!key)
        return;
    const std::shared_ptr<ClsDevInfo> bound = HandKeyBinding(m_ctx.driver).BoundDevice(*key);
    m_editStart.NoteRecord(key.get(),
        [key, loop = key->loopnum(), panel = key->panelnum(), number = key->KeyNum(),
            description = key->Description(), flag = key->ModifyFlag(),
            deviceEnd = bound ? HandKeyBinding::EndOf(bound) : std::function<void()>()] {
            key->SetKeyNum(number);
            key->MoveTo(loop, panel);
            key->SetDescription(description);
            key->SetModifyFlag(flag);
            if (deviceEnd)
                deviceEnd();
        },
        m_ctx.driver);
}

void TS4600HandKeyPaneEditor::AbandonEdit(ui::FlexGrid& g)
{
    m_typed.Drop();
    m_before.clear();
    m_refusal.clear();
    takeBackEdit(g);
}

void TS4600HandKeyPaneEditor::EndTextEdit()
{
    m_typed.Bind(m_ctx);
}

void TS4600HandKeyPaneEditor::TextDblClick(ui::FlexGrid& g, const EditorHost& h)
{
    const std::shared_ptr<ClsKeyInfo> key = KeyOfRow(g, g.Row());
    if (!key || m_ctx.EditCol() != cols().device)
        return;
    EndTextEdit();
    OpenDevicePicker(g, h, ModPublic::g_bHandKeyPick);
    const int row = g.Row();
    const int col = g.Col();
    const QString picked = Cell(g, row, col);
    bool ok = false;
    const int type = picked.right(kTypeDigits).toInt(&ok);
    if (picked.size() != kPickedCellLength || !ok)
        return;
    // The key is bound to the picked device (the device of that code whose type the picker wrote); a code
    // no such device holds gives the key the code and type alone.
    const QString code = HandKeyPaneEditor::DeviceCodeForm(picked.left(kCodeLength));
    HandKeyBinding binding(m_ctx.driver);
    std::shared_ptr<ClsDevInfo> device;
    for (const auto& d : binding.Devices())
        if (d->DeviceNumber() == code && DeviceTerm::TypeDigits(d->DeviceType()) == picked.right(kTypeDigits)) {
            device = d;
            break;
        }
    if (!device || !binding.BindForKey(*device, *key))
        binding.TakeCode(*key, code, type);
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

bool TS4600HandKeyPaneEditor::takenByAnother(const ClsKeyInfo& key, int loop, int panel, int number)
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return false;
    // A key is stored under its loop, panel and ID and sent under its loop, panel and number: a second
    // key at either place would overwrite the first.
    const auto clashes = [&](const std::shared_ptr<ClsKeyInfo>& other) {
        return other && other.get() != &key && other->loopnum() == loop && other->panelnum() == panel
            && (other->KeyNum() == number || other->ID() == key.ID());
    };
    for (const auto& k : controller->handkeys())
        if (clashes(k))
            return true;
    for (const auto& l : controller->loops()) {
        if (!l)
            continue;
        for (const auto& keys : l->handkeys()) {
            if (!keys)
                continue;
            for (const auto& k : *keys)
                if (clashes(k))
                    return true;
        }
    }
    return false;
}

QString TS4600HandKeyPaneEditor::placeRefusal(int col, int value) const
{
    if (col == cols().loop) {
        for (const auto& loop : m_ctx.driver.loops())
            if (loop && loop->LoopNumber() == value)
                return QString();
        return kNoSuchLoop;
    }
    // A loop holds panels 1 to 4 and a panel keys 1 to 64: a key elsewhere is one no panel has, and no
    // export holds it.
    const bool panel = col == cols().panel;
    const int last = panel ? m_ctx.family.maxPanel : m_ctx.family.maxKey;
    if (value >= 1 && value <= last)
        return QString();
    return (panel ? kPanelWord : kKeyWord) + QStringLiteral("应在1到") + QString::number(last)
        + QStringLiteral("之间");
}

void TS4600HandKeyPaneEditor::remember(int row, const std::shared_ptr<ClsKeyInfo>& key)
{
    for (const Place& p : m_before)
        if (p.row == row)
            return;
    const std::shared_ptr<ClsDevInfo> bound = HandKeyBinding(m_ctx.driver).BoundDevice(*key);
    m_before.push_back({ row, key, key->loopnum(), key->panelnum(), key->KeyNum(), key->ModifyFlag(),
        bound ? HandKeyBinding::EndOf(bound) : std::function<void()>() });
}

int TS4600HandKeyPaneEditor::heldBefore(int row, const ClsKeyInfo& key, int col) const
{
    const HandKeyGridColumns& c = cols();
    int loop = key.loopnum();
    int panel = key.panelnum();
    int number = key.KeyNum();
    for (const Place& p : m_before) {
        if (p.row == row && p.key.lock().get() == &key) {
            loop = p.loop;
            panel = p.panel;
            number = p.number;
            break;
        }
    }
    return col == c.loop ? loop : col == c.panel ? panel : number;
}

void TS4600HandKeyPaneEditor::putBack(ui::FlexGrid& g, int row, int col) const
{
    const std::shared_ptr<ClsKeyInfo> key = KeyOfRow(g, row);
    if (!key)
        return;
    for (const Place& p : m_before) {
        if (p.row != row || p.key.lock() != key)
            continue;
        key->SetKeyNum(p.number);
        key->MoveTo(p.loop, p.panel);
        key->SetModifyFlag(p.flag);
        if (p.deviceEnd)
            p.deviceEnd();
        break;
    }
    const HandKeyGridColumns& c = cols();
    const int own = col == c.loop ? key->loopnum() : col == c.panel ? key->panelnum() : key->KeyNum();
    g.SetTextMatrix(row, col, QString::number(own));
}

bool TS4600HandKeyPaneEditor::CommitNumberBox(ui::FlexGrid& g, ui::MaskEdBox& box)
{
    const HandKeyGridColumns& c = cols();
    const int col = m_ctx.EditCol();
    if (col != c.loop && col != c.panel && col != c.key)
        return true;
    m_refusal.clear();
    // An emptied box is a number still being typed: nothing moves yet.
    QString digits = box.Text();
    digits.remove(QLatin1Char('_')).remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    if (digits.isEmpty())
        return true;
    const std::optional<QString> typed
        = ModPublic::ClampMaskedNumber(box, kNumberDigits, QStringLiteral("0"), QString::number(kTypedMax));
    const int value = typed ? typed->toInt() : 0;
    // A key is stored under its loop and panel and found there at the next start, and sent under its
    // panel and number: a loop the unit lacks, a panel or key number no panel has would lose it. Such
    // a key stands where it stood; the refusal is said when the edit ends, unless a later digit makes
    // the number a place. The number the key held when the edit began (one stored before) stands.
    const QString refusal = placeRefusal(col, value);
    ForEachBlockRow(g, [&](int r, int, int) {
        const std::shared_ptr<ClsKeyInfo> key = KeyOfRow(g, r);
        if (!key)
            return true;
        if (!refusal.isEmpty() && value != heldBefore(r, *key, col)) {
            putBack(g, r, col);
            m_refusal = refusal;
            return true;
        }
        // The key's numbers as the row will read: the edited column's value, the others as they stand
        // (a cell that is no number keeps the key's own value).
        const auto number = [&](int column, int current) {
            if (column == col)
                return value;
            return IsNumber(Cell(g, r, column)) ? Number(Cell(g, r, column)) : current;
        };
        const int loop = number(c.loop, key->loopnum());
        const int panel = number(c.panel, key->panelnum());
        const int keyNum = number(c.key, key->KeyNum());
        if (takenByAnother(*key, loop, panel, keyNum)) {
            putBack(g, r, col);
            m_refusal = kKeyExists;
            return true;
        }
        remember(r, key);
        MarkModified(*key);
        g.SetTextMatrix(r, col, QString::number(value));
        // The device bound to the key moves with it.
        HandKeyBinding(m_ctx.driver).MoveKey(*key, loop, panel, keyNum);
        return true;
    });
    return true;
}

void TS4600HandKeyPaneEditor::EndNumberEdit()
{
    m_before.clear();
    const QString refusal = std::exchange(m_refusal, QString());
    if (!refusal.isEmpty())
        prompter::MsgBox(refusal, prompter::vbOKOnly, QStringLiteral("提示"));
}
