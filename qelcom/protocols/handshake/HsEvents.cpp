/*
 * Turns the raw records of an event poll into EventReport values. The first three bytes go through
 * ClassifyPollRecord, PollRecordLength then tells how many bytes belong to that kind, and the
 * whole record goes to the decoder of its family. Fault and alarm records share one layout, with
 * the device in bytes 2 to 5 and the event code in byte 6. Their decoders give an empty vector for
 * a short record or an unknown code, and they keep state between calls in the caller's status
 * word.
 */
#include "HsEvents.h"

#include "ByteReader.h"
#include "FrameChecks.h"
#include "HsWire.h"

namespace qelcom::hs
{

namespace
{

    constexpr std::size_t kNoticeLength = 3;
    constexpr std::size_t kFamilyRecordLength = 9;
    constexpr std::size_t kAnalogueLength = 11;
    constexpr std::size_t kStatusLength = 5;
    constexpr std::size_t kRecordDeviceAt = 2;
    constexpr std::size_t kRecordCodeAt = 6;
    constexpr std::size_t kIsolatedDeviceAt = 8;
    constexpr int kStatusLowBits = 0x0F;
    constexpr int kByteShift = 256;
    constexpr int kPlainTypeLimit = 11; // device types above this are checked for gas detectors
    constexpr int kGasTypeFirst = 80;
    constexpr int kGasTypeLast = 85;
    constexpr const char* kPowerMainDevice = "00000097";
    constexpr const char* kPowerBackupDevice = "00000098";

    constexpr int kEventDeviceFault = 256;
    constexpr int kEventShield = 512;
    constexpr int kEventLoopFault = 1024;
    constexpr int kEventAlarmReset = 8;
    constexpr int kEventFire = 16;
    constexpr int kEventLinkage = 32;
    constexpr int kEventFeedback = 64;
    constexpr int kEventGas = 128;
    constexpr int kEventMonitorAlarm = 9;
    constexpr int kEventSupervise = 2048;

    // Bits above the low four survive: 0x35 with bits 2 becomes 0x32. The new value must stay
    // within 0 to 15, or it would spill into those upper bits.
    void SetLowBits(int& statusWord, int bits)
    {
        statusWord = (statusWord & ~kStatusLowBits) | bits;
    }

    EventReport Report(int type, const std::string& device, int value)
    {
        return EventReport { type, device, value, value, true };
    }

