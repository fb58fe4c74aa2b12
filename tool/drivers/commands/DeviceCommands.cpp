#include "DeviceCommands.h"

#include "ClsControlInfoDriver.h"
#include "ClsDevInfoVariant.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "CommandDisplay.h"
#include "CurrentPanelContext.h"
#include "DeviceDuplicates.h"
#include "DevicePane.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "GridRowWriters.h"
#include "HandKeyBinding.h"
#include "ModPublic.h"
#include "Prompter.h"

#include <functional>
#include <set>
#include <vector>

namespace
{
const QString kDownloadFailure = QStringLiteral("下载出错: 设备 ");
const QString kUploadFailure = QStringLiteral("上传出错: 设备 ");
const QString kCompareFailure = QStringLiteral("比较出错: 设备 ");
const QString kDeviceKind = QStringLiteral("设备 ");
const QString kRefreshWord = QStringLiteral("载入");
const QString kSeparator = QStringLiteral(" - ");

RowTransfer::Comparison CompareDevice(
    ClsDevInfo& device, const PanelContext& link, ClsDevInfoVariant::Unregistered unregistered)
{
    auto* variant = dynamic_cast<ClsDevInfoVariant*>(&device);
    if (!variant)
        return device.Compare(link) ? RowTransfer::Comparison::Same : RowTransfer::Comparison::Differs;
    return variant->CompareWithPanel(link, unregistered);
}
// A key's place as the check names it: loop/panel/key, or the number alone in a flat list.
QString KeyPlace(bool flat, int loop, int panel, int key)
{
    if (flat)
        return QString::number(key);
    return QString::number(loop) + QStringLiteral("/") + QString::number(panel) + QStringLiteral("/")
        + QString::number(key);
}

// Names in the message window every hand-key binding of the loop's devices whose two ends disagree (an
// older file may hold such rows); they are left as they are. True when there was one. A flat key list's
// key names a device of the first loop, so its disagreements are named on that loop's check.
bool NameDisagreeingBindings(ClsControlInfo& controller, const ClsLoopInfo& loop)
{
    const HandKeyBinding keeper(controller);
    bool found = false;
    for (const HandKeyBinding::Disagreement& d : keeper.Disagreements()) {
        if (!d.device || d.device->LoopNumber() != loop.LoopNumber())
            continue;
        const ClsDevInfo& device = *d.device;
        const QString named = QStringLiteral("回路") + QString::number(device.LoopNumber())
            + QStringLiteral("地址为") + QString::number(device.onecode()) + QStringLiteral("的设备");
        const QString held
            = KeyPlace(keeper.FlatList(), device.trayroad(), device.traynum(), device.traycode());
        QString line;
        switch (d.kind) {
        case HandKeyBinding::Disagreement::Kind::KeyMissing:
            line = named + QStringLiteral("绑定的手动键") + held + QStringLiteral("不存在");
            break;
        case HandKeyBinding::Disagreement::Kind::KeyNamesAnother:
            line = named + QStringLiteral("绑定的手动键") + held + QStringLiteral("没有指向这个设备");
            break;
        case HandKeyBinding::Disagreement::Kind::KeyShared:
            line = named + QStringLiteral("绑定的手动键") + held + QStringLiteral("已由其他设备绑定");
            break;
        case HandKeyBinding::Disagreement::Kind::DeviceNamesAnother:
            line = QStringLiteral("手动键")
                + KeyPlace(keeper.FlatList(), d.key->loopnum(), d.key->panelnum(), d.key->KeyNum())
                + QStringLiteral("指向") + named + QStringLiteral("，这个设备没有绑定它");
            break;
        }
        FrmMsgBox::WriteLine(line);
        found = true;
    }
    return found;
}
// Every key of the controller: its flat list and its loops' panels.
template <typename Fn> void ForEachKey(ClsControlInfoDriver& driver, Fn&& fn)
{
    for (const auto& key : driver.handkeys())
        if (key)
            fn(key);
    for (const auto& loop : driver.loops()) {
        if (!loop)
            continue;
        for (const auto& panel : loop->handkeys())
            if (panel)
                for (const auto& key : *panel)
                    if (key)
                        fn(key);
    }
}

// A downloaded device goes with its hand keys: the key bound to it, and every key it left that is still
// free, sent free. The panel keeps a key it is not sent: it would go on starting the device from a key the
// device left (also once that change is saved), and its next upload would bind the device there again.
bool SendKeysOf(ClsControlInfoDriver& driver, ClsDevInfo& device, const PanelContext& link)
{
    std::vector<std::shared_ptr<ClsKeyInfo>> keys;
    if (const std::shared_ptr<ClsKeyInfo> bound = HandKeyBinding(driver).BoundKey(device))
        keys.push_back(bound);
    ForEachKey(driver, [&device, &keys](const std::shared_ptr<ClsKeyInfo>& key) {
        const std::optional<QString> code = key->LeftCode();
        const bool free = key->DeviceNumber().isEmpty() || key->DeviceNumber() == ClsKeyInfo::kNoDeviceNumber;
        if (code && free && *code == device.DeviceNumber())
            keys.push_back(key);
    });
    for (const auto& key : keys) {
        if (!key->Download(link))
            return false;
        key->ForgetLeftCode();
    }
    return true;
}

} // namespace

