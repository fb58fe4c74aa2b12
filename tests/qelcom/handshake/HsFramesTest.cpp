/*
 * Pins down the byte layouts of the handshake frames, the checks on replies and the two formula
 * encodings through direct function calls, with no port or clock. TraitsOf turns a controller code
 * into layout choices, so the same call is repeated under several codes to show where they differ.
 * Where a frame carries a sum, it is the low byte of the added payload without the leading header
 * or tag, with one replacement for 0xBB. The parsers tested return 0 for a fitting reply and 5 for
 * a wrong one, which leaves the output values checked here as they were.
 */
#include "HsFrames.h"

#include "FrameChecks.h"
#include "HsFormula.h"

#include <gtest/gtest.h>

namespace qelcom::hs
{
namespace
{

    using Bytes = std::vector<uint8_t>;

    // Layout: two header bytes, four device bytes, the state, the sum, the end byte. The sum skips
    // the header: 1+2+3+4+7 = 17 = 0x11. The header depends on both code and state: code 200
    // starts with 0x09 for state 7 but with 0x0C for state 5.
    TEST(HsFrames, DeviceStateFrames)
    {
        EXPECT_EQ(
            StateFrame(TraitsOf(200), "01020304", 7), (Bytes { 0x09, 0x09, 1, 2, 3, 4, 7, 0x11, 0xBB }));
        EXPECT_EQ(
            StateFrame(TraitsOf(150), "01020304", 7), (Bytes { 0x0C, 0xCC, 1, 2, 3, 4, 7, 0x11, 0xBB }));
        EXPECT_EQ(StateFrame(TraitsOf(200), "01020304", 5)[0], 0x0C);
        const int codes[] = { 50, 150, 200 };
        // Index 6 is the state byte, where state 2 travels as 5 under these codes.
        for (const int code : codes)
            EXPECT_EQ(StateFrame(TraitsOf(code), "01020304", 2)[6], 5) << code;
        EXPECT_EQ(WireState(0), 1);
        EXPECT_EQ(WireState(1), 0);
        EXPECT_EQ(WireState(3), 6);
        EXPECT_EQ(WireState(4), 4);
        // '*' is the digit A; under 51 the last pair is decimal.
        EXPECT_EQ(StateFrame(TraitsOf(50), "*1020337", 0)[2], 0xA1);
        // "37" becomes the number 37 (0x25) for code 51, but stays as packed digits (0x37) for
        // code 50.
        EXPECT_EQ(StateFrame(TraitsOf(51), "*1020337", 0)[5], 0x25);
        EXPECT_EQ(StateFrame(TraitsOf(50), "*1020337", 0)[5], 0x37);
    }

    TEST(HsFrames, ControllerStateClockDelayClear)
    {
        // The three arguments share a single payload byte, so the sum repeats it.
        EXPECT_EQ(ControllerStateFrame(1, 0, 9), (Bytes { 0xCB, 0xCB, 0xA0, 0xA0, 0xBB }));
        EXPECT_EQ(ControllerStateFrame(0, 1, 0), (Bytes { 0xCB, 0xCB, 0x40, 0x40, 0xBB }));
        // Fields are packed decimal, 26 going out as 0x26. Code 150 sends a century byte and no
        // seconds; code 200 sends seconds and no century. Both frames have ten bytes, so the
        // length doesn't tell them apart. The first sum is 0x20+0x26+0x03+0x14+0x09+0x05 = 0x6B.
        EXPECT_EQ(ClockFrame(TraitsOf(150), 26, 3, 14, 9, 5, 42),
            (Bytes { 0xD5, 0xD5, 0x20, 0x26, 0x03, 0x14, 0x09, 0x05, 0x6B, 0xBB }));
        EXPECT_EQ(ClockFrame(TraitsOf(200), 26, 3, 14, 9, 5, 42),
            (Bytes { 0xD5, 0xD5, 0x26, 0x03, 0x14, 0x09, 0x05, 0x42, 0x8D, 0xBB }));
        EXPECT_EQ(ClearControllerFrame(), (Bytes { 0x0A, 0xAA, 0xBB }));
        // A sum of 0xBB goes out as 0xB5.
        EXPECT_EQ(DelayFrame(0xBB), (Bytes { 0xCE, 0xCE, 0xBB, 0xB5, 0xBB }));
        EXPECT_EQ(DelayFrame(30), (Bytes { 0xCE, 0xCE, 30, 30, 0xBB }));
    }

