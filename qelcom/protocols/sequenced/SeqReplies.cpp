/*
 * Decodes the panel's data frames into definitions and texts. Each decoder limits the reply to its
 * data bytes, checks that the bytes it needs are there and only then writes its output, so on
 * false the caller's object is unchanged. Descriptions sent as panel pairs go through
 * DecodePanelText; the others are taken as plain bytes.
 */
#include "SeqReplies.h"

#include "ByteReader.h"
#include "SeqConstants.h"
#include "SeqFrameCodec.h"

#include <cstdio>

namespace qelcom::seq
{

namespace
{

    constexpr std::size_t kTextRoom = 16;

    // Positions in the panel's data frames (byte 3 is the first data byte).
    constexpr std::size_t kSysMachineAt = 3, kSysLinkageAt = 4, kSysLoopAt = 5, kSysDeviceAt = 6,
                          kSysRepeaterAt = 7, kSysNodeAt = 8, kSysEquationAt = 9, kSysBranchAt = 10;
    constexpr std::size_t kDev20DeviceAt = 5, kDev20PropAt = 9, kDev20TextAt = 10;
    constexpr std::size_t kDev25AddressAt = 4, kDev25LoopAt = 5, kDev25TypeAt = 6, kDev25PropAt = 7,
                          kDev25TextAt = 8;
    constexpr std::size_t kMultiDeviceAt = 4, kMultiPropAt = 8, kMultiTextAt = 9;
    constexpr std::size_t kKeyCodeAt = 4, kKeyZoneAt = 5, kKeyKindAt = 6;
    constexpr std::size_t kStationDeviceAt = 4, kStation20TextAt = 9, kStation25TextAt = 4;
    constexpr std::size_t kTelBroadDeviceAt = 4;

    // The reply as far as its length byte reaches; nothing when the length byte is missing or too small
    // for a frame.
    std::span<const uint8_t> Framed(std::span<const uint8_t> reply)
    {
        if (reply.size() <= kLengthAt || reply[kLengthAt] < kFrameOverhead)
            return {};
        // A reply cut short keeps what arrived: with a length byte of 12 and 9 bytes received, 9
        // are kept and DataPart leaves positions 0 to 7.
        return reply.first(std::min<std::size_t>(reply[kLengthAt], reply.size()));
    }

    // Sum position of a framed reply: the bytes that carry data end before it.
    std::span<const uint8_t> DataPart(std::span<const uint8_t> reply)
    {
        const auto framed = Framed(reply);
        // An empty reply is passed on as it is, since size() - 1 would wrap around.
        return framed.empty() ? framed : framed.first(framed.size() - 1);
    }

    // Reads byte by byte through the caller's reader, so the result may be used only after that
    // reader's Ok() has been asked.
    std::array<uint8_t, kPanelTextBytes> PanelPairs(ByteReader& r, std::size_t first)
    {
        std::array<uint8_t, kPanelTextBytes> pairs {};
        for (std::size_t i = 0; i < pairs.size(); ++i)
            pairs[i] = r.At(first + i);
        return pairs;
    }

