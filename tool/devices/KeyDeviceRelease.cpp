/*
 * Finds the device at a hand key's address, makes sure the key and the device belong together,
 * then zeroes its three binding fields and applies the modify rule.
 */
#include "KeyDeviceRelease.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "DeviceFamilyData.h"
#include "ModPublic.h"
#include "ModifyRule.h"

#include <memory>

void KeyDeviceRelease::Release(ClsControlInfo& controller, const ClsKeyInfo& key)
{
    std::shared_ptr<ClsDevInfo> bound;
    const QString address = NumberKey(key.DevAddress());
    if (DeviceFamilyData::Of(controller.ControllerType()).flatHandKeys) {
        const std::shared_ptr<ClsLoopInfo>* first = controller.loops().Item(1);
        if (!first || !*first)
            return;
        // The current loop moves to the first loop here, even when no device matches below.
        ModPublic::g_curLoop = *first;
        if (const std::shared_ptr<ClsDevInfo>* d = (*first)->Devices().Item(address);
            d && *d && (*d)->traycode() == key.KeyNum())
            bound = *d;
    } else {
        for (const std::shared_ptr<ClsLoopInfo>& loop : controller.loops()) {
            const std::shared_ptr<ClsDevInfo>* d = loop ? loop->Devices().Item(address) : nullptr;
            // Several loops can hold a device at the same address, so the device code decides
            // which one is the key's.
            if (d && *d && (*d)->DeviceNumber() == key.DeviceNumber()) {
                bound = *d;
                break;
            }
        }
    }
    if (!bound)
        return;
    bound->Settrayroad(0);
    bound->Settraynum(0);
    bound->Settraycode(0);
    ApplyModifyRule(*bound);
}
