/*
 * Puts a CSerialLink under full control of the test: port, clock, local time and log folder. SetUp
 * hands the link a factory that builds a FakeSerialPort and keeps a raw pointer to it, so a test
 * must open the link before it touches m_port. TearDown destroys the link first and then removes
 * the temporary folder.
 */
#pragma once

#include "CSerialLink.h"
#include "FakeSerialPort.h"
#include "ManualClock.h"

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace qelcom::testing
{

// A link on an in-process fake port, with a manual clock and a fixed local time.
class LinkFixture : public ::testing::Test
{
protected:
    static constexpr uint32_t kStartTick = 5234;

    void SetUp() override
    {
        char pattern[] = "/tmp/qel-link-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        std::filesystem::create_directory(m_folder / "Log");
        m_local.tm_year = 2026 - 1900;
        m_local.tm_mon = 0;
        m_local.tm_mday = 7;
        m_local.tm_hour = 14;
        m_local.tm_min = 5;
        m_local.tm_sec = 9;
        m_link = std::make_unique<CSerialLink>(
            m_clock,
            [this](int) {
                if (m_refuseOpen)
                    return std::unique_ptr<serial::SerialPort>();
                auto port = std::make_unique<serial::FakeSerialPort>(m_clock);
                m_port = port.get();
                return std::unique_ptr<serial::SerialPort>(std::move(port));
            },
            m_folder, [this] { return m_local; });
    }
    void TearDown() override
    {
        m_link.reset();
        std::filesystem::remove_all(m_folder);
    }
    void Open(int baud, char parity)
    {
        ASSERT_TRUE(m_link->Open(3, baud, parity, 8, 1, serial::kEventReceivedChar));
        // Drops the calls recorded while opening, so tests count only what follows.
        m_port->ClearRecords();
    }

    timing::ManualClock m_clock { kStartTick };
    std::tm m_local {};
    std::filesystem::path m_folder;
    std::unique_ptr<CSerialLink> m_link;
    // Owned by the link; null until an open succeeds.
    serial::FakeSerialPort* m_port = nullptr;
    bool m_refuseOpen = false;
};

} // namespace qelcom::testing
