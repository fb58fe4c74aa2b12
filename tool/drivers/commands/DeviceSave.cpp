#include "DeviceSave.h"

#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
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
#include "Recordset.h"

#include <algorithm>
#include <utility>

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

// The key of the controller at (loop number, panel position, key number); none when it holds no such key.
std::shared_ptr<ClsKeyInfo> KeyAt(ClsControlInfo& controller, int road, int num, int code)
{
    for (const auto& l : controller.loops()) {
        if (!l || l->LoopNumber() != road || num <= 0 || l->handkeys().Count() < num)
            continue;
        const auto* panel = l->handkeys().Item(num);
        if (!panel || !*panel)
            continue;
        const auto* found = (*panel)->Item(NumberKey(code));
        if (found && *found)
            return *found;
    }
    return nullptr;
}

// The key a device with a complete binding names (its loop, panel and key number); none when the binding
// is incomplete or names a key the controller does not hold.
ClsKeyInfo* BoundKey(ClsControlInfo& controller, const ClsDevInfo& device)
{
    if (!CompleteBinding(device))
        return nullptr;
    return KeyAt(controller, device.trayroad(), device.traynum(), device.traycode()).get();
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

// A device's binding as its stored row holds it.
struct StoredBinding {
    bool found = false;
    int road = 0;
    int num = 0;
    int code = 0;
};
StoredBinding StoredBindingOf(const ClsDevInfo& device)
{
    StoredBinding stored;
    Recordset rs;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int rows = db.OpenRecordSet(QStringLiteral("select trayroad, traynum, traycode from deviceinfo "
                                                     "where controllerid = ? and LoopNumber = ? and onecode = ?"),
        rs, { static_cast<int>(device.ControllerID()), static_cast<int>(device.LoopNumber()),
                static_cast<int>(device.onecode()) });
    if (rows > 0 && !rs.IsEOF())
        stored = { true, rs.Value(QStringLiteral("trayroad")).toInt(), rs.Value(QStringLiteral("traynum")).toInt(),
            rs.Value(QStringLiteral("traycode")).toInt() };
    db.CloseRecordSet(rs);
    return stored;
}

void SaveIfChanged(ClsKeyInfo* key)
{
    if (key && key->ModifyFlag() != RecordState::kUnchanged)
        key->Save();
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

    m_clearedElsewhere.clear();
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
    const std::vector<std::shared_ptr<ClsKeyInfo>> left
        = rules.saveWritesPanelKeys ? keysLeftOnOtherLoops(*controller, loop) : std::vector<std::shared_ptr<ClsKeyInfo>>();
    saveLoopAndDevices(*controller, loop, rules);
    if (rules.saveWritesPanelKeys) {
        savePanelKeys(loop);
        for (const auto& key : left)
            if (key->ModifyFlag() != RecordState::kUnchanged)
                key->Save();
        writeClearedBindings(*controller, loop);
        writeOtherLoopsBindings(*controller, loop);
        completeNewPanels(*controller, loop);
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
                // The cleared binding is an edit of B like any other: it is written by the next save; on
                // another loop this save writes it, as it writes the key naming A.
                if (b->LoopNumber() != loop.LoopNumber())
                    m_clearedElsewhere.push_back(b);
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

std::vector<std::shared_ptr<ClsKeyInfo>> DeviceSave::keysLeftOnOtherLoops(ClsControlInfo& controller, ClsLoopInfo& loop)
{
    // The bindings the loop's devices were last written with.
    Recordset rs;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int rows = db.OpenRecordSet(QStringLiteral("select onecode, trayroad, traynum, traycode from deviceinfo "
                                                     "where controllerid = ? and LoopNumber = ?"),
        rs, { static_cast<int>(controller.ControllerID()), static_cast<int>(loop.LoopNumber()) });
    std::vector<std::shared_ptr<ClsKeyInfo>> left;
    for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
        const int road = rs.Value(QStringLiteral("trayroad")).toInt();
        const int num = rs.Value(QStringLiteral("traynum")).toInt();
        const int code = rs.Value(QStringLiteral("traycode")).toInt();
        if (road == 0 || num == 0 || code == 0 || road == loop.LoopNumber())
            continue;
        const std::shared_ptr<ClsDevInfo>* device
            = loop.Devices().Item(NumberKey(rs.Value(QStringLiteral("onecode")).toInt()));
        if (!device || !*device
            || ((*device)->trayroad() == road && (*device)->traynum() == num && (*device)->traycode() == code))
            continue;
        if (std::shared_ptr<ClsKeyInfo> key = KeyAt(controller, road, num, code))
            left.push_back(std::move(key));
    }
    db.CloseRecordSet(rs);
    return left;
}

void DeviceSave::completeNewPanels(ClsControlInfo& controller, ClsLoopInfo& loop)
{
    // The panels the loop's devices are bound to.
    std::vector<const KeyPanel*> bound;
    for (const auto& d : loop.Devices()) {
        const ClsKeyInfo* key = d ? BoundKey(controller, *d) : nullptr;
        if (!key)
            continue;
        for (const auto& l : controller.loops()) {
            if (!l)
                continue;
            for (const auto& panel : l->handkeys()) {
                if (!panel)
                    continue;
                for (const auto& k : *panel)
                    if (k.get() == key)
                        bound.push_back(panel.get());
            }
        }
    }
    for (const auto& l : controller.loops()) {
        if (!l)
            continue;
        for (const auto& panel : l->handkeys()) {
            if (!panel)
                continue;
            // Stored in part: some key written (unchanged now), some never written (still new). Never
            // stored: every key new.
            bool written = false;
            bool unwritten = false;
            for (const auto& key : *panel) {
                written = written || (key && key->ModifyFlag() == RecordState::kUnchanged);
                unwritten = unwritten || (key && key->ModifyFlag() == kNew);
            }
            const bool boundNew = !written && std::find(bound.begin(), bound.end(), panel.get()) != bound.end();
            if (!unwritten || (!written && !boundNew))
                continue;
            for (const auto& key : *panel)
                if (key && key->ModifyFlag() != RecordState::kUnchanged)
                    key->Save();
        }
    }
}

void DeviceSave::writeClearedBindings(ClsControlInfo& controller, ClsLoopInfo& loop)
{
    const std::vector<std::shared_ptr<ClsDevInfo>> cleared = std::exchange(m_clearedElsewhere, {});
    for (const auto& b : cleared) {
        // Only the binding: the device's other edits wait for its own loop's save.
        if (!b || b->LoopNumber() == loop.LoopNumber() || b->ModifyFlag() == kNew || CompleteBinding(*b))
            continue;
        writeBindingOf(controller, *b);
    }
}

void DeviceSave::writeOtherLoopsBindings(ClsControlInfo& controller, ClsLoopInfo& loop)
{
    // The stored bindings of the other loops' devices, read at once.
    struct Row {
        int loop;
        int onecode;
        int road;
        int num;
        int code;
    };
    std::vector<Row> rows;
    {
        Recordset rs;
        ClsDatabase& db = ModPublic::g_objDatabase();
        const int count = db.OpenRecordSet(QStringLiteral("select LoopNumber, onecode, trayroad, traynum, traycode from "
                                                          "deviceinfo where controllerid = ? and LoopNumber <> ?"),
            rs, { static_cast<int>(controller.ControllerID()), static_cast<int>(loop.LoopNumber()) });
        for (int i = 0; i < count && !rs.IsEOF(); ++i, rs.MoveNext())
            rows.push_back({ rs.Value(QStringLiteral("LoopNumber")).toInt(), rs.Value(QStringLiteral("onecode")).toInt(),
                rs.Value(QStringLiteral("trayroad")).toInt(), rs.Value(QStringLiteral("traynum")).toInt(),
                rs.Value(QStringLiteral("traycode")).toInt() });
        db.CloseRecordSet(rs);
    }
    for (const Row& row : rows) {
        const std::shared_ptr<ClsLoopInfo>* l = controller.loops().Item(NumberKey(row.loop));
        const std::shared_ptr<ClsDevInfo>* found = l && *l ? (*l)->Devices().Item(NumberKey(row.onecode)) : nullptr;
        if (!found || !*found || (*found)->ModifyFlag() == kNew)
            continue;
        const ClsDevInfo& d = **found;
        if (row.road == d.trayroad() && row.num == d.traynum() && row.code == d.traycode())
            continue;
        // A key stored as it is in memory (this save wrote it, or nothing changed it) that names the device
        // now, or that the device was stored bound to and that no longer names it: the stored key and the
        // device's row disagree until the binding is written.
        const ClsKeyInfo* now = BoundKey(controller, d);
        const std::shared_ptr<ClsKeyInfo> left
            = row.road != 0 && row.num != 0 && row.code != 0 ? KeyAt(controller, row.road, row.num, row.code) : nullptr;
        const bool nowStored = now && now->ModifyFlag() == RecordState::kUnchanged && now->DeviceNumber() == d.DeviceNumber();
        const bool leftStored = left && left.get() != now && left->ModifyFlag() == RecordState::kUnchanged
            && left->DeviceNumber() != d.DeviceNumber();
        if (nowStored || leftStored)
            writeBindingOf(controller, d);
    }
}

void DeviceSave::writeBindingOf(ClsControlInfo& controller, const ClsDevInfo& device)
{
    const StoredBinding stored = StoredBindingOf(device);
    QString error;
    if (!ModPublic::g_objDatabase().Execute(
            QStringLiteral("update deviceinfo set trayroad = ?, traynum = ?, traycode = ? where controllerid = ? "
                           "and LoopNumber = ? and onecode = ?"),
            { static_cast<int>(device.trayroad()), static_cast<int>(device.traynum()),
                static_cast<int>(device.traycode()), static_cast<int>(device.ControllerID()),
                static_cast<int>(device.LoopNumber()), static_cast<int>(device.onecode()) },
            &error)) {
        ClsDatabase::ReportError(error);
        return;
    }
    // The key it names now, and the key it left: freed where it still names the device and no device is
    // bound to it (as the device save frees the keys of an unbound device).
    ClsKeyInfo* const now = BoundKey(controller, device);
    SaveIfChanged(now);
    if (!stored.found || stored.road == 0 || stored.num == 0 || stored.code == 0)
        return;
    const std::shared_ptr<ClsKeyInfo> left = KeyAt(controller, stored.road, stored.num, stored.code);
    if (!left || left.get() == now)
        return;
    if (CodePairing::Binds(device.DeviceNumber(), left->DeviceNumber()) && left->Devtype() == device.DeviceType()
        && !HeldByADevice(controller, *left)) {
        left->Release(ClsKeyInfo::kNeverUsedDevtype);
        if (left->ModifyFlag() != kNew)
            EditedRecords::MarkModified(*left);
    }
    SaveIfChanged(left.get());
}