    TEST(HsFrames, ClockValidity)
    {
        EXPECT_TRUE(ValidClock(26, 12, 31, 23, 59));
        EXPECT_FALSE(ValidClock(26, 13, 1, 0, 0));
        EXPECT_FALSE(ValidClock(26, 4, 31, 0, 0));
        EXPECT_FALSE(ValidClock(26, 4, 30, 24, 0));
        EXPECT_FALSE(ValidClock(26, 4, 30, 0, 60));
        EXPECT_FALSE(ValidClock(26, 0, 1, 0, 0));
        EXPECT_FALSE(ValidClock(26, 1, 0, 0, 0));
        // Year 24 is a leap year and 25 is not, so the day limit of February depends on the year.
        EXPECT_TRUE(ValidClock(24, 2, 29, 0, 0));
        EXPECT_FALSE(ValidClock(25, 2, 29, 0, 0));
    }

    TEST(HsFrames, ReplySumRuleBothWays)
    {
        // A handshake reply whose sum is 0xBB carries 0xB5; one carrying 0xBB itself fails.
        EXPECT_TRUE(CheckReply(50, Bytes { 0x4C, 0xBB, 0xB5, 0xBB }, 1, 1));
        EXPECT_FALSE(CheckReply(50, Bytes { 0x4C, 0xBB, 0xBB, 0xBB }, 1, 1));
        // 190 and 195 test no end byte.
        EXPECT_TRUE(CheckReply(190, Bytes { 0x4C, 0x10, 0x10, 0x00 }, 1, 1));
        EXPECT_FALSE(CheckReply(50, Bytes { 0x4C, 0x10, 0x10, 0x00 }, 1, 1));
        // A reply too short for the positions tested is no reply.
        EXPECT_FALSE(CheckReply(50, Bytes { 0x4C, 0x10, 0x10 }, 1, 1));
    }

    TEST(HsFrames, DeviceFramesByCode)
    {
        // With code 50 the text takes seven two-byte cells, a zero before each character, filled
        // up with spaces: 10 + 14 + 3 time bytes + sum + end = 29. The expected sum is computed
        // from the frame under test, so this comparison fixes its place and range, not its value
        // on its own.
        DeviceFrameArgs args { 1, 5, "01020337", "AB", 3, 12, 34, 56 };
        const Bytes short50 = DeviceFrame(TraitsOf(50), args);
        const Bytes expected50
            = { 0xA5, 0xA5, 0x01, 0x05, 0x01, 0x02, 0x03, 0x25, 0x00, 0x03, 0, 0x41, 0, 0x42, 0, 0x20, 0,
                  0x20, 0, 0x20, 0, 0x20, 0, 0x20, 0x12, 0x34, 0x56, FrameSum(short50, 2, 26), 0xBB };
        EXPECT_EQ(short50, expected50);

        // Code 200 has the same length but another order: the 3 moves from index 9 to 8, and 56
        // goes out as the plain number 0x38 instead of packed 0x56.
        const Bytes monitor = DeviceFrame(TraitsOf(200), args);
        ASSERT_EQ(monitor.size(), 29u);
        EXPECT_EQ(monitor[8], 3);
        EXPECT_EQ(monitor[9], 1);
        EXPECT_EQ(monitor[11], 0x38);
        EXPECT_EQ(monitor[15], 0x05);

        // Loop 0 goes out as 0x99 for code 55 and as 0x00 for code 50. The long form holds the
        // text in single bytes, 32 of them from index 10 to 41, which puts the sum at 45.
        args.loop = 0;
        const Bytes long55 = DeviceFrame(TraitsOf(55), args);
        ASSERT_EQ(long55.size(), 47u);
        EXPECT_EQ(long55[2], 0x99);
        EXPECT_EQ(long55[9], 3);
        EXPECT_EQ(long55[10], 'A');
        EXPECT_EQ(long55[12], ' ');
        EXPECT_EQ(long55[41], ' ');
        EXPECT_EQ((Bytes { long55[42], long55[43], long55[44] }), (Bytes { 0x12, 0x34, 0x56 }));
        EXPECT_EQ(long55[45], FrameSum(long55, 2, 44));
        EXPECT_EQ(long55[46], 0xBB);
        EXPECT_EQ(DeviceFrame(TraitsOf(50), args)[2], 0x00);

        // A device text shows the digit A as '*': the frame carries 0xA1, as the state frame does.
        args.device = "*1020337";
        EXPECT_EQ(DeviceFrame(TraitsOf(50), args)[4], 0xA1);
    }

