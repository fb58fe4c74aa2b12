/*
 * Turns each panel request into the bytes of one frame. The builders keep no state: each collects
 * a command byte and its fields in a body and hands it to BuildFrame with an address and a
 * sequence byte, so body index n ends up as frame byte n + 3. Downloads and control commands go to
 * the plain controller ID, upload requests to UploadAddress(id) and the long poll to
 * LongPollAddress(id). BuildDeviceState alone reworks the finished frame, because it carries two
 * sums. Numbers are cut to a byte without an error, so ranges have to be checked before a builder
 * is called.
 */
#include "SeqRequests.h"

#include "FrameChecks.h"
#include "SeqConstants.h"
#include "SeqFrameCodec.h"

#include <iterator>
#include <string>

namespace qelcom::seq
{

namespace
{

    // Frame positions, not body positions. They fit a frame with the command at byte 3, the state
    // command at 4 and the device at 5-8, so a change of the device width has to move all three.
    constexpr std::size_t kDeviceStateInnerAt = 9;
    constexpr std::size_t kDeviceStateOuterAt = 10;
    constexpr std::size_t kDeviceStateLength = 11;
    constexpr std::size_t kKeyCodeAt = 3; // characters 4-6 of a key text
    constexpr std::size_t kKeyZoneAt = 0; // characters 1-3
    constexpr std::size_t kKeyTypeAt = 6; // characters 7-8
    constexpr std::size_t kKeyFieldLength = 3;
    constexpr std::size_t kTypeLength = 2;
    // Compared as text with exactly two characters of the key text, so the leading zero or a blank
    // would matter.
    constexpr std::string_view kKeyTypeZoneText = "64";
    constexpr std::string_view kKeyTypeSilenceText = "54";

    // Takes arrays as well as vectors, since it relies on std::begin and std::end only.
    template <typename Bytes> void Append(Frame& body, const Bytes& bytes)
    {
        body.insert(body.end(), std::begin(bytes), std::end(bytes));
    }

    // Characters above 0x7F may be negative as char; the conversion to uint8_t keeps their bits,
    // so a GBK byte held as -80 goes out as 0xB0.
    void AppendText(Frame& body, const std::string& text)
    {
        body.insert(body.end(), text.begin(), text.end());
    }

