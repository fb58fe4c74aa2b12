// Where the 740 driver hands panes, toolbar commands and grid events to the family's parts.
#include "BroadCastPanes.h"
#include "ClsControlInfoEn740.h"
#include "En740ControllerCommands.h"
#include "En740DeviceCommands.h"
#include "En740DeviceSave.h"
#include "En740HandKeyCommands.h"
#include "En740LoopCommands.h"
#include "En740MultiKzCommands.h"
#include "En740Views.h"
#include "En740ZoneCommands.h"
#include "EquationCommands.h"

void ClsControlInfoEn740::registerPanes()
{
    using K = PaneKind;
    SetPaneViews({
        { K::Controller, [this](const auto&) { En740Views(*this).ShowControllerPage(); } },
        { K::Zones, [this](const auto&) { En740Views(*this).ShowZoneGrid(); } },
        { K::HandKeys, [this](const auto&) { En740Views(*this).ShowHandKeyGrid(); } },
        { K::Equations, [this](const auto&) { En740Views(*this).ShowEquationPage(); } },
        { K::Devices, [this](const auto& nt) { En740Views(*this).ShowDeviceGrid(nt); } },
        { K::Zone, [this](const auto& nt) { En740Views(*this).ShowZoneDeviceGrid(nt); } },
        { K::MultiKz, [this](const auto&) { En740Views(*this).ShowMultiKzGrid(); } },
        { K::BroadCast, [this](const auto&) { BroadCastPanes(*this).ShowBroadCastGrid(); } },
        { K::Telephone, [this](const auto&) { BroadCastPanes(*this).ShowTelephoneGrid(); } },
    });
    using G = PaneCommandGroup;
    SetPaneCommands({
        { G::HandKeys, [this](PaneToolbar, PaneButton b) { En740HandKeyCommands(*this).Run(b); } },
        { G::MultiKz, [this](PaneToolbar, PaneButton b) { En740MultiKzCommands(*this).Run(b); } },
        { G::LoopBar, [this](PaneToolbar, PaneButton b) { En740LoopCommands(*this).Run(b); } },
        { G::DeviceGrid, [this](PaneToolbar, PaneButton b) { En740DeviceCommands(*this).Run(b); } },
        { G::DeviceSave, [this](PaneToolbar, PaneButton) { En740DeviceSave(*this).Run(); } },
        { G::Controller, [this](PaneToolbar, PaneButton b) { En740ControllerCommands(*this).Run(b); } },
        { G::EquationList, [this](PaneToolbar, PaneButton b) { EquationCommands(*this).Run(b); } },
        { G::EquationEditor, [this](PaneToolbar, PaneButton b) { EquationCommands(*this).Run(b); } },
        { G::Zone, [this](PaneToolbar, PaneButton b) { En740ZoneCommands(*this).Run(b); } },
        { G::BroadCastPanel, [this](PaneToolbar t, PaneButton b) { BroadCastPanes(*this).Run(t, b); } },
    });
}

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

void ClsControlInfoEn740::MenuClick(std::int16_t index)
{
    m_editing.MenuClick(index);
}
