// The base driver's routing on a light host (no main window): tree tags to the family's views or the
// default panes, toolbar buttons to the family's command groups inside the command frame.
#include "ClsControlInfoDriver.h"
#include "DriverHost.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Stands in for the main window: records the containers brought to the front, builds no control.
class LightHost : public DriverHost
{
public:
    QWidget* HostWindow() override { return nullptr; }
    void ShowContainer(const QString& kind) override { shown << kind; }
    void TVControllerClick() override { }
    void TVZoneClick() override { }
    void UpdataCmb() override { }
    void TabControllersClick() override { }
    void FillControllerPage(const ClsControlInfo&) override { }
    void SetBlockModifyCell(ui::FlexGrid&, int, int) override { }
    void PickDevice(ui::FlexGrid&, int, int, const QString&) override { }

    QStringList shown;
};

class RoutedDriver : public ClsControlInfoDriver
{
public:
    explicit RoutedDriver(bool familyParts)
        : ClsControlInfoDriver(ClsControlInfo::kType740)
    {
        if (!familyParts)
            return;
        SetPaneViews({ { PaneKind::Zones, [this](const auto&) { views << QStringLiteral("zones"); } } });
        SetPaneCommands({ { PaneCommandGroup::Zone, [this](PaneToolbar toolbar, PaneButton button) {
                               commands.emplace_back(toolbar, button);
                               operatingInside = ModPublic::g_bOperating;
                           } } });
    }

    QStringList views;
    std::vector<std::pair<PaneToolbar, PaneButton>> commands;
    bool operatingInside = false;

protected:
    void LoadController() override { }
};

class DriverRoutingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrmMsgBox::Unload();
        ModPublic::g_bOperating = false;
        ModPublic::g_bSaving = false;
        ModPublic::g_curContainer.clear();
        DriverHost::Install(&m_host);
    }
    void TearDown() override
    {
        DriverHost::Install(nullptr);
        ModPublic::g_curNode.reset();
        ModPublic::g_curContainer.clear();
        FrmMsgBox::Unload();
    }

    LightHost m_host;
};

TEST_F(DriverRoutingTest, AFamilyWithoutPartsBringsTheDefaultPanesAndSaysCommandsAreNotAvailable)
{
    RoutedDriver driver(false);
    driver.SetContainer(QStringLiteral("HANDKEYS"), nullptr);
    driver.SetContainer(QStringLiteral("ZONE"), nullptr); // the zone view is the device pane's
    EXPECT_TRUE(driver.m_bZoneView);
    driver.SetContainer(QStringLiteral("LOOPS"), nullptr); // no pane of its own
    driver.SetContainer(QStringLiteral("handkeys"), nullptr); // tree tags are exact
    EXPECT_EQ(m_host.shown, (QStringList { QStringLiteral("HANDKEYS"), QStringLiteral("DEVICES") }));
    EXPECT_EQ(ModPublic::g_curContainer, QStringLiteral("DEVICES"));
    EXPECT_FALSE(driver.m_bZoneView);

    driver.TLBButtonClick(QStringLiteral("save"), QStringLiteral("TLBZoneDetail"));
    driver.TLBButtonClickAdd(QStringLiteral("save"), QStringLiteral("TLBBroadCastDetail"));
    EXPECT_EQ(FrmMsgBox::Text().count(ClsControlInfoDriver::NotAvailableLine()), 2);
}

TEST_F(DriverRoutingTest, AFamilysViewsAndCommandsReplaceTheDefaults)
{
    RoutedDriver driver(true);
    driver.SetContainer(QStringLiteral("ZONES"), nullptr);
    driver.SetContainer(QStringLiteral("HANDKEYS"), nullptr); // a pane the family does not show
    EXPECT_EQ(driver.views, QStringList { QStringLiteral("zones") });
    EXPECT_TRUE(m_host.shown.isEmpty());
    EXPECT_FALSE(driver.m_bZoneView);

    driver.TLBButtonClick(QStringLiteral("Save"), QStringLiteral("TLBZONEDETAIL"));
    ASSERT_EQ(driver.commands.size(), 1u);
    EXPECT_EQ(driver.commands[0], std::pair(PaneToolbar::ZoneDetail, PaneButton::Save));
    EXPECT_TRUE(driver.operatingInside); // inside the command frame
    EXPECT_FALSE(ModPublic::g_bOperating);

    // A button of no group, a group the family does not run, the panel toolbars' entry for another
    // toolbar: the frame alone, without a line.
    driver.TLBButtonClick(QStringLiteral("downloadall"), QStringLiteral("TLBZoneDetail"));
    driver.TLBButtonClick(QStringLiteral("check"), QStringLiteral("TLBDevicesDetail"));
    driver.TLBButtonClickAdd(QStringLiteral("save"), QStringLiteral("TLBZoneDetail"));
    EXPECT_EQ(driver.commands.size(), 1u);
    EXPECT_TRUE(FrmMsgBox::Text().isEmpty());

    // Refused while another command runs.
    ModPublic::g_bSaving = true;
    driver.TLBButtonClick(QStringLiteral("save"), QStringLiteral("TLBZoneDetail"));
    ModPublic::g_bSaving = false;
    EXPECT_EQ(driver.commands.size(), 1u);
}
} // namespace
