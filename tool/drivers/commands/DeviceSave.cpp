#include "DeviceSave.h"

#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "CommandDisplay.h"
#include "CommandFrame.h"
#include "DeviceCommands.h"
#include "DeviceDuplicates.h"
#include "DevicePane.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "GridRowWriters.h"
#include "HandKeyBinding.h"
#include "KeyBindings.h"
#include "LoopDeviceRows.h"
#include "ModPublic.h"
#include "Prompter.h"
#include "SaveTransaction.h"
#include "UnstoredLoops.h"

#include <algorithm>
#include <utility>

namespace
{
const QString kSaveWord = QStringLiteral("保存");
const QString kKeyLabel = QStringLiteral(" 手动键:");
constexpr int kNew = 1;
constexpr int kModified = 2;
constexpr int kKeysPerPanel = ClsDevInfo::kKeysPerPanel;

// Runs `each` on every hand-key panel of the controller, loop by loop.
template <typename Each>
void ForEachPanel(ClsControlInfo& controller, Each each)
{
    for (const auto& l : controller.loops()) {
        if (!l)
            continue;
        for (const auto& panel : l->handkeys())
            if (panel)
                each(*panel);
    }
}

// A key the device left: its binding, and the description the act emptied (its other edits are its own
// pane's to save).
void SaveIfChanged(ClsKeyInfo* key)
{
    if (key)
        key->SaveBinding();
}

} // namespace

DeviceSave::DeviceSave(ClsControlInfoDriver& driver, const GridRowWriters& rows)
    : m_driver(driver)
    , m_rows(rows)
{
}

void DeviceSave::Run()
{
    ClsLoopInfo& loop = DevicePane::CurrentLoop();
    ui::FlexGrid& grid = DevicePane::Grid(m_driver);
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        throw CommandFailure(QStringLiteral("没有当前控制器"));

    m_clearedElsewhere.clear();
    const FamilyCommandRules& rules = m_driver.CommandRules();
    const bool keysPerPair = rules.saveChecksSharedHandKeys && rules.saveSharedKeysPerPair;
    const DeviceDuplicates::Outcome codes = DeviceDuplicates::Run(
        rules, *controller, loop, grid, m_rows, DeviceDuplicates::Style::Save, m_driver.m_nCheckAnswer, keysPerPair);
    if (codes.stopped)
        return;
    if (!controller->bSaved().toBool()) {
        controller->Save();
        return;
    }
    if (rules.saveChecksSharedHandKeys && !keysPerPair) {
        const bool answered = rules.saveSharedKeysAsCheck
            ? !DeviceCommands::checkSharedHandKeys(rules, loop, grid, m_rows).stopped
            : checkHandKeyBindings(*controller, loop, grid);
        if (!answered)
            return;
    }
    // The loop, its devices, the keys they bind or free and the other loops' bindings in one
    // transaction: a save that fails anywhere stores none of it, and the records are put back as the
    // user left them, so that the next save does the whole work again.
    SaveTransaction save;
    if (!save.Began()) {
        CommandDisplay::Reset();
        return;
    }
    save.Kept().KeepController(*controller);
    const KeyBindings::StoredEnds stored = KeyBindings::ReadStoredEnds(*controller);
    // The keys the loop's devices were stored bound to and have left, read before the devices are written.
    const std::vector<std::shared_ptr<ClsKeyInfo>> left = keysLeft(*controller, loop);
    // The loop's row and its devices, a zone made since the last save that a device written names first.
    LoopDeviceRows(m_driver, save.Kept()).Write(loop);
    // A panel never stored is written whole below: every device bound to one of its keys, of this loop or
    // another, edited or not, is carried to its key first, so that no key row is written blank under it.
    HandKeyBinding(*controller).CarryToUnwrittenKeys();
    for (const auto& key : left)
        SaveIfChanged(key.get());
    if (rules.saveWritesPanelKeys) {
        savePanelKeys(loop);
        writeClearedBindings(*controller, loop);
    }
    if (rules.saveSyncsBoundKeys)
        completeNewPanels(*controller, loop);
    if (rules.saveKeyPass)
        rules.saveKeyPass(m_driver, loop);
    // The other ends of every binding written here: a key of another loop this save freed or gave a device,
    // a device of another loop bound to a key written here. A loop never stored that a row written here lies
    // on or names (a panel of a new loop a device is bound to) is stored with them.
    std::vector<std::shared_ptr<ClsDevInfo>> written;
    for (const auto& device : loop.Devices())
        if (device)
            written.push_back(device);
    save.End(KeyBindings::WriteOtherEnds(*controller, stored, {}, written)
        && UnstoredLoops::StoreNamed(m_driver, save.Kept()));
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
        if (!a || !KeyBindings::Complete(*a))
            continue;
        for (const auto& other : controller.loops()) {
            for (const auto& b : other->Devices()) {
                if (!b || b == a || (b->LoopNumber() == a->LoopNumber() && b->onecode() == a->onecode()))
                    continue;
                if (!KeyBindings::Complete(*b) || b->traycode() != a->traycode() || b->traynum() != a->traynum()
                    || b->trayroad() != a->trayroad())
                    continue;
                // The device the key names keeps it: the grid gives the key to the device last bound to
                // it, so the user's last binding wins; the other device's binding is cleared.
                HandKeyBinding keeper(controller);
                const std::shared_ptr<ClsKeyInfo> key = keeper.KeyNamedBy(*a);
                const bool keepB = key && keeper.KeyNames(*key, *b) && !keeper.KeyNames(*key, *a);
                const std::shared_ptr<ClsDevInfo>& cleared = keepB ? a : b;
                const std::shared_ptr<ClsDevInfo>& kept = keepB ? b : a;
                DevicePane::MarkDeviceRow(grid, cleared->onecode(), cleared->LoopNumber() == loop.LoopNumber());
                if (!DevicePane::GoOnWithSharedKey(a->LoopNumber(), a->onecode(), b->LoopNumber(), b->onecode()))
                    return false;
                // The answer is a binding change like any other: the cleared device and the key it leaves
                // are freed, the kept device holds the key, and the next save writes both ends. On another
                // loop this save writes the cleared binding, as it writes the key naming the device kept.
                if (cleared->LoopNumber() != loop.LoopNumber())
                    m_clearedElsewhere.push_back(cleared);
                keeper.FreeDevice(*cleared);
                // (A third device naming the key is asked about in its own turn.)
                const auto devices = keeper.Devices();
                const bool onlyKept = key && std::none_of(devices.begin(), devices.end(), [&](const auto& d) {
                    return d != kept && keeper.DeviceNames(*d, *key);
                });
                if (onlyKept && !keeper.Bound(*kept, *key))
                    keeper.Bind(*kept, *key);
                if (cleared->LoopNumber() == loop.LoopNumber())
                    if (const std::optional<int> row = DevicePane::RowOfOnecode(grid, cleared->onecode()))
                        m_rows.WriteKeyCells(grid, *row, *cleared);
                if (keepB)
                    break;
            }
            if (!KeyBindings::Complete(*a))
                break;
        }
    }
    return true;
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
            CommandDisplay::ShowNow();
        }
    }
}

