/*
 * Answers the hand keys' questions about a loop's devices by searching the loop's collection
 * afresh on each call, so later changes to that collection are seen. The view shares ownership of
 * the loop; with a null loop each query returns nullopt.
 */
#include "LoopDevicesView.h"

#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "ModPublic.h"
#include "PanelContext.h"

namespace
{

std::shared_ptr<ClsDevInfo> firstWith(ClsLoopInfo& loop, int oneCode)
{
    // The collection's order decides between devices with the same one-code: the first wins.
    for (const std::shared_ptr<ClsDevInfo>& device : loop.Devices())
        if (device && device->onecode() == oneCode)
            return device;
    return nullptr;
}

std::optional<FirstLoopDevices::Device> describe(const std::shared_ptr<ClsDevInfo>& device)
{
    if (!device)
        return std::nullopt;
    return FirstLoopDevices::Device { device->DeviceNumber(), device->DeviceType() };
}

} // namespace

LoopDevicesView::LoopDevicesView(std::shared_ptr<ClsLoopInfo> loop)
    : m_loop(std::move(loop))
{
}

std::optional<FirstLoopDevices::Device> LoopDevicesView::FirstWithOneCode(int oneCode) const
{
    return m_loop ? describe(firstWith(*m_loop, oneCode)) : std::nullopt;
}

std::optional<FirstLoopDevices::Device> LoopDevicesView::Keyed(int oneCode) const
{
    if (!m_loop)
        return std::nullopt;
    // This looks under the collection key and does not compare the device's own one-code. Item
    // gives null for an absent key, while describe handles an entry that is itself null.
    const std::shared_ptr<ClsDevInfo>* device = m_loop->Devices().Item(NumberKey(oneCode));
    return device ? describe(*device) : std::nullopt;
}

std::optional<FirstLoopDevices::Named> LoopDevicesView::NamingKey(const QString& deviceNumber, int keyNumber) const
{
    if (!m_loop)
        return std::nullopt;
    // A device of a flat key list names its key by the key number alone.
    for (const std::shared_ptr<ClsDevInfo>& device : m_loop->Devices())
        if (device && device->DeviceNumber() == deviceNumber && device->traycode() == keyNumber)
            return Named { device->onecode(), *describe(device) };
    return std::nullopt;
}