DeviceCommands::DeviceCommands(ClsControlInfoDriver& driver, const GridRowWriters& rows)
    : m_driver(driver)
    , m_rows(rows)
{
}

void DeviceCommands::Run(PaneButton button)
{
    using RowTransfer::Mode;
    using RowTransfer::Op;
    if (button == PaneButton::Check)
        Check();
    else if (button == PaneButton::Download)
        Transfer(Op::Download, Mode::SelectedRows);
    else if (button == PaneButton::Upload)
        Transfer(Op::Upload, Mode::SelectedRows);
    else if (button == PaneButton::CompareAll)
        Transfer(Op::Compare, Mode::AllRows);
    else if (button == PaneButton::DownloadAll)
        Transfer(Op::Download, Mode::AllRows);
    else if (button == PaneButton::UploadAll)
        Transfer(Op::Upload, Mode::AllRows);
    else if (button == PaneButton::Refresh)
        Refresh();
}

QString DeviceCommands::FailureLine(RowTransfer::Op op, const ClsDevInfo& device)
{
    const QString prefix = op == RowTransfer::Op::Download ? kDownloadFailure
        : op == RowTransfer::Op::Upload                    ? kUploadFailure
                                                           : kCompareFailure;
    return prefix + QString::number(device.onecode()) + kSeparator + device.Description();
}

QString DeviceCommands::DifferenceLine(const ClsDevInfo& device)
{
    return RowTransfer::kDifferencePrefix + kDeviceKind + QString::number(device.onecode()) + kSeparator
        + device.Description();
}

RowTransfer::Policy<ClsDevInfo> DeviceCommands::Policy(const PanelContext& link)
{
    using RowTransfer::Mode;
    using RowTransfer::Op;
    using Unregistered = FamilyCommandRules::UnregisteredDownload;
    const FamilyCommandRules& rules = m_driver.CommandRules();
    ClsLoopInfo& loop = DevicePane::CurrentLoop();
    ui::FlexGrid& grid = DevicePane::Grid(m_driver);
    RowTransfer::Policy<ClsDevInfo> p;
    ApplyRowTransferRules(p, rules, rules.deviceTransfers, m_driver);
    p.find = [&loop](const QString& key) -> std::shared_ptr<ClsDevInfo> {
        const auto* device = loop.Devices().Item(key);
        return device ? *device : nullptr;
    };
    // A loop without devices shows one empty row: a row without a device is counted and not sent.
    p.skipRowsWithoutItem = true;
    p.allRowsMax = [&loop] { return loop.Devices().Count(); };
    p.kindLabel = DevicePane::kDeviceLabel;
    p.failureLine = &DeviceCommands::FailureLine;
    p.differenceLine = &DeviceCommands::DifferenceLine;
    if (rules.unregisteredDownload == Unregistered::StopSelectedSkipAll) {
        // Download of every row: an unregistered address is counted and not sent. Download of the
        // selected rows stops silently at the first unregistered device.
        p.skip = [](Op op, Mode mode, const ClsDevInfo& d) {
            return op == Op::Download && mode == Mode::AllRows && !d.RegisteredFlag();
        };
        p.stop = [](Op op, Mode mode, const ClsDevInfo& d) {
            return op == Op::Download && mode == Mode::SelectedRows && !d.RegisteredFlag();
        };
    } else if (rules.unregisteredDownload == Unregistered::CountAsSent) {
        // An unregistered device is counted as downloaded without any panel traffic.
        p.skip = [](Op op, Mode, const ClsDevInfo& d) { return op == Op::Download && !d.RegisteredFlag(); };
    }
    p.downloadCode = [this, &link, address = rules.deviceAddress](ClsDevInfo& d) {
        PanelContext to = link;
        if (address)
            to.ControllerAddress = *address;
        const LinkResult sent = d.Download(to);
        if (sent.Ok() && !SendKeysOf(m_driver, d, link))
            return LinkResult { LinkResult::kNotSent };
        return sent;
    };
    p.uploadCode = [&link](ClsDevInfo& d) { return d.Upload(link); };
    // A family that never sends an unregistered device holds none at its address: a device the panel
    // holds there is a difference. One that sends it compares what it sent.
    const auto unregistered = rules.unregisteredDownload == Unregistered::SendAll
        ? ClsDevInfoVariant::Unregistered::Definition
        : ClsDevInfoVariant::Unregistered::NoDevice;
    p.compare = [&link, unregistered](ClsDevInfo& d) { return CompareDevice(d, link, unregistered); };
    p.afterUpload = [this, &grid](int row, ClsDevInfo& d) {
        m_rows.WriteDeviceRow(grid, row, d);
        // A read that moved a key freed the device that held it: every other row shows its device's key
        // as its record now holds it.
        ClsLoopInfo& loop = DevicePane::CurrentLoop();
        for (int other = 1; other < grid.Rows(); ++other) {
            bool ok = false;
            const int onecode = grid.TextMatrix(other, 0).value_or(QString()).trimmed().toInt(&ok);
            const std::shared_ptr<ClsDevInfo>* held
                = ok && other != row ? loop.Devices().Item(NumberKey(onecode)) : nullptr;
            if (held && *held)
                m_rows.WriteKeyCells(grid, other, **held);
        }
    };
    if (rules.deviceTransferSteps)
        rules.deviceTransferSteps(m_driver, p);
    return p;
}

