// The devices of a controller's first loop (its loops collection's item 1 by position) as the hand
// keys of the 310 family bind to them; the controller drivers implement it over their loop records.
#pragma once

#include <QString>
#include <optional>

class FirstLoopDevices
{
public:
    struct Device {
        QString DeviceNumber;
        int DeviceType = 0;
    };
    virtual ~FirstLoopDevices() = default;
    // The first device in collection order whose one-code is `oneCode`.
    virtual std::optional<Device> FirstWithOneCode(int oneCode) const = 0;
    // The device kept under the key "key" & `oneCode`.
    virtual std::optional<Device> Keyed(int oneCode) const = 0;
    // The first device in collection order whose DeviceNumber is `deviceNumber` and whose own end names
    // key `keyNumber` of the flat key list, with its one-code.
    struct Named {
        int oneCode = 0;
        Device device;
    };
    virtual std::optional<Named> NamingKey(const QString& deviceNumber, int keyNumber) const = 0;
};
