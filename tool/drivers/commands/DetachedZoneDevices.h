// The devices a zone delete moved to zone 0, with the zone each had, kept per controller until the
// controller is saved. A zone refresh that brings a stored zone back gives its devices their zone
// again, so that the next save does not store them in zone 0; a device refresh that reads a device's
// row back, still naming the deleted zone, keeps the device in zone 0.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ClsDevInfo;

class DetachedZoneDevices
{
public:
    // Records `device`, just moved out of `zoneNumber` to zone 0; `flagBefore` is its modified flag
    // before the move.
    void Keep(const std::shared_ptr<ClsDevInfo>& device, int zoneNumber, int flagBefore);
    // Gives every recorded device still in zone 0 whose deletion is not final and whose zone
    // `zoneIsBack` answers true its zone back, with its modified flag as before the delete when the
    // device is as the delete left it, else marked modified (an edit or a save since) so that the next
    // save stores the zone; those devices are forgotten. A zone the refresh did not bring back exists
    // no more: its deletion is final.
    void Restore(const std::function<bool(int zoneNumber)>& zoneIsBack);
    // `device` was just read back from its stored row: if it is a recorded device, the row names the
    // zone the delete took it out of and the controller has no zone of that number (`zoneExists`
    // answers false; a zone made again with that number may hold it), it is moved to zone 0 again,
    // modified as the delete left it, so that the grid, the records and the next save agree. True when
    // it was moved.
    bool DetachAgain(ClsDevInfo& device, const std::function<bool(int zoneNumber)>& zoneExists) const;
    // The zones were saved: the deletions are final (no refresh gives those zones their devices back),
    // and the devices stay recorded until they are stored in zone 0.
    void MakeFinal();
    // The controller was saved: its devices are stored in zone 0.
    void Forget() { m_devices.clear(); }

    // A recorded device still in zone 0: its place and the zone the delete took it out of.
    struct Moved {
        int loopNumber = 0;
        int onecode = 0;
        int zoneNumber = 0;
    };
    // Every recorded device still alive and still in zone 0, so that a zone save can store zone 0 for
    // it also where a zone of its old number was made again since.
    std::vector<Moved> StillInZoneZero() const;

private:
    // What a device holds that the user may change, as the delete left it.
    struct Fields {
        QString deviceNumber;
        QString description;
        QString deviceTypeName;
        int deviceType = 0;
        int zoneNumber = 0;
        int devProperty = 0;
        int trayroad = 0;
        int traynum = 0;
        int traycode = 0;
        int timeLapse = 0;
        int imageId = 0;
        bool registered = false;
        int modifyFlag = 0;
        bool operator==(const Fields&) const = default;
    };
    static Fields FieldsOf(const ClsDevInfo& device);

    struct Detached {
        std::weak_ptr<ClsDevInfo> device;
        int zoneNumber = 0;
        int flagBefore = 0;
        Fields left;
        bool final = false; // the zones were saved since the delete
    };
    std::vector<Detached> m_devices;
};
