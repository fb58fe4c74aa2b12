/*
 * Keeps a tick count that moves only on request. Sleep records the call, advances the tick and
 * then runs the hook, which therefore sees the time after the wait.
 */
#include "ManualClock.h"

#include <utility>

namespace timing
{

ManualClock::ManualClock(uint32_t startTick)
    : m_tick(startTick)
{
}

uint32_t ManualClock::TickCount() const
{
    return m_tick.load();
}

void ManualClock::Sleep(uint32_t milliseconds)
{
    m_sleepCalls.fetch_add(1);
    m_sleptMs.fetch_add(milliseconds);
    Advance(milliseconds);
    // The hook runs on the sleeping thread, so a hook that sleeps is entered again.
    if (m_sleepHook)
        m_sleepHook(m_tick.load());
}

void ManualClock::Advance(uint32_t milliseconds)
{
    // Unsigned addition wraps modulo 2^32, as the real counter does.
    m_tick.fetch_add(milliseconds);
}

void ManualClock::SetTickCount(uint32_t tick)
{
    m_tick.store(tick);
}

uint64_t ManualClock::SleepCalls() const
{
    return m_sleepCalls.load();
}

uint64_t ManualClock::SleptMilliseconds() const
{
    return m_sleptMs.load();
}

void ManualClock::SetSleepHook(SleepHook hook)
{
    m_sleepHook = std::move(hook);
}

} // namespace timing
