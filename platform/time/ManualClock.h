#pragma once

#include "IClock.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace timing
{

// A clock for tests: time stands still until the test advances it or the code under test
// sleeps; Sleep(ms) returns at once after moving the clock on by ms. An optional sleep hook
// runs after each Sleep with the new tick count, so a test can let a simulated peer act
// "during" the wait. Tick reads and advances are thread-safe; set the hook before use.
class ManualClock final : public IClock
{
public:
    explicit ManualClock(uint32_t startTick = 0);

    uint32_t TickCount() const override;
    void Sleep(uint32_t milliseconds) override;
    bool IsRealTime() const override { return false; }

    void Advance(uint32_t milliseconds);
    void SetTickCount(uint32_t tick);

    // Number of Sleep calls and the milliseconds they asked for in total.
    uint64_t SleepCalls() const;
    uint64_t SleptMilliseconds() const;

    using SleepHook = std::function<void(uint32_t nowTick)>;
    void SetSleepHook(SleepHook hook);

private:
    std::atomic<uint32_t> m_tick;
    std::atomic<uint64_t> m_sleepCalls { 0 };
    std::atomic<uint64_t> m_sleptMs { 0 };
    SleepHook m_sleepHook;
};

} // namespace timing
