// The devices bound to hand keys that are going away (the keys of one panel of a loop, or of every
// panel of a loop being deleted), freed inside the database transaction that deletes the keys.
//
// A device is freed when its stored row or its binding in memory names one of those keys: the row's
// binding columns become 0 (its other edits wait for its own save), and so does its binding in memory
// where that names one of the keys (a binding moved in the grid to a key that stays waits for the
// device's save). A key elsewhere that loses its device (the key a freed device's stored row names, or
// one that names a device of the deleted loop) is freed where its row still names that device and no
// other device row stays bound to it, in the table and in memory; so the stored key rows and device
// rows agree after the delete, whether the other edits are saved or not.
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

    // The freed device bindings and keys written, in the caller's transaction; false at the first
    // statement that failed, its error in `error`.
    bool WriteRows(ClsDatabase& db, QString* error) const;
    // Once the transaction is committed, in memory: each key going is freed with the device bound to it,
    // and each device of the deleted loop with the keys naming it (modified flags as they were: the rows
    // were written with the delete).
    void ApplyInMemory() const;

private:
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
    std::vector<DeviceRow> m_freedRows;
    std::vector<KeyPlace> m_freedKeyRows;
    std::vector<std::shared_ptr<ClsKeyInfo>> m_goingKeys;
    std::vector<std::shared_ptr<ClsDevInfo>> m_goneDevices;
};
