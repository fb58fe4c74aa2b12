/*
 * Checks the text codes that hand keys exchange with a controller: building an eight-character key
 * code, reading device replies and wording the messages. The tests run tables of inputs and
 * expected texts against HandKeyCode functions, so they need no fixture and share no state. The
 * round-trip test joins both directions by feeding what DeviceIdCode writes into ParseDeviceId.
 */
#include "HandKeyCode.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace
{

struct Code310Case {
    const char* name;
    int keyType;
    int zone;
    int devAddress;
    int devtype;
    QString bound;
    QString code;
    int loop;
    int group;
};

TEST(HandKeyCodeTest, Code310ByKeyType)
{
    // The key type picks the layout. Type 1 writes the zone as three digits before 00064, so zone
    // 7 gives 00700064. Type 2 joins the bound number and a two-digit type, so 123456 with type 8
    // gives 12345608.
    const Code310Case cases[] = {
        { "zone indication, zone 7", 1, 7, 0, 0, "", "00700064", 1, 1 },
        { "zone indication, zone 123", 1, 123, 0, 0, "", "12300064", 1, 1 },
        { "silence", 3, 0, 0, 0, "", "00000054", 1, 1 },
        { "start key without device", 2, 0, 0, 8, "", "00000003", 0, 0 },
        { "start key with device", 2, 0, 17, 8, "123456", "12345608", 0, 0 },
        { "start key with device of type 100", 2, 0, 17, 100, "123456", "123456**", 0, 0 },
    };
    for (const Code310Case& c : cases) {
        const auto code = HandKeyCode::Code310(c.keyType, c.zone, c.devAddress, c.devtype, c.bound);
        ASSERT_TRUE(code) << c.name;
        EXPECT_EQ(code->code, c.code) << c.name;
        EXPECT_EQ(code->loop, c.loop) << c.name;
        EXPECT_EQ(code->keyGroup, c.group) << c.name;
    }
    // 0 and 4 lie just outside the accepted 1 to 3, and the other arguments are usable, so the key
    // type alone causes the empty result.
    for (const int keyType : { 0, 4, -1 })
        EXPECT_FALSE(HandKeyCode::Code310(keyType, 1, 1, 1, "123456")) << keyType;
}

TEST(HandKeyCodeTest, DeviceIdCodePadsAndCuts)
{
    // The number part is brought to six characters: 1234 is padded to 001234, while the seven
    // characters of 1234567 give 000000 instead of a shortened number.
    const std::tuple<QString, int, QString> cases[] = {
        { "1234", 7, "00123407" }, { "1234567", 7, "00000007" }, { "000000", 100, "000000**" },
        { "123456", 0, "12345600" },
        { "123456", 101, "12345601" }, // a high-catalogue type travels as its code
    };
    for (const auto& [number, type, code] : cases)
        EXPECT_EQ(HandKeyCode::DeviceIdCode(number, type), code) << number.toStdString();
}

TEST(HandKeyCodeTest, OneCodeReplyIsThreeDigits)
{
    EXPECT_EQ(HandKeyCode::ParseOneCode("017"), 17);
    EXPECT_EQ(HandKeyCode::ParseOneCode("000"), 0);
    EXPECT_EQ(HandKeyCode::ParseOneCode("255"), 255);
    // "01a" and " 17" have the right length, so a length check alone would let them through.
    for (const QString bad : { "17", "0017", "12345678", "01a", "", " 17" })
        EXPECT_FALSE(HandKeyCode::ParseOneCode(bad)) << bad.toStdString();
}

TEST(HandKeyCodeTest, DeviceIdReplies)
{
    EXPECT_TRUE(HandKeyCode::IsNoDeviceReply("FFFFFFFF"));
    EXPECT_TRUE(HandKeyCode::IsNoDeviceReply("ffffffff"));
    EXPECT_FALSE(HandKeyCode::IsNoDeviceReply("FFFFFFF0"));
    // The empty slot (every device byte 0xFF) in whatever digits its last byte is written: no device,
    // never device FFFFFF of type 55 or 25.
    for (const QString empty : { "FFFFFFff", "FFFFFF255", "ffffff255" })
        EXPECT_TRUE(HandKeyCode::IsNoDeviceReply(empty)) << empty.toStdString();
    // Near misses: a last byte of 25, a device number ending in E, a leading 0, and one digit too
    // many after 255.
    for (const QString device : { "FFFFFF25", "FFFFFE255", "0FFFFFFF", "FFFFFF2550" })
        EXPECT_FALSE(HandKeyCode::IsNoDeviceReply(device)) << device.toStdString();

    const auto r = HandKeyCode::ParseDeviceId("12345608");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->deviceNumber, "123456");
    EXPECT_EQ(r->devtype, 8);

    // A type containing an A still parses, but devtype stays empty and typeText shows the A as a
    // star, ready for UnknownTypeMessage.
    for (const QString letterType : { "1234560A", "1234560a" }) {
        const auto t = HandKeyCode::ParseDeviceId(letterType);
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->devtype);
        EXPECT_EQ(t->typeText, "0*");
    }
    EXPECT_FALSE(HandKeyCode::ParseDeviceId("1234567"));
    EXPECT_EQ(HandKeyCode::UnknownTypeMessage("123456", "0*"),
        "上传手动键:设备编码为123456的设备的类型（0*）在数据库中不存在\r\n"
        "请添加此设备类型或者进行更正,系统已经把这个设备的类型设为未定义");
}