    // Carries the whole status word, not just the changed bits, so SetLowBits has to run first.
    // Such a report names no device and stays out of the test dialog.
    EventReport PowerReport(int statusWord)
    {
        EventReport r = ControllerReport(kEventControllerStatus, statusWord);
        r.toDialog = false;
        return r;
    }

} // namespace

EventReport ControllerReport(int eventType, int value)
{
    return Report(eventType, kNoDeviceText, value);
}

// Bytes 0 and 1 decide. Every kind but Nothing and Unknown accepts two spellings of byte 0, such
// as 0x0E or 0xFE before 0xEE for a fault. Fewer than three bytes give Unknown.
PollRecord ClassifyPollRecord(std::span<const uint8_t> firstBytes)
{
    const ByteReader r(firstBytes);
    if (!r.Covers(kNoticeLength))
        return PollRecord::Unknown;
    const uint8_t r0 = r.At(0);
    const uint8_t r1 = r.At(1);
    if (r0 == 0xF0 && r1 == 0xF0)
        return r.Is(2, kTerminator) ? PollRecord::Nothing : PollRecord::Unknown;
    if ((r0 == 0x0E || r0 == 0xFE) && r1 == 0xEE)
        return PollRecord::Fault;
    if ((r0 == 0x0D || r0 == 0xFD) && r1 == 0xDD)
        return PollRecord::Alarm;
    if ((r0 == 0x09 || r0 == 0xF9) && r1 == 0x99)
        return PollRecord::Analogue;
    if ((r0 == 0xCB || r0 == 0xFB) && r1 == 0xCB)
        return PollRecord::ControllerStatus;
    if ((r0 == 0x0A || r0 == 0xFA) && r1 == 0xAA)
        return PollRecord::ResetNotice;
    if ((r0 == 0x0A || r0 == 0xFA) && r1 == 0xAB)
        return PollRecord::MuteNotice;
    return PollRecord::Unknown;
}

std::size_t PollRecordLength(PollRecord kind)
{
    switch (kind) {
    case PollRecord::Nothing:
    case PollRecord::ResetNotice:
    case PollRecord::MuteNotice:
        return kNoticeLength;
    case PollRecord::Fault:
    case PollRecord::Alarm:
        return kFamilyRecordLength;
    case PollRecord::Analogue:
        return kAnalogueLength;
    case PollRecord::ControllerStatus:
        return kStatusLength;
    case PollRecord::Unknown:
        break;
    }
    return 0;
}

// Under code 51 the type byte reads as a plain number, under the others as hexadecimal digits. The
// text "00000097" therefore comes from a last byte of 97 under 51 and of 0x97 elsewhere, and the
// power checks of both decoders depend on this.
std::string RecordDeviceText(const CodeTraits& traits, std::span<const uint8_t> record)
{
    const ByteReader r(record);
    const auto bytes = r.Bytes(kRecordDeviceAt, 4);
    if (bytes.size() != 4)
        return kNoDeviceText;
    return DeviceBytesToText(bytes.first<4>(), traits.code == 51 ? LastPair::Decimal : LastPair::Upper, true);
}

std::vector<EventReport> DecodeFaultRecord(
    const CodeTraits& traits, std::span<const uint8_t> record, int& statusWord)
{
    const ByteReader r(record);
    if (!r.Covers(kFamilyRecordLength))
        return {};
    const uint8_t m = r.At(kRecordCodeAt);
    const std::string device = RecordDeviceText(traits, record);
    switch (m) {
    case 0x00:
    case 0x20:
    case 0x30:
    case 0x40: {
        if (device == kPowerMainDevice) {
            SetLowBits(statusWord, 1);
            return { PowerReport(statusWord) };
        }
        if (device == kPowerBackupDevice) {
            SetLowBits(statusWord, 3);
            return { PowerReport(statusWord) };
        }
        // Report puts the raw code in both values and the monitoring unit overwrites value alone,
        // so 0x30 gives value 4 and dialogValue 0x30.
        EventReport report = Report(kEventDeviceFault, device, m);
        if (traits.monitorUnit) {
            // The monitoring unit's fault bits: 1, 2, 4, 8 for 0x00, 0x20, 0x30, 0x40.
            report.value = m == 0x00 ? 1 : (m == 0x20 ? 2 : (m == 0x30 ? 4 : 8));
        }
        return { report };
    }
    case 0x01:
        return { Report(kEventShield, device, 1) };
    case 0x02:
    case 0x10:
        return { Report(kEventLoopFault, device, m) };
    case 0x03:
        return { Report(14, device, 3) };
    case 0x04:
        return { Report(15, device, 4) };
    case 0x05:
        return { Report(12, device, 5) };
    case 0x06:
        return { Report(13, device, 6) };
    default:
        return {};
    }
}

// Byte 5, the last device byte, can turn code 1 into another code before the switch, so t may
// differ from what the panel sent. Under the monitoring unit the code stays as received.
std::vector<EventReport> DecodeAlarmRecord(
    const CodeTraits& traits, std::span<const uint8_t> record, int& statusWord)
{
    const ByteReader r(record);
    if (!r.Covers(kFamilyRecordLength))
        return {};
    int t = r.At(kRecordCodeAt);
    const uint8_t type = r.At(5);
    if (traits.code == 51) {
        if (type > kPlainTypeLimit && t == 1)
            t = (type >= kGasTypeFirst && type <= kGasTypeLast) ? 1 : 4;
    } else if (!traits.monitorUnit) {
        // The type is BCD here and has to be converted before the comparison: byte 0x11 means 11
        // and does not exceed the limit, though its plain value is 17.
        const int w = BcdValue(type);
        if (w > kPlainTypeLimit && t == 1)
            t = (w >= kGasTypeFirst && w <= kGasTypeLast) ? 1 : 5;
    }
    const std::string device = RecordDeviceText(traits, record);
    switch (t) {
    case 0x00:
        return { Report(kEventAlarmReset, device, 0) };
    case 0x01:
        return { Report(kEventFire, device, 1) };
    case 0x02:
        return { Report(kEventLinkage, device, 2) };
    case 0x03:
        return { Report(kEventFeedback, device, 3) };
    case 0x04:
        return { traits.monitorUnit ? Report(kEventMonitorAlarm, device, 4) : Report(kEventGas, device, 4) };
    case 0x05:
        return { Report(kEventGas, device, 5) };
    case 0x10:
    case 0x20:
    case 0x30:
        if (device == kPowerMainDevice) {
            // Shares its field with the fault records: main power gives 1 there and 2 here, backup
            // power 3 there and 4 here, and the latest record replaces the earlier one.
            SetLowBits(statusWord, 2);
            return { PowerReport(statusWord) };
        }
        if (device == kPowerBackupDevice) {
            SetLowBits(statusWord, 4);
            return { PowerReport(statusWord) };
        }
        return { Report(kEventSupervise, device, t) };
    case 0x40:
        return { Report(kEventFeedback, device, 0x40), Report(kEventAlarmReset, device, 0x40) };
    case 0x50:
        return { Report(kEventAlarmReset, device, 0x50) };
    default:
        return {};
    }
}

std::optional<EventReport> DecodeAnalogueRecord(int protocolCode, std::span<const uint8_t> record)
{
    const ByteReader r(record);
    if (!r.Covers(kAnalogueLength) || !CheckReply(protocolCode, record, 2, 8))
        return std::nullopt;
    // The digit A stays as it is here, while the other two device readers show it as '*'.
    const std::string device
        = DeviceBytesToText(r.Bytes(kRecordDeviceAt, 4).first<4>(), LastPair::Upper, false);
    // High byte first: 0x01 then 0x2C gives 1 * 256 + 44 = 300.
    return Report(kEventAnalogue, device, r.At(7) * kByteShift + r.At(8));
}

// This record has its device in bytes 8 to 11, not 2 to 5. When those four cannot be read the text
// is kNoDeviceText.
std::string IsolatedDeviceText(std::span<const uint8_t> record)
{
    const ByteReader r(record);
    const auto bytes = r.Bytes(kIsolatedDeviceAt, 4);
    if (bytes.size() != 4)
        return kNoDeviceText;
    return DeviceBytesToText(bytes.first<4>(), LastPair::Upper, true);
}

} // namespace qelcom::hs
