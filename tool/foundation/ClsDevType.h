// One entry of the device-type catalogue (a row of the table DeviceType).
#pragma once

#include <QString>
#include <cstdint>

class ClsDevType
{
public:
    std::int16_t mDeviceTypeID = 0;
    QString mDeviceTypeName; // name under the older national standard
    QString mDeviceTypenewName; // name under the newer national standard, possibly empty
    std::int16_t mImageID = 0; // icon number: Data/devico/NN.ico
    std::int16_t mProcessType = 0;
};
