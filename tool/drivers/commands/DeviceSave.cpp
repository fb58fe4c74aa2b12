#include "DeviceSave.h"

#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "CodePairing.h"
#include "CommandDisplay.h"
#include "CommandFrame.h"
#include "DeviceCommands.h"
#include "DeviceDuplicates.h"
#include "DevicePane.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "Prompter.h"

namespace
{
const QString kSaveWord = QStringLiteral("保存");
const QString kKeyLabel = QStringLiteral(" 手动键:");
constexpr int kNew = 1;
constexpr int kModified = 2;
constexpr int kKeysPerPanel = ClsDevInfo::kKeysPerPanel;

bool CompleteBinding(const ClsDevInfo& d)
{
    return d.traycode() != 0 && d.traynum() != 0 && d.trayroad() != 0;
}

// The key a device with a complete binding names (its loop, panel and key number); none when the binding
// is incomplete or names a key the controller does not hold.
ClsKeyInfo* BoundKey(ClsControlInfo& controller, const ClsDevInfo& device)
{
    if (!CompleteBinding(device))
        return nullptr;
    for (const auto& l : controller.loops()) {
        if (!l || l->LoopNumber() != device.trayroad() || l->handkeys().Count() < device.traynum())
            continue;
        const auto* panel = l->handkeys().Item(static_cast<int>(device.traynum()));
        if (!panel || !*panel)
            continue;
        const auto* found = (*panel)->Item(NumberKey(device.traycode()));
        if (found && *found)
            return found->get();
    }
    return nullptr;
}

// Whether a device of the controller, on any loop, is bound to `key`.
bool HeldByADevice(ClsControlInfo& controller, const ClsKeyInfo& key)
{
    for (const auto& l : controller.loops()) {
        if (!l)
            continue;
        for (const auto& d : l->Devices())
            if (d && BoundKey(controller, *d) == &key)
                return true;
    }
    return false;
}

} // namespace

DeviceSave::DeviceSave(ClsControlInfoDriver& driver)
    : m_driver(driver)
{
}

void DeviceSave::Run()
{
    ClsLoopInfo& loop = DevicePane::CurrentLoop();
    ui::FlexGrid& grid = DevicePane::Grid(m_driver);
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        throw CommandFailure(QStringLiteral("没有当前控制器"));

    const FamilyCommandRules& rules = m_driver.CommandRules();
    const bool keysPerPair = rules.saveChecksSharedHandKeys && rules.saveSharedKeysPerPair;
    const DeviceDuplicates::Outcome codes = DeviceDuplicates::Run(
        rules, *controller, loop, grid, DeviceDuplicates::Style::Save, m_driver.m_nCheckAnswer, keysPerPair);
    if (codes.stopped)
        return;
    if (!controller->bSaved().toBool()) {
        controller->Save();
        return;
    }
    if (rules.saveChecksSharedHandKeys && !keysPerPair) {
        const bool answered = rules.saveSharedKeysAsCheck
            ? !DeviceCommands::checkSharedHandKeys(rules, loop, grid).stopped
            : checkHandKeyBindings(*controller, loop, grid);
        if (!answered)
            return;
    }
    saveLoopAndDevices(*controller, loop, rules);
    if (rules.saveWritesPanelKeys) {
        savePanelKeys(loop);
        saveKeysLeftOnOtherLoops(*controller, loop);
    }
    if (rules.saveKeyPass)
        rules.saveKeyPass(m_driver, loop);
    CommandDisplay::Reset();
}

bool DeviceSave::checkHandKeyBindings(ClsControlInfo& controller, ClsLoopInfo& loop, ui::FlexGrid& grid)
{
    const int max = loop.Devices().Count();
    DevicePane::BeginCheckProgress(max);
    int counter = 0;
    for (const auto& a : loop.Devices()) {
        ++counter;
        DevicePane::ShowCheckProgress(counter, max, kKeyLabel);
        if (!a || !CompleteBinding(*a))
            continue;
        for (const auto& other : controller.loops()) {
            for (const auto& b : other->Devices()) {
                if (!b || b == a || (b->LoopNumber() == a->LoopNumber() && b->onecode() == a->onecode()))
                    continue;
                if (!CompleteBinding(*b) || b->traycode() != a->traycode() || b->traynum() != a->traynum()
                    || b->trayroad() != a->trayroad())
                    continue;
                DevicePane::MarkDeviceRow(grid, b->onecode(), b->LoopNumber() == loop.LoopNumber());
                if (!DevicePane::GoOnWithSharedKey(other->LoopNumber(), a->onecode(), b->onecode()))
                    return false;
                // The cleared binding is an edit of B like any other: it is written by the next save.
                b->Settraycode(0);
                b->Settraynum(0);
                b->Settrayroad(0);
                if (b->ModifyFlag() != kNew)
                    b->SetModifyFlag(kModified);
                ModPublic::g_bModified = true;
            }
        }
    }
    return true;
}

