// The family's procedures on the wire: parity per byte, sequence bytes, replies accepted and refused,
// and the waits of each reply rule (on a manual clock).

#include "ResultCodes.h"
#include "SeqBench.h"

#include <gtest/gtest.h>

using namespace qelcom;
using namespace qelcom::seqtest;

namespace
{

// Builds a well-formed panel frame. The length counts the data plus address, length, sequence and
// sum, and the sum is the low byte of all that precedes it. Reply(0x14, 2, { 6, 21, 0, 0 }) has
// length 8 and sum 20 + 8 + 2 + 6 + 21 = 57.
Bytes Reply(uint8_t address, uint8_t sequence, Bytes data)
{
    Bytes f = data;
    f.insert(f.begin(), { address, static_cast<uint8_t>(data.size() + 4), sequence });
    unsigned sum = 0;
    for (const uint8_t b : f)
        sum += b;
    f.push_back(static_cast<uint8_t>(sum));
    return f;
}

TEST(SeqTransfer, AddressByteAtMarkTheRestAtSpaceAndSequenceFromTwo)
{
    SeqBench bench(20, 9);
    ASSERT_EQ(bench.family.MuteController(9), kResultSuccess);
    ASSERT_EQ(bench.family.ResetController(9), kResultSuccess);
    const auto writes = bench.port->Writes();
    // Both commands are ten bytes long, so every tenth write is an address byte; the parity check
    // in the loop depends on that.
    ASSERT_EQ(writes.size(), 20u);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].parity, i % 10 == 0 ? serial::Parity::Mark : serial::Parity::Space) << i;
        EXPECT_EQ(writes[i].baud, 2400);
    }
    const auto frames = bench.SentFrames();
    // Numbering starts at 2 and continues across different commands, because the sequence is kept
    // in the poll state and not per operation.
    EXPECT_EQ(frames[0][2], 2);
    EXPECT_EQ(frames[1][2], 3);
    // The number is raised before it is used, so 254 leads to 255 and then wraps to 0, without
    // going back to 2.
    bench.poll.sequence = 254;
    bench.family.MuteController(9);
    bench.family.MuteController(9);
    EXPECT_EQ(bench.SentFrames()[2][2], 255);
    EXPECT_EQ(bench.SentFrames()[3][2], 0);
}

// The reply function receives the request, so that a scripted frame can echo its sequence byte.
struct AckCase {
    const char* name;
    std::function<Bytes(const Bytes&)> reply;
    long expected;
};

class AcknowledgedRule : public ::testing::TestWithParam<AckCase>
{
};

TEST_P(AcknowledgedRule, DecidesTheResult)
{
    // For ID 4 the acknowledgement is 4 + 0x50 = 0x54.
    SeqBench bench(20, 4);
    bench.Script(GetParam().reply);
    EXPECT_EQ(bench.family.DownZone(4, 1, "Z"), GetParam().expected);
}

// Two answers count as success: the acknowledgement byte, or a frame from the plain ID with a
// correct sum. A frame that starts properly and then breaks off is a time-out, while a wrong sum
// or a strange first byte is a wrong reply.
const AckCase kAckCases[] = {
    { "AcknowledgementByte", [](const Bytes&) { return Bytes { 0x54 }; }, kResultSuccess },
    { "WellFormedFrameFromId",
        [](const Bytes& r) {
            return Reply(4, r[2], { 0x00, 0x13 });
        },
        kResultSuccess },
    { "FrameFromIdWithWrongSum",
        [](const Bytes& r) {
            // Inverting all bits of the sum is certain to change it.
            Bytes f = Reply(4, r[2], { 0x00 });
            f.back() ^= 0xFF;
            return f;
        },
        kResultWrongReply },
    { "FrameFromIdCutShort",
        [](const Bytes& r) {
            // The length byte announces nine bytes but four arrive, so the wait for the rest runs
            // out.
            return Bytes { 4, 9, r[2], 0 };
        },
        kResultTimeout },
    { "FrameFromIdLengthByteMissing", [](const Bytes&) { return Bytes { 4 }; }, kResultTimeout },
    { "OtherByte", [](const Bytes&) { return Bytes { 0x55 }; }, kResultWrongReply },
    { "Nothing", [](const Bytes&) { return Bytes {}; }, kResultTimeout },
};

