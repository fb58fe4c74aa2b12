#include "Va310HandKeySteps.h"

#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "CodePairing.h"
#include "CommandDisplay.h"
#include "CurrentPanelContext.h"
#include "DatabaseTransaction.h"
#include "DevicePane.h"
#include "EmptyAnswer.h"
#include "EditedRecords.h"
#include "FamilyRecords.h"
#include "FlexGrid.h"
#include "HandKeyBinding.h"
#include "HandKeyGridView.h"
#include "KeyBindings.h"
#include "ModPublic.h"
#include "Prompter.h"
#include "Va310ViewRules.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int kKeys = 64;
constexpr int kHighestSentAddress = 242;
const QString kNoDevice = QStringLiteral("000000");
const QString kSaveWord = QStringLiteral("保存");
const QString kKeyLabel = QStringLiteral(" 手动键:");

const GridColumns& Columns()
{
    return Va310ViewRules::Get().columns;
}

// A type cell of the pane, as the grid was built by the family's view rules (the 310's, or the gas
// controller's that shares these steps): the name of the controller's standard, from its catalogue.
QString TypeCell(const ClsControlInfoDriver& driver, int type)
{
    const FamilyViewRules* view = driver.CommandRules().handKeyView;
    return HandKeyGridView::TypeCell(type, driver, view ? *view : Va310ViewRules::Get());
}

// A record changed by a command: modified (unless new) and the project with it.
using EditedRecords::MarkModified;

std::shared_ptr<ClsDevInfo> DeviceAt(ClsLoopInfo* loop, int onecode)
{
    const auto* device = loop ? loop->Devices().Item(NumberKey(onecode)) : nullptr;
    return device ? *device : nullptr;
}

// The key of that number; nullptr when the controller has none.
std::shared_ptr<ClsKeyInfo> KeyNumbered(ClsControlInfoDriver& driver, int number)
{
    const auto* key = driver.handkeys().Item(NumberKey(number));
    return key ? *key : nullptr;
}

QString KeyLine(const QString& prefix, int number)
{
    return prefix + QString::number(number) + QStringLiteral("键");
}

// A key's flag and the binding it gave up, as a key save may change them.
struct KeyState {
    int flag = 0;
    std::optional<ClsKeyInfo::Binding> former;
};
std::vector<KeyState> StatesOf(const KeyCollection& keys)
{
    std::vector<KeyState> states;
    for (const auto& k : keys)
        states.push_back(k ? KeyState { k->ModifyFlag(), k->FormerBinding() } : KeyState {});
    return states;
}
void RestoreStates(const KeyCollection& keys, const std::vector<KeyState>& states)
{
    std::size_t i = 0;
    for (const auto& k : keys) {
        if (k && i < states.size()) {
            k->SetModifyFlag(states[i].flag);
            k->SetFormerBinding(states[i].former);
        }
        ++i;
    }
}

// A device's flag and hand-key binding, as a key save may change them.
struct DeviceState {
    int flag = 0;
    int road = 0;
    int num = 0;
    int code = 0;
};
std::vector<DeviceState> StatesOf(const DeviceCollection& devices)
{
    std::vector<DeviceState> states;
    for (const auto& d : devices)
        states.push_back(d ? DeviceState { d->ModifyFlag(), d->trayroad(), d->traynum(), d->traycode() }
                           : DeviceState {});
    return states;
}
void RestoreStates(const DeviceCollection& devices, const std::vector<DeviceState>& states)
{
    std::size_t i = 0;
    for (const auto& d : devices) {
        if (d && i < states.size()) {
            d->SetModifyFlag(states[i].flag);
            d->Settrayroad(states[i].road);
            d->Settraynum(states[i].num);
            d->Settraycode(states[i].code);
        }
        ++i;
    }
}

// Ends a transaction: committed, or rolled back with its error reported and the keys' flags and the
// devices' flags and bindings put back, so that the records show what the database holds.
void Finish(DatabaseTransaction& transaction, bool ok, const KeyCollection& keys,
    const std::vector<KeyState>& keyStates, const DeviceCollection* devices,
    const std::vector<DeviceState>& deviceStates)
{
    if (ok)
        ok = transaction.Commit();
    if (ok)
        return;
    transaction.Rollback();
    if (!transaction.Error().isEmpty())
        ClsDatabase::ReportError(transaction.Error());
    RestoreStates(keys, keyStates);
    if (devices)
        RestoreStates(*devices, deviceStates);
}

