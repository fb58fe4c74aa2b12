/*
 * Sets up the shared controller driver for the 4600 family and hands its events on. The
 * constructor gives the base class the family's tables and rules and registers a handler for each
 * pane and command group; little is decided here afterwards. RegisterDriver supplies a factory per
 * controller type, and since the type is set only after construction, whatever depends on it is
 * worked out when asked. Grid and menu events go to the one editing object the driver owns.
 */
#include "ClsControlInfoCh4600.h"

#include "BroadCastPanes.h"
#include "Ch4600CommandRules.h"
#include "Ch4600EditingTables.h"
#include "Ch4600ViewRules.h"
#include "ControllerCommands.h"
#include "ControllerDrivers.h"
#include "ControllerPageView.h"
#include "DeviceCommands.h"
#include "DeviceGridView.h"
#include "DeviceSave.h"
#include "EquationCommands.h"
#include "EquationPageView.h"
#include "GridEditor.h"
#include "HandKeyCommands.h"
#include "HandKeyGridView.h"
#include "LoopCommands.h"
#include "MultiKzCommands.h"
#include "MultiKzGridView.h"
#include "WholeDownload.h"
#include "WholeUpload.h"
#include "ZoneCommands.h"
#include "ZoneGridView.h"

namespace
{
const int kTypes[]
    = { ClsControlInfo::kType4600, ClsControlInfo::kType4600Batch, ClsControlInfo::kType4600New };
} // namespace

// The handlers stored here and in registerPanes capture `this`, so they work on this very object
// and must not outlive it.
ClsControlInfoCh4600::ClsControlInfoCh4600()
    : ClsControlInfoDriver(kType4600)
{
    EditingFamily tables = Ch4600EditingTables::Editing();
    // Has to be set before the tables are moved into the editing object below; a later change to
    // `tables` would not reach it.
    tables.showZoneGrid = [this] { ZoneGridView::Show(*this, Ch4600ViewRules::Get()); };
    m_editing = std::make_unique<FamilyGridEditing>(
        *this, std::move(tables), Ch4600EditingTables::Rows(), Ch4600EditingTables::EquationRows());
    DriverShape shape;
    shape.loadingLine = false;
    shape.offersCompare = false;
    shape.offersBroadCastSelectedCompare = true;
    // The same pair as oldStandardOn190 in Ch4600ViewRules, which the other pickers use; keep the
    // two alike.
    shape.broadCastPicker = { false, { ClsControlInfo::kType4600 } };
    shape.offersControllerModify = false;
    shape.offersEquationListDownload = false;
    SetShape(std::move(shape));
    SetCommandRules(Ch4600CommandRules::Get());
    // One list of equations, and a multi-line save status that names the panel.
    SetItemKinds(StandardItemKinds({ .oneEquationList = true, .multiKzStatusNamesPanel = true }));
    // The loops of the new-standard type hold multi-line and broadcast/telephone panels; every equation
    // is in the one list, its text across Content and contentadd.
    StoredItemRules rules;
    // Goes by the type passed in, not by the driver's own, which is still kType4600 at this point:
    // kType4600New gives both kinds of panels, the other two types neither.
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
            // Each call makes a new driver, built as kType4600 and then given its real type.
            // `type` is captured by value because the loop variable is gone by the time the
            // factory runs.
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
    // The flag outweighs the code: a row stored as kType4600 with `principle` set loads as
    // kType4600New, and without it the code is kept as it is.
    return principle ? kType4600New : code;
}

void ClsControlInfoCh4600::LoadController()
{
    // The order matters: without a controller row nothing further is loaded, and the count is
    // zeroed only after the row is in, so that the stored value cannot come back over the zero.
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
    // The handlers keep a reference to these rules after this function has returned; that holds
    // because Get() returns a static object.
    const FamilyViewRules& rules = Ch4600ViewRules::Get();
    SetPaneViews({
        { K::Controller, [this, &rules](const auto&) { ControllerPageView::Show(*this, rules); } },
        { K::Zones, [this, &rules](const auto&) { ZoneGridView::Show(*this, rules); } },
        { K::HandKeys, [this, &rules](const auto&) { HandKeyGridView::Show(*this, rules); } },
        { K::Equations, [this, &rules](const auto&) { EquationPageView::Show(*this, rules); } },
        { K::Devices, [this, &rules](const auto& nt) { DeviceGridView::ShowLoop(*this, rules, nt); } },
        { K::Zone, [this, &rules](const auto& nt) { DeviceGridView::ShowZone(*this, rules, nt); } },
        { K::MultiKz, [this, &rules](const auto&) { MultiKzGridView::Show(*this, rules); } },
        { K::BroadCast, [this](const auto&) { BroadCastPanes(*this).ShowBroadCastGrid(); } },
        { K::Telephone, [this](const auto&) { BroadCastPanes(*this).ShowTelephoneGrid(); } },
    });
    using G = PaneCommandGroup;
    // Each press builds its command object anew and drops it after Run, so nothing kept in such an
    // object lasts to the next press; lasting state belongs in the driver.
    SetPaneCommands({
        { G::HandKeys, [this](PaneToolbar, PaneButton b) { HandKeyCommands(*this, Rows()).Run(b); } },
        { G::MultiKz, [this](PaneToolbar, PaneButton b) { MultiKzCommands(*this, Rows()).Run(b); } },
        { G::LoopBar, [this](PaneToolbar, PaneButton b) { LoopCommands(*this, Rows()).Run(b); } },
        { G::DeviceGrid, [this](PaneToolbar, PaneButton b) { DeviceCommands(*this, Rows()).Run(b); } },
        { G::DeviceSave, [this](PaneToolbar, PaneButton) { DeviceSave(*this, Rows()).Run(); } },
        { G::Controller,
            [this](PaneToolbar, PaneButton b) {
                // The two transfers are passed as callables, so a WholeDownload or WholeUpload is
                // built only when its callable is run.
                ControllerCommands(
                    *this, { [this] { WholeDownload(*this).Run(); }, [this] { WholeUpload(*this).Run(); } })
                    .Run(b);
            } },
        { G::EquationList, [this](PaneToolbar, PaneButton b) { EquationCommands(*this).Run(b); } },
        { G::EquationEditor, [this](PaneToolbar, PaneButton b) { EquationCommands(*this).Run(b); } },
        { G::Zone, [this](PaneToolbar, PaneButton b) { ZoneCommands(*this, Rows()).Run(b); } },
        { G::BroadCastPanel, [this](PaneToolbar t, PaneButton b) { BroadCastPanes(*this).Run(t, b); } },
    });
}

void ClsControlInfoCh4600::DetailGrid_MouseDown(int button, int shift, ui::Twips x, ui::Twips y)
{
    // m_editing is created in the constructor, so this and the handlers below use it without a
    // null test.
    m_editing->MouseDown(button, shift, x, y);
}

void ClsControlInfoCh4600::DetailGrid_Click()
{
    m_editing->Click();
}

void ClsControlInfoCh4600::DetailGrid_DblClick()
{
    m_editing->DblClick();
}

void ClsControlInfoCh4600::DetailGrid_Scroll()
{
    m_editing->Scroll();
}

void ClsControlInfoCh4600::MenuClick(std::int16_t index)
{
    m_editing->MenuClick(index);
}
