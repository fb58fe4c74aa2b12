#pragma once

#include "IClock.h"

namespace timing
{

// The real clock: ticks from the monotonic clock (never jumps with the wall-clock time),
// sleeps block the calling thread.
class SteadyClock final : public IClock
{
public:
    uint32_t TickCount() const override;
    void Sleep(uint32_t milliseconds) override;
};

} // namespace timing
