// The 310 family's hand-key steps of its pane commands. Its 64 keys are one flat list of the
// controller; a key names its device by the one-code of a device of the controller's first loop, and
// the device names the key by its number alone (traycode). Every step works on this controller's
// first loop (never on the loop a device pane showed last).
#pragma once

#include "RecordCollections.h"
#include "RowTransferLoop.h"

#include <QString>

#include <functional>
#include <memory>

class ClsControlInfoDriver;
class ClsDevInfo;
class ClsKeyInfo;
class ClsLoopInfo;
namespace ui
{
class FlexGrid;
}

namespace Va310HandKeySteps
{
// The controller's first loop (by position); nullptr when it has none.
std::shared_ptr<ClsLoopInfo> FirstLoop(ClsControlInfoDriver& driver);

// Hand-key pane, before "save" and "downloadall": two keys bound to one device address. The first
// pair is reported ("手动键:" A " 与手动键:" B " 的一次码重复，一次码为：" address, OK box without a
// title of its own) and the command ends (false).
bool AddressCheck(ClsControlInfoDriver& driver);
// Hand-key pane "refresh" (asked already): both ends of every binding of the keys rows 1..64 show (as far
// as the grid goes; the key of the number the row's key-number cell gives) put back as stored, the keys
// read back from their stored rows, and their device codes and types ("NN-" and the name the
// controller's standard gives it in the family's catalogue; a type the catalogue lacks shows its number
// and "-" and is kept) rewritten.
void Refresh(ClsControlInfoDriver& driver, ui::FlexGrid& grid);
// Hand-key pane "save": a controller never stored is saved whole; otherwise every key as the family's
// rules save one (FamilyCommandRules::handKeySaveStep), then the first loop's devices whose binding the
// keys as stored now agree with (a key read from the panel bound them), in one database transaction.
// Devices get only their binding written: their other edits wait for their own save.
void Save(ClsControlInfoDriver& driver);
// The 310 list's save of one key: the key, then the first loop's devices whose binding follows from it
// (its list binds devices as the keys are edited). A start-device key changed since its last write
// completes what the typing could not: the device it names now (by address, or by code and type without
// one) takes its number when it holds no key, and the device it named before gives the number up. Each
// device changed gets its binding written unless new.
bool SaveKeyAndItsDevices(ClsKeyInfo& key, DeviceCollection* firstLoopDevices);
// The key, then the devices of the first loop bound to it: a device with the key's code and type takes
// its number; a free key releases the device at its address, and a free or retyped key the device it
// named before while that device still holds its number. Each device changed gets its binding written
// unless new.
bool SaveKeyBindingDevices(ClsKeyInfo& key, DeviceCollection* firstLoopDevices);
// After a key's successful read: the key's reading moves the binding (a start-device key binds the device
// of the first loop at its address; the device's former key and the key's former device are freed, and a
// key of another function binds none). Answers the device at the key's address (nullptr when the first
// loop has none there).
std::shared_ptr<ClsDevInfo> BindReadKey(ClsControlInfoDriver& driver, ClsKeyInfo& key);
// Hand-key pane, after a key's successful upload: the key bound (BindReadKey), and the row's type and
// code cells rewritten from the device at its address, or from the key where there is none.
void AfterUpload(ClsControlInfoDriver& driver, ui::FlexGrid& grid, int row, ClsKeyInfo& key);

// Before the first device upload: the keys saved and the first loop's devices bound to them
// (SaveKeyBindingDevices). A controller never stored is saved whole instead.
void SaveHandKeys(ClsControlInfoDriver& driver);
// The device save's hand-key pass over `loop` when it is the first loop. For each device with a key
// number, the key of that number takes the device's code, type and address and is written, and every
// other start-device key still naming the device as stored (address and code) is freed and written; such
// a key still at the address of a device with no key is freed and written. Last, a key freed in memory whose stored row still names
// a device of the loop is written. So no stored row binds a device to a key it has left.
void DeviceSaveKeyPass(ClsControlInfoDriver& driver, ClsLoopInfo& loop);
// The device pane's transfers: addresses above 242 are passed over by every download, upload and
// comparison, of all rows or of the selected ones; the key in a row's key column is sent after its device; the keys are saved before the
// first upload; the key a device names is read after the device.
void DeviceTransferSteps(ClsControlInfoDriver& driver, RowTransfer::Policy<ClsDevInfo>& policy);
} // namespace Va310HandKeySteps
