// Memory for the project's small records: a large project holds well over a hundred thousand devices
// and keys, each a small object made while the project loads. They are carved from large regions the
// kernel may back with huge pages, so that loading costs a few page faults instead of one per 4 KiB,
// and a released record's place is reused by the next record of its size. Regions are kept for the
// program's life (records may outlive static destruction). Requests larger than kLargest, and every
// request in a sanitizer build (so that its checks still see each record), go to operator new.
#pragma once

#include <cstddef>

class RecordArena
{
public:
    static constexpr std::size_t kLargest = 512;
    static constexpr std::size_t kAlignment = 8; // records hold pointers and integers, nothing wider

    // Never null: throws std::bad_alloc as operator new does.
    static void* Allocate(std::size_t bytes);
    // `bytes` as given to Allocate.
    static void Release(void* place, std::size_t bytes) noexcept;
    // Bytes of the regions reserved so far (resident only as far as records were made in them).
    static std::size_t Reserved();
};
