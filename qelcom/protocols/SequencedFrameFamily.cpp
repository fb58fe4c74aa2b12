/*
 * Carries out each operation of codes 20 and 25 as one exchange over m_transfer. A command or
 * download builds a frame around a fresh sequence byte and returns what Acknowledged reports; an
 * upload passes its request and a reply rule to Upload, then decodes the collected bytes. Values
 * that must fit one byte are checked before the sequence byte is drawn, so a refused call sends
 * nothing. The event poll works differently: it reads the reply in stages, keeps its state in the
 * session's PollState and carries out a list of actions that InterpretPollReply returns.
 */
#include "SequencedFrameFamily.h"

#include "SeqConstants.h"
#include "SeqEquationCodec.h"
#include "SeqEventPoll.h"
#include "SeqFrameCodec.h"
#include "SeqReplies.h"
#include "SeqRequests.h"

#include <utility>

namespace qelcom
{

using namespace seq;

namespace
{

    // The fixed equation whose download (kind 1) clears the panel's definitions.
    constexpr const char* kClearEquation = "00000000=0000000000";
    constexpr uint8_t kClearEquationKind = 1;
    // The text of an empty equation slot.
    constexpr const char* kEmptyFormulaText = "00000000";
    constexpr uint8_t kClearTypeAll = 0;
    constexpr uint8_t kClearTypeKind1 = 1;
    // Counts all sends of a poll request, the first included, so a silent panel is asked twice and
    // not three times.
    constexpr int kPollTries = 2;
    constexpr uint32_t kPollRestFactor = 2;
    // This and the next constant are totals of received bytes to wait for, not offsets: one byte
    // makes the address readable, two make the length readable.
    constexpr std::size_t kFirstByte = 1;
    constexpr std::size_t kThroughLength = 2;

