/*
 * Runs the family's downloads, uploads and controller commands against a simulated panel, from the
 * call down to the bytes on the port. Most tests open a code, download something, look at it in
 * the panel's store and upload it again. Others fill the store directly, or compare the written
 * bytes with a literal frame. Which calls are served, how long a text may be and how a device type
 * is written depend on the opened code, so many tests repeat the same steps for several codes. The
 * port's record of writes builds up until it is taken, so a test drains it before checking a later
 * call.
 */
#include "FrameChecks.h"
#include "Gbk.h"
#include "HsFixture.h"
#include "ResultCodes.h"

#include <QByteArray>
#include <QJsonObject>

#include <array>
#include <utility>

namespace qelcom::testing
{
namespace
{

    using Bytes = std::vector<uint8_t>;
    using serial::Parity;

    // The sources hold their texts in UTF-8 while the family takes and returns GBK, so expected
    // texts go through the same conversion. Lengths on the wire count GBK bytes, two for each
    // Chinese character used here.
    std::string Gbk(const char* utf8)
    {
        return codepage::Utf8ToGbk(utf8);
    }

    // --- Link procedure on the wire ---------------------------------------------------------------------

    TEST_F(HsFixture, DownloadGoesAsHandshakeAtMarkThenFrameAtSpace)
    {
        Open(150, 200); // an address above 127 completes the handshake too
        ASSERT_EQ(m_family->SetControllerState(200, 1, 1, 0), kResultSuccess);
        const auto writes = TakeWrites();
        // Three handshake bytes, then a five-byte frame: the mark 0xCB twice, the flags, their sum
        // and 0xBB. With a single data byte the sum equals it, which is why 0xC0 appears twice.
        ASSERT_EQ(writes.size(), 3u + 5u);
        const Bytes expected = { 200, 0x0F, 0x0F, 0xCB, 0xCB, 0xC0, 0xC0, 0xBB };
        for (std::size_t i = 0; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].byte, expected[i]) << i;
            // The change of parity after the third byte sets the handshake apart from the frame,
            // so a byte sent with the wrong parity is an error even if its value is right.
            EXPECT_EQ(writes[i].parity, i < 3 ? Parity::Mark : Parity::Space) << i;
            EXPECT_EQ(writes[i].baud, 2400);
        }
        EXPECT_EQ(Store().Get("controller", "flags").toString(), "c0");
    }

    TEST_F(HsFixture, UploadRequestGoesAtMarkWithoutHandshake)
    {
        Open(50, 3);
        // The store key is loop and address, matching the 1 and 5 passed to the upload below.
        Store().Set("currents", "1-5", 300);
        long current = 0;
        ASSERT_EQ(m_family->ReadDeviceCurrent(3, 1, 5, current), kResultSuccess);
        EXPECT_EQ(current, 300);
        const auto writes = TakeWrites();
        ASSERT_EQ(writes.size(), 4u);
        const Bytes expected = { 3, 0x65, 1, 5 };
        for (std::size_t i = 0; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].byte, expected[i]);
            EXPECT_EQ(writes[i].parity, Parity::Mark);
        }
    }

    TEST_F(HsFixture, DeviceCurrentOfACodeWithoutReplyCheckLeavesThePortAlone)
    {
        Open(210, 1);
        long current = 0;
        EXPECT_EQ(m_family->ReadDeviceCurrent(1, 1, 5, current), kResultWrongReply);
        // The value is set to -1 even though nothing was sent, so a caller cannot mistake its old
        // value for a reading.
        EXPECT_EQ(current, -1);
        EXPECT_TRUE(m_port->Records().empty());
    }

    // --- Device definitions -----------------------------------------------------------------------------

    struct DeviceCase {
        int code;
        const char* description; // UTF-8
        const char* readBack; // UTF-8; nullptr: the raw form, padded to 32 bytes
        const char* device;
        const char* deviceBack;
    };

    // GoogleTest finds this overload by the argument's type and uses it to show the parameter in
    // failure messages instead of its raw bytes.
    void PrintTo(const DeviceCase& c, std::ostream* os)
    {
        *os << "code " << c.code << " " << c.description;
    }

    // Combines the panel fixture with the parameter interface, so each case gets a freshly set up
    // panel.
    class HsDeviceRoundTrip : public HsFixture, public ::testing::WithParamInterface<DeviceCase>
    {
    };

    TEST_P(HsDeviceRoundTrip, DownloadThenUpload)
    {
        const DeviceCase& c = GetParam();
        Open(c.code, 1);
        ASSERT_EQ(m_family->DownDevice(1, 2, 7, c.device, Gbk(c.description), 3, 12, 34, 56), kResultSuccess);
        DeviceDefinition d;
        ASSERT_EQ(m_family->UpDevice(1, 2, 7, d), kResultSuccess);
        EXPECT_EQ(d.device, c.deviceBack);
        std::string expected = c.readBack ? Gbk(c.readBack) : Gbk(c.description);
        // The description above is nine Chinese characters for code 55, or 18 bytes, so 14 blanks
        // are added to reach 32.
        if (!c.readBack)
            expected.resize(32, ' '); // the raw form comes back padded with blanks
        EXPECT_EQ(d.description, expected);
        EXPECT_EQ(d.prop, 3);
        EXPECT_EQ(d.trayRoad, 12);
        // The download passes 34 and 56 under 200 as well; only the upload leaves them at 0.
        if (c.code == 200) {
            EXPECT_EQ(d.trayNo, 0); // not read under 200
            EXPECT_EQ(d.trayCode, 0);
        } else {
            EXPECT_EQ(d.trayNo, 34);
            EXPECT_EQ(d.trayCode, 56);
        }
    }

    // Where a read-back text is given it is seven characters long, a Chinese character counting as
    // one: the four of 烟感AB gain three blanks, and the eighth character of 一二三四五六七八 is lost. Codes
    // must not repeat in this list, because the test names are built from them and have to be
    // unique.
    INSTANTIATE_TEST_SUITE_P(Codes, HsDeviceRoundTrip,
        ::testing::Values(DeviceCase { 50, "烟感AB", "烟感AB   ", "01*20309", "01*20309" },
            DeviceCase { 150, "一二三四五六七八", "一二三四五六七", "01A20309",
                "01*20309" }, // the digit A reads back as '*
            DeviceCase {
                51, "ABCDEFGHI", "ABCDEFG", "01020337", "01020337" }, // decimal type comes back decimal
            DeviceCase { 151, "温感", "温感     ", "01020337", "01020337" },
            DeviceCase { 200, "Ab9!", "Ab9!   ", "01020309", "01020309" }, // display codes both ways
            DeviceCase { 55, "一号楼二层东侧走廊", nullptr, "01020309", "01020309" },
            DeviceCase { 155, "短", nullptr, "01020309", "01020309" }),
        [](const auto& info) { return std::to_string(info.param.code); });

    TEST_F(HsFixture, DeviceTypeAboveNineComesBackAsDownloadedUnder50)
    {
        Open(50, 1);
        ASSERT_EQ(m_family->DownDevice(1, 1, 1, "01020337", "", 0, 0, 0, 0), kResultSuccess);
        // The type pair goes as the decimal number (0x25), and is read back as one.
        EXPECT_EQ(Store().Get("devices", "01-01").toString().mid(4, 8), "01020325");
        DeviceDefinition d;
        ASSERT_EQ(m_family->UpDevice(1, 1, 1, d), kResultSuccess);
        EXPECT_EQ(d.device, "01020337");
    }

    TEST_F(HsFixture, DeviceOnLoopZeroUnderLongFrames)
    {
        Open(55, 1);
        ASSERT_EQ(m_family->DownDevice(1, 0, 9, "01020304", "x", 0, 0, 0, 0), kResultSuccess);
        // Loop 0 is stored under loop number 99. The upload has to make the same change, or it
        // would not find the device again.
        EXPECT_FALSE(Store().Get("devices", "99-09").isUndefined());
        DeviceDefinition d;
        ASSERT_EQ(m_family->UpDevice(1, 0, 9, d), kResultSuccess);
        EXPECT_EQ(d.device, "01020304");
    }

    TEST_F(HsFixture, CodesWithoutADeviceFrameAnswer255WithoutTraffic)
    {
        Open(56, 1);
        EXPECT_EQ(m_family->DownDevice(1, 1, 1, "01020304", "", 0, 0, 0, 0), kResultNotSupported);
        EXPECT_EQ(m_family->DownManualKey(1, 1, 1, 1, "01020304"), kResultNotSupported);
        EXPECT_EQ(m_family->ClearDefinition(1, 0), kResultNotSupported);
        MultiKzPoint point;
        EXPECT_EQ(m_family->UpMultiKz(1, 1, 1, 1, point), kResultNotSupported);
        // Checked once after all four calls, so none of them may have sent even a handshake.
        EXPECT_TRUE(m_port->Writes().empty());
    }

    // --- Keys ----------------------------------------------------------------------------------------------

    TEST_F(HsFixture, ManualKeysRoundTripPerCode)
    {
        const int codes[] = { 50, 51, 150, 55, 155 };
        for (const int code : codes) {
            SCOPED_TRACE(code);
            // Rebuilding the fixture gives every code an empty store, so a key left by the
            // previous code cannot make the upload pass.
            TearDown();
            SetUp();
            Open(code, 1);
            ASSERT_EQ(m_family->DownManualKey(1, 12, 2, 5, "0*020309"), kResultSuccess);
            // Tray and key are joined into one number in the store: tray 2, key 5 is 45 here,
            // while tray 1, key 1 is 01 in the test for 151 below.
            EXPECT_FALSE(Store().Get("manualKeys", "12-45").isUndefined());
            std::string device;
            ASSERT_EQ(m_family->UpManualKey(1, 12, 2, 5, device), kResultSuccess);
            EXPECT_EQ(device, "0*020309");
        }
    }

    // The panel keeps one binding per key: a key download gives the device of the key's code that key,
    // and takes it from the device that held it, so that reading the devices after a key pane's download
    // reports the keys the panel now starts them with.
    TEST_F(HsFixture, ManualKeyDownloadRebindsTheDevicesItNames)
    {
        struct Step {
            const char* key; // what key 12/2/5 is given
            int trayOfFirst[3];
            int trayOfSecond[3];
        };
        // The steps build on each other and must keep their order. Before the first, device 1
        // holds key 12/1/3 and device 2 holds 12/2/5. Device 1 then gives up its own key for
        // 12/2/5, and after the last step neither has one.
        const Step steps[] = {
            { "01020309", { 12, 2, 5 }, { 0, 0, 0 } }, // the first device takes the key from the second
            { "01020409", { 0, 0, 0 }, { 12, 2, 5 } }, // and gives it back
            { "00000000", { 0, 0, 0 }, { 0, 0, 0 } }, // a free key starts no device
        };
        const int codes[] = { 50, 51, 150, 55, 155 };
        for (const int code : codes) {
            SCOPED_TRACE(code);
            TearDown();
            SetUp();
            Open(code, 1);
            ASSERT_EQ(m_family->DownDevice(1, 12, 1, "01020309", "", 1, 12, 1, 3), kResultSuccess);
            ASSERT_EQ(m_family->DownDevice(1, 12, 2, "01020409", "", 1, 12, 2, 5), kResultSuccess);
            for (const Step& step : steps) {
                SCOPED_TRACE(step.key);
                ASSERT_EQ(m_family->DownManualKey(1, 12, 2, 5, step.key), kResultSuccess);
                // The pairs hold pointers to the tray arrays, not copies. That is sound because
                // the steps outlive the loop, and it gives both pairs the one type the braced list
                // needs.
                for (const auto& [address, tray] :
                    { std::pair { 1, step.trayOfFirst }, std::pair { 2, step.trayOfSecond } }) {
                    DeviceDefinition d;
                    ASSERT_EQ(m_family->UpDevice(1, 12, address, d), kResultSuccess);
                    // Plain arrays would be compared by address, so both sides are put into
                    // std::array. The outer parentheses keep the commas from splitting the macro's
                    // arguments.
                    EXPECT_EQ((std::array<int, 3> { d.trayRoad, d.trayNo, d.trayCode }),
                        (std::array<int, 3> { tray[0], tray[1], tray[2] }))
                        << "address " << address;
                }
            }
        }
    }

    TEST_F(HsFixture, ManualKeyUploadUnder151ReadsTheDecimalType)
    {
        Open(151, 1);
        // The store is filled by hand because a manual key cannot be downloaded under 151. The
        // last byte, 0x25, is 37 and comes back as the digits 37.
        Store().Set("manualKeys", "01-01", "010101020325");
        std::string device;
        ASSERT_EQ(m_family->UpManualKey(1, 1, 1, 1, device), kResultSuccess);
        EXPECT_EQ(device, "01020337");
        EXPECT_EQ(m_family->DownManualKey(1, 1, 1, 1, "01020337"), kResultNotSupported);
    }

    TEST_F(HsFixture, MultiLinePointsRoundTrip)
    {
        const int codes[] = { 50, 150 };
        for (const int code : codes) {
            SCOPED_TRACE(code);
            TearDown();
            SetUp();
            Open(code, 1);
            ASSERT_EQ(m_family->DownMultiKz(1, 3, 2, 5, 6, "0*020309", Gbk("排烟风机")), kResultSuccess);
            // Here the two numbers are simply set side by side, 2 and 5 giving 25, unlike the 45
            // of a manual key with the same numbers.
            EXPECT_FALSE(Store().Get("multiKz", "03-25").isUndefined());
            MultiKzPoint point;
            ASSERT_EQ(m_family->UpMultiKz(1, 3, 2, 5, point), kResultSuccess);
            EXPECT_EQ(point.prop, 6);
            EXPECT_EQ(point.device, "0*020309");
            // The four characters are filled up to seven with three blanks, as device descriptions
            // are.
            EXPECT_EQ(point.description, Gbk("排烟风机   "));
        }
    }

    TEST_F(HsFixture, TelephoneAndBroadcastKeysCarryTheirType)
    {
        Open(150, 1);
        ASSERT_EQ(m_family->DownTelKey(1, 1, 2, 1, "0*0203xx"), kResultSuccess);
        ASSERT_EQ(m_family->DownBroadKey(1, 1, 1, 3, "0*0204xx"), kResultSuccess);
        std::string tel;
        std::string broad;
        ASSERT_EQ(m_family->UpTelBroadKey(1, 1, 2, 1, tel), kResultSuccess);
        ASSERT_EQ(m_family->UpTelBroadKey(1, 1, 1, 3, broad), kResultSuccess);
        // The last pair of the device given to the download does not come back: a telephone key
        // reads as 0e and a broadcast key as 0c, whatever stood in place of the xx.
        EXPECT_EQ(tel, "0*02030e");
        EXPECT_EQ(broad, "0*02040c");
        EXPECT_EQ(Store().Get("telBroad", "01-80").toString().mid(12, 4), "0001"); // byte 9 flags a telephone
    }

    // --- Zones and title ------------------------------------------------------------------------------

    // The reply carries the first 8 bytes of the zone's text; a character its 8th byte starts is left
    // out rather than read as a broken one.
    TEST_F(HsFixture, ZoneDescriptionsRoundTripUnderLongFrames)
    {
        // Counted in GBK bytes, AB一二三 fills the 8 exactly and is kept whole. In A一二三四 the first
        // four characters take 7, so 四 would start on the 8th byte and is dropped, leaving 7 bytes
        // without a blank.
        struct Case {
            const char* down;
            const char* up;
        };
        // A short text comes back as the download sent it, filled with blanks.
        const Case cases[] = {
            { "一号区域ABC", "一号区域" }, { "A一二三四", "A一二三" }, { "AB一二三", "AB一二三" },
            { "ABCDEFG一", "ABCDEFG" }, { "Z5", "Z5      " },
        };
        for (const int code : { 55, 155 }) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(code) + " " + c.down);
                TearDown();
                SetUp();
                Open(code, 1);
                ASSERT_EQ(m_family->DownZone(1, 123, Gbk(c.down)), kResultSuccess);
                std::string text;
                ASSERT_EQ(m_family->UpZone(1, 123, text), kResultSuccess);
                EXPECT_EQ(text, Gbk(c.up));
            }
        }
    }

    TEST_F(HsFixture, ZoneDownloadUnder50AndNoZoneUpload)
    {
        Open(50, 1);
        ASSERT_EQ(m_family->DownZone(1, 5, "Z5"), kResultSuccess);
        EXPECT_FALSE(Store().Get("zones", "05").isUndefined());
        // A marked value rather than an empty one shows that a refused upload leaves the caller's
        // text untouched.
        std::string text = "kept";
        EXPECT_EQ(m_family->UpZone(1, 5, text), kResultNotSupported);
        EXPECT_EQ(text, "kept");
    }

    TEST_F(HsFixture, TitleGoesAsThirtyTwoBytes)
    {
        Open(155, 1);
        ASSERT_EQ(m_family->DownTitle(1, Gbk("消防控制中心")), kResultSuccess);
        const std::string hex = Store().Get("title", "title").toString().toStdString();
        // The store keeps bytes as hex, so 32 bytes are 64 digits.
        EXPECT_EQ(hex.size(), 64u);
        const std::string expected = QByteArray::fromStdString(Gbk("消防控制中心")).toHex().toStdString();
        EXPECT_EQ(hex.substr(0, expected.size()), expected);
        // The six characters are 12 bytes or 24 digits, so 40 zeros follow. The title is filled
        // with zero bytes, not with blanks as descriptions are.
        EXPECT_EQ(hex.substr(expected.size()), std::string(64 - expected.size(), '0'));
    }

    // --- Formulas ---------------------------------------------------------------------------------------

    struct FormulaCase {
        int code;
        uint8_t formulaType;
        const char* first;
        const char* second;
    };

    void PrintTo(const FormulaCase& c, std::ostream* os)
    {
        *os << "code " << c.code << " " << c.first;
    }

    class HsFormulaRoundTrip : public HsFixture, public ::testing::WithParamInterface<FormulaCase>
    {
    };

    TEST_P(HsFormulaRoundTrip, DownloadTwoThenUploadThem)
    {
        const FormulaCase& c = GetParam();
        Open(c.code, 1);
        // Downloads pass 0 and 1 for the two formulas while the uploads ask for 1 and 2; mixing up
        // the two ways of counting would fetch the wrong formula.
        ASSERT_EQ(m_family->DownFormula(1, 0, c.formulaType, c.first), kResultSuccess);
        ASSERT_EQ(m_family->DownFormula(1, 1, c.formulaType, c.second), kResultSuccess);
        std::string text;
        ASSERT_EQ(m_family->UpFormula(1, c.formulaType, 1, text), kResultSuccess);
        EXPECT_EQ(text, c.first);
        ASSERT_EQ(m_family->UpFormula(1, c.formulaType, 2, text), kResultSuccess);
        EXPECT_EQ(text, c.second);
    }

    // Each code brings its own mix of single and double equals signs, the + and x operators,
    // wildcards written * or &, and one or two targets after the equals sign. The texts must come
    // back unchanged, including the longer target ending in 0500.
    INSTANTIATE_TEST_SUITE_P(Encodings, HsFormulaRoundTrip,
        ::testing::Values(FormulaCase { 50, 0, "01020304+05060708=091011120500", "0102*304==x0910111205" },
            FormulaCase { 50, 1, "01020304x05060708=x091011120500", "0102030&==0910111205" },
            FormulaCase { 150, 0, "01020304=0910111205", "01020304+01020305+01020306==0910111205" },
            FormulaCase { 55, 0, "01020304==x0910111205", "01020304=09101112050910111305" },
            FormulaCase { 155, 1, "01020304=0910111205", "01020304x01020305=x0910111205" },
            FormulaCase { 51, 0, "01020304+05060708=0910111205", "01020304==x0910111205" },
            FormulaCase { 151, 1, "01020304x05060708=x0910111205", "0102*304==0910111205" },
            FormulaCase { 56, 0, "01020304=0910111205", "01020304+01020305=09101112050910111305" },
            FormulaCase { 156, 1, "01020304=0910111205", "01020304==0910111205" }),
        [](const auto& info) {
            // Code 50 appears with both formula types, so the code alone would give two tests the
            // same name.
            return std::to_string(info.param.code) + (info.param.formulaType != 0 ? "Gas" : "Normal");
        });

    TEST_F(HsFixture, FormulaFramesCarryTheirMarks)
    {
        Open(50, 1);
        ASSERT_EQ(m_family->DownFormula(1, 0, 0, "01020304+05060708=091011120500"), kResultSuccess);
        const Bytes bytes = TakeWrittenBytes();
        // The three handshake bytes are cut off, so the positions below count from the frame's
        // first mark.
        const Bytes frame(bytes.begin() + 3, bytes.end());
        // The plus sign travels as 0xC2 and the equals sign as 0xD1, with the device digits as
        // pairs between them. The sum is worked out from the sent frame itself, over the bytes
        // from the type number up to 0xF3, so it checks consistency while the literals pin the
        // rest.
        const Bytes expected = { 0xC5, 0xC5, 1, 0xF0, 0xF2, 1, 2, 3, 4, 0xC2, 5, 6, 7, 8, 0xD1, 0x09, 0x10,
            0x11, 0x12, 0x05, 0x00, 0xF3, FrameSum(frame, 2, 21), 0xBB };
        EXPECT_EQ(frame, expected);
        ASSERT_EQ(m_family->DownFormula(1, 1, 1, "01020304=0910111205"), kResultSuccess);
        const Bytes gas = TakeWrittenBytes();
        // Formula type 0 travels as 1 and type 1 as 2.
        EXPECT_EQ((Bytes(gas.begin() + 3, gas.begin() + 6)), (Bytes { 0xC5, 0xC5, 2 }));
        EXPECT_EQ(gas[6], 0xF2); // nType 1: no 0xF0
        // The equals sign of this formula goes as 0xD3, where the one above went as 0xD1.
        EXPECT_EQ(gas[11], 0xD3);
    }

    TEST_F(HsFixture, FormulaRequestsByEncoding)
    {
        Open(150, 1);
        std::string text;
        // The result is ignored, as the panel holds no formulas; only the request counts. The
        // number goes as decimal digits, 1234 as 0x12 0x34, and the formula type picks 0x16 or
        // 0x17.
        m_family->UpFormula(1, 0, 1234, text);
        EXPECT_EQ(TakeWrittenBytes(), (Bytes { 1, 0x16, 0x12, 0x34 }));
        m_family->UpFormula(1, 1, 7, text);
        EXPECT_EQ(TakeWrittenBytes(), (Bytes { 1, 0x17, 0x00, 0x07 }));
        // The two bytes hold four decimal digits, so 10000 no longer fits.
        EXPECT_EQ(m_family->UpFormula(1, 0, 10000, text), kResultInvalidParameter);
        TearDown();
        SetUp();
        Open(51, 1);
        m_family->UpFormula(9, 0, 7, text); // the F procedures address their argument
        EXPECT_EQ(TakeWrittenBytes(), (Bytes { 9, 0x16, 0x00, 0x07 }));
        // The limit is lower under 51: 100 is refused here, although two bytes are sent for the
        // number too.
        EXPECT_EQ(m_family->UpFormula(1, 0, 100, text), kResultInvalidParameter);
    }

    TEST_F(HsFixture, ClearingSendsTwoEmptyFormulas)
    {
        Open(150, 1);
        ASSERT_EQ(m_family->DownFormula(1, 0, 0, "01020304=0910111205"), kResultSuccess);
        ASSERT_EQ(m_family->DownFormula(1, 0, 1, "01020304=0910111205"), kResultSuccess);
        // Drops the bytes of both downloads, so that only the clearing is compared below.
        TakeWrittenBytes();
        const uint32_t before = m_clock.TickCount();
        ASSERT_EQ(m_family->ClearDefinition(1, 0), kResultSuccess);
        const Bytes bytes = TakeWrittenBytes();
        // The sum covers the bytes from the type number to 0xF3: 1 + 0xF0 + 0xF2 + 0xD3 + 0xF3 =
        // 0x3A9, of which the low byte 0xA9 is sent.
        const Bytes first
            = { 1, 0xAA, 0x0F, 0xC5, 0xC5, 1, 0xF0, 0xF2, 0, 0, 0, 0, 0xD3, 0, 0, 0, 0, 0, 0xF3, 0xA9, 0xBB };
        // Two messages of 21 bytes, so the second brings its own handshake. The offsets below add
        // 21 to reach the same positions in it, the type number and the mark after the empty
        // device.
        ASSERT_EQ(bytes.size(), 2 * first.size());
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 21), first);
        EXPECT_EQ(bytes[21 + 5], 2);
        EXPECT_EQ(bytes[21 + 12], 0xD1);
        EXPECT_GE(m_clock.TickCount() - before, HandshakeFamily::kClearingPauseMs);
        // A formula of each type was stored above, so the empty counts show that both lists were
        // really cleared.
        EXPECT_EQ(Store().Count("formulas1"), 0);
        EXPECT_EQ(Store().Count("formulas2"), 0);
    }

    // --- Controller commands ------------------------------------------------------------------------

    TEST_F(HsFixture, ControllerCommands)
    {
        Open(200, 1);
        EXPECT_EQ(m_family->ResetController(1), kResultSuccess);
        EXPECT_EQ(m_family->MuteController(1), kResultSuccess);
        EXPECT_EQ(Store().Get("commands", "reset").toInt(), 1);
        EXPECT_EQ(Store().Get("commands", "mute").toInt(), 1);
        EXPECT_EQ(m_family->SetDeviceState(1, "01020304", 7), kResultSuccess);
        EXPECT_EQ(Store().Get("deviceStates", "01020304").toString(), "07");
        EXPECT_EQ(m_family->SetControllerDelay(1, 30), kResultSuccess);
        // The store shows the byte in hex: a delay of 30 is 1e.
        EXPECT_EQ(Store().Get("controller", "delay").toString(), "1e");
        // The call takes no seconds; they come from the clock, so 42000 ms supplies the 42 at the
        // end of the stored time.
        m_clock.SetTickCount(42000); // the computer's clock shows second 42
        EXPECT_EQ(m_family->SetControllerTime(1, 26, 3, 14, 9, 5), kResultSuccess);
        EXPECT_EQ(Store().Get("controller", "clock").toString(), "260314090542");
        // The date is checked as a whole: 30 is a valid day number, but February has no such day.
        EXPECT_EQ(m_family->SetControllerTime(1, 26, 2, 30, 9, 5), kResultInvalidParameter);
        // Without this the writes of the commands above would still be recorded and the check for
        // an empty port would fail.
        TakeWrites();
        EXPECT_EQ(m_family->ClearController(1), kResultNotSupported); // not served under 200
        EXPECT_TRUE(m_port->Writes().empty());
    }

    TEST_F(HsFixture, SumOfBBTravelsAsB5BothWays)
{
    Open(200, 1);
    // The delay is the only data byte, so the sum is 0xBB as well. That value also ends a frame,
    // and the sum goes out as 0xB5 instead, while the data byte itself stays 0xBB.
    ASSERT_EQ(m_family->SetControllerDelay(1, 0xBB), kResultSuccess);
    EXPECT_EQ(Store().Get("controller", "delay").toString(), "bb");
    const Bytes sent = TakeWrittenBytes();
    EXPECT_EQ(Bytes(sent.end() - 5, sent.end()), (Bytes { 0xCE, 0xCE, 0xBB, 0xB5, 0xBB }));

    // 1 + 2 + 0 + 0xB8 = 0xBB: the panel's reply carries 0xB5 and is taken.
    Store().Set("currents", "1-2", 0xB8);
    long current = 0;
    ASSERT_EQ(m_family->ReadDeviceCurrent(1, 1, 2, current), kResultSuccess);
    EXPECT_EQ(current, 0xB8);
    // The buffer keeps the sum as it arrived, so the substitution is allowed for in the comparison
    // and not written back.
    EXPECT_EQ(m_link->ReceiveBuffer()[5], 0xB5);
}

