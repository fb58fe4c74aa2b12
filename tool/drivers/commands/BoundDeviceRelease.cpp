#include "BoundDeviceRelease.h"

#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "PanelContext.h"

BoundDeviceRelease::BoundDeviceRelease(
    const LoopCollection& loops, int loopNumber, std::optional<int> panelNumber, const ClsLoopInfo* skipped)
{
    for (const auto& loop : loops) {
        if (!loop || loop.get() == skipped)
            continue;
        for (const auto& device : loop->Devices()) {
            if (!device || device->trayroad() != loopNumber)
                continue;
            if (panelNumber && device->traynum() != *panelNumber)
                continue;
            m_bindings.push_back(
                { device, device->trayroad(), device->traynum(), device->traycode(), device->ModifyFlag() });
        }
    }
}

bool BoundDeviceRelease::Release()
{
    for (const Binding& b : m_bindings) {
        Unbind(*b.device);
        if (!SaveChanged(*b.device))
            return false;
    }
    return true;
}

void BoundDeviceRelease::Unbind(ClsDevInfo& device)
{
    device.Settraycode(0);
    device.Settraynum(0);
    device.Settrayroad(0);
}

bool BoundDeviceRelease::SaveChanged(ClsDevInfo& device)
{
    if (device.ModifyFlag() == RecordState::kNew)
        return true;
    device.SetModifyFlag(RecordState::kModified);
    return device.Save();
}

void BoundDeviceRelease::Restore()
{
    for (const Binding& b : m_bindings) {
        b.device->Settrayroad(b.road);
        b.device->Settraynum(b.panel);
        b.device->Settraycode(b.code);
        b.device->SetModifyFlag(b.flag);
    }
}
