/*
 * Turns one answer frame into a verdict: a result and a list of actions for the caller to carry
 * out. InterpretPollReply cuts the frame to its length byte, branches on the command byte and
 * hands beam reports to Beam and device records to Record. PollState is the memory between calls:
 * the last event number, the controller-state latches, the short-poll mark and the count of
 * isolated records. Nothing is sent here, so a frame is acknowledged only once the caller has run
 * the actions.
 */
#include "SeqEventPoll.h"

#include "FrameChecks.h"
#include "SeqConstants.h"

#include <cstdio>

namespace qelcom::seq
{

namespace
{

    constexpr std::size_t kTextRoom = 16;
    constexpr std::size_t kBeamFirstByte = 6;
    constexpr uint8_t kBeamHighBit = 0x80;
    constexpr uint8_t kBeamLowBits = 0x7F;
    constexpr std::size_t kBeamFirstNumberAt = 4, kBeamSecondNumberAt = 5;
    // Device bytes of an event record.
    constexpr std::size_t kRecordDevice0 = 5, kRecordDevice1 = 6, kRecordDevice2 = 7, kRecordDevice3 = 8;

    struct RecordEvent {
        uint8_t code;
        int eventType;
    };

    // Record searches this table before its switch; a hit gives one event with the device text and
    // an acknowledgement. Two codes lead to the same restore event.
    constexpr RecordEvent kRecordEvents[] = {
        { kRecordAlarm, kEventDeviceAlarm },
        { kRecordSwitch, kEventDeviceSwitch },
        { kRecordRestore, kEventDeviceRestore },
        { kRecordStart, kEventDeviceStart },
        { kRecordStop, kEventDeviceStop },
        { kRecordRestore2, kEventDeviceRestore },
        { kRecordLagStart, kEventTimeLagStart },
        { kRecordLagStop, kEventTimeLagStop },
        { kRecordFault, kEventDeviceFault },
    };

    PollAction Fire(int eventType, std::string device = kNoDeviceText, int value = 0)
    {
        return { PollAction::Kind::Fire, eventType, std::move(device), value };
    }

    PollAction Ack()
    {
        return { PollAction::Kind::Acknowledge, 0, {}, 0 };
    }

    PollVerdict TimedOut()
    {
        return { 0, { Fire(kEventTimeout) } };
    }

    // Code 20 spells three bytes in hexadecimal and the fourth in decimal: 01 A2 03 0C becomes
    // "01A20312" and then "01*20312". The text of code 25 is all decimal, so it has no A to
    // replace.
    std::string RecordDevice(std::span<const uint8_t> f, int protocol)
    {
        char text[kTextRoom];
        if (protocol == kCode20)
            std::snprintf(text, sizeof text, "%02X%02X%02X%02d", unsigned { f[kRecordDevice0] },
                unsigned { f[kRecordDevice1] }, unsigned { f[kRecordDevice2] }, int { f[kRecordDevice3] });
        else // loop, address, type; byte 7 is not used
            std::snprintf(text, sizeof text, "%03d%03d%02d", int { f[kRecordDevice1] },
                int { f[kRecordDevice0] }, int { f[kRecordDevice3] });
        std::string device = text;
        for (char& c : device)
            if (c == 'A')
                c = '*';
        return device;
    }

    PollVerdict Beam(std::span<const uint8_t> f, int protocol)
    {
        const std::size_t length = f[kLengthAt];
        if (!CheckReply(protocol, f, 0, length - 2))
            return { 0, { Fire(kEventBeamError) } };
        // The sum takes the last byte, so the last beam byte can sit at length - 2 at most.
        if (length < kBeamLastByte + 2)
            return TimedOut(); // the beam bytes are not all there
        char part[kTextRoom];
        std::snprintf(
            part, sizeof part, "%02d%02d", int { f[kBeamFirstNumberAt] }, int { f[kBeamSecondNumberAt] });
        std::string text = part;
        for (std::size_t i = kBeamFirstByte; i <= kBeamLastByte; ++i) {
            // The top bit becomes a leading 0 or 1 and the other seven bits three digits: 0x85
            // gives "1005", 0x7F gives "0127".
            std::snprintf(
                part, sizeof part, "%d%03d", (f[i] & kBeamHighBit) != 0 ? 1 : 0, f[i] & kBeamLowBits);
            text += part;
        }
        return { 1, { Fire(kEventBeamInfo, text), Ack() } };
    }

