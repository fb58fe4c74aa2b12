/*
 * Builds the frames sent to a handshake-family panel and reads its replies. Builders put their
 * fields in place and call SealFrame last, because the checksum covers those fields; the clear,
 * title and request frames go without it. Parsers check a reply before they decode it, so a
 * rejected one returns kResultWrongReply and leaves the output untouched. The upload of a record
 * mirrors its download, so an offset or conversion changed in one has to change in the other.
 */
#include "HsFrames.h"

#include "ByteReader.h"
#include "FrameChecks.h"
#include "Gbk.h"
#include "HsWire.h"
#include "ResultCodes.h"

#include <algorithm>

namespace qelcom::hs
{

namespace
{

    constexpr int kCenturyYear = 2000;
    constexpr uint8_t kCenturyByte = 0x20;
    constexpr int kMonths = 12;
    constexpr int kHours = 24;
    constexpr int kMinutes = 60;
    constexpr int kHundred = 100;
    constexpr uint8_t kAutoBit = 0x80;
    constexpr uint8_t kManualBit = 0x40;
    constexpr uint8_t kSpurtBit = 0x20;
    constexpr uint8_t kStateLimitForHighHeader = 5;
    constexpr uint8_t kMonitorRecordFlag = 1; // byte 9 of a code-200 device frame
    constexpr uint8_t kTelephoneFlag = 1; // byte 9 of a telephone-key frame
    constexpr std::size_t kDeviceBytesAt = 4;
    constexpr std::size_t kDescriptionAt = 10;
    // A reply opens with one tag byte where a sent definition has two header bytes, so the same
    // field sits one place earlier: the device at 3 instead of 4, the description at 9 instead of
    // 10.
    constexpr std::size_t kReplyDeviceAt = 3;
    constexpr std::size_t kReplyDescriptionAt = 9;
    constexpr int kByteShift = 256;
    constexpr uint8_t kNoTypeByte = 0xFF; // the type byte of a slot that holds no device

    bool IsLeap(int year)
    {
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    }

    int DaysIn(int year, int month)
    {
        static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        if (month == 2 && IsLeap(year))
            return 29;
        return kDays[month - 1];
    }

    // Bytes that a builder does not set stay zero, and several builders count on that for unused
    // fields.
    Frame WithHeader(std::size_t length, uint8_t h0, uint8_t h1)
    {
        Frame frame(length, 0);
        frame[0] = h0;
        frame[1] = h1;
        return frame;
    }

    void Put(Frame& frame, std::size_t at, std::span<const uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), frame.begin() + static_cast<std::ptrdiff_t>(at));
    }

    std::size_t DefinitionFrameLength(const CodeTraits& traits)
    {
        return traits.longFrames ? kLongDefinitionFrame : kShortDefinitionFrame;
    }

    // Reply checks shared by the definition uploads: length, sum and end byte, tag.
    bool ReplyFrameOk(const CodeTraits& traits, const ByteReader& reader, std::size_t length, uint8_t tag,
        std::span<const uint8_t> reply)
    {
        // The length comes first so that the later tests read inside the reply. The sum starts
        // after the tag and stops before the checksum and end byte, hence 1 and length - 3.
        return reader.Covers(length) && CheckReply(traits.code, reply, 1, length - 3) && reader.Is(0, tag);
    }

    // A panel answers a slot that holds nothing with every device byte 0xFF.
    bool EmptySlot(std::span<const uint8_t, 4> bytes)
    {
        return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; });
    }

    // The device text of a reply. The download writes the type pair as a decimal number under every
    // code, so it is read back as one: a type of 10 or more keeps its value. The empty answer, and a
    // type byte 0xFF (which no download writes), keep their hexadecimal form (`emptyForm`) under every
    // code, so that they read as naming no device and never as a device of type 255 or 55. The
    // digit A shows as '*', as the downloads take it.
    std::string SlotDeviceText(std::span<const uint8_t> bytes, LastPair emptyForm)
    {
        const std::span<const uint8_t, 4> four = bytes.first<4>();
        const bool namesNoType = EmptySlot(four) || four.back() == kNoTypeByte;
        return DeviceBytesToText(four, namesNoType ? emptyForm : LastPair::Decimal, true);
    }

    // The device text of a manual key or a multi-line point; the empty slot reads "FFFFFFff".
    std::string KeyDeviceText(std::span<const uint8_t> bytes)
    {
        return SlotDeviceText(bytes, LastPair::Lower);
    }

} // namespace

