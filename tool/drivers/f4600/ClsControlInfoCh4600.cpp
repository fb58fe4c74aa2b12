#include "ClsControlInfoCh4600.h"

#include "BroadCastPanes.h"
#include "Ch4600ViewRules.h"
#include "ControllerDrivers.h"
#include "ControllerPageView.h"
#include "DeviceGridView.h"
#include "EquationPageView.h"
#include "HandKeyGridView.h"
#include "MultiKzGridView.h"
#include "ZoneGridView.h"

namespace
{
const int kTypes[]
    = { ClsControlInfo::kType4600, ClsControlInfo::kType4600Batch, ClsControlInfo::kType4600New };
} // namespace

ClsControlInfoCh4600::ClsControlInfoCh4600()
    : ClsControlInfoDriver(kType4600)
{
    // One list of equations, and a multi-line save status that names the panel.
    SetItemKinds(StandardItemKinds({ .oneEquationList = true, .multiKzStatusNamesPanel = true }));
    // The loops of the new-standard type hold multi-line and broadcast/telephone panels; every equation
    // is in the one list, its text across Content and contentadd.
    StoredItemRules rules;
    rules.loopPanels = [](int type) {
        const bool panels = HasPeripheralPanels(type);
        return StoredItemRules::LoopPanels { .multiKz = panels, .broadCast = panels };
    };
    rules.equations = StoredItemRules::EquationLists::OneList;
    rules.contentAdd = true;
    SetStoredItemRules(std::move(rules));
    registerPanes();
}

void ClsControlInfoCh4600::RegisterDriver()
{
    for (const int type : kTypes)
        ControllerDrivers::Register(type, [type] {
            auto driver = std::make_shared<ClsControlInfoCh4600>();
            driver->SetControllerType(type);
            return driver;
        });
}

bool ClsControlInfoCh4600::HasPeripheralPanels(int controllerType)
{
    return controllerType == kType4600New;
}

int ClsControlInfoCh4600::TypeOfStoredRow(int code, bool principle) const
{
    return principle ? kType4600New : code;
}

void ClsControlInfoCh4600::LoadController()
{
    ReadChineses();
    if (!LoadControllerRow())
        return;
    // The panel's count of normal equations is read afresh with its totals; the stored one is not kept.
    SetTotalEquNormal(0);
    LoadStoredItems();
}

void ClsControlInfoCh4600::registerPanes()
{
    using K = PaneKind;
    const FamilyViewRules& rules = Ch4600ViewRules::Get();
    SetPaneViews({
        { K::Controller, [this, &rules](const auto&) { ControllerPageView::Show(*this, rules); } },
        { K::Zones, [this](const auto&) { ZoneGridView::Show(*this); } },
        { K::HandKeys, [this, &rules](const auto&) { HandKeyGridView::Show(*this, rules); } },
        { K::Equations, [this, &rules](const auto&) { EquationPageView::Show(*this, rules); } },
        { K::Devices, [this, &rules](const auto& nt) { DeviceGridView::ShowLoop(*this, rules, nt); } },
        { K::Zone, [this, &rules](const auto& nt) { DeviceGridView::ShowZone(*this, rules, nt); } },
        { K::MultiKz, [this, &rules](const auto&) { MultiKzGridView::Show(*this, rules); } },
        { K::BroadCast, [this](const auto&) { BroadCastPanes(*this).ShowBroadCastGrid(); } },
        { K::Telephone, [this](const auto&) { BroadCastPanes(*this).ShowTelephoneGrid(); } },
    });
}
