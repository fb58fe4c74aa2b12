#include "DevicePaneEditor.h"

#include "BlockCounter.h"
#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "GridRowWriters.h"
#include "HandKeyBinding.h"
#include "HandKeyCells.h"
#include "HandKeyDescription.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "Prompter.h"
#include "QuietScope.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

using namespace EditedRecords;

namespace
{
const QString kNoPanelsLine = QStringLiteral("手动盘没有定义，请先添加手动盘!");
const QString kKeyTooHigh = QStringLiteral("输入键值超过64！");
const QString kUnregistered = QStringLiteral("???");
const QString kZero = QStringLiteral("0");

constexpr ui::VbColor kBlack = 0;
constexpr ui::VbColor kWhite = 0xFFFFFF;
constexpr int kZoneDigits = 3;
constexpr int kOneCodeDigits = 3;
const QString kDefaultCodeLine = QStringLiteral("01");

constexpr int kLargestAddressDigit = 9;
// A hand-key cell keeps this many characters.
constexpr int kHandKeyCellLength = 2;

// The highest loop number the hand-key loop list offers (every loop when the family lists all).
int highestListedLoop(ClsControlInfo& controller, const std::function<bool(int)>& listed)
{
    int highest = 0;
    for (const std::shared_ptr<ClsLoopInfo>& loop : controller.loops())
        if (loop && (!listed || listed(loop->LoopNumber())))
            highest = std::max(highest, static_cast<int>(loop->LoopNumber()));
    return highest;
}

// The code of a device in no zone: the controller's address as one digit (9 for an address above 9,
// as a new loop's codes have it), "01" and the one-code in three digits.
QString defaultCode(int address, const QString& onecode)
{
    return QString::number(std::min(address, kLargestAddressDigit)) + kDefaultCodeLine
        + ModPublic::PadString(onecode, kZero, kOneCodeDigits, 1);
}
} // namespace

DevicePaneEditor::DevicePaneEditor(const EditingContext& context, PaneKind pane)
    : PaneEditor(context, pane, context.Columns().devices.type, context.Columns().devices.loop)
{
    m_hasFill = true;
}

// ---- hand-key selector ------------------------------------------------------------------------------

void DevicePaneEditor::PlaceHandKeySelector(const EditorHost& h, ui::FlexGrid& g)
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return;
    int panels = 0;
    for (const std::shared_ptr<ClsLoopInfo>& loop : controller->loops())
        if (loop)
            panels += loop->handkeys().Count();
    if (panels == 0) {
        FrmMsgBox::WriteLine(kNoPanelsLine);
        return;
    }
    const DeviceGridColumns& c = cols();
    const int row = m_ctx.EditRow();
    const int col = m_ctx.EditCol();
    ui::ComboBox* combo = EditorHost::Lookup(h.combos, EditorControl::DeviceHandKeys);
    if (!m_ctx.Detail().m_CmbDetailMove.bind(combo))
        return;
    combo->Clear();
    combo->AddItem(kZero);
    if (col == c.keyLoop) {
        const auto& listed = m_ctx.family.handKeyLoopListed;
        for (const std::shared_ptr<ClsLoopInfo>& loop : controller->loops())
            if (loop && (!listed || listed(loop->LoopNumber())))
                combo->AddItem(QString::number(loop->LoopNumber()));
    } else if (col == c.keyPanel) {
        const std::shared_ptr<ClsLoopInfo> loop = handKeyLoop(Number(Cell(g, row, c.keyLoop)));
        bool reset = false;
        if (!loop) {
            g.SetTextMatrix(row, c.key, kZero);
            g.SetTextMatrix(row, c.keyPanel, kZero);
            g.SetTextMatrix(row, c.keyLoop, kZero);
            reset = true;
        } else {
            const int n = loop->handkeys().Count();
            for (int p = 1; p <= n; ++p)
                combo->AddItem(QString::number(p));
            if (Number(Cell(g, row, c.keyPanel)) > n) {
                g.SetTextMatrix(row, c.key, kZero);
                g.SetTextMatrix(row, c.keyPanel, kZero);
                reset = true;
            }
        }
        // A binding to a loop or panel that is not there is cleared in the device as in its cells, so
        // that what the grid shows is what the save stores.
        const std::shared_ptr<ClsDevInfo> device = reset ? DeviceOfRow(g, row) : nullptr;
        if (device) {
            const int road = Number(Cell(g, row, c.keyLoop));
            const int panel = Number(Cell(g, row, c.keyPanel));
            const int key = Number(Cell(g, row, c.key));
            if (device->trayroad() != road || device->traynum() != panel || device->traycode() != key) {
                HandKeyBinding(m_ctx.driver).FreeDeviceAt(*device, road, panel);
                MarkModifiedAndProject(*device);
            }
        }
    } else if (col == c.key) {
        for (int k = 1; k <= m_ctx.family.maxKey; ++k)
            combo->AddItem(QString::number(k));
    }
    ModPublic::PlaceCellEditor(g, *combo, row, col);
}