// The frame must already have its full length, with the last two bytes free. In a 47-byte frame
// the sum covers bytes 2 to 44 and goes to 45, and the end byte goes to 46. The two header bytes
// are not summed.
void SealFrame(Frame& frame)
{
    const std::size_t last = frame.size() - 3;
    frame[last + 1] = FrameSum(frame, 2, last);
    frame[last + 2] = kTerminator;
}

// Convert a state once: 0 and 1 trade places, so a second pass would turn 0 back into 0.
uint8_t WireState(uint8_t state)
{
    switch (state) {
    case 0:
        return 1;
    case 1:
        return 0;
    case 2:
        return 5;
    case 3:
        return 6;
    default:
        return state;
    }
}

Frame StateFrame(const CodeTraits& traits, std::string_view device, uint8_t state)
{
    // The limit applies to the state as given, not to its wire value. Under the monitoring unit
    // state 3 goes out as 6 with the ordinary header, while state 6 goes out as 6 with the high
    // one.
    const bool high = traits.monitorUnit && state > kStateLimitForHighHeader;
    Frame frame = high ? WithHeader(kStateFrame, kHdrStateHigh, kHdrStateHigh)
                       : WithHeader(kStateFrame, kHdrState0, kHdrState1);
    // State frames take the type pair as decimal under code 51 alone, the same split that
    // RecordDeviceText makes for event records. The definition frames write it as decimal under
    // every code.
    const DeviceBytes bytes = DeviceTextToBytes(device, { true, traits.code == 51 });
    Put(frame, 2, bytes);
    frame[6] = WireState(state);
    SealFrame(frame);
    return frame;
}

Frame ControllerStateFrame(uint8_t canAuto, uint8_t canManual, uint8_t canSpurt)
{
    Frame frame = WithHeader(kSingleValueFrame, kHdrControllerState, kHdrControllerState);
    uint8_t flags = 0;
    if (canAuto != 0)
        flags |= kAutoBit;
    if (canManual != 0)
        flags |= kManualBit;
    if (canSpurt != 0)
        flags |= kSpurtBit;
    frame[2] = flags;
    SealFrame(frame);
    return frame;
}

// The month test has to come before DaysIn, which indexes its table with the month. The year
// counts from 2000, so 24 means 2024 and accepts 29 February, while 23 does not.
bool ValidClock(uint8_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute)
{
    if (month < 1 || month > kMonths || hour >= kHours || minute >= kMinutes || day < 1)
        return false;
    return day <= DaysIn(kCenturyYear + year, month);
}

Frame ClockFrame(const CodeTraits& traits, uint8_t year, uint8_t month, uint8_t day, uint8_t hour,
    uint8_t minute, int seconds)
{
    Frame frame = WithHeader(kClockFrame, kHdrClock, kHdrClock);
    // Both layouts fill bytes 2 to 7. For 15 March 2024, 10:30 the monitoring unit gets 24 03 15
    // 10 30 and the seconds, the others 20 24 03 15 10 30 without seconds.
    if (traits.monitorUnit) {
        const uint8_t fields[] = { Bcd(year), Bcd(month), Bcd(day), Bcd(hour), Bcd(minute), Bcd(seconds) };
        Put(frame, 2, fields);
    } else {
        const uint8_t fields[] = { kCenturyByte, Bcd(year), Bcd(month), Bcd(day), Bcd(hour), Bcd(minute) };
        Put(frame, 2, fields);
    }
    SealFrame(frame);
    return frame;
}

Frame ClearControllerFrame()
{
    // These three bytes are complete as they stand; SealFrame would write a sum over the second
    // one.
    return Frame { kHdrClear0, kHdrClear1, kTerminator };
}

Frame DelayFrame(uint8_t delay)
{
    Frame frame = WithHeader(kSingleValueFrame, kHdrDelay, kHdrDelay);
    frame[2] = delay;
    SealFrame(frame);
    return frame;
}

