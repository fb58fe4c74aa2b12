#include "BroadCastPanelAddress.h"

#include <cmath>

namespace
{
constexpr int kPanelsPerLoopNumber = 10;
}

BroadCastPanelAddress BroadCastPanelAddress::FromNodeNumber(int number)
{
    BroadCastPanelAddress address;
    // std::nearbyint rounds a tie to the even neighbour (the default rounding mode).
    address.m_loop = static_cast<int>(std::nearbyint(static_cast<double>(number) / kPanelsPerLoopNumber));
    address.m_panel = number % kPanelsPerLoopNumber;
    return address;
}