// ---- double-click: sort -------------------------------------------------------------------------------

void DevicePaneEditor::DblClick(ui::FlexGrid& g, const EditorHost&)
{
    // A double-click on the header row or on the first device row sorts: either leaves row 1 current.
    // A zone's device list is no loop: a sort there would sort the loop shown last and show it instead.
    if (!m_ctx.family.deviceDoubleClickSorts || g.Row() != 1 || !ModPublic::g_curLoop
        || m_ctx.driver.m_bZoneView)
        return;
    // The column double-clicked chooses the order.
    const DeviceGridColumns& c = cols();
    const int col = m_ctx.EditCol();
    std::uint8_t kind = 0;
    if (col == c.number)
        kind = ClsLoopInfo::SortByDeviceNumber;
    else if (col == c.type)
        kind = ClsLoopInfo::SortByDeviceType;
    else if (col == c.onecode)
        kind = ClsLoopInfo::SortByOnecode;
    else if (col == c.zone)
        kind = ClsLoopInfo::SortByZone;
    else
        return;
    ModPublic::g_curLoop->SortDevice(kind);
}

bool DevicePaneEditor::TakesEdit(ui::FlexGrid& g, int row, int) const
{
    return DeviceOfRow(g, row) != nullptr;
}

// ---- list combo ---------------------------------------------------------------------------------------

bool DevicePaneEditor::CheckTypedCombo(ui::ComboBox& combo)
{
    const DeviceGridColumns& c = cols();
    const QString t = combo.Text();
    bool ok = false;
    long long n = t.toLongLong(&ok);
    const int col = m_ctx.EditCol();
    if (m_ctx.family.handKeyClampsNumbersOnly) {
        // Only a number (rounded) is held to its bound; any other text goes to the commit as it is.
        const double value = t.trimmed().toDouble(&ok);
        if (!ok)
            return true;
        n = std::llround(value);
    }
    // The panel holds loops, panels and keys from 0 (none) up: a number below 0 is never taken.
    const bool belowZero = ok && n < 0;
    if (col == c.keyPanel && (!ok || n > m_ctx.family.maxPanel)) {
        combo.SetText(QString::number(m_ctx.family.maxPanel));
    } else if (col == c.keyPanel && belowZero) {
        combo.SetText(kZero);
    } else if (col == c.keyLoop && ModPublic::g_curController) {
        // Held to the highest loop number the list offers: loop numbers may have gaps, so the count is
        // no bound, and a loop left out of the list is never the bound.
        const int highest = highestListedLoop(*ModPublic::g_curController, m_ctx.family.handKeyLoopListed);
        if (!ok || n > highest)
            combo.SetText(QString::number(highest));
        else if (belowZero)
            combo.SetText(kZero);
    } else if (col == c.key && m_ctx.family.handKeyTypedKeyChecked
        && (!ok || n > m_ctx.family.maxKey || belowZero)) {
        prompter::MsgBox(kKeyTooHigh, prompter::vbOKOnly);
        refuseTypedKey(combo);
        return false;
    }
    return true;
}

