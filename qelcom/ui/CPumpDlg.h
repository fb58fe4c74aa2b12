#pragma once

// Lets the messages that wait for the thread's windows run: painting, the test window's poll timer,
// user input. Used between the records of a batch transfer and after a refused download.

#include "IClock.h"

#include <cstdint>

namespace qelcom
{

class CPumpDlg
{
public:
    // Dispatches every event already waiting, once.
    static void PumpOnce();
    // Dispatches events until `milliseconds` have passed on the clock.
    static void PumpMessages(timing::IClock& clock, uint32_t milliseconds);
};

} // namespace qelcom
