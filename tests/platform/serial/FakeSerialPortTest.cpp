/*
 * Checks an in-memory serial port that stands in for a real line. Each written byte is logged with
 * the line settings and clock tick of that moment, and input comes from a responder or is queued
 * by the test. Time comes from the ManualClock handed to the port, so it moves only when a test
 * advances it.
 */
#include "FakeSerialPort.h"

#include "ManualClock.h"

#include <gtest/gtest.h>

namespace serial
{
namespace
{

    TEST(FakeSerialPort, RecordsEveryByteWithParityBaudAndTime)
    {
        timing::ManualClock clock(100);
        FakeSerialPort port(clock);
        port.Configure({ 2400, Parity::Mark, 8, 1 });
        const uint8_t a = 0x10;
        port.Write(std::span(&a, 1));
        // The first byte keeps tick 100; the two written after this get 100 + 6 = 106.
        clock.Advance(6);
        port.Configure({ 2400, Parity::Space, 8, 1 });
        const uint8_t b[] = { 0x20, 0x30 };
        port.Write(b);
        const auto writes = port.Writes();
        ASSERT_EQ(writes.size(), 3u);
        EXPECT_EQ(writes[0].parity, Parity::Mark);
        EXPECT_EQ(writes[0].tick, 100u);
        EXPECT_EQ(writes[1].parity, Parity::Space);
        EXPECT_EQ(writes[2].tick, 106u);
        EXPECT_EQ(writes[2].baud, 2400);
    }

    TEST(FakeSerialPort, ResponderAnswersAndPurgeDiscards)
    {
        timing::ManualClock clock;
        FakeSerialPort port(clock);
        // Runs during Write, so the reply to 0x41, which is 0x42, is already waiting when Write
        // returns.
        port.SetResponder([](FakeSerialPort& p, uint8_t byte, Parity) {
            p.QueueInput({ static_cast<uint8_t>(byte + 1) });
        });
        const uint8_t a = 0x41;
        port.Write(std::span(&a, 1));
        PortStatus status;
        port.ClearError(status);
        EXPECT_EQ(status.inputCount, 1u);
        uint8_t got = 0;
        ASSERT_TRUE(port.ReadByte(got));
        EXPECT_EQ(got, 0x42);
        port.QueueInput({ 1, 2 });
        port.Purge();
        EXPECT_EQ(port.PendingInput(), 0u);
    }

    TEST(FakeSerialPort, FailsWritesWhenTold)
    {
        timing::ManualClock clock;
        FakeSerialPort port(clock);
        port.FailWrites(WriteStatus::Pending, 1);
        const uint8_t a = 1;
        EXPECT_EQ(port.Write(std::span(&a, 1)).status, WriteStatus::Pending);
        EXPECT_EQ(port.Write(std::span(&a, 1)).status, WriteStatus::Done);
        // The write that failed is not logged, so only the second byte counts.
        EXPECT_EQ(port.WrittenBytes().size(), 1u);
    }

} // namespace
} // namespace serial
