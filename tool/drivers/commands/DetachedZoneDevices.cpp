/*
 * Remembers devices through weak pointers, so a record never keeps a device alive. Each record
 * pairs the old zone and flag with a snapshot of the device's fields, and later calls compare the
 * live device with them. Restore rebuilds the list and drops what is settled, while the other
 * lookups leave it untouched.
 */
#include "DetachedZoneDevices.h"

#include "ClsDevInfo.h"
#include "ModPublic.h"
#include "PanelContext.h"

// Call this after the device has its zone 0 and new modified flag: the snapshot is taken here, and
// Restore treats any later difference as an edit.
void DetachedZoneDevices::Keep(const std::shared_ptr<ClsDevInfo>& device, int zoneNumber, int flagBefore)
{
    if (device)
        m_devices.push_back({ device, zoneNumber, flagBefore, FieldsOf(*device) });
}

void DetachedZoneDevices::Restore(const std::function<bool(int zoneNumber)>& zoneIsBack)
{
    std::vector<Detached> kept;
    for (Detached& detached : m_devices) {
        const std::shared_ptr<ClsDevInfo> device = detached.device.lock();
        if (!device)
            continue;
        // Once final, a record stays final even if a zone with the same number appears later,
        // because the callback is no longer asked.
        if (detached.final || !zoneIsBack(detached.zoneNumber)) {
            detached.final = true;
            kept.push_back(std::move(detached));
            continue;
        }
        // A device the user has since put in another zone keeps it.
        if (device->ZoneNumber() != 0)
            continue;
        // Compared before SetZoneNumber, since the snapshot includes the zone: a device from zone
        // 5 was recorded with 0 and would differ once set to 5.
        const bool unchanged = FieldsOf(*device) == detached.left;
        device->SetZoneNumber(detached.zoneNumber);
        if (unchanged) {
            device->SetModifyFlag(detached.flagBefore);
            continue;
        }
        // An edit made since the delete stays to be saved; a device saved since (in zone 0) is to be
        // saved again with its zone.
        if (device->ModifyFlag() == RecordState::kUnchanged) {
            device->SetModifyFlag(RecordState::kModified);
            ModPublic::g_bModified = true;
        }
    }
    m_devices = std::move(kept);
}

bool DetachedZoneDevices::DetachAgain(ClsDevInfo& device, const std::function<bool(int zoneNumber)>& zoneExists) const
{
    for (const Detached& detached : m_devices) {
        // Matches by object identity; the first record of the device decides the result.
        if (detached.device.lock().get() != &device)
            continue;
        if (device.ZoneNumber() != detached.zoneNumber || zoneExists(detached.zoneNumber))
            return false;
        device.SetZoneNumber(0);
        device.SetModifyFlag(detached.left.modifyFlag);
        ModPublic::g_bModified = true;
        return true;
    }
    return false;
}

void DetachedZoneDevices::MakeFinal()
{
    for (Detached& detached : m_devices)
        detached.final = true;
}

std::vector<DetachedZoneDevices::Moved> DetachedZoneDevices::StillInZoneZero() const
{
    std::vector<Moved> moved;
    for (const Detached& detached : m_devices) {
        const std::shared_ptr<ClsDevInfo> device = detached.device.lock();
        if (device && device->ZoneNumber() == 0)
            moved.push_back({ device->LoopNumber(), device->onecode(), detached.zoneNumber });
    }
    return moved;
}

// A field left out here would make its edit look unchanged, and Restore could then put back a flag
// that hides it from the next save.
DetachedZoneDevices::Fields DetachedZoneDevices::FieldsOf(const ClsDevInfo& device)
{
    Fields f;
    f.deviceNumber = device.DeviceNumber();
    f.description = device.Description();
    f.deviceTypeName = device.DeviceTypeName();
    f.deviceType = device.DeviceType();
    f.zoneNumber = device.ZoneNumber();
    f.devProperty = device.DevProperty();
    f.trayroad = device.trayroad();
    f.traynum = device.traynum();
    f.traycode = device.traycode();
    f.timeLapse = device.TimeLapse();
    f.imageId = device.ImageID();
    f.registered = device.RegisteredFlag();
    f.modifyFlag = device.ModifyFlag();
    return f;
}
