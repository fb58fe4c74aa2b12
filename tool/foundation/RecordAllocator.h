// The allocator that puts a record (with its shared count) in the record arena, and the make function
// the record factories use in place of std::make_shared.
#pragma once

#include "RecordArena.h"

#include <cstddef>
#include <memory>
#include <utility>

template <typename T> class RecordAllocator
{
public:
    using value_type = T;

    RecordAllocator() noexcept = default;
    template <typename U> RecordAllocator(const RecordAllocator<U>& /*other*/) noexcept { }

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= RecordArena::kAlignment, "the arena aligns to 8 bytes");
        return static_cast<T*>(RecordArena::Allocate(n * sizeof(T)));
    }
    void deallocate(T* place, std::size_t n) noexcept { RecordArena::Release(place, n * sizeof(T)); }

    template <typename U> bool operator==(const RecordAllocator<U>& /*other*/) const noexcept { return true; }
};

template <typename T, typename... Args> std::shared_ptr<T> MakeRecord(Args&&... args)
{
    return std::allocate_shared<T>(RecordAllocator<T> {}, std::forward<Args>(args)...);
}
