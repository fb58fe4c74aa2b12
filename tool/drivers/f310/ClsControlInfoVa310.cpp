#include "ClsControlInfoVa310.h"

#include "ClsDatabase.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz740Ch.h"
#include "ClsNodeType.h"
#include "CommandDisplay.h"
#include "ControllerDrivers.h"
#include "GridRowWriters.h"
#include "HandKeyStore.h"
#include "ModPublic.h"
#include "RecordViews.h"
#include "Va310EditingTables.h"


namespace
{
constexpr int kMultiKzPoints = 14;
constexpr int kMultiKzImage = 10;

// The one multi-line panel of a 220 controller, kept in the controller's MultiKzs: its points saved
// (every point is written, whatever its state) and its node "多线制" under the controller.
ItemKind ControllerMultiKzKind()
{
    ItemKind k;
    k.table = QStringLiteral("multikzinfo");
    k.save = [](ClsControlInfoDriver& d, SaveProgress& progress) {
        MultiKzCollection& points = d.MultiKzs();
        if (points.Count() == 0)
            return true;
        progress.Start(kMultiKzPoints);
        int count = 0;
        for (const auto& point : points) {
            if (!point || !point->Save())
                return false;
            progress.Show(++count, QStringLiteral(" 多线制:"));
            CommandDisplay::ShowNow();
        }
        progress.End();
        return true;
    };
    k.keepFlags = [](ClsControlInfoDriver& d, FlagSnapshot& flags) {
        for (const auto& point : d.MultiKzs())
            flags.Keep(point.get());
    };
    k.addControllerNodes = [](ClsControlInfoDriver& d, ui::TreeNode* controllerNode) {
        if (ClsControlInfoVa310::HasPeripheralPanels(d.ControllerType()))
            d.AddControllerKindNode(
                controllerNode, QStringLiteral("MULTIKZ"), QStringLiteral("多线制"), kMultiKzImage);
    };
    return k;
}

// The broadcast and telephone panels of loop 1: saved as every family's loop panels are, the status
// naming no loop, with one node per stored panel under the controller, named by the panel's own number
// and kind (the kind of its last point; a panel of another kind gets no node).
ItemKind LoopOnePanelsKind()
{
    ItemKind k = ItemKinds::BroadCastPanelItems(false, false);
    k.addControllerNodes = [](ClsControlInfoDriver& d, ui::TreeNode* controllerNode) {
        if (auto* driver = dynamic_cast<ClsControlInfoVa310*>(&d))
            driver->AddLoopOnePanelNodes(controllerNode);
    };
    return k;
}

std::vector<ItemKind> Va310ItemKinds()
{
    using namespace ItemKinds;
    // The keys are written before the devices: a key changed in the key list binds the device it names
    // and releases the one it named before, and those devices' rows are then written with them. Saved
    // after the devices, a key a device's own save had written (a device writes its bound modified key)
    // would look unchanged and its former device would keep the key's number.
    std::vector<ItemKind> kinds;
    kinds.push_back(HandKeys(FamilyRecords::ForType(ClsControlInfo::kType310)));
    kinds.push_back(Devices());
    kinds.push_back(OneEquationList());
    kinds.push_back(Zones());
    kinds.push_back(Repeaters());
    kinds.push_back(NetNodes());
    kinds.push_back(ControllerMultiKzKind());
    kinds.push_back(LoopOnePanelsKind());
    kinds.push_back(TableOnly("loopinfo"));
    return kinds;
}
} // namespace

ClsControlInfoVa310::ClsControlInfoVa310()
    : ClsControlInfoVa310(kType310)
{
}

ClsControlInfoVa310::ClsControlInfoVa310(int controllerType)
    : ClsControlInfoDriver(controllerType)
{
    SetbSaved(false);
    // A loop pasted onto a 310 controller changes none of its devices; its broadcast and telephone
    // panels are all on the first loop, their type pickers naming types by catalogue name on the 20 only.
    DriverShape shape;
    shape.pastesLoops = false;
    shape.panelsOnLoopOne = true;
    shape.offersBroadCastSelectedCompare = true;
    shape.broadCastPicker = { false, { ClsControlInfo::kType310 } };
    SetShape(std::move(shape));
    SetItemKinds(Va310ItemKinds());
    SetStoredItemRules(StoredRules());
    SetEditing(Va310EditingTables::Editing(), Va310EditingTables::Rows(), Va310EditingTables::EquationRows());
    registerPanes();
    registerCommands();
}

void ClsControlInfoVa310::RegisterDriver()
{
    for (const int type : { kType310, kType310New })
        ControllerDrivers::Register(type, [type] {
            auto driver = std::make_shared<ClsControlInfoVa310>();
            driver->SetControllerType(type);
            return driver;
        });
}

