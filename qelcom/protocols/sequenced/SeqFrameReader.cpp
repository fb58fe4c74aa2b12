/*
 * Reads a frame by position with bounds checks; once a read has missed, the reader stays failed.
 */
#include "SeqFrameReader.h"

namespace qelcom::seq
{

uint8_t SeqFrameReader::At(std::size_t position)
{
    if (position >= m_frame.size()) {
        m_failed = true;
        return 0;
    }
    return m_frame[position];
}

std::string SeqFrameReader::Bytes(std::size_t first, std::size_t count)
{
    // All or nothing: a range that is only partly there gives an empty string.
    if (!Covers(first, count)) {
        m_failed = true;
        return {};
    }
    const auto part = m_frame.subspan(first, count);
    return std::string(part.begin(), part.end());
}

} // namespace qelcom::seq
