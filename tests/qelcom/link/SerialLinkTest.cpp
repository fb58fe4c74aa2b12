/*
 * Checks how the link opens a port, paces and marks the bytes it sends, and decides when a reply
 * is complete. Each test opens the link on the fake port, fills SendBuffer, sends, and then reads
 * the port's records or ReceiveBuffer. Time moves on the manual clock, so pauses and time-outs are
 * exact tick differences. Replies must be queued after Send, or during the wait, since a write
 * discards earlier input.
 */
#include "LinkFixture.h"

#include <vector>

namespace qelcom
{
namespace
{

    using Call = serial::FakeSerialPort::Call;
    using serial::Parity;
    using Bytes = std::vector<uint8_t>;

    class SerialLinkTest : public testing::LinkFixture
    {
    };

    TEST_F(SerialLinkTest, OpenAppliesTimeoutsSettingsAndPurges)
    {
        // Calls the link directly, because the fixture's Open would clear the records that are
        // checked below.
        ASSERT_TRUE(m_link->Open(2, 2400, 'M', 8, 1, serial::kEventReceivedChar));
        EXPECT_TRUE(m_link->IsOpen());
        EXPECT_EQ(m_link->ComNumber(), 2);
        EXPECT_EQ(m_port->Timeouts().readTotalConstant, CSerialLink::kPortTimeoutMs);
        EXPECT_EQ(m_port->Timeouts().writeTotalMultiplier, CSerialLink::kPortTimeoutMs);
        EXPECT_EQ(m_port->EventMask(), serial::kEventReceivedChar);
        EXPECT_EQ(m_port->Settings(), (serial::PortSettings { 2400, Parity::Mark, 8, 1 }));
        EXPECT_EQ(m_port->Records().back().call, Call::Purge);
        EXPECT_TRUE(m_link->Close());
        // A second Close has no port left to close and reports false.
        EXPECT_FALSE(m_link->Close());
    }

    TEST_F(SerialLinkTest, PortThatCannotOpenLeavesTheLinkClosed)
    {
        // The fixture's factory now returns a null port.
        m_refuseOpen = true;
        EXPECT_FALSE(m_link->Open(1, 2400, 'M', 8, 1, 0));
        EXPECT_FALSE(m_link->IsOpen());
        EXPECT_FALSE(m_link->Send()); // nothing to write to: reported, not counted as sent
        EXPECT_FALSE(m_link->Receive(1, 20, -1)); // the wait runs out
    }

    TEST_F(SerialLinkTest, SlowLineWritesEachBytePurgedDrainedAndPaced)
    {
        Open(2400, 'S');
        m_link->SendBuffer() = { 0x11, 0x22, 0x33 };
        ASSERT_TRUE(m_link->Send());
        const auto& records = m_port->Records();
        // Three records for each of three bytes, in the order purge, write, drain. The writes fall
        // on ticks 5234, 5240 and 5246.
        ASSERT_EQ(records.size(), 9u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(records[i * 3].call, Call::Purge);
            EXPECT_EQ(records[i * 3 + 1].call, Call::Write);
            EXPECT_EQ(records[i * 3 + 2].call, Call::Drain);
            EXPECT_EQ(records[i * 3 + 1].tick, kStartTick + i * CSerialLink::kBytePauseMs);
        }
        EXPECT_EQ(m_port->WrittenBytes(), (Bytes { 0x11, 0x22, 0x33 }));
    }

    TEST_F(SerialLinkTest, AddressedFrameMarksTheFirstByteOnly)
    {
        Open(2400, 'M');
        m_link->SendBuffer() = { 0x05, 0x06, 0x07 };
        ASSERT_TRUE(m_link->SendAddressed());
        const auto writes = m_port->Writes();
        ASSERT_EQ(writes.size(), 3u);
        EXPECT_EQ(writes[0].parity, Parity::Mark);
        EXPECT_EQ(writes[1].parity, Parity::Space);
        EXPECT_EQ(writes[2].parity, Parity::Space);
        // 6 ms after every byte, 4 ms more after the address byte.
        EXPECT_EQ(writes[1].tick - writes[0].tick, CSerialLink::kBytePauseMs + CSerialLink::kAddressPauseMs);
        EXPECT_EQ(writes[2].tick - writes[1].tick, CSerialLink::kBytePauseMs);
        EXPECT_EQ(m_link->Settings()->parity, Parity::Space); // the port stays at Space

        // The port was left at Space, so a second frame shows that the link switches back to Mark
        // for each address byte.
        m_link->SendBuffer() = { 0x09 };
        ASSERT_TRUE(m_link->SendAddressed());
        EXPECT_EQ(m_port->Writes().back().parity, Parity::Mark);
        // An empty frame has no address byte to send and is reported as a failure.
        m_link->SendBuffer().clear();
        EXPECT_FALSE(m_link->SendAddressed());
    }

    TEST_F(SerialLinkTest, PacingByBaudRate)
    {
        struct Case {
            int baud;
            char parity;
            // Counted through the purges, one before each write call: four for a frame written
            // byte by byte, one for a frame written whole.
            std::size_t writeCalls;
            uint32_t elapsed;
        };
        const Case cases[] = {
            { 2400, 'M', 4, 4 * CSerialLink::kBytePauseMs },
            { 19200, 'N', 4, 0 },
            { 38400, 'N', 1, 0 },
        };
        for (const Case& c : cases) {
            Open(c.baud, c.parity);
            m_link->SendBuffer() = { 1, 2, 3, 4 };
            // The clock runs on from case to case, so only the difference counts.
            const uint32_t start = m_clock.TickCount();
            ASSERT_TRUE(m_link->Send());
            std::size_t purges = 0;
            for (const auto& r : m_port->Records())
                purges += r.call == Call::Purge ? 1 : 0;
            EXPECT_EQ(purges, c.writeCalls) << c.baud;
            EXPECT_EQ(m_port->WrittenBytes(), (Bytes { 1, 2, 3, 4 })) << c.baud;
            EXPECT_EQ(m_clock.TickCount() - start, c.elapsed) << c.baud;
        }
    }

