#include "SimLineSerialPort.h"

#include "SimLine.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace serial
{
namespace
{

    // The panel end of the line, driven by the test on the same thread.
    class SimLineTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/qel-simline-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            m_path = (m_folder / "line.sock").string();
            m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, m_path.c_str());
            ASSERT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ASSERT_EQ(::listen(m_listener, 1), 0);
            m_port = SimLineSerialPort::Connect(m_path);
            ASSERT_NE(m_port, nullptr);
            m_peer = ::accept(m_listener, nullptr, nullptr);
            ASSERT_GE(m_peer, 0);
        }
        void TearDown() override
        {
            m_port.reset();
            if (m_peer >= 0)
                ::close(m_peer);
            ::close(m_listener);
            std::filesystem::remove_all(m_folder);
        }
        // Reads exactly n bytes the port sent (they are in the socket already).
        std::vector<uint8_t> PeerRead(std::size_t n)
        {
            std::vector<uint8_t> bytes(n);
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
        void PeerWrite(const std::vector<uint8_t>& bytes)
        {
            ASSERT_EQ(::send(m_peer, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
        }

        std::filesystem::path m_folder;
        std::string m_path;
        int m_listener = -1;
        int m_peer = -1;
        std::unique_ptr<SimLineSerialPort> m_port;
    };

    TEST_F(SimLineTest, EveryByteTravelsWithTheFlagsOfTheParityInForce)
    {
        const uint8_t frame[] = { 0x05, 0xBB };
        ASSERT_TRUE(m_port->Configure({ 2400, Parity::Mark, 8, 1 }));
        EXPECT_EQ(m_port->Write(std::span(frame, 1)).written, 1u);
        ASSERT_TRUE(m_port->Configure({ 2400, Parity::Space, 8, 1 }));
        EXPECT_EQ(m_port->Write(std::span(frame + 1, 1)).written, 1u);
        ASSERT_TRUE(m_port->Configure({ 38400, Parity::None, 8, 1 }));
        EXPECT_EQ(m_port->Write(frame).status, WriteStatus::Done);
        EXPECT_EQ(PeerRead(8),
            (std::vector<uint8_t> {
                0x05, kSimFlagNinthBit, 0xBB, 0x00, 0x05, kSimFlagNoParity, 0xBB, kSimFlagNoParity }));
    }

    TEST_F(SimLineTest, ReceivedBytesArriveWhateverTheirParity)
    {
        PeerWrite({ 0x11, kSimFlagNinthBit, 0x22, 0x00, 0x33, kSimFlagNoParity,
            0x44 }); // the last pair is incomplete
        PortStatus status;
        ASSERT_TRUE(m_port->ClearError(status));
        EXPECT_EQ(status.inputCount, 3u);
        std::vector<uint8_t> got;
        uint8_t b = 0;
        while (m_port->ReadByte(b))
            got.push_back(b);
        EXPECT_EQ(got, (std::vector<uint8_t> { 0x11, 0x22, 0x33 }));
        PeerWrite({ 0x00 });
        ASSERT_TRUE(m_port->ReadByte(b));
        EXPECT_EQ(b, 0x44);
    }

    TEST_F(SimLineTest, PurgeDiscardsWhatWasNotRead)
    {
        PeerWrite({ 0x11, 0x00, 0x22, 0x00, 0x33 });
        ASSERT_TRUE(m_port->Purge());
        PortStatus status;
        m_port->ClearError(status);
        EXPECT_EQ(status.inputCount, 0u);
        // The half-arrived character stays in step with its flags byte.
        PeerWrite({ 0x00, 0x44, 0x00 });
        uint8_t b = 0;
        ASSERT_TRUE(m_port->ReadByte(b));
        EXPECT_EQ(b, 0x33);
        ASSERT_TRUE(m_port->ReadByte(b));
        EXPECT_EQ(b, 0x44);
    }

    TEST_F(SimLineTest, PeerGoneMakesWritesFail)
    {
        ::close(m_peer);
        m_peer = -1;
        const uint8_t byte = 1;
        WriteResult result;
        // The first write may still land in the socket buffer; the line is broken at the latest on the next.
        for (int i = 0; i < 3; ++i)
            result = m_port->Write(std::span(&byte, 1));
        EXPECT_EQ(result.status, WriteStatus::Failed);
    }

    TEST_F(SimLineTest, WaitForInputWakesWhenAWholeCharacterArrives)
    {
        // Half a character is not a byte to read: the wait goes on until the flags byte follows.
        PeerWrite({ 0x42 });
        std::thread peer([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            PeerWrite({ kSimFlagNinthBit });
        });
        PortStatus status;
        bool waited = true;
        while (waited && (m_port->ClearError(status), status.inputCount == 0))
            waited = m_port->WaitForInput(5000);
        peer.join();
        EXPECT_TRUE(waited);
        uint8_t byte = 0;
        ASSERT_TRUE(m_port->ReadByte(byte));
        EXPECT_EQ(byte, 0x42);
    }

    TEST_F(SimLineTest, WaitForInputEndsWhenThePeerHasGone)
    {
        ::close(m_peer);
        m_peer = -1;
        // The hang-up ends the wait at once; once the port has seen it, it no longer offers to block.
        EXPECT_FALSE(m_port->WaitForInput(60000));
        PortStatus status;
        m_port->ClearError(status);
        EXPECT_EQ(status.inputCount, 0u);
        EXPECT_FALSE(m_port->WaitForInput(60000));
    }

    TEST(SimLineConnect, NoListenerNoPort)
    {
        EXPECT_EQ(SimLineSerialPort::Connect("/tmp/qel-no-such-socket-for-sure"), nullptr);
        EXPECT_EQ(SimLineSerialPort::Connect(""), nullptr);
        EXPECT_EQ(SimLineSerialPort::Connect(std::string(200, 'x')), nullptr);
    }

    // A listener that accepts nobody and whose queue is full: the open fails instead of waiting for
    // good (a port left by a panel that stopped answering must not hang the program).
    TEST(SimLineConnect, AListenerThatAcceptsNobodyGivesNoPortAndDoesNotHang)
    {
        char pattern[] = "/tmp/qel-simline-XXXXXX";
        const std::filesystem::path folder = ::mkdtemp(pattern);
        const std::string path = (folder / "full.sock").string();
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 0), 0);
        std::vector<std::unique_ptr<SimLineSerialPort>> queued;
        while (queued.size() < 8)
            if (auto port = SimLineSerialPort::Connect(path))
                queued.push_back(std::move(port));
            else
                break;
        EXPECT_FALSE(queued.empty()); // the queue takes some before it is full
        EXPECT_LT(queued.size(), 8u);
        EXPECT_EQ(SimLineSerialPort::Connect(path), nullptr);
        ::close(listener);
        std::filesystem::remove_all(folder);
    }

    // A panel end that has bound its socket but does not listen yet (it is starting) is waited for; a
    // socket nobody will ever listen on gives no port, after a bounded wait.
    TEST(SimLineConnect, APanelEndStillStartingIsWaitedForAStaleOneIsNot)
    {
        char pattern[] = "/tmp/qel-simline-XXXXXX";
        const std::filesystem::path folder = ::mkdtemp(pattern);
        const std::string path = (folder / "line.sock").string();
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        const int starting = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(starting, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        std::thread panelEnd([starting] {
            // Only the order matters: the open is under way before the panel end listens.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::listen(starting, 1);
        });
        EXPECT_NE(SimLineSerialPort::Connect(path), nullptr);
        panelEnd.join();
        ::close(starting);

        // The listener closed, its socket file left behind.
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(SimLineSerialPort::Connect(path), nullptr);
        std::filesystem::remove_all(folder);
    }

    // A listening socket in a folder of its own, as the panel end makes it.
    class SimLineListener
    {
    public:
        SimLineListener()
        {
            char pattern[] = "/tmp/qel-simline-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            path = (m_folder / "line.sock").string();
            fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, path.c_str());
            listening = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
        }
        ~SimLineListener()
        {
            ::close(fd);
            std::filesystem::remove_all(m_folder);
        }
        // Ends a thread blocked in accept.
        void Stop() { ::shutdown(fd, SHUT_RDWR); }

        std::string path;
        int fd = -1;
        bool listening = false;

    private:
        std::filesystem::path m_folder;
    };

    // Open, round trip, close, open again, many times in a row: the panel end serves one connection at
    // a time, echoing what comes, and counts the connections it has dropped. Each open begins only
    // after the panel end has dropped every earlier connection, and each is served at once.
    TEST(SimLineConnect, EachOpenFollowsACompleteClose)
    {
        SimLineListener line;
        ASSERT_TRUE(line.listening);
        std::atomic<int> dropped { 0 };
        std::thread panel([&] {
            for (;;) {
                const int client = ::accept(line.fd, nullptr, nullptr);
                if (client < 0)
                    return;
                uint8_t chunk[64];
                for (;;) {
                    const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
                    if (n <= 0)
                        break;
                    ::send(client, chunk, static_cast<std::size_t>(n), MSG_NOSIGNAL);
                }
                dropped.fetch_add(1);
                ::close(client);
            }
        });
        constexpr int kRounds = 200;
        const auto rounds = [&] {
            for (int i = 0; i < kRounds; ++i) {
                std::unique_ptr<SimLineSerialPort> port = SimLineSerialPort::Connect(line.path);
                ASSERT_NE(port, nullptr) << i;
                ASSERT_EQ(dropped.load(), i) << "the panel end still held an earlier connection";
                ASSERT_TRUE(port->Configure({ 2400, Parity::Mark, 8, 1 }));
                const uint8_t byte = static_cast<uint8_t>(i);
                ASSERT_EQ(port->Write(std::span(&byte, 1)).written, 1u);
                ASSERT_TRUE(port->WaitForInput(10000)) << i;
                uint8_t echoed = 0;
                ASSERT_TRUE(port->ReadByte(echoed)) << i;
                ASSERT_EQ(echoed, byte);
            }
        };
        rounds();
        // The last close completes with the next open of the line.
        if (!::testing::Test::HasFatalFailure()) {
            const std::unique_ptr<SimLineSerialPort> last = SimLineSerialPort::Connect(line.path);
            EXPECT_NE(last, nullptr);
            EXPECT_EQ(dropped.load(), kRounds);
        }
        line.Stop();
        panel.join();
    }

    // A panel end that never lets the old connection go delays the next open only for a while: the
    // open then goes on and the new connection waits for the panel as any does.
    TEST(SimLineConnect, AClosedConnectionThePanelKeepsDoesNotHoldTheNextOpenForGood)
    {
        SimLineListener line;
        ASSERT_TRUE(line.listening);
        std::unique_ptr<SimLineSerialPort> first = SimLineSerialPort::Connect(line.path);
        ASSERT_NE(first, nullptr);
        const int held = ::accept(line.fd, nullptr, nullptr);
        ASSERT_GE(held, 0);
        first.reset();
        EXPECT_NE(SimLineSerialPort::Connect(line.path), nullptr);
        ::close(held);
    }

} // namespace
} // namespace serial
