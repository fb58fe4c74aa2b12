// The hand-key bindings of one controller, kept in one place. A device and a hand key are bound when each
// names the other: the device by its key loop, panel and number (trayroad, traynum, traycode), the key by
// its code and address (its code and type where it holds no address). Families that keep one flat list of
// keys (the 310 and the gas controller) differ only in how the two ends name each other: the device names a
// key of the list by its number alone, and a start-device key names the device of the controller's first loop
// at its address (one stored without an address, the first loop's device of its code and type). A key is
// bound to at most one device and a device to at most one key.
//
// Every change of a binding goes through here and changes both ends in the same act: the end a binding
// leaves is freed, and every record changed is marked modified (a new one stays new), so a save writes
// both ends. Nothing here writes the database; a refresh reads the stored rows.
#pragma once

#include "ClsDevInfo.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <optional>
#include <vector>

class ClsControlInfo;
class ClsKeyInfo;
class ClsLoopInfo;

class HandKeyBinding
{
public:
    explicit HandKeyBinding(ClsControlInfo& controller);

    // ---- the family's hooks
    // Whether controllers of that type keep one flat list of keys (310, 220, gas controller).
    static bool KeepsFlatList(int controllerType);
    bool FlatList() const { return m_flat; }
    // The kind of keys a panel of the controller is made of.
    static ClsDevInfo::HandKeyKind KeyKindOf(int controllerType);
    // The type a key of the controller holds for a device of `deviceType`.
    int KeyType(int deviceType) const;
    // The type a freed key takes: a panel key that starts nothing keeps the type of a key never used (none
    // on the electrical-fire unit, whose keys hold the panel's own type codes).
    int FreeKeyType() const;
    // The loop whose devices a flat list's keys name: the controller's first loop; nullptr without one.
    std::shared_ptr<ClsLoopInfo> FirstLoop() const;
    // Whether devices of the loop take a hand key on a controller of that type: the devices of the 4600's
    // short loops (63-66) take none, and those loops hold no hand-key panel.
    static bool LoopTakesKeys(int controllerType, int loopNumber);
    // The same for the device, on this controller: no key names such a device and none is bound to it.
    bool TakesKey(const ClsDevInfo& device) const;
    // The devices of the code that take no hand key, when no device of the code that takes one is there:
    // the code would name only devices no key may start.
    std::vector<std::shared_ptr<ClsDevInfo>> KeylessDevicesOf(const QString& code) const;
    // The line that tells why a key is given no device of a loop whose devices take no hand key.
    static QString KeylessDeviceText(const ClsDevInfo& device);

    // Makes the hand-key panels 1..panel that `loop` lacks, each with 64 new free keys of `kind` and a tree
    // node "手动盘 " + p under the loop's node, and, on a panel that is there but lacks key `key` (a panel
    // stored in part), that key, new and free. Answers the key (nullptr for a panel number outside 1-4 that
    // the loop lacks, or a key number outside 1-64).
    // `newKeyType`: the type the keys made take instead of the kind's (the device grid makes free keys of
    // the type a key never given a device holds).
    static std::shared_ptr<ClsKeyInfo> MakeHandKey(ClsLoopInfo& loop, int panel, int key,
        ClsDevInfo::HandKeyKind kind, std::optional<int> newKeyType = std::nullopt);

