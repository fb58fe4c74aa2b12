// The devices of one loop as the hand keys of the 310 family see them (FirstLoopDevices), over the
// loop record's Devices collection.
#pragma once

#include "FirstLoopDevices.h"

#include <memory>

class ClsLoopInfo;

class LoopDevicesView : public FirstLoopDevices
{
public:
    explicit LoopDevicesView(std::shared_ptr<ClsLoopInfo> loop);

    std::optional<Device> FirstWithOneCode(int oneCode) const override;
    std::optional<Device> Keyed(int oneCode) const override;
    std::optional<Named> NamingKey(const QString& deviceNumber, int keyNumber) const override;

private:
    std::shared_ptr<ClsLoopInfo> m_loop;
};