Frame DeviceFrame(const CodeTraits& traits, const DeviceFrameArgs& args)
{
    const std::size_t length = DefinitionFrameLength(traits);
    Frame frame = WithHeader(length, kHdrDefinition, kHdrDefinition);
    frame[2] = LoopByte(args.loop, traits);
    // Unlike the loop, the address is not BCD: loop 12 goes out as 0x12, address 12 as 0x0C.
    frame[3] = args.address;
    // A device text shows the digit A as '*'; read literally it would put a wrong device on the panel.
    Put(frame, kDeviceBytesAt, DeviceTextToBytes(args.device, { true, true }));
    // Code 200 has the property at 8 and the flag at 9, the others have 0 at 8 and the property at
    // 9. ParseDeviceReply chooses between 7 and 8 in the same way.
    frame[8] = traits.monitorUnit ? args.prop : 0;
    frame[9] = traits.monitorUnit ? kMonitorRecordFlag : args.prop;
    std::size_t trays = 0;
    if (traits.longFrames) {
        Put(frame, kDescriptionAt, RawDescription(args.description));
        trays = kDescriptionAt + kRawDescriptionBytes;
    } else {
        Put(frame, kDescriptionAt, PackDescription(args.description, traits.monitorUnit));
        trays = kDescriptionAt + kPackedBytes;
    }
    frame[trays] = Bcd(args.trayRoad);
    frame[trays + 1] = Bcd(args.trayNo);
    frame[trays + 2] = Bcd(args.trayCode);
    SealFrame(frame);
    return frame;
}

// Group 2, key 5 gives the key byte (2 - 1) * 64 + 5 = 69. The caller has to make sure the value
// fits, since only its low 8 bits are kept. Everything between the device and the checksum stays
// zero.
Frame ManualKeyFrame(
    const CodeTraits& traits, uint8_t loop, uint8_t group, uint8_t key, std::string_view device)
{
    Frame frame = WithHeader(DefinitionFrameLength(traits), kHdrDefinition, kHdrDefinition);
    frame[2] = LoopByte(loop, traits);
    frame[3] = ManualKeyByte(group, key);
    Put(frame, kDeviceBytesAt, DeviceTextToBytes(device, { true, true }));
    SealFrame(frame);
    return frame;
}

// The short frame and the packed description without display codes are used whatever the protocol
// code; the traits affect the loop byte alone. Group 2, key 5 is 2 * 16 + 5 = 37.
Frame MultiKzFrame(const CodeTraits& traits, uint8_t loop, uint8_t group, uint8_t key, uint8_t prop,
    std::string_view device, std::string_view description)
{
    Frame frame = WithHeader(kShortDefinitionFrame, kHdrDefinition, kHdrDefinition);
    frame[2] = LoopByte(loop, traits);
    frame[3] = MultiKzKeyByte(group, key);
    Put(frame, kDeviceBytesAt, DeviceTextToBytes(device, { true, true }));
    frame[8] = 0;
    frame[9] = prop;
    Put(frame, kDescriptionAt, PackDescription(description, false));
    SealFrame(frame);
    return frame;
}

Frame TelBroadFrame(const CodeTraits& traits, uint8_t loop, uint8_t group, uint8_t key,
    std::string_view device, bool broadcast)
{
    Frame frame = WithHeader(kShortDefinitionFrame, kHdrDefinition, kHdrDefinition);
    frame[2] = LoopByte(loop, traits);
    frame[3] = TelBroadKeyByte(group, key);
    const DeviceBytes bytes = DeviceTextToBytes(device, { true, true });
    // The type pair of the text is dropped. Byte 7 follows the broadcast choice instead, so the
    // type in the text has no effect.
    Put(frame, kDeviceBytesAt, std::span<const uint8_t>(bytes).first(3));
    frame[7] = broadcast ? kBroadcastType : kTelephoneType;
    frame[8] = 0;
    frame[9] = broadcast ? 0 : kTelephoneFlag;
    SealFrame(frame);
    return frame;
}

