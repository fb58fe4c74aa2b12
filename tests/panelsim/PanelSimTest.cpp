#include "DefinitionStore.h"
#include "FakePortPanel.h"
#include "ManualClock.h"
#include "PanelFaults.h"
#include "SimLineSerialPort.h"
#include "SimLineServer.h"
#include "SimPanel.h"

#include <QJsonObject>
#include <filesystem>
#include <gtest/gtest.h>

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
        void OnChar(const serial::SimChar& c, SimPanel& panel, PanelLine& line) override
        {
            m_frame.push_back(c.data);
            if (c.data != 0xBB)
                return;
            Bytes reply;
            uint8_t sum = 0;
            for (std::size_t i = 0; i + 1 < m_frame.size(); ++i) {
                reply.push_back(static_cast<uint8_t>(m_frame[i] + 1));
                sum = static_cast<uint8_t>(sum + reply.back());
            }
            reply.push_back(sum);
            m_frame.clear();
            if (panel.Faults().Take(Fault::Busy))
                reply = { 0xEE };
            if (panel.Faults().ShapeReply(reply, reply.size() - 1))
                line.Send(reply, serial::Parity::Space);
        }

    private:
        Bytes m_frame;
    };

    TEST(PanelFaults, NamesAndCounts)
    {
        for (const Fault f :
            { Fault::NoAnswer, Fault::BadChecksum, Fault::Refusal, Fault::Busy, Fault::AnswerOnlyRetry })
            EXPECT_EQ(FaultFromName(FaultName(f)), f);
        EXPECT_FALSE(FaultFromName("smoke"));
        PanelFaults faults;
        faults.Arm(Fault::Refusal, 2);
        EXPECT_TRUE(faults.Take(Fault::Refusal));
        EXPECT_TRUE(faults.Take(Fault::Refusal));
        EXPECT_FALSE(faults.Take(Fault::Refusal));
        faults.Arm(Fault::Busy, 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(faults.Take(Fault::Busy));
    }

    TEST(PanelFaults, ShapeReplyDropsOrSpoilsTheAnswer)
    {
        PanelFaults faults;
        Bytes reply { 1, 2, 3 };
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
        EXPECT_EQ(reply, (Bytes { 1, 2, 3 }));
        faults.Arm(Fault::NoAnswer);
        EXPECT_FALSE(faults.ShapeReply(reply, 2));
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
        faults.Arm(Fault::BadChecksum);
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
        EXPECT_EQ(reply, (Bytes { 1, 2, 4 }));
        faults.Arm(Fault::AnswerOnlyRetry);
        EXPECT_FALSE(faults.ShapeReply(reply, 2));
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
        EXPECT_TRUE(faults.ShapeReply(reply, 2));
    }

    TEST(DefinitionStore, LoadsAndDumpsJson)
    {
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
        port.Configure({ 2400, serial::Parity::Mark, 8, 1 });
        const uint8_t first = 0x10;
        port.Write(std::span(&first, 1));
        port.Configure({ 2400, serial::Parity::Space, 8, 1 });
        const uint8_t end = 0xBB;
        port.Write(std::span(&end, 1));
        ASSERT_EQ(panel.Received().size(), 2u);
        EXPECT_EQ(panel.Received()[0].parity(), serial::Parity::Mark);
        EXPECT_EQ(panel.Received()[1].parity(), serial::Parity::Space);
        EXPECT_EQ(port.PendingInput(), 2u); // 0x11 and its sum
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
            m_port->Configure({ 2400, serial::Parity::Mark, 8, 1 });
            m_port->Write(std::span(frame.data(), 1));
            m_port->Configure({ 2400, serial::Parity::Space, 8, 1 });
            m_port->Write(std::span(frame.data() + 1, frame.size() - 1));
            while (m_panel.Received().size() < m_seen + frame.size())
                ASSERT_TRUE(m_server->Poll(m_panel, 1000));
            m_seen += frame.size();
        }
        Bytes ReadReply(std::size_t n)
        {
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
        std::size_t m_seen = 0;
    };

    TEST_F(SimLineServerTest, PanelSeesParityAndAnswersOnTheLine)
    {
        SendFrame({ 0x01, 0x02, 0xBB });
        EXPECT_EQ(m_panel.Received()[0], (serial::SimChar { 0x01, serial::kSimFlagNinthBit }));
        EXPECT_EQ(m_panel.Received()[1], (serial::SimChar { 0x02, 0 }));
        EXPECT_EQ(ReadReply(3), (Bytes { 0x02, 0x03, 0x05 }));
    }

    TEST_F(SimLineServerTest, FaultsShapeTheAnswers)
    {
        m_panel.Faults().Arm(Fault::BadChecksum);
        SendFrame({ 0x01, 0xBB });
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
        EXPECT_EQ(SimLineServer::Listen("/no/such/folder/line.sock"), nullptr);
        EXPECT_EQ(SimLineServer::Listen(""), nullptr);
    }

} // namespace
} // namespace panelsim
