#include "SeqFrameCodec.h"

#include "FrameChecks.h"
#include "Gbk.h"
#include "SeqConstants.h"

#include <cstdio>

namespace qelcom::seq
{

namespace
{

    constexpr int kDecimalBase = 10;
    constexpr int kNibbleBase = 16;
    constexpr uint8_t kGbRowCellBase = 0xA0; // GB2312 row/cell = byte - 0xA0
    constexpr uint8_t kGbFirstByte = 0xA1;
    constexpr uint8_t kSingleByteLimit = 0x80;
    constexpr uint8_t kBlank = ' ';
    constexpr uint8_t kUnmappable = '?';
    constexpr std::size_t kHexPairLength = 2;

    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    std::vector<uint8_t> Envelope(
        uint8_t address, uint8_t sequence, std::span<const uint8_t> body, bool sentFrame)
    {
        std::vector<uint8_t> frame(kFrameOverhead - 1 + body.size() + 1, 0);
        frame[kAddressAt] = address;
        frame[kLengthAt] = Low8(static_cast<int>(frame.size()));
        frame[kSequenceAt] = sequence;
        std::copy(body.begin(), body.end(), frame.begin() + kCommandAt);
        const std::size_t last = frame.size() - 2;
        frame.back() = sentFrame ? FrameSum(frame, 0, last) : PlainSum(std::span(frame).first(last + 1));
        return frame;
    }

} // namespace

uint8_t Low8(int value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

uint8_t Bcd(int value)
{
    return Low8((value / kDecimalBase) * kNibbleBase + value % kDecimalBase);
}

uint8_t FromBcd(uint8_t value)
{
    return Low8((value / kNibbleBase) * kDecimalBase + value % kNibbleBase);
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
    unsigned total = 0;
    for (const uint8_t b : bytes)
        total += b;
    return Low8(static_cast<int>(total));
}

std::vector<uint8_t> DeviceBytes(std::string_view text, std::size_t count)
{
    std::vector<uint8_t> bytes(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * kHexPairLength;
        if (at >= text.size())
            continue;
        // "*" stands for the digit A in device texts; read as it is it would give a wrong nibble.
        std::string pair(text.substr(at, kHexPairLength));
        for (char& c : pair)
            if (c == '*')
                c = 'A';
        bytes[i] = HexPairToByte(pair);
    }
    return bytes;
}

int DecimalValue(std::string_view text, std::size_t first, std::size_t count)
{
    if (first >= text.size())
        return 0;
    const std::string_view part = text.substr(first, count);
    int value = 0;
    for (const char c : part) {
        if (!IsDigit(c))
            break;
        value = value * kDecimalBase + (c - '0');
    }
    return value;
}

std::string HexText(std::span<const uint8_t> bytes)
{
    std::string text;
    char pair[3];
    for (const uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned>(b));
        text += pair;
    }
    return text;
}

std::array<uint8_t, 14> EncodePanelText(std::string_view gbk)
{
    const std::string text = codepage::PadGbk(gbk, kPanelTextBytes);
    std::array<uint8_t, kPanelTextBytes> out {};
    std::size_t at = 0;
    for (std::size_t c = 0; c < kPanelChars; ++c) {
        uint8_t first = 0;
        uint8_t second = kBlank;
        if (at < text.size()) {
            const auto b1 = static_cast<uint8_t>(text[at]);
            if (b1 < kSingleByteLimit) {
                second = b1;
                at += 1;
            } else if (at + 1 < text.size()) {
                const auto b2 = static_cast<uint8_t>(text[at + 1]);
                if (b1 >= kGbFirstByte && b2 >= kGbFirstByte) {
                    first = Bcd(b1 - kGbRowCellBase);
                    second = Bcd(b2 - kGbRowCellBase);
                } else {
                    second = kUnmappable;
                }
                at += 2;
            } else {
                second = kUnmappable; // a lead byte without its second byte
                at += 1;
            }
        }
        out[c * 2] = first;
        out[c * 2 + 1] = second;
    }
    return out;
}

std::string DecodePanelText(std::span<const uint8_t> pairs)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const uint8_t a = pairs[i];
        const uint8_t b = pairs[i + 1];
        if (a != 0) {
            text += static_cast<char>(Low8(FromBcd(a) + kGbRowCellBase));
            text += static_cast<char>(Low8(FromBcd(b) + kGbRowCellBase));
        } else {
            text += static_cast<char>(b);
        }
    }
    return text;
}

std::string RawField(std::string_view gbk, std::size_t width)
{
    return codepage::FitGbk(gbk, width);
}

std::array<uint8_t, 32> TitleField(std::string_view gbk)
{
    std::array<uint8_t, kTitleBytes> out {};
    const std::string title = codepage::CutGbk(gbk, kTitleBytes);
    std::copy(title.begin(), title.end(), out.begin());
    if (!title.empty() && title.size() < kTitleBytes) {
        for (std::size_t i = title.size() + 1; i < kTitleBytes; ++i)
            out[i] = static_cast<uint8_t>(title[0]);
    }
    return out;
}

} // namespace qelcom::seq
