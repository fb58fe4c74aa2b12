// The hand-key bindings of a controller's devices to the keys of its loops' panels (loop, panel and key
// number), and the writes that keep a stored key and a stored device row in step when a save writes one
// side of a binding without the other.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class ClsControlInfo;
class ClsDevInfo;
class ClsKeyInfo;
class ClsLoopInfo;

class KeyBindings
{
public:
    // A device's binding as its stored row holds it.
    struct Stored {
        bool found = false;
        int road = 0;
        int num = 0;
        int code = 0;
        bool Complete() const { return road != 0 && num != 0 && code != 0; }
    };

    static bool Complete(const ClsDevInfo& device);
    static Stored StoredOf(const ClsDevInfo& device);
    // A device whose binding a key save or delete changed: the binding columns of its row written alone
    // (its other edits and its modified flag wait for its own save). A new device has no row yet: the
    // controller's save writes it whole. A binding to a key is written only with the code and type it
    // pairs: while the device's code or type differs from its row, it waits for the device's save too.
    // False when the write failed (reported).
    static bool StoreBinding(const ClsDevInfo& device);
    // The binding columns of the device's row written from the device alone, whatever its code and type (a
    // flat key list names its device by address, not by code). A new device has no row yet: nothing is
    // written. False when the write failed (reported).
    static bool StoreKeyNumber(const ClsDevInfo& device);
    // A device row's place, stored binding and stored code and type.
    struct Row {
        int loop = 0;
        int onecode = 0;
        Stored stored;
        QString number;
        int type = 0;
    };
    // The stored bindings of the controller's devices on loop `loopNumber`, or with `otherLoops` on every
    // loop but it, read at once.
    static std::vector<Row> StoredRows(int controllerId, int loopNumber, bool otherLoops);
    // The device's binding written alone (its other edits wait for its own save), with the key it names now
    // and the key it was stored bound to, each written where a binding act changed it.
    static void WriteBinding(ClsControlInfo& controller, const ClsDevInfo& device);
    // The same, with the binding its row holds already read.
    static void WriteBinding(ClsControlInfo& controller, const ClsDevInfo& device, const Stored& stored);
    // Every stored device (on every loop but `except`) whose binding in memory differs from its row while a key
    // stored as it is in memory names it, or the key its row names is stored no longer naming it: its binding
    // is written (WriteBinding), so that no stored key and device row disagree after a save wrote the keys. A
    // binding to a key waits while the device's code or type is not saved (the key names the new code).
    static void WriteDisagreeing(ClsControlInfo& controller, const ClsLoopInfo* except);

private:
    // The binding columns of the device's row written from the device; false when the write failed
    // (reported).
    static bool WriteBindingColumns(const ClsDevInfo& device);
};