void DevicePaneEditor::BeginCellEdit()
{
    m_tries.clear();
}

void DevicePaneEditor::noteEditStart(const std::shared_ptr<ClsDevInfo>& device)
{
    m_editStart.NoteRecord(device.get(),
        [device, code = device->DeviceNumber(), flag = device->ModifyFlag()] {
            device->SetDeviceNumber(code);
            device->SetModifyFlag(flag);
        },
        m_ctx.driver);
}

void DevicePaneEditor::noteRow(ui::FlexGrid& g, int r)
{
    const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r);
    if (!device)
        return;
    m_editStart.NoteRecord(device.get(),
        [device, code = device->DeviceNumber(), zone = device->ZoneNumber(), registered = device->RegisteredFlag(),
            type = device->DeviceType(), typeName = device->DeviceTypeName(), image = device->ImageID(),
            property = device->DevProperty(), description = device->Description(), flag = device->ModifyFlag()] {
            device->SetDeviceNumber(code);
            device->SetZoneNumber(zone);
            device->SetRegisteredFlag(registered);
            device->SetDeviceType(type);
            device->SetDeviceTypeName(typeName);
            device->SetImageID(image);
            device->SetDevProperty(property);
            device->SetDescription(description);
            device->SetModifyFlag(flag);
        },
        m_ctx.driver);
    const int col = m_ctx.EditCol();
    if (col == cols().zone || col == cols().type)
        noteTry(device, nullptr);
}

void DevicePaneEditor::AbandonEdit(ui::FlexGrid& g)
{
    // Everything goes back as before the edit: the bindings, the devices and the cells, the devices' and
    // the project's modified flags, and the panels its keystrokes made.
    takeBackTries(g, 0);
    takeBackEdit(g);
    const int row = g.Row();
    const int rowSel = g.RowSel();
    const int col = g.Col();
    ForEachBlockRow(g, [&](int r, int, int) {
        if (const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r)) {
            m_ctx.rows.WriteKeyCells(g, r, *device);
            m_ctx.rows.ColourDeviceRow(g, r, *device);
        }
        return true;
    });
    g.SetRow(row);
    g.SetCol(col);
    g.SetRowSel(rowSel);
}

void DevicePaneEditor::refuseTypedKey(ui::ComboBox& combo)
{
    ui::FlexGrid* g = m_ctx.Grid();
    if (!g)
        return;
    // What the edit's earlier keystrokes bound ("6" on the way to "65") is put back: the rows and their
    // bindings are as they were before the edit, and the box shows the row's key again.
    takeBackTries(*g, 0);
    const int row = m_ctx.EditRow();
    if (const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(*g, row))
        m_ctx.rows.WriteKeyCells(*g, row, *device);
    const ui::QuietScope quiet;
    combo.SetText(Cell(*g, row, cols().key));
}