// Every type a download writes reads back as itself: the two-digit types and the any type (100, "**",
// which the server may hand back as "AA"), a key bound to a pattern keeping its pattern.
TEST(HandKeyCodeTest, DeviceIdRoundTripsForEveryTypeTheLinkWrites)
{
    for (int type = 0; type <= HandKeyCode::kCodedDeviceType; ++type) {
        const auto r = HandKeyCode::ParseDeviceId(HandKeyCode::DeviceIdCode("0A1B2C", type));
        ASSERT_TRUE(r) << type;
        EXPECT_EQ(r->deviceNumber, "0A1B2C");
        EXPECT_EQ(r->devtype, type);
    }
    // Only the last two characters are read as the type, so the stars inside 001*** survive.
    for (const QString reply : { "001*****", "001***AA", "001***aa" }) {
        const auto r = HandKeyCode::ParseDeviceId(reply);
        ASSERT_TRUE(r) << reply.toStdString();
        EXPECT_EQ(r->deviceNumber, "001***");
        EXPECT_EQ(r->devtype, HandKeyCode::kCodedDeviceType);
    }
}

// The handshake key byte, (panel - 1) x 64 + key number, holds every key of four panels of 64 but the
// fourth panel's key 64.
TEST(HandKeyCodeTest, HandshakeKeyByteHasRoomForEveryKeyButTheLast)
{
    struct Case {
        int panel;
        int key;
        bool fits;
    };
    // Panel 4 key 63 gives 3 x 64 + 63 = 255, the largest byte; key 64 would give 256.
    for (const Case c : { Case { 1, 1, true }, Case { 1, 64, true }, Case { 3, 64, true },
             Case { 4, 1, true }, Case { 4, 63, true }, Case { 4, 64, false } })
        EXPECT_EQ(HandKeyCode::FitsHandshakeKeyByte(c.panel, c.key), c.fits) << c.panel << "/" << c.key;
    EXPECT_EQ(HandKeyCode::KeyWithoutAddressMessage(2, 4, 64),
        "回路 2 手动盘 4 的手动键 64 在控制器上没有地址,不能上传和下载");
    EXPECT_EQ(HandKeyCode::AnyTypeNotHeldMessage("510***"),
        "下载手动键:设备编码为510***的设备的类型（**）控制器不能保存,这个手动键没有下载,"
        "请为它选择一个设备类型");
}

} // namespace