void DeviceSave::saveLoopAndDevices(ClsControlInfo& controller, ClsLoopInfo& loop, const FamilyCommandRules& rules)
{
    CommandDisplay::Reset();
    loop.Save();
    // The bar keeps the maximum of the check before (the loop's devices); set it for a family without
    // that check.
    const int max = loop.Devices().Count();
    CommandDisplay::SetProgressMax(max);
    int counter = 0;
    for (const auto& a : loop.Devices()) {
        if (!a)
            continue;
        a->Save();
        ++counter;
        CommandDisplay::SetProgressValue(counter);
        CommandDisplay::SetStatus(
            CommandDisplay::StatusText(kSaveWord, DevicePane::kDeviceLabel, counter, max));
        if (!rules.saveSyncsBoundKeys)
            continue;
        if (CompleteBinding(*a))
            syncBoundKey(controller, *a, rules.saveSyncCopiesDescription);
        else
            releaseKeysOf(controller, *a);
    }
    CommandDisplay::Reset();
}

void DeviceSave::syncBoundKey(ClsControlInfo& controller, const ClsDevInfo& device, bool copyDescription)
{
    // A binding to a key its panel does not hold is passed over: the rest of the save goes on.
    ClsKeyInfo* const key = BoundKey(controller, device);
    if (!key || (key->DeviceNumber() == device.DeviceNumber() && key->Devtype() == device.DeviceType()))
        return;
    key->SetDeviceNumber(device.DeviceNumber());
    key->SetDevtype(device.DeviceType());
    if (copyDescription && key->Description().isEmpty() && !device.Description().isEmpty())
        key->SetDescription(device.Description());
    EditedRecords::MarkModified(*key);
    key->Save();
}

void DeviceSave::releaseKeysOf(ClsControlInfo& controller, const ClsDevInfo& device)
{
    for (const auto& l : controller.loops()) {
        if (!l)
            continue;
        for (const auto& panel : l->handkeys()) {
            if (!panel)
                continue;
            for (const auto& key : *panel) {
                // A device at the free code names no key.
                if (!key || !CodePairing::Binds(device.DeviceNumber(), key->DeviceNumber())
                    || key->Devtype() != device.DeviceType())
                    continue;
                // Another device of the same code and type that is bound to the key keeps it.
                if (HeldByADevice(controller, *key))
                    continue;
                // Freed as a key never given a device: a panel is sent the same for both.
                key->Release(ClsKeyInfo::kNeverUsedDevtype);
                if (key->ModifyFlag() != kNew) {
                    EditedRecords::MarkModified(*key);
                    key->Save();
                }
            }
        }
    }
}

void DeviceSave::savePanelKeys(ClsLoopInfo& loop)
{
    int position = 0;
    for (const auto& panel : loop.handkeys()) {
        ++position;
        if (!panel)
            continue;
        CommandDisplay::SetProgressMax(kKeysPerPanel);
        int counter = 0;
        for (const auto& key : *panel) {
            if (key)
                key->Save();
            ++counter;
            CommandDisplay::SetProgressValue(counter);
            CommandDisplay::SetStatus(CommandDisplay::StatusText(kSaveWord, kKeyLabel, counter, kKeysPerPanel,
                QStringLiteral(" 在手动盘 ") + QString::number(position) + QStringLiteral(" 在回路 ")
                    + QString::number(loop.LoopNumber())));
            CommandDisplay::DoEvents();
        }
    }
}

void DeviceSave::saveKeysLeftOnOtherLoops(ClsControlInfo& controller, ClsLoopInfo& loop)
{
    const auto namedDeviceOfLoop = [&loop](const ClsKeyInfo::Binding& former) {
        for (const auto& device : loop.Devices())
            if (device && CodePairing::Binds(device->DeviceNumber(), former.deviceNumber))
                return true;
        return false;
    };
    for (const auto& other : controller.loops()) {
        if (!other || other.get() == &loop)
            continue;
        for (const auto& panel : other->handkeys()) {
            if (!panel)
                continue;
            for (const auto& key : *panel) {
                if (!key || key->ModifyFlag() == RecordState::kUnchanged || key->ModifyFlag() == kNew)
                    continue;
                if (const std::optional<ClsKeyInfo::Binding>& former = key->FormerBinding();
                    former && namedDeviceOfLoop(*former))
                    key->Save();
            }
        }
    }
}
