/*
 * Gives a handshake test a server side and a panel joined by a fake serial port. SetUp builds
 * link, session and family in that order, since each is made from the one before, and points the
 * callbacks at plain vectors that the test reads afterwards. Open must come next: it opens the
 * link, whose factory fills m_port, then joins the panel to that port. The test then calls
 * m_family and checks the recorded reports, the bytes written to the port and the panel's store.
 */
#pragma once

// A handshake-family session on an in-process fake port, played by the simulated panel: manual clock,
// no real waits. Records the AlarmEvent reports, the dialog lines, the message boxes and the pumps.

#include "CSerialLink.h"
#include "FakePortPanel.h"
#include "FakeSerialPort.h"
#include "HandshakeFamily.h"
#include "HandshakePanel.h"
#include "ManualClock.h"
#include "SimPanel.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qelcom::testing
{

// Holds what a report callback passes on, without its first two arguments, which the lambdas in
// SetUp drop. The defaulted comparison lets a test match whole vectors of reports.
struct ReportLine {
    int eventType = 0;
    std::string device;
    int value = 0;
    bool operator==(const ReportLine&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ReportLine& r)
{
    return os << "{" << r.eventType << ", " << r.device << ", " << r.value << "}";
}

class HsFixture : public ::testing::Test
{
protected:
    static constexpr uint32_t kStartTick = 100000;
    static constexpr int kCom = 2;

    void SetUp() override
    {
        m_values = LinkValues {};
        m_poll = PollState {};
        m_alarms.clear();
        m_dialog.clear();
        m_messages.clear();
        m_pumps.clear();
        m_endOperations = 0;
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/qel-hs-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        m_link = std::make_unique<CSerialLink>(
            m_clock,
            [this](int) {
                auto port = std::make_unique<serial::FakeSerialPort>(m_clock);
                // Taken before the move, after which port is null; ownership passes to the link
                // and m_port only watches.
                m_port = port.get();
                return std::unique_ptr<serial::SerialPort>(std::move(port));
            },
            m_folder);
        m_session = std::make_unique<ProtocolSession>(ProtocolSession { *m_link, m_values, m_poll,
            [this](uint8_t, int, int type, const std::string& device, int value) {
                m_alarms.push_back({ type, device, value });
            },
            [this] { ++m_endOperations; } });
        HandshakeFamily::Options options;
        // Whole seconds of the manual clock: tick 100000 gives 100, and 100999 still does.
        options.wallSeconds = [this] { return static_cast<long long>(m_clock.TickCount() / 1000); };
        // Read when called, so a derived fixture can set m_fontFile after this SetUp has run.
        options.fontFile = [this] { return m_fontFile; };
        options.pumpMessages = [this](uint32_t ms) { m_pumps.push_back(ms); };
        options.dialogLine = [this](uint8_t, int, int type, const std::string& device, int value) {
            m_dialog.push_back({ type, device, value });
        };
        options.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
        m_family = std::make_unique<HandshakeFamily>(*m_session, options);
    }

    void TearDown() override
    {
        // The bridge was built on the port handed to the link, so it goes before the link.
        m_bridge.reset();
        m_family.reset();
        m_link.reset();
        std::filesystem::remove_all(m_folder);
    }

    // Opens the link for a panel of `code` at `address`, the panel answering as the opened controller.
    void Open(int code, uint8_t address = 1, uint8_t panelAddress = 0)
    {
        m_values.controller = address;
        m_values.protocol = code;
        m_values.com = kCom;
        m_values.portOpen = true;
        // A failed ASSERT leaves only Open, not the calling test.
        ASSERT_TRUE(m_link->Open(kCom, 2400, 'M', 8, 1, serial::kEventReceivedChar));
        m_panelObject = std::make_unique<panelsim::HandshakePanel>(&m_clock);
        m_panelFamily = m_panelObject.get();
        // A panelAddress of 0 means the controller's own address; Open(50, 1, 2) puts the panel at
        // 2 while the server side uses 1.
        m_panel = std::make_unique<panelsim::SimPanel>(
            code, panelAddress == 0 ? address : panelAddress, std::move(m_panelObject));
        m_bridge = std::make_unique<panelsim::FakePortPanel>(*m_port, *m_panel);
        m_port->ClearRecords();
    }

    // The bytes the server wrote since the last call, with their parity.
    std::vector<serial::FakeSerialPort::Record> TakeWrites()
    {
        std::vector<serial::FakeSerialPort::Record> writes = m_port->Writes();
        m_port->ClearRecords();
        return writes;
    }
    // Clears the same records as TakeWrites, so whichever runs first leaves nothing for the other.
    std::vector<uint8_t> TakeWrittenBytes()
    {
        std::vector<uint8_t> bytes = m_port->WrittenBytes();
        m_port->ClearRecords();
        return bytes;
    }

    // Needs Open first, as m_panel is null until then.
    panelsim::DefinitionStore& Store() { return m_panel->Store(); }
    panelsim::PanelFaults& Faults() { return m_panel->Faults(); }

    timing::ManualClock m_clock { kStartTick };
    std::filesystem::path m_folder;
    std::filesystem::path m_fontFile;
    std::unique_ptr<CSerialLink> m_link;
    serial::FakeSerialPort* m_port = nullptr;
    LinkValues m_values;
    PollState m_poll;
    std::unique_ptr<ProtocolSession> m_session;
    std::unique_ptr<HandshakeFamily> m_family;
    std::unique_ptr<panelsim::HandshakePanel> m_panelObject;
    panelsim::HandshakePanel* m_panelFamily = nullptr;
    std::unique_ptr<panelsim::SimPanel> m_panel;
    std::unique_ptr<panelsim::FakePortPanel> m_bridge;
    std::vector<ReportLine> m_alarms;
    std::vector<ReportLine> m_dialog;
    std::vector<std::string> m_messages;
    std::vector<uint32_t> m_pumps;
    int m_endOperations = 0;
};

} // namespace qelcom::testing
