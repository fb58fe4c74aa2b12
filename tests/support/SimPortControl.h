// Control objects of the communication server made in the test process, whose ports are fake serial
// ports answered by a simulated panel, on a manual clock, in a temporary program folder (QELCFG_HOME,
// with its log folder). A test keeps one as a member, declared before the panel that uses its clock,
// releases its control objects before it goes, and makes a new control object with Create whenever it
// needs a fresh one (a batch panel's definitions are fetched by the first read of a new object).
#pragma once

#include "CQelComCtl.h"
#include "ComObject.h"
#include "ComPtr.h"
#include "FakePortPanel.h"
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "SimPanel.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace qelcom::testing
{

class SimPortControl
{
public:
    static constexpr std::uint32_t kClockStart = 1000;

    SimPortControl()
    {
        char pattern[] = "/tmp/qel-simport-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        std::filesystem::create_directory(m_folder / "Log");
        ::setenv("QELCFG_HOME", m_folder.c_str(), 1);
    }
    ~SimPortControl()
    {
        m_attached.reset();
        ::unsetenv("QELCFG_HOME");
        std::filesystem::remove_all(m_folder);
    }
    SimPortControl(const SimPortControl&) = delete;
    SimPortControl& operator=(const SimPortControl&) = delete;

    timing::ManualClock& Clock() { return m_clock; }
    const std::filesystem::path& Folder() const { return m_folder; }

    // A new control object: every port it opens is a fake port that `panel` answers (it must outlive
    // the object).
    comlite::ComPtr<CQelComCtl> Create(panelsim::SimPanel& panel)
    {
        QelComEnvironment environment;
        environment.clock = &m_clock;
        environment.logFolder = m_folder;
        environment.openPort = [this, &panel](int) -> std::unique_ptr<serial::SerialPort> {
            auto port = std::make_unique<serial::FakeSerialPort>(m_clock);
            m_attached.reset();
            m_attached = std::make_unique<panelsim::FakePortPanel>(*port, panel);
            return port;
        };
        comlite::ComPtr<IQelComCtl> control;
        EXPECT_EQ(
            comlite::CreateComObject<CQelComCtl>(nullptr, IQelComCtl::Iid, control.PutVoid(), environment),
            comlite::S_OK);
        return comlite::ComPtr<CQelComCtl>(static_cast<CQelComCtl*>(control.Get()));
    }

private:
    timing::ManualClock m_clock { kClockStart };
    std::filesystem::path m_folder;
    std::unique_ptr<panelsim::FakePortPanel> m_attached;
};

} // namespace qelcom::testing
