/*
 * Drives the event poll of the handshake family against a simulated panel and checks what is
 * reported and what is answered on the wire. A test opens a code, queues records in the panel's
 * store or arms a fault, and calls QueryEvents. The reports then stand in m_alarms and m_dialog,
 * and the written bytes show whether the host acknowledged or asked again. The state in m_poll
 * carries over from one poll to the next: while its isolated list mark is unset, a poll reads one
 * isolated record instead of asking for events.
 */
#include "HsFixture.h"
#include "ResultCodes.h"

namespace qelcom::testing
{
namespace
{

    using Bytes = std::vector<uint8_t>;
    using panelsim::HandshakePanel;

    class HsPoll : public HsFixture
    {
    protected:
        // Tests about events start here rather than with Open, because a newly opened object would
        // spend its first poll asking for isolated record 1.
        void OpenPolling(int code)
        {
            Open(code, 1);
            m_poll.isolatedListMark = true; // the isolated list has been read
        }
        // The bytes the host sent after the poll handshake [ID][0x00][0x0F].
        Bytes AnswersSent()
        {
            const Bytes bytes = TakeWrittenBytes();
            // With three bytes or fewer nothing followed the handshake, and the iterator offset
            // would run past the end of a shorter buffer, so the result is empty.
            return bytes.size() > 3 ? Bytes(bytes.begin() + 3, bytes.end()) : Bytes {};
        }
    };

    TEST_F(HsPoll, NothingToReportIsAcknowledged)
    {
        OpenPolling(150);
        EXPECT_EQ(m_family->QueryEvents(), 1);
        // 0x1F is the host's acknowledgement; 0xFF, in the tests below, asks for the answer again.
        EXPECT_EQ(AnswersSent(), (Bytes { 0x1F }));
        EXPECT_EQ(m_alarms, (std::vector<ReportLine> { { 0, "--------", 0 } }));
        EXPECT_EQ(m_dialog, m_alarms);
        EXPECT_EQ(m_endOperations, 1);
    }

    TEST_F(HsPoll, UnrecognisedAnswerTwiceEndsWithReport2)
    {
        OpenPolling(150);
        HandshakePanel::QueueEvent(Store(), { 0xF0, 0xF0, 0x00 });
        EXPECT_EQ(m_family->QueryEvents(), 0);
        // The second 0xFF answers the repeated record, which is no better than the first. The poll
        // then gives up with one report, not one for each attempt.
        EXPECT_EQ(AnswersSent(), (Bytes { 0xFF, 0xFF }));
        EXPECT_EQ(m_alarms, (std::vector<ReportLine> { { 2, "--------", 0 } }));
    }

    TEST_F(HsPoll, BadSumIsAskedAgainOnce)
    {
        OpenPolling(150);
        HandshakePanel::QueueEvent(Store(), HandshakePanel::FaultRecord({ 1, 2, 3, 4 }, 3));
        // The fault spoils one answer only: the first is met with 0xFF, and the repeat passes and
        // is acknowledged with 0x1F.
        Faults().Arm(panelsim::Fault::BadChecksum);
        EXPECT_EQ(m_family->QueryEvents(), 1);
        EXPECT_EQ(AnswersSent(), (Bytes { 0xFF, 0x1F }));
        EXPECT_EQ(m_alarms, (std::vector<ReportLine> { { 14, "01020304", 3 } }));
        EXPECT_EQ(Store().Count("events"), 0); // taken once acknowledged
    }

