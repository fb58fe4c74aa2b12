#include "HandKeyStore.h"

#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "CommandDisplay.h"
#include "HandKeyBinding.h"
#include "ModPublic.h"
#include "PanelAddress.h"
#include "PanelContext.h"
#include "RecordViews.h"

namespace
{
// Hand-key panels under each loop.
class PanelsPerLoop final : public HandKeyStore
{
public:
    ItemKind Kind() const override { return ItemKinds::HandKeyPanelItems(); }

    // A new controller has no panel: the loop menu adds them.
    void AddNewControllerKeys(ClsControlInfoDriver&) const override { }

    // The panel the node names (loop x 10 + position); its loop becomes the current loop. A panel
    // that is gone gives an empty list.
    std::shared_ptr<KeyCollection> PaneKeys(ClsControlInfoDriver& driver, int nodeNumber) const override
    {
        const PanelAddress address = PanelAddress::FromNodeNumber(nodeNumber);
        std::shared_ptr<KeyPanel> panel;
        for (const auto& loop : driver.loops()) {
            if (!loop || loop->LoopNumber() != address.loopNumber)
                continue;
            ModPublic::g_curLoop = loop;
            if (const std::shared_ptr<KeyPanel>* found = loop->handkeys().Item(address.position))
                panel = *found;
            break;
        }
        if (!panel)
            panel = std::make_shared<KeyPanel>();
        driver.Sethandkeys(panel);
        return panel;
    }
};

// One flat list of keys owned by the controller.
class FlatList final : public HandKeyStore
{
public:
    static constexpr int kHandKeysImage = 10;

    ItemKind Kind() const override
    {
        ItemKind k;
        k.table = QStringLiteral("keyinfo");
        // Every key as it is: the binding acts changed both ends in memory, and the devices were written
        // before.
        k.save = [](ClsControlInfoDriver& d, SaveProgress& progress) {
            KeyCollection& keys = d.handkeys();
            const FamilyCommandRules& rules = d.CommandRules();
            const auto* first = d.loops().Item(1);
            progress.Start(keys.Count());
            int count = 0;
            for (const auto& key : keys) {
                if (!key || !key->Save())
                    return false;
                progress.Show(++count, QStringLiteral(" 手动键:"));
                CommandDisplay::ShowNow();
            }
            progress.End();
            if (rules.wholeSaveRunsKeyPass && rules.saveKeyPass && first && *first)
                rules.saveKeyPass(d, **first);
            return true;
        };
        k.keepFlags = [](ClsControlInfoDriver& d, FlagSnapshot& flags) {
            for (const auto& key : d.handkeys())
                flags.Keep(key.get());
        };
        k.addControllerNodes = [](ClsControlInfoDriver& d, ui::TreeNode* controllerNode) {
            d.AddControllerKindNode(
                controllerNode, NodeKind::HandKeys, QStringLiteral("手动盘"), kHandKeysImage);
        };
        return k;
    }

    void AddNewControllerKeys(ClsControlInfoDriver& driver) const override
    {
        driver.Records().AddNewControllerHandKeys(driver);
    }

    std::shared_ptr<KeyCollection> PaneKeys(ClsControlInfoDriver& driver, int) const override
    {
        return driver.handkeysRef();
    }
};
} // namespace

bool HandKeyStore::SaveBoundKey(ClsControlInfoDriver& driver, ClsDevInfo& device)
{
    // Every binding act changed both ends in memory and marked them: the key the device names is written
    // where it changed. The save changes no binding itself, so a key two stored devices name (an older
    // file) keeps the device it names, and the device check names the other.
    // A device the user changed since it was stored, or one naming a key never written (its panel is
    // written whole): its key takes its code, type and address, unless another device is bound to that key.
    HandKeyBinding keeper(driver);
    keeper.CarryForSave(device);
    const std::shared_ptr<ClsKeyInfo> key = keeper.KeyNamedBy(device);
    return !key || key->ModifyFlag() == RecordState::kUnchanged || key->Save();
}

const HandKeyStore& HandKeyStore::Of(FamilyRecords::HandKeyStorage storage)
{
    static const PanelsPerLoop panels;
    static const FlatList flat;
    if (storage == FamilyRecords::HandKeyStorage::FlatList)
        return flat;
    return panels;
}