INSTANTIATE_TEST_SUITE_P(Seq, AcknowledgedRule, testing::ValuesIn(kAckCases),
    [](const testing::TestParamInfo<AckCase>& info) { return info.param.name; });

TEST(SeqTransfer, UploadReplyRules)
{
    SeqBench bench(20, 4);
    // The data starts with the number of the zone asked for; the text follows and is returned
    // without it.
    Bytes zone { 7, 'a', 'b', 'c', 'd' };
    // The right reply.
    bench.Script([&](const Bytes& r) { return Reply(0x14, r[2], zone); });
    // A preset text distinguishes an upload that leaves its output alone from one that clears it.
    std::string text = "keep";
    EXPECT_EQ(bench.family.UpZone(4, 7, text), kResultSuccess);
    EXPECT_EQ(text, "abcd");
    // A data frame from ID instead of ID + 0x10.
    text = "keep";
    bench.Script([&](const Bytes& r) { return Reply(0x04, r[2], zone); });
    EXPECT_EQ(bench.family.UpZone(4, 7, text), kResultWrongReply);
    // A wrong sum.
    bench.Script([&](const Bytes& r) {
        Bytes f = Reply(0x14, r[2], zone);
        f.back() += 1;
        return f;
    });
    EXPECT_EQ(bench.family.UpZone(4, 7, text), kResultWrongReply);
    // A length byte too small for a frame.
    bench.Script([&](const Bytes&) { return Bytes { 0x14, 2 }; });
    // This is refused as a wrong reply at once. The event poll differs: there a length byte that
    // is too small counts as a time-out.
    EXPECT_EQ(bench.family.UpZone(4, 7, text), kResultWrongReply);
    EXPECT_EQ(text, "keep") << "a failed upload writes nothing";
}

TEST(SeqTransfer, ReplySumOf0xBBIsTakenPlain)
{
    SeqBench bench(20, 4);
    // 0x14 + 8 + s + 0x07 + 'a' + ... chosen so the plain sum is 0xBB.
    bench.Script([&](const Bytes& r) {
        Bytes f { 0x14, 8, r[2], 7, 0, 0, 0 };
        unsigned sum = 0;
        for (const uint8_t b : f)
            sum += b;
        // The last data byte makes up the difference. With sequence 2 the other bytes add up to 20
        // + 8 + 2 + 7 = 37, so it becomes 187 - 37 = 150.
        f[6] = static_cast<uint8_t>(0xBB - sum);
        f.push_back(0xBB);
        return f;
    });
    std::string text;
    EXPECT_EQ(bench.family.UpZone(4, 7, text), kResultSuccess);
}

TEST(SeqTransfer, UploadsWithoutSumTestAcceptAWrongSum)
{
    SeqBench bench(20, 4);
    bench.Script([&](const Bytes& r) {
        // The number 21 in the second data byte is what comes back as the text 021, despite the
        // altered sum.
        Bytes f = Reply(0x14, r[2], { 6, 21, 0, 0 });
        f.back() += 1;
        return f;
    });
    std::string key;
    EXPECT_EQ(bench.family.UpManualKey(4, 1, 1, 6, key), kResultSuccess);
    EXPECT_EQ(key, "021");
}

// The wait depends on the operation, the protocol code and how far the reply got before it
// stopped, so a case fixes all three.
struct WaitCase {
    const char* name;
    int protocol;
    std::function<long(SequencedFrameFamily&)> call;
    std::function<Bytes(const Bytes&)> reply; // what the panel manages to send
    uint32_t waitMs; // from the end of the request until the procedure gives up
};

class ReplyWaits : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(ReplyWaits, GiveUpAfterTheirTimeOut)
{
    const WaitCase& c = GetParam();
    SeqBench bench(c.protocol, 4);
    bench.Script(c.reply);
    EXPECT_EQ(c.call(bench.family), kResultTimeout);
    // The last byte's write pause (6 ms) comes before the wait; the wait ends on the first look
    // past its time-out.
    const uint32_t waited = bench.SinceLastWrite() - CSerialLink::kBytePauseMs;
    EXPECT_GE(waited, c.waitMs);
    EXPECT_LE(waited, c.waitMs + 2);
}

