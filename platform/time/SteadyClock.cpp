#include "SteadyClock.h"

#include <chrono>
#include <thread>

namespace timing
{

uint32_t SteadyClock::TickCount() const
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    // Keep the low 32 bits: the counter wraps like the system tick count.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void SteadyClock::Sleep(uint32_t milliseconds)
{
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

IClock& SystemClock()
{
    static SteadyClock clock;
    return clock;
}

} // namespace timing
