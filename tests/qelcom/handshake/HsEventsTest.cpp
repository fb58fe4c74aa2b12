/*
 * Checks how the raw bytes of a polled record become event reports, without a port or a running
 * panel. A record is first classified by its leading bytes and then goes to the decoder of its
 * kind; most records here are built by HandshakePanel. The fault and alarm decoders return a list
 * of reports, which may be empty, and also update a status word passed by reference. The panel
 * code matters, since the same bytes can give different reports under 150 and 200.
 */
#include "HsEvents.h"

#include "HandshakePanel.h"

#include <gtest/gtest.h>

namespace qelcom::hs
{
namespace
{

    using panelsim::HandshakePanel;
    using Device = std::array<uint8_t, 4>;

    // The second byte is 0x0A on purpose: fault reports spell it \"0*\", while the analogue report
    // spells it \"0A\".
    constexpr Device kDevice { 0x01, 0x0A, 0x03, 0x04 };
    // Three zero bytes followed by 0x97 or 0x98 name a power supply and not a device, so the fault
    // reports show dashes in place of a device number.
    constexpr Device kPowerMain { 0x00, 0x00, 0x00, 0x97 };
    constexpr Device kPowerBackup { 0x00, 0x00, 0x00, 0x98 };

    TEST(HsEvents, ClassifiesRecordHeaders)
    {
        using B = std::vector<uint8_t>;
        // The first two bytes are not enough here: F0 F0 means nothing to report only when 0xBB
        // follows.
        EXPECT_EQ(ClassifyPollRecord(B { 0xF0, 0xF0, 0xBB }), PollRecord::Nothing);
        EXPECT_EQ(ClassifyPollRecord(B { 0xF0, 0xF0, 0x00 }), PollRecord::Unknown);
        EXPECT_EQ(ClassifyPollRecord(B { 0xFE, 0xEE, 0 }), PollRecord::Fault);
        EXPECT_EQ(ClassifyPollRecord(B { 0x0D, 0xDD, 0 }), PollRecord::Alarm);
        EXPECT_EQ(ClassifyPollRecord(B { 0xF9, 0x99, 0 }), PollRecord::Analogue);
        EXPECT_EQ(ClassifyPollRecord(B { 0xFB, 0xCB, 0 }), PollRecord::ControllerStatus);
        EXPECT_EQ(ClassifyPollRecord(B { 0xFA, 0xAA, 0 }), PollRecord::ResetNotice);
        EXPECT_EQ(ClassifyPollRecord(B { 0x0A, 0xAB, 0 }), PollRecord::MuteNotice);
        // The same two bytes as the mute notice above, but without a third one, so the record is
        // too short to be classified.
        EXPECT_EQ(ClassifyPollRecord(B { 0x0A, 0xAB }), PollRecord::Unknown);
    }

    // One row: the panel code, the device and fault byte that go into the record, the reports
    // expected in order, and the status word afterwards when it starts at 0x50.
    struct FaultCase {
        int code;
        Device device;
        uint8_t m;
        std::vector<EventReport> reports;
        int statusAfter;
    };

    TEST(HsEvents, FaultRecordTable)
    {
        // Under 150 the fault byte goes unchanged into both numbers of a device report. Under 200
        // the first number is reduced: 0x30 gives 4 and 0x00 gives 1, while the second keeps the
        // byte. The byte 0x07 gives no report at all.
        const FaultCase cases[] = {
            { 150, kDevice, 0x03, { { 14, "010*0304", 3, 3, true } }, 0x50 },
            { 150, kDevice, 0x01, { { 512, "010*0304", 1, 1, true } }, 0x50 },
            { 150, kDevice, 0x10, { { 1024, "010*0304", 0x10, 0x10, true } }, 0x50 },
            { 150, kDevice, 0x06, { { 13, "010*0304", 6, 6, true } }, 0x50 },
            { 150, kDevice, 0x07, {}, 0x50 },
            { 150, kDevice, 0x30, { { 256, "010*0304", 0x30, 0x30, true } }, 0x50 },
            // Code 200 gives AlarmEvent the fault bit and the dialog the code.
            { 200, kDevice, 0x30, { { 256, "010*0304", 4, 0x30, true } }, 0x50 },
            { 200, kDevice, 0x00, { { 256, "010*0304", 1, 0x00, true } }, 0x50 },
            // Power records change the status word and go to AlarmEvent only.
            { 150, kPowerMain, 0x20, { { 4, "--------", 0x51, 0x51, false } }, 0x51 },
            { 150, kPowerBackup, 0x00, { { 4, "--------", 0x53, 0x53, false } }, 0x53 },
        };
        for (const FaultCase& c : cases) {
            // Set anew for each row, so one power record cannot colour the next. Device faults
            // leave 0x50 as it is; the main supply row turns it into 0x51 and the backup row into
            // 0x53.
            int status = 0x50;
            const auto record = HandshakePanel::FaultRecord(c.device, c.m);
            EXPECT_EQ(DecodeFaultRecord(TraitsOf(c.code), record, status), c.reports)
                << c.code << " " << int(c.m);
            EXPECT_EQ(status, c.statusAfter);
        }
    }