    // Four bytes as hexadecimal digits, the last one included, unlike the device text of
    // DecodeTelBroad.
    std::string FourHex(ByteReader& r, std::size_t first)
    {
        const uint8_t bytes[] = { r.At(first), r.At(first + 1), r.At(first + 2), r.At(first + 3) };
        return HexText(bytes);
    }

} // namespace

bool DecodeSystemData(std::span<const uint8_t> reply, SystemData& out)
{
    ByteReader r(DataPart(reply));
    SystemData data;
    data.machineType = r.At(kSysMachineAt);
    data.linkageFlag = r.At(kSysLinkageAt);
    data.totalLoop = r.At(kSysLoopAt);
    data.totalDev = r.At(kSysDeviceAt);
    data.totalRepeater = r.At(kSysRepeaterAt);
    data.totalNode = r.At(kSysNodeAt);
    data.totalEquNormal = r.At(kSysEquationAt);
    data.totalBranch = r.At(kSysBranchAt);
    data.totalEquGas = 0;
    if (!r.Ok())
        return false;
    // Must come before the assignment below, which would overwrite the caller's old value.
    data.totalMulKz = out.totalMulKz; // not carried by the reply
    out = data;
    return true;
}

bool DecodeDevice20(std::span<const uint8_t> reply, DeviceDefinition& out)
{
    ByteReader r(DataPart(reply));
    const std::string device = FourHex(r, kDev20DeviceAt);
    const uint8_t prop = r.At(kDev20PropAt);
    const auto pairs = PanelPairs(r, kDev20TextAt);
    if (!r.Ok())
        return false;
    out.device = device;
    out.prop = prop;
    out.description = DecodePanelText(pairs);
    return true;
}

bool DecodeDevice25(std::span<const uint8_t> reply, DeviceDefinition& out)
{
    ByteReader r(DataPart(reply));
    char text[kTextRoom];
    // The frame has the address ahead of the loop, the text has the loop first: bytes 5, 2, 12
    // from position 4 give "00200512". Three bytes print as nine digits at most, so the buffer is
    // large enough.
    std::snprintf(
        text, sizeof text, "%03d%03d%02d", r.At(kDev25LoopAt), r.At(kDev25AddressAt), r.At(kDev25TypeAt));
    const uint8_t prop = r.At(kDev25PropAt);
    std::string description = r.Text(kDev25TextAt, kDevice25UploadDescriptionBytes);
    if (!r.Ok())
        return false;
    out.device = text;
    out.prop = prop;
    out.description = std::move(description);
    return true;
}

// The same fields as in DecodeDevice20, each one byte earlier in the frame.
bool DecodeMultiKz(std::span<const uint8_t> reply, MultiKzPoint& out)
{
    ByteReader r(DataPart(reply));
    const std::string device = FourHex(r, kMultiDeviceAt);
    const uint8_t prop = r.At(kMultiPropAt);
    const auto pairs = PanelPairs(r, kMultiTextAt);
    if (!r.Ok())
        return false;
    out.device = device;
    out.prop = prop;
    out.description = DecodePanelText(pairs);
    return true;
}

// Code 20 needs the key code alone. Code 25 writes the zone before the code, although the frame
// has the code first: code 7, zone 3 and the device kind give "00300700".
bool DecodeManualKey(std::span<const uint8_t> reply, int protocol, std::string& keyText)
{
    ByteReader r(DataPart(reply));
    char text[kTextRoom];
    if (protocol == kCode20) {
        std::snprintf(text, sizeof text, "%03d", r.At(kKeyCodeAt));
    } else {
        const uint8_t kind = r.At(kKeyKindAt);
        // A kind other than these three is printed as its own number.
        const unsigned type = kind == kKeyKindZone ? kKeyTypeZone
            : kind == kKeyKindDevice               ? 0u
            : kind == kKeyKindSilence              ? kKeyTypeSilence
                                                   : kind;
        std::snprintf(text, sizeof text, "%03u%03u%02u", unsigned { r.At(kKeyZoneAt) },
            unsigned { r.At(kKeyCodeAt) }, type);
    }
    if (!r.Ok())
        return false;
    keyText = text;
    return true;
}

// Byte 8, between the device and the text, is not read.
bool DecodeStation20(std::span<const uint8_t> reply, TextPair& out)
{
    ByteReader r(DataPart(reply));
    const std::string device = FourHex(r, kStationDeviceAt);
    const auto pairs = PanelPairs(r, kStation20TextAt);
    if (!r.Ok())
        return false;
    out.device = device;
    out.description = DecodePanelText(pairs);
    return true;
}

// Gives no device, unlike DecodeStation20: the text starts at position 4, where that reply has its
// device bytes.
bool DecodeStation25(std::span<const uint8_t> reply, std::string& description)
{
    ByteReader r(DataPart(reply));
    std::string text = r.Text(kStation25TextAt, kShortTextBytes);
    if (!r.Ok())
        return false;
    description = std::move(text);
    return true;
}

bool DecodeZone(std::span<const uint8_t> reply, std::string& description)
{
    const auto data = DataPart(reply);
    // The text has no fixed length and runs up to the sum. Exactly kPayloadAt data bytes still
    // count as a reply, with an empty description.
    if (data.size() < kPayloadAt)
        return false;
    description.assign(data.begin() + kPayloadAt, data.end());
    return true;
}

bool DecodeTelBroad(std::span<const uint8_t> reply, std::string& device)
{
    ByteReader r(DataPart(reply));
    const auto bytes = r.Bytes(kTelBroadDeviceAt, kDeviceBytes);
    // Has to come before first<4>(), which requires a span of at least four bytes.
    if (!r.Ok())
        return false;
    device = wire::DeviceText(bytes.first<4>(), wire::LastPair::Decimal, false);
    return true;
}

} // namespace qelcom::seq
