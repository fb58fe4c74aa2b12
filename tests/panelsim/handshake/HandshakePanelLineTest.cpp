// The handshake family's simulated panel on a line that loses characters: a request or handshake that
// lost a character is not answered, and the panel takes the server's next try as a new exchange, after
// the pause the server leaves while it waits for the answer, or at the next address byte.

#include "DefinitionStore.h"
#include "FrameChecks.h"
#include "HandshakePanel.h"
#include "HsWire.h"
#include "ManualClock.h"
#include "PanelFaults.h"
#include "SimPanel.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace panelsim
{
namespace
{

    using namespace qelcom::hs;
    using Bytes = std::vector<uint8_t>;

    constexpr int kCode = 50;
    constexpr uint8_t kAddress = 3;
    constexpr uint8_t kLoop = 0x01;
    // The server's waits before it tries again, at its default receive time-out of 1400 ms: a request's
    // reply, a handshake's echo (with the pause after a missing echo), a frame's acknowledgement.
    constexpr uint32_t kReplyWait = 2 * 1400;
    constexpr uint32_t kEchoWait = 1400 / 4 + 50;
    constexpr uint32_t kAckWait = 1400;
    // The server's pause after each character at 2400 baud.
    constexpr uint32_t kBytePause = 6;

    class RecordedLine final : public PanelLine
    {
    public:
        void Send(uint8_t byte, serial::Parity) override { m_bytes.push_back(byte); }
        using PanelLine::Send;
        Bytes Take() { return std::exchange(m_bytes, {}); }

    private:
        Bytes m_bytes;
    };

    // A panel at kAddress holding devices 1 and 2 of loop 1, on a line whose time is the test's.
    class LossyLine
    {
    public:
        LossyLine()
        {
            m_panel.Store().Set("devices", "01-01", "0101112233440203");
            m_panel.Store().Set("devices", "01-02", "0102556677880304");
        }

        void Send(const Bytes& bytes, serial::Parity parity)
        {
            for (const uint8_t b : bytes) {
                m_panel.OnChar(serial::EncodeSimChar(b, parity), m_line);
                m_clock.Advance(kBytePause);
            }
        }
        void Request(uint8_t address) { Send({ kAddress, kReqDevice, kLoop, address }, serial::Parity::Mark); }

        timing::ManualClock m_clock { 1000 };
        SimPanel m_panel { kCode, kAddress, std::make_unique<HandshakePanel>(&m_clock) };
        RecordedLine m_line;
    };

    // What a panel on a clean line answers to the device request for `address`.
    Bytes CleanReply(uint8_t address)
    {
        LossyLine clean;
        clean.Request(address);
        return clean.m_line.Take();
    }

    struct LostInRequest {
        const char* what;
        int lost; // position in the request, 1-4
        uint32_t gap; // before the server's next try
    };

    TEST(HandshakePanelLine, RequestThatLostACharacterIsAnsweredWhenRepeated)
    {
        const Bytes reply1 = CleanReply(1);
        const Bytes reply2 = CleanReply(2);
        ASSERT_FALSE(reply1.empty());
        ASSERT_NE(reply1, reply2);
        const LostInRequest cases[] = {
            { "first byte lost, tried again after the reply wait", 1, kReplyWait },
            { "first byte lost, tried again at once", 1, 0 },
            { "last byte lost, tried again after the reply wait", 4, kReplyWait },
        };
        for (const LostInRequest& c : cases) {
            SCOPED_TRACE(c.what);
            LossyLine line;
            line.m_panel.Faults().LoseCharacters({ c.lost });
            line.Request(2);
            EXPECT_EQ(line.m_line.Take(), Bytes {}) << "a damaged request is not answered";
            line.m_clock.Advance(c.gap);
            line.Request(2);
            EXPECT_EQ(line.m_line.Take(), reply2);
            // Nothing is left over: the next request is answered as on a clean line.
            line.Request(1);
            EXPECT_EQ(line.m_line.Take(), reply1);
        }
    }

    // A device frame for address 5 of loop 1, with its sum and end byte.
    Bytes DeviceFrame()
    {
        Bytes frame(kShortDefinitionFrame, 0x11);
        frame[0] = kHdrDefinition;
        frame[1] = kHdrDefinition;
        frame[2] = kLoop;
        frame[3] = 0x05;
        frame[kShortDefinitionFrame - 2] = qelcom::FrameSum(frame, 2, kShortDefinitionFrame - 3);
        frame[kShortDefinitionFrame - 1] = qelcom::kTerminator;
        return frame;
    }

    struct LostInDownload {
        const char* what;
        int lost; // position from the handshake's address byte on: 1-2 handshake, 3 confirm, 4- frame
        uint32_t gap;
        Bytes firstAnswer; // to the damaged try
    };

    TEST(HandshakePanelLine, DownloadThatLostACharacterIsTakenWhenRepeated)
    {
        const Bytes frame = DeviceFrame();
        const Bytes accepted { kAckAccepted, kAckAccepted, qelcom::kTerminator };
        const int frameEnd = static_cast<int>(3 + kShortDefinitionFrame);
        const LostInDownload cases[] = {
            { "the handshake's address byte lost", 1, kEchoWait, {} },
            { "the frame's end byte lost", frameEnd, kAckWait, { kAddress } },
        };
        for (const LostInDownload& c : cases) {
            SCOPED_TRACE(c.what);
            LossyLine line;
            line.m_panel.Faults().LoseCharacters({ c.lost });
            const auto download = [&] {
                line.Send({ kAddress, kCmdDevice }, serial::Parity::Mark);
                // The server sends the rest only after the echo.
                if (line.m_line.Take() != Bytes { kAddress })
                    return false;
                line.Send({ kHandshakeConfirm }, serial::Parity::Mark);
                line.Send(frame, serial::Parity::Space);
                return true;
            };
            if (download()) {
                EXPECT_EQ(line.m_line.Take(), Bytes {}) << "a damaged frame is not acknowledged";
            }
            line.m_clock.Advance(c.gap);
            ASSERT_TRUE(download());
            EXPECT_EQ(line.m_line.Take(), accepted);
            EXPECT_EQ(line.m_panel.Store().Count("devices"), 3);
        }
    }

} // namespace
} // namespace panelsim
