/*
 * Checks the 32-bit millisecond arithmetic behind time-outs and the two clocks that supply the
 * ticks. Intervals are unsigned differences, so they stay right when the counter wraps once. The
 * manual clock moves by command or by Sleep, which lets a polling loop run through its whole
 * time-out without waiting.
 */
#include "IClock.h"
#include "ManualClock.h"
#include "SteadyClock.h"

#include <gtest/gtest.h>
#include <vector>

using timing::HasElapsed;
using timing::ManualClock;
using timing::TicksSince;

namespace
{

struct IntervalCase {
    const char* name;
    uint32_t start;
    uint32_t now;
    uint32_t expected;
};

// Unsigned subtraction gives the expected values: 0x00000100 - 0xFFFFFF00 is 0x200, and 9 -
// 0xFFFFFFFF is 10.
const IntervalCase kIntervals[] = {
    { "plain", 1000, 1500, 500 },
    { "zero", 42, 42, 0 },
    { "across wrap", 0xFFFFFF00u, 0x00000100u, 0x200 },
    { "ends at max", 0xFFFFFFF0u, 0xFFFFFFFFu, 0xF },
    { "starts at max", 0xFFFFFFFFu, 0x00000009u, 10 },
};

} // namespace

TEST(ClockTest, TicksSinceIsModulo32Bits)
{
    for (const auto& c : kIntervals)
        EXPECT_EQ(TicksSince(c.start, c.now), c.expected) << c.name;
}

TEST(ClockTest, HasElapsedAtTheBoundaryAndAcrossTheWrap)
{
    // The limit is inclusive: 999 ms is not enough for 1000, exactly 1000 is.
    EXPECT_FALSE(HasElapsed(1000, 1999, 1000));
    EXPECT_TRUE(HasElapsed(1000, 2000, 1000));
    // 0xFFFFFE00 + 0x300 wraps to 0x100: 768 ms passed, not "a negative time".
    EXPECT_FALSE(HasElapsed(0xFFFFFE00u, 0x00000100u, 1000));
    EXPECT_TRUE(HasElapsed(0xFFFFFE00u, 0x00000100u, 768));
}

TEST(ClockTest, ManualClockMovesOnlyWhenToldOrOnSleep)
{
    ManualClock clock(500);
    EXPECT_EQ(clock.TickCount(), 500u);
    EXPECT_EQ(clock.TickCount(), 500u);
    clock.Sleep(20);
    EXPECT_EQ(clock.TickCount(), 520u);
    clock.Advance(5);
    EXPECT_EQ(clock.TickCount(), 525u);
    clock.SetTickCount(7);
    EXPECT_EQ(clock.TickCount(), 7u);
    clock.Sleep(0);
    EXPECT_EQ(clock.TickCount(), 7u);
    // Sleep(0) counts as a call but adds no time, and Advance counts as neither: two calls, 20 ms.
    EXPECT_EQ(clock.SleepCalls(), 2u);
    EXPECT_EQ(clock.SleptMilliseconds(), 20u);
}

TEST(ClockTest, ManualClockWrapsLikeTheSystemCounter)
{
    ManualClock clock(0xFFFFFFFAu);
    const uint32_t start = clock.TickCount();
    clock.Sleep(10);
    // Six ticks take 0xFFFFFFFA to zero, and the remaining four give 4.
    EXPECT_EQ(clock.TickCount(), 4u);
    EXPECT_EQ(TicksSince(start, clock.TickCount()), 10u);
}

TEST(ClockTest, SleepHookSeesTheAdvancedTime)
{
    ManualClock clock(100);
    std::vector<uint32_t> seen;
    clock.SetSleepHook([&](uint32_t now) { seen.push_back(now); });
    clock.Sleep(1);
    clock.Sleep(9);
    // The hook runs after the time has moved: 100 + 1 is 101, then 101 + 9 is 110.
    EXPECT_EQ(seen, (std::vector<uint32_t> { 101, 110 }));
}

// A polling loop written against IClock times out after the expected number of waits when
// driven by the manual clock: the way protocol tests run reply waits without real time.
TEST(ClockTest, PollingLoopTimesOutOnManualClock)
{
    ManualClock clock(0xFFFFFFF0u);
    timing::IClock& c = clock;
    constexpr uint32_t kTimeoutMs = 50;
    constexpr uint32_t kPollMs = 1;
    const uint32_t start = c.TickCount();
    int polls = 0;
    while (!HasElapsed(start, c.TickCount(), kTimeoutMs)) {
        c.Sleep(kPollMs);
        ++polls;
    }
    // The loop crosses the wrap: 16 polls reach zero and 34 more complete the 50 ms, one poll per
    // millisecond.
    EXPECT_EQ(polls, 50);
}

TEST(ClockTest, SteadyClockNeverRunsBackwards)
{
    timing::IClock& clock = timing::SystemClock();
    uint32_t previous = clock.TickCount();
    for (int i = 0; i < 1000; ++i) {
        const uint32_t now = clock.TickCount();
        // Measured modulo 2^32, a backwards step would show as an enormous interval.
        EXPECT_LT(TicksSince(previous, now), 60'000u);
        previous = now;
    }
    clock.Sleep(0);
}
