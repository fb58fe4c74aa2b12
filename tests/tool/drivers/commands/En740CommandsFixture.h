// A 740 controller (record 3, address 7, type 50) loaded by the real driver into a real main window
// (constructed, not started) over a project database in a temporary program folder:
//   loop 1: devices at addresses 1..kDevices, codes "0010AA" (AA = address), type 3;
//   loop 2: devices at addresses 1..3, codes "0020AA"; one hand-key panel of 64 keys;
//   zones 0, 1 and 3.
// Panes are shown as a click on their node shows them; dialogs go through a scripted prompter.
#pragma once

#include "ClsControlInfoEn740.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "ClsZoneInfo.h"
#include "FlexGrid.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ProgressBar.h"
#include "ProjectWindowFixture.h"
#include "Recordset.h"
#include "StatusBar.h"
#include "StatusTexts.h"
#include "TreeView.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace f740_commands_test
{

constexpr int kControllerId = 3;
constexpr int kAddress = 7;
constexpr int kDevices = 6;
const QString kDetail = QStringLiteral("TLBDevicesDetail");
const QString kLoopBar = QStringLiteral("TLBDevicesInfor");
const QString kZoneBar = QStringLiteral("TLBZoneDetail");

inline QString Code(int loop, int address)
{
    return QStringLiteral("00%1%2").arg(loop, 2, 10, QLatin1Char('0')).arg(address, 2, 10, QLatin1Char('0'));
}

class En740CommandsFixture : public ProjectWindowFixture
{
protected:
    void SetUp() override
    {
        ProjectWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddRoot(*m_main->TVController, true);
        AddRoot(*m_main->TVZone, true);
        RecordDisplayHistory();
    }

    void ReleaseController() override { m_driver.reset(); }

    void Seed()
    {
        Exec(QStringLiteral("insert into controllerinfo (ControllerID, ID, ControllerType, Principle, "
                            "ControllerName, StartZone) values (?, ?, 50, 0, '主机', 0)"),
            { kControllerId, kAddress });
        for (int loop : { 1, 2 }) {
            Exec(QStringLiteral(
                     "insert into loopinfo (ControllerID, LoopNumber, Description) values (?, ?, ?)"),
                { kControllerId, loop, QStringLiteral("回路 %1").arg(loop, 3, 10, QLatin1Char('0')) });
            for (int address = 1; address <= (loop == 1 ? kDevices : 3); ++address)
                Exec(
                    QStringLiteral("insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, "
                                   "DeviceType, Description, ZoneNumber, DevProperty, RegisteredFlag, "
                                   "DeviceTypeName, ImageID, trayroad, traynum, traycode) "
                                   "values (?, ?, ?, ?, 3, ?, 1, 1, 1, '', 3, 0, 0, 0)"),
                    { kControllerId, loop, address, Code(loop, address),
                        QStringLiteral("设备%1").arg(address) });
        }
        for (int key = 1; key <= ClsDevInfo::kKeysPerPanel; ++key)
            Exec(QStringLiteral(
                     "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, DeviceNumber, "
                     "Devtype) values (?, ?, 2, 1, ?, '000000', 3)"),
                { key, kControllerId, key });
        for (int zone : { 0, 1, 3 })
            Exec(QStringLiteral(
                     "insert into zoneinfo (ControllerID, ZoneNumber, Description) values (?, ?, ?)"),
                { kControllerId, zone, QStringLiteral("分区%1").arg(zone) });
    }

    // `extra` runs on the seeded database before the driver loads it.
    void Load(const std::function<void()>& extra = {})
    {
        Seed();
        if (extra)
            extra();
        m_driver = LoadController<ClsControlInfoEn740>(kControllerId);
    }

    ClsLoopInfo& LoopOf(int loop) { return **m_driver->loops().Item(NumberKey(loop)); }
    ClsDevInfo& DeviceOf(int loop, int address) { return **LoopOf(loop).Devices().Item(NumberKey(address)); }

    ui::TreeNode* LoopNode(int loop)
    {
        for (ui::TreeNode* node : m_main->TVController->NodesInOrder()) {
            const std::shared_ptr<ClsNodeType> tag = TagOf(node);
            if (tag && tag->nodetype == QStringLiteral("LOOP") && tag->number == loop)
                return node;
        }
        return nullptr;
    }

    // The device pane of a loop, as a click on its node shows it.
    ui::FlexGrid& ShowLoop(int loop)
    {
        ui::TreeNode* node = LoopNode(loop);
        EXPECT_NE(node, nullptr);
        m_main->TVController->SetSelectedItem(node);
        m_driver->SetContainer(QStringLiteral("DEVICES"), TagOf(node));
        return *m_main->MSFGridDevicesDetail;
    }

    // The zone pane, as a click on the controller's ZONES node shows it.
    ui::FlexGrid& ShowZones()
    {
        ui::TreeNode* node = m_main->TVZone->Node(QStringLiteral("key%1ZONES%1").arg(kControllerId));
        EXPECT_NE(node, nullptr);
        m_main->TVZone->SetSelectedItem(node);
        m_driver->SetContainer(QStringLiteral("ZONES"), TagOf(node));
        return *m_main->MSFGridZoneDetail;
    }

    void Click(const QString& key, const QString& toolbar) { m_driver->TLBButtonClick(key, toolbar); }

    // The message window's lines, oldest first.
    static QStringList Lines()
    {
        QStringList lines = FrmMsgBox::Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        std::reverse(lines.begin(), lines.end());
        return lines;
    }
    // Status texts of panel 1 written so far (empty ones left out).
    QStringList StatusTexts() const { return PanelTextsShown(*m_main->StatusBar); }
    bool Marked(const ui::FlexGrid& grid, int row) const
    {
        const auto state = grid.cellState(row, 0);
        return state && state->backColor == 255;
    }

    std::shared_ptr<ClsControlInfoEn740> m_driver;
};

} // namespace f740_commands_test
