#include "Va310HandKeySteps.h"

#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "CodePairing.h"
#include "CommandDisplay.h"
#include "CurrentPanelContext.h"
#include "DevicePane.h"
#include "EmptyAnswer.h"
#include "FamilyRecords.h"
#include "FlexGrid.h"
#include "HandKeyBinding.h"
#include "HandKeyGridView.h"
#include "KeyBindings.h"
#include "ModPublic.h"
#include "PanelKeys.h"
#include "Prompter.h"
#include "SaveTransaction.h"
#include "UnstoredLoops.h"
#include "Va310ViewRules.h"

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
constexpr int kKeys = 64;
constexpr int kHighestSentAddress = 242;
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

std::shared_ptr<ClsDevInfo> DeviceAt(ClsLoopInfo* loop, int onecode)
{
    const auto* device = loop ? loop->Devices().Item(NumberKey(onecode)) : nullptr;
    return device ? *device : nullptr;
}

// The key of that number; nullptr when the controller has none.
std::shared_ptr<ClsKeyInfo> KeyNumbered(ClsControlInfoDriver& driver, int number)
{
    return PanelKeys::ListKey(driver.handkeys(), number);
}

QString KeyLine(const QString& prefix, int number)
{
    return prefix + QString::number(number) + QStringLiteral("键");
}

// After the list's keys are written: every stored device of the first loop whose binding in memory differs
// from its row gets its binding columns written (its other edits wait for its own save). Every binding act
// changed both ends in memory, so the rows then hold what the keys written hold.
bool WriteChangedBindings(ClsControlInfoDriver& driver, ClsLoopInfo& loop)
{
    for (const KeyBindings::Row& row :
        KeyBindings::StoredRows(static_cast<int>(driver.ControllerID()), static_cast<int>(loop.LoopNumber()), false)) {
        const std::shared_ptr<ClsDevInfo> device = DeviceAt(&loop, row.onecode);
        if (!device || device->ModifyFlag() == RecordState::kNew)
            continue;
        const KeyBindings::Stored& s = row.stored;
        if (device->trayroad() == s.road && device->traynum() == s.num && device->traycode() == s.code)
            continue;
        if (!KeyBindings::StoreKeyNumber(*device))
            return false;
    }
    return true;
}

// A save of the controller's keys: a controller never written is saved whole; otherwise every key, then the
// bindings of the first loop's devices that the binding acts changed, in one transaction, with the save's
// progress. A failure rolls everything back and puts the records back as the user left them.
void SaveKeys(ClsControlInfoDriver& driver)
{
    if (!driver.bSaved().toBool()) {
        driver.Save();
        return;
    }
    KeyCollection& keys = driver.handkeys();
    if (keys.Count() == 0)
        return;
    const std::shared_ptr<ClsLoopInfo> first = Va310HandKeySteps::FirstLoop(driver);
    SaveTransaction save;
    if (!save.Began()) {
        CommandDisplay::Reset();
        return;
    }
    save.Kept().KeepController(driver);
    // A key bound to a device whose code or type edit is not saved yet names it as its row does.
    const HandKeyBinding keeper(driver);
    const KeyBindings::StoredEnds stored = KeyBindings::ReadStoredEnds(driver);
    bool ok = true;
    const int max = keys.Count();
    CommandDisplay::SetProgressMax(max);
    CommandDisplay::SetProgressVisible(true);
    int counter = 0;
    for (const auto& key : keys) {
        if (!ok)
            break;
        if (key)
            ok = KeyBindings::SaveKey(keeper, *key, stored);
        ++counter;
        CommandDisplay::SetProgressValue(counter);
        CommandDisplay::SetStatus(CommandDisplay::StatusText(kSaveWord, kKeyLabel, counter, max));
    }
    if (ok && first)
        ok = WriteChangedBindings(driver, *first);
    // A first loop never stored whose devices the keys name is stored with them.
    save.End(ok && UnstoredLoops::StoreNamed(driver, save.Kept()));
    CommandDisplay::Reset();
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
    // A binding a later act done for a device's grid made over what the list's keys had done stays; a
    // device edited and not saved keeps its edits.
    HandKeyBinding(driver).RefreshKeys(keys);
    for (int row = 1; row <= last; ++row) {
        const std::shared_ptr<ClsKeyInfo> key = keyOfRow(row);
        if (!key)
            continue;
        grid.SetTextMatrix(row, cols.device, key->DeviceNumber());
        grid.SetTextMatrix(row, cols.type, TypeCell(driver, key->Devtype()));
    }
}

void Save(ClsControlInfoDriver& driver)
{
    SaveKeys(driver);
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
    SaveKeys(driver);
}

void DeviceSaveKeyPass(ClsControlInfoDriver& driver, ClsLoopInfo& loop)
{
    // Keys name devices of the first loop only.
    if (FirstLoop(driver).get() != &loop)
        return;
    // Every binding act changed both ends in memory and marked them: the binding of the key each device
    // names is written where it changed, not the key's other unsaved edits (the key list's save writes
    // those). The save changes no binding itself.
    const HandKeyBinding keeper(driver);
    const int max = FamilyRecords::ForType(driver.ControllerType()).SlotsPerLoop(loop.LoopNumber());
    CommandDisplay::SetProgressMax(max);
    int counter = 0;
    for (const auto& device : loop.Devices()) {
        const std::shared_ptr<ClsKeyInfo> key = device ? keeper.KeyNamedBy(*device) : nullptr;
        if (!key)
            continue;
        key->SaveBinding();
        ++counter;
        CommandDisplay::SetProgressValue(counter);
        // The list has no panels: the number after 在手动盘 is the loop's device count.
        CommandDisplay::SetStatus(CommandDisplay::StatusText(kSaveWord, kKeyLabel, counter, max,
            QStringLiteral(" 在手动盘 ") + QString::number(loop.Devices().Count()) + QStringLiteral(" 在回路 ")
                + QString::number(loop.LoopNumber())));
        CommandDisplay::DoEvents();
    }
    CommandDisplay::Reset();
}

void DeviceTransferSteps(ClsControlInfoDriver& driver, RowTransfer::Policy<ClsDevInfo>& p)
{
    using RowTransfer::Mode;
    using RowTransfer::Op;
    // The panel has no slot above address 242. The selected rows there are passed over and named in one
    // line; the download and the comparison of every row count them only; the upload of every row tries
    // them, and the device refuses them without a read, so each is a failure.
    p.passOver = [](Op, Mode mode, const ClsDevInfo& d) {
        return mode == Mode::SelectedRows && d.onecode() > kHighestSentAddress;
    };
    p.passedOverLine = [](Op op, const QStringList& addresses) {
        return RowTransfer::OpWord(op) + QStringLiteral("跳过: 设备 ") + addresses.join(QStringLiteral(","))
            + QStringLiteral(" 地址超出范围(1-") + QString::number(kHighestSentAddress) + QStringLiteral(")");
    };
    p.skip = [skip = p.skip](Op op, Mode mode, const ClsDevInfo& d) {
        if (d.onecode() > kHighestSentAddress && op != Op::Upload)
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
