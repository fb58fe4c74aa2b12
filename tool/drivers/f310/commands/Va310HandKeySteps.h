// The 310 family's hand-key steps of its pane commands. Its 64 keys are one flat list of the
// controller; a key names its device by the one-code of a device of the controller's first loop, and
// the device names the key by its number alone (traycode). Every step works on this controller's
// first loop (never on the loop a device pane showed last).
#pragma once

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
// Hand-key pane "save": a controller never stored is saved whole; otherwise every key, then the binding
// columns of the first loop's devices whose binding the binding acts changed, in one database transaction.
// Devices get only their binding written: their other edits wait for their own save. The save changes no
// binding itself.
void Save(ClsControlInfoDriver& driver);
// After a key's successful read: the key's reading moves the binding (a start-device key binds the device
// of the first loop at its address; the device's former key and the key's former device are freed, and a
// key of another function binds none). Answers the device at the key's address (nullptr when the first
// loop has none there).
std::shared_ptr<ClsDevInfo> BindReadKey(ClsControlInfoDriver& driver, ClsKeyInfo& key);
// Hand-key pane, after a key's successful upload: the key bound (BindReadKey), and the row's type and
// code cells rewritten from the device at its address, or from the key where there is none.
void AfterUpload(ClsControlInfoDriver& driver, ui::FlexGrid& grid, int row, ClsKeyInfo& key);

// Before the first device upload: the keys saved as the list's "save" saves them.
void SaveHandKeys(ClsControlInfoDriver& driver);
// The device save's hand-key pass over `loop` when it is the first loop: the key each device names is
// written where a binding act changed it, with the pass's progress.
void DeviceSaveKeyPass(ClsControlInfoDriver& driver, ClsLoopInfo& loop);
// The device pane's transfers: addresses above 242 are passed over by every download, upload and
// comparison, of all rows or of the selected ones; the key in a row's key column is sent after its device; the keys are saved before the
// first upload; the key a device names is read after the device.
void DeviceTransferSteps(ClsControlInfoDriver& driver, RowTransfer::Policy<ClsDevInfo>& policy);
} // namespace Va310HandKeySteps
