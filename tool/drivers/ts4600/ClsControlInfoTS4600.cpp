#include "ClsControlInfoTS4600.h"

#include "ClsDevInfo.h"
#include "ControllerCommands.h"
#include "ControllerDrivers.h"
#include "DeviceCommands.h"
#include "DeviceSave.h"
#include "HandKeyCommands.h"
#include "LoopCommands.h"
#include "TS4600CommandRules.h"
#include "WholeDownload.h"
#include "WholeUpload.h"
#include "ZoneCommands.h"
#include "ControllerPageView.h"
#include "DeviceGridView.h"
#include "FrmMsgBox.h"
#include "GridEditor.h"
#include "HandKeyGridView.h"
#include "ModPublic.h"
#include "TS4600EditingTables.h"
#include "TS4600HandKeyPaneEditor.h"
#include "TS4600ViewRules.h"
#include "ZoneGridView.h"

namespace
{
// The tables of the 740 items a TS4600 unit has not (a delete still clears them).
const QStringList kTablesNotHeld { QStringLiteral("multikzinfo"), QStringLiteral("BroadCastinfo") };
const QString kHandKeyTable = QStringLiteral("keyinfo");
// Stored panel numbers a unit's keys may carry: a panel's node number is loop × 10 + panel.
constexpr int kLastPanel = 9;
} // namespace

ClsControlInfoTS4600::ClsControlInfoTS4600()
    : ClsControlInfoDriver(kTypeTS4600)
{
    SetbSaved(false);
    DriverShape shape;
    shape.equationsNode = false;
    shape.copyLoopZones = false;
    shape.saveWord = QStringLiteral("保存");
    shape.keyTypeModulo = 100;
    shape.offersCompare = false;
    shape.offersControllerModify = false;
    shape.offersEquationListDownload = false;
    shape.offersHandKeyTransfers = false;
    SetShape(std::move(shape));
    SetCommandRules(TS4600CommandRules::Get());
    SetItemKinds(ItemKindsOfUnit());
    registerPanes();
    StoredItemRules stored;
    stored.equations = StoredItemRules::EquationLists::None;
    stored.typeKnown = [](int type) { return ClsDevInfo::HighCatalogueEntry(type) != nullptr; };
    stored.lastStoredPanel = kLastPanel;
    SetStoredItemRules(std::move(stored));
    EditingFamily tables = TS4600EditingTables::Editing();
    tables.showZoneGrid = [this] { ZoneGridView::Show(*this, TS4600ViewRules::Get()); };
    m_editing = std::make_unique<FamilyGridEditing>(
        *this, std::move(tables), TS4600EditingTables::Rows(), TS4600EditingTables::EquationRows());
    m_editing->Editor().SetPaneEditor(std::make_unique<TS4600HandKeyPaneEditor>(m_editing->Editor().Context()));
}

void ClsControlInfoTS4600::RegisterDriver()
{
    ControllerDrivers::Register(kTypeTS4600, [] { return std::make_shared<ClsControlInfoTS4600>(); });
}

std::vector<ItemKind> ClsControlInfoTS4600::ItemKindsOfUnit()
{
    std::vector<ItemKind> kinds;
    for (ItemKind& kind : StandardItemKinds()) {
        if (kTablesNotHeld.contains(kind.table)) {
            ItemKind tableOnly;
            tableOnly.table = kind.table;
            kinds.push_back(std::move(tableOnly));
            continue;
        }
        if (kind.table == kHandKeyTable)
            kind.addLoopNodes = nullptr;
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

void ClsControlInfoTS4600::LoadController()
{
    ReadChineses();
    // A unit whose stored items could not all be read is kept as far as it was read, never saved over
    // its rows (its save rewrites the zones from memory): LoadStoredItems marks it so.
    if (LoadControllerRow())
        LoadStoredItems();
}

void ClsControlInfoTS4600::registerPanes()
{
    using K = PaneKind;
    const FamilyViewRules& rules = TS4600ViewRules::Get();
    SetPaneViews({
        { K::Controller, [this, &rules](const auto&) { ControllerPageView::Show(*this, rules); } },
        { K::Zones, [this, &rules](const auto&) { ZoneGridView::Show(*this, rules); } },
        { K::HandKeys, [this, &rules](const auto&) { HandKeyGridView::Show(*this, rules); } },
        { K::Devices, [this, &rules](const auto& nt) { DeviceGridView::ShowLoop(*this, rules, nt); } },
        { K::Zone, [this, &rules](const auto& nt) { DeviceGridView::ShowZone(*this, rules, nt); } },
    });
    // The panes' commands are the base's, with the family's command rules; a unit has no equation,
    // multi-line or broadcast/telephone pane.
    using G = PaneCommandGroup;
    SetPaneCommands({
        { G::HandKeys, [this](PaneToolbar, PaneButton b) { HandKeyCommands(*this, m_editing->Rows()).Run(b); } },
        { G::LoopBar, [this](PaneToolbar, PaneButton b) { LoopCommands(*this, m_editing->Rows()).Run(b); } },
        { G::DeviceGrid,
            [this](PaneToolbar, PaneButton b) { DeviceCommands(*this, m_editing->Rows()).Run(b); } },
        { G::DeviceSave, [this](PaneToolbar, PaneButton) { DeviceSave(*this, m_editing->Rows()).Run(); } },
        { G::Controller,
            [this](PaneToolbar, PaneButton b) {
                ControllerCommands(
                    *this, { [this] { WholeDownload(*this).Run(); }, [this] { WholeUpload(*this).Run(); } })
                    .Run(b);
            } },
        { G::Zone,
            [this](PaneToolbar, PaneButton b) {
                const int before = zones().Count();
                ZoneCommands(*this, m_editing->Rows()).Run(b);
                // A deleted zone leaves the database at the next save: the exit must ask for it.
                if (zones().Count() < before)
                    ModPublic::g_bModified = true;
            } },
    });
}

void ClsControlInfoTS4600::DetailGrid_MouseDown(int button, int shift, ui::Twips x, ui::Twips y)
{
    m_editing->MouseDown(button, shift, x, y);
}

void ClsControlInfoTS4600::DetailGrid_Click()
{
    m_editing->Click();
}

void ClsControlInfoTS4600::DetailGrid_DblClick()
{
    m_editing->DblClick();
}

void ClsControlInfoTS4600::DetailGrid_Scroll()
{
    m_editing->Scroll();
}

void ClsControlInfoTS4600::MenuClick(std::int16_t index)
{
    m_editing->MenuClick(index);
}
