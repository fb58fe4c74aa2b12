// A controller of one family on COM1, talking through the real communication library over the simulated
// line to a simulated panel of its protocol family: a temporary program folder with its port map and
// class registry, the project database with the device-type catalogue, a new panel-link client with the
// port open, and the driver numbered 1 at panel address kPanelAddress, current and in the project.
// The test target links qel_test_prompter and qel_test_panel_line, has tests/tool/foundation on its
// include path and defines QELCOM_LIBRARY (the communication library's file).
#pragma once

#include "ClsComm.h"
#include "ClsDatabase.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PrompterGuard.h"
#include "SimPanelLine.h"
#include "TestProgramFolder.h"

#include <gtest/gtest.h>
#include <memory>

template <typename Driver, int ControllerType> class DriverLineFixture : public ::testing::Test
{
protected:
    static constexpr int kPort = 1;
    static constexpr int kPanelAddress = 3;
    static constexpr int kPollMs = 2;

    void SetUp() override
    {
        m_line.MapPort(m_folder.path(), kPort, QELCOM_LIBRARY, false);
        if (HasFatalFailure())
            return;
        FrmMsgBox::Unload();
        ModPublic::ReleaseDatabase();
        ASSERT_TRUE(ModPublic::g_objDatabase().OpenDb());
        ModPublic::LoadDeviceTypes();
        ModPublic::g_bCancel = false;
        ModPublic::g_bModified = false;
        ModPublic::g_bOperating = false;
        ModPublic::g_nComPort = kPort;
        SimPanelLine::NewClient();
        if (HasFatalFailure())
            return;
        m_line.Serve(ClsComm::ProtocolCode(ControllerType), kPanelAddress, kPollMs);
        if (HasFatalFailure())
            return;
        m_driver = std::make_shared<Driver>();
        m_driver->SetControllerID(1);
        m_driver->SetControllerType(ControllerType);
        m_driver->ID = kPanelAddress;
        m_driver->SetbSaved(true);
        ModPublic::g_colControllers.Add(m_driver, NumberKey(1));
        ModPublic::g_curController = m_driver;
        ASSERT_TRUE(ModPublic::g_objComm->GetActiveCom(kPort)) << ModPublic::g_objComm->LastResult();
        ModPublic::g_bComFound = true;
    }

    void TearDown() override
    {
        m_line.Stop();
        ModPublic::g_objComm.reset();
        ModPublic::g_curController.reset();
        ModPublic::g_curLoop.reset();
        ModPublic::g_curNode.reset();
        ModPublic::g_colControllers.Clear();
        ModPublic::ReleaseDatabase();
        ModPublic::g_bCancel = false;
        ModPublic::g_bModified = false;
        ModPublic::g_bOperating = false;
        ModPublic::g_bComFound = false;
        FrmMsgBox::Unload();
    }

    TestProgramFolder m_folder;
    PrompterGuard m_prompter;
    SimPanelLine m_line;
    std::shared_ptr<Driver> m_driver;
};