void DeviceCommands::Transfer(RowTransfer::Op op, RowTransfer::Mode mode)
{
    const CurrentPanelContext link;
    const RowTransfer::Policy<ClsDevInfo> policy = Policy(link);
    RowTransfer::Run(DevicePane::Grid(m_driver), op, mode, policy);
}

void DeviceCommands::Check()
{
    ClsLoopInfo& loop = DevicePane::CurrentLoop();
    ui::FlexGrid& grid = DevicePane::Grid(m_driver);
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        throw CommandFailure(QStringLiteral("没有当前控制器"));
    std::int16_t ignored = 0;
    const FamilyCommandRules& rules = m_driver.CommandRules();
    // A family that asks about shared hand keys asks each pair's right after the pair's duplicate
    // report, so a No ends the check before any later pair is shown.
    const DeviceDuplicates::Outcome outcome = DeviceDuplicates::Run(rules, *controller, loop, grid, m_rows,
        DeviceDuplicates::Style::Check, ignored, rules.checkAsksSharedHandKeys);
    if (outcome.stopped)
        return;
    const bool disagreeing = NameDisagreeingBindings(*controller, loop);
    const bool found = outcome.found || (outcome.keyFound && rules.sharedKeyYesIsFinding) || disagreeing;
    if (!found)
        prompter::MsgBox(rules.checkCorrectText, prompter::vbOKOnly, DevicePane::kTitle);
}

DeviceDuplicates::Outcome DeviceCommands::checkSharedHandKeys(
    const FamilyCommandRules& rules, ClsLoopInfo& loop, ui::FlexGrid& grid, const GridRowWriters& rows)
{
    DeviceDuplicates::Outcome outcome;
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        throw CommandFailure(QStringLiteral("没有当前控制器"));
    const int max = loop.Devices().Count();
    DevicePane::BeginCheckProgress(max);
    int counter = 0;
    for (const auto& a : loop.Devices()) {
        ++counter;
        DevicePane::ShowCheckProgress(counter, max, QStringLiteral(" 手动键:"));
        if (!a)
            continue;
        for (const auto& b : loop.Devices()) {
            if (!b || !DeviceDuplicates::SharesHandKey(rules, *a, *b))
                continue;
            if (!DeviceDuplicates::AskSharedKey(*controller, grid, rows, *a, *b)) {
                outcome.stopped = true;
                return outcome;
            }
            outcome.keyFound = true;
        }
        CommandDisplay::DoEvents();
    }
    CommandDisplay::Reset();
    return outcome;
}

