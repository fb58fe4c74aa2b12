// Where the 310 driver hands its panes to the shared view builders, with the family's rules.
#include "BroadCastPanes.h"
#include "ClsControlInfoVa310.h"
#include "ControllerPageView.h"
#include "DeviceGridView.h"
#include "EquationPageView.h"
#include "HandKeyGridView.h"
#include "MultiKzGridView.h"
#include "PeripheralGridView.h"
#include "Va310ViewRules.h"
#include "ZoneGridView.h"

// Registers a drawing function for each kind of pane; nothing is drawn until a pane is asked for.
// Each function passes this controller to a shared view builder, along with the family's view
// rules where the builder takes them. Those rules are a static object, so the reference held by
// the functions stays valid after this method returns. Only the device and zone panes use the
// argument they are called with, since they must know which loop or zone to show.
void ClsControlInfoVa310::registerPanes()
{
    using K = PaneKind;
    const FamilyViewRules& rules = Va310ViewRules::Get();
    SetPaneViews({
        { K::Controller, [this, &rules](const auto&) { ControllerPageView::Show(*this, rules); } },
        { K::Zones, [this, &rules](const auto&) { ZoneGridView::Show(*this, rules); } },
        { K::HandKeys, [this, &rules](const auto&) { HandKeyGridView::Show(*this, rules); } },
        { K::Repeaters, [this](const auto&) { PeripheralGridView::ShowRepeaters(*this); } },
        { K::NetNodes, [this](const auto&) { PeripheralGridView::ShowNetNodes(*this); } },
        { K::Equations, [this, &rules](const auto&) { EquationPageView::Show(*this, rules); } },
        { K::Devices, [this, &rules](const auto& nt) { DeviceGridView::ShowLoop(*this, rules, nt); } },
        { K::Zone, [this, &rules](const auto& nt) { DeviceGridView::ShowZone(*this, rules, nt); } },
        // The one multi-line panel is kept on the controller, at loop 1.
        { K::MultiKz,
            [this, &rules](const auto&) { MultiKzGridView::ShowPanel(*this, rules, MultiKzsRef(), 1); } },
        { K::BroadCast, [this](const auto&) { BroadCastPanes(*this).ShowBroadCastGrid(); } },
        { K::Telephone, [this](const auto&) { BroadCastPanes(*this).ShowTelephoneGrid(); } },
    });
}
