#include "TtySerialPort.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace serial
{
namespace
{

    // A pseudo-terminal stands in for the device; it carries no parity, so only the byte path is tested.
    class TtyTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char name[128] = {};
            int slave = -1;
            ASSERT_EQ(::openpty(&m_master, &slave, name, nullptr, nullptr), 0);
            ::close(slave);
            m_path = name;
        }
        void TearDown() override { ::close(m_master); }

        int m_master = -1;
        std::string m_path;
    };

    TEST_F(TtyTest, OpensConfiguresWritesAndReads)
    {
        auto port = TtySerialPort::Open(m_path);
        ASSERT_NE(port, nullptr);
        EXPECT_TRUE(port->SetTimeouts({ 1000, 1000, 1000, 1000, 1000 }));
        EXPECT_TRUE(port->Configure({ 2400, Parity::Space, 8, 1 }));
        EXPECT_EQ(port->Settings().parity, Parity::Space);
        EXPECT_FALSE(port->Configure({ 12345, Parity::None, 8, 1 }));

        const uint8_t out[] = { 0x01, 0xBB };
        const WriteResult written = port->Write(out);
        EXPECT_EQ(written.status, WriteStatus::Done);
        EXPECT_EQ(written.written, 2u);
        EXPECT_TRUE(port->Drain());
        uint8_t seen[2] = {};
        ASSERT_EQ(::read(m_master, seen, 2), 2);
        EXPECT_EQ(seen[1], 0xBB);

        // Two bytes in one write reach the port together; the read waits for them (read time-out 1 s).
    const uint8_t in[] = { 0x7E, 0x7F };
    ASSERT_EQ(::write(m_master, in, 2), 2);
    uint8_t b = 0;
    ASSERT_TRUE(port->ReadByte(b));
    EXPECT_EQ(b, 0x7E);
    PortStatus status;
    ASSERT_TRUE(port->ClearError(status));
    EXPECT_EQ(status.inputCount, 1u);
    ASSERT_TRUE(port->ReadByte(b));
    EXPECT_EQ(b, 0x7F);
    EXPECT_TRUE(port->Purge());
    }

    TEST(TtyOpen, MissingDeviceCannotOpen)
    {
        EXPECT_EQ(TtySerialPort::Open("/dev/qel-no-such-tty"), nullptr);
    }

} // namespace
} // namespace serial