// The basic time-out in milliseconds; apart from the formula's per-byte wait, the expected times
// are multiples of it, some with an added pause.
constexpr uint32_t T = 1400;
// This and the next two stop the reply at its three stages: before the first byte, before the
// length byte, and after the head. Each stage has its own wait.
const auto kSilent = [](const Bytes&) { return Bytes {}; };
const auto kFirstOnly = [](const Bytes&) { return Bytes { 0x14 }; };
// The head promises 40 bytes, of which three are sent.
const auto kHeadOnly = [](const Bytes& r) { return Bytes { 0x14, 40, r[2] }; };

// A changed time-out in the family shows up here under the name of its stage. Code 20 allows a
// device 4T = 5600 ms for the first byte, code 25 only 2T + 100 = 2900 ms.
const WaitCase kWaits[] = {
    { "DownloadT", 20, [](auto& f) { return f.DownZone(4, 1, "Z"); }, kSilent, T },
    { "ManualKeyT", 20,
        [](auto& f) {
            std::string s;
            return f.UpManualKey(4, 1, 1, 1, s);
        },
        kSilent, T },
    { "ManualKeyLengthT", 20,
        [](auto& f) {
            std::string s;
            return f.UpManualKey(4, 1, 1, 1, s);
        },
        kFirstOnly, T },
    { "ManualKeyRest2T", 20,
        [](auto& f) {
            std::string s;
            return f.UpManualKey(4, 1, 1, 1, s);
        },
        kHeadOnly, 2 * T },
    { "Device20First4T", 20,
        [](auto& f) {
            DeviceDefinition d;
            return f.UpDevice(4, 1, 1, d);
        },
        kSilent, 4 * T },
    { "Device20Length3T", 20,
        [](auto& f) {
            DeviceDefinition d;
            return f.UpDevice(4, 1, 1, d);
        },
        kFirstOnly, 3 * T },
    { "Device20Rest3T", 20,
        [](auto& f) {
            DeviceDefinition d;
            return f.UpDevice(4, 1, 1, d);
        },
        kHeadOnly, 3 * T },
    { "MultiKzFirst4T", 20,
        [](auto& f) {
            MultiKzPoint p;
            return f.UpMultiKz(4, 1, 1, 1, p);
        },
        kSilent, 4 * T },
    { "Device25First2TAndPause", 25,
        [](auto& f) {
            DeviceDefinition d;
            return f.UpDevice(4, 1, 1, d);
        },
        kSilent, 2 * T + 100 },
    { "Device25Length2TAndPause", 25,
        [](auto& f) {
            DeviceDefinition d;
            return f.UpDevice(4, 1, 1, d);
        },
        kFirstOnly, 2 * T + 100 },
    { "Device25Rest3TNoPause", 25,
        [](auto& f) {
            // The extra 100 ms belongs to the first two bytes; once the head is in, code 25 waits
            // the same 3T as code 20.
            DeviceDefinition d;
            return f.UpDevice(4, 1, 1, d);
        },
        kHeadOnly, 3 * T },
    { "FormulaLength2T", 20,
        [](auto& f) {
            std::string s;
            return f.UpFormula(4, 0, 1, s);
        },
        kFirstOnly, 2 * T },
    { "FormulaRest15msPerByte", 20,
        [](auto& f) {
            // The wait follows the announced length, not the bytes still missing: 15 * 40 = 600
            // ms, although 37 are outstanding.
            std::string s;
            return f.UpFormula(4, 0, 1, s);
        },
        kHeadOnly, 15 * 40 },
};

