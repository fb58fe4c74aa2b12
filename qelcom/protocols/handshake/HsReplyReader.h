#pragma once

// Bounds-checked reading of a panel's reply: every position is tested against the bytes that arrived,
// so a short reply is a wrong reply and never a read outside the receive buffer.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qelcom::hs
{

class HsReplyReader
{
public:
    explicit HsReplyReader(std::span<const uint8_t> reply)
        : m_reply(reply)
    {
    }

    std::size_t Size() const { return m_reply.size(); }
    // True when positions 0..count-1 arrived.
    bool Covers(std::size_t count) const { return m_reply.size() >= count; }
    // The byte at `index`, or `fallback` when it did not arrive.
    uint8_t At(std::size_t index, uint8_t fallback = 0) const
    {
        return index < m_reply.size() ? m_reply[index] : fallback;
    }
    // True when the byte at `index` arrived and equals `value`.
    bool Is(std::size_t index, uint8_t value) const
    {
        return index < m_reply.size() && m_reply[index] == value;
    }
    // Bytes first..first+count-1; empty when they did not all arrive.
    std::span<const uint8_t> Bytes(std::size_t first, std::size_t count) const
    {
        if (first > m_reply.size() || count > m_reply.size() - first)
            return {};
        return m_reply.subspan(first, count);
    }

private:
    std::span<const uint8_t> m_reply;
};

} // namespace qelcom::hs
