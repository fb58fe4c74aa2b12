/*
 * Exercises the simulated panel from its fault switches up to the running program. A small echo
 * panel gives predictable answers, first on an in-process fake port, where a write reaches the
 * panel at once, then over a Unix socket, where the test must call Poll on the server before the
 * panel sees what the client wrote. Both ends run in one thread, so each test alternates between
 * writing, polling and reading. The last group looks at the file system: which existing files a
 * starting server may replace, when its socket file becomes visible, and what it removes when it
 * ends.
 */
#include "DefinitionStore.h"
#include "FakePortPanel.h"
#include "ManualClock.h"
#include "PanelFaults.h"
#include "SimLineSerialPort.h"
#include "SimLineServer.h"
#include "SimPanel.h"

#include <QJsonObject>
#include <QProcess>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace panelsim
{
namespace
{

    using Bytes = std::vector<uint8_t>;

    // A family panel for the tests: after a frame ended by 0xBB it answers the frame's bytes plus one,
    // with the sum of the answer at the end, shaped by the faults.
    class EchoPanel final : public FamilyPanel
    {
    public:
        // Collects characters until 0xBB, then answers in the same call. For 01 02 BB the answer
        // is 02 03 05: each byte plus one, then their sum.
        void OnChar(const serial::SimChar& c, SimPanel& panel, PanelLine& line) override
        {
            m_frame.push_back(c.data);
            if (c.data != 0xBB)
                return;
            Bytes reply;
            uint8_t sum = 0;
            // Stops one short of the end, so the 0xBB itself is neither echoed nor summed. A frame
            // of 0xBB alone gives just the sum byte 0.
            for (std::size_t i = 0; i + 1 < m_frame.size(); ++i) {
                reply.push_back(static_cast<uint8_t>(m_frame[i] + 1));
                sum = static_cast<uint8_t>(sum + reply.back());
            }
            reply.push_back(sum);
            // Cleared before the faults are looked at, so a dropped answer leaves nothing behind
            // to be mixed into the next frame.
            m_frame.clear();
            // Busy replaces the whole answer before it is shaped, so the index passed below is
            // then 0, the only byte of the reply.
            if (panel.Faults().Take(Fault::Busy))
                reply = { 0xEE };
            // The second argument is the index of the sum byte, the one a bad checksum spoils.
            // False means the answer is withheld, and nothing is sent.
            if (panel.Faults().ShapeReply(reply, reply.size() - 1))
                line.Send(reply, serial::Parity::Space);
        }

    private:
        // Characters of the frame still being received; kept between calls because each call
        // brings one character.
        Bytes m_frame;
    };

    TEST(PanelFaults, NamesAndCounts)
    {
        // Each fault's name must lead back to the same fault, and an unknown name must give no
        // fault.
        for (const Fault f :
            { Fault::NoAnswer, Fault::BadChecksum, Fault::Refusal, Fault::Busy, Fault::AnswerOnlyRetry,
                Fault::HangUp })
            EXPECT_EQ(FaultFromName(FaultName(f)), f);
        EXPECT_FALSE(FaultFromName("smoke"));
        PanelFaults faults;
        // Armed with a count, the fault is handed out exactly that many times: two takes succeed
        // and the third fails.
        faults.Arm(Fault::Refusal, 2);
        EXPECT_TRUE(faults.Take(Fault::Refusal));
        EXPECT_TRUE(faults.Take(Fault::Refusal));
        EXPECT_FALSE(faults.Take(Fault::Refusal));
        // A count of 0 means no limit for this fault, so repeated takes keep succeeding. HangUp
        // reads 0 differently, as tested further down.
        faults.Arm(Fault::Busy, 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(faults.Take(Fault::Busy));
    }

    TEST(PanelFaults, ShapeReplyDropsOrSpoilsTheAnswer)
    {
        PanelFaults faults;
        Bytes reply { 1, 2, 3 };
        // With nothing armed the reply passes through unchanged.
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
        EXPECT_EQ(reply, (Bytes { 1, 2, 3 }));
        // Armed without a count, the fault acts once: the first reply is dropped and the next goes
        // out.
        faults.Arm(Fault::NoAnswer);
        EXPECT_FALSE(faults.ShapeReply(reply, 2));
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
        faults.Arm(Fault::BadChecksum);
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
        // Only the byte at index 2 changes, from 3 to 4; the data before it stays as it was.
        EXPECT_EQ(reply, (Bytes { 1, 2, 4 }));
        // The first answer is swallowed and the following ones pass, which is what a sender sees
        // when only its retry gets through.
        faults.Arm(Fault::AnswerOnlyRetry);
        EXPECT_FALSE(faults.ShapeReply(reply, 2));
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
    }

    // A panel that hangs up after two replies drops the line right after the second, once (a later
    // connection is answered again); armed with none, it drops the line at the next request unanswered.
    TEST(PanelFaults, HangUpAfterItsReplies)
    {
        PanelFaults faults;
        Bytes reply { 1, 2, 3 };
        faults.Arm(Fault::HangUp, 2);
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
        // One of the two replies is still to come, so the line stays up.
        EXPECT_FALSE(faults.TakeLineDrop());
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
        // Taking the drop also uses it up: the next take gives false and the fault is no longer
        // armed.
        EXPECT_TRUE(faults.TakeLineDrop());
        EXPECT_FALSE(faults.TakeLineDrop());
        EXPECT_FALSE(faults.Armed(Fault::HangUp));
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
        faults.Arm(Fault::HangUp, 0);
        EXPECT_FALSE(faults.ShapeReply(reply, 2));
        EXPECT_TRUE(faults.TakeLineDrop());
    }

    TEST(DefinitionStore, LoadsAndDumpsJson)
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qel-store-XXXXXX";
        const std::filesystem::path folder = ::mkdtemp(pattern);
        const QString file = QString::fromStdString((folder / "panel.json").string());
        DefinitionStore store;
        store.Set("devices", "1/1", QJsonObject { { "code", "0102*304" }, { "text", "门厅" } });
        store.Set("devices", "1/2", QJsonObject { { "code", "01020305" } });
        EXPECT_EQ(store.Count("devices"), 2);
        ASSERT_TRUE(store.Dump(file));
        DefinitionStore loaded;
        ASSERT_TRUE(loaded.Load(file));
        EXPECT_EQ(loaded.Get("devices", "1/1").toObject().value("text").toString(), QString("门厅"));
        loaded.Remove("devices", "1/2");
        EXPECT_EQ(loaded.Count("devices"), 1);
        // A failed load returns false and leaves the store's contents in place: the one device
        // left after the removal is still counted.
        EXPECT_FALSE(loaded.Load(QString::fromStdString((folder / "missing.json").string())));
        EXPECT_EQ(loaded.Count("devices"), 1);
        std::filesystem::remove_all(folder);
    }

    TEST(FakePortPanel, AnswersInProcessWithoutWaiting)
    {
        timing::ManualClock clock;
        serial::FakeSerialPort port(clock);
        SimPanel panel(50, 1, std::make_unique<EchoPanel>());
        FakePortPanel attached(port, panel);
        // The parity set here applies to the bytes written after it, so the port is configured
        // again before the second byte to give the two different parities.
        port.Configure({ 2400, serial::Parity::Mark, 8, 1 });
        const uint8_t first = 0x10;
        port.Write(std::span(&first, 1));
        port.Configure({ 2400, serial::Parity::Space, 8, 1 });
        const uint8_t end = 0xBB;
        port.Write(std::span(&end, 1));
        // No poll or wait comes before this check: both bytes must have reached the panel by the
        // time Write returned.
        ASSERT_EQ(panel.Received().size(), 2u);
        EXPECT_EQ(panel.Received()[0].parity(), serial::Parity::Mark);
        EXPECT_EQ(panel.Received()[1].parity(), serial::Parity::Space);
        EXPECT_EQ(port.PendingInput(), 2u); // 0x11 and its sum
    }

    // The server owns the port and frees it when it closes the link; the panel played on it may be
    // dropped later (when the next port opens) and must then leave the freed port alone (the address
    // sanitizer build sees a touch).
    TEST(FakePortPanel, OutlivesThePortItWasPlayedOn)
    {
        timing::ManualClock clock;
        SimPanel panel(50, 1, std::make_unique<EchoPanel>());
        auto port = std::make_unique<serial::FakeSerialPort>(clock);
        auto attached = std::make_unique<FakePortPanel>(*port, panel);
        // The flag is shared, so it can still be read after the port is gone; the port's
        // destruction turns it false.
        const std::shared_ptr<const bool> alive = port->Alive();
        EXPECT_TRUE(*alive);
        // The order is the point of the test: the port goes first, and the attached panel is
        // destroyed while its reference to the port is already dangling.
        port.reset();
        EXPECT_FALSE(*alive);
        attached.reset();
    }

    class SimLineServerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/qel-panelsim-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            m_server = SimLineServer::Listen((m_folder / "line.sock").string());
            ASSERT_NE(m_server, nullptr);
            m_port = serial::SimLineSerialPort::Connect((m_folder / "line.sock").string());
            ASSERT_NE(m_port, nullptr);
            // Connect has already succeeded because the kernel queues the connection; the server
            // takes it up only in this poll, so frames sent later find it connected.
            ASSERT_TRUE(m_server->Poll(m_panel, 1000)); // accepts
            ASSERT_TRUE(m_server->Connected());
        }
        void TearDown() override
        {
            m_port.reset();
            m_server.reset();
            std::filesystem::remove_all(m_folder);
        }
        // Sends a frame with its first byte at Mark and lets the panel handle it.
        void SendFrame(const Bytes& frame)
        {
            // Mark on the first byte and Space on the rest is how the panel can tell the two
            // apart. The frame must hold at least one byte, since the second write takes size
            // minus one.
            m_port->Configure({ 2400, serial::Parity::Mark, 8, 1 });
            m_port->Write(std::span(frame.data(), 1));
            m_port->Configure({ 2400, serial::Parity::Space, 8, 1 });
            m_port->Write(std::span(frame.data() + 1, frame.size() - 1));
            // One poll may deliver only part of the frame, so polling goes on until the panel has
            // all of it. A failed poll ends this helper through the fatal assertion.
            while (m_panel.Received().size() < m_seen + frame.size())
                ASSERT_TRUE(m_server->Poll(m_panel, 1000));
            // The panel's record keeps growing over the test, so the next frame is waited for
            // relative to this total.
            m_seen += frame.size();
        }
        Bytes ReadReply(std::size_t n)
        {
            // Tries a bounded number of times, so a missing answer gives a short result instead of
            // a hang. The inner loop drains whatever is there, so surplus bytes also show up in
            // the comparison.
            Bytes reply;
            serial::PortStatus status;
            // The reply is in the socket once the panel's send returned.
            for (int i = 0; i < 1000 && reply.size() < n; ++i) {
                m_port->ClearError(status);
                uint8_t b = 0;
                while (m_port->ReadByte(b))
                    reply.push_back(b);
            }
            return reply;
        }

        std::filesystem::path m_folder;
        SimPanel m_panel { 50, 1, std::make_unique<EchoPanel>() };
        std::unique_ptr<SimLineServer> m_server;
        std::unique_ptr<serial::SimLineSerialPort> m_port;
        // Characters the panel had received when the last frame was complete.
        std::size_t m_seen = 0;
    };

    TEST_F(SimLineServerTest, PanelSeesParityAndAnswersOnTheLine)
    {
        SendFrame({ 0x01, 0x02, 0xBB });
        // Mark parity arrives as the ninth-bit flag, Space as no flag.
        EXPECT_EQ(m_panel.Received()[0], (serial::SimChar { 0x01, serial::kSimFlagNinthBit }));
        EXPECT_EQ(m_panel.Received()[1], (serial::SimChar { 0x02, 0 }));
        EXPECT_EQ(ReadReply(3), (Bytes { 0x02, 0x03, 0x05 }));
    }

    TEST_F(SimLineServerTest, FaultsShapeTheAnswers)
    {
        m_panel.Faults().Arm(Fault::BadChecksum);
        SendFrame({ 0x01, 0xBB });
        // The right sum would be 0x02, as the only data byte is 0x02; the fault makes it 0x03.
        EXPECT_EQ(ReadReply(2), (Bytes { 0x02, 0x03 }));
        m_panel.Faults().Arm(Fault::Busy);
        SendFrame({ 0x01, 0xBB });
        EXPECT_EQ(ReadReply(1), (Bytes { 0xEE }));
        m_panel.Faults().Arm(Fault::NoAnswer);
        SendFrame({ 0x01, 0xBB });
        SendFrame({ 0x03, 0xBB });
        EXPECT_EQ(ReadReply(2), (Bytes { 0x04, 0x04 })); // only the second frame was answered
    }

    TEST(SimLineServerListen, RefusesAPathThatCannotBeBound)
    {
        // Failure comes back as a null pointer, and the error text argument may be left out.
        EXPECT_EQ(SimLineServer::Listen("/no/such/folder/line.sock"), nullptr);
        EXPECT_EQ(SimLineServer::Listen(""), nullptr);
    }

    // What lies at the socket path before a panel starts: only a stale socket may be replaced.
    class SocketPathTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/qel-sockpath-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            m_path = (m_folder / "line.sock").string();
        }
        void TearDown() override { std::filesystem::remove_all(m_folder); }

        // A socket file at the path that nobody listens on (its listener closed without removing it).
        void MakeStaleSocket()
        {
            // Zeroed first, so the path copied in below without its terminator is still followed
            // by a null byte.
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, m_path.data(), m_path.size());
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(fd, 0);
            // Binding creates the file, and closing the descriptor does not remove it. That leaves
            // a socket file whose connections are refused.
            ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ASSERT_EQ(::listen(fd, 1), 0);
            ::close(fd);
            ASSERT_TRUE(std::filesystem::is_socket(m_path));
        }
        std::string Contents() const
        {
            std::ifstream in(m_path, std::ios::binary);
            return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        }
        // Runs the panelsim program at the path; its exit code and what it wrote to stderr.
        std::pair<int, QString> RunProgram(int waitMs)
        {
            QProcess program;
            program.start(QStringLiteral(PANELSIM_PROGRAM),
                { QStringLiteral("--socket"), QString::fromStdString(m_path), QStringLiteral("--protocol"),
                    QStringLiteral("50"), QStringLiteral("--address"), QStringLiteral("1") });
            EXPECT_TRUE(program.waitForStarted());
            // Still running after the wait is a result of its own, reported as -1, so a caller can
            // tell it from an exit code such as 1.
            if (!program.waitForFinished(waitMs)) {
                // A request to stop, not a kill, so the program gets the chance to remove its
                // socket file, which the stale socket test checks afterwards.
                program.terminate();
                program.waitForFinished(5000);
                return { -1, QString::fromUtf8(program.readAllStandardError()) };
            }
            return { program.exitCode(), QString::fromUtf8(program.readAllStandardError()) };
        }

        std::filesystem::path m_folder;
        std::string m_path;
    };

    TEST_F(SocketPathTest, AFileThatIsNotASocketIsLeftAsItIs)
    {
        // The temporary stream is closed at the end of this statement, so the contents are on disk
        // before Listen looks at the path.
        std::ofstream(m_path, std::ios::binary) << "project data";
        std::string error;
        EXPECT_EQ(SimLineServer::Listen(m_path, &error), nullptr);
        EXPECT_EQ(error, m_path + " exists and is not a socket; it is left as it is");
        std::filesystem::create_directory(m_folder / "dir.sock");
        EXPECT_EQ(SimLineServer::Listen((m_folder / "dir.sock").string()), nullptr);
        EXPECT_TRUE(std::filesystem::is_directory(m_folder / "dir.sock"));

        // The program must refuse for the same reason as the library call and exit by itself with
        // 1 well within the ten seconds.
        const auto [code, message] = RunProgram(10000);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(message.trimmed().toStdString(),
            "panelsim: " + m_path + " exists and is not a socket; it is left as it is");
        EXPECT_EQ(Contents(), "project data");
    }

    TEST_F(SocketPathTest, ASocketSomeoneListensOnIsNotTakenOver)
    {
        // Held to the end of the test, so both the second Listen and the program meet a live
        // listener.
        const auto first = SimLineServer::Listen(m_path);
        ASSERT_NE(first, nullptr);
        std::string error;
        EXPECT_EQ(SimLineServer::Listen(m_path, &error), nullptr);
        EXPECT_EQ(error, "another process is listening on " + m_path);

        const auto [code, message] = RunProgram(10000);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(message.trimmed().toStdString(), "panelsim: another process is listening on " + m_path);

        // The first listener still owns the path and still answers.
        SimPanel panel { 50, 1, std::make_unique<EchoPanel>() };
        // The two refused starts' probes are accepted and dropped first.
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(first->Poll(panel, 50));
        // The probes must not be left as the connected client, or the real client below would not
        // get the line.
        EXPECT_FALSE(first->Connected());
        auto port = serial::SimLineSerialPort::Connect(m_path);
        ASSERT_NE(port, nullptr);
        ASSERT_TRUE(first->Poll(panel, 1000));
        EXPECT_TRUE(first->Connected());
    }

    TEST_F(SocketPathTest, AStaleSocketIsReplacedAndRemovedAtTheEnd)
    {
        MakeStaleSocket();
        {
            // The inner scope ends the port and then the server, so the check after it sees what
            // the server's destructor left at the path.
            auto server = SimLineServer::Listen(m_path);
            ASSERT_NE(server, nullptr);
            auto port = serial::SimLineSerialPort::Connect(m_path);
            EXPECT_NE(port, nullptr);
        }
        EXPECT_FALSE(std::filesystem::exists(m_path));

        // The program takes a stale socket and runs until it is stopped.
        MakeStaleSocket();
        // Here -1 is the wanted outcome: the program accepted the path and was still serving after
        // 1.5 seconds.
        const auto [code, message] = RunProgram(1500);
        EXPECT_EQ(code, -1) << message.toStdString(); // still running: stopped by the test
        EXPECT_FALSE(std::filesystem::exists(m_path));
    }

    // Whoever waits for the socket file to appear (the scenario runner restarting a panel) connects at
    // once: the file must not be there before the panel listens, or that connect is refused.
    TEST_F(SocketPathTest, ASocketThatCanBeSeenIsAlreadyListening)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, m_path.data(), m_path.size());
        // The main thread raises this before each Listen; the watcher copies it to the seen
        // counter after its connect. Equal values mean the watcher has nothing to do, as at the
        // start, when both are 0.
        std::atomic<int> cycle { 0 };
        std::atomic<int> seen { 0 };
        std::atomic<bool> stop { false };
        std::atomic<int> refused { 0 };
        std::thread watcher([&] {
            while (!stop) {
                const int current = cycle;
                struct stat st {};
                // Spins until a new cycle has begun and the file exists, so the connect comes as
                // soon as possible after the file appears.
                if (current == seen || ::lstat(m_path.c_str(), &st) != 0)
                    continue;
                // Non-blocking, so the watcher cannot get stuck in connect. Only a refused
                // connection is counted, as it means the file was visible with nobody listening.
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
                    && errno == ECONNREFUSED)
                    ++refused;
                ::close(fd);
                seen = current;
            }
        });
        constexpr int kCycles = 2000;
        for (int i = 1; i <= kCycles; ++i) {
            // The previous server was destroyed at the end of the last pass, so a file seen from
            // now on belongs to this cycle.
            cycle = i;
            auto server = SimLineServer::Listen(m_path);
            ASSERT_NE(server, nullptr);
            // Keeps this cycle's server alive until the watcher has tried it; otherwise the file
            // could vanish before it was seen.
            while (seen != i) {
            }
        }
        stop = true;
        // Joined before the count is read and before the variables the thread refers to go out of
        // scope.
        watcher.join();
        EXPECT_EQ(refused, 0);
        // Nothing but the socket's own path was left behind.
        EXPECT_TRUE(std::filesystem::is_empty(m_folder));
    }

    TEST_F(SocketPathTest, AFileUnderTheNameTheSocketIsBoundAtFirstIsLeftAlone)
    {
        // The socket path, a dot and the process id, for example line.sock.4242. Listen runs in
        // this same process, so the id matches.
        const std::string staging = m_path + "." + std::to_string(::getpid());
        std::ofstream(staging) << "kept";
        {
            auto server = SimLineServer::Listen(m_path);
            ASSERT_NE(server, nullptr);
            EXPECT_NE(serial::SimLineSerialPort::Connect(m_path), nullptr);
        }
        // Read after the server has ended, so the file must survive both the start and the
        // clean-up.
        std::ifstream in(staging);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept");
    }

    TEST_F(SocketPathTest, AServerEndingLeavesASocketThatReplacedItsOwn)
    {
        auto server = SimLineServer::Listen(m_path);
        ASSERT_NE(server, nullptr);
        // Someone removed the socket and put a file of their own there.
        std::filesystem::remove(m_path);
        // A regular file now stands at the same path, so the path alone does not tell the server
        // that the file is its own.
        std::ofstream(m_path) << "kept";
        server.reset();
        EXPECT_EQ(Contents(), "kept");
    }

} // namespace
} // namespace panelsim