    // What the two equation notations carry. Code 20: hexadecimal digits, "*" the digit A and "&" the
    // digit C; code 25: the token letters with their decimal fields and "**" wildcards (the notation
    // checks the fields itself). Letters in either case: the text goes out upper-cased.
    constexpr ArgumentRules::FormulaCharacters kCode20Characters { "0123456789ABCDEFabcdef*&", "xX" };
    constexpr ArgumentRules::FormulaCharacters kCode25Characters { "0123456789GSgs*", "xX" };

} // namespace

// Passes an empty sink, which Fire tests before it calls.
SequencedFrameFamily::SequencedFrameFamily(ProtocolSession& session)
    : SequencedFrameFamily(session, {})
{
}

SequencedFrameFamily::SequencedFrameFamily(ProtocolSession& session, ProtocolSession::AlarmSink dialogLine)
    : FamilyProcedures(session)
    , m_transfer(session)
    , m_dialogLine(std::move(dialogLine))
{
}

// The class knows only two cases: whatever is not kCode20 is handled as code 25. That holds
// because RouteOf gives Route::Sequenced to 20 and 25 alone.
bool SequencedFrameFamily::Is20() const
{
    return m_transfer.Protocol() == kCode20;
}

// --- Controller commands --------------------------------------------------------------------------

long SequencedFrameFamily::ResetController(uint8_t id)
{
    return m_transfer.Acknowledged(id, BuildReset(id, m_transfer.NextSequence()));
}

long SequencedFrameFamily::MuteController(uint8_t id)
{
    return m_transfer.Acknowledged(id, BuildMute(id, m_transfer.NextSequence(), m_transfer.Protocol()));
}

// The year is dropped, since BuildClock has no parameter for it.
long SequencedFrameFamily::SetControllerTime(
    uint8_t id, uint8_t /*year*/, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute)
{
    return m_transfer.Acknowledged(id, BuildClock(id, m_transfer.NextSequence(), month, day, hour, minute));
}

long SequencedFrameFamily::SetControllerState(
    uint8_t id, uint8_t canAuto, uint8_t canManual, uint8_t canSpurt)
{
    return m_transfer.Acknowledged(
        id, BuildControllerState(id, m_transfer.NextSequence(), canAuto, canManual, canSpurt));
}

long SequencedFrameFamily::SetDeviceState(uint8_t id, const std::string& device, uint8_t state)
{
    return m_transfer.Acknowledged(
        id, BuildDeviceState(id, m_transfer.NextSequence(), m_transfer.Protocol(), device, state));
}

long SequencedFrameFamily::GetSystemData(uint8_t id, SystemData& out)
{
    std::vector<uint8_t> reply;
    // A failed transfer returns its own code and leaves out untouched. Only a complete reply
    // reaches the decoder, whose refusal becomes kResultWrongReply; the other uploads follow the
    // same pattern.
    const long r = m_transfer.Upload(
        id, BuildSystemDataRequest(id, m_transfer.NextSequence()), m_transfer.ShortRule(false), reply);
    if (r != kResultSuccess)
        return r;
    return DecodeSystemData(reply, out) ? kResultSuccess : kResultWrongReply;
}

// --- Definitions ----------------------------------------------------------------------------------

long SequencedFrameFamily::DownDevice(uint8_t id, uint8_t loop, uint8_t address, const std::string& device,
    const std::string& description, uint8_t prop, uint8_t, uint8_t, uint8_t)
{
    // The three unnamed tray parameters do not reach the frame. The sequence byte is drawn once,
    // ahead of the choice between the two layouts.
    const uint8_t sequence = m_transfer.NextSequence();
    return m_transfer.Acknowledged(id,
        Is20() ? BuildDownDevice20(id, sequence, loop, address, device, description, prop)
               : BuildDownDevice25(id, sequence, loop, address, device, description, prop));
}

long SequencedFrameFamily::UpDevice(uint8_t id, uint8_t loop, uint8_t address, DeviceDefinition& out)
{
    std::vector<uint8_t> reply;
    // The reply rule and the decoder below must be chosen by the same test, because the two codes
    // answer with different layouts.
    const UploadRule rule = Is20() ? m_transfer.LongRule() : m_transfer.Device25Rule();
    const long r
        = m_transfer.Upload(id, BuildUpDevice(id, m_transfer.NextSequence(), loop, address), rule, reply);
    if (r != kResultSuccess)
        return r;
    const bool ok = Is20() ? DecodeDevice20(reply, out) : DecodeDevice25(reply, out);
    return ok ? kResultSuccess : kResultWrongReply;
}

// The unnamed loop and key group are ignored: keyAddress alone gives the position, so calls that
// differ only in loop or group address the same point.
long SequencedFrameFamily::DownMultiKz(uint8_t id, uint8_t, uint8_t, uint8_t keyAddress, uint8_t prop,
    const std::string& device, const std::string& description)
{
    return m_transfer.Acknowledged(
        id, BuildDownMultiKz(id, m_transfer.NextSequence(), keyAddress, prop, device, description));
}

long SequencedFrameFamily::UpMultiKz(uint8_t id, uint8_t, uint8_t, uint8_t keyAddress, MultiKzPoint& out)
{
    std::vector<uint8_t> reply;
    const long r = m_transfer.Upload(
        id, BuildUpMultiKz(id, m_transfer.NextSequence(), keyAddress), m_transfer.LongRule(), reply);
    if (r != kResultSuccess)
        return r;
    return DecodeMultiKz(reply, out) ? kResultSuccess : kResultWrongReply;
}

long SequencedFrameFamily::DownManualKey(
    uint8_t id, uint8_t, uint8_t, uint8_t keyAddress, const std::string& device)
{
    return m_transfer.Acknowledged(
        id, BuildDownManualKey(id, m_transfer.NextSequence(), m_transfer.Protocol(), keyAddress, device));
}

// As in DownManualKey, only keyAddress selects the key. The request is the same for both codes;
// the protocol matters just for decoding the device text.
long SequencedFrameFamily::UpManualKey(uint8_t id, uint8_t, uint8_t, uint8_t keyAddress, std::string& device)
{
    std::vector<uint8_t> reply;
    const long r = m_transfer.Upload(
        id, BuildUpManualKey(id, m_transfer.NextSequence(), keyAddress), m_transfer.ShortRule(false), reply);
    if (r != kResultSuccess)
        return r;
    return DecodeManualKey(reply, m_transfer.Protocol(), device) ? kResultSuccess : kResultWrongReply;
}

long SequencedFrameFamily::DownRepeater(
    uint8_t id, uint8_t address, const std::string& device, const std::string& description)
{
    const uint8_t sequence = m_transfer.NextSequence();
    // Code 25 sends the description alone, so the device argument has no effect there.
    return m_transfer.Acknowledged(id,
        Is20() ? BuildDownStation20(id, sequence, address, false, device, description)
               : BuildDownStation25(id, sequence, address, false, description));
}

long SequencedFrameFamily::DownNode(
    uint8_t id, uint8_t address, const std::string& device, const std::string& description)
{
    // The station value is tested at full width before a frame is built; once narrowed to a byte,
    // an oversized address would wrap and name another station.
    if (!FitsByte(StationValue(m_transfer.Protocol(), address, true)))
        return kResultInvalidParameter;
    const uint8_t sequence = m_transfer.NextSequence();
    return m_transfer.Acknowledged(id,
        Is20() ? BuildDownStation20(id, sequence, address, true, device, description)
               : BuildDownStation25(id, sequence, address, true, description));
}

long SequencedFrameFamily::UpRepeater(uint8_t id, uint8_t address, TextPair& out)
{
    return UpNodeOrRepeater(id, address, false, out);
}

long SequencedFrameFamily::UpNode(uint8_t id, uint8_t address, TextPair& out)
{
    return UpNodeOrRepeater(id, address, true, out);
}

// Shared by UpRepeater and UpNode, which differ only in the node flag; the flag enters the station
// value, so the same address names different targets.
long SequencedFrameFamily::UpNodeOrRepeater(uint8_t id, uint8_t address, bool node, TextPair& out)
{
    if (!FitsByte(StationValue(m_transfer.Protocol(), address, node)))
        return kResultInvalidParameter;
    std::vector<uint8_t> reply;
    // Taken only after the range check, so that the byte stands for the whole value.
    const uint8_t station = StationByte(m_transfer.Protocol(), address, node);
    const long r = m_transfer.Upload(
        id, BuildUpStation(id, m_transfer.NextSequence(), station), m_transfer.ShortRule(true), reply);
    if (r != kResultSuccess)
        return r;
    // For code 25 only out.description is passed to the decoder; the rest of out keeps what the
    // caller put there.
    const bool ok = Is20() ? DecodeStation20(reply, out) : DecodeStation25(reply, out.description);
    return ok ? kResultSuccess : kResultWrongReply;
}

long SequencedFrameFamily::DownZone(uint8_t id, int16_t zone, const std::string& description)
{
    // The interface passes 16 bits but the check allows one byte, so zone 256 ends here with
    // kResultInvalidParameter.
    if (!FitsByte(zone))
        return kResultInvalidParameter;
    return m_transfer.Acknowledged(id, BuildDownZone(id, m_transfer.NextSequence(), zone, description));
}

long SequencedFrameFamily::UpZone(uint8_t id, int16_t zone, std::string& description)
{
    if (!FitsByte(zone))
        return kResultInvalidParameter;
    std::vector<uint8_t> reply;
    const long r = m_transfer.Upload(
        id, BuildUpZone(id, m_transfer.NextSequence(), zone), m_transfer.ShortRule(true), reply);
    if (r != kResultSuccess)
        return r;
    return DecodeZone(reply, description) ? kResultSuccess : kResultWrongReply;
}

// Serves telephone and broadcast keys alike, with kind telling them apart in the frame. The code
// is tested first, so on code 25 the answer is Unsupported even when the position is out of range.
long SequencedFrameFamily::DownTelBroad(
    uint8_t id, uint8_t keyGroup, uint8_t keyAddress, const std::string& device, uint8_t kind)
{
    if (!Is20())
        return Unsupported("DownTelBroad");
    // Group and address are combined into one position, so two values that each fit a byte can
    // still be refused together.
    if (!FitsByte(TelBroadPositionValue(keyGroup, keyAddress)))
        return kResultInvalidParameter;
    return m_transfer.Acknowledged(
        id, BuildDownTelBroad(id, m_transfer.NextSequence(), keyGroup, keyAddress, device, kind));
}

long SequencedFrameFamily::DownTelKey(
    uint8_t id, uint8_t, uint8_t keyGroup, uint8_t keyAddress, const std::string& device)
{
    return DownTelBroad(id, keyGroup, keyAddress, device, kKindTelephone);
}

long SequencedFrameFamily::DownBroadKey(
    uint8_t id, uint8_t, uint8_t keyGroup, uint8_t keyAddress, const std::string& device)
{
    return DownTelBroad(id, keyGroup, keyAddress, device, kKindBroadcast);
}

long SequencedFrameFamily::UpTelBroadKey(
    uint8_t id, uint8_t, uint8_t keyGroup, uint8_t keyAddress, std::string& device)
{
    if (!Is20())
        return Unsupported("UpTelBroadKey");
    if (!FitsByte(TelBroadPositionValue(keyGroup, keyAddress)))
        return kResultInvalidParameter;
    std::vector<uint8_t> reply;
    // No kind is passed, unlike in the download: one request serves telephone and broadcast keys.
    const long r = m_transfer.Upload(id, BuildUpTelBroad(id, m_transfer.NextSequence(), keyGroup, keyAddress),
        m_transfer.ShortRule(false), reply);
    if (r != kResultSuccess)
        return r;
    return DecodeTelBroad(reply, device) ? kResultSuccess : kResultWrongReply;
}

long SequencedFrameFamily::DownTitle(uint8_t id, const std::string& title)
{
    if (Is20())
        return Unsupported("DownTitle");
    return m_transfer.Acknowledged(id, BuildTitle(id, m_transfer.NextSequence(), title));
}

// Type 0 works for both codes, type 1 for code 25 only, and the rest ends in Unsupported with
// nothing sent.
long SequencedFrameFamily::ClearDefinition(uint8_t id, uint8_t type)
{
    if (type == kClearTypeAll) {
        std::vector<uint8_t> code;
        // The fixed text is encoded in the code 20 notation even on a code 25 link, where
        // DownFormula would use the link's own notation.
        EncodeEquation(kCode20, kClearEquation, code);
        return m_transfer.Acknowledged(
            id, BuildDownFormula(id, m_transfer.NextSequence(), kClearEquationKind, code));
    }
    if (type == kClearTypeKind1 && !Is20())
        return m_transfer.Acknowledged(id, BuildClearKind1(id, m_transfer.NextSequence()));
    return Unsupported("ClearDefinition");
}

// --- Linkage equations ----------------------------------------------------------------------------

ArgumentRules::FormulaCharacters SequencedFrameFamily::FormulaAlphabet()
{
    return Is20() ? kCode20Characters : kCode25Characters;
}

long SequencedFrameFamily::DownFormula(
    uint8_t id, uint8_t type, uint8_t formulaType, const std::string& formula)
{
    std::vector<uint8_t> code;
    // Encoding comes before the sequence byte is drawn, so a formula that cannot be encoded
    // returns the encoder's own result code. An accepted one is sent with type and formulaType
    // merged into a single kind.
    const long encoded = EncodeEquation(m_transfer.Protocol(), formula, code);
    if (encoded != kResultSuccess)
        return encoded; // nothing sent
    return m_transfer.Acknowledged(
        id, BuildDownFormula(id, m_transfer.NextSequence(), FormulaKind(type, formulaType), code));
}

long SequencedFrameFamily::UpFormula(uint8_t id, uint8_t formulaType, int16_t index, std::string& formula)
{
    if (!FitsByte(index))
        return kResultInvalidParameter;
    std::vector<uint8_t> reply;
    const long r = m_transfer.Upload(id, BuildUpFormula(id, m_transfer.NextSequence(), formulaType, index),
        m_transfer.FormulaRule(), reply);
    if (r != kResultSuccess)
        return r;
    // Guards the read of the command byte below against a reply that is too short.
    if (reply.size() <= kCommandAt + 1)
        return kResultWrongReply;
    // An empty slot is marked in the command byte and carries no equation to decode, yet it counts
    // as success and gives eight zeros.
    if (reply[kCommandAt] == kEqEmptySlot) {
        formula = kEmptyFormulaText;
        return kResultSuccess;
    }
    // A view into reply without a copy, so it must not outlive that vector. It starts at
    // kPayloadAt and leaves out the last byte of the reply, hence the extra 1 in the count.
    const std::span<const uint8_t> code
        = std::span<const uint8_t>(reply).subspan(kPayloadAt, reply.size() - kPayloadAt - 1);
    // Decoding goes into a local string so that formula keeps the caller's value when the equation
    // cannot be decoded.
    std::string text;
    const long decoded = DecodeEquation(m_transfer.Protocol(), code, text);
    if (decoded == kResultSuccess)
        formula = text;
    return decoded;
}

// --- Event poll -----------------------------------------------------------------------------------

void SequencedFrameFamily::Fire(int eventType, const std::string& device, int value)
{
    // Either sink may be empty. Port and controller come from the session values, not from the
    // reply, and the alarm event is raised before the dialog line.
    ProtocolSession& s = Session();
    if (s.fireAlarmEvent)
        s.fireAlarmEvent(s.values.com, s.values.controller, eventType, device, value);
    if (m_dialogLine)
        m_dialogLine(s.values.com, s.values.controller, eventType, device, value);
}

// Wraps Poll so that endOperation runs once however the poll ends; Poll has many early returns,
// and a call placed inside it would have to be repeated at each.
long SequencedFrameFamily::QueryEvents()
{
    const long result = Poll();
    if (Session().endOperation)
        Session().endOperation();
    return result;
}

long SequencedFrameFamily::Poll()
{
    ProtocolSession& s = Session();
    PollState& state = s.poll;
    const uint8_t id = s.values.controller;
    // Declared outside the loop because a Resend action below repeats the request that was sent
    // last.
    Frame request;
    bool answered = false;
    for (int attempt = 0; attempt < kPollTries && !answered; ++attempt) {
        // The request is rebuilt on each attempt, so a repeated long poll draws a new count from
        // NextPollCount. With shortPollMark set, the request is a single byte.
        request = state.shortPollMark != 0 ? Frame { ShortPollByte(id) }
                                           : BuildLongPoll(id, NextPollCount(state), state.isolatedRecordSeq);
        // A write failure ends the poll with 0 and raises no event, unlike a missing answer.
        if (!m_transfer.Send(request))
            return 0;
        answered = m_transfer.WaitFor(kFirstByte, m_transfer.T());
    }
    // Complete silence after both tries switches the next poll to the short form and restarts the
    // isolated records at 1. The later time-outs, where at least one byte arrived, leave both
    // values alone.
    if (!answered) {
        state.shortPollMark = 1;
        state.isolatedRecordSeq = PollState::kFirstIsolatedRecordSeq;
        Fire(kEventTimeout, kNoDeviceText, 0);
        return 0;
    }
    const uint8_t first = m_transfer.Received()[kAddressAt];
    // A lone acknowledgement byte is a whole answer: nothing more is read and the poll succeeds
    // with result 1.
    if (first == AckByte(id)) {
        Fire(kEventOk, kNoDeviceText, 0);
        return 1;
    }
    // A data reply must open with the controller's address in one of two forms; another first byte
    // is reported as a retry fault without waiting for more.
    if (first != id && first != DataAddress(id)) {
        Fire(kEventRetryFault, kNoDeviceText, 0);
        return 0;
    }
    // The length is the second byte, so it must have arrived before it is read below.
    if (!m_transfer.WaitFor(kThroughLength, m_transfer.T())) {
        Fire(kEventTimeout, kNoDeviceText, 0);
        return 0;
    }
    const std::size_t length = m_transfer.Received()[kLengthAt];
    // The length covers the whole frame, address and length bytes included, since it is awaited as
    // a total. A value below the minimum is refused without waiting and reported as a time-out
    // too; otherwise the rest may take twice T().
    if (length < kPollMinLength || !m_transfer.WaitFor(length, kPollRestFactor * m_transfer.T())) {
        Fire(kEventTimeout, kNoDeviceText, 0);
        return 0;
    }
    // Copied out of the receive buffer because the actions below send again while the verdict is
    // being carried out.
    const std::vector<uint8_t> reply(m_transfer.Received().begin(), m_transfer.Received().end());
    // The state goes in by reference, so the interpreter can read and update it; it returns the
    // actions and the result, while sending and event raising stay in the loop below.
    const PollVerdict verdict = InterpretPollReply(reply, m_transfer.Protocol(), state);
    const Frame ack { AckByte(id) };
    // The actions run in the order given, so events and acknowledgements keep their sequence. A
    // failed write drops the remaining actions and returns 0 in place of verdict.result, although
    // events already fired stay reported.
    for (const PollAction& action : verdict.actions) {
        switch (action.kind) {
        case PollAction::Kind::Fire:
            Fire(action.eventType, action.device, action.value);
            break;
        case PollAction::Kind::Acknowledge:
            if (!m_transfer.Send(ack))
                return 0;
            break;
        case PollAction::Kind::Resend:
            // Its answer is not read; a request that could not be written fails the poll.
            if (!m_transfer.Send(request))
                return 0;
            break;
        }
    }
    return verdict.result;
}

} // namespace qelcom
