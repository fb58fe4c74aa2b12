#include "BroadCastPanelAddress.h"

#include <cmath>

namespace
{
constexpr int kPanelsPerLoopNumber = 10;
constexpr int kLoopOne = 1;
}

BroadCastPanelAddress BroadCastPanelAddress::FromNodeNumber(int number, bool panelsOnLoopOne)
{
    BroadCastPanelAddress address;
    // std::nearbyint rounds a tie to the even neighbour (the default rounding mode).
    address.m_loop = panelsOnLoopOne
        ? kLoopOne
        : static_cast<int>(std::nearbyint(static_cast<double>(number) / kPanelsPerLoopNumber));
    address.m_panel = number % kPanelsPerLoopNumber;
    return address;
}
