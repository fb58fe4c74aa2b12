#include "ClsControlInfoNB4600.h"

#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "ControllerCommands.h"
#include "ControllerDrivers.h"
#include "ControllerPageView.h"
#include "DeviceCommands.h"
#include "DeviceGridView.h"
#include "DeviceSave.h"
#include "EquationCommands.h"
#include "EquationPageView.h"
#include "HandKeyCommands.h"
#include "HandKeyGridView.h"
#include "LoopCommands.h"
#include "ModPublic.h"
#include "NB4600CommandRules.h"
#include "NB4600EditingTables.h"
#include "NB4600ViewRules.h"
#include "PeripheralCommands.h"
#include "PeripheralGridView.h"
#include "WholeDownload.h"
#include "WholeUpload.h"
#include "ZoneCommands.h"
#include "ZoneGridView.h"

namespace
{
constexpr int kFirstGasType = 201;
constexpr int kLastGasType = 299;
} // namespace

ClsControlInfoNB4600::ClsControlInfoNB4600()
    : ClsControlInfoVa310(kTypeNB4600)
{
    // The 310's frame (a pasted loop changes nothing) with the gas controller's own words and buttons.
    DriverShape shape = Shape();
    shape.saveWord = QStringLiteral("保存");
    shape.offersCompare = false;
    shape.offersEquationListDownload = false;
    SetShape(std::move(shape));
    SetCommandRules(NB4600CommandRules::Get());
    // Every type of the gas range is the controller's own (named by the gas catalogue when it has the
    // type): only a type outside it is reported at loading.
    StoredItemRules stored = StoredRules();
    stored.typeKnown = [](int type) { return type >= kFirstGasType && type <= kLastGasType; };
    SetStoredItemRules(std::move(stored));
    EditingFamily tables = NB4600EditingTables::Editing();
    tables.showZoneGrid = [this] { ZoneGridView::Show(*this, NB4600ViewRules::Get()); };
    SetEditing(std::move(tables), NB4600EditingTables::Rows(), NB4600EditingTables::EquationRows());
    registerPanes();
    registerCommands();
}

void ClsControlInfoNB4600::RegisterDriver()
{
    ControllerDrivers::Register(kTypeNB4600, [] { return std::make_shared<ClsControlInfoNB4600>(); });
}

std::shared_ptr<ClsNodeType> ClsControlInfoNB4600::FirstLoopNode()
{
    const std::shared_ptr<ClsLoopInfo>* first = loops().Item(1);
    if (!first || !*first)
        return nullptr;
    auto node = std::make_shared<ClsNodeType>();
    node->nodetype = QStringLiteral("LOOP");
    node->controller = shared_from_this();
    node->number = static_cast<std::int16_t>((*first)->LoopNumber());
    return node;
}

void ClsControlInfoNB4600::registerPanes()
{
    using K = PaneKind;
    const FamilyViewRules& rules = NB4600ViewRules::Get();
    // No multi-line, broadcast or telephone pane: those kinds show nothing.
    SetPaneViews({
        { K::Controller, [this, &rules](const auto&) { ControllerPageView::Show(*this, rules); } },
        { K::Zones, [this, &rules](const auto&) { ZoneGridView::Show(*this, rules); } },
        { K::HandKeys, [this, &rules](const auto&) { HandKeyGridView::Show(*this, rules); } },
        { K::Repeaters, [this](const auto&) { PeripheralGridView::ShowRepeaters(*this); } },
        { K::NetNodes, [this](const auto&) { PeripheralGridView::ShowNetNodes(*this); } },
        { K::Equations, [this, &rules](const auto&) { EquationPageView::Show(*this, rules); } },
        // Every loop node shows the controller's first loop.
        { K::Devices, [this, &rules](const auto&) { DeviceGridView::ShowLoop(*this, rules, FirstLoopNode()); } },
        { K::Zone, [this, &rules](const auto& nt) { DeviceGridView::ShowZone(*this, rules, nt); } },
    });
}

void ClsControlInfoNB4600::registerCommands()
{
    using G = PaneCommandGroup;
    SetPaneCommands({
        { G::Repeaters,
            [this](PaneToolbar, PaneButton b) { PeripheralCommands(*this, PeripheralCommands::Kind::Repeaters).Run(b); } },
        { G::NetNodes,
            [this](PaneToolbar, PaneButton b) { PeripheralCommands(*this, PeripheralCommands::Kind::NetNodes).Run(b); } },
        // The key list is fixed: "add" and "delete" (hidden; the key menu passes "delete") do nothing.
        { G::HandKeys,
            [this](PaneToolbar, PaneButton b) {
                if (b != PaneButton::Add && b != PaneButton::Delete)
                    HandKeyCommands(*this, RowWriters()).Run(b);
            } },
        // The loop bar only renames: its "delete" (hidden; the loop menu passes it) does nothing.
        { G::LoopBar,
            [this](PaneToolbar, PaneButton b) {
                if (b != PaneButton::Delete)
                    LoopCommands(*this, RowWriters()).Run(b);
            } },
        { G::DeviceGrid,
            [this](PaneToolbar, PaneButton b) { DeviceCommands(*this, RowWriters()).Run(b); } },
        { G::DeviceSave, [this](PaneToolbar, PaneButton) { DeviceSave(*this, RowWriters()).Run(); } },
        { G::Controller,
            [this](PaneToolbar, PaneButton b) {
                ControllerCommands(
                    *this, { [this] { WholeDownload(*this).Run(); }, [this] { WholeUpload(*this).Run(); } })
                    .Run(b);
            } },
        { G::EquationList, [this](PaneToolbar, PaneButton b) { EquationCommands(*this).Run(b); } },
        { G::EquationEditor, [this](PaneToolbar, PaneButton b) { EquationCommands(*this).Run(b); } },
        { G::Zone,
            [this](PaneToolbar, PaneButton b) {
                const int before = zones().Count();
                ZoneCommands(*this, RowWriters()).Run(b);
                // A deleted zone leaves the database at the next save: the exit must ask for it.
                if (zones().Count() < before)
                    ModPublic::g_bModified = true;
            } },
    });
}
