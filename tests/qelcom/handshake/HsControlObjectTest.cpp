// The family behind the control object: the interface's texts, checks and outputs reach the panel
// and come back through it.

#include "CQelComCtl.h"
#include "ComBstr.h"
#include "ComCreate.h"
#include "ComPtr.h"
#include "FakePortPanel.h"
#include "FakeSerialPort.h"
#include "FamilyPanel.h"
#include "ManualClock.h"
#include "PrompterGuard.h"
#include "SimPanel.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qelcom::testing
{
namespace
{

    using comlite::ComBstr;

    // Runs a real control object on a fake serial port, with a simulated panel attached to the
    // other end. Time comes from a manual clock, so waits pass without real delay.
    class HsControlObject : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/qel-hsctl-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            std::filesystem::create_directory(m_folder / "Log");
            QelComEnvironment environment;
            environment.clock = &m_clock;
            environment.logFolder = m_folder;
            // The control becomes the owner of the port, and the fixture keeps only a raw pointer
            // to it. That pointer is null until OpenQelCom has run and is valid only as long as
            // the control keeps the port.
            environment.openPort = [this](int) -> std::unique_ptr<serial::SerialPort> {
                auto port = std::make_unique<serial::FakeSerialPort>(m_clock);
                m_port = port.get();
                return port;
            };
            comlite::ComPtr<IQelComCtl> control;
            ASSERT_EQ(comlite::CreateComObject<CQelComCtl>(
                          nullptr, IQelComCtl::Iid, control.PutVoid(), environment),
                comlite::S_OK);
            // The downcast is valid because the object was created as a CQelComCtl just above.
            m_control = comlite::ComPtr<CQelComCtl>(static_cast<CQelComCtl*>(control.Get()));
        }
        void TearDown() override
        {
            // The bridge refers to the port, which the control owns, so it has to go before the
            // control is released.
            m_bridge.reset();
            m_control.Reset();
            std::filesystem::remove_all(m_folder);
        }
        // The order matters: opening the control calls openPort, which sets m_port, and only then
        // can the bridge join port and panel. The panel gets the same protocol and controller
        // number as the control, so the tests must pass that number in their calls.
        void Open(BYTE protocol, BYTE controller)
        {
            LONG result = -1;
            m_control->OpenQelCom(1, controller, protocol, 0, &result);
            ASSERT_EQ(result, 0);
            m_panel = std::make_unique<panelsim::SimPanel>(
                protocol, controller, panelsim::MakeFamilyPanel(protocol, &m_clock));
            m_bridge = std::make_unique<panelsim::FakePortPanel>(*m_port, *m_panel);
        }

        PrompterGuard m_prompter;
        // Declared before the control, the panel and the bridge, so it is destroyed after them;
        // the port and the panel both work with this clock.
        timing::ManualClock m_clock { 1000 };
        std::filesystem::path m_folder;
        serial::FakeSerialPort* m_port = nullptr;
        comlite::ComPtr<CQelComCtl> m_control;
        std::unique_ptr<panelsim::SimPanel> m_panel;
        std::unique_ptr<panelsim::FakePortPanel> m_bridge;
    };

    TEST_F(HsControlObject, DeviceRoundTripThroughTheInterface)
    {
        Open(150, 3);
        const ComBstr device = ComBstr::FromUtf8("01A20309");
        // Five Chinese characters fill five of the seven slots of a description. The two empty
        // slots are sent as blanks, which is why the text read back below ends in two spaces.
        const ComBstr description = ComBstr::FromUtf8("烟感探测器");
        LONG result = -1;
        m_control->DownDevice(3, 2, 7, device.Get(), description.Get(), 4, 1, 2, 3, &result);
        ASSERT_EQ(result, 0);

        ComBstr deviceBack;
        ComBstr descriptionBack;
        SHORT prop = 0;
        SHORT road = 0;
        SHORT number = 0;
        SHORT code = 0;
        m_control->UpDevice(
            3, 2, 7, deviceBack.Put(), descriptionBack.Put(), &prop, &road, &number, &code, &result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(deviceBack.ToUtf8(), "01*20309"); // the digit A reads back as '*'
        EXPECT_EQ(descriptionBack.ToUtf8(), "烟感探测器  ");
        EXPECT_EQ(prop, 4);
        EXPECT_EQ(road, 1);
        EXPECT_EQ(number, 2);
        EXPECT_EQ(code, 3);
    }

    TEST_F(HsControlObject, InterfaceChecksComeFirstAndNothingCellsKeepTheCallersValue)
    {
        Open(150, 3);
        // Seven digits, one short of a device number. The check gives 2 before a single byte
        // reaches the port.
        const ComBstr shortDevice = ComBstr::FromUtf8("0102030");
        LONG result = -1;
        m_control->DownManualKey(3, 1, 5, 1, shortDevice.Get(), &result);
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(m_port->Writes().empty());

        // The '*' stands for the digit A on the way in and on the way out, so this text survives
        // the round trip unchanged, unlike one written with 'A'.
        const ComBstr key = ComBstr::FromUtf8("0*020309");
        m_control->DownManualKey(3, 1, 2, 5, key.Get(), &result);
        EXPECT_EQ(result, 0);
        ComBstr keyBack;
        m_control->UpManualKey(3, 1, 2, 5, keyBack.Put(), &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(keyBack.ToUtf8(), "0*020309");
    }

    TEST_F(HsControlObject, FormulaAndSystemDataOfA190Panel)
    {
        Open(190, 3);
        // The 77 is a marker: it is still there after UpFormula, which shows that the call left
        // the caller's result alone. The later calls replace it with 0.
        LONG result = 77;
        ComBstr formula;
        m_control->UpFormula(3, 0, 1, formula.Put(), &result);
        EXPECT_EQ(result, 77); // no procedure runs for 190
        m_control->ResetController(3, &result);
        EXPECT_EQ(result, 0);
        m_control->MuteController(3, &result);
        EXPECT_EQ(result, 0);
    }

} // namespace
} // namespace qelcom::testing
