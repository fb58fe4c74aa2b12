/*
 * Checks memory places handed out by byte count, first on one thread, then on four, and finally
 * beneath shared records. Release takes the same byte count that was given to Allocate, so the
 * threaded test stores each pointer together with its size. Allocate, Release and Reserved are
 * static and their state outlasts a single test, so Reserved is compared with a reading from the
 * same test and not with a fixed number.
 */
#include "RecordAllocator.h"
#include "RecordArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{

// A null pointer would pass this check, so callers test for null separately.
bool aligned(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % RecordArena::kAlignment == 0;
}

// Sizes inside the arena's classes, at their edges and above its largest.
TEST(RecordArenaTest, EverySizeGivesAnAlignedWritablePlaceAndAReleasedPlaceIsReused)
{
    for (const std::size_t bytes : { std::size_t { 1 }, std::size_t { 16 }, std::size_t { 17 }, std::size_t { 120 },
             RecordArena::kLargest, RecordArena::kLargest + 1, std::size_t { 4096 } }) {
        SCOPED_TRACE(bytes);
        void* first = RecordArena::Allocate(bytes);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(aligned(first));
        std::memset(first, 0xA5, bytes);
        RecordArena::Release(first, bytes);
        void* again = RecordArena::Allocate(bytes);
        // Above kLargest, or while nothing is reserved, the address of the second place is left
        // open.
        if (bytes <= RecordArena::kLargest && RecordArena::Reserved() > 0) {
            EXPECT_EQ(again, first); // the released place is the next one of its size
        }
        RecordArena::Release(again, bytes);
    }
}

// Threads making records together get places that never overlap; after all are released, making as
// many again reserves no more memory.
TEST(RecordArenaTest, ThreadsGetSeparatePlacesAndReleasedPlacesServeTheNextRound)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 20000;
    const std::size_t sizes[] = { 24, 104, 120, 200 };
    // Sized before the threads start; thread t appends only to list t, so no lock is needed.
    std::vector<std::vector<std::pair<unsigned char*, std::size_t>>> made(kThreads);
    const auto makeAll = [&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&made, &sizes, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    const std::size_t bytes = sizes[static_cast<std::size_t>(i) % std::size(sizes)];
                    auto* p = static_cast<unsigned char*>(RecordArena::Allocate(bytes));
                    // Fills with 1 to 4 according to the thread; a place given to two threads
                    // would end up holding the wrong byte for one of them.
                    std::memset(p, t + 1, bytes);
                    made[static_cast<std::size_t>(t)].emplace_back(p, bytes);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
    };
    makeAll();
    for (int t = 0; t < kThreads; ++t)
        for (const auto& [p, bytes] : made[static_cast<std::size_t>(t)])
            for (std::size_t i = 0; i < bytes; ++i)
                ASSERT_EQ(p[i], t + 1) << "a place was handed to two threads";

    // Read while all 80000 places are still out, so it covers the full demand of one round.
    const std::size_t reserved = RecordArena::Reserved();
    for (auto& list : made) {
        // The main thread releases places that finished threads allocated, and new threads ask for
        // them next, so reuse has to work across threads.
        for (const auto& [p, bytes] : list)
            RecordArena::Release(p, bytes);
        // Without this the second round would append to the old pointers and the last loop would
        // release those twice.
        list.clear();
    }
    makeAll();
    EXPECT_EQ(RecordArena::Reserved(), reserved);
    for (auto& list : made)
        for (const auto& [p, bytes] : list)
            RecordArena::Release(p, bytes);
}

// Counts its living objects in an int owned by the test, which must outlive every record.
struct Tracked : std::enable_shared_from_this<Tracked> {
    explicit Tracked(int& alive, int value)
        : alive(alive)
        , value(value)
    {
        ++alive;
    }
    ~Tracked() { --alive; }
    int& alive;
    int value;
};

// A record made in the arena behaves as one from make_shared: its arguments, shared_from_this, weak
// references and its destructor.
TEST(RecordArenaTest, MakeRecordGivesAnOrdinarySharedRecord)
{
    int alive = 0;
    std::weak_ptr<Tracked> weak;
    {
        const std::shared_ptr<Tracked> record = MakeRecord<Tracked>(alive, 7);
        EXPECT_EQ(record->value, 7);
        EXPECT_EQ(alive, 1);
        // Works only if the shared pointer was tied to the enable_shared_from_this base when the
        // record was made.
        EXPECT_EQ(record->shared_from_this(), record);
        weak = record;
        EXPECT_FALSE(weak.expired());
    }
    // The weak reference still holds the control block here, while the object itself is already
    // destroyed.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(alive, 0);
}

} // namespace
