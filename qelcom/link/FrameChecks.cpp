/*
 * Computes the sum byte for frames to be sent, checks it in replies and converts hexadecimal
 * pairs, without keeping any state. RangeSum does the bounds check and the addition for both
 * directions; FrameSum and CheckReply add the rules of the protocol. The code tables choose the
 * reply form, so a new protocol code belongs in exactly one of them.
 */
#include "FrameChecks.h"

namespace qelcom
{

namespace
{

    constexpr int kSequencedCodes[] = { 20, 25 };
    constexpr int kHandshakeTerminatedCodes[] = { 50, 51, 55, 56, 150, 151, 155, 156, 200 };
    constexpr int kHandshakeOpenEndCodes[] = { 190, 195 };

    template <std::size_t N> bool IsOneOf(int code, const int (&codes)[N])
    {
        for (const int c : codes)
            if (c == code)
                return true;
        return false;
    }

    uint8_t Substituted(uint8_t sum)
    {
        return sum == kTerminator ? kTerminatorSubstitute : sum;
    }

    constexpr int kHexLetterOffset = 9; // 'A' + 9 has A in its low nibble, so has 'a' + 9
    constexpr int kUpperLetterBase = 'A' - 10;
    constexpr int kLowerLetterBase = 'a' - 10;

    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

} // namespace

bool RangeSum(std::span<const uint8_t> bytes, std::size_t first, std::size_t last, uint8_t& sum)
{
    sum = 0;
    // Tested before the bounds, so an empty range such as 3 to 2 succeeds with sum 0 even when
    // there are no bytes at all.
    if (first > last)
        return true;
    if (last >= bytes.size())
        return false;
    unsigned total = 0;
    for (std::size_t i = first; i <= last; ++i)
        total += bytes[i];
    // Keeps the low eight bits: 0xF0 + 0x20 = 0x110 becomes 0x10.
    sum = static_cast<uint8_t>(total);
    return true;
}

uint8_t FrameSum(std::span<const uint8_t> frame, std::size_t first, std::size_t last)
{
    uint8_t sum = 0;
    if (!RangeSum(frame, first, last, sum))
        return 0;
    return Substituted(sum);
}

bool CheckReply(int protocolCode, std::span<const uint8_t> reply, std::size_t first, std::size_t last)
{
    uint8_t sum = 0;
    if (!RangeSum(reply, first, last, sum))
        return false;
    // RangeSum has vouched only for the summed bytes, so each branch tests the position of the
    // sum, and of the end byte, before reading it.
    const std::size_t sumAt = last + 1;
    if (IsOneOf(protocolCode, kSequencedCodes))
        return sumAt < reply.size() && reply[sumAt] == sum;
    // When the bytes add up to 0xBB, the reply must go on with 0xB5 and then 0xBB.
    if (IsOneOf(protocolCode, kHandshakeTerminatedCodes))
        return sumAt + 1 < reply.size() && reply[sumAt] == Substituted(sum)
            && reply[sumAt + 1] == kTerminator;
    if (IsOneOf(protocolCode, kHandshakeOpenEndCodes))
        return sumAt < reply.size() && reply[sumAt] == Substituted(sum);
    return false;
}

bool HasReplyCheck(int protocolCode)
{
    return IsOneOf(protocolCode, kSequencedCodes) || IsHandshakeCode(protocolCode);
}

bool IsHandshakeCode(int protocolCode)
{
    return IsOneOf(protocolCode, kHandshakeTerminatedCodes) || IsOneOf(protocolCode, kHandshakeOpenEndCodes);
}

uint8_t HexPairToByte(std::string_view text)
{
    const char c0 = text.size() > 0 ? text[0] : '0';
    const char c1 = text.size() > 1 ? text[1] : '0';
    // Only the low nibble matters, since the shift and mask below drop the rest: 'A' is 0x41, plus
    // 9 is 0x4A, which ends as 0xA0. The low digit has no such mask and needs its exact value, so
    // "3F" gives 0x30 + 15 = 0x3F.
    const int high = IsDigit(c0) ? c0 : c0 + kHexLetterOffset;
    int low = 0;
    if (IsDigit(c1))
        low = c1 - '0';
    else if (c1 >= 'a' && c1 <= 'z')
        low = c1 - kLowerLetterBase;
    else
        low = c1 - kUpperLetterBase;
    return static_cast<uint8_t>(((high << 4) & 0xF0) + low);
}

} // namespace qelcom
