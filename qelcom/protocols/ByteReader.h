#pragma once

// Bounds-checked reading of the bytes a panel sent. Every position is tested against the bytes that
// arrived: a position outside them reads as the fallback (0) and marks the reader failed, so a decoder
// reads the positions it needs and then asks Ok() once. A panel's reply never makes a decoder read
// outside the receive buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qelcom
{

class ByteReader
{
public:
    explicit ByteReader(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    std::size_t Size() const { return m_bytes.size(); }
    // True when positions 0..count-1 arrived.
    bool Covers(std::size_t count) const { return m_bytes.size() >= count; }
    // True when positions first..first+count-1 arrived.
    bool Covers(std::size_t first, std::size_t count) const
    {
        return first <= m_bytes.size() && count <= m_bytes.size() - first;
    }
    // The byte at `index`; `fallback` and a failed reader when it did not arrive.
    uint8_t At(std::size_t index, uint8_t fallback = 0) const;
    // True when the byte at `index` arrived and equals `value` (a test, not a read: never fails).
    bool Is(std::size_t index, uint8_t value) const
    {
        return index < m_bytes.size() && m_bytes[index] == value;
    }
    // Bytes first..first+count-1; empty and a failed reader when they did not all arrive.
    std::span<const uint8_t> Bytes(std::size_t first, std::size_t count) const;
    // The same bytes as a (GBK) text, as they are.
    std::string Text(std::size_t first, std::size_t count) const;
    // False once a read reached outside the bytes.
    bool Ok() const { return !m_failed; }

private:
    std::span<const uint8_t> m_bytes;
    mutable bool m_failed = false;
};

} // namespace qelcom
