// The bindings that hand keys going away leave behind (the keys of one panel of a loop, or of every panel
// of a loop being deleted), and those of the devices of a deleted loop, freed inside the database
// transaction that deletes the rows.
//
// A device is freed when its stored row or its binding in memory names one of those keys: the row's
// binding columns become 0 (its other edits wait for its own save), and so does its binding in memory
// where that names one of the keys (a binding moved in the grid to a key that stays waits for the
// device's save). A key elsewhere that loses its device (the key a freed device's stored row names, or
// one that names a device of the deleted loop) is freed where its row still names that device and no
// other device row stays bound to it, in the table and in memory; so the stored key rows and device
// rows agree after the delete, whether the other edits are saved or not. Whether a key names a device is
// the binding keeper's rule, for stored rows as for records.
//
// A key moved onto a place going from a panel that stays, and not saved since, is first put back where
// it is stored.
//
// A flat key list (the 310, the gas controller) belongs to the controller, not to a loop: a loop delete
// takes none of its keys. Its keys name devices of the first loop; when the first loop goes, every key
// naming an address there is freed, as the loop that follows holds other devices at those addresses.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class ClsControlInfo;
class ClsDatabase;
class ClsDevInfo;
class ClsKeyInfo;
class ClsLoopInfo;

class BoundDeviceRelease
{
public:
    // The keys going are those of loop `loopNumber` of `controller` (of its panel `panelNumber` only,
    // when given). `deletedLoop`: the loop deleted with them, whose devices go with their rows.
    BoundDeviceRelease(ClsControlInfo& controller, int loopNumber, std::optional<int> panelNumber,
        const ClsLoopInfo* deletedLoop = nullptr);

    // Whether the loop's rows in the key table go with it (false for a flat key list).
    bool KeyRowsGoWithLoop() const { return !m_flat; }
    // The freed device bindings and keys written, in the caller's transaction; false at the first
    // statement that failed, its error in `error`.
    bool WriteRows(ClsDatabase& db, QString* error) const;
    // Once the transaction is committed, in memory, through the binding keeper: each key going is freed
    // with the device bound to it, each device of the deleted loop with the keys naming it, and a flat
    // list's keys naming the first loop when it goes (modified flags as they were: the rows were written
    // with the delete).
    void ApplyInMemory() const;

private:
    // A key moved onto a panel going from one that stays (not saved since) is held, and its row stands,
    // where it came from: the move is taken back, so that it neither goes with them nor writes a row for
    // their place later.
    void takeBackMovesIn(int loopNumber, std::optional<int> panelNumber);

    struct DeviceRow {
        int loop = 0;
        int onecode = 0;
    };
    struct KeyPlace {
        int loop = 0;
        int panel = 0;
        int key = 0;
        bool operator==(const KeyPlace&) const = default;
    };

    ClsControlInfo& m_controller;
    int m_controllerId = 0;
    bool m_flat = false;
    int m_freeKeyType = 0;
    std::vector<DeviceRow> m_freedRows;
    std::vector<KeyPlace> m_freedKeyRows;
    std::vector<std::shared_ptr<ClsKeyInfo>> m_goingKeys;
    std::vector<std::shared_ptr<ClsDevInfo>> m_goneDevices;
    // Devices that stay whose end names a key going, held or not (a panel stored in part lacks some keys).
    std::vector<std::shared_ptr<ClsDevInfo>> m_namingGoing;
};