    TEST(HsFrames, KeyAndZoneFrames)
    {
        // Loop 12 is packed as 0x12, while 2 and 5 join into 0x45. MultiKzFrame below joins the
        // same pair into 0x25, so the two packings can't be swapped.
        const Bytes key = ManualKeyFrame(TraitsOf(50), 12, 2, 5, "0*020337");
        ASSERT_EQ(key.size(), 29u);
        EXPECT_EQ((Bytes(key.begin(), key.begin() + 8)),
            (Bytes { 0xA5, 0xA5, 0x12, 0x45, 0x0A, 0x02, 0x03, 0x25 }));
        EXPECT_EQ(ManualKeyFrame(TraitsOf(155), 1, 1, 1, "01020304").size(), 47u);

        // The last device pair isn't taken from the text, where "99" would give 0x63: it becomes
        // 14 here and 12 when the flag is true. Index 9 changes with the flag too, from 1 to 0.
        const Bytes tel = TelBroadFrame(TraitsOf(50), 1, 2, 1, "01020399", false);
        EXPECT_EQ(
            (Bytes(tel.begin(), tel.begin() + 10)), (Bytes { 0xA5, 0xA5, 0x01, 0x80, 1, 2, 3, 14, 0, 1 }));
        const Bytes broad = TelBroadFrame(TraitsOf(50), 1, 1, 1, "01020399", true);
        EXPECT_EQ(broad[7], 12);
        EXPECT_EQ(broad[9], 0);

        const Bytes multi = MultiKzFrame(TraitsOf(150), 1, 2, 5, 7, "01020304", "AB");
        EXPECT_EQ((Bytes(multi.begin(), multi.begin() + 12)),
            (Bytes { 0xA5, 0xA5, 0x01, 0x25, 1, 2, 3, 4, 0, 7, 0, 0x41 }));

        // 123 appears twice: plain at index 3, then as packed digits with the low part first, 0x30
        // and 0x12.
        const Bytes zone = ZoneFrame(123, "Z");
        ASSERT_EQ(zone.size(), 47u);
        EXPECT_EQ((Bytes(zone.begin(), zone.begin() + 11)),
            (Bytes { 0xA5, 0xA5, 0x80, 123, 0x30, 0x12, 0x00, 0x40, 0, 0, 'Z' }));
        EXPECT_EQ(zone[45], FrameSum(zone, 2, 44));
    }

    TEST(HsFrames, FormulaEncodingD)
    {
        // Device digits go out in pairs, so the first relation code lands at index 4 and the
        // second at 9. The byte for '=' depends on both the code and the flag: 0xD1 and 0xD3 for
        // 50, 0xD0 and 0xD2 for 55.
        const std::string text = "01020304+05060708=091011120500";
        const auto normal50 = *DRelationBytes(50, false);
        EXPECT_EQ(EncodeFormulaD(text, normal50),
            (Bytes { 1, 2, 3, 4, 0xC2, 5, 6, 7, 8, 0xD1, 0x09, 0x10, 0x11, 0x12, 0x05, 0x00 }));
        EXPECT_EQ(EncodeFormulaD(text, *DRelationBytes(50, true))[9], 0xD3);
        EXPECT_EQ(EncodeFormulaD(text, *DRelationBytes(55, false))[9], 0xD0);
        EXPECT_EQ(EncodeFormulaD(text, *DRelationBytes(55, true))[9], 0xD2);

        const auto normal55 = *DRelationBytes(55, false);
        // The three characters "==x" shrink to the single byte 0xDC, and decoding must bring all
        // three back.
        const Bytes eqEqX = EncodeFormulaD("01020304==x0910111205", normal55);
        EXPECT_EQ(eqEqX[4], 0xDC);
        EXPECT_EQ(DecodeFormulaD(eqEqX, normal55), "01020304==x0910111205");

        // '&' is the digit C; a C right after a condition code stays C.
        const Bytes withC = EncodeFormulaD("0102030&x0102030&=0910111205", normal50);
        EXPECT_EQ(withC[3], 0x0C);
        EXPECT_EQ(withC[4], 0xC1);
        EXPECT_EQ(DecodeFormulaD(withC, normal50), "0102030&x0102030&=0910111205");
        // An odd last digit is dropped.
        EXPECT_EQ(EncodeFormulaD("0102030", normal50), (Bytes { 1, 2, 3 }));
        // '*' is the digit A both ways.
        const Bytes star = EncodeFormulaD("*1020304=0910111205", normal50);
        EXPECT_EQ(star[0], 0xA1);
        EXPECT_EQ(DecodeFormulaD(star, normal50), "*1020304=0910111205");
    }