void DevicePaneEditor::CommitComboRow(
    ui::FlexGrid& g, int r, int first, int last, const QString& old, const QString& typed)
{
    const DeviceGridColumns& c = cols();
    const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r);
    if (!device)
        return;
    const int col = m_ctx.EditCol();
    if (c.IsHandKey(col) && !m_ctx.PlacingEditor())
        noteEditStart(device);
    MarkModified(*device);
    if (col == c.property) {
        const QString cell = Cell(g, r, c.property);
        if (m_ctx.family.propertyFromFirstDigit)
            device->SetDevProperty(cell.isEmpty() ? 1 : cell.left(1).toInt());
        else
            device->SetDevProperty(cell == QStringLiteral("1") ? 1 : 0);
    } else if (col == c.zone) {
        g.SetTextMatrix(r, col, typed);
        const QString cell = Cell(g, r, col);
        if (cell == old)
            return;
        if (cell.startsWith(kUnregistered)) {
            ModPublic::ColorGridRow(g, r, col, kBlack, kWhite);
            if (m_ctx.family.noZoneGivesDefaultCode && ModPublic::g_curController)
                g.SetTextMatrix(r, c.number, defaultCode(ModPublic::g_curController->ID, Cell(g, r, 0)));
            device->SetRegisteredFlag(false);
            device->SetZoneNumber(0);
        } else {
            const std::shared_ptr<ClsZoneInfo> zone = ZoneOf(QString::number(Number(cell.left(kZoneDigits))));
            if (zone)
                ModPublic::ColorGridRow(g, r, col, zone->ForeColor(), zone->BackColor());
            device->SetRegisteredFlag(true);
            device->SetZoneNumber(zone ? zone->ZoneNumber() : 0);
        }
        const QString code = Cell(g, r, c.number);
        const bool codeChanged = device->DeviceNumber() != code;
        device->SetDeviceNumber(code);
        // The default code an unregistered device takes is a new code: the key bound to it follows.
        if (codeChanged)
            HandKeyBinding(m_ctx.driver).FollowDevice(*device);
        if (r == last)
            g.SetRow(first);
    } else if (col == c.description) {
        device->SetDescription(Cell(g, r, c.description));
    } else if (c.IsHandKey(col)) {
        // An editor placed over a key cell passes the cell's own text: no cell changes and nothing is
        // bound, so that a row reading a loop and panel without a key keeps them for the key typed next.
        if (m_ctx.PlacingEditor())
            return;
        takeBackTries(g, r);
        commitHandKeys(g, r, device);
    }
}

void DevicePaneEditor::commitHandKeys(ui::FlexGrid& g, int r, const std::shared_ptr<ClsDevInfo>& device)
{
    const DeviceGridColumns& c = cols();
    const int col = m_ctx.EditCol();
    HandKeyCells cells { Cell(g, r, c.keyLoop), Cell(g, r, c.keyPanel), Cell(g, r, c.key) };
    // A typed loop number the controller has no loop for (a gap in its numbers), or one of a loop the
    // list leaves out, names no loop, as a text that is no number does: it binds nothing. The editor
    // keeps the typed text, so that the next keystroke can still make it a loop that is there ("1" on
    // the way to "12").
    if (const int typedLoop = Number(cells.L.left(kHandKeyCellLength));
        col == c.keyLoop && typedLoop > 0 && !handKeyLoop(typedLoop))
        cells.L = kZero;
    // A key set to 0 names no key: loop and panel go to 0 with it, so the device is free.
    cells.zeroKeyClears = true;
    const HandKeyCells::Column edited = col == c.keyLoop
        ? HandKeyCells::Column::Loop
        : (col == c.keyPanel ? HandKeyCells::Column::Panel : HandKeyCells::Column::Key);
    std::function<HandKeyCells::FirstKey(int)> firstKeyState;
    if (m_ctx.family.handKeyBindsFirstKey)
        firstKeyState = [this](int loop) {
            const std::shared_ptr<ClsKeyInfo> firstKey = HandKeyBinding(m_ctx.driver).KeyAt(loop, 1, 1);
            if (!firstKey)
                return HandKeyCells::FirstKey::Missing;
            return firstKey->DevAddress() > 0 ? HandKeyCells::FirstKey::Bound : HandKeyCells::FirstKey::Free;
        };
    // Key 1 of panel 1 taken for a loop set on a row without a key is the key the cells now name.
    cells.Apply(edited, firstKeyState);
    // A loop or panel typed over a row that had a key keeps the row's key number. When the key the cells
    // then name is another device's, the device does not take it unasked: the key cell goes to 0 until
    // the user types the key (a key typed in its own cell is the user's choice, and is taken).
    if (edited != HandKeyCells::Column::Key) {
        const HandKeyBinding keeper(m_ctx.driver);
        const std::shared_ptr<ClsKeyInfo> named
            = keeper.KeyAt(Number(cells.L), Number(cells.P), Number(cells.K));
        if (const std::shared_ptr<ClsDevInfo> holder = named ? keeper.BoundDevice(*named) : nullptr;
            holder && holder != device)
            cells.K = kZero;
    }
    g.SetTextMatrix(r, c.keyLoop, cells.L);
    g.SetTextMatrix(r, c.keyPanel, cells.P);
    g.SetTextMatrix(r, c.key, cells.K);

    const int loop = Number(cells.L);
    const int panel = Number(cells.P);
    const int key = Number(cells.K);
    // A key set to 0 frees the device and any key naming it, also when the row read 0 already.
    const bool freesAnyway = edited == HandKeyCells::Column::Key && key <= 0;
    if (freesAnyway || device->trayroad() != loop || device->traynum() != panel || device->traycode() != key)
        bindToCells(g, r, device, loop, panel, key, KeyAct::Typed);
    // A new binding is a change of the stored row even for a new device.
    MarkRewritten(*device);
}

