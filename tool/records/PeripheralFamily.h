// Which family of peripheral record variants serves a controller type: the 310 variants for the 310
// and NB4600 controllers, the 4600 variants for the 4600 controllers, the 740 variants for the 740,
// 7400 and TS4600 controllers.
#pragma once

enum class PeripheralFamily { Va310, En740, Ch4600 };

inline PeripheralFamily PeripheralFamilyOf(int controllerType)
{
    constexpr int kType310 = 20;
    constexpr int kType310Networked = 220;
    constexpr int kTypeNB4600 = 300;
    constexpr int kType4600 = 190;
    constexpr int kType4600Batch = 193;
    constexpr int kType4600New = 290;
    switch (controllerType) {
    case kType310:
    case kType310Networked:
    case kTypeNB4600:
        return PeripheralFamily::Va310;
    case kType4600:
    case kType4600Batch:
    case kType4600New:
        return PeripheralFamily::Ch4600;
    default:
        return PeripheralFamily::En740;
    }
}
