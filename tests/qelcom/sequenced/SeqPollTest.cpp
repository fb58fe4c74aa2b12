// The event poll against the simulated panel: the isolated-device list, events and their
// acknowledgement, silence, and the state the poll keeps.

#include "ResultCodes.h"
#include "SeqBench.h"

#include <QJsonValue>
#include <gtest/gtest.h>

using namespace qelcom;
using namespace qelcom::seqtest;

namespace
{

// The acknowledgement is the plain ID plus 0x50, so 12 gives the 0x5C that the frame lists below
// contain.
constexpr uint8_t kId = 12; // BCD 0x12: long poll 0x32, short poll 0x42

// The defaults describe an event without a device. Since kCom and kId are filled in here,
// comparing whole lists of events also checks the port and controller they are reported for.
FiredEvent Event(int type, std::string device = "--------", int value = 0)
{
    return { SeqBench::kCom, kId, type, std::move(device), value };
}

TEST(SeqPoll, ReadsTheIsolatedListThenPollsShort)
{
    SeqBench bench(20, kId);
    // In the reported text the digit A becomes an asterisk and the last byte is written in
    // decimal, so 0102A30C is expected as 0102*312.
    bench.Store().Set("isolated", "1", "0102A30C"); // the type byte 12
    bench.Store().Set("isolated", "2", "05060708");
    auto& f = bench.family;

    EXPECT_EQ(f.QueryEvents(), 1);
    EXPECT_EQ(f.QueryEvents(), 1);
    EXPECT_EQ(f.QueryEvents(), 1); // the end of the list
    // Reaching the end of the list sets the mark and puts the record number back to 1, which is
    // why the fourth call sends the short poll.
    EXPECT_EQ(bench.poll.shortPollMark, 1);
    EXPECT_EQ(bench.poll.isolatedRecordSeq, 1);
    EXPECT_EQ(f.QueryEvents(), 1); // nothing to report
    EXPECT_EQ(bench.fired,
        (std::vector<FiredEvent> { Event(512, "0102*312"), Event(512, "05060708"), Event(0), Event(0) }));
    EXPECT_EQ(bench.endOperations, 4);

    // The length byte 7 counts the whole frame, from address to sum. For the first poll the sum is
    // 0x32 + 7 + 1 + 0xDE + 12 + 1 = 0x125, sent as 0x25.
    const auto frames = bench.SentFrames();
    // Long polls for records 1, 2, 3 with poll counts 1, 2, 3, each record acknowledged; then the short poll.
    const std::vector<Bytes> expected {
        { 0x32, 7, 1, 0xDE, kId, 1, static_cast<uint8_t>(0x32 + 7 + 1 + 0xDE + kId + 1) },
        { 0x5C },
        { 0x32, 7, 2, 0xDE, kId, 2, static_cast<uint8_t>(0x32 + 7 + 2 + 0xDE + kId + 2) },
        { 0x5C },
        { 0x32, 7, 3, 0xDE, kId, 3, static_cast<uint8_t>(0x32 + 7 + 3 + 0xDE + kId + 3) },
        { 0x5C },
        { 0x42 },
    };
    EXPECT_EQ(frames, expected);
}

TEST(SeqPoll, EventIsReportedOnceAndAcknowledged)
{
    SeqBench bench(25, kId);
    // With the mark already set, the poll skips the isolated list and goes straight to the queued
    // events.
    bench.poll.shortPollMark = 1;
    bench.seqPanel->QueueEvent(0x15, { 4, 3, 0, 12 });
    bench.seqPanel->QueueEvent(0x02, { 4, 9, 0, 30 });
    auto& f = bench.family;
    EXPECT_EQ(f.QueryEvents(), 1);
    EXPECT_EQ(f.QueryEvents(), 1);
    EXPECT_EQ(f.QueryEvents(), 1);
    // The panel drops a report once it is acknowledged, so an empty queue shows that both
    // acknowledgements arrived.
    EXPECT_EQ(bench.seqPanel->PendingReports(), 0u);
    // Code 25 writes the second data byte before the first: { 4, 3, 0, 12 } reads 003, 004, 12.
    EXPECT_EQ(
        bench.fired, (std::vector<FiredEvent> { Event(16, "00300412"), Event(32, "00900430"), Event(0) }));
}

TEST(SeqPoll, RepeatedRecordAfterAMissedAcknowledgement)
{
    SeqBench bench(20, kId);
    bench.poll.shortPollMark = 1;
    bench.seqPanel->QueueEvent(0x15, { 1, 2, 3, 4 });
    // The acknowledgement byte is lost on the line: the panel keeps the record and sends it again.
    bench.port->SetResponder([&](serial::FakeSerialPort&, uint8_t byte, serial::Parity parity) {
        // Every byte other than the acknowledgement still reaches the panel with its parity, so
        // the polls themselves work as usual.
        if (byte == 0x5C)
            return; // lost
        bench.panel.OnChar(serial::EncodeSimChar(byte, parity), *bench.wire);
    });
    EXPECT_EQ(bench.family.QueryEvents(), 1);
    EXPECT_EQ(bench.family.QueryEvents(), 0) << "the repetition is acknowledged, not reported";
    EXPECT_EQ(bench.fired, (std::vector<FiredEvent> { Event(16, "01020304") }));
}

TEST(SeqPoll, SilentPanelTwoTriesThenShortPoll)
{
    SeqBench bench(20, kId);
    // Starting at 5 makes the reset to record 1 visible; a fresh state would hide it.
    bench.poll.isolatedRecordSeq = 5;
    // Both requests below must go unanswered, so the fault has to outlast the first one, unlike
    // the single-use count of 1 used elsewhere.
    bench.Faults().Arm(panelsim::Fault::NoAnswer, 0);
    EXPECT_EQ(bench.family.QueryEvents(), 0);
    const auto frames = bench.SentFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][2], 1);
    EXPECT_EQ(frames[1][2], 2) << "the second long request takes the next poll count";
    EXPECT_EQ(bench.fired, (std::vector<FiredEvent> { Event(1) }));
    // Silence also ends the reading of the list: the mark is set and the record number returns to
    // 1. The two tries count as one operation and fire one event.
    EXPECT_EQ(bench.poll.shortPollMark, 1);
    EXPECT_EQ(bench.poll.isolatedRecordSeq, 1);
    EXPECT_EQ(bench.endOperations, 1);
}