void DevicePaneEditor::bindToCells(ui::FlexGrid& g, int r, const std::shared_ptr<ClsDevInfo>& device, int loop,
    int panel, int number, KeyAct act)
{
    HandKeyBinding keeper(m_ctx.driver);
    // Keys are bound, and missing panels made, only on a loop the list offers; a made panel's keys are
    // free keys of the type a key never given a device holds.
    std::shared_ptr<ClsKeyInfo> key;
    if (loop > 0 && panel > 0 && number > 0 && handKeyLoop(loop))
        key = m_ctx.driver.MadePanels().MakeKeyAt(
            m_ctx.driver, keeper, loop, panel, number, keeper.FreeKeyType());
    if (act == KeyAct::Typed)
        noteTry(device, key);

    // The keys the device leaves, and the devices the key leaves, as they are before the act.
    const std::shared_ptr<ClsKeyInfo> left = keeper.KeyNamedBy(*device);
    std::vector<std::shared_ptr<ClsKeyInfo>> leftKeys;
    if (left)
        leftKeys.push_back(left);
    for (const auto& k : keeper.Keys())
        if (k != left && k != key && keeper.KeyNames(*k, *device))
            leftKeys.push_back(k);
    std::vector<std::shared_ptr<ClsKeyInfo>> heldBefore;
    for (const auto& k : leftKeys)
        if (k->DeviceNumber() != ClsKeyInfo::kNoDeviceNumber)
            heldBefore.push_back(k);
    const std::vector<std::shared_ptr<ClsDevInfo>> leftDevices = devicesLeaving(key, *device);
    const bool heldAnother = !leftDevices.empty() && key && !keeper.KeyNames(*key, *device);

    const int freedType = act == KeyAct::Typed ? keeper.FreeKeyType() : ClsKeyInfo::kNoDevtype;
    if (key && !keeper.Bound(*device, *key)) {
        keeper.FreeDevice(*device, freedType);
        keeper.Bind(*device, *key);
    }
    if (key && keeper.Bound(*device, *key)) {
        // The key takes the device's text unless it holds a text of its own: one it was stored with or
        // typed while free (a text a binding act gave it, or another device's, gives way).
        const std::optional<QString> given = key->GivenText();
        const bool ownText = !key->Description().isEmpty() && !(given && *given == key->Description());
        if (heldAnother || !ownText) {
            key->GiveBindingText(HandKeyDescription::FromDevice(*device, &m_ctx.family));
            MarkRewritten(*key);
        }
    } else {
        keeper.FreeDevice(*device, freedType);
        keeper.FreeDeviceAt(*device, key ? 0 : loop, key ? 0 : panel);
        g.SetTextMatrix(r, cols().key, kZero);
        if (key) {
            g.SetTextMatrix(r, cols().keyLoop, kZero);
            g.SetTextMatrix(r, cols().keyPanel, kZero);
        }
    }
    // The key the device left, when it names no device (an older file's key holding the device's code
    // with another type than the device's names none), is freed with it rather than keep the code of a
    // device that has left it.
    if (left && left != key && !keeper.DeviceNamedBy(*left)) {
        const std::vector<std::shared_ptr<ClsDevInfo>> devices = keeper.Devices();
        if (std::none_of(devices.begin(), devices.end(),
                [&](const std::shared_ptr<ClsDevInfo>& d) { return keeper.DeviceNames(*d, *left); }))
            keeper.FreeKey(*left, freedType);
    }
    // A key the combo frees keeps no text it took from the device; a text of its own stays.
    if (act == KeyAct::Typed)
        for (const auto& k : heldBefore)
            if (k != key && k->DeviceNumber() == ClsKeyInfo::kNoDeviceNumber && tookDeviceText(*device, *k)) {
                k->GiveBindingText(QString());
                MarkRewritten(*k);
            }
    showRows(g, r, leftDevices);
}