// The zone goes out twice: byte 3 keeps its low 8 bits, so 300 becomes 44, and bytes 4 and 5 carry
// decimal digits, so 123 gives 0x30 and 0x12. The long frame is used under any code.
Frame ZoneFrame(int16_t zone, std::string_view description)
{
    Frame frame = WithHeader(kLongDefinitionFrame, kHdrDefinition, kHdrDefinition);
    frame[2] = kZoneFrameMark;
    frame[3] = static_cast<uint8_t>(zone);
    const auto number = ZoneNumberBytes(zone);
    frame[4] = number[0];
    frame[5] = number[1];
    frame[6] = 0;
    frame[7] = kZoneFrameType;
    Put(frame, kDescriptionAt, RawDescription(description));
    SealFrame(frame);
    return frame;
}

// A title that fills the frame or exceeds it is cut to the frame's length and has no ending zero.
// No header, sum or end byte is added.
Frame TitleFrame(std::string_view title)
{
    // A shorter title ends with a zero byte; the rest of the frame stays zero.
    Frame frame(kTitleFrame, 0);
    const std::size_t n = std::min(title.size(), kTitleFrame);
    std::copy_n(title.begin(), n, frame.begin());
    return frame;
}

Frame FormulaFrame(uint8_t kind, bool first, std::span<const uint8_t> bytes)
{
    Frame frame { kHdrFormula, kHdrFormula, kind };
    if (first)
        frame.push_back(kFormulaFirst);
    frame.push_back(kFormulaStart);
    frame.insert(frame.end(), bytes.begin(), bytes.end());
    frame.push_back(kFormulaEnd);
    // Makes room for SealFrame, which would otherwise write the sum and end byte over the last
    // formula byte and kFormulaEnd.
    frame.push_back(0);
    frame.push_back(0);
    SealFrame(frame);
    return frame;
}

Frame ClearingFrame(uint8_t kind, uint8_t mark)
{
    // The empty formula is two units of four code bytes and a separator, with the mark as the
    // first separator and zero as the second. The mark depends on the protocol code, as
    // ClearingMark gives it.
    const uint8_t empty[] = { 0, 0, 0, 0, mark, 0, 0, 0, 0, 0 };
    return FormulaFrame(kind, true, empty);
}

Frame GlyphFrame(uint8_t zone, uint8_t position, std::span<const uint8_t, 32> glyph)
{
    Frame frame = WithHeader(kGlyphFrame, kHdrGlyph, kHdrGlyph);
    frame[2] = Bcd(zone);
    frame[3] = Bcd(position);
    Put(frame, 4, glyph);
    SealFrame(frame);
    return frame;
}

Frame Request(uint8_t id, uint8_t command, uint8_t p1, uint8_t p2)
{
    return Frame { id, command, p1, p2 };
}

// Hundreds first: index 1234 gives 0x12 and 0x34. The index has to stay within 0 to 9999 for both
// halves to fit two digits.
std::array<uint8_t, 2> FormulaIndexBytesD(int index)
{
    return { Bcd(index / kHundred), Bcd(index % kHundred) };
}

// One BCD byte holds the index, so its range is 0 to 99. The leading zero is what
// ParseFormulaReplyF looks for in byte 1.
std::array<uint8_t, 2> FormulaIndexBytesF(int index)
{
    return { 0, Bcd(index) };
}

// Byte 0 is kAckAccepted in a refusal too, so byte 1 decides. A short reply or a wrong end byte
// gives Other, not Refused.
Ack JudgeAck(std::span<const uint8_t> reply)
{
    const ByteReader reader(reply);
    if (!reader.Covers(kAckLength) || !reader.Is(0, kAckAccepted) || !reader.Is(2, kTerminator))
        return Ack::Other;
    if (reader.Is(1, kAckAccepted))
        return Ack::Accepted;
    if (reader.Is(1, kAckRefused))
        return Ack::Refused;
    return Ack::Other;
}

std::size_t DefinitionReplyLength(const CodeTraits& traits)
{
    return traits.longFrames ? kLongDefinitionReply : kShortDefinitionReply;
}