TEST(SeqPoll, ResetReportIsAcknowledgedTwice)
{
    SeqBench bench(20, kId);
    bench.poll.shortPollMark = 1;
    bench.seqPanel->QueueReport({ 0xAA, 0x04, 0, 0, 0, 0, 0 });
    EXPECT_EQ(bench.family.QueryEvents(), 1);
    const auto frames = bench.SentFrames();
    // An ordinary report gets a single 0x5C; this one gets two.
    EXPECT_EQ(frames, (std::vector<Bytes> { { 0x42 }, { 0x5C }, { 0x5C } }));
    EXPECT_EQ(bench.fired, (std::vector<FiredEvent> { Event(3) }));
    // Clearing the mark sends the next poll back to the long form, so the isolated list is read
    // again after a reset.
    EXPECT_EQ(bench.poll.shortPollMark, 0);
}

TEST(SeqPoll, NothingMoreToReportResendsTheRequest)
{
    SeqBench bench(20, kId);
    bench.poll.shortPollMark = 1;
    bench.seqPanel->QueueReport({ 0xFF, 0x00 }, false);
    EXPECT_EQ(bench.family.QueryEvents(), 1);
    // The second 0x42 stands where an acknowledgement would otherwise be sent.
    EXPECT_EQ(bench.SentFrames(), (std::vector<Bytes> { { 0x42 }, { 0x42 } }));
    EXPECT_EQ(bench.fired, (std::vector<FiredEvent> { Event(0) }));
}

TEST(SeqPoll, ControllerStateAndForeignFirstByte)
{
    SeqBench bench(20, kId);
    bench.poll.shortPollMark = 1;
    bench.seqPanel->QueueReport({ 0xB1, 0x18 });
    bench.seqPanel->QueueReport({ 0xB1, 0x00 });
    EXPECT_EQ(bench.family.QueryEvents(), 1);
    EXPECT_EQ(bench.family.QueryEvents(), 1);
    EXPECT_EQ(bench.fired, (std::vector<FiredEvent> { Event(4, "--------", 0x11), Event(4, "--------", 2) }));
    // The state keeps the value of the latest report, the same one its event carried.
    EXPECT_EQ(bench.poll.controllerStatus, 2);

    bench.Faults().Arm(panelsim::Fault::Refusal, 1);
    EXPECT_EQ(bench.family.QueryEvents(), 0);
    // A foreign first byte gives event 2, where silence gives event 1. The earlier events are
    // still in the list, hence the look at the last one.
    EXPECT_EQ(bench.fired.back(), Event(2));
}

TEST(SeqPoll, AcknowledgementThatLooksLikeAFrameStart)
{
    // ID 85: the acknowledgement 85 + 0x50 is also the long poll's address byte BCD(85) + 0x20.
    SeqBench bench(20, 85);
    // Both bytes come to 0xA5: 85 + 0x50 = 165, and 0x85 + 0x20 = 165. Were the acknowledgement
    // taken for the start of a long poll, the first record would stay queued and the second event
    // would not follow.
    bench.poll.shortPollMark = 1;
    bench.seqPanel->QueueEvent(0x15, { 1, 2, 3, 4 });
    bench.seqPanel->QueueEvent(0x03, { 1, 2, 3, 5 });
    EXPECT_EQ(bench.family.QueryEvents(), 1);
    EXPECT_EQ(bench.family.QueryEvents(), 1);
    EXPECT_EQ(bench.family.QueryEvents(), 1);
    ASSERT_EQ(bench.fired.size(), 3u);
    EXPECT_EQ(bench.fired[0].type, 16);
    EXPECT_EQ(bench.fired[1].type, 64);
    EXPECT_EQ(bench.fired[2].type, 0);
    EXPECT_EQ(bench.fired[0].controller, 85);
}

TEST(SeqPoll, ShortLengthByteIsATimeOut)
{
    SeqBench bench(20, kId);
    bench.poll.shortPollMark = 1;
    bench.port->SetResponder([](serial::FakeSerialPort& port, uint8_t, serial::Parity) {
        // The first byte is the right ID, so it is the length byte 5 that spoils the reply. The
        // poll treats this like silence, with event 1.
        port.QueueInput({ kId, 5, 1, 0xB1, 0x00 });
    });
    EXPECT_EQ(bench.family.QueryEvents(), 0);
    EXPECT_EQ(bench.fired, (std::vector<FiredEvent> { Event(1) }));
}

} // namespace
