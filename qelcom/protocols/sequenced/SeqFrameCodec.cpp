/*
 * Builds frames and converts the byte and text fields they are made of. BuildFrame and
 * BuildReplyFrame share Envelope and differ only in how the closing sum is formed. The BCD, device
 * and panel-text conversions hand the work to the wire helpers with the options this family uses.
 */
#include "SeqFrameCodec.h"

#include "FrameChecks.h"
#include "Gbk.h"
#include "SeqConstants.h"

#include <cstdio>

namespace qelcom::seq
{

namespace
{

    std::vector<uint8_t> Envelope(
        uint8_t address, uint8_t sequence, std::span<const uint8_t> body, bool sentFrame)
    {
        std::vector<uint8_t> frame(kFrameOverhead - 1 + body.size() + 1, 0);
        frame[kAddressAt] = address;
        frame[kLengthAt] = Low8(static_cast<int>(frame.size()));
        frame[kSequenceAt] = sequence;
        std::copy(body.begin(), body.end(), frame.begin() + kCommandAt);
        // Index of the last byte the sum covers. Address, length, sequence and body must be in
        // place before the sum is taken, as it counts them all.
        const std::size_t last = frame.size() - 2;
        frame.back() = sentFrame ? FrameSum(frame, 0, last) : PlainSum(std::span(frame).first(last + 1));
        return frame;
    }

} // namespace

uint8_t FromBcd(uint8_t value)
{
    return Low8(wire::BcdValue(value));
}

uint8_t UploadAddress(uint8_t id)
{
    return Low8(id + kUploadOffset);
}
uint8_t AckByte(uint8_t id)
{
    return Low8(id + kAckOffset);
}
uint8_t DataAddress(uint8_t id)
{
    return Low8(id + kDataOffset);
}
uint8_t LongPollAddress(uint8_t id)
{
    // The ID goes in as BCD here: 12 gives 0x12 + 0x20 = 0x32, while UploadAddress gives 0x0C +
    // 0x20 = 0x2C.
    return Low8(Bcd(id) + kUploadOffset);
}
uint8_t ShortPollByte(uint8_t id)
{
    return Low8(Bcd(id) + kShortPollOffset);
}

std::vector<uint8_t> BuildFrame(uint8_t address, uint8_t sequence, std::span<const uint8_t> body)
{
    return Envelope(address, sequence, body, true);
}

std::vector<uint8_t> BuildReplyFrame(uint8_t address, uint8_t sequence, std::span<const uint8_t> body)
{
    return Envelope(address, sequence, body, false);
}

uint8_t PlainSum(std::span<const uint8_t> bytes)
{
    uint8_t sum = 0;
    // The end index is inclusive, so an empty span needs its own case: size() - 1 would wrap
    // around.
    RangeSum(bytes, 0, bytes.empty() ? 0 : bytes.size() - 1, sum);
    return bytes.empty() ? 0 : sum;
}

std::vector<uint8_t> DeviceBytes(std::string_view text, std::size_t count)
{
    // "*" stands for the digit A in device texts; read as it is it would give a wrong nibble.
    return wire::HexPairBytes(text, count, true);
}

int DecimalValue(std::string_view text, std::size_t first, std::size_t count)
{
    return wire::LeadingDecimal(text, first, count);
}

std::array<uint8_t, 14> EncodePanelText(std::string_view gbk)
{
    return wire::PackPanelText(gbk);
}

std::string DecodePanelText(std::span<const uint8_t> pairs)
{
    return wire::UnpackPanelText(pairs);
}

std::array<uint8_t, 32> TitleField(std::string_view gbk)
{
    std::array<uint8_t, kTitleBytes> out {};
    const std::string title = codepage::CutGbk(gbk, kTitleBytes);
    std::copy(title.begin(), title.end(), out.begin());
    // "AB" gives A, B, 0x00 and then A up to the end. A title of 31 bytes leaves room for the zero
    // alone, one of 32 not even for that.
    if (!title.empty() && title.size() < kTitleBytes) {
        for (std::size_t i = title.size() + 1; i < kTitleBytes; ++i)
            out[i] = static_cast<uint8_t>(title[0]);
    }
    return out;
}

} // namespace qelcom::seq