    // ---- reading
    // The key at (loop number, panel position, key number); a flat list's key by its number alone. nullptr
    // when the controller holds no such key.
    std::shared_ptr<ClsKeyInfo> KeyAt(int loop, int panel, int key) const;
    // The same, made where a panel family's loop lacks it: the panels up to `panel` (at most four) and the
    // key on a panel stored in part, new and free. nullptr where it cannot be (no such loop, a panel number
    // out of range, a flat list's key number it lacks).
    std::shared_ptr<ClsKeyInfo> MakeKeyAt(
        int loop, int panel, int key, std::optional<int> newKeyType = std::nullopt);
    // The key the device's end names (nullptr: none, or a key the controller lacks).
    std::shared_ptr<ClsKeyInfo> KeyNamedBy(const ClsDevInfo& device) const;
    // Whether the device's end names the key.
    bool DeviceNames(const ClsDevInfo& device, const ClsKeyInfo& key) const;
    // Whether the key's end names the device: its code (never the free code) and its address, or where the
    // key holds no address its type in the key's form; in a flat list a start-device key names a device of
    // the first loop, by its address or, where it holds none, by its code and type. A key holding the free
    // code names none, whatever address it kept; no key names a device that takes no key (TakesKey).
    bool KeyNames(const ClsKeyInfo& key, const ClsDevInfo& device) const;
    // Whether the key's end names a device at all, whether or not the project holds it: a panel key its
    // code; a flat list's start-device key holding a code an address of the first loop.
    bool NamesADevice(const ClsKeyInfo& key) const;
    // Whether the user may give the key this code: a flat list's key that starts no device (a zone
    // indication or silence key) sends its own function to the panel, never a device, so it takes no
    // device code; nor does any key take the code of devices that take no hand key only (KeylessDevicesOf).
    // The free code and the code it holds are always taken.
    bool TakesCode(const ClsKeyInfo& key, const QString& code) const;
    // The line that tells why TakesCode refused the code.
    QString CodeRefusedText(const ClsKeyInfo& key, const QString& code) const;
    bool Bound(const ClsDevInfo& device, const ClsKeyInfo& key) const
    {
        return DeviceNames(device, key) && KeyNames(key, device);
    }
    // The device the key's end names, one that names the key back first; nullptr for none.
    std::shared_ptr<ClsDevInfo> DeviceNamedBy(const ClsKeyInfo& key) const;
    // The device bound to the key / the key bound to the device; nullptr for none.
    std::shared_ptr<ClsDevInfo> BoundDevice(const ClsKeyInfo& key) const;
    std::shared_ptr<ClsKeyInfo> BoundKey(const ClsDevInfo& device) const;
    // Every key of the controller (every loop's panels, or the flat list) and every device.
    std::vector<std::shared_ptr<ClsKeyInfo>> Keys() const;
    std::vector<std::shared_ptr<ClsDevInfo>> Devices() const;