// Gives the device the key number (0: none) in the form the 310 family stores it.
void SetKeyNumber(ClsDevInfo& device, int keyNumber)
{
    device.Settraycode(keyNumber);
    device.Settraynum(1);
    device.Settrayroad(1);
}

// The same, written to the device's row alone (its other edits wait for its own save); false when the
// write failed (reported).
bool BindDevice(ClsDevInfo& device, int keyNumber)
{
    SetKeyNumber(device, keyNumber);
    return KeyBindings::StoreBinding(device);
}

// Whether the key names the device: its address and code, or its code and type where it holds no address.
bool KeyNamesDevice(const ClsKeyInfo& key, const ClsDevInfo& device)
{
    return key.DeviceNumber() != kNoDevice && device.DeviceNumber() == key.DeviceNumber()
        && (key.DevAddress() != 0 ? key.DevAddress() == device.onecode() : device.DeviceType() == key.Devtype());
}

// After the list's keys are written: every stored device of the first loop whose key number in memory
// differs from its row while the keys, as stored, say the same as memory (the key it holds names it, or
// the key its row holds names it no longer) gets its binding written, as a key read from the panel left
// it. A number given in the device grid that no key names yet waits for the device save.
bool WriteAgreeingBindings(ClsControlInfoDriver& driver, ClsLoopInfo& loop)
{
    const auto storedNaming = [&driver](int number, const ClsDevInfo& device) {
        const std::shared_ptr<ClsKeyInfo> key = number != 0 ? KeyNumbered(driver, number) : nullptr;
        return key && key->ModifyFlag() == RecordState::kUnchanged && KeyNamesDevice(*key, device);
    };
    for (const KeyBindings::Row& row :
        KeyBindings::StoredRows(static_cast<int>(driver.ControllerID()), static_cast<int>(loop.LoopNumber()), false)) {
        const std::shared_ptr<ClsDevInfo> device = DeviceAt(&loop, row.onecode);
        if (!device || device->ModifyFlag() == RecordState::kNew || device->traycode() == row.stored.code)
            continue;
        const bool agrees = device->traycode() != 0 ? storedNaming(device->traycode(), *device)
                                                    : !storedNaming(row.stored.code, *device);
        if (agrees && !KeyBindings::StoreBinding(*device))
            return false;
    }
    return true;
}

// A save of the controller's keys: a controller never written is saved whole; otherwise every key goes
// through `each` (which saves it and the devices of the first loop it touches) in one transaction, with
// the save's progress. A failure rolls everything back and puts the records' flags and the devices'
// bindings back.
void SaveKeys(ClsControlInfoDriver& driver, const std::function<bool(ClsKeyInfo&, DeviceCollection*)>& each)
{
    if (!driver.bSaved().toBool()) {
        driver.Save();
        return;
    }
    KeyCollection& keys = driver.handkeys();
    if (keys.Count() == 0)
        return;
    const auto* first = driver.loops().Item(1);
    DeviceCollection* devices = first && *first ? &(*first)->Devices() : nullptr;
    const std::vector<KeyState> keyStates = StatesOf(keys);
    const std::vector<DeviceState> deviceStates = devices ? StatesOf(*devices) : std::vector<DeviceState>();
    DatabaseTransaction transaction(ModPublic::g_objDatabase());
    bool ok = transaction.Began();
    const int max = keys.Count();
    CommandDisplay::SetProgressMax(max);
    CommandDisplay::SetProgressVisible(true);
    int counter = 0;
    for (const auto& key : keys) {
        if (!ok)
            break;
        if (key)
            ok = each(*key, devices);
        ++counter;
        CommandDisplay::SetProgressValue(counter);
        CommandDisplay::SetStatus(CommandDisplay::StatusText(kSaveWord, kKeyLabel, counter, max));
    }
    if (ok && devices)
        ok = WriteAgreeingBindings(driver, **first);
    Finish(transaction, ok, keys, keyStates, devices, deviceStates);
    CommandDisplay::Reset();
}

