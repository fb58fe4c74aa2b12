// The fixture of an end-to-end transfer test: a temporary program folder whose port map sends COM1 to a
// simulated line, the real communication library registered there, a fresh project database with the
// device catalogue, a simulated panel of the protocol family of PanelType() answering at the address the
// family's test gives, and the module's panel-link client with the port open. The family's test adds its
// drivers (AddDriver) and their items; every question is answered through m_prompter.
// DriverTransferE2eTest adds the family's driver as controller 1 (m_driver) and its toolbar commands.
// Base is ::testing::Test, or ::testing::TestWithParam<T> for a parameterised test.
#pragma once

#include "ClsComm.h"
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PrompterGuard.h"
#include "SimPanelLine.h"
#include "TestProgramFolder.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <typename Base = ::testing::Test> class TransferE2eTest : public Base
{
protected:
    static constexpr int kPort = 1;
    static constexpr int kPollMs = 2;

    explicit TransferE2eTest(int panelAddress)
        : m_panelAddress(panelAddress)
    {
    }

    // The controller type whose protocol family the panel on the line speaks.
    virtual int PanelType() const = 0;

    void SetUp() override
    {
        m_line.MapPort(m_folder.path(), kPort, QELCOM_LIBRARY, false);
        if (::testing::Test::HasFatalFailure())
            return;
        FrmMsgBox::Unload();
        ModPublic::ReleaseDatabase();
        ASSERT_TRUE(ModPublic::g_objDatabase().OpenDb());
        ModPublic::LoadDeviceTypes();
        FrmMsgBox::Unload();
        ModPublic::g_bCancel = false;
        ModPublic::g_bModified = false;
        ModPublic::g_bOperating = false;
        ModPublic::g_nComPort = kPort;
        SimPanelLine::NewClient();
        if (::testing::Test::HasFatalFailure())
            return;
        m_line.Serve(ClsComm::ProtocolCode(PanelType()), m_panelAddress, kPollMs);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(ModPublic::g_objComm->GetActiveCom(kPort)) << ModPublic::g_objComm->LastResult();
        ModPublic::g_bComFound = true;
    }

    void TearDown() override
    {
        m_line.Close();
        if (const auto driver = m_gridDriver.lock())
            driver->m_detail.m_MSFDetailGrid.release();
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

    // `driver` as controller `controllerId` (of `type` when given) at the panel's address, saved, in the
    // project and current.
    template <typename Driver>
    std::shared_ptr<Driver> AddDriver(
        std::shared_ptr<Driver> driver, int controllerId, std::optional<int> type = std::nullopt)
    {
        driver->SetControllerID(controllerId);
        if (type)
            driver->SetControllerType(*type);
        driver->ID = m_panelAddress;
        driver->SetbSaved(true);
        ModPublic::g_colControllers.Add(driver, NumberKey(controllerId));
        ModPublic::g_curController = driver;
        return driver;
    }

    // `grid` becomes the pane grid on show (m_grid), bound as `driver`'s detail grid until the next one
    // or the end of the test.
    ui::FlexGrid& ShowGrid(const std::shared_ptr<ClsControlInfoDriver>& driver, std::unique_ptr<ui::FlexGrid> grid)
    {
        if (const auto previous = m_gridDriver.lock())
            previous->m_detail.m_MSFDetailGrid.release();
        m_grid = std::move(grid);
        driver->m_detail.m_MSFDetailGrid.bind(m_grid.get());
        m_gridDriver = driver;
        return *m_grid;
    }
    // A pane grid of `cols` columns: the heading row, then one row a number of `numbers` (in column 0).
    static std::unique_ptr<ui::FlexGrid> NumberedGrid(const std::vector<int>& numbers, int cols)
    {
        auto grid = std::make_unique<ui::FlexGrid>();
        grid->SetCols(cols);
        grid->SetRows(static_cast<int>(numbers.size()) + 1);
        for (std::size_t r = 0; r < numbers.size(); ++r)
            grid->SetTextMatrix(static_cast<int>(r) + 1, 0, QString::number(numbers[r]));
        return grid;
    }
    static std::vector<int> Numbers(int count)
    {
        std::vector<int> numbers;
        for (int n = 1; n <= count; ++n)
            numbers.push_back(n);
        return numbers;
    }
    // A numbered pane grid (rows 1..rows) shown for `driver`.
    ui::FlexGrid& BindGrid(const std::shared_ptr<ClsControlInfoDriver>& driver, int rows, int cols)
    {
        return ShowGrid(driver, NumberedGrid(Numbers(rows), cols));
    }

    // The items the panel holds in one section of its store.
    int Count(const QString& section)
    {
        return m_line.WithPanel([&section](panelsim::SimPanel& panel) { return panel.Store().Count(section); });
    }
    static bool Logged(const QString& line) { return FrmMsgBox::Text().contains(line); }
    static std::string Log() { return FrmMsgBox::Text().toStdString(); }

    TestProgramFolder m_folder;
    PrompterGuard m_prompter;
    SimPanelLine m_line;
    std::unique_ptr<ui::FlexGrid> m_grid;

private:
    int m_panelAddress;
    std::weak_ptr<ClsControlInfoDriver> m_gridDriver;
};

template <typename Driver, typename Base = ::testing::Test>
class DriverTransferE2eTest : public TransferE2eTest<Base>
{
protected:
    using TransferE2eTest<Base>::TransferE2eTest;

    void SetUp() override
    {
        TransferE2eTest<Base>::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        m_driver = NewDriver(1);
    }

    // A new `Driver` of the panel's type as controller `controllerId` at the panel's address, saved,
    // current and in the project.
    std::shared_ptr<Driver> NewDriver(int controllerId)
    {
        return this->AddDriver(std::make_shared<Driver>(), controllerId, this->PanelType());
    }

    // The toolbar button `key` of `toolbar` pressed on the current driver's page.
    void Click(const QString& key, const QString& toolbar) { m_driver->TLBButtonClick(key, toolbar); }

    std::shared_ptr<Driver> m_driver;
};
