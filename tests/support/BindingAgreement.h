// The hand-key bindings as a project file stores them, checked both ways for every controller:
//  - every device row bound to a key (loop, panel and key number; in a family that keeps one flat key list,
//    the key number alone) is named back by that key's row: the key exists and holds the device's code and
//    type (in the key's form of the type) and its address where the key holds one; in a flat list it is a
//    start-device key holding the device's address, and the device is on the first loop;
//  - every key row that names a device of the project (a device row holding the key's code and type; in a
//    flat list a start-device key's device of the first loop at the key's address) is named back by the
//    row of such a device.
// A free panel key ("000000") and a key whose code no device row holds name no device; a flat list's key
// without an address, or of another function, names none either.
#pragma once

#include <QString>
#include <QStringList>

namespace BindingAgreement
{
// The disagreements in the project file at `databasePath`, one line each; empty when the rows agree. A
// file that cannot be read gives one line saying so.
QStringList Disagreements(const QString& databasePath);

// The same check on the rows the program holds in memory for the controllers it has loaded.
QStringList HeldDisagreements();

// What of the bindings held in memory a save should have written: `devices` the device rows' keys,
// `keys` the key rows' devices; `loop` (0: every loop) and `panel` (0: every panel) narrow it to one pane.
struct Scope {
    bool devices = true;
    bool keys = true;
    int loop = 0;
    int panel = 0;
};
// The held rows in scope whose binding differs from their stored row (or that have none), one line each.
QStringList HeldAgainstStored(const QString& databasePath, const Scope& scope);
} // namespace BindingAgreement