    // This form gives each relation character its own byte, so "==" takes two bytes where the
    // other encoding packs "==x" into one. The digit C is written as 'C' here, not as '&'.
    TEST(HsFrames, FormulaEncodingF)
    {
        EXPECT_EQ(EncodeFormulaF("01020304==0910111205")[4], 0xF4);
        EXPECT_EQ(EncodeFormulaF("01020304==0910111205")[5], 0xF4);
        const Bytes eqX = EncodeFormulaF("01020304=x0910111205");
        EXPECT_EQ((Bytes { eqX[4], eqX[5] }), (Bytes { 0xF4, 0xF6 }));
        const Bytes plus = EncodeFormulaF("01020304+0102030C=0910111205");
        EXPECT_EQ(plus[4], 0xF7);
        EXPECT_EQ(plus[8], 0x0C);
        EXPECT_EQ(DecodeFormulaF(plus), "01020304+0102030C=0910111205");
    }

    TEST(HsFrames, FormulaFramesRequestsAndClearing)
    {
        // The flag adds 0xF0 before the 0xF2 and 0xF3 that enclose the formula. These markers
        // count in the sum: 1+0xF0+0xF2+1+2+0xF3 = 0x2D9, of which 0xD9 is sent.
        const Bytes bytes = { 1, 2 };
        EXPECT_EQ(
            FormulaFrame(1, true, bytes), (Bytes { 0xC5, 0xC5, 1, 0xF0, 0xF2, 1, 2, 0xF3, 0xD9, 0xBB }));
        EXPECT_EQ(FormulaFrame(2, false, bytes), (Bytes { 0xC5, 0xC5, 2, 0xF2, 1, 2, 0xF3, 0xEA, 0xBB }));
        using Pair = std::array<uint8_t, 2>;
        EXPECT_EQ(FormulaIndexBytesD(1234), (Pair { 0x12, 0x34 }));
        EXPECT_EQ(FormulaIndexBytesF(7), (Pair { 0x00, 0x07 }));
        // Clearing sends a formula of zeros in the usual shape: four device bytes, the mark, six
        // result bytes. The mark can't be derived from the second argument alone: 1 gives 0xD3 for
        // code 150 but 0xD0 for 155. A code without a mark gives an empty optional, so test it
        // before dereferencing.
        EXPECT_EQ(ClearingFrame(1, *ClearingMark(150, 1)),
            (Bytes { 0xC5, 0xC5, 1, 0xF0, 0xF2, 0, 0, 0, 0, 0xD3, 0, 0, 0, 0, 0, 0xF3, 0xA9, 0xBB }));
        EXPECT_EQ(*ClearingMark(150, 2), 0xD1);
        EXPECT_EQ(*ClearingMark(51, 1), 0xF4);
        EXPECT_EQ(*ClearingMark(155, 1), 0xD0);
        EXPECT_EQ(*ClearingMark(155, 2), 0xD2);
        EXPECT_FALSE(ClearingMark(56, 1).has_value());
    }

    TEST(HsFrames, AcknowledgementsAndShortReplies)
    {
        // The middle byte decides: 0 accepts, 0xFF refuses, and another value or a missing end
        // byte is neither.
        EXPECT_EQ(JudgeAck(Bytes { 0, 0, 0xBB }), Ack::Accepted);
        EXPECT_EQ(JudgeAck(Bytes { 0, 0xFF, 0xBB }), Ack::Refused);
        EXPECT_EQ(JudgeAck(Bytes { 0, 1, 0xBB }), Ack::Other);
        EXPECT_EQ(JudgeAck(Bytes { 0, 0 }), Ack::Other);

        // Replies shorter than their form are wrong replies, never read past their end.
        DeviceDefinition device;
        device.device = "kept";
        EXPECT_EQ(ParseDeviceReply(TraitsOf(50), Bytes { 0x47, 1, 5 }, 1, 5, device), 5);
        EXPECT_EQ(device.device, "kept");
        SystemData data;
        // Parentheses matter: this makes 17 bytes of 0x4C, one short of the 18-byte form, whereas
        // braces would make a two-byte list.
        EXPECT_EQ(ParseSystemData(TraitsOf(50), Bytes(17, 0x4C), data), 5);
        long current = 7;
        EXPECT_EQ(ParseCurrentReply(50, Bytes { 0x65, 1 }, current), 5);
        std::string formula = "kept";
        EXPECT_EQ(ParseFormulaReplyD(Bytes { 0 }, 0, { 0, 1 }, *DRelationBytes(50, false), formula), 5);
        EXPECT_EQ(ParseFormulaReplyF(Bytes { 0, 0 }, 0, { 0, 1 }, formula), 5);
        EXPECT_EQ(formula, "kept");
    }

