// A device type of 10 or more survives a download and an upload under every handshake code that frames
// devices: the family against the simulated panel on the simulated line (a Unix-domain socket), in one
// thread, the manual clock letting the panel take its characters whenever the server waits. The type
// pair travels as the decimal number the download writes; read as hexadecimal it would come back
// changed (23 as "17").

#include "CSerialLink.h"
#include "HandshakeFamily.h"
#include "HandshakePanel.h"
#include "HsCodec.h"
#include "HsOperationTable.h"
#include "ManualClock.h"
#include "ProtocolSession.h"
#include "ResultCodes.h"
#include "SimLineSerialPort.h"
#include "SimLineServer.h"
#include "SimPanel.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qelcom
{
namespace
{

    constexpr uint8_t kId = 1;
    constexpr int kAcceptWaitMs = 1000;
    // Types whose decimal pair reads as another number in hexadecimal (and 9, the same either way).
    constexpr const char* kTypes[] = { "09", "10", "15", "16", "23", "37", "50", "99" };

    class HsTypeRoundTripTest : public ::testing::TestWithParam<int>
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/qel-hstype-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            const std::string socket = (m_folder / "line.sock").string();
            m_server = panelsim::SimLineServer::Listen(socket);
            ASSERT_TRUE(m_server);
            m_clock.SetSleepHook([this](uint32_t) { m_server->Poll(m_panel, 0); });
            m_link = std::make_unique<CSerialLink>(
                m_clock,
                [socket](int) {
                    return std::unique_ptr<serial::SerialPort>(serial::SimLineSerialPort::Connect(socket));
                },
                m_folder);
            ASSERT_TRUE(m_link->Open(1, CSerialLink::kBaudSlow, CSerialLink::kParityMark, CSerialLink::kDataBits,
                CSerialLink::kStopBits, serial::kEventReceivedChar));
            ASSERT_TRUE(m_server->Poll(m_panel, kAcceptWaitMs));
            m_values.controller = kId;
            m_values.protocol = GetParam();
            m_values.portOpen = true;
            m_session = std::make_unique<ProtocolSession>(
                ProtocolSession { *m_link, m_values, m_poll, {}, {} });
            HandshakeFamily::Options options;
            options.pumpMessages = [](uint32_t) {};
            options.showMessage = [](const std::string& text) { ADD_FAILURE() << "message: " << text; };
            m_family = std::make_unique<HandshakeFamily>(*m_session, options);
        }
        void TearDown() override
        {
            m_family.reset();
            m_link.reset();
            m_server.reset();
            std::filesystem::remove_all(m_folder);
        }

        std::filesystem::path m_folder;
        timing::ManualClock m_clock { 1000 };
        panelsim::SimPanel m_panel { GetParam(), kId, std::make_unique<panelsim::HandshakePanel>(&m_clock) };
        std::unique_ptr<panelsim::SimLineServer> m_server;
        std::unique_ptr<CSerialLink> m_link;
        LinkValues m_values;
        PollState m_poll;
        std::unique_ptr<ProtocolSession> m_session;
        std::unique_ptr<HandshakeFamily> m_family;
    };

    TEST_P(HsTypeRoundTripTest, DevicesAndKeysComeBackWithTheirType)
    {
        const int code = GetParam();
        uint8_t address = 0;
        for (const char* type : kTypes) {
            ++address;
            SCOPED_TRACE(type);
            // Devices and keys show the digit A as '*'.
            const std::string device = std::string("0102*3") + type;
            ASSERT_EQ(m_family->DownDevice(kId, 1, address, device, "", 0, 0, 0, 0), kResultSuccess);
            DeviceDefinition up;
            ASSERT_EQ(m_family->UpDevice(kId, 1, address, up), kResultSuccess);
            EXPECT_EQ(up.device, device);

            const std::string& keyDevice = device;
            const uint8_t key = address;
            if (hs::HasFrame(hs::HsRow::DownManualKey, code)) {
                ASSERT_EQ(m_family->DownManualKey(kId, 1, 1, key, keyDevice), kResultSuccess);
                std::string back;
                ASSERT_EQ(m_family->UpManualKey(kId, 1, 1, key, back), kResultSuccess);
                EXPECT_EQ(back, keyDevice);
            }
            if (hs::HasFrame(hs::HsRow::MultiKz, code)) {
                ASSERT_EQ(m_family->DownMultiKz(kId, 1, 1, key, 0, keyDevice, ""), kResultSuccess);
                MultiKzPoint point;
                ASSERT_EQ(m_family->UpMultiKz(kId, 1, 1, key, point), kResultSuccess);
                EXPECT_EQ(point.device, keyDevice);
            }
        }
    }

    // A slot that holds nothing answers every device byte 0xFF. That answer reads as the empty slot under
    // every code ("FFFFFFFF" for a device, "FFFFFFff" for a key or a multi-line point), never as a device
    // "FFFFFF" of type 255 or 55.
    TEST_P(HsTypeRoundTripTest, EmptySlotsReadAsEmptyUnderEveryCode)
    {
        const int code = GetParam();
        const uint8_t loop = 1;
        const uint8_t address = 9;
        const auto seed = [&](const char* section, uint8_t second) {
            m_panel.Store().Set(QString::fromLatin1(section),
                QStringLiteral("%1-%2").arg(loop, 2, 16, QLatin1Char('0')).arg(second, 2, 16, QLatin1Char('0')),
                QStringLiteral("0000ffffffff"));
        };
        seed("devices", address);
        DeviceDefinition up;
        ASSERT_EQ(m_family->UpDevice(kId, loop, address, up), kResultSuccess);
        EXPECT_EQ(up.device, "FFFFFFFF");
        if (hs::HasFrame(hs::HsRow::UpManualKey, code)) {
            seed("manualKeys", hs::ManualKeyByte(1, address));
            std::string key;
            ASSERT_EQ(m_family->UpManualKey(kId, loop, 1, address, key), kResultSuccess);
            EXPECT_EQ(key, "FFFFFFff");
        }
        if (hs::HasFrame(hs::HsRow::MultiKz, code)) {
            seed("multiKz", hs::MultiKzKeyByte(1, address));
            MultiKzPoint point;
            ASSERT_EQ(m_family->UpMultiKz(kId, loop, 1, address, point), kResultSuccess);
            EXPECT_EQ(point.device, "FFFFFFff");
        }
    }

    // A type byte of 0xFF is never one the download wrote (it writes the type pair as a decimal number
    // below 100): it keeps the form that names no type ("ff" for a key or a multi-line point, "FF" for
    // a device) under every code, whatever the code bytes before it, and never reads as type 55.
    TEST_P(HsTypeRoundTripTest, TypeByteFFKeepsItsEmptyFormUnderEveryCode)
    {
        const int code = GetParam();
        const uint8_t loop = 1;
        const uint8_t address = 9;
        struct Case {
            const char* bytes; // the four device bytes as the panel holds them
            const char* device; // read back as a device
            const char* key; // read back as a key or a multi-line point
        };
        const Case cases[] = {
            { "123456ff", "123456FF", "123456ff" },
            { "ffffffff", "FFFFFFFF", "FFFFFFff" },
            { "0102a3ff", "0102*3FF", "0102*3ff" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.bytes);
            const auto seed = [&](const char* section, uint8_t second) {
                m_panel.Store().Set(QString::fromLatin1(section),
                    QStringLiteral("%1-%2")
                        .arg(loop, 2, 16, QLatin1Char('0'))
                        .arg(second, 2, 16, QLatin1Char('0')),
                    QStringLiteral("0000") + QString::fromLatin1(c.bytes));
            };
            seed("devices", address);
            DeviceDefinition up;
            ASSERT_EQ(m_family->UpDevice(kId, loop, address, up), kResultSuccess);
            EXPECT_EQ(up.device, c.device);
            if (hs::HasFrame(hs::HsRow::UpManualKey, code)) {
                seed("manualKeys", hs::ManualKeyByte(1, address));
                std::string key;
                ASSERT_EQ(m_family->UpManualKey(kId, loop, 1, address, key), kResultSuccess);
                EXPECT_EQ(key, c.key);
            }
            if (hs::HasFrame(hs::HsRow::MultiKz, code)) {
                seed("multiKz", hs::MultiKzKeyByte(1, address));
                MultiKzPoint point;
                ASSERT_EQ(m_family->UpMultiKz(kId, loop, 1, address, point), kResultSuccess);
                EXPECT_EQ(point.device, c.key);
            }
        }
    }

    // Every code of the family whose device download has a frame.
    std::vector<int> DeviceCodes()
    {
        std::vector<int> codes;
        for (const int code : { 50, 51, 55, 56, 150, 151, 155, 156, 190, 195, 200, 210 })
            if (hs::HasFrame(hs::HsRow::DownDevice, code) && hs::HasFrame(hs::HsRow::UpDevice, code))
                codes.push_back(code);
        return codes;
    }

    INSTANTIATE_TEST_SUITE_P(Hs, HsTypeRoundTripTest, ::testing::ValuesIn(DeviceCodes()),
        [](const ::testing::TestParamInfo<int>& info) { return "Code" + std::to_string(info.param); });

    TEST(HsTypeRoundTripCodes, EveryCodeThatFramesDevicesIsTried)
    {
        EXPECT_EQ(DeviceCodes(), (std::vector<int> { 50, 51, 55, 150, 151, 155, 200 }));
    }

} // namespace
} // namespace qelcom