// Writes a key freed from the device it named: it starts no device and names no address.
void FreeAndWrite(ClsKeyInfo& key)
{
    key.Release(ClsKeyInfo::kNoDevtype);
    EditedRecords::MarkModifiedAndProject(key);
    key.Save();
}

// Whether the key still names the device: the device's address and code.
bool NamesDevice(const ClsKeyInfo& key, const ClsDevInfo& device)
{
    return key.DevAddress() == device.onecode() && key.DeviceNumber() == device.DeviceNumber();
}

// Whether the pass may free the key because it still names a device it no longer binds: only a start-device
// key as stored. A zone-indication or silence key holds the panel's address without binding a device, and a
// key edited in the key list and not saved yet is the user's new binding, which the list's save completes.
bool LeftAsStored(const ClsKeyInfo& key)
{
    return key.KeyType() == ClsKeyInfo::kKeyStartDevice && key.ModifyFlag() == RecordState::kUnchanged;
}

// Whether the key's stored row, not written since an edit changed the key, names a device of the loop.
bool StoredRowNamesDeviceOf(const ClsKeyInfo& key, ClsLoopInfo& loop)
{
    const std::optional<ClsKeyInfo::Binding>& former = key.FormerBinding();
    if (!former)
        return false;
    for (const auto& device : loop.Devices())
        if (device && former->Names(*device))
            return true;
    return false;
}
// The device grid on show, when it shows the first loop: every row's key cell reads its device's key number.
void ShowDeviceKeys(ClsControlInfoDriver& driver)
{
    const std::shared_ptr<ClsLoopInfo> loop = Va310HandKeySteps::FirstLoop(driver);
    if (!loop || ModPublic::g_curLoop != loop)
        return;
    ui::FlexGrid& grid = DevicePane::Grid(driver);
    const int keyColumn = Columns().devices.key;
    for (int row = 1; row < grid.Rows(); ++row) {
        bool ok = false;
        const int onecode = grid.TextMatrix(row, 0).value_or(QString()).trimmed().toInt(&ok);
        const std::shared_ptr<ClsDevInfo> device = ok ? DeviceAt(loop.get(), onecode) : nullptr;
        const QString number = device ? QString::number(device->traycode()) : QString();
        if (device && grid.TextMatrix(row, keyColumn).value_or(QString()) != number)
            grid.SetTextMatrix(row, keyColumn, number);
    }
}
} // namespace