bool DevicePaneEditor::tookDeviceText(const ClsDevInfo& device, const ClsKeyInfo& key) const
{
    const QString text = key.Description();
    if (text.isEmpty())
        return false;
    const std::optional<QString> given = key.GivenText();
    return (given && *given == text) || text == device.Description()
        || text == HandKeyDescription::FromDevice(device, &m_ctx.family);
}

void DevicePaneEditor::noteTry(const std::shared_ptr<ClsDevInfo>& device, const std::shared_ptr<ClsKeyInfo>& key)
{
    const auto noted = [this](const void* record) {
        return std::any_of(
            m_tries.begin(), m_tries.end(), [record](const Try& t) { return t.record == record; });
    };
    const auto noteDevice = [&](const std::shared_ptr<ClsDevInfo>& d) {
        if (d && !noted(d.get()))
            m_tries.push_back({ d.get(), HandKeyBinding::EndOf(d), d, nullptr, QString() });
    };
    const auto noteKey = [&](const std::shared_ptr<ClsKeyInfo>& k) {
        if (k && !noted(k.get()))
            m_tries.push_back({ k.get(), HandKeyBinding::EndOf(k), nullptr, k, k->Description() });
    };
    const HandKeyBinding keeper(m_ctx.driver);
    noteDevice(device);
    noteKey(keeper.KeyNamedBy(*device));
    noteKey(key);
    for (const auto& k : keeper.Keys())
        if (keeper.KeyNames(*k, *device))
            noteKey(k);
    if (key)
        for (const auto& d : keeper.Devices())
            if (keeper.DeviceNames(*d, *key) || keeper.KeyNames(*key, *d))
                noteDevice(d);
}

void DevicePaneEditor::takeBackTries(ui::FlexGrid& g, int keep)
{
    std::vector<std::shared_ptr<ClsDevInfo>> devices;
    for (auto t = m_tries.rbegin(); t != m_tries.rend(); ++t) {
        t->putBack();
        if (t->key)
            t->key->SetDescription(t->keyDescription);
        if (t->device)
            devices.push_back(t->device);
    }
    m_tries.clear();
    showRows(g, keep, devices);
}

std::vector<std::shared_ptr<ClsDevInfo>> DevicePaneEditor::devicesLeaving(
    const std::shared_ptr<ClsKeyInfo>& key, const ClsDevInfo& device) const
{
    std::vector<std::shared_ptr<ClsDevInfo>> leaving;
    if (!key)
        return leaving;
    const HandKeyBinding keeper(m_ctx.driver);
    for (const auto& d : keeper.Devices())
        if (d.get() != &device && (keeper.DeviceNames(*d, *key) || keeper.KeyNames(*key, *d)))
            leaving.push_back(d);
    return leaving;
}