    TEST(HsFrames, KeyReplyEchoesThePlainLoopAndCurrentReplyItsTag)
    {
        Bytes reply(28, 0);
        reply[0] = 0x4E;
        reply[1] = 0x12; // BCD of 12, while the reply carries the plain number
        reply[2] = 0x45;
        reply[3] = 0x0A;
        // The sum is made right for the wrong loop byte too, so the 5 can only come from the loop
        // comparison. Changing byte 1 then calls for a new sum.
        reply[26] = FrameSum(reply, 1, 25);
        reply[27] = 0xBB;
        std::string device = "kept";
        EXPECT_EQ(ParseManualKeyReply(TraitsOf(50), reply, 12, 0x45, device), 5);
        reply[1] = 0x0C;
        reply[26] = FrameSum(reply, 1, 25);
        EXPECT_EQ(ParseManualKeyReply(TraitsOf(50), reply, 12, 0x45, device), 0);
        // Byte 3, 0x0A, reads back as "0*", and the three zero bytes after it as "000000".
        EXPECT_EQ(device, "0*000000");

        Bytes current = { 0x64, 1, 2, 0x01, 0x2C, 0, 0xBB };
        current[5] = FrameSum(current, 1, 4);
        long value = 7;
        EXPECT_EQ(ParseCurrentReply(50, current, value), 5);
        // The tag at index 0 lies outside the sum, so it can change without a new one. The value
        // is high byte first: 0x01 0x2C = 300.
        current[0] = 0x65;
        EXPECT_EQ(ParseCurrentReply(50, current, value), 0);
        EXPECT_EQ(value, 300);
    }

    TEST(HsFrames, SystemDataDecoding)
    {
        // Two number forms sit side by side, both low part first. Devices and repeaters are plain
        // bytes, 23 + 2 * 100 = 223; formula counts are packed decimal, 0x45 then 0x01 = 145.
        Bytes reply(18, 0);
        reply[0] = 0x4C;
        reply[3] = 7; // machine type
        reply[4] = 1; // linkage flag
        reply[5] = 9; // not read: the branch total is always 255
        reply[6] = 4; // loops
        reply[7] = 23;
        reply[8] = 2; // 223 devices
        reply[9] = 5;
        reply[10] = 1; // 105 repeaters
        reply[11] = 3; // nodes
        reply[12] = 0x45;
        reply[13] = 0x01; // 145 normal formulas
        reply[14] = 0x07;
        reply[15] = 0x00; // 7 gas formulas
        reply[16] = FrameSum(reply, 1, 15);
        reply[17] = 0xBB;
        SystemData data;
        // Preset to show that parsing under code 50 leaves this field alone.
        data.totalMulKz = 77;
        ASSERT_EQ(ParseSystemData(TraitsOf(50), reply, data), 0);
        EXPECT_EQ(data.machineType, 7);
        EXPECT_EQ(data.linkageFlag, 1);
        EXPECT_EQ(data.totalBranch, 255);
        EXPECT_EQ(data.totalLoop, 4);
        EXPECT_EQ(data.totalDev, 223);
        EXPECT_EQ(data.totalRepeater, 105);
        EXPECT_EQ(data.totalNode, 3);
        EXPECT_EQ(data.totalEquNormal, 145);
        EXPECT_EQ(data.totalEquGas, 7);
        EXPECT_EQ(data.totalMulKz, 77);
        // One flipped bit breaks the sum, and the fresh structure must keep its defaults.
        reply[16] ^= 1;
        SystemData untouched;
        EXPECT_EQ(ParseSystemData(TraitsOf(50), reply, untouched), 5);
        EXPECT_EQ(untouched.machineType, 0);
    }

} // namespace
} // namespace qelcom::hs