    PollVerdict Record(std::span<const uint8_t> f, int protocol, PollState& state)
    {
        if (f.size() <= kRecordSumAt)
            return TimedOut();
        if (!CheckReply(protocol, f, kCommandAt, kRecordSumAt - 1))
            return { 0, { Fire(kEventRetryFault) } };
        if (f[kSequenceAt] == state.lastEventNumber)
            return { 0, { Ack() } }; // a repetition: acknowledged, not reported again
        // Stored only after the sum has been checked, so a damaged frame does not make its
        // repetition look already reported.
        state.lastEventNumber = f[kSequenceAt];
        const uint8_t code = f[kPayloadAt];
        const std::string device = RecordDevice(f, protocol);
        for (const RecordEvent& e : kRecordEvents)
            if (e.code == code)
                return { 1, { Fire(e.eventType, device), Ack() } };
        switch (code) {
        case kRecordIsolated:
            // An all-zero device is counted whatever the short-poll mark was, clears that mark and
            // sends no acknowledgement.
            if (device == kEmptyIsolatedText) {
                ++state.isolatedRecordSeq;
                state.shortPollMark = 0;
                return { 1, { Fire(kEventOk, device) } };
            }
            // The count moves only while the short-poll mark is 0, because && stops at a false
            // left side. The record that brings it to kIsolatedRecordLast sets the mark and starts
            // the count over.
            if (state.shortPollMark == 0 && ++state.isolatedRecordSeq == kIsolatedRecordLast) {
                state.shortPollMark = 1;
                state.isolatedRecordSeq = PollState::kFirstIsolatedRecordSeq;
            }
            return { 1, { Fire(kEventDeviceIsolate, device), Ack() } };
        case kRecordReleased:
            return { 1, { Fire(kEventDeviceRelease, device), Ack() } };
        case kRecordListEnd:
            state.shortPollMark = 1;
            state.isolatedRecordSeq = PollState::kFirstIsolatedRecordSeq;
            return { 1, { Fire(kEventOk), Ack() } };
        default:
            // An unlisted code gives neither an event nor an acknowledgement.
            return { 0, {} };
        }
    }

} // namespace

// Flag A is tested before B, and the one that is found gets latched. Once neither is set, a latch
// is reported one time and cleared: A set gives high + 1, the next report without flags high + 2,
// and the one after that the flags byte itself.
int ControllerStateValue(uint8_t flags, PollState& state)
{
    const int high = flags & kStateHighMask;
    if ((flags & kStateFlagA) != 0) {
        state.stateMarks |= kLatchA;
        return high + 1;
    }
    if ((flags & kStateFlagB) != 0) {
        state.stateMarks |= kLatchB;
        return high + 3;
    }
    if ((state.stateMarks & kLatchA) != 0) {
        state.stateMarks &= ~kLatchA;
        return high + 2;
    }
    if ((state.stateMarks & kLatchB) != 0) {
        state.stateMarks &= ~kLatchB;
        return high + 4;
    }
    return flags;
}

PollVerdict InterpretPollReply(std::span<const uint8_t> reply, int protocol, PollState& state)
{
    // The order of the tests matters: the length byte is read only after the first one has shown
    // that it arrived.
    if (reply.size() <= kLengthAt || reply[kLengthAt] < kPollMinLength || reply.size() < reply[kLengthAt])
        return TimedOut();
    // From here on the frame ends where its length byte says; surplus bytes are ignored.
    const std::span<const uint8_t> f = reply.first(reply[kLengthAt]);
    switch (f[kCommandAt]) {
    case kPollBeam:
        return Beam(f, protocol);
    case kCmdControllerState: {
        const int value = ControllerStateValue(f[kPayloadAt], state);
        state.controllerStatus = value;
        return { 1, { Fire(kEventControllerStatus, kNoDeviceText, value), Ack() } };
    }
    case kPollNothingMore:
        state.shortPollMark = 1;
        return { 1, { { PollAction::Kind::Resend, 0, {}, 0 }, Fire(kEventOk) } };
    case kCmdControl:
        switch (f[kPayloadAt]) {
        case kRecordReset:
            state.shortPollMark = 0;
            state.isolatedRecordSeq = PollState::kFirstIsolatedRecordSeq;
            // Acknowledged twice, once before the event and once after it.
            return { 1, { Ack(), Fire(kEventControllerReset), Ack() } };
        case kRecordMute:
            return { 1, { Fire(kEventControllerMute), Ack() } };
        case kRecordPlain:
            return { 1, { Fire(kEventOk), Ack() } };
        default:
            return Record(f, protocol, state);
        }
    default:
        return { 0, { Fire(kEventRetryFault) } };
    }
}

uint8_t NextPollCount(PollState& state)
{
    // The reset comes before the increment, so a counter at its maximum or below zero gives 1, not
    // 0.
    if (state.pollCounter >= kPollCounterMax || state.pollCounter < 0)
        state.pollCounter = 0;
    return static_cast<uint8_t>(++state.pollCounter);
}

uint8_t NextSequence(PollState& state)
{
    return ++state.sequence;
}

} // namespace qelcom::seq