    // ---- changing
    // Binds the device to the key: the key's former device and the device's former key (and any other
    // key that names the device) are freed in the same act. False, changing nothing, where the family
    // cannot bind them (a flat list's key and a device off the first loop, a panel key and a device
    // holding the free code, a device that takes no key).
    bool Bind(ClsDevInfo& device, ClsKeyInfo& key);
    // The same, done for the key (its pane gave it the device): a refresh of the device's pane keeps it
    // where it came after the pane's own acts.
    bool BindForKey(ClsDevInfo& device, ClsKeyInfo& key);
    // Frees the key and the device bound to it or naming it.
    void FreeKey(ClsKeyInfo& key);
    // The same, the key taking `freedKeyType`.
    void FreeKey(ClsKeyInfo& key, int freedKeyType);
    // Frees the device and the key bound to it or naming it.
    void FreeDevice(ClsDevInfo& device);
    // The same, the freed key taking `freedKeyType` (a grid's count and clear free keys with no type).
    void FreeDevice(ClsDevInfo& device, int freedKeyType);
    // Frees the device and the key bound to it, both ends (the key gives up the text it took from the
    // device); a key that only names the device, and a device naming a key that does not name it back,
    // stay as they are.
    void FreeBinding(ClsDevInfo& device);
    // Frees the device as FreeDevice does and leaves its end half set: the key loop and panel given, key
    // number 0. A row whose cells are entered one by one names no key until all three are set. (A flat
    // list's device keeps the loop and panel given beside its key number 0.)
    void FreeDeviceAt(ClsDevInfo& device, int loop, int panel);
    // A key's end as the panel gave it (an upload wrote its code, type and address): the device it names
    // now is bound to it, leaving that device's former key free; a device that named the key and is not
    // that device is freed. A key that names no device of the project keeps what it read.
    // `addressRead` false: the panel gave the code and type only (a panel key's upload); the address the
    // key held, of the device it named before, is dropped first.
    void TakeKeyReading(ClsKeyInfo& key, bool addressRead = true);
    // The key takes a code (and a type in the key's form) that binds no device: a fuzzy pattern, a device
    // the key cannot name (another controller's, or off the first loop of a flat list), a code no device
    // holds. The device bound to it or naming it is freed; the key names no address.
    void TakeCode(ClsKeyInfo& key, const QString& code, int type);
    // A device's end as the panel gave it (an upload read its key loop, panel and number): the device
    // takes the reading, and the key it names now (made where a panel family's loop lacks it) is bound to
    // it, leaving that key's former device free and the key the device was bound to before. A reading
    // that names no key (loop, panel or number 0) stays on the device as read, and the key it was bound to
    // is freed. A reading that names a key the project cannot hold (a loop it lacks, a panel above 4, a
    // key the flat list lacks) binds nothing: the device is freed with the key it was bound to, and the
    // answer is false. A key that only named the device, which the device did not name back, is no end
    // of its binding: the reading leaves it as it is. The key the device leaves gives up the text it took
    // from the device (given as a binding act's text, so that the device's save writes it). A device that
    // takes no key (TakesKey) is left free, whatever the reading names.
    bool TakeDeviceReading(ClsDevInfo& device, int loop, int panel, int number);
    // The same, `boundBefore` being the key bound to the device before the reading changed its code or
    // type (a key the device's new code no longer names is still the end the reading leaves).
    bool TakeDeviceReading(
        ClsDevInfo& device, int loop, int panel, int number, const std::shared_ptr<ClsKeyInfo>& boundBefore);
    // Moves the key to another loop, panel or number; the device bound to it follows, naming the new place.
    void MoveKey(ClsKeyInfo& key, int loop, int panel, int number);
    // After the device's code, type or address changed: the key it is bound to follows.
    void FollowDevice(ClsDevInfo& device);
    // The loop takes a new number, and its devices and keys with it: every key on the loop (by the loop it
    // names, wherever it is held: a key moved to another loop stays, one moved onto the loop follows) keeps
    // naming its device, and every device whose end names the loop names it by the new number. A key whose
    // stored row is still under the loop (moved since its row was written) finds the row under the new
    // number, as the loop's rows take it. The ends of the bindings that move are marked changed. A flat
    // list's keys belong to no loop: only the loop's number changes.
    void RenumberLoop(ClsLoopInfo& loop, int newNumber);
    // A save's part of the same, for a device changed since it was stored: the key it names, where no other
    // device is bound to it, takes the device's code, type and address. No other end changes: a save frees
    // no device and no key the user did not free (a key two stored devices name stays so, and the device
    // check names it).
    void CarryToKey(ClsDevInfo& device);
    // The same where a save writes the device's binding: for a device changed since it was stored, and for
    // one naming a key never written (a panel the project made, or a key a panel stored in part lacks),
    // whose row would else be written naming no device.
    void CarryForSave(ClsDevInfo& device);
    // CarryToKey for every device of the controller naming a key never written: before a save writes a
    // panel never stored, every device bound to one of its keys, edited or not, is carried to its key.
    void CarryToUnwrittenKeys();
    // Puts both ends of every binding that touches the given records back as the database stores them:
    // the keys' code, type and address (a key moved to another loop, panel or number goes back to where its
    // row stands) and the devices' key loop, panel and number, and so on for every
    // record the binding reaches, until every end agrees with what is stored. A record without a stored
    // row takes the free end. Other fields and the modified flags stay.
    void PutBackAsStored(const std::vector<std::shared_ptr<ClsKeyInfo>>& keys,
        const std::vector<std::shared_ptr<ClsDevInfo>>& devices);
    // The same, leaving the records in `kept` as they are (KeptOverRefresh): the put back goes no further
    // through them, and an end put back that names one of them, now bound to another, is freed, so that
    // both ends of every binding still name each other. Answers the records freed so, whose end is no
    // longer their stored one.
    std::set<const void*> PutBackAsStored(const std::vector<std::shared_ptr<ClsKeyInfo>>& keys,
        const std::vector<std::shared_ptr<ClsDevInfo>>& devices, const std::set<const void*>& kept);
    // The devices and keys a refresh of the records `own` (a pane's devices or keys) leaves bound as they
    // are: both ends of every binding that an act done for another record made after an act done for one
    // of `own` had changed either end. The refresh puts back what its own records did, not what a later
    // act of another record took over.
    std::set<const void*> KeptOverRefresh(const std::set<const void*>& own) const;
    // After a key pane read its keys back from their rows: a key bound to a device changed since it was
    // stored takes that device's code, type and address again, as the device's save carries them
    // (CarryToKey). Reading the keys back takes back what was done to the keys, not the devices' own edits,
    // which the keys had followed: no key is left naming a code or type its device no longer holds, and a
    // later save of the keys writes the binding as the device's save will.
    void FollowChangedDevices(const std::vector<std::shared_ptr<ClsKeyInfo>>& keys);
    // A key list's refresh: both ends of every binding the keys take part in go back as stored, the keys
    // are read back from their rows, and each then follows its still-edited device (FollowChangedDevices).
    // A binding a later act done for another record made over what the keys had done stays, and the keys
    // kept, or freed as naming a record kept with another binding, are not read back: the refresh takes
    // back only what the pane did.
    void RefreshKeys(const std::vector<std::shared_ptr<ClsKeyInfo>>& keys);
    // The records binding acts paired with the given ones are no longer theirs to follow: the records were
    // written or put back as stored, both ends of every act through them with them.
    static void ForgetPartners(ClsControlInfo& controller, const std::set<const void*>& records);

