#pragma once

#include <cstdint>

namespace timing
{

// Millisecond tick counter and sleep, the two time services the protocol code uses.
// TickCount() behaves like the system tick count: milliseconds in an unsigned 32-bit
// counter that wraps to 0 after about 49.7 days, so intervals are always taken with
// TicksSince() (modulo 2^32), never by comparing two tick values directly.
class IClock
{
public:
    virtual ~IClock() = default;

    virtual uint32_t TickCount() const = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    // True when ticks follow the real time, so a caller may block on a device for a span of ticks
    // instead of sleeping through the clock.
    virtual bool IsRealTime() const { return true; }
};

// Milliseconds from `start` to `now`, correct across one wrap of the counter.
constexpr uint32_t TicksSince(uint32_t start, uint32_t now)
{
    return now - start;
}

// True once at least `timeoutMs` milliseconds have passed from `start` to `now`.
constexpr bool HasElapsed(uint32_t start, uint32_t now, uint32_t timeoutMs)
{
    return TicksSince(start, now) >= timeoutMs;
}

// The process-wide real clock (a SteadyClock).
IClock& SystemClock();

} // namespace timing
