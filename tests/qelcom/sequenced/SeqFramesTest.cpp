// Request frames of the sequenced-frame family byte by byte, the description fields, and the decoders
// of the panel's data frames (accepted and refused replies).

#include "SeqConstants.h"
#include "SeqFrameCodec.h"
#include "SeqReplies.h"
#include "SeqRequests.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qelcom;
using namespace qelcom::seq;

namespace
{

using Bytes = std::vector<uint8_t>;

// The frame the server must send: the bytes given, then the low 8 bits of their sum with 0xBB sent
// as 0xB5.
Bytes WithSum(Bytes bytes)
{
    unsigned sum = 0;
    for (const uint8_t b : bytes)
        sum += b;
    const auto s = static_cast<uint8_t>(sum);
    // The comparison uses the sum already cut to 8 bits, so a total such as 0x1BB is replaced too.
    bytes.push_back(s == 0xBB ? 0xB5 : s);
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Seven empty character cells of two bytes each. A Latin character has 0 as its first byte and its
// own code as the second, so a blank is 0, 0x20.
const Bytes kBlankChars = { 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20 };

// The frame is built by a callable, so the builder runs inside the test and not while the table is
// being set up.
struct FrameCase {
    const char* name;
    std::function<Frame()> build;
    Bytes expected; // without the sum
};

class RequestFrames : public testing::TestWithParam<FrameCase>
{
};

TEST_P(RequestFrames, GoOutByteExact)
{
    const FrameCase& c = GetParam();
    EXPECT_EQ(c.build(), WithSum(c.expected));
    // The table's length bytes already include the sum that the table leaves out: the reset lists
    // nine bytes and carries 10.
    EXPECT_EQ(c.build()[1], c.build().size()) << "length byte counts the whole frame";
}

// GB2312 row 27 cell 80 and row 30 cell 15, then "A".
const std::string kTwoHanziAndA = "\xBB\xF0\xBE\xAF"
                                  "A";

// Upload requests add 0x20 to the address, so controller 1 is sent as 0x21; the long poll first
// turns 12 into BCD 0x12 and sends 0x32. Numbers above 255 keep their low byte: zone 300 goes out
// as 44 and equation 260 as 4. A node differs from a repeater by 0x40 for code 20 and by 10 for
// code 25, so node 5 is 0x45 or 15. Key 5 of group 2 is numbered 95. Code 25 manual keys reduce
// the type to one digit: 64 is 1, 54 is 3 and 12 is 2.
const FrameCase kFrameCases[] = {
    { "Reset", [] { return BuildReset(1, 2); }, { 0x01, 10, 2, 0xAA, 0x04, 0x01, 0x55, 0x55, 0x55 } },
    { "Mute20", [] { return BuildMute(7, 9, 20); }, { 0x07, 10, 9, 0xAA, 0x61, 0x07, 0x55, 0x55, 0x55 } },
    { "Mute25", [] { return BuildMute(7, 9, 25); }, { 0x07, 10, 9, 0xAA, 0x70, 0x07, 0x55, 0x55, 0x55 } },
    { "ClockInBcd", [] { return BuildClock(3, 4, 12, 31, 9, 5); },
        { 0x03, 10, 4, 0xAA, 0x08, 0x12, 0x31, 0x09, 0x05 } },
    { "ControllerStateAutoSpurt", [] { return BuildControllerState(3, 4, 1, 0, 7); },
        { 0x03, 6, 4, 0xB1, 0xA0 } },
    { "ControllerStateAll", [] { return BuildControllerState(3, 4, 1, 1, 1); }, { 0x03, 6, 4, 0xB1, 0xE0 } },
    { "SystemData", [] { return BuildSystemDataRequest(5, 1); }, { 0x25, 7, 1, 0xD4, 0x01, 0x05 } },
    { "Device20", [] { return BuildDownDevice20(1, 2, 3, 4, "0102A312", kTwoHanziAndA, 6); },
        Concat({ { 0x01, 26, 2, 0xD1, 3, 4, 0x01, 0x02, 0xA3, 0x12, 6 },
            { 0x27, 0x80, 0x30, 0x15, 0x00, 0x41, 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20 } }) },
    { "Device20SevenLatinLetters", [] { return BuildDownDevice20(1, 2, 3, 4, "01020304", "ABCDEFGHIJ", 0); },
        Concat({ { 0x01, 26, 2, 0xD1, 3, 4, 1, 2, 3, 4, 0 },
            { 0, 'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 'F', 0, 'G' } }) },
    { "Device25", [] { return BuildDownDevice25(1, 2, 3, 4, "00300412", "AB", 6); },
        Concat({ { 0x01, 44, 2, 0xD1, 0x01, 4, 3, 12, 6, 'A', 'B' }, Bytes(32, ' ') }) },
    { "Device25LongTextCutTo34",
        [] { return BuildDownDevice25(1, 2, 3, 4, "00300401", std::string(40, 'x'), 0); },
        Concat({ { 0x01, 44, 2, 0xD1, 0x01, 4, 3, 1, 0 }, Bytes(34, 'x') }) },
    { "Device20StarIsDigitA", [] { return BuildDownDevice20(1, 2, 3, 4, "0102*312", "", 0); },
        Concat({ { 0x01, 26, 2, 0xD1, 3, 4, 0x01, 0x02, 0xA3, 0x12, 0 }, kBlankChars }) },
    { "UpDevice", [] { return BuildUpDevice(1, 2, 3, 4); }, { 0x21, 7, 2, 0xD5, 3, 4 } },
    { "MultiKz", [] { return BuildDownMultiKz(1, 2, 9, 5, "11223344", ""); },
        Concat({ { 0x01, 26, 2, 0xE5, 9, 0x11, 0x22, 0x33, 0x44, 5 }, kBlankChars, { 0 } }) },
    { "UpMultiKzZeroFilled", [] { return BuildUpMultiKz(1, 2, 9); }, { 0x21, 7, 2, 0xE6, 9, 0 } },
    { "ManualKey20", [] { return BuildDownManualKey(1, 2, 20, 6, "00002100"); },
        { 0x01, 9, 2, 0xD8, 6, 21, 0, 0 } },
    { "ManualKey25Zone", [] { return BuildDownManualKey(1, 2, 25, 6, "00500064"); },
        { 0x01, 9, 2, 0xD8, 6, 0, 5, 1 } },
    { "ManualKey25Silence", [] { return BuildDownManualKey(1, 2, 25, 6, "00701254"); },
        { 0x01, 9, 2, 0xD8, 6, 12, 7, 3 } },
    { "ManualKey25Device", [] { return BuildDownManualKey(1, 2, 25, 6, "00701212"); },
        { 0x01, 9, 2, 0xD8, 6, 12, 7, 2 } },
    { "UpManualKey", [] { return BuildUpManualKey(1, 2, 6); }, { 0x21, 6, 2, 0xD9, 6 } },
    { "Repeater20", [] { return BuildDownStation20(1, 2, 5, false, "1234569", "A"); },
        Concat({ { 0x01, 25, 2, 0xDA, 5, 0x12, 0x34, 0x56, 0x40, 0 }, { 0, 'A' },
            Bytes(kBlankChars.begin() + 2, kBlankChars.end()) }) },
    { "Node20", [] { return BuildDownStation20(1, 2, 5, true, "123456", ""); },
        Concat({ { 0x01, 26, 2, 0xDA, 0x45, 0x12, 0x34, 0x56, 0x39, 0 }, kBlankChars, { 0 } }) },
    { "Repeater25", [] { return BuildDownStation25(1, 2, 5, false, "ABC"); },
        { 0x01, 14, 2, 0xDA, 5, 'A', 'B', 'C', ' ', ' ', ' ', ' ', ' ' } },
    { "Node25", [] { return BuildDownStation25(1, 2, 5, true, "ABCDEFGHIJ"); },
        { 0x01, 14, 2, 0xDA, 15, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H' } },
    { "UpNode20", [] { return BuildUpStation(1, 2, StationByte(20, 5, true)); }, { 0x21, 6, 2, 0xDB, 0x45 } },
    { "UpNode25", [] { return BuildUpStation(1, 2, StationByte(25, 5, true)); }, { 0x21, 6, 2, 0xDB, 15 } },
    { "Zone", [] { return BuildDownZone(1, 2, 300, "Z1"); },
        { 0x01, 16, 2, 0xD3, 0x02, 0x01, 300 & 0xFF, 'Z', '1', ' ', ' ', ' ', ' ', ' ', ' ' } },
    { "UpZone", [] { return BuildUpZone(1, 2, 7); }, { 0x21, 7, 2, 0xD7, 0x01, 7 } },
    { "BroadcastKeyGroup2Key5", [] { return BuildDownTelBroad(1, 2, 2, 5, "A1B2C312", kKindBroadcast); },
        { 0x01, 11, 2, 0xE7, 95, 0xA1, 0xB2, 0xC3, 0x0C, 0 } },
    { "TelephoneKey", [] { return BuildDownTelBroad(1, 2, 1, 1, "01020314", kKindTelephone); },
        { 0x01, 11, 2, 0xE7, 1, 1, 2, 3, 0x0E, 0 } },
    { "UpTelBroad", [] { return BuildUpTelBroad(1, 2, 2, 5); }, { 0x21, 6, 2, 0xE8, 95 } },
    { "TitleAB", [] { return BuildTitle(1, 2, "AB"); },
        Concat({ { 0x01, 37, 2, 0xD0, 'A', 'B', 0 }, Bytes(29, 'A') }) },
    { "TitleEmpty", [] { return BuildTitle(1, 2, ""); }, Concat({ { 0x01, 37, 2, 0xD0 }, Bytes(32, 0) }) },
    { "Title32", [] { return BuildTitle(1, 2, std::string(32, 'T')); },
        Concat({ { 0x01, 37, 2, 0xD0 }, Bytes(32, 'T') }) },
    { "ClearKind1ZeroFilled", [] { return BuildClearKind1(1, 2); },
        { 0x01, 16, 2, 0xD3, 0x01, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { "UpFormulaNormal", [] { return BuildUpFormula(1, 2, 0, 260); }, { 0x21, 7, 2, 0xD6, 2, 4 } },
    { "UpFormulaGas", [] { return BuildUpFormula(1, 2, 1, 3); }, { 0x21, 7, 2, 0xD6, 1, 3 } },
    { "LongPollBcdAddress", [] { return BuildLongPoll(12, 1, 3); }, { 0x32, 7, 1, 0xDE, 12, 3 } },
};

// The case name becomes part of the test name, so each one has to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Seq, RequestFrames, testing::ValuesIn(kFrameCases),
    [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

TEST(SeqFrames, ResetWhoseSumIs0xBBGoesOutAs0xB5)
{
    const Frame f = BuildReset(1, 2); // 1 + 10 + 2 + 0xAA + 4 + 1 + 3 * 0x55 = 0x1BB
    EXPECT_EQ(f.back(), 0xB5);
}

TEST(SeqFrames, DeviceStateCarriesTwoSums)
{
    struct Case {
        int protocol;
        uint8_t state;
        Bytes device;
        uint8_t command;
    };
    // Both protocols get the same text, but its last pair is decimal for code 20, giving 0x0C, and
    // hexadecimal for code 25, giving 0x12. The state selects the command, and the values do not
    // run in sequence: 1 is 0x03, 2 is 0x0B and 3 is 0x0A.
    const Case cases[] = {
        { 20, 0, { 0x01, 0x02, 0xA3, 0x0C }, 0x02 },
        { 25, 0, { 0x01, 0x02, 0xA3, 0x12 }, 0x02 },
        { 25, 1, { 0x01, 0x02, 0xA3, 0x12 }, 0x03 },
        { 25, 2, { 0x01, 0x02, 0xA3, 0x12 }, 0x0B },
        { 25, 3, { 0x01, 0x02, 0xA3, 0x12 }, 0x0A },
        { 25, 9, { 0x01, 0x02, 0xA3, 0x12 }, 0x09 },
    };
    for (const Case& c : cases) {
        const Frame f = BuildDeviceState(4, 8, c.protocol, "0102*312", c.state);
        ASSERT_EQ(f.size(), 11u);
        const Bytes head = { 4, 11, 8, 0xAA, c.command };
        EXPECT_EQ(Bytes(f.begin(), f.begin() + 5), head);
        EXPECT_EQ(Bytes(f.begin() + 5, f.begin() + 9), c.device) << c.protocol;
        unsigned inner = 0;
        // The inner sum covers 0xAA, the command and the four device bytes, and leaves out the
        // header.
        for (int i = 3; i <= 8; ++i)
            inner += f[i];
        const uint8_t innerSum = static_cast<uint8_t>(inner) == 0xBB ? 0xB5 : static_cast<uint8_t>(inner);
        EXPECT_EQ(f[9], innerSum);
        unsigned outer = 0;
        // The outer sum stops before the inner one at index 9, which is added separately below.
        for (int i = 0; i <= 8; ++i)
            outer += f[i];
        const uint8_t outerSum = static_cast<uint8_t>(outer) == 0xBB ? 0xB5 : static_cast<uint8_t>(outer);
        // The order matters here: 0xBB is replaced in the outer sum first, then the inner sum is
        // added, and the result is not replaced a second time.
        EXPECT_EQ(f[10], static_cast<uint8_t>(outerSum + f[9]));
    }
}

TEST(SeqFrames, PanelTextRoundTripsHanziAndBlanks)
{
    const auto pairs = EncodePanelText(kTwoHanziAndA);
    // Three of the seven cells are used, so decoding gives four blanks after the text.
    EXPECT_EQ(DecodePanelText(pairs), kTwoHanziAndA + "    ");
}

TEST(SeqFrames, PanelTextOutsideGb2312GoesAsQuestionMark)
{
    // 0x81 0x40 is a GBK character outside GB2312; a lead byte at the very end has no partner.
    const auto pairs = EncodePanelText("\x81\x40Z");
    // The refused character takes up one cell although it had two bytes, so Z follows in the
    // second cell with its code at index 3.
    EXPECT_EQ(pairs[0], 0);
    EXPECT_EQ(pairs[1], '?');
    EXPECT_EQ(pairs[3], 'Z');
}

TEST(SeqFrames, RawFieldsNeverSplitAHanzi)
{
    // Seven Latin letters and a Hanzi: the Hanzi does not fit into 8 bytes and is replaced by a blank.
    EXPECT_EQ(RawField("ABCDEFG\xB0\xA1", 8), "ABCDEFG ");
    // 31 letters and a Hanzi make 33 bytes for a field of 32. Its first byte would fit but is left
    // out, and the last place holds 0 here, not the blank that RawField puts in.
    const auto title = TitleField(std::string(31, 'T') + "\xB0\xA1");
    EXPECT_EQ(title[30], 'T');
    EXPECT_EQ(title[31], 0);
}

// --- Replies ----------------------------------------------------------------------------------------

Bytes Reply(uint8_t address, Bytes data)
{
    Bytes f = data;
    // The data starts at index 3, after address, length and a fixed sequence of 7. The length adds
    // those three bytes and the sum to the data.
    f.insert(f.begin(), { address, static_cast<uint8_t>(data.size() + 4), 7 });
    unsigned sum = 0;
    for (const uint8_t b : f)
        sum += b;
    f.push_back(static_cast<uint8_t>(sum));
    return f;
}

TEST(SeqReplies, DecodeTheDataFrames)
{
    SystemData sys;
    // Preset so that the check further down can tell a field left alone from one cleared by the
    // decoder; totalEquGas, by contrast, ends up as 0.
    sys.totalMulKz = 77;
    ASSERT_TRUE(DecodeSystemData(Reply(0x11, { 20, 1, 2, 30, 4, 5, 6, 255 }), sys));
    EXPECT_EQ(sys.machineType, 20);
    EXPECT_EQ(sys.linkageFlag, 1);
    EXPECT_EQ(sys.totalLoop, 2);
    EXPECT_EQ(sys.totalDev, 30);
    EXPECT_EQ(sys.totalRepeater, 4);
    EXPECT_EQ(sys.totalNode, 5);
    EXPECT_EQ(sys.totalEquNormal, 6);
    EXPECT_EQ(sys.totalBranch, 255);
    EXPECT_EQ(sys.totalEquGas, 0);
    EXPECT_EQ(sys.totalMulKz, 77) << "not carried by the reply";

    DeviceDefinition d25;
    // The order is that of the download: a fixed 1, address, loop, type and property, then the
    // text. So 4, 3 and 12 read back as 00300412.
    Bytes data { 0x01, 4, 3, 12, 6 };
    data.resize(data.size() + 34, 'd');
    ASSERT_TRUE(DecodeDevice25(Reply(0x11, data), d25));
    EXPECT_EQ(d25.device, "00300412");
    EXPECT_EQ(d25.prop, 6);
    // The reply carries 34 text bytes, of which the description keeps 32.
    EXPECT_EQ(d25.description, std::string(32, 'd'));

    std::string key;
    // Three bytes follow the key number: address, loop and a type digit. Digit 1 is printed as 64
    // and 3 as 54.
    ASSERT_TRUE(DecodeManualKey(Reply(0x11, { 6, 0, 5, 1 }), 25, key));
    EXPECT_EQ(key, "00500064");
    ASSERT_TRUE(DecodeManualKey(Reply(0x11, { 6, 12, 7, 2 }), 25, key));
    // Digit 2 does not say which device type was downloaded, so the type comes back as 00. An
    // unlisted digit such as 9 is printed as it is, giving 09.
    EXPECT_EQ(key, "00701200");
    ASSERT_TRUE(DecodeManualKey(Reply(0x11, { 6, 12, 7, 3 }), 25, key));
    EXPECT_EQ(key, "00701254");
    ASSERT_TRUE(DecodeManualKey(Reply(0x11, { 6, 12, 7, 9 }), 25, key));
    EXPECT_EQ(key, "00701209");
    ASSERT_TRUE(DecodeManualKey(Reply(0x11, { 6, 21, 0, 0 }), 20, key));
    // Code 20 reads a single number here and prints it with three digits.
    EXPECT_EQ(key, "021");

    std::string device;
    ASSERT_TRUE(DecodeTelBroad(Reply(0x11, { 95, 0xA1, 0xB2, 0xC3, 12, 0 }), device));
    // The first three device bytes are printed in hexadecimal and the last in decimal, the reverse
    // of what the download does.
    EXPECT_EQ(device, "A1B2C312");

    std::string zone;
    ASSERT_TRUE(DecodeZone(Reply(0x11, { 'x', 'a', 'b', 'c', 'd' }), zone));
    // The first data byte, the x, is not part of the zone text.
    EXPECT_EQ(zone, "abcd");
}

TEST(SeqReplies, ShortRepliesAreRefusedAndLeaveOutputsAlone)
{
    DeviceDefinition d;
    d.device = "keep";
    // Reply gives these frames a matching length byte and sum, so what gets them refused is the
    // missing data alone.
    EXPECT_FALSE(DecodeDevice20(Reply(0x11, { 3, 4, 1, 2, 3, 4, 5 }), d));
    EXPECT_FALSE(DecodeDevice25(Reply(0x11, { 1, 4, 3, 12, 6, 'a' }), d));
    // Neither refused device reply may write part of its fields, or a caller would see a mix of
    // old and new values.
    EXPECT_EQ(d.device, "keep");
    SystemData sys;
    EXPECT_FALSE(DecodeSystemData(Reply(0x11, { 20, 1, 2 }), sys));
    MultiKzPoint point;
    EXPECT_FALSE(DecodeMultiKz(Reply(0x11, { 9, 1, 2, 3, 4, 5 }), point));
    TextPair pair;
    EXPECT_FALSE(DecodeStation20(Reply(0x11, { 5, 1, 2, 3 }), pair));
    // Reused as the output of the three decoders below, so a single check at the end covers them
    // together.
    std::string text = "keep";
    EXPECT_FALSE(DecodeStation25(Reply(0x11, { 5, 'a', 'b' }), text));
    EXPECT_FALSE(DecodeManualKey(Reply(0x11, { 6 }), 20, text));
    EXPECT_FALSE(DecodeTelBroad(Reply(0x11, { 95, 1 }), text));
    EXPECT_EQ(text, "keep");
    // A length byte that claims more than arrived, or less than a frame.
    Bytes cut = Reply(0x11, { 20, 1, 2, 30, 4, 5, 6, 255 });
    // The full reply has 12 bytes and says so in its length byte; after the cut only 8 are there.
    cut.resize(8);
    EXPECT_FALSE(DecodeSystemData(cut, sys));
    // Address, length, sequence and sum already make four bytes, so a length of 3 cannot describe
    // a frame.
    EXPECT_FALSE(DecodeZone(Bytes { 0x11, 3, 7 }, text));
}

} // namespace