    TEST_F(HsPoll, RecordsAndTheirReports)
    {
        // The two lists are kept apart because a record may reach them differently. Under 200 the
        // fault value 0x30 is reported as 4 to the alarms but as 0x30 to the dialog, and the first
        // record below reaches the alarms alone.
        struct Case {
            int code;
            Bytes record;
            std::vector<ReportLine> alarms;
            std::vector<ReportLine> dialog;
        };
        // Under 51 the type byte 0x25 is read as the number 37 and shown as the digits 37, while
        // under 150 the byte 0x37 already shows as 37. The alarm record with value 0x40 gives two
        // reports, 64 and then 8, from a single acknowledgement.
        const Case cases[] = {
            { 150, HandshakePanel::FaultRecord({ 0, 0, 0, 0x97 }, 0x20), { { 4, "--------", 1 } }, {} },
            { 200, HandshakePanel::FaultRecord({ 1, 2, 3, 4 }, 0x30), { { 256, "01020304", 4 } },
                { { 256, "01020304", 0x30 } } },
            { 150, HandshakePanel::AlarmRecord({ 1, 2, 3, 0x37 }, 1), { { 128, "01020337", 5 } },
                { { 128, "01020337", 5 } } },
            { 51, HandshakePanel::AlarmRecord({ 1, 2, 3, 0x25 }, 1), { { 128, "01020337", 4 } },
                { { 128, "01020337", 4 } } },
            { 150, HandshakePanel::AlarmRecord({ 1, 2, 3, 5 }, 0x40),
                { { 64, "01020305", 0x40 }, { 8, "01020305", 0x40 } },
                { { 64, "01020305", 0x40 }, { 8, "01020305", 0x40 } } },
            { 50, HandshakePanel::AnalogueRecord({ 1, 0x0A, 3, 4 }, 300), { { 16, "010A0304", 300 } },
                { { 16, "010A0304", 300 } } },
            { 195, HandshakePanel::StatusRecord(0x21), { { 4, "--------", 0x21 } },
                { { 4, "--------", 0x21 } } },
            { 190, HandshakePanel::MuteNotice(), { { 5, "--------", 0 } }, { { 5, "--------", 0 } } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            // Each case needs an empty store and empty report lists; otherwise earlier reports
            // would be compared again. The fixture is therefore rebuilt by hand inside the test.
            TearDown();
            SetUp();
            OpenPolling(c.code);
            HandshakePanel::QueueEvent(Store(), c.record);
            EXPECT_EQ(m_family->QueryEvents(), 1);
            EXPECT_EQ(m_alarms, c.alarms);
            EXPECT_EQ(m_dialog, c.dialog);
            EXPECT_EQ(AnswersSent(), (Bytes { 0x1F }));
        }
        // This holds for the last case only, so the mute notice has to stay at the end of the
        // table.
        EXPECT_FALSE(m_poll.isolatedListMark); // the mute notice starts the isolated list again
    }

    TEST_F(HsPoll, ControllerStatusWord)
    {
        OpenPolling(150);
        HandshakePanel::QueueEvent(Store(), HandshakePanel::StatusRecord(0x80));
        HandshakePanel::QueueEvent(Store(), HandshakePanel::FaultRecord({ 0, 0, 0, 0x98 }, 0x40));
        EXPECT_EQ(m_family->QueryEvents(), 1);
        EXPECT_EQ(m_poll.controllerStatus, 0x80);
        EXPECT_EQ(m_family->QueryEvents(), 1);
        // The power record adds its bits to the word kept from the previous poll: 0x80 with 0x03
        // gives 0x83. Replacing the word would lose the 0x80.
        EXPECT_EQ(m_poll.controllerStatus, 0x83);
        EXPECT_EQ(m_alarms.back(), (ReportLine { 4, "--------", 0x83 }));
        EXPECT_EQ(m_dialog.size(), 1u); // the power report goes to AlarmEvent only
    }

    TEST_F(HsPoll, ShortRecordAndMissingAnswerAreTimeOuts)
    {
        OpenPolling(150);
        // The record starts with a known pair of bytes but stops after three more, so the host
        // waits for the rest in vain.
        HandshakePanel::QueueEvent(Store(), { 0x0E, 0xEE, 1, 2, 3 });
        EXPECT_EQ(m_family->QueryEvents(), 0);
        EXPECT_EQ(m_alarms, (std::vector<ReportLine> { { 1, "--------", 0 } }));
        // Reports pile up across polls, so the list is emptied before each further failure is
        // provoked.
        m_alarms.clear();
        Faults().Arm(panelsim::Fault::Busy);
        EXPECT_EQ(m_family->QueryEvents(), 0);
        EXPECT_EQ(m_alarms, (std::vector<ReportLine> { { 1, "--------", 0 } }));
        m_alarms.clear();
        Faults().Arm(panelsim::Fault::NoAnswer);
        EXPECT_EQ(m_family->QueryEvents(), 0);
        EXPECT_EQ(m_alarms, (std::vector<ReportLine> { { 1, "--------", 0 } }));
    }

    TEST_F(HsPoll, IsolatedListIsReadFirstOneRecordPerPoll)
    {
        Open(150, 1); // a new object: the list has not been read
        HandshakePanel::AddIsolated(Store(), { 0x01, 0x02, 0x0A, 0x04 });
        HandshakePanel::AddIsolated(Store(), { 0x05, 0x06, 0x07, 0x08 });
        uint32_t before = m_clock.TickCount();
        EXPECT_EQ(m_family->QueryEvents(), 1);
        // The pause runs on the test's clock, and the unsigned difference stays right even if the
        // tick count wraps.
        EXPECT_GE(m_clock.TickCount() - before, HandshakeFamily::kIsolatedRecordPauseMs);
        // Reading the list sends the address, 0x18 and a two-byte record number, without the poll
        // handshake. The number counts from 1.
        EXPECT_EQ(TakeWrittenBytes(), (Bytes { 1, 0x18, 0x00, 0x01 }));
        EXPECT_EQ(m_family->QueryEvents(), 1);
        EXPECT_EQ(TakeWrittenBytes(), (Bytes { 1, 0x18, 0x00, 0x02 }));
        // A digit A in the device shows as an asterisk here: byte 0x0A becomes 0*. The analogue
        // record above keeps it as 0A.
        EXPECT_EQ(m_alarms, (std::vector<ReportLine> { { 512, "01020*04", 0 }, { 512, "05060708", 0 } }));
        EXPECT_EQ(m_endOperations, 0); // polls that read the list end without the end step
        // The third finds no record, ends the list and polls at once.
        m_alarms.clear();
        EXPECT_EQ(m_family->QueryEvents(), 1);
        EXPECT_TRUE(m_poll.isolatedListMark);
        EXPECT_EQ(m_poll.isolatedRecordHs, 0);
        EXPECT_EQ(m_alarms, (std::vector<ReportLine> { { 0, "--------", 0 } }));

        // A reset notice makes the next poll read the list again from record 1.
        HandshakePanel::QueueEvent(Store(), HandshakePanel::ResetNotice());
        EXPECT_EQ(m_family->QueryEvents(), 1);
        EXPECT_FALSE(m_poll.isolatedListMark);
        // The bytes of the poll that fetched the notice are dropped, so that the next comparison
        // sees the list request alone.
        TakeWrittenBytes();
        EXPECT_EQ(m_family->QueryEvents(), 1);
        EXPECT_EQ(TakeWrittenBytes(), (Bytes { 1, 0x18, 0x00, 0x01 }));
    }

    TEST_F(HsPoll, NotPolledUnder210)
    {
        Open(210, 1);
        // With the mark set the poll cannot stop at the isolated list, so the empty port shows
        // that the event poll itself is refused under 210.
        m_poll.isolatedListMark = true;
        EXPECT_EQ(m_family->QueryEvents(), 0);
        EXPECT_TRUE(m_port->Writes().empty());
    }

} // namespace
} // namespace qelcom::testing