    TEST_F(SerialLinkTest, WriteDiscardsBytesThatArrivedBefore)
    {
        Open(2400, 'S');
        m_port->QueueInput({ 0xEE, 0xEE });
        m_link->SendBuffer() = { 0x01 };
        ASSERT_TRUE(m_link->Send());
        // The two 0xEE bytes were purged by the write. Had they survived, the first would satisfy
        // this one-byte wait.
        EXPECT_FALSE(m_link->Receive(1, 10, -1));
        EXPECT_TRUE(m_link->ReceiveBuffer().empty());
    }

    TEST_F(SerialLinkTest, FailedWriteStopsTheFrameAndIsReported)
    {
        struct Case {
            serial::WriteStatus status;
            bool errorLine;
        };
        // Only a write that claims success but wrote nothing leaves an error line in the log; the
        // other two statuses just make Send return false.
        const Case cases[] = {
            { serial::WriteStatus::Failed, false }, { serial::WriteStatus::Pending, false },
            { serial::WriteStatus::Done, true }, // the call returned with nothing written
        };
        for (const Case& c : cases) {
            Open(2400, 'S');
            m_link->SetLogging(true);
            // The check below looks at the last pending line, so one left from an earlier case
            // must not be there.
            m_link->LogOperation("X", true); // start without pending lines
            m_link->SendBuffer() = { 1, 2, 3 };
            m_port->QueueInput({}); // nothing
            m_port->FailWrites(c.status, 1);
            EXPECT_FALSE(m_link->Send());
            // Going on after the failed first byte could have left 2 and 3 here.
            EXPECT_TRUE(m_port->WrittenBytes().empty());
            const auto& lines = m_link->PendingLogLines();
            const bool hasError = !lines.empty() && lines.back().find("ERROR WriteFile") != std::string::npos;
            EXPECT_EQ(hasError, c.errorLine);
        }
    }

    TEST_F(SerialLinkTest, ReceiveEndsOnTerminatorOrCount)
    {
        struct Case {
            Bytes arrived;
            std::size_t count;
            int terminator;
            bool ok;
            std::size_t kept;
        };
        // With a terminator from 0 to 255 the count plays no part: a count of 5 neither holds back
        // a reply of two bytes nor cuts one of ten. Otherwise the count ends the wait, and a reply
        // of four bytes with count 3 keeps three. A wait that runs out returns false but keeps
        // what arrived.
        const Case cases[] = {
            { { 0x01, 0xBB }, 5, 0xBB, true, 2 }, // terminator after two bytes
            { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xBB }, 5, 0xBB, true, 10 }, // and after ten
            { { 0xBB, 0x01 }, 5, 0xBB, true, 1 }, // stops at the first terminator
            { { 1, 2, 3, 4 }, 3, -1, true, 3 }, { { 1, 2 }, 3, -1, false, 2 },
            { { 1, 2, 3 }, 3, 300, true, 3 }, // a terminator outside 0-255 counts bytes
        };
        for (const Case& c : cases) {
            Open(2400, 'S');
            m_link->SendBuffer() = { 0x00 };
            m_link->Send();
            // After Send, whose purge would otherwise throw these bytes away.
            m_port->QueueInput(c.arrived);
            EXPECT_EQ(m_link->Receive(c.count, 100, c.terminator), c.ok);
            EXPECT_EQ(m_link->ReceiveBuffer().size(), c.kept);
        }
    }

    TEST_F(SerialLinkTest, WaitingSleepsInsteadOfSpinning)
    {
        Open(2400, 'S');
        // SleepCalls is a running total, so the test takes the difference.
        const uint64_t sleepsBefore = m_clock.SleepCalls();
        const uint32_t start = m_clock.TickCount();
        EXPECT_FALSE(m_link->Receive(1, 1400, -1));
        // The wait ends just past its time-out, one look at the port per millisecond.
        EXPECT_EQ(m_clock.TickCount() - start, 1401u);
        // As many sleeps as elapsed ticks means that each sleep lasts one millisecond.
        EXPECT_EQ(m_clock.SleepCalls() - sleepsBefore, 1401u);
    }

    TEST_F(SerialLinkTest, ReplyArrivingDuringTheWaitIsTaken)
    {
        Open(2400, 'S');
        m_clock.SetSleepHook([this](uint32_t now) {
            // The one-millisecond sleeps reach every tick, so the equality is met once, at tick
            // 5284.
            if (now == kStartTick + 50)
                m_port->QueueInput({ 0x10, 0x20, 0xBB });
        });
        EXPECT_TRUE(m_link->Receive(3, 1400, 0xBB));
        EXPECT_EQ(m_link->ReceiveBuffer(), (Bytes { 0x10, 0x20, 0xBB }));
        // The hook uses m_port, which TearDown destroys together with the link.
        m_clock.SetSleepHook({});
    }

} // namespace
} // namespace qelcom