namespace Va310HandKeySteps
{
std::shared_ptr<ClsLoopInfo> FirstLoop(ClsControlInfoDriver& driver)
{
    const auto* loop = driver.loops().Item(1);
    return loop ? *loop : nullptr;
}

bool AddressCheck(ClsControlInfoDriver& driver)
{
    for (const auto& a : driver.handkeys()) {
        if (!a)
            continue;
        for (const auto& b : driver.handkeys()) {
            if (!b || !CodePairing::Pairs(CodePairing::Of(*a), CodePairing::Of(*b)))
                continue;
            prompter::MsgBox(QStringLiteral("手动键:") + QString::number(a->KeyNum()) + QStringLiteral(" 与手动键:")
                    + QString::number(b->KeyNum()) + QStringLiteral(" 的一次码重复，一次码为：")
                    + QString::number(a->DevAddress()),
                prompter::vbOKOnly);
            return false;
        }
    }
    return true;
}

void Refresh(ClsControlInfoDriver& driver, ui::FlexGrid& grid)
{
    const HandKeyGridColumns& cols = Columns().handKeys;
    const int last = std::min(kKeys, grid.Rows() - 1);
    // The row's key is the one of the number the row shows, wherever it stands in the list (a stored
    // list can start past key 1 or have gaps).
    const auto keyOfRow = [&](int row) {
        bool ok = false;
        const int number = grid.TextMatrix(row, cols.key).value_or(QString()).trimmed().toInt(&ok);
        return ok ? KeyNumbered(driver, number) : nullptr;
    };
    // Both ends of every binding the keys take part in go back as stored.
    std::vector<std::shared_ptr<ClsKeyInfo>> keys;
    for (int row = 1; row <= last; ++row)
        if (const std::shared_ptr<ClsKeyInfo> key = keyOfRow(row))
            keys.push_back(key);
    HandKeyBinding(driver).PutBackAsStored(keys, {});
    for (int row = 1; row <= last; ++row) {
        const std::shared_ptr<ClsKeyInfo> key = keyOfRow(row);
        if (!key)
            continue;
        key->Refresh();
        grid.SetTextMatrix(row, cols.device, key->DeviceNumber());
        grid.SetTextMatrix(row, cols.type, TypeCell(driver, key->Devtype()));
    }
}

bool SaveKeyAndItsDevices(ClsKeyInfo& key, DeviceCollection* devices)
{
    std::vector<std::pair<std::shared_ptr<ClsDevInfo>, int>> bindings;
    if (devices && key.KeyType() == ClsKeyInfo::kKeyStartDevice && key.ModifyFlag() != RecordState::kUnchanged) {
        const std::optional<ClsKeyInfo::Binding> former = key.FormerBinding();
        // One key, one device: where the key names a device of the loop, any other device holding its
        // number (given it in the grid before the key went on to the device it names) gives it up.
        bool namesOne = false;
        for (const auto& device : *devices)
            namesOne = namesOne || (device && KeyNamesDevice(key, *device));
        for (const auto& device : *devices) {
            if (!device)
                continue;
            const bool namedNow = KeyNamesDevice(key, *device);
            if (namedNow && device->traycode() == 0)
                bindings.emplace_back(device, key.KeyNum());
            else if (!namedNow && device->traycode() == key.KeyNum() && (namesOne || (former && former->Names(*device))))
                bindings.emplace_back(device, 0);
        }
    }
    bool ok = key.Save();
    for (const auto& [device, number] : bindings)
        ok = ok && BindDevice(*device, number);
    return ok;
}

bool SaveKeyBindingDevices(ClsKeyInfo& key, DeviceCollection* devices)
{
    // The key, then the devices of the first loop it names bound to it; a free key releases the device
    // at its address, and a free or retyped key the device it named before (its row not written since)
    // while that device still holds its number. Another device merely holding a free key's number keeps
    // it: it may have just been given the key in the device grid, which binds the key only when devices
    // are saved.
    const std::optional<ClsKeyInfo::Binding> former = key.FormerBinding();
    bool ok = key.Save();
    if (!devices)
        return ok;
    const bool empty = key.DeviceNumber() == kNoDevice;
    // The device the key names: of its code and type, the one at its address, else the first. One key,
    // one device: another device of the same code holding the key's number gives it up.
    std::shared_ptr<ClsDevInfo> named;
    for (const auto& device : *devices) {
        if (empty || !device || device->DeviceNumber() != key.DeviceNumber() || device->DeviceType() != key.Devtype())
            continue;
        if (!named || device->onecode() == key.DevAddress())
            named = device;
        if (device->onecode() == key.DevAddress())
            break;
    }
    for (const auto& device : *devices) {
        if (!device)
            continue;
        const bool namedNow = device == named;
        if (namedNow)
            ok = BindDevice(*device, key.KeyNum()) && ok;
        const bool freedFrom = former && device->traycode() == key.KeyNum() && former->Names(*device);
        const bool twin = named && !namedNow && device->traycode() == key.KeyNum()
            && device->DeviceNumber() == named->DeviceNumber();
        // A key given another device (retyped) releases the device it named before as a freed key does.
        if ((empty && (key.DevAddress() == device->onecode() || freedFrom)) || (!empty && !namedNow && (freedFrom || twin)))
            ok = BindDevice(*device, 0) && ok;
    }
    return ok;
}

void Save(ClsControlInfoDriver& driver)
{
    // Each key as the family's key list saves it.
    const auto& step = driver.CommandRules().handKeySaveStep;
    SaveKeys(driver, [&step](ClsKeyInfo& key, DeviceCollection* devices) {
        return step ? step(key, devices) : key.Save();
    });
}

std::shared_ptr<ClsDevInfo> BindReadKey(ClsControlInfoDriver& driver, ClsKeyInfo& key)
{
    const std::shared_ptr<ClsLoopInfo> loop = FirstLoop(driver);
    if (!loop)
        return nullptr;
    HandKeyBinding(driver).TakeKeyReading(key);
    return key.DevAddress() > 0 ? DeviceAt(loop.get(), key.DevAddress()) : nullptr;
}

void AfterUpload(ClsControlInfoDriver& driver, ui::FlexGrid& grid, int row, ClsKeyInfo& key)
{
    if (!FirstLoop(driver))
        return;
    const std::shared_ptr<ClsDevInfo> bound = BindReadKey(driver, key);
    // The row shows the device at the key's address, wherever it lies in the loop; a key that names
    // no device (the panel's address holds none) shows what it now holds.
    const HandKeyGridColumns& cols = Columns().handKeys;
    if (bound) {
        grid.SetTextMatrix(row, cols.device, bound->DeviceNumber());
        grid.SetTextMatrix(row, cols.type, TypeCell(driver, bound->DeviceType()));
    } else {
        grid.SetTextMatrix(row, cols.device, key.DeviceNumber());
        grid.SetTextMatrix(row, cols.type, TypeCell(driver, key.Devtype()));
    }
    // A key the reading freed (the device's former key) shows it in its row.
    HandKeyGridView::ShowMovedKeys(grid, driver.handkeys(), cols.device, cols.type,
        [&driver](int devtype) { return TypeCell(driver, devtype); });
}

void SaveHandKeys(ClsControlInfoDriver& driver)
{
    SaveKeys(driver, SaveKeyBindingDevices);
}

void DeviceSaveKeyPass(ClsControlInfoDriver& driver, ClsLoopInfo& loop)
{
    // Keys name devices of the first loop only: a device of another loop gives no key its address.
    if (FirstLoop(driver).get() != &loop)
        return;
    KeyCollection& keys = driver.handkeys();
    const int max = FamilyRecords::ForType(driver.ControllerType()).SlotsPerLoop(loop.LoopNumber());
    CommandDisplay::SetProgressMax(max);
    int counter = 0;
    for (const auto& device : loop.Devices()) {
        if (!device || device->traycode() < 0)
            continue;
        if (device->traycode() == 0) {
            for (const auto& key : keys)
                if (key && LeftAsStored(*key) && key->DevAddress() == device->onecode())
                    FreeAndWrite(*key);
            continue;
        }
        std::shared_ptr<ClsKeyInfo> bound;
        for (const auto& key : keys) {
            if (key && key->KeyNum() == device->traycode()) {
                bound = key;
                break;
            }
        }
        // A key emptied in the key list and not saved yet stays empty: the list's save releases the device.
        if (!bound || (bound->ModifyFlag() != RecordState::kUnchanged && bound->DeviceNumber() == kNoDevice))
            continue;
        for (const auto& key : keys)
            if (key && key != bound && LeftAsStored(*key) && NamesDevice(*key, *device))
                FreeAndWrite(*key);
        // One key, one device: the device of the loop the key named until now, and that still holds its
        // number, gives it up to this one (a device of the same code too: the key names one address).
        for (const auto& other : loop.Devices())
            if (other && other != device && other->traycode() == bound->KeyNum() && NamesDevice(*bound, *other))
                BindDevice(*other, 0);
        bound->TakeDevice(device->DeviceNumber(), device->onecode(), device->DeviceType());
        EditedRecords::MarkModifiedAndProject(*bound);
        bound->Save();
        ++counter;
        CommandDisplay::SetProgressValue(counter);
        // The list has no panels: the number after 在手动盘 is the loop's device count.
        CommandDisplay::SetStatus(CommandDisplay::StatusText(kSaveWord, kKeyLabel, counter, max,
            QStringLiteral(" 在手动盘 ") + QString::number(loop.Devices().Count()) + QStringLiteral(" 在回路 ")
                + QString::number(loop.LoopNumber())));
        CommandDisplay::DoEvents();
    }
    // A key the device grid freed keeps, in its stored row, the device it named until it is written. A key
    // emptied in the key list while a device still holds its number is left to the list's save, which
    // releases that device.
    for (const auto& key : keys)
        if (key && key->DeviceNumber() == kNoDevice && StoredRowNamesDeviceOf(*key, loop)
            && !loop.DeviceHoldingKey(key->KeyNum()))
            FreeAndWrite(*key);
    CommandDisplay::Reset();
}

void DeviceTransferSteps(ClsControlInfoDriver& driver, RowTransfer::Policy<ClsDevInfo>& p)
{
    using RowTransfer::Mode;
    using RowTransfer::Op;
    // Every row of a download, an upload or a comparison stops at address 242, selected rows and all
    // rows alike: higher addresses are counted only (the panel has no slot for them).
    p.skip = [skip = p.skip](Op op, Mode mode, const ClsDevInfo& d) {
        if (d.onecode() > kHighestSentAddress)
            return true;
        return skip && skip(op, mode, d);
    };
    // Set by the read of a device's key when it failed: the row's upload failed, and its closing line is
    // left out.
    auto keyReadFailed = std::make_shared<bool>(false);
    // The key in the row's key column goes right after its device, whatever the device answered.
    p.follow = [&driver, keyReadFailed](Op op, int row, ClsDevInfo&) {
        if (op == Op::Upload)
            return !std::exchange(*keyReadFailed, false);
        if (op != Op::Download)
            return true;
        ui::FlexGrid& grid = DevicePane::Grid(driver);
        bool ok = false;
        const int number = grid.TextMatrix(row, Columns().devices.key).value_or(QString()).trimmed().toInt(&ok);
        if (!ok || number <= 0)
            return true;
        // A number the controller has no key for fails like a key the panel did not take.
        const std::shared_ptr<ClsKeyInfo> key = KeyNumbered(driver, number);
        if (key && key->KeyNum() <= 0)
            return true;
        const CurrentPanelContext link;
        if (key && key->Download(link))
            return true;
        RowTransfer::WriteLine(KeyLine(QStringLiteral("下载出错:手动键  "), key ? key->KeyNum() : number));
        return false;
    };
    // An upload saves the key list: it is checked first as the list's own save checks it, so two keys
    // naming one device end the upload before anything is read or written.
    p.mayStart = [&driver, mayStart = p.mayStart](Op op, Mode mode) {
        const auto& check = driver.CommandRules().handKeyCheck;
        if (op == Op::Upload && check && !check(driver))
            return false;
        return !mayStart || mayStart(op, mode);
    };
    // The keys are saved (and the devices bound to them) before the first device is read.
    auto keysSaved = std::make_shared<bool>(false);
    p.uploadCode = [&driver, keysSaved, upload = p.uploadCode](ClsDevInfo& device) {
        if (!*keysSaved) {
            *keysSaved = true;
            const int max = CommandDisplay::ProgressMax();
            SaveHandKeys(driver);
            CommandDisplay::SetProgressMax(max);
        }
        return upload ? upload(device) : LinkResult { LinkResult::kNotSent };
    };
    // A device read with a key number reads that key too. A key that cannot be read is the row's failure
    // and changes nothing: the device keeps its key number and the key its device (a key held free that
    // the panel answers empty agrees with it).
    p.afterUpload = [&driver, keyReadFailed, after = p.afterUpload](int row, ClsDevInfo& device) {
        if (device.traycode() > 0) {
            const std::shared_ptr<ClsKeyInfo> key = KeyNumbered(driver, device.traycode());
            const CurrentPanelContext link;
            if (!key) {
                // No such key in the project: reported, the device keeps its number for the user to mend.
                RowTransfer::WriteLine(KeyLine(QStringLiteral("上传出错:手动键  "), device.traycode()));
                *keyReadFailed = true;
            } else if (key->Upload(link)) {
                // The key's reading moves the binding: the device it names takes it, and a device it left
                // (this one among them) is freed; the grid's key cells follow.
                BindReadKey(driver, *key);
                ShowDeviceKeys(driver);
            } else if (!EmptyAnswer::Agrees(*key)) {
                RowTransfer::WriteLine(KeyLine(QStringLiteral("上传出错:手动键  "), key->KeyNum()));
                *keyReadFailed = true;
            }
        }
        if (after)
            after(row, device);
    };
}
} // namespace Va310HandKeySteps