namespace
{
// A device the refresh puts back, as the grid's edits had left it.
struct EditedDevice {
    std::shared_ptr<ClsDevInfo> device;
    QString number;
    int onecode = 0;
    bool reloaded = false; // read back from its stored row (a device without one keeps what it holds)
};

// Whether the grid's edits of `edited` changed the key: it names the device as the edits left it, or it
// named the device as its row is stored before the edits took it away.
bool KeyChangedFor(const ClsKeyInfo& key, const EditedDevice& edited)
{
    if (key.DevAddress() == edited.onecode && key.DeviceNumber() == edited.number)
        return true;
    const std::optional<ClsKeyInfo::Binding> former = key.FormerBinding();
    return former && former->address == edited.device->onecode()
        && former->deviceNumber == edited.device->DeviceNumber();
}

// The keys of the controller (its flat list and its loops' panels) that the grid changed for the devices
// the refresh put back are read back from their stored rows too: the refresh leaves nothing of the edits
// it discards, and a later save of the keys cannot write them. Then both ends of every binding the
// devices reach go back as stored, also a key another pane changed since (an upload of its panel): a
// device put back names its stored key, which names it back.
// The records in `kept` (a binding a later act of another record made) stay as they are.
void RefreshKeysOf(
    ClsControlInfoDriver& driver, const std::vector<EditedDevice>& edited, const std::set<const void*>& kept)
{
    if (edited.empty())
        return;
    std::vector<std::shared_ptr<ClsDevInfo>> devices;
    for (const EditedDevice& e : edited)
        if (e.reloaded)
            devices.push_back(e.device);
    // The keys read back go to the keeper too: a device a key named before the edits names it again, and
    // is put back with it.
    std::vector<std::shared_ptr<ClsKeyInfo>> keys;
    const auto refresh = [&edited, &keys, &kept](const std::shared_ptr<ClsKeyInfo>& key) {
        if (!key || key->ModifyFlag() == RecordState::kUnchanged || key->ModifyFlag() == RecordState::kNew
            || kept.count(key.get()))
            return;
        for (const EditedDevice& e : edited)
            if (KeyChangedFor(*key, e)) {
                key->Refresh();
                keys.push_back(key);
                return;
            }
    };
    ForEachKey(driver, refresh);
    HandKeyBinding(driver).PutBackAsStored(keys, devices, kept);
}
} // namespace

void DeviceCommands::Refresh()
{
    if (prompter::MsgBox(m_driver.CommandRules().deviceRefreshQuestion, prompter::vbYesNo, DevicePane::kTitle)
        != prompter::vbYes)
        return;
    ClsLoopInfo& loop = DevicePane::CurrentLoop();
    ui::FlexGrid& grid = DevicePane::Grid(m_driver);
    const int last = grid.Rows() - 1;
    CommandDisplay::SetProgressMax(last);
    int counter = 0;
    const int step = last > 1 ? 1 : -1;
    std::vector<EditedDevice> edited;
    // A binding a later act done for another record (a key's pane, another loop's grid) made over what the
    // grid's devices had done stays: the refresh takes back only what the grid did.
    std::set<const void*> own;
    for (const auto& d : loop.Devices())
        if (d)
            own.insert(d.get());
    const std::set<const void*> kept = HandKeyBinding(m_driver).KeptOverRefresh(own);
    // The rows shown with the key cells they were written with: an end the keys' put back frees after
    // its row was written is shown again.
    struct ShownRow {
        int row = 0;
        std::shared_ptr<ClsDevInfo> device;
        int road = 0, num = 0, code = 0;
    };
    std::vector<ShownRow> shown;
    const auto showAgain = [&] {
        for (const ShownRow& r : shown)
            if (r.device->trayroad() != r.road || r.device->traynum() != r.num || r.device->traycode() != r.code)
                m_rows.WriteDeviceRow(grid, r.row, *r.device);
    };
    for (int row = 1; step > 0 ? row <= last : row >= last; row += step) {
        if (RowTransfer::CancelRequested()) {
            RefreshKeysOf(m_driver, edited, kept);
            showAgain();
            m_driver.MadePanels().TakeAway(m_driver);
            RowTransfer::EndCancelled();
            CommandDisplay::Reset();
            return;
        }
        // A row without a device (the empty row of a loop without devices) has nothing to reload.
        const QString key = QStringLiteral("key") + RowTransfer::RowKeyText(grid, row);
        const auto* device = loop.Devices().Item(key);
        if (device && *device && (*device)->ModifyFlag() != RecordState::kUnchanged)
            edited.push_back({ *device, (*device)->DeviceNumber(), (*device)->onecode() });
        const std::function<void()> keptEnd
            = device && *device && kept.count(device->get()) ? HandKeyBinding::EndOf(*device) : nullptr;
        if (device && *device && (*device)->Refresh()) {
            if (keptEnd)
                keptEnd();
            if (!edited.empty() && edited.back().device == *device)
                edited.back().reloaded = true;
            // A device a zone delete moved to zone 0 stays there while its zone is gone.
            m_driver.ZoneDetachedDevices().DetachAgain(
                **device, [&](int number) { return m_driver.zones().Item(NumberKey(number)) != nullptr; });
            m_rows.WriteDeviceRow(grid, row, **device);
            shown.push_back({ row, *device, (*device)->trayroad(), (*device)->traynum(), (*device)->traycode() });
        }
        ++counter;
        CommandDisplay::SetProgressValue(counter);
        CommandDisplay::SetStatus(
            CommandDisplay::StatusText(kRefreshWord, DevicePane::kDeviceLabel, counter, last));
        CommandDisplay::DoEvents();
    }
    RefreshKeysOf(m_driver, edited, kept);
    showAgain();
    // The panels the discarded edits made go with them, where no binding uses them now.
    m_driver.MadePanels().TakeAway(m_driver);
    CommandDisplay::Reset();
}
