// The link over the simulated line, with the panel end played by the test on the same thread.

#include "CSerialLink.h"
#include "ComPortOpener.h"
#include "ManualClock.h"
#include "SimLine.h"
#include "SteadyClock.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace qelcom
{
namespace
{

    using Bytes = std::vector<uint8_t>;

    // Plays the panel over a real Unix-domain socket. COM4 is mapped to the socket in an INI file,
    // the link connects to it when it opens, and the test reads and writes the other end through
    // m_peer.
    class SimLineLinkTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/qel-simlink-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            const std::string socketPath = (m_folder / "panel.sock").string();
            m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            // The path must fit in sun_path with its null: here 34 characters and one more.
            std::strcpy(address.sun_path, socketPath.c_str());
            ASSERT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            // Must listen before a test opens the link, since opening connects to this socket.
            ASSERT_EQ(::listen(m_listener, 1), 0);
            // The stream is a temporary, so the file is complete and closed at the end of this
            // statement, before PortMap reads it.
            std::ofstream(m_folder / "QelComPorts.ini") << "[Ports]\r\nCOM4=sim:" << socketPath << "\r\n";
            const serial::PortMap map(m_folder / "QelComPorts.ini");
            // The map is captured by value because the factory runs after SetUp has returned.
            m_link = std::make_unique<CSerialLink>(
                LinkClock(), [map](int com) { return serial::OpenComPort(com, map); }, m_folder);
        }
        // Chooses the clock the link is built with. SetUp calls it on the finished object, so a
        // derived fixture can supply its own.
        virtual timing::IClock& LinkClock() { return m_clock; }
        void TearDown() override
        {
            // The link goes before the clock it uses. A clock in a derived fixture is destroyed
            // before the members of this class, so leaving the link to its destructor would be too
            // late.
            m_link.reset();
            if (m_peer >= 0)
                ::close(m_peer);
            ::close(m_listener);
            std::filesystem::remove_all(m_folder);
        }
        void OpenAndAccept(int baud, char parity)
        {
            ASSERT_TRUE(m_link->Open(4, baud, parity, 8, 1, serial::kEventReceivedChar));
            // Open can connect before this accept on the same thread, because the listening socket
            // queues the connection.
            m_peer = ::accept(m_listener, nullptr, nullptr);
            ASSERT_GE(m_peer, 0);
        }
        // The line carries two bytes per character, the value and then a flag, and n counts line
        // bytes: five characters need 10. A stream may deliver them in pieces, hence the loop. The
        // result is shorter than n if the connection ends or fails.
        Bytes PeerRead(std::size_t n)
        {
            Bytes bytes(n);
            std::size_t got = 0;
            while (got < n) {
                const ssize_t r = ::recv(m_peer, bytes.data() + got, n - got, 0);
                if (r <= 0)
                    break;
                got += static_cast<std::size_t>(r);
            }
            bytes.resize(got);
            return bytes;
        }
        // Adds a flag byte after each value, so a reply of three bytes goes out as six.
        void PeerSend(const Bytes& data)
        {
            Bytes line;
            for (const uint8_t b : data) {
                line.push_back(b);
                line.push_back(serial::kSimFlagNinthBit);
            }
            ASSERT_EQ(::send(m_peer, line.data(), line.size(), 0), ssize_t(line.size()));
        }

        timing::ManualClock m_clock { 1000 };
        std::filesystem::path m_folder;
        int m_listener = -1;
        int m_peer = -1;
        std::unique_ptr<CSerialLink> m_link;
    };

    TEST_F(SimLineLinkTest, AddressedFrameCarriesParityPerByteAndTheReplyComesBack)
    {
        OpenAndAccept(2400, 'M');
        m_link->SendBuffer() = { 0x21, 0x05, 0x01, 0x30, 0x57 };
        ASSERT_TRUE(m_link->SendAddressed());
        // Flag 1 after 0x21 is the mark parity of the address byte; the 0 after each other byte is
        // space parity.
        EXPECT_EQ(PeerRead(10), (Bytes { 0x21, 1, 0x05, 0, 0x01, 0, 0x30, 0, 0x57, 0 }));
        PeerSend({ 0x71, 0x03, 0x74 });
        ASSERT_TRUE(m_link->Receive(3, 1400, -1));
        EXPECT_EQ(m_link->ReceiveBuffer(), (Bytes { 0x71, 0x03, 0x74 }));
    }

    TEST_F(SimLineLinkTest, BatchLineSendsTheFrameWithoutParity)
    {
        OpenAndAccept(38400, 'N');
        m_link->SendBuffer() = { 0xAA, 0x55 };
        ASSERT_TRUE(m_link->Send());
        EXPECT_EQ(PeerRead(4), (Bytes { 0xAA, serial::kSimFlagNoParity, 0x55, serial::kSimFlagNoParity }));
    }

    TEST_F(SimLineLinkTest, StaleBytesAreDiscardedBeforeTheWrite)
    {
        OpenAndAccept(2400, 'S');
        PeerSend({ 0xEE, 0xEF });
        m_link->SendBuffer() = { 0x01 };
        ASSERT_TRUE(m_link->Send());
        // Takes the value and flag of the 0x01 just sent. The new reply follows the write, so the
        // purge cannot remove it; a stale byte left over would show up as 0xEE below.
        PeerRead(2);
        PeerSend({ 0x42 });
        ASSERT_TRUE(m_link->Receive(1, 1400, -1));
        EXPECT_EQ(m_link->ReceiveBuffer(), (Bytes { 0x42 }));
    }

    TEST_F(SimLineLinkTest, SilentPanelEndsInTheTimeout)
    {
        OpenAndAccept(2400, 'S');
        m_link->SendBuffer() = { 0x01 };
        ASSERT_TRUE(m_link->Send());
        // The 700 ms pass on the manual clock.
        EXPECT_FALSE(m_link->Receive(1, 700, -1));
    }

    // On the real clock the link blocks on the port for the rest of the time-out instead of sleeping
    // through it: a reply that comes mid-wait is taken, and silence still ends in the time-out.
    class SimLineLinkRealClockTest : public SimLineLinkTest
    {
    protected:
        timing::IClock& LinkClock() override { return m_steady; }
        timing::SteadyClock m_steady;
    };

    TEST_F(SimLineLinkRealClockTest, ReplyThatComesDuringTheWaitIsTaken)
    {
        OpenAndAccept(2400, 'S');
        m_link->SendBuffer() = { 0x01 };
        ASSERT_TRUE(m_link->Send());
        PeerRead(2);
        // Started after Send, whose purge would discard an early reply. The reply comes in two
        // parts, so the link has to go on waiting after the first.
        std::thread panel([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            PeerSend({ 0x71, 0x03 });
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            PeerSend({ 0x74 });
        });
        // The count of 0 plays no part, as the terminator 0x74 ends the reply.
        const bool got = m_link->Receive(0, 10000, 0x74);
        // Joined before the assertion, because a failed ASSERT returns at once and destroying a
        // thread that is still joinable ends the program.
        panel.join();
        ASSERT_TRUE(got);
        EXPECT_EQ(m_link->ReceiveBuffer(), (Bytes { 0x71, 0x03, 0x74 }));
    }

    TEST_F(SimLineLinkRealClockTest, SilenceAndAHangUpStillEndInTheTimeout)
    {
        for (const bool hangUp : { false, true }) {
            SCOPED_TRACE(hangUp ? "hang-up" : "silence");
            // True on the first pass only; the second reuses the connection and then closes it.
            if (m_peer < 0)
                OpenAndAccept(2400, 'S');
            m_link->SendBuffer() = { 0x01 };
            ASSERT_TRUE(m_link->Send());
            if (hangUp) {
                ::close(m_peer);
                // Keeps TearDown from closing the descriptor again.
                m_peer = -1;
            }
            const auto start = std::chrono::steady_clock::now();
            // A closed peer makes the socket readable at once, yet the wait must still last its
            // full 150 ms.
            EXPECT_FALSE(m_link->Receive(1, 150, -1));
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
        }
    }

    TEST_F(SimLineLinkTest, NoListenerMeansThePortCannotOpen)
    {
        ::close(m_listener);
        // Closing the listener leaves its socket file behind, so the file is removed as well.
        std::filesystem::remove(m_folder / "panel.sock");
        // Gives TearDown a valid descriptor to close. It is neither bound nor listening, so the
        // open still finds nobody.
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_FALSE(m_link->Open(4, 2400, 'M', 8, 1, 0));
    }

} // namespace
} // namespace qelcom
