// The hand-key bindings of a controller's devices to the keys of its loops' panels (loop, panel and key
// number), and the writes that keep a stored key and a stored device row in step when a save writes one
// side of a binding without the other.
#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class ClsControlInfo;
class ClsDevInfo;
class ClsKeyInfo;
class ClsLoopInfo;
class HandKeyBinding;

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
    // The binding ends of a controller's rows as stored: each device's key loop, panel and number, each key's
    // code, address and type.
    struct KeyEnd {
        QString number;
        int address = 0;
        int devtype = 0;
        bool operator==(const KeyEnd&) const = default;
    };
    struct StoredEnds {
        std::map<std::pair<int, int>, Stored> devices; // by loop number and onecode
        std::map<std::pair<int, int>, QString> codes; // each device row's code, by loop number and onecode
        std::map<std::pair<int, int>, int> types; // each device row's type, by loop number and onecode
        // The text a key bound to each device row takes from it (the row's description, as much as a key's
        // description holds), by loop number and onecode.
        std::map<std::pair<int, int>, QString> keyTexts;
        std::map<std::tuple<int, int, int>, KeyEnd> keys; // by loop, panel and ID of the row
        // The row each key held in memory stood at when read: a key moved to another loop or panel has its
        // row moved by its save, and its end as stored is found here afterwards.
        std::map<const ClsKeyInfo*, std::tuple<int, int, int>> keyRows;
    };
    static StoredEnds ReadStoredEnds(ClsControlInfo& controller);
    // The code, address and type a key's row is to hold: the key's own, except that a key bound to a device
    // whose code or type was edited and not saved names the device as the device's row (in `stored`) does,
    // until the device's own save writes both: a device edit dropped afterwards leaves both rows bound.
    static KeyEnd RowEndOf(const HandKeyBinding& keeper, const ClsKeyInfo& key, const StoredEnds& stored);
    // A key pane's save of one key: its row written whole, holding RowEndOf (the device's own save, or the
    // controller's, then writes the key's code and type with the device's: WriteOtherEnds follows a device
    // whose code or type it wrote). A key holding the text a binding act gave it from its device takes into
    // its row the text the device's row holds (none for a device without a row), not an edit of the
    // device's description that is not saved yet: the key keeps the given text and stays modified, and the
    // device's own save writes it with the device's. `stored`: the rows as the save found them. False when a
    // write failed (reported).
    static bool SaveKey(const HandKeyBinding& keeper, ClsKeyInfo& key, const StoredEnds& stored);
    // After a save wrote its rows (in its transaction): every binding end it wrote, the other ends that change
    // touched are written too, binding columns only (a device's key loop, panel and number; a key's code,
    // address and type), and so on for every end written so: the device a written key named as stored and the
    // one it names now, the key a written device named as stored and the one it names now. Only an end held
    // in memory otherwise than stored is written, so no binding the user did not change is. The records a
    // binding act paired with a record reached are reached too (a key taken from a device on another loop and
    // then given to a third leaves two ends free that neither key nor device names). A device whose code or
    // type was changed and not saved yet keeps its row's code and type, and its key's row names it so
    // (RowEndOf); a device whose row's code or type the save wrote is followed as one whose binding it wrote.
    // A key without a row that a written device names is written whole, with the keys of its panel that have
    // no row either. `saved` are keys the save wrote
    // whose rows may read as before while they name another device now: they are followed too, and the
    // devices whose rows the save wrote (`savedDevices`) reach the other ends of the binding acts that paired
    // them (a device freed again after an act took a key from another reads as stored, the act's other ends
    // do not). False when a
    // write failed (reported).
    static bool WriteOtherEnds(ClsControlInfo& controller, const StoredEnds& before,
        const std::vector<std::shared_ptr<ClsKeyInfo>>& saved = {},
        const std::vector<std::shared_ptr<ClsDevInfo>>& savedDevices = {});

private:
    // The binding columns of the device's row written from the device; false when the write failed
    // (reported).
    static bool WriteBindingColumns(const ClsDevInfo& device);
    // The same, with the binding given.
    static bool WriteBindingColumns(const ClsDevInfo& device, const Stored& binding);
    // The code, address and type of the key's row written from the key; false when the write failed
    // (reported).
    static bool WriteKeyBindingColumns(const ClsKeyInfo& key);
    // The same, with the end given.
    static bool WriteKeyBindingColumns(const ClsKeyInfo& key, const KeyEnd& end);
    // The description column of the key's row; false when the write failed (reported).
    static bool WriteKeyDescription(const ClsKeyInfo& key, const QString& text);
    // The text the key's row is to hold where the key holds the text a binding act gave it from its device
    // and the device's row holds another; none otherwise (the key's own text is written).
    static std::optional<QString> RowTextOf(const HandKeyBinding& keeper, const ClsKeyInfo& key,
        const StoredEnds& stored);
};
