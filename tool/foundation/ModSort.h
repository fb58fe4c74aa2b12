// Quicksort of a range of elements in place, ascending, with the element type's less-than.
#pragma once

#include <utility>
#include <vector>

namespace ModSort
{

// Sorts values[low..high] (inclusive indexes). Indexes outside the vector are clamped.
template <typename T> void QuickSort(std::vector<T>& values, long long low, long long high)
{
    if (values.empty())
        return;
    const long long last = static_cast<long long>(values.size()) - 1;
    if (low < 0)
        low = 0;
    if (high > last)
        high = last;
    if (low >= high)
        return;
    long long i = low;
    long long j = high;
    const T pivot = values[static_cast<std::size_t>((low + high) / 2)];
    while (j >= i) {
        while (i < high && values[static_cast<std::size_t>(i)] < pivot)
            ++i;
        while (j > low && pivot < values[static_cast<std::size_t>(j)])
            --j;
        if (j < i)
            break;
        std::swap(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(j)]);
        ++i;
        --j;
    }
    if (low < j)
        QuickSort(values, low, j);
    if (i < high)
        QuickSort(values, i, high);
}

} // namespace ModSort
