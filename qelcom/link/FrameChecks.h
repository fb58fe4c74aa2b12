#pragma once

// Sums and hexadecimal pairs of the panel frames. Pure functions over bytes; a range that does not lie
// inside the bytes given is never read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qelcom
{

// The handshake family's end byte; no frame sum may equal it.
inline constexpr uint8_t kTerminator = 0xBB;
// What a sum of 0xBB is sent as.
inline constexpr uint8_t kTerminatorSubstitute = 0xB5;

// Sum of bytes first..last modulo 256 (0 when first > last); nothing when last lies outside.
bool RangeSum(std::span<const uint8_t> bytes, std::size_t first, std::size_t last, uint8_t& sum);

// The sum byte of a frame that is sent: bytes first..last modulo 256, 0xBB sent as 0xB5; 0 when
// first > last or the range lies outside the frame.
uint8_t FrameSum(std::span<const uint8_t> frame, std::size_t first, std::size_t last);

// True when the received bytes first..last carry a correct sum for the protocol code: the sequenced
// family (20, 25) has the plain sum at last+1; the handshake family (50, 51, 55, 56, 150, 151, 155,
// 156, 200) the sum (0xBB as 0xB5) at last+1 and 0xBB at last+2; 190 and 195 the sum at last+1 without
// the end byte. Any other code, and a reply too short for the positions tested, is false.
bool CheckReply(int protocolCode, std::span<const uint8_t> reply, std::size_t first, std::size_t last);

// True when CheckReply knows the reply form of the protocol code.
bool HasReplyCheck(int protocolCode);
// True for the handshake family's codes (50, 51, 55, 56, 150, 151, 155, 156, 190, 195, 200).
bool IsHandshakeCode(int protocolCode);

// Two hexadecimal characters as one byte, either case; a missing character counts as "0". Other
// characters give what the digit arithmetic gives (the callers hand over "*" already turned to "A").
uint8_t HexPairToByte(std::string_view text);

} // namespace qelcom
