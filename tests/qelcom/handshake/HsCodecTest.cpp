#include "HsCodec.h"

#include "Gbk.h"
#include "HsFrames.h"

#include <gtest/gtest.h>

namespace qelcom::hs
{
namespace
{

    using Bytes = std::vector<uint8_t>;

    Bytes Packed(std::string_view gbk, bool display)
    {
        const auto p = PackDescription(gbk, display);
        return Bytes(p.begin(), p.end());
    }

    TEST(HsCodec, BcdBothWays)
    {
        EXPECT_EQ(Bcd(12), 0x12);
        EXPECT_EQ(Bcd(0), 0x00);
        EXPECT_EQ(Bcd(99), 0x99);
        EXPECT_EQ(BcdValue(0x37), 37);
        EXPECT_EQ(BcdValue(0x12), 12);
        // Above 99 the byte does not read back.
        EXPECT_NE(BcdValue(Bcd(200)), 200);
    }

    TEST(HsCodec, DeviceTextToBytesByForm)
    {
        struct Case {
            const char* text;
            DeviceTextIn form;
            DeviceBytes bytes;
        };
        const Case cases[] = {
            { "0102030A", { false, true }, { 0x01, 0x02, 0x03, 0x00 } }, // decimal pair "0A" spells 0
            { "01020337", { false, true }, { 0x01, 0x02, 0x03, 0x25 } }, // "37" is 37
            { "01*20337", { true, true }, { 0x01, 0xA2, 0x03, 0x25 } }, // '*' is the digit A
            { "a1b2c3d4", { true, false }, { 0xA1, 0xB2, 0xC3, 0xD4 } }, // hexadecimal in either case
            { "0102037", { false, true }, { 0x01, 0x02, 0x03, 7 } }, // a short text reads what it has
        };
        for (const Case& c : cases)
            EXPECT_EQ(DeviceTextToBytes(c.text, c.form), c.bytes) << c.text;
    }

    TEST(HsCodec, DeviceBytesToTextByForm)
    {
        const uint8_t bytes[4] = { 0x0A, 0x1B, 0x2C, 0x25 };
        const std::span<const uint8_t, 4> b(bytes);
        EXPECT_EQ(DeviceBytesToText(b, LastPair::Upper, false), "0A1B2C25");
        EXPECT_EQ(DeviceBytesToText(b, LastPair::Decimal, false), "0A1B2C37");
        EXPECT_EQ(DeviceBytesToText(b, LastPair::Upper, true), "0*1B2C25");
        const uint8_t keyBytes[4] = { 0x01, 0x02, 0x03, 0xAE };
        EXPECT_EQ(
            DeviceBytesToText(std::span<const uint8_t, 4>(keyBytes), LastPair::Lower, true), "010203ae");
    }

    TEST(HsCodec, KeyAndLoopBytes)
    {
        EXPECT_EQ(ManualKeyByte(2, 5), 0x45);
        EXPECT_EQ(MultiKzKeyByte(2, 5), 0x25);
        EXPECT_EQ(TelBroadKeyByte(1, 1), 0x00);
        EXPECT_EQ(TelBroadKeyByte(2, 1), 0x80);
        EXPECT_EQ(LoopByte(0, TraitsOf(55)), 0x99);
        EXPECT_EQ(LoopByte(0, TraitsOf(50)), 0x00);
        EXPECT_EQ(LoopByte(12, TraitsOf(150)), 0x12);
    }

    TEST(HsCodec, ZoneNumberBytes)
    {
        using Pair = std::array<uint8_t, 2>;
        EXPECT_EQ(ZoneNumberBytes(5), (Pair { 0x50, 0x00 }));
        EXPECT_EQ(ZoneNumberBytes(123), (Pair { 0x30, 0x12 }));
        EXPECT_EQ(ZoneNumberBytes(45), (Pair { 0x50, 0x04 }));
    }

    TEST(HsCodec, PackedDescriptionSlots)
    {
        const Bytes blanks50 = { 0, 0x41, 0, 0x42, 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20 };
        EXPECT_EQ(Packed("AB", false), blanks50);
        const Bytes blanks200 = { 0, 0x38, 0, 0x39, 0, 0x05, 0, 0x05, 0, 0x05, 0, 0x05, 0, 0x05 };
        EXPECT_EQ(Packed("AB", true), blanks200);

        // The first GB2312 character: zone 16, position 1.
        const std::string first = codepage::Utf8ToGbk("啊");
        ASSERT_EQ(first, "\xB0\xA1");
        const Bytes packed = Packed(first, false);
        EXPECT_EQ(packed[0], 0x16);
        EXPECT_EQ(packed[1], 0x01);
    }