INSTANTIATE_TEST_SUITE_P(Seq, ReplyWaits, testing::ValuesIn(kWaits),
    [](const testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

// 175 + 0x50 = 255 is the last acknowledgement that fits a byte. For 200 the sum is 0x118, of
// which 0x18 is left, and the family has to expect that value.
TEST(SeqTransfer, ControllerAbove175IsAcknowledgedByTheLow8Bits)
{
    SeqBench bench(20, 200);
    EXPECT_EQ(bench.family.DownZone(200, 3, "Z"), kResultSuccess); // acknowledged by 0x18
    std::string zone;
    EXPECT_EQ(bench.family.UpZone(200, 3, zone), kResultSuccess); // answered from 0xD8
    EXPECT_EQ(zone, "Z       ");
    // The upload request is addressed to ID + 0x20: 0xC8 + 0x20 = 0xE8, which still fits.
    EXPECT_EQ(bench.SentFrames()[1][0], 0xE8);
}

TEST(SeqTransfer, FailedSendIsInternalError)
{
    SeqBench bench(20, 4);
    bench.port->FailWrites(serial::WriteStatus::Failed, 1);
    EXPECT_EQ(bench.family.ResetController(4), kResultInternalError);
    // The first failure was used up by the reset, so it is armed again for the upload. Both
    // directions must report the failed send itself and not a time-out.
    bench.port->FailWrites(serial::WriteStatus::Failed, 1);
    DeviceDefinition d;
    EXPECT_EQ(bench.family.UpDevice(4, 1, 1, d), kResultInternalError);
}

TEST(SeqTransfer, OperationsOutsideTheCodeAreNotSupported)
{
    SeqBench bench25(25, 4);
    std::string text;
    EXPECT_EQ(bench25.family.DownTelKey(4, 1, 1, 1, "01020314"), kResultNotSupported);
    EXPECT_EQ(bench25.family.DownBroadKey(4, 1, 1, 1, "01020312"), kResultNotSupported);
    EXPECT_EQ(bench25.family.UpTelBroadKey(4, 1, 1, 1, text), kResultNotSupported);
    EXPECT_EQ(bench25.family.ClearDefinition(4, 2), kResultNotSupported);
    EXPECT_EQ(bench25.family.SetControllerDelay(4, 1), kResultNotSupported);
    EXPECT_EQ(bench25.family.ClearController(4), kResultNotSupported);
    SeqBench bench20(20, 4);
    EXPECT_EQ(bench20.family.DownTitle(4, "T"), kResultNotSupported);
    EXPECT_EQ(bench20.family.ClearDefinition(4, 1), kResultNotSupported);
    // The refusal must come before the first byte is written, so that the panel never sees part of
    // an unsupported request.
    EXPECT_TRUE(bench20.port->Writes().empty());
    EXPECT_TRUE(bench25.port->Writes().empty());
}

TEST(SeqTransfer, ValuesThatDoNotFitTheirByteAreRefusedBeforeSending)
{
    SeqBench bench20(20, 4);
    auto& f = bench20.family;
    std::string text;
    TextPair pair;
    // The position is (third argument - 1) * 90 + fourth: 2 * 90 + 90 = 270 is too large, and -1 *
    // 90 + 5 = -85 is negative. Cut to a byte, either would address some other key.
    EXPECT_EQ(f.DownTelKey(4, 1, 3, 90, "01020314"), kResultInvalidParameter); // position 270
    EXPECT_EQ(f.UpTelBroadKey(4, 1, 0, 5, text), kResultInvalidParameter); // position -85
    EXPECT_EQ(f.DownNode(4, 200, "01020339", "N"), kResultInvalidParameter); // 200 + 0x40
    // The lowest node number that fails under code 20, as 192 + 0x40 = 256.
    EXPECT_EQ(f.UpNode(4, 192, pair), kResultInvalidParameter);
    EXPECT_EQ(f.DownZone(4, 300, "Z"), kResultInvalidParameter);
    EXPECT_EQ(f.UpZone(4, -1, text), kResultInvalidParameter);
    EXPECT_EQ(f.UpFormula(4, 0, 256, text), kResultInvalidParameter);
    EXPECT_TRUE(bench20.port->Writes().empty());
    SeqBench bench25(25, 4);
    EXPECT_EQ(bench25.family.UpNode(4, 246, pair), kResultInvalidParameter); // 246 + 10
    // Code 25 adds 10 instead of 0x40, so 245 gives 255 and is the last node that fits.
    EXPECT_EQ(bench25.family.UpNode(4, 245, pair), kResultSuccess);
    EXPECT_EQ(bench25.family.DownTelKey(4, 1, 2, 5, "01020314"), kResultNotSupported);
}

TEST(SeqTransfer, UnencodableFormulaSendsNothing)
{
    SeqBench bench(25, 4);
    // The text is encoded before the frame is sent, so a formula that cannot be encoded leaves the
    // line silent.
    EXPECT_EQ(bench.family.DownFormula(4, 0, 0, "G01023"), kResultInvalidParameter);
    EXPECT_TRUE(bench.port->Writes().empty());
}

} // namespace
