// The event poll's decisions on the panel's answers: events, acknowledgements, state and latches.

#include "SeqEventPoll.h"

#include "ProtocolSession.h"
#include "SeqConstants.h"

#include <gtest/gtest.h>
#include <vector>

using namespace qelcom;
using namespace qelcom::seq;

namespace
{

using Bytes = std::vector<uint8_t>;
using Kind = PollAction::Kind;

Bytes Frame(uint8_t sequence, Bytes body)
{
    // The length counts address, length, sequence and sum on top of the body, hence the 4.
    Bytes f { 0x01, static_cast<uint8_t>(body.size() + 4), sequence };
    f.insert(f.end(), body.begin(), body.end());
    unsigned sum = 0;
    for (const uint8_t b : f)
        sum += b;
    f.push_back(static_cast<uint8_t>(sum));
    return f;
}

// An event record: 0xAA, the code, four device bytes and their sum with the code and 0xAA.
Bytes Record(uint8_t sequence, uint8_t code, Bytes device)
{
    Bytes body { 0xAA, code };
    body.insert(body.end(), device.begin(), device.end());
    unsigned sum = 0;
    for (const uint8_t b : body)
        sum += b;
    // This inner sum is the seventh body byte, so it sits at index 9 of the finished 11-byte
    // frame; Frame then adds the outer sum over everything before it.
    body.push_back(static_cast<uint8_t>(sum));
    return Frame(sequence, body);
}

// Eight dashes stand in the device field of events that name no device.
PollAction Fire(int type, std::string device = "--------", int value = 0)
{
    return { Kind::Fire, type, device, value };
}
// The action by which the poll asks for an acknowledgement to be sent; tests compare its place in
// the list, so order counts.
const PollAction kAck { Kind::Acknowledge, 0, {}, 0 };

struct RecordCase {
    uint8_t code;
    int eventType;
};

TEST(SeqEventPoll, EventRecordsFireTheirTypeAndAreAcknowledged)
{
    const RecordCase cases[] = { { 0x15, 16 }, { 0x22, 128 }, { 0x11, 8 }, { 0x02, 32 }, { 0x03, 64 },
        { 0x20, 8 }, { 0x23, 14 }, { 0x24, 15 }, { 0x21, 256 }, { 0xDF, 1024 } };
    PollState state;
    // The state is shared by the whole loop, so the number has to change for each record;
    // otherwise the second one would pass for a repetition and fire nothing.
    uint8_t sequence = 1;
    for (const RecordCase& c : cases) {
        // The device text for code 20 shows three bytes in hexadecimal, with A as *, and the last
        // in decimal: 01, 0A, 23 and 12 give 010*2312.
        const PollVerdict v
            = InterpretPollReply(Record(sequence++, c.code, { 0x01, 0x0A, 0x23, 12 }), 20, state);
        EXPECT_EQ(v.result, 1);
        EXPECT_EQ(v.actions, (std::vector<PollAction> { Fire(c.eventType, "010*2312"), kAck }))
            << int { c.code };
    }
}

TEST(SeqEventPoll, Code25DeviceTextIsLoopAddressType)
{
    PollState state;
    // The address comes before the loop in the record but after it in the text: bytes 4 and 3 give
    // 003 then 004, followed by type 12. The third byte, 0x77, does not appear.
    const PollVerdict v = InterpretPollReply(Record(3, 0x15, { 4, 3, 0x77, 12 }), 25, state);
    EXPECT_EQ(v.actions.front(), Fire(16, "00300412"));
}

TEST(SeqEventPoll, RepeatedRecordIsAcknowledgedButReportedOnce)
{
    PollState state;
    const Bytes record = Record(9, 0x15, { 1, 2, 3, 4 });
    EXPECT_EQ(InterpretPollReply(record, 20, state).result, 1);
    const PollVerdict again = InterpretPollReply(record, 20, state);
    // Result 0 means nothing new to report, yet the record is still acknowledged.
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(again.actions, (std::vector<PollAction> { kAck }));
    // The first record after the port is opened is reported whatever its sequence, 0 included; its
    // repetition is not.
    for (const uint8_t sequence : { 0, 9, 255 }) {
        // A fresh state for each number. Its "no event seen" value must differ from sequence 0, or
        // a first record numbered 0 would be swallowed as a repetition.
        PollState opened;
        const Bytes first = Record(sequence, 0x15, { 1, 2, 3, 4 });
        EXPECT_EQ(InterpretPollReply(first, 20, opened).result, 1) << int(sequence);
        EXPECT_EQ(InterpretPollReply(first, 20, opened).result, 0) << int(sequence);
    }
}

TEST(SeqEventPoll, RecordWithBadInnerSumIsARetryFault)
{
    PollState state;
    Bytes record = Record(4, 0x15, { 1, 2, 3, 4 });
    // Index 9 is the inner sum, after three header bytes, 0xAA, the event code and four device
    // bytes.
    record[9] ^= 0x01;
    const PollVerdict v = InterpretPollReply(record, 20, state);
    EXPECT_EQ(v.result, 0);
    EXPECT_EQ(v.actions, (std::vector<PollAction> { Fire(2) }));
    // The number of the bad record is not remembered, so a correct copy sent again with the same
    // sequence is still reported.
    EXPECT_EQ(state.lastEventNumber, PollState::kNoEventSeen);
}

TEST(SeqEventPoll, UnknownEventCodeFiresNothingAndIsNotAcknowledged)
{
    PollState state;
    const PollVerdict v = InterpretPollReply(Record(4, 0x77, { 1, 2, 3, 4 }), 20, state);
    EXPECT_EQ(v.result, 0);
    // Not even a fault event is fired, in contrast to a record with a bad inner sum, which fires
    // type 2.
    EXPECT_TRUE(v.actions.empty());
}

TEST(SeqEventPoll, IsolatedListWalk)
{
    PollState state; // reading the list from record 1
    PollVerdict v = InterpretPollReply(Record(1, 0xDE, { 1, 2, 3, 4 }), 20, state);
    EXPECT_EQ(v.actions, (std::vector<PollAction> { Fire(512, "01020304"), kAck }));
    // Holds the number of the next list record, and it moves from 1 to 2 once record 1 is read.
    // The mark stays 0 as long as the list is being walked.
    EXPECT_EQ(state.isolatedRecordSeq, 2);
    EXPECT_EQ(state.shortPollMark, 0);

    v = InterpretPollReply(Record(2, 0xDE, { 0, 0, 0, 0 }), 20, state);
    EXPECT_EQ(v.actions, (std::vector<PollAction> { Fire(0, "00000000") }))
        << "an empty record is not acknowledged";
    // The empty record fires type 0 instead of 512 but still moves the walk on.
    EXPECT_EQ(state.isolatedRecordSeq, 3);

    v = InterpretPollReply(Record(3, 0xFF, { 0, 0, 0, 0 }), 20, state);
    EXPECT_EQ(v.actions, (std::vector<PollAction> { Fire(0), kAck }));
    // Code 0xFF closes the list: the mark switches to short polls and the record number returns to
    // 1 for the next walk.
    EXPECT_EQ(state.shortPollMark, 1);
    EXPECT_EQ(state.isolatedRecordSeq, 1);

    // In short-poll mode an isolated record is reported without touching the record number.
    v = InterpretPollReply(Record(4, 0xDE, { 1, 2, 3, 4 }), 20, state);
    EXPECT_EQ(state.isolatedRecordSeq, 1);
    EXPECT_EQ(v.result, 1);

    // Reaching record 255 ends the list.
    state.shortPollMark = 0;
    state.isolatedRecordSeq = 254;
    // The number steps from 254 to 255, which ends the walk just as a closing record does.
    InterpretPollReply(Record(5, 0xDE, { 1, 2, 3, 4 }), 20, state);
    EXPECT_EQ(state.shortPollMark, 1);
    EXPECT_EQ(state.isolatedRecordSeq, 1);
}

TEST(SeqEventPoll, ResetIsAcknowledgedTwiceAndRestartsTheList)
{
    PollState state;
    state.shortPollMark = 1;
    state.isolatedRecordSeq = 7;
    // This body has no inner sum: six bytes make a 10-byte frame, one shorter than an event
    // record, and the poll must accept it.
    const PollVerdict v = InterpretPollReply(Frame(1, { 0xAA, 0x04, 0, 0, 0, 0 }), 20, state);
    EXPECT_EQ(v.result, 1);
    // One acknowledgement goes out before the event and one after it, so a check for the mere
    // presence of an acknowledgement would miss half of it.
    EXPECT_EQ(v.actions, (std::vector<PollAction> { kAck, Fire(3), kAck }));
    EXPECT_EQ(state.shortPollMark, 0);
    EXPECT_EQ(state.isolatedRecordSeq, 1);
}

TEST(SeqEventPoll, ReportsWithoutARecord)
{
    PollState state;
    // These reports all use sequence 1 on one state and none is dropped, so the repetition check
    // does not apply to them.
    EXPECT_EQ(InterpretPollReply(Frame(1, { 0xAA, 0x61 }), 20, state).actions,
        (std::vector<PollAction> { Fire(5), kAck }));
    EXPECT_EQ(InterpretPollReply(Frame(1, { 0xAA, 0x31 }), 20, state).actions,
        (std::vector<PollAction> { Fire(0), kAck }));
    const PollVerdict nothing = InterpretPollReply(Frame(1, { 0xFF, 0x00 }), 20, state);
    EXPECT_EQ(nothing.result, 1);
    // The resend comes before the event and takes the place of an acknowledgement; this answer
    // also switches the state to short polls.
    EXPECT_EQ(nothing.actions, (std::vector<PollAction> { { Kind::Resend, 0, {}, 0 }, Fire(0) }));
    EXPECT_EQ(state.shortPollMark, 1);
    const PollVerdict other = InterpretPollReply(Frame(1, { 0x42, 0x00 }), 20, state);
    EXPECT_EQ(other.result, 0);
    // A leading byte that the poll does not know counts as a retry fault, with result 0 and no
    // acknowledgement.
    EXPECT_EQ(other.actions, (std::vector<PollAction> { Fire(2) }));
}

TEST(SeqEventPoll, ControllerStateLatches)
{
    PollState state;
    struct Step {
        uint8_t flags;
        int value;
    };
    // The steps must run in this order on one state, because the value depends on what went
    // before: flags 0x00 first give 2, following 0x18, and then 0 when they are repeated.
    const Step steps[]
        = { { 0x18, 0x11 }, { 0x00, 2 }, { 0x00, 0 }, { 0x48, 0x43 }, { 0x40, 0x44 }, { 0x25, 0x25 } };
    for (const Step& s : steps) {
        const PollVerdict v = InterpretPollReply(Frame(1, { 0xB1, s.flags }), 20, state);
        EXPECT_EQ(v.actions, (std::vector<PollAction> { Fire(4, "--------", s.value), kAck }))
            << int { s.flags };
        // The reported value is also stored, and the next step builds on it.
        EXPECT_EQ(state.controllerStatus, s.value);
    }
}

TEST(SeqEventPoll, BeamInformation)
{
    PollState state;
    Bytes body { 0xE0, 7, 42 };
    // The loop counts positions in the finished frame, where three header bytes and three body
    // bytes come first; it adds 20 beam bytes, the first being 0x85.
    for (int i = 6; i <= 25; ++i)
        body.push_back(i == 6 ? 0x85 : 0x01);
    const PollVerdict v = InterpretPollReply(Frame(1, body), 20, state);
    ASSERT_EQ(v.result, 1);
    const std::string& text = v.actions.front().device;
    // Two bytes in decimal give 0742, then each beam byte gives four characters: 4 + 20 * 4 = 84.
    // In 0x85 the top bit becomes the leading 1 and the remaining 5 becomes 005.
    EXPECT_EQ(text.size(), 84u);
    EXPECT_EQ(text.substr(0, 12),
        "0742"
        "1005"
        "0001");
    EXPECT_EQ(v.actions.back(), kAck);

    // Only the outer sum is spoiled. The report then fires type 7 by itself, with no beam text and
    // no acknowledgement.
    Bytes bad = Frame(1, body);
    bad.back() ^= 0x01;
    EXPECT_EQ(InterpretPollReply(bad, 20, state).actions, (std::vector<PollAction> { Fire(7) }));
    // Fewer beam bytes than the report holds: not read, taken as a time-out.
    EXPECT_EQ(InterpretPollReply(Frame(1, { 0xE0, 7, 42, 1 }), 20, state).actions,
        (std::vector<PollAction> { Fire(1) }));
}

TEST(SeqEventPoll, ShortFramesAreTimeOuts)
{
    PollState state;
    // The third frame is sound in itself, with 8 bytes and a matching length byte; it fails
    // because an event record needs 11.
    const Bytes tooShort[] = {
        { 0x01, 5, 1, 0xB1, 0x00 }, // length byte below 6
        { 0x01, 12, 1, 0xAA, 0x15, 1, 2 }, // fewer bytes than the length byte
        Frame(1, { 0xAA, 0x15, 1, 2 }), // a record without its device bytes and sum
    };
    for (const Bytes& f : tooShort)
        EXPECT_EQ(InterpretPollReply(f, 20, state).actions, (std::vector<PollAction> { Fire(1) }));
}

TEST(SeqEventPoll, CountersWrap)
{
    PollState state;
    state.pollCounter = 254;
    // The poll counter goes from 255 to 1 and leaves out 0, while the frame sequence below does
    // pass through 0.
    EXPECT_EQ(NextPollCount(state), 255);
    EXPECT_EQ(NextPollCount(state), 1);
    state.sequence = 254;
    EXPECT_EQ(NextSequence(state), 255);
    EXPECT_EQ(NextSequence(state), 0);
    PollState fresh;
    // The number is raised before it is returned, so a new state never sends its starting value in
    // the first frame.
    EXPECT_EQ(NextSequence(fresh), 2) << "the first frame after construction carries 2";
}

} // namespace