std::vector<std::shared_ptr<ClsKeyInfo>> DeviceSave::keysLeft(ClsControlInfo& controller, ClsLoopInfo& loop)
{
    // The bindings the loop's devices were last written with. A flat list's keys bind devices of the first
    // loop alone, by the key number.
    const HandKeyBinding keeper(controller);
    std::vector<std::shared_ptr<ClsKeyInfo>> left;
    if (keeper.FlatList() && keeper.FirstLoop().get() != &loop)
        return left;
    for (const KeyBindings::Row& row :
        KeyBindings::StoredRows(static_cast<int>(controller.ControllerID()), static_cast<int>(loop.LoopNumber()), false)) {
        const KeyBindings::Stored& s = row.stored;
        if (keeper.FlatList() ? s.code == 0 : !s.Complete())
            continue;
        const std::shared_ptr<ClsDevInfo>* device = loop.Devices().Item(NumberKey(row.onecode));
        if (!device || !*device
            || ((*device)->trayroad() == s.road && (*device)->traynum() == s.num && (*device)->traycode() == s.code))
            continue;
        if (std::shared_ptr<ClsKeyInfo> key = keeper.KeyAt(s.road, s.num, s.code))
            left.push_back(std::move(key));
    }
    return left;
}

void DeviceSave::completeNewPanels(ClsControlInfo& controller, ClsLoopInfo& loop)
{
    // The panels the loop's devices are bound to.
    const HandKeyBinding keeper(controller);
    std::vector<const ClsKeyInfo*> bound;
    for (const auto& d : loop.Devices())
        if (const std::shared_ptr<ClsKeyInfo> key = d ? keeper.KeyNamedBy(*d) : nullptr)
            bound.push_back(key.get());
    ForEachPanel(controller, [&bound](KeyPanel& panel) {
        // Stored in part: some key written (unchanged now), some never written (still new). Never stored:
        // every key new.
        bool written = false;
        bool unwritten = false;
        bool named = false;
        for (const auto& key : panel) {
            written = written || (key && key->ModifyFlag() == RecordState::kUnchanged);
            unwritten = unwritten || (key && key->ModifyFlag() == kNew);
            named = named || std::find(bound.begin(), bound.end(), key.get()) != bound.end();
        }
        if (!unwritten || (!written && !named))
            return;
        for (const auto& key : panel)
            if (key && key->ModifyFlag() != RecordState::kUnchanged)
                key->Save();
    });
}

void DeviceSave::writeClearedBindings(ClsControlInfo& controller, ClsLoopInfo& loop)
{
    const std::vector<std::shared_ptr<ClsDevInfo>> cleared = std::exchange(m_clearedElsewhere, {});
    for (const auto& b : cleared) {
        // Only the binding: the device's other edits wait for its own loop's save.
        if (!b || b->LoopNumber() == loop.LoopNumber() || b->ModifyFlag() == kNew || KeyBindings::Complete(*b))
            continue;
        KeyBindings::WriteBinding(controller, *b);
    }
}
