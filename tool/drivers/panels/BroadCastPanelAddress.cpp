/*
 * Splits a tree node's number into loop and panel, with PanelsLoop supplying the fixed loop for
 * families that share one.
 */
#include "BroadCastPanelAddress.h"

#include "ClsControlInfoDriver.h"
#include "ClsLoopInfo.h"

#include <cmath>

namespace
{
constexpr int kPanelsPerLoopNumber = 10;
}

BroadCastPanelAddress BroadCastPanelAddress::FromNodeNumber(int number, int panelsLoop)
{
    BroadCastPanelAddress address;
    // std::nearbyint rounds a tie to the even neighbour (the default rounding mode).
    address.m_loop = panelsLoop > 0
        ? panelsLoop
        : static_cast<int>(std::nearbyint(static_cast<double>(number) / kPanelsPerLoopNumber));
    // The panel never depends on panelsLoop: number 13 with panelsLoop 5 gives loop 5, panel 3,
    // and without it loop 1, panel 3.
    address.m_panel = number % kPanelsPerLoopNumber;
    return address;
}

int BroadCastPanelAddress::PanelsLoop(ClsControlInfoDriver& driver)
{
    if (!driver.Shape().panelsOnLoopOne)
        return 0;
    const std::shared_ptr<ClsLoopInfo>* first = driver.loops().Item(1);
    return first && *first ? (*first)->LoopNumber() : 0;
}