void DevicePaneEditor::showRows(
    ui::FlexGrid& g, int keep, const std::vector<std::shared_ptr<ClsDevInfo>>& devices) const
{
    if (devices.empty())
        return;
    for (int row = 1; row < g.Rows(); ++row) {
        if (row == keep)
            continue;
        const std::shared_ptr<ClsDevInfo> d = DeviceOfRow(g, row);
        if (d && std::find(devices.begin(), devices.end(), d) != devices.end())
            m_ctx.rows.WriteKeyCells(g, row, *d);
    }
}

std::shared_ptr<ClsLoopInfo> DevicePaneEditor::handKeyLoop(int loopNumber) const
{
    const auto& listed = m_ctx.family.handKeyLoopListed;
    if (listed && !listed(loopNumber))
        return nullptr;
    return GridRowWriters::GetLoopByNumber(loopNumber);
}

// ---- type picker, property box, device-code box -------------------------------------------------------

void DevicePaneEditor::CommitTypeRow(
    ui::FlexGrid& g, int r, int type, const ClsDevType& entry, const QString& property)
{
    const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r);
    if (!device)
        return;
    MarkModified(*device);
    device->SetDeviceType(type);
    // The name of the controller's standard.
    const int controllerType = ModPublic::g_curController ? ModPublic::g_curController->ControllerType() : 0;
    const auto& oldNames = m_ctx.family.oldTypeNames;
    device->SetDeviceTypeName(
        !oldNames || oldNames(controllerType) ? entry.mDeviceTypeName : entry.mDeviceTypenewName);
    device->SetImageID(entry.mImageID);
    // The key bound to the device follows its new type.
    HandKeyBinding(m_ctx.driver).FollowDevice(*device);
    if (property.isNull())
        return;
    g.SetTextMatrix(r, cols().property, property);
    device->SetDevProperty(property.toInt());
}

std::function<void(int)> DevicePaneEditor::PropertyOfRow(ui::FlexGrid& g, int r)
{
    const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r);
    if (!device)
        return {};
    MarkModified(*device);
    return [device](int property) { device->SetDevProperty(property); };
}

void DevicePaneEditor::CommitCode(ui::FlexGrid& g, int row, const QString& code)
{
    if (const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, row)) {
        // What the typing changes is noted before its first keystroke, for Escape: the device and the
        // keys bound to it.
        noteEditStart(device);
        noteTry(device, nullptr);
        device->SetDeviceNumber(code);
        MarkModified(*device);
        // The key bound to the device follows its new code.
        HandKeyBinding(m_ctx.driver).FollowDevice(*device);
    }
}

// ---- block fill ---------------------------------------------------------------------------------------

void DevicePaneEditor::BeginFill()
{
    m_nPrevTrayRoad = 0;
    m_nPrevTrayNum = 0;
}

QString DevicePaneEditor::FillText(ui::FlexGrid& g, int r, int col, BlockCounter& counter, bool clear)
{
    const DeviceGridColumns& c = cols();
    if (!clear) {
        // A key count is not capped: a row past the panel's last key ends it (each capped row would take
        // the last key from the row before and leave that device with none).
        if (col == c.key)
            m_keyCellBefore = Cell(g, r, col);
        else if (col == c.keyLoop)
            counter.Cap(m_ctx.family.maxKey);
        else if (col == c.keyPanel)
            counter.Cap(m_ctx.family.maxPanel);
        return counter.Text();
    }
    if (col != c.key)
        return QString();
    // The row's device is freed with the key bound to it or naming it: the key takes no type and gives up
    // the text it took from the device (a text of its own stays).
    if (const std::shared_ptr<ClsDevInfo> rowDevice = DeviceOfRow(g, r)) {
        HandKeyBinding keeper(m_ctx.driver);
        std::vector<std::shared_ptr<ClsKeyInfo>> named;
        for (const auto& k : keeper.Keys())
            if (keeper.KeyNames(*k, *rowDevice) || keeper.DeviceNames(*rowDevice, *k))
                named.push_back(k);
        keeper.FreeDevice(*rowDevice, ClsKeyInfo::kNoDevtype);
        for (const auto& k : named)
            if (k->DeviceNumber() == ClsKeyInfo::kNoDeviceNumber && tookDeviceText(*rowDevice, *k)) {
                k->GiveBindingText(QString());
                MarkModified(*k);
            }
    }
    g.SetTextMatrix(r, c.keyLoop, kZero);
    g.SetTextMatrix(r, c.keyPanel, kZero);
    return kZero;
}

