// The family against the simulated panel on the simulated line (a Unix-domain socket), in one
// thread: the manual clock lets the panel end take its characters whenever the server waits.

#include "CSerialLink.h"
#include "ManualClock.h"
#include "ProtocolSession.h"
#include "ResultCodes.h"
#include "SeqPanel.h"
#include "SequencedFrameFamily.h"
#include "SimLineSerialPort.h"
#include "SimLineServer.h"
#include "SimPanel.h"

#include <QJsonValue>
#include <filesystem>
#include <gtest/gtest.h>

using namespace qelcom;

namespace
{

constexpr uint8_t kId = 7;
// The longest the server waits for the link's connection during SetUp, in milliseconds; later
// polls do not wait at all.
constexpr int kAcceptWaitMs = 1000;

// The parameter is the protocol code, which goes to both the panel and the link values so that the
// two ends agree.
class SeqSimLineTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name into its argument, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/qel-seqsim-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        const std::string socket = (m_folder / "line.sock").string();
        // The server must be listening before the link opens, because opening makes the port
        // connect to this socket.
        m_server = panelsim::SimLineServer::Listen(socket);
        ASSERT_TRUE(m_server);
        // Everything runs in one thread, so a sleep of the link is the panel's chance to read its
        // characters and answer. Without the hook the manual clock would move on and every request
        // would time out.
        m_clock.SetSleepHook([this](uint32_t) { m_server->Poll(m_panel, 0); });
        // The socket path is captured by value because the function is kept beyond the end of
        // SetUp.
        m_link = std::make_unique<CSerialLink>(
            m_clock,
            [socket](int) {
                return std::unique_ptr<serial::SerialPort>(serial::SimLineSerialPort::Connect(socket));
            },
            m_folder);
        ASSERT_TRUE(m_link->Open(1, CSerialLink::kBaudSlow, CSerialLink::kParityMark, CSerialLink::kDataBits,
            CSerialLink::kStopBits, serial::kEventReceivedChar));
        // This call accepts the connection that Open has left pending.
        ASSERT_TRUE(m_server->Poll(m_panel, kAcceptWaitMs));
        m_values.controller = kId;
        m_values.protocol = GetParam();
        m_session = std::make_unique<ProtocolSession>(ProtocolSession { *m_link, m_values, m_poll,
            [this](uint8_t, int, int type, const std::string& device, int) {
                m_events.push_back({ type, device });
            },
            {} });
        m_family = std::make_unique<SequencedFrameFamily>(*m_session);
    }
    // The users go before what they use: family, link, then server. The folder goes last because
    // it contains the socket.
    void TearDown() override
    {
        m_family.reset();
        m_link.reset();
        m_server.reset();
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path m_folder;
    timing::ManualClock m_clock { 1000 };
    panelsim::SimPanel m_panel { GetParam(), kId, panelsim::MakeSequencedPanel() };
    std::unique_ptr<panelsim::SimLineServer> m_server;
    std::unique_ptr<CSerialLink> m_link;
    LinkValues m_values;
    // Shared with the session: the poll's changes are visible here, which the test relies on to
    // read the mark.
    PollState m_poll;
    std::vector<std::pair<int, std::string>> m_events;
    std::unique_ptr<ProtocolSession> m_session;
    std::unique_ptr<SequencedFrameFamily> m_family;
};

TEST_P(SeqSimLineTest, DefinitionsEquationsAndPoll)
{
    const bool code20 = GetParam() == 20;
    const std::string device = code20 ? "0102A312" : "00200312";
    ASSERT_EQ(m_family->DownDevice(kId, 2, 3, device, "ABC", 1, 0, 0, 0), kResultSuccess);
    DeviceDefinition up;
    ASSERT_EQ(m_family->UpDevice(kId, 2, 3, up), kResultSuccess);
    EXPECT_EQ(up.device, device);
    // The codes pad to different lengths, so the check stops after the first space.
    EXPECT_EQ(up.description.substr(0, 4), "ABC ");

    const std::string formula = code20 ? "01020304=0607080910" : "G0102304=G010230405";
    ASSERT_EQ(m_family->DownFormula(kId, 0, 0, formula), kResultSuccess);
    std::string text;
    ASSERT_EQ(m_family->UpFormula(kId, 0, 1, text), kResultSuccess);
    EXPECT_EQ(text, formula);

    // A single record makes the first poll report it and the second find the end of the list.
    m_panel.Store().Set("isolated", "1", "01020304");
    EXPECT_EQ(m_family->QueryEvents(), 1);
    EXPECT_EQ(m_family->QueryEvents(), 1);
    ASSERT_EQ(m_events.size(), 2u);
    // The device text is not compared, as the two codes write devices differently.
    EXPECT_EQ(m_events[0].first, 512);
    EXPECT_EQ(m_events[1], (std::pair<int, std::string> { 0, "--------" }));
    EXPECT_EQ(m_poll.shortPollMark, 1);

    m_panel.Faults().Arm(panelsim::Fault::NoAnswer, 1);
    EXPECT_EQ(m_family->MuteController(kId), kResultTimeout);
    EXPECT_EQ(m_family->MuteController(kId), kResultSuccess);
    // A time-out therefore does not prove that a command had no effect; repeating it can carry it
    // out twice.
    EXPECT_EQ(m_panel.Store().Get("panel", "mutes").toInt(), 2)
        << "the first was carried out, its answer lost";
}

INSTANTIATE_TEST_SUITE_P(Seq, SeqSimLineTest, ::testing::Values(20, 25),
    [](const ::testing::TestParamInfo<int>& info) { return "Code" + std::to_string(info.param); });

} // namespace
