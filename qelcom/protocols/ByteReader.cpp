/*
 * Turns an out-of-range read into a fallback or empty value plus a failure mark that stays set,
 * with Text relying on the range test in Bytes.
 */
#include "ByteReader.h"

namespace qelcom
{

uint8_t ByteReader::At(std::size_t index, uint8_t fallback) const
{
    if (index >= m_bytes.size()) {
        m_failed = true;
        return fallback;
    }
    return m_bytes[index];
}

std::span<const uint8_t> ByteReader::Bytes(std::size_t first, std::size_t count) const
{
    // Covers subtracts instead of adding, so a huge count cannot wrap around and pass.
    if (!Covers(first, count)) {
        m_failed = true;
        return {};
    }
    return m_bytes.subspan(first, count);
}

std::string ByteReader::Text(std::size_t first, std::size_t count) const
{
    const auto part = Bytes(first, count);
    return std::string(part.begin(), part.end());
}

} // namespace qelcom