    TEST(HsEvents, AlarmRecordTable)
    {
        struct Case {
            int code;
            uint8_t type;
            uint8_t t;
            std::vector<EventReport> reports;
        };
        // The type is the last byte of the device number. Code 150 prints its hexadecimal digits,
        // so 0x37 reads \"37\"; code 51 prints its value, so 0x25 also reads \"37\". One record
        // can give two reports, as 0x40 does, and 0x60 gives none.
        const Case cases[] = {
            { 150, 0x37, 1, { { 128, "01020337", 5, 5, true } } }, // a gas device type corrects fire to gas
            { 150, 0x82, 1, { { 16, "01020382", 1, 1, true } } },
            { 150, 0x05, 1, { { 16, "01020305", 1, 1, true } } },
            { 51, 0x25, 1, { { 128, "01020337", 4, 4, true } } }, // 51 reads the type plainly
            { 200, 0x37, 1, { { 16, "01020337", 1, 1, true } } }, // 200 corrects nothing
            { 200, 0x05, 4, { { 9, "01020305", 4, 4, true } } },
            { 150, 0x05, 4, { { 128, "01020305", 4, 4, true } } },
            { 150, 0x05, 0x40,
                { { 64, "01020305", 0x40, 0x40, true }, { 8, "01020305", 0x40, 0x40, true } } },
            { 150, 0x05, 0x20, { { 2048, "01020305", 0x20, 0x20, true } } },
            { 150, 0x05, 0x50, { { 8, "01020305", 0x50, 0x50, true } } },
            { 150, 0x05, 0x60, {} },
        };
        for (const Case& c : cases) {
            int status = 0;
            const auto record = HandshakePanel::AlarmRecord({ 1, 2, 3, c.type }, c.t);
            EXPECT_EQ(DecodeAlarmRecord(TraitsOf(c.code), record, status), c.reports)
                << c.code << " " << int(c.t);
        }
        // A power record can also arrive as an alarm. It changes the status word in place, here
        // from 0xF0 to 0xF4, by setting one bit.
        int status = 0xF0;
        DecodeAlarmRecord(TraitsOf(50), HandshakePanel::AlarmRecord(kPowerBackup, 0x10), status);
        EXPECT_EQ(status, 0xF4);
    }

    TEST(HsEvents, AnalogueAndIsolatedRecords)
    {
        // 300 does not fit in one byte, so the decoder has to put the value together from more
        // than one.
        const auto record = HandshakePanel::AnalogueRecord(kDevice, 300);
        const auto report = DecodeAnalogueRecord(50, record);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->value, 300);
        EXPECT_EQ(report->device, "010A0304"); // the analogue record keeps 'A'
        auto bad = record;
        // A single flipped bit makes the decoder return nothing instead of a report with a wrong
        // value.
        bad[9] ^= 1;
        EXPECT_FALSE(DecodeAnalogueRecord(50, bad).has_value());

        // The device number sits in bytes 8 to 11. The last one is printed in hexadecimal, so 0x25
        // stays \"25\". A record of ten bytes ends before the number does and gives dashes.
        std::vector<uint8_t> isolated(15, 0);
        isolated[8] = 0x0A;
        isolated[9] = 1;
        isolated[10] = 2;
        isolated[11] = 0x25;
        EXPECT_EQ(IsolatedDeviceText(isolated), "0*010225");
        EXPECT_EQ(IsolatedDeviceText(std::vector<uint8_t>(10, 0)), "--------");
    }

} // namespace
} // namespace qelcom::hs