TEST_F(HsFixture, MuteAddressesItsArgumentWhileTheEchoIsComparedWithTheOpenedAddress)
    {
        Open(150, 1);
        EXPECT_EQ(m_family->MuteController(7), kResultHandshakeFailed); // panel 1 does not answer address 7
        // The request carries the 7 it was given, in two bytes and without a separate handshake.
        EXPECT_EQ(TakeWrittenBytes(), (Bytes { 7, 0x1B }));
        EXPECT_EQ(m_family->ClearController(7), kResultSuccess); // clears the opened controller
        // The panel opened as 1 counted the command, so the 7 passed above did not decide where it
        // went.
        EXPECT_EQ(Store().Get("commands", "clearController").toInt(), 1);
    }

    TEST_F(HsFixture, SystemDataFromThePanel)
    {
        Open(55, 1);
        QJsonObject system;
        system["machineType"] = 3;
        system["totalLoop"] = 8;
        system["totalDev"] = 1234;
        system["totalEquNormal"] = 321;
        // Replaces the whole content of the store, so just the four fields set above are known to
        // the panel.
        Store().SetRoot(QJsonObject { { "system", system } });
        SystemData data;
        ASSERT_EQ(m_family->GetSystemData(1, data), kResultSuccess);
        EXPECT_EQ(data.machineType, 3);
        EXPECT_EQ(data.totalLoop, 8);
        EXPECT_EQ(data.totalDev, 1234);
        EXPECT_EQ(data.totalEquNormal, 321);
        // Not among the fields set above: a missing number is reported as 255, not 0.
        EXPECT_EQ(data.totalBranch, 255);
        EXPECT_EQ(TakeWrittenBytes(), (Bytes { 1, 0x1A, 0, 0 }));
    }

} // namespace
} // namespace qelcom::testing
