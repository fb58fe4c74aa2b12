/*
 * Turns a toolbar name and a button key into a branch and runs that branch's command object inside
 * CommandFrame. The route table alone decides which pairs are accepted; a pair it does not list
 * becomes Branch::None, and the frame runs with nothing to do. Command objects are built for each
 * click, so they carry nothing over to the next.
 */
#include "En740Commands.h"

#include "ClsControlInfoEn740.h"
#include "CommandFrame.h"
#include "En740ControllerCommands.h"
#include "En740DeviceCommands.h"
#include "En740DeviceSave.h"
#include "En740EquationCommands.h"
#include "En740HandKeyCommands.h"
#include "En740LoopCommands.h"
#include "En740MultiKzCommands.h"
#include "En740ZoneCommands.h"

#include <array>

namespace
{
// The most keys one branch takes.
constexpr std::size_t kMaxKeys = 9;

// Only the incoming names are folded, so table entries must be written with the toolbar in upper
// case and the keys in lower case, or they never match. The multi-line row fills all nine places;
// a tenth key there needs a larger kMaxKeys.
struct Route {
    const char* toolbar; // compared upper-cased
    std::array<const char*, kMaxKeys> keys; // compared lower-cased; unused places are null
    En740Commands::Branch branch;
};

// The branches in the order they are tested.
const std::array<Route, 12> kRoutes { {
    { "TLBHANDKEYDETAIL",
        { "delete", "download", "upload", "compareall", "downloadall", "uploadall", "save", "refresh" },
        En740Commands::Branch::HandKey },
    { "TLBMULTIKZDETAIL",
        { "delete", "check", "download", "upload", "compareall", "downloadall", "uploadall", "save",
            "refresh" },
        En740Commands::Branch::MultiKz },
    { "TLBDEVICESINFOR", { "modify", "delete" }, En740Commands::Branch::LoopBar },
    { "TLBDEVICESDETAIL",
        { "check", "download", "upload", "compareall", "downloadall", "uploadall", "refresh" },
        En740Commands::Branch::DeviceGrid },
    { "TLBDEVICESDETAIL", { "save" }, En740Commands::Branch::DeviceSave },
    { "TLBCONTROLLERINFOR", { "modify", "delete", "save" }, En740Commands::Branch::Controller },
    { "TLBCONTROLLERINFOR", { "download" }, En740Commands::Branch::Controller },
    { "TLBCONTROLLERINFOR", { "upload" }, En740Commands::Branch::Controller },
    { "TLBEQUATIONDETAIL", { "download", "upload", "compareall", "downloadall", "uploadall", "refresh" },
        En740Commands::Branch::EquationList },
    { "TLBEQUATIONDETAIL", { "delete", "save" }, En740Commands::Branch::EquationList },
    { "TLBEQUATIONINFOR", { "new equ", "insertdevice", "deletedevice", "add", "modify" },
        En740Commands::Branch::EquationEditor },
    { "TLBZONEDETAIL", { "new", "add", "save", "refresh", "delete" }, En740Commands::Branch::Zone },
} };
} // namespace

En740Commands::En740Commands(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

En740Commands::Branch En740Commands::BranchOf(const QString& buttonKey, const QString& strType)
{
    const QString toolbar = strType.toUpper();
    const QString key = buttonKey.toLower();
    // A toolbar may own several rows, so a row without the key does not end the search. "Save" on
    // "TLBDEVICESDETAIL" passes the DeviceGrid row, which has no "save", and is found in the next
    // one as DeviceSave.
    for (const Route& route : kRoutes) {
        if (toolbar != QLatin1String(route.toolbar))
            continue;
        // The null test skips unused places, which would otherwise compare equal to an empty key.
        for (const char* k : route.keys)
            if (k && key == QLatin1String(k))
                return route.branch;
    }
    return Branch::None;
}

void En740Commands::TLBButtonClick(const QString& buttonKey, const QString& strType)
{
    const Branch branch = BranchOf(buttonKey, strType);
    // Lowered again because BranchOf returns only the branch, and the command objects are given
    // the key in lower case.
    const QString key = buttonKey.toLower();
    CommandFrame::Run(m_driver, [&] { dispatch(branch, key); });
}

void En740Commands::dispatch(Branch branch, const QString& key)
{
    // There is no default case, so a new branch does nothing until it gets its own case here.
    switch (branch) {
    case Branch::None:
        break;
    case Branch::HandKey:
        En740HandKeyCommands(m_driver).Run(key);
        break;
    case Branch::MultiKz:
        En740MultiKzCommands(m_driver).Run(key);
        break;
    case Branch::LoopBar:
        En740LoopCommands(m_driver).Run(key);
        break;
    case Branch::DeviceGrid:
        En740DeviceCommands(m_driver).Run(key);
        break;
    case Branch::DeviceSave:
        // Takes no key, since "save" is the only one routed to this branch.
        En740DeviceSave(m_driver).Run();
        break;
    // Three table rows end here; the key tells Run which command was meant.
    case Branch::Controller:
        En740ControllerCommands(m_driver).Run(key);
        break;
    // List and editor share one command class and the toolbar is not passed on. This works because
    // their routes have no key in common, which a new key must preserve.
    case Branch::EquationList:
    case Branch::EquationEditor:
        En740EquationCommands(m_driver).Run(key);
        break;
    case Branch::Zone:
        En740ZoneCommands(m_driver).Run(key);
        break;
    }
}