long ParseDeviceReply(const CodeTraits& traits, std::span<const uint8_t> reply, uint8_t loopByte,
    uint8_t address, DeviceDefinition& out)
{
    const ByteReader reader(reply);
    const std::size_t length = DefinitionReplyLength(traits);
    // Loop and address have to match the request, or the answer for another device would be stored
    // as this one. loopByte is compared unconverted, so it must already have its wire form.
    if (!ReplyFrameOk(traits, reader, length, kTagDevice, reply) || !reader.Is(1, loopByte)
        || !reader.Is(2, address))
        return kResultWrongReply;
    DeviceDefinition d = out; // under 200 the tray number and code are not read
    // The type pair comes back as the decimal number the download wrote; the empty slot "FFFFFFFF".
    // A device reads back as it was sent: the '*' that the download turned into the digit A shows again.
    d.device = SlotDeviceText(reader.Bytes(kReplyDeviceAt, 4), LastPair::Upper);
    d.prop = traits.monitorUnit ? reader.At(7) : reader.At(8);
    std::size_t trays = 0;
    if (traits.longFrames) {
        d.description = TextUpToZero(reader.Bytes(kReplyDescriptionAt, kRawDescriptionBytes));
        trays = kReplyDescriptionAt + kRawDescriptionBytes;
    } else {
        d.description
            = UnpackDescription(reader.Bytes(kReplyDescriptionAt, kPackedBytes), traits.monitorUnit);
        trays = kReplyDescriptionAt + kPackedBytes;
    }
    d.trayRoad = static_cast<int16_t>(BcdValue(reader.At(trays)));
    if (!traits.monitorUnit) {
        d.trayNo = static_cast<int16_t>(BcdValue(reader.At(trays + 1)));
        d.trayCode = static_cast<int16_t>(BcdValue(reader.At(trays + 2)));
    }
    out = std::move(d);
    return kResultSuccess;
}

long ParseManualKeyReply(
    const CodeTraits& traits, std::span<const uint8_t> reply, uint8_t loop, uint8_t keyByte, std::string& out)
{
    const ByteReader reader(reply);
    const std::size_t length = DefinitionReplyLength(traits);
    if (!ReplyFrameOk(traits, reader, length, kTagManualKey, reply) || !reader.Is(1, loop)
        || !reader.Is(2, keyByte))
        return kResultWrongReply;
    out = KeyDeviceText(reader.Bytes(kReplyDeviceAt, 4));
    return kResultSuccess;
}

long ParseMultiKzReply(const CodeTraits& traits, std::span<const uint8_t> reply, uint8_t loop,
    uint8_t keyByte, MultiKzPoint& out)
{
    const ByteReader reader(reply);
    if (!ReplyFrameOk(traits, reader, kShortDefinitionReply, kTagMultiKz, reply) || !reader.Is(1, loop)
        || !reader.Is(2, keyByte))
        return kResultWrongReply;
    MultiKzPoint point;
    point.device = KeyDeviceText(reader.Bytes(kReplyDeviceAt, 4));
    point.prop = reader.At(8);
    point.description = UnpackDescription(reader.Bytes(kReplyDescriptionAt, kPackedBytes), false);
    out = std::move(point);
    return kResultSuccess;
}

long ParseTelBroadReply(
    const CodeTraits& traits, std::span<const uint8_t> reply, uint8_t loop, uint8_t keyByte, std::string& out)
{
    const ByteReader reader(reply);
    if (!ReplyFrameOk(traits, reader, kShortDefinitionReply, kTagTelBroad, reply) || !reader.Is(1, loop)
        || !reader.Is(2, keyByte))
        return kResultWrongReply;
    // The type byte stays hexadecimal here, unlike in the other key uploads: TelBroadFrame writes
    // a type constant there, not a decimal number from the text.
    out = DeviceBytesToText(reader.Bytes(kReplyDeviceAt, 4).first<4>(), LastPair::Lower, true);
    return kResultSuccess;
}

long ParseZoneReply(const CodeTraits& traits, std::span<const uint8_t> reply, int16_t zone, std::string& out)
{
    const ByteReader reader(reply);
    // Byte 2 counts zones from 0, so 4 answers for zone 5. The addition is done as int and does
    // not wrap: byte 255 matches zone 256, the highest that can match.
    if (!ReplyFrameOk(traits, reader, kLongDefinitionReply, kTagDevice, reply)
        || !reader.Is(1, kZoneRequestMark) || reader.At(2) + 1 != zone)
        return kResultWrongReply;
    // The 8 bytes may end inside a character: its first half is left out, not handed on as a broken one.
    out = codepage::DropTrailingLeadByte(
        TextUpToZero(reader.Bytes(kZoneReplyTextFirst, kZoneReplyTextBytes)));
    return kResultSuccess;
}