    // ---- taking a try back
    // The record's binding end as it is now (a key's code, address, type and the text a binding act gave
    // it, a device's key loop, panel and number), with its modified flag: calling the answer puts them back exactly. For an edit that
    // binds on its way to the value meant (a grid cell typed digit by digit), and takes back what it
    // did on the way.
    static std::function<void()> EndOf(const std::shared_ptr<ClsDevInfo>& device);
    static std::function<void()> EndOf(const std::shared_ptr<ClsKeyInfo>& key);

    // ---- many binds at once
    // Keeps an index of the ends from here on, so that finding the devices that name a key and the keys
    // that name a device looks at a few records instead of every record of the controller: for a run of
    // many binds on a large controller (an import). It holds while the ends change only through this
    // binding and records are only added (added loops, devices, panels and keys are taken in as they are
    // counted); a controller keeping one flat list is searched whole.
    void IndexEnds();

    // ---- checking
    struct Disagreement {
        enum class Kind {
            KeyMissing, // the device names a key the controller lacks
            KeyNamesAnother, // the device names a key that does not name it
            DeviceNamesAnother, // the key names a device that does not name it
            KeyShared, // another device names the same key
        };
        Kind kind = Kind::KeyMissing;
        std::shared_ptr<ClsDevInfo> device;
        std::shared_ptr<ClsKeyInfo> key;
    };
    // Every end that names another end not naming it back, devices first (in loop and device order), then
    // keys; empty when every binding agrees.
    std::vector<Disagreement> Disagreements() const;

private:
    // One binding act, done for `by` (nullptr: for no record): the records it changes are noted with it.
    // Acts started within an act are part of it.
    class Act
    {
    public:
        Act(HandKeyBinding& keeper, const void* by);
        ~Act();
        Act(const Act&) = delete;
        Act& operator=(const Act&) = delete;

    private:
        HandKeyBinding& m_keeper;
        bool m_outer = false;
    };
    // The device and the key were bound to each other by the act under way.
    void noteBound(const ClsDevInfo& device, const ClsKeyInfo& key);

    // Bind's work; `everyKeyNaming` false frees of the other keys naming the device only `former`.
    bool bind(ClsDevInfo& device, ClsKeyInfo& key, const ClsKeyInfo* former, bool everyKeyNaming);
    void setDeviceEnd(ClsDevInfo& device, int loop, int panel, int key);
    void freeDeviceEnd(ClsDevInfo& device) { setDeviceEnd(device, 0, 0, 0); }
    void freeKeyEnd(ClsKeyInfo& key) { freeKeyEnd(key, FreeKeyType()); }
    void freeKeyEnd(ClsKeyInfo& key, int type);
    // A key the device's reading took the device away from gives up the device's text, or the text a binding
    // act gave it; a text of its own stays.
    void dropDeviceText(const ClsDevInfo& device, ClsKeyInfo& key);
    bool onFirstLoop(const ClsDevInfo& device) const;
    // The device and the key were bound to or freed from each other: a refresh of one reaches the other.
    void notePartners(const ClsDevInfo& device, const ClsKeyInfo& key);

    // Every device whose end names the key, in the order of Devices(); every key whose end names the
    // device, in the order of Keys(); every device the key's end names, in the order of Devices().
    std::vector<std::shared_ptr<ClsDevInfo>> devicesNaming(const ClsKeyInfo& key) const;
    std::vector<std::shared_ptr<ClsKeyInfo>> keysNaming(const ClsDevInfo& device) const;
    std::vector<std::shared_ptr<ClsDevInfo>> devicesNamedBy(const ClsKeyInfo& key) const;

    struct EndIndex;
    // The index with the records added since its last use taken in; nullptr when none is kept.
    EndIndex* endIndex() const;
    // A record's end changed: the index finds it under its new end too.
    void noteEnd(const ClsDevInfo& device) const;
    void noteEnd(const ClsKeyInfo& key) const;

    ClsControlInfo& m_controller;
    bool m_flat = false;
    std::shared_ptr<EndIndex> m_index;
    bool m_inAct = false;
    std::uint64_t m_act = 0;
    const void* m_actBy = nullptr;
};
