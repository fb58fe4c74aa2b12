#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qelcom::seq
{

// Reads fixed positions of a received frame. A position outside the bytes that arrived reads as 0
// and marks the reader failed, so a decoder reads what it needs and then asks Ok() once: a panel's
// reply never makes it read outside what was received.
class SeqFrameReader
{
public:
    explicit SeqFrameReader(std::span<const uint8_t> frame)
        : m_frame(frame)
    {
    }

    uint8_t At(std::size_t position);
    // The bytes first .. first + count - 1 as they are.
    std::string Bytes(std::size_t first, std::size_t count);
    bool Covers(std::size_t first, std::size_t count) const
    {
        return first <= m_frame.size() && count <= m_frame.size() - first;
    }
    bool Ok() const { return !m_failed; }
    std::size_t Size() const { return m_frame.size(); }

private:
    std::span<const uint8_t> m_frame;
    bool m_failed = false;
};

} // namespace qelcom::seq
