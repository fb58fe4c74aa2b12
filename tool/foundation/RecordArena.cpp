#include "RecordArena.h"

#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPassThrough = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kPassThrough = true;
#else
constexpr bool kPassThrough = false;
#endif
#else
constexpr bool kPassThrough = false;
#endif

constexpr std::size_t kClasses = RecordArena::kLargest / RecordArena::kAlignment;
constexpr std::size_t kHugePage = std::size_t { 2 } << 20;
// Reserved address space per region; only the pages records are made in become resident.
constexpr std::size_t kRegion = std::size_t { 32 } << 20;
// What a thread takes from the region at a time, so that threads making records together take the
// region's lock once per chunk, not once per record.
constexpr std::size_t kChunk = std::size_t { 64 } << 10;

struct FreeList {
    std::mutex mutex;
    void* head = nullptr; // each free place holds the next one
    std::atomic<std::size_t> count { 0 };
};

struct Shared {
    std::mutex regionMutex;
    char* next = nullptr;
    char* end = nullptr;
    std::size_t reserved = 0;
    std::array<FreeList, kClasses> free;
};

Shared& shared()
{
    static Shared* const s = new Shared; // never destroyed, see the header
    return *s;
}

struct ThreadChunk {
    char* next = nullptr;
    char* end = nullptr;
};
thread_local ThreadChunk t_chunk;

// A region aligned to the huge page size, marked for huge pages where the kernel offers them.
char* reserveRegion()
{
    const std::size_t length = kRegion + kHugePage;
    void* raw = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + kRegion;
    if (start + length > tail)
        munmap(reinterpret_cast<void*>(tail), start + length - tail);
    auto* region = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(region, kRegion, MADV_HUGEPAGE); // a hint: without it the region works with small pages
#endif
    return region;
}

// A fresh chunk for this thread from the current region (a new region when it is used up).
void refill(ThreadChunk& chunk)
{
    Shared& s = shared();
    const std::lock_guard lock(s.regionMutex);
    if (static_cast<std::size_t>(s.end - s.next) < kChunk) {
        char* region = reserveRegion();
        if (!region)
            throw std::bad_alloc();
        s.next = region;
        s.end = region + kRegion;
        s.reserved += kRegion;
    }
    chunk.next = s.next;
    chunk.end = s.next + kChunk;
    s.next += kChunk;
}

} // namespace

void* RecordArena::Allocate(std::size_t bytes)
{
    if (kPassThrough || bytes == 0 || bytes > kLargest)
        return ::operator new(bytes);
    const std::size_t index = (bytes - 1) / kAlignment;
    const std::size_t size = (index + 1) * kAlignment;

    FreeList& list = shared().free[index];
    if (list.count.load(std::memory_order_acquire) > 0) {
        const std::lock_guard lock(list.mutex);
        if (void* place = list.head) {
            list.head = *static_cast<void**>(place);
            list.count.fetch_sub(1, std::memory_order_relaxed);
            return place;
        }
    }
    ThreadChunk& chunk = t_chunk;
    if (static_cast<std::size_t>(chunk.end - chunk.next) < size)
        refill(chunk); // the rest of the old chunk stays unused
    void* place = chunk.next;
    chunk.next += size;
    return place;
}

void RecordArena::Release(void* place, std::size_t bytes) noexcept
{
    if (!place)
        return;
    if (kPassThrough || bytes == 0 || bytes > kLargest) {
        ::operator delete(place);
        return;
    }
    FreeList& list = shared().free[(bytes - 1) / kAlignment];
    const std::lock_guard lock(list.mutex);
    *static_cast<void**>(place) = list.head;
    list.head = place;
    list.count.fetch_add(1, std::memory_order_release);
}

std::size_t RecordArena::Reserved()
{
    Shared& s = shared();
    const std::lock_guard lock(s.regionMutex);
    return s.reserved;
}
