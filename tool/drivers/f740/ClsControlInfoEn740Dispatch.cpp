// Where the 740 driver hands panes, toolbar commands and grid events to the shared commands and the
// family's own parts.
#include "BroadCastPanes.h"
#include "ClsControlInfoEn740.h"
#include "ControllerCommands.h"
#include "DeviceCommands.h"
#include "DeviceSave.h"
#include "EquationCommands.h"
#include "En740Views.h"
#include "HandKeyCommands.h"
#include "LoopCommands.h"
#include "MultiKzCommands.h"
#include "WholeDownload.h"
#include "WholeUpload.h"
#include "ZoneCommands.h"

// Called from the constructor. Each entry captures this driver and builds its view or command
// object afresh for every call, so nothing kept in those objects survives to the next one; what
// has to last lives in the driver or in m_editing.
void ClsControlInfoEn740::registerPanes()
{
    using K = PaneKind;
    // Only the device pane and the single-zone pane hand their argument on to the view; the others
    // draw from the driver alone.
    SetPaneViews({
        { K::Controller, [this](const auto&) { En740Views(*this).ShowControllerPage(); } },
        { K::Zones, [this](const auto&) { En740Views(*this).ShowZoneGrid(); } },
        { K::HandKeys, [this](const auto&) { En740Views(*this).ShowHandKeyGrid(); } },
        { K::Equations, [this](const auto&) { En740Views(*this).ShowEquationPage(); } },
        { K::Devices, [this](const auto& nt) { En740Views(*this).ShowDeviceGrid(nt); } },
        { K::Zone, [this](const auto& nt) { En740Views(*this).ShowZoneDeviceGrid(nt); } },
        { K::MultiKz, [this](const auto&) { En740Views(*this).ShowMultiKzGrid(); } },
        { K::BroadCast,
            [this](const auto&) {
                // The point columns come from the grid editing's own row writers, so the grid is
                // drawn with the same column numbers the editing uses.
                BroadCastPanes(*this, m_editing.Rows().Columns().points).ShowBroadCastGrid();
            } },
        { K::Telephone,
            [this](const auto&) {
                BroadCastPanes(*this, m_editing.Rows().Columns().points).ShowTelephoneGrid();
            } },
    });
    using G = PaneCommandGroup;
    // The button is enough for nearly all groups. The broadcast group also needs the toolbar, and
    // the device save ignores both because it has a single action.
    SetPaneCommands({
        { G::HandKeys,
            [this](PaneToolbar, PaneButton b) { HandKeyCommands(*this, m_editing.Rows()).Run(b); } },
        { G::MultiKz,
            [this](PaneToolbar, PaneButton b) { MultiKzCommands(*this, m_editing.Rows()).Run(b); } },
        { G::LoopBar, [this](PaneToolbar, PaneButton b) { LoopCommands(*this, m_editing.Rows()).Run(b); } },
        { G::DeviceGrid,
            [this](PaneToolbar, PaneButton b) { DeviceCommands(*this, m_editing.Rows()).Run(b); } },
        { G::DeviceSave, [this](PaneToolbar, PaneButton) { DeviceSave(*this, m_editing.Rows()).Run(); } },
        { G::Controller,
            [this](PaneToolbar, PaneButton b) {
                // The two actions are filled in by position, the whole download first and the
                // whole upload second, so this order has to match what ControllerCommands expects.
                ControllerCommands(*this,
                    { [this] { WholeDownload(*this).Run(); },
                        [this] { WholeUpload(*this).Run(); } })
                    .Run(b);
            } },
        { G::EquationList, [this](PaneToolbar, PaneButton b) { EquationCommands(*this).Run(b); } },
        { G::EquationEditor, [this](PaneToolbar, PaneButton b) { EquationCommands(*this).Run(b); } },
        { G::Zone, [this](PaneToolbar, PaneButton b) { ZoneCommands(*this, m_editing.Rows()).Run(b); } },
        { G::BroadCastPanel,
            [this](PaneToolbar t, PaneButton b) {
                BroadCastPanes(*this, m_editing.Rows().Columns().points).Run(t, b);
            } },
    });
}

// This handler and the three after it must reach the same m_editing object, because a click,
// double-click or scroll is handled with the state left by earlier events.
void ClsControlInfoEn740::DetailGrid_MouseDown(int button, int shift, ui::Twips x, ui::Twips y)
{
    m_editing.MouseDown(button, shift, x, y);
}

void ClsControlInfoEn740::DetailGrid_Click()
{
    m_editing.Click();
}

void ClsControlInfoEn740::DetailGrid_DblClick()
{
    m_editing.DblClick();
}

void ClsControlInfoEn740::DetailGrid_Scroll()
{
    m_editing.Scroll();
}

// The menu index is passed on unchanged, so its meaning is settled in the grid editing and not
// here.
void ClsControlInfoEn740::MenuClick(std::int16_t index)
{
    m_editing.MenuClick(index);
}
