/*
 * Runs one controller's batch family against a simulated panel, so that whole transfers can be
 * tested without hardware. MakeLink wires the parts afresh: what the link writes to the fake port
 * reaches the simulated panel through the FakePortPanel, and the panel's answers return the same
 * way. Link, port and panel share one manual clock. Progress goes to a single ProgressLog, which
 * the tests read once a transfer has returned.
 */
#pragma once

// A batch family on a serial link whose fake port is played by the simulated batch panel, with a
// manual clock and a progress recorder in place of the dialog.

#include "BatchFamily.h"
#include "BatchPanel.h"
#include "CSerialLink.h"
#include "FakePortPanel.h"
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "SimPanel.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qelcom::testing
{

// What a transfer showed: every status text, the bar's range and positions, the pumps.
struct ProgressLog {
    std::vector<std::string> statuses;
    int lower = 0;
    int upper = 0;
    int position = 0;
    int step = 0;
    int pumps = 0;
    bool shown = false;
};

// Holds only a reference, so the log stays readable after the family has dropped the progress
// object.
class RecordingProgress final : public TransferProgress
{
public:
    explicit RecordingProgress(ProgressLog& log)
        : m_log(log)
    {
    }
    void SetRange(int lower, int upper) override
    {
        m_log.lower = lower;
        m_log.upper = upper;
    }
    void SetStep(int step) override { m_log.step = step; }
    // Adds the step without a limit at upper, so one step too many shows in the log.
    void StepIt() override { m_log.position += m_log.step; }
    void SetPos(int position) override { m_log.position = position; }
    void SetStatus(const std::string& text) override { m_log.statuses.push_back(text); }
    void Show() override { m_log.shown = true; }
    void Pump() override { ++m_log.pumps; }

private:
    ProgressLog& m_log;
};

class BatchFixture : public ::testing::Test
{
protected:
    static constexpr uint8_t kController = 3;
    static constexpr int kT = LinkValues::kDefaultReceiveTimeoutMs;

    void SetUp() override { MakeLink(191); }

    void MakeLink(int protocol)
    {
        // The attachment refers to the port and the panel, and the family reaches the link through
        // the session, so both go before the link and its port are destroyed.
        m_family.reset();
        m_attached.reset();
        m_link.reset();
        m_values.protocol = protocol;
        m_values.controller = kController;
        m_values.portOpen = true;
        auto panel = std::make_unique<panelsim::BatchPanel>(&m_clock);
        // Ownership moves into the SimPanel on the next line; this pointer stays valid until
        // another MakeLink replaces m_panel.
        m_batchPanel = panel.get();
        m_panel = std::make_unique<panelsim::SimPanel>(protocol, kController, std::move(panel));
        m_link = std::make_unique<CSerialLink>(
            m_clock,
            [this](int) {
                auto port = std::make_unique<serial::FakeSerialPort>(m_clock);
                // Set only when the link calls this factory, so *m_port further down depends on
                // the link having been opened first.
                m_port = port.get();
                return std::unique_ptr<serial::SerialPort>(std::move(port));
            },
            std::filesystem::temp_directory_path());
        ASSERT_TRUE(m_link->Open(
            1, CSerialLink::kBaudBlock, CSerialLink::kParityNone, 8, 1, serial::kEventReceivedChar));
        m_attached = std::make_unique<panelsim::FakePortPanel>(*m_port, *m_panel);
        m_session = std::make_unique<ProtocolSession>(ProtocolSession { *m_link, m_values, m_poll, {}, {} });
        m_family = std::make_unique<BatchFamily>(*m_session);
        m_family->SetProgressFactory([this] {
            // Clears the log for each progress object made, so a test sees the latest transfer and
            // not the sum of several.
            m_progress = ProgressLog {};
            return std::make_unique<RecordingProgress>(m_progress);
        });
    }

    panelsim::BatchPanel& Panel() { return *m_batchPanel; }
    CDefinitionCache& Cache() { return m_family->FindOrCreateCache(kController); }
    panelsim::DefinitionStore& Store() { return m_panel->Store(); }
    void SetPanel(const char* name, int value) { Store().Set("panel", name, value); }
    // Lets the panel forget a half-done download, as the user does by putting it into the state again.
    void Pause() { m_clock.Advance(panelsim::BatchPanel::kIdleResetMs + 1); }

    // Declared first and so destroyed last, after the panel, link and port that refer to it.
    timing::ManualClock m_clock { 1000 };
    LinkValues m_values;
    PollState m_poll;
    std::unique_ptr<panelsim::SimPanel> m_panel;
    std::unique_ptr<CSerialLink> m_link;
    serial::FakeSerialPort* m_port = nullptr;
    std::unique_ptr<panelsim::FakePortPanel> m_attached;
    std::unique_ptr<ProtocolSession> m_session;
    std::unique_ptr<BatchFamily> m_family;
    ProgressLog m_progress;
    panelsim::BatchPanel* m_batchPanel = nullptr;
};

} // namespace qelcom::testing
