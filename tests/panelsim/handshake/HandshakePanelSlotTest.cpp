// What the handshake family's simulated panel answers for a slot: the definition it holds there, or,
// for a slot it holds nothing in, the empty slot's answer, every device byte 0xFF, as a panel answers
// it (a key or point downloaded free holds zeros, which is another answer).

#include "FrameChecks.h"
#include "HandshakePanel.h"
#include "HsWire.h"
#include "ManualClock.h"
#include "SimPanel.h"

#include <gtest/gtest.h>
#include <memory>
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
    constexpr uint8_t kSlot = 0x02;
    constexpr std::size_t kDeviceBytesAt = 3;

    class RecordedLine final : public PanelLine
    {
    public:
        void Send(uint8_t byte, serial::Parity) override { m_bytes.push_back(byte); }
        using PanelLine::Send;
        Bytes Take() { return std::exchange(m_bytes, {}); }

    private:
        Bytes m_bytes;
    };

    struct SlotCase {
        const char* what;
        uint8_t request;
        const char* section;
    };

    // The device bytes of the answer to `request` for slot kSlot of kLoop, and whether its sum and end
    // byte are right.
    Bytes DeviceBytesAnswered(SimPanel& panel, uint8_t request)
    {
        RecordedLine line;
        for (const uint8_t b : Bytes { kAddress, request, kLoop, kSlot })
            panel.OnChar(serial::EncodeSimChar(b, serial::Parity::Mark), line);
        const Bytes reply = line.Take();
        if (reply.size() < kDeviceBytesAt + 4 + 2)
            return {};
        EXPECT_EQ(reply.back(), qelcom::kTerminator);
        EXPECT_EQ(reply[reply.size() - 2], qelcom::FrameSum(reply, 1, reply.size() - 3));
        return Bytes(reply.begin() + kDeviceBytesAt, reply.begin() + kDeviceBytesAt + 4);
    }

    TEST(HandshakePanelSlots, ASlotHeldEmptyAnswersEveryDeviceByte0xFF)
    {
        const SlotCase cases[] = {
            { "device", kReqDevice, "devices" },
            { "manual key", kReqManualKey, "manualKeys" },
            { "multi-line point", kReqMultiKz, "multiKz" },
            { "telephone or broadcast key", kReqTelBroad, "telBroad" },
        };
        for (const SlotCase& c : cases) {
            SCOPED_TRACE(c.what);
            timing::ManualClock clock { 1000 };
            SimPanel panel { kCode, kAddress, std::make_unique<HandshakePanel>(&clock) };
            EXPECT_EQ(DeviceBytesAnswered(panel, c.request), (Bytes { 0xFF, 0xFF, 0xFF, 0xFF }));
            // A slot downloaded free holds zeros; one holding a device answers it.
            panel.Store().Set(c.section, "01-02", "010200000003");
            EXPECT_EQ(DeviceBytesAnswered(panel, c.request), (Bytes { 0x00, 0x00, 0x00, 0x03 }));
            panel.Store().Set(c.section, "01-02", "010251010107");
            EXPECT_EQ(DeviceBytesAnswered(panel, c.request), (Bytes { 0x51, 0x01, 0x01, 0x07 }));
        }
    }

} // namespace
} // namespace panelsim