    TEST(HsCodec, PackedDescriptionKeepsSevenCharacters)
    {
        struct Case {
            const char* utf8;
            const char* readBack;
        };
        const Case cases[] = {
            { "ABCDEFGHI", "ABCDEFG" }, // 9 single bytes lose the last 2
            { "一二三四五六七八", "一二三四五六七" }, // 8 characters lose the last
            { "一二三四五六AB", "一二三四五六A" }, // 6 characters and 2 letters keep the first letter
            { "火警", "火警     " }, // padded to 14 bytes with blanks, read back as sent
        };
        for (const Case& c : cases) {
            const std::string gbk = codepage::Utf8ToGbk(c.utf8);
            EXPECT_EQ(UnpackDescription(Packed(gbk, false), false), codepage::Utf8ToGbk(c.readBack))
                << c.utf8;
        }
    }

    TEST(HsCodec, DisplayCodeTable)
    {
        struct Case {
            uint8_t character;
            uint8_t code;
        };
        const Case cases[] = { { ' ', 0x05 }, { '!', 0x06 }, { '0', 0x21 }, { '9', 0x30 }, { 'A', 0x38 },
            { 'B', 0x39 }, { 'C', 0x40 }, { 'Z', 0x63 }, { 'a', 0x70 }, { 'z', 0x95 } };
        for (const Case& c : cases) {
            EXPECT_EQ(TextToPanelCode(c.character), c.code) << c.character;
            EXPECT_EQ(PanelCodeToText(c.code), c.character) << int(c.code);
        }
        EXPECT_EQ(TextToPanelCode('-'), 0);
        EXPECT_EQ(PanelCodeToText(0x2D), 0);

        // Read back under 200: 0x21 is the digit 0, 0x30 the digit 9, 0x2D the character 0x2D itself.
        const Bytes slots = { 0, 0x21, 0, 0x30, 0, 0x2D, 0, 0, 0, 0, 0, 0, 0, 0 };
        EXPECT_EQ(UnpackDescription(slots, true), "09-");
    }

    TEST(HsCodec, RawDescriptionAndTitle)
    {
        const auto raw = RawDescription("ab");
        EXPECT_EQ(raw[0], 'a');
        EXPECT_EQ(raw[2], ' ');
        EXPECT_EQ(raw[31], ' ');
        const std::string forty(40, 'x');
        EXPECT_EQ(RawDescription(forty)[31], 'x');

        const Frame title40 = TitleFrame(std::string(40, 'T'));
        EXPECT_EQ(title40, Frame(32, 'T'));
        Frame title3 = TitleFrame("abc");
        Frame expected(32, 0);
        expected[0] = 'a';
        expected[1] = 'b';
        expected[2] = 'c';
        EXPECT_EQ(title3, expected);
    }

    // Both frame families share the packed and raw text codecs; these are the cases that used to lose
    // or corrupt a character.
    TEST(HsCodec, TextsOutsideTheirFieldNeverCorrupt)
    {
        // A GBK character outside GB2312 has no zone and position: it goes as '?', not as a byte pair
        // that reads back as another character.
        const std::string outside = "\x81\x40" + codepage::Utf8ToGbk("火");
        const Bytes packed = Packed(outside, false);
        EXPECT_EQ((Bytes { packed[0], packed[1] }), (Bytes { 0x00, '?' }));
        EXPECT_EQ(UnpackDescription(packed, false), "?" + codepage::Utf8ToGbk("火") + "     ");

        // An empty panel slot (all zero bytes) reads back as no text, never as zero characters.
        EXPECT_EQ(UnpackDescription(Bytes(14, 0), false), "");

        // A raw field never ends in half a character: 31 letters and a Chinese character keep the
        // letters and a blank.
        const std::string split = std::string(31, 'x') + codepage::Utf8ToGbk("警");
        const auto raw = RawDescription(split);
        EXPECT_EQ(raw[30], 'x');
        EXPECT_EQ(raw[31], ' ');
    }

} // namespace
} // namespace qelcom::hs