bool DevicePaneEditor::FillTakes(int col, const QString& text) const
{
    return col != cols().description || PaneEditor::FillTakes(col, text);
}

bool DevicePaneEditor::CommitFillRow(
    ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter& counter, bool up, bool clear)
{
    const DeviceGridColumns& c = cols();
    const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r);
    if (!device)
        return false;
    if (col == c.key) {
        if (!clear && !countHandKey(g, r, device, counter, up)) {
            g.SetTextMatrix(r, col, m_keyCellBefore);
            return false;
        }
        MarkModified(*device);
        return true;
    }
    MarkModified(*device);
    if (col == c.keyPanel || col == c.keyLoop) {
        const QString l = Cell(g, r, c.keyLoop);
        const QString p = Cell(g, r, c.keyPanel);
        const QString k = Cell(g, r, c.key);
        if (!IsNumber(l) || !IsNumber(p) || !IsNumber(k))
            return false;
        // The device is bound to the key its cells now name, as a typed cell binds it.
        if (device->trayroad() != Number(l) || device->traynum() != Number(p) || device->traycode() != Number(k))
            bindToCells(g, r, device, Number(l), Number(p), Number(k), KeyAct::Counted);
    } else {
        device->SetDescription(text);
    }
    return true;
}

bool DevicePaneEditor::countHandKey(
    ui::FlexGrid& g, int r, const std::shared_ptr<ClsDevInfo>& device, BlockCounter& counter, bool up)
{
    const DeviceGridColumns& c = cols();
    const int loop = Number(Cell(g, r, c.keyLoop));
    const int panel = Number(Cell(g, r, c.keyPanel));
    // A new panel starts its keys again.
    if (m_nPrevTrayRoad > 0 && m_nPrevTrayNum > 0 && (loop != m_nPrevTrayRoad || panel != m_nPrevTrayNum)) {
        counter.SetCounter(up ? QStringLiteral("1") : QString::number(m_ctx.family.maxKey));
        g.SetTextMatrix(r, c.key, counter.Counter());
    }
    if (loop == 0 || panel == 0) {
        counter.SetCounter(kZero);
        g.SetTextMatrix(r, c.key, kZero);
    }
    if (Number(counter.Counter()) > m_ctx.family.maxKey)
        return false;
    // The panel whose keys move: the device's own where only bound devices move keys, else the one the
    // row names. A device that moves no key is bound as its cells now read, as a typed cell binds it.
    const bool boundOnly = m_ctx.family.fillMovesBoundKeysOnly;
    const bool moves = !boundOnly || device->traycode() != 0;
    const int keyLoop = moves && boundOnly ? device->trayroad() : loop;
    const int keyPanel = moves && boundOnly ? device->traynum() : panel;
    if (moves) {
        m_nPrevTrayRoad = keyLoop;
        m_nPrevTrayNum = keyPanel;
    }
    // The key a count takes from another device is bound to this one, the other device freed: a key
    // names one device.
    const int number = Number(Cell(g, r, c.key));
    if (device->trayroad() != keyLoop || device->traynum() != keyPanel || device->traycode() != number)
        bindToCells(g, r, device, keyLoop, keyPanel, number, KeyAct::Counted);
    return true;
}