    // Control commands share this six-byte body: the command byte, what to do, and four operands.
    // Requests with fewer operands must fill the rest, which keeps the frame length constant.
    Frame Control(uint8_t id, uint8_t sequence, uint8_t what, uint8_t a, uint8_t b, uint8_t c, uint8_t d)
    {
        const uint8_t body[] = { kCmdControl, what, a, b, c, d };
        return BuildFrame(id, sequence, body);
    }

} // namespace

Frame BuildReset(uint8_t id, uint8_t sequence)
{
    return Control(id, sequence, kControlReset, id, kControlFiller, kControlFiller, kControlFiller);
}

Frame BuildMute(uint8_t id, uint8_t sequence, int protocol)
{
    // Any protocol other than kCode20 gets the code 25 command here; there is no error for an
    // unknown code.
    const uint8_t what = protocol == kCode20 ? kControlMute20 : kControlMute25;
    return Control(id, sequence, what, id, kControlFiller, kControlFiller, kControlFiller);
}

Frame BuildClock(uint8_t id, uint8_t sequence, int month, int day, int hour, int minute)
{
    // The four operands are packed as two decimal digits per byte, so minute 59 is sent as 0x59.
    // Year and seconds have no place in this frame.
    return Control(id, sequence, kControlClock, Bcd(month), Bcd(day), Bcd(hour), Bcd(minute));
}

Frame BuildControllerState(uint8_t id, uint8_t sequence, uint8_t canAuto, uint8_t canManual, uint8_t canSpurt)
{
    // Each flag is added at most once, and with no permission set the byte stays 0. Any non-zero
    // argument counts as granted.
    uint8_t flags = 0;
    if (canAuto != 0)
        flags += kFlagAuto;
    if (canManual != 0)
        flags += kFlagManual;
    if (canSpurt != 0)
        flags += kFlagSpurt;
    const uint8_t body[] = { kCmdControllerState, flags };
    return BuildFrame(id, sequence, body);
}

Frame BuildDeviceState(uint8_t id, uint8_t sequence, int protocol, std::string_view device, uint8_t state)
{
    // A copy, because the stars are replaced in place and the caller's view must stay as it is.
    // The replacement has to come before DeviceBytes reads the text.
    std::string text(device);
    for (char& c : text)
        if (c == '*')
            c = 'A';
    // A state inside the table is translated to its command; a larger one is sent unchanged as the
    // command itself. Extending the table therefore changes what those higher states send.
    const uint8_t command = state < std::size(kStateCommands) ? kStateCommands[state] : state;
    std::vector<uint8_t> bytes = DeviceBytes(text, kDeviceBytes);
    // Code 20 wants the last two characters as a plain number in the last device byte: "12"
    // becomes 12 (0x0C), replacing what DeviceBytes put there.
    if (protocol == kCode20)
        bytes[kDeviceBytes - 1] = Low8(DecimalValue(text, kDeviceTextLength - kTypeLength, kTypeLength));
    Frame body { kCmdControl, command };
    Append(body, bytes);
    body.push_back(0); // inner sum
    // BuildFrame closes the frame with a single sum; the last two bytes are overwritten below, so
    // its value there does not matter.
    Frame frame = BuildFrame(id, sequence, body);
    // Two sums: byte 9 over the command and device bytes, byte 10 over the frame up to byte 8 plus
    // byte 9 (without a substitution of its own).
    frame.resize(kDeviceStateLength, 0);
    // Must be set before the sums, because the outer one runs from byte 0 and so includes the
    // length.
    frame[kLengthAt] = static_cast<uint8_t>(kDeviceStateLength);
    // The inner sum comes first, since the outer sum adds it in.
    frame[kDeviceStateInnerAt] = FrameSum(frame, kCommandAt, kDeviceStateInnerAt - 1);
    frame[kDeviceStateOuterAt]
        = Low8(FrameSum(frame, 0, kDeviceStateInnerAt - 1) + frame[kDeviceStateInnerAt]);
    return frame;
}

Frame BuildSystemDataRequest(uint8_t id, uint8_t sequence)
{
    // The ID is repeated in the body because byte 0 holds the upload address instead.
    const uint8_t body[] = { kCmdSystemData, kSystemDataKind, id };
    return BuildFrame(UploadAddress(id), sequence, body);
}

Frame BuildDownDevice20(uint8_t id, uint8_t sequence, uint8_t loop, uint8_t address, std::string_view device,
    std::string_view description, uint8_t prop)
{
    Frame body { kCmdDownDevice, loop, address };
    Append(body, DeviceBytes(device, kDeviceBytes));
    body.push_back(prop);
    Append(body, EncodePanelText(description));
    return BuildFrame(id, sequence, body);
}

Frame BuildDownDevice25(uint8_t id, uint8_t sequence, uint8_t loop, uint8_t address, std::string_view device,
    std::string_view description, uint8_t prop)
{
    // The type is the number in the last two characters of the device text; the rest of that text
    // is not sent, as loop and address arrive as separate arguments.
    const uint8_t type = Low8(DecimalValue(device, kDeviceTextLength - kTypeLength, kTypeLength));
    // Address comes before loop here, the reverse of the code 20 frame. Swapping them would still
    // build a valid frame, but for another device.
    Frame body { kCmdDownDevice, kDevice25Marker, address, loop, type, prop };
    // Blank-padded to 35 bytes, of which the first 34 go out (never half a character).
    AppendText(body, RawField(description, kDevice25DescriptionBytes));
    return BuildFrame(id, sequence, body);
}

Frame BuildUpDevice(uint8_t id, uint8_t sequence, uint8_t loop, uint8_t address)
{
    const uint8_t body[] = { kCmdUpDevice, loop, address };
    return BuildFrame(UploadAddress(id), sequence, body);
}

Frame BuildDownMultiKz(uint8_t id, uint8_t sequence, uint8_t key, uint8_t prop, std::string_view device,
    std::string_view description)
{
    Frame body { kCmdDownMultiKz, key };
    Append(body, DeviceBytes(device, kDeviceBytes));
    body.push_back(prop);
    Append(body, EncodePanelText(description));
    body.push_back(0); // byte 24: not assigned, sent as zero
    return BuildFrame(id, sequence, body);
}

Frame BuildUpMultiKz(uint8_t id, uint8_t sequence, uint8_t key)
{
    const uint8_t body[] = { kCmdUpMultiKz, key, 0 }; // byte 5: not assigned, sent as zero
    return BuildFrame(UploadAddress(id), sequence, body);
}

Frame BuildDownManualKey(uint8_t id, uint8_t sequence, int protocol, uint8_t key, std::string_view keyText)
{
    // For the key text "00101264", k1 is 12 (characters 4-6), k2 is 1 (characters 1-3) and the
    // type "64" makes k3 the zone kind. Code 20 uses k1 only and leaves k2 and k3 at 0.
    const uint8_t k1 = Low8(DecimalValue(keyText, kKeyCodeAt, kKeyFieldLength));
    uint8_t k2 = 0;
    uint8_t k3 = 0;
    if (protocol == kCode25) {
        k2 = Low8(DecimalValue(keyText, kKeyZoneAt, kKeyFieldLength));
        // The length test keeps substr from throwing on a short text. A text under 8 characters
        // yields an empty type and so falls through to the device kind.
        const std::string_view type = keyText.size() >= kKeyTypeAt + kTypeLength
            ? keyText.substr(kKeyTypeAt, kTypeLength)
            : std::string_view {};
        k3 = type == kKeyTypeZoneText     ? kKeyKindZone
            : type == kKeyTypeSilenceText ? kKeyKindSilence
                                          : kKeyKindDevice;
    }
    const uint8_t body[] = { kCmdDownManualKey, key, k1, k2, k3 };
    return BuildFrame(id, sequence, body);
}

Frame BuildUpManualKey(uint8_t id, uint8_t sequence, uint8_t key)
{
    const uint8_t body[] = { kCmdUpManualKey, key };
    return BuildFrame(UploadAddress(id), sequence, body);
}

int StationValue(int protocol, uint8_t address, bool node)
{
    // Returned as an int so that a caller can see an overflow before StationByte cuts it: node
    // address 250 with code 25 gives 260, which would go out as station 4.
    if (!node)
        return address;
    return address + (protocol == kCode20 ? kNodeOffset20 : kNodeOffset25);
}

uint8_t StationByte(int protocol, uint8_t address, bool node)
{
    return Low8(StationValue(protocol, address, node));
}

Frame BuildDownStation20(uint8_t id, uint8_t sequence, uint8_t address, bool node, std::string_view device,
    std::string_view description)
{
    // The node offset and the mark byte both depend on `node` and must agree, so both are derived
    // from the same argument.
    Frame body { kCmdDownStation, StationByte(kCode20, address, node) };
    Append(body, DeviceBytes(device, kShortDeviceBytes));
    body.push_back(node ? kNodeMark20 : kRepeaterMark20);
    body.push_back(0);
    Append(body, EncodePanelText(description));
    if (node)
        body.push_back(0); // byte 24 of the node frame: not assigned, sent as zero
    return BuildFrame(id, sequence, body);
}

Frame BuildDownStation25(
    uint8_t id, uint8_t sequence, uint8_t address, bool node, std::string_view description)
{
    Frame body { kCmdDownStation, StationByte(kCode25, address, node) };
    AppendText(body, RawField(description, kShortTextBytes));
    return BuildFrame(id, sequence, body);
}

Frame BuildUpStation(uint8_t id, uint8_t sequence, uint8_t station)
{
    const uint8_t body[] = { kCmdUpStation, station };
    return BuildFrame(UploadAddress(id), sequence, body);
}

Frame BuildDownZone(uint8_t id, uint8_t sequence, int zone, std::string_view description)
{
    // The zone number is cut to 8 bits: 256 would address zone 0, hence the FitsByte check
    // beforehand.
    Frame body { kCmdDownZone, kZoneDownKind, kZoneDownPart, Low8(zone) };
    AppendText(body, RawField(description, kShortTextBytes));
    return BuildFrame(id, sequence, body);
}

Frame BuildUpZone(uint8_t id, uint8_t sequence, int zone)
{
    const uint8_t body[] = { kCmdUpZone, kZoneUpKind, Low8(zone) };
    return BuildFrame(UploadAddress(id), sequence, body);
}

uint8_t TelBroadPosition(int keyGroup, int keyAddress)
{
    // Key group 2, address 5 gives 90 + 5 = 95. Group 3, address 80 gives 260 and would wrap to 4,
    // which is why the uncut TelBroadPositionValue is available for checking.
    return Low8(TelBroadPositionValue(keyGroup, keyAddress));
}

Frame BuildDownTelBroad(
    uint8_t id, uint8_t sequence, uint8_t keyGroup, uint8_t keyAddress, std::string_view device, uint8_t kind)
{
    Frame body { kCmdDownTelBroad, TelBroadPosition(keyGroup, keyAddress) };
    Append(body, DeviceBytes(device, kShortDeviceBytes));
    body.push_back(kind);
    body.push_back(0);
    return BuildFrame(id, sequence, body);
}

Frame BuildUpTelBroad(uint8_t id, uint8_t sequence, uint8_t keyGroup, uint8_t keyAddress)
{
    const uint8_t body[] = { kCmdUpTelBroad, TelBroadPosition(keyGroup, keyAddress) };
    return BuildFrame(UploadAddress(id), sequence, body);
}

Frame BuildTitle(uint8_t id, uint8_t sequence, std::string_view title)
{
    Frame body { kCmdTitle };
    Append(body, TitleField(title));
    return BuildFrame(id, sequence, body);
}

Frame BuildClearKind1(uint8_t id, uint8_t sequence)
{
    // Clearing reuses the zone download command; the bytes after it set it apart from a zone
    // description.
    Frame body { kCmdDownZone };
    Append(body, kClearKind1Bytes);
    body.resize(body.size() + kShortTextBytes, 0); // bytes 7-14: not assigned, sent as zero
    return BuildFrame(id, sequence, body);
}

uint8_t FormulaKind(uint8_t equationType, uint8_t formulaType)
{
    // Gives 1 to 4: both types zero is 1, only the formula type set is 2, only the equation type
    // set is 3, both set is 4.
    return static_cast<uint8_t>(1 + (equationType != 0 ? 2 : 0) + (formulaType != 0 ? 1 : 0));
}

Frame BuildDownFormula(uint8_t id, uint8_t sequence, uint8_t kind, const std::vector<uint8_t>& codeBytes)
{
    Frame body { kCmdDownFormula, kind };
    Append(body, codeBytes);
    return BuildFrame(id, sequence, body);
}

Frame BuildUpFormula(uint8_t id, uint8_t sequence, uint8_t formulaType, int index)
{
    // Only the formula type counts when reading back; unlike FormulaKind, the equation type plays
    // no part in this byte.
    const uint8_t kind = formulaType == 0 ? kUpFormulaNormal : kUpFormulaOther;
    const uint8_t body[] = { kCmdUpFormula, kind, Low8(index) };
    return BuildFrame(UploadAddress(id), sequence, body);
}

Frame BuildLongPoll(uint8_t id, uint8_t pollCount, int isolatedRecord)
{
    // The poll count travels in the place of the sequence byte, so it must not be drawn from the
    // request sequence by mistake.
    const uint8_t body[] = { kCmdLongPoll, id, Low8(isolatedRecord) };
    return BuildFrame(LongPollAddress(id), pollCount, body);
}

} // namespace qelcom::seq