long ParseSystemData(const CodeTraits& traits, std::span<const uint8_t> reply, SystemData& out)
{
    const ByteReader reader(reply);
    if (!ReplyFrameOk(traits, reader, kSystemDataReply, kTagSystemData, reply))
        return kResultWrongReply;
    constexpr int16_t kBranchTotal = 255;
    SystemData data = out; // the tenth total is not written by this family
    data.machineType = reader.At(3);
    data.linkageFlag = reader.At(4);
    data.totalBranch = kBranchTotal;
    data.totalLoop = reader.At(6);
    // Low part first, in base 100: 45 then 3 gives 345. The largest result, 255 + 100 * 255 =
    // 25755, still fits int16_t.
    data.totalDev = static_cast<int16_t>(reader.At(7) + kHundred * reader.At(8));
    data.totalRepeater = static_cast<int16_t>(reader.At(9) + kHundred * reader.At(10));
    data.totalNode = reader.At(11);
    // The low part comes first here too, but as BCD: 0x45 at 12 and 0x03 at 13 give 345.
    data.totalEquNormal = static_cast<int16_t>(kHundred * BcdValue(reader.At(13)) + BcdValue(reader.At(12)));
    data.totalEquGas = static_cast<int16_t>(kHundred * BcdValue(reader.At(15)) + BcdValue(reader.At(14)));
    out = data;
    return kResultSuccess;
}

long ParseCurrentReply(int protocolCode, std::span<const uint8_t> reply, long& current)
{
    const ByteReader reader(reply);
    if (!reader.Covers(kCurrentReply) || !CheckReply(protocolCode, reply, 1, 4) || !reader.Is(0, kTagCurrent))
        return kResultWrongReply;
    current = reader.At(3) * kByteShift + reader.At(4);
    return kResultSuccess;
}

long ParseFormulaReplyD(std::span<const uint8_t> reply, uint8_t formulaType, std::array<uint8_t, 2> index,
    const RelationBytes& marks, std::string& out)
{
    const ByteReader reader(reply);
    constexpr std::size_t kFirstFormulaByte = 3;
    constexpr std::size_t kTrailer = 2; // checksum and end byte
    if (!reader.Covers(kFirstFormulaByte))
        return kResultWrongReply;
    // Either the type byte or the echoed index is enough, so a reply with another first byte still
    // passes when both index bytes match.
    const bool accepted = reader.Is(0, formulaType) || (reader.Is(1, index[0]) && reader.Is(2, index[1]));
    if (!accepted)
        return kResultWrongReply;
    std::span<const uint8_t> bytes;
    // Keeps the subtraction from wrapping below zero on 3 or 4 bytes; such a reply counts as an
    // empty formula. A 10-byte reply leaves bytes 3 to 7, which is one code and its separator.
    if (reply.size() >= kFirstFormulaByte + kTrailer)
        bytes = reply.subspan(kFirstFormulaByte, reply.size() - kTrailer - kFirstFormulaByte);
    out = DecodeFormulaD(bytes, marks);
    return kResultSuccess;
}

long ParseFormulaReplyF(
    std::span<const uint8_t> reply, uint8_t formulaType, std::array<uint8_t, 2> index, std::string& out)
{
    const ByteReader reader(reply);
    // The formula starts one byte later than in the D reply, so an accepted reply of fewer than 6
    // bytes gives an empty text.
    constexpr std::size_t kFirstFormulaByte = 4;
    constexpr std::size_t kTrailer = 2;
    if (!reader.Covers(3))
        return kResultWrongReply;
    const bool accepted = reader.Is(0, formulaType) || (reader.Is(1, 0) && reader.Is(2, index[1]));
    // The length test above also guarantees that back() has a byte to read.
    if (!accepted || reply.back() != kTerminator)
        return kResultWrongReply;
    std::span<const uint8_t> bytes;
    if (reply.size() >= kFirstFormulaByte + kTrailer)
        bytes = reply.subspan(kFirstFormulaByte, reply.size() - kTrailer - kFirstFormulaByte);
    out = DecodeFormulaF(bytes);
    return kResultSuccess;
}

} // namespace qelcom::hs
