// The item kinds every family's controller holds, as descriptors the driver's walks take: the save
// passes with their progress and status texts, the tables a delete clears, the flags a save keeps and
// the panel nodes under a loop's node.
#include "ClsBroadCast.h"
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsNodeType.h"
#include "ClsRptInfo.h"
#include "ClsZoneInfo.h"
#include "CommandDisplay.h"
#include "DeletedZoneKeys.h"
#include "HandKeyBinding.h"
#include "HandKeyStore.h"
#include "ModPublic.h"
#include "RecordViews.h"
#include "StoredItems.h"

#include <vector>

namespace
{
constexpr int kBroadCastKind = ClsBroadCast::kBroadcastType;
constexpr int kTelephoneKind = ClsBroadCast::kTelephoneType;
// The device pass shows its progress only for every tenth device (the 1st, 11th, 21st ...).
constexpr int kDeviceStatusEvery = 10;
constexpr int kHandKeysPerPanel = ClsDevInfo::kKeysPerPanel;
constexpr int kMultiKzPerPanel = 14;
constexpr int kBroadCastPerPanel = 90;

// Shows the save's progress between items. The save runs in its transaction: no event is handled until
// it has ended (a tree click meanwhile would change the current controller on whose behalf the records
// save, a command would write into the open transaction).
void PumpDuringSave()
{
    CommandDisplay::ShowNow();
}

QString InLoop(const ClsLoopInfo& loop)
{
    return QStringLiteral(" 在回路 ") + QString::number(loop.LoopNumber());
}

QVariantList IdOf(const ClsControlInfo& c)
{
    return { static_cast<int>(c.ControllerID()) };
}

// Deletes the controller's rows of `table`; a failure is written to the message window.
bool DeleteRows(const ClsControlInfo& c, const QString& table)
{
    QString error;
    if (ModPublic::g_objDatabase().Execute(
            QStringLiteral("delete from ") + table + QStringLiteral(" where controllerid = ?"), IdOf(c),
            &error))
        return true;
    ClsDatabase::ReportError(error);
    return false;
}

// Deletes the controller's equation rows of the types its family loads (rows of other types were
// never shown, so the save that writes the lists again keeps them); a failure is written to the
// message window.
bool DeleteLoadedEquations(const ClsControlInfoDriver& d)
{
    QString error;
    if (StoredItems::DeleteLoadedEquations(
            ModPublic::g_objDatabase(), static_cast<int>(d.ControllerID()), d.StoredRules(), &error))
        return true;
    ClsDatabase::ReportError(error);
    return false;
}

// Writes every item of `list` as new (its rows were deleted before).
template <typename List, typename Prepare>
bool WriteAllNew(List& list, SaveProgress& progress, const QString& kind, Prepare prepare)
{
    if (list.Count() == 0)
        return true;
    progress.Start(list.Count());
    int count = 0;
    for (const auto& item : list) {
        if (!item)
            continue;
        item->SetModifyFlag(RecordState::kNew);
        prepare(*item);
        if (!item->Save())
            return false;
        progress.Show(++count, kind);
    }
    progress.End();
    return true;
}

// Deletes the controller's rows of `table` and writes `list` again, every item as new.
template <typename List, typename Prepare>
bool Rewrite(ClsControlInfo& c, const QString& table, List& list, SaveProgress& progress, const QString& kind,
    Prepare prepare)
{
    return DeleteRows(c, table) && WriteAllNew(list, progress, kind, prepare);
}

ItemKind DevicesBase()
{
    ItemKind k;
    k.table = QStringLiteral("deviceinfo");
    k.keepFlags = [](ClsControlInfoDriver& d, FlagSnapshot& flags) {
        for (const auto& loop : d.loops())
            if (loop)
                for (const auto& device : loop->Devices())
                    flags.Keep(device.get());
    };
    return k;
}

// A kind of point kept in panels under each loop (`panelsOf` gives a loop's panels, nullptr for none):
// each panel is saved point by point with a progress of `perPanel`; `show` writes the status of a
// point (the count so far, the panel's position).
template <typename PanelsOf, typename Show>
ItemKind PanelKind(const char* table, PanelsOf panelsOf, int perPanel, Show show)
{
    ItemKind k;
    k.table = QString::fromLatin1(table);
    k.saveInLoop = [=](ClsControlInfoDriver&, ClsLoopInfo& loop, SaveProgress& progress) {
        auto* panels = panelsOf(loop);
        if (!panels)
            return true;
        int position = 0;
        for (const auto& panel : *panels) {
            ++position;
            progress.Start(perPanel);
            int count = 0;
            for (const auto& point : *panel) {
                if (!point || !point->Save())
                    return false;
                show(progress, *point, ++count, position, loop);
                PumpDuringSave();
            }
        }
        return true;
    };
    k.keepFlags = [=](ClsControlInfoDriver& d, FlagSnapshot& flags) {
        for (const auto& loop : d.loops())
            if (auto* panels = loop ? panelsOf(*loop) : nullptr)
                for (const auto& panel : *panels)
                    for (const auto& point : *panel)
                        flags.Keep(point.get());
    };
    return k;
}

} // namespace

namespace ItemKinds
{
ItemKind HandKeyPanelItems()
{
    ItemKind k = PanelKind(
        "keyinfo", [](ClsLoopInfo& loop) { return &loop.handkeys(); }, kHandKeysPerPanel,
        [](SaveProgress& progress, const ClsKeyInfo&, int count, int position, const ClsLoopInfo& loop) {
            progress.Show(count, QStringLiteral(" 手动键:"),
                QStringLiteral(" 在手动盘 ") + QString::number(position) + InLoop(loop));
        });
    k.addLoopNodes = [](ClsControlInfoDriver& d, ui::TreeNode* loopNode, ClsLoopInfo& loop) {
        for (int p = 1; p <= loop.handkeys().Count(); ++p)
            d.AddControllerTreeNode(loopNode, NodeKind::HandKeys,
                ClsControlInfoDriver::PanelNodeNumber(loop.LoopNumber(), p), QString(),
                QStringLiteral("手动盘 ") + QString::number(p), TreeImage::HandKeyPanel);
    };
    return k;
}

ItemKind MultiKzPanelItems(bool statusNamesPanel)
{
    ItemKind k = PanelKind(
        "multikzinfo", [](ClsLoopInfo& loop) { return loop.MultiKzs(); }, kMultiKzPerPanel,
        [statusNamesPanel](
            SaveProgress& progress, const ClsMultiKz&, int count, int position, const ClsLoopInfo& loop) {
            QString tail = InLoop(loop);
            if (statusNamesPanel)
                tail += QStringLiteral(" 中多线制盘 ") + QString::number(position);
            progress.Show(count, QStringLiteral(" 多线制:"), tail);
        });
    k.addLoopNodes = [](ClsControlInfoDriver& d, ui::TreeNode* loopNode, ClsLoopInfo& loop) {
        if (MultiKzPanels* multi = loop.MultiKzs())
            for (int p = 1; p <= multi->Count(); ++p)
                d.AddControllerTreeNode(loopNode, QStringLiteral("MULTIKZ"),
                    ClsControlInfoDriver::PanelNodeNumber(loop.LoopNumber(), p), QString(),
                    QStringLiteral("多线制 ") + QString::number(p), TreeImage::HandKeyPanel);
    };
    return k;
}

ItemKind BroadCastPanelItems(bool loopNodes, bool statusNamesLoop)
{
    ItemKind k = PanelKind(
        "BroadCastinfo", [](ClsLoopInfo& loop) { return &loop.BroadCasts(); }, kBroadCastPerPanel,
        [statusNamesLoop](
            SaveProgress& progress, const ClsBroadCast& point, int count, int, const ClsLoopInfo& loop) {
            const QString tail = statusNamesLoop ? InLoop(loop) : QString();
            if (point.BroadCastType() == kBroadCastKind)
                progress.Show(count, QStringLiteral(" 消防广播:"), tail);
            else if (point.BroadCastType() == kTelephoneKind)
                progress.Show(count, QStringLiteral(" 消防电话:"), tail);
        });
    if (!loopNodes)
        return k;
    k.addLoopNodes = [](ClsControlInfoDriver& d, ui::TreeNode* loopNode, ClsLoopInfo& loop) {
        int p = 0;
        for (const auto& panel : loop.BroadCasts()) {
            ++p;
            // The kind of a panel is that of its first point; a first point of neither kind gives a
            // broadcast panel, as an upload does, so that the panel can be seen, mended and deleted. An
            // empty one gets no node (no view shows it).
            if (!panel || panel->Count() == 0 || !*panel->begin())
                continue;
            const int kind = (*panel->begin())->BroadCastType();
            if (kind != kTelephoneKind)
                d.AddControllerTreeNode(loopNode, QStringLiteral("BROADCAST"),
                    ClsControlInfoDriver::PanelNodeNumber(loop.LoopNumber(), p), QString(),
                    QStringLiteral("消防广播盘 ") + QString::number(p), TreeImage::HandKeyPanel);
            else
                d.AddControllerTreeNode(loopNode, QStringLiteral("TELEPHONE"),
                    ClsControlInfoDriver::PanelNodeNumber(loop.LoopNumber(), p), QString(),
                    QStringLiteral("消防电话盘 ") + QString::number(p), TreeImage::HandKeyPanel);
        }
    };
    return k;
}

// The equations: the controller's rows of the types its family loads deleted, then each list written
// again, every equation as new, stored with its list's type. With `oneList` the controller's one list
// (Equations) is written as normal equations; otherwise its normal and its gas list.
ItemKind NormalAndGasEquations(bool oneList)
{
    struct Pass {
        EquationList* list;
        int type;
        QString kind;
    };
    const auto passesOf = [oneList](ClsControlInfoDriver& d) -> std::vector<Pass> {
        if (oneList)
            return { { &d.Equations(), ClsEquationInfo::kNormalEquation, QStringLiteral(" 联动公式:") } };
        return { { &d.NormalEquations(), ClsEquationInfo::kNormalEquation, QStringLiteral(" 一般联动公式:") },
            { &d.GasEquations(), ClsEquationInfo::kGasEquation, QStringLiteral(" 气体联动公式:") } };
    };
    ItemKind k;
    k.table = QStringLiteral("equationinfo");
    k.save = [passesOf](ClsControlInfoDriver& d, SaveProgress& progress) {
        if (!DeleteLoadedEquations(d))
            return false;
        for (const Pass& pass : passesOf(d)) {
            if (pass.list->Count() == 0)
                continue;
            progress.Start(pass.list->Count());
            int count = 0;
            for (const auto& equation : *pass.list) {
                if (!equation)
                    continue;
                equation->SetModifyFlag(RecordState::kNew);
                equation->SetEquationType(pass.type);
                if (!equation->Save())
                    return false;
                progress.Show(++count, pass.kind);
            }
            progress.End();
        }
        return true;
    };
    k.keepFlags = [passesOf](ClsControlInfoDriver& d, FlagSnapshot& flags) {
        for (const Pass& pass : passesOf(d))
            for (const auto& equation : *pass.list)
                flags.Keep(equation.get());
    };
    return k;
}

ItemKind Zones()
{
    ItemKind k;
    k.table = QStringLiteral("zoneinfo");
    k.save = [](ClsControlInfoDriver& d, SaveProgress& progress) {
        // The zone-indication keys of the zones this save removes are freed with them.
        std::vector<int> stored;
        if (!DeletedZoneKeys::ReadStoredZones(d, stored))
            return false;
        if (!Rewrite(d, QStringLiteral("zoneinfo"), d.zones(), progress, QStringLiteral(" 分区:"), [](auto&) {}))
            return false;
        QString error;
        if (!DeletedZoneKeys::FreeStored(d, stored, &error)) {
            ClsDatabase::ReportError(error);
            return false;
        }
        DeletedZoneKeys::FreeInMemory(d, stored);
        return true;
    };
    k.keepFlags = [](ClsControlInfoDriver& d, FlagSnapshot& flags) {
        for (const auto& zone : d.zones())
            flags.Keep(zone.get());
    };
    return k;
}

ItemKind Loops()
{
    ItemKind k;
    k.table = QStringLiteral("loopinfo");
    k.save = [](ClsControlInfoDriver& d, SaveProgress& progress) {
        if (d.loops().Count() == 0)
            return true;
        progress.Start(d.loops().Count());
        int count = 0;
        for (const auto& loop : d.loops()) {
            if (loop && !loop->Save())
                return false;
            progress.Show(++count, QStringLiteral(" 回路:"));
        }
        progress.End();
        return true;
    };
    return k;
}

ItemKind TableOnly(const char* table)
{
    ItemKind k;
    k.table = QString::fromLatin1(table);
    return k;
}

ItemKind OneEquationList()
{
    ItemKind k;
    k.table = QStringLiteral("equationinfo");
    k.save = [](ClsControlInfoDriver& d, SaveProgress& progress) {
        return DeleteLoadedEquations(d)
            && WriteAllNew(d.Equations(), progress, QStringLiteral(" 联动公式:"), [](auto&) {});
    };
    k.keepFlags = [](ClsControlInfoDriver& d, FlagSnapshot& flags) {
        for (const auto& equation : d.Equations())
            flags.Keep(equation.get());
    };
    return k;
}

// Repeaters or network nodes: every record written (a record's save keeps its row also when it is
// unchanged), with one node for the list under the controller.
template <typename List>
ItemKind PeripheralKind(const char* table, List& (ClsControlInfo::*listOf)(), const char* kindWord,
    const char* nodeKind, const char* nodeText, int image)
{
    ItemKind k;
    k.table = QString::fromLatin1(table);
    k.save = [=](ClsControlInfoDriver& d, SaveProgress& progress) {
        List& list = (d.*listOf)();
        progress.Start(list.Count());
        int count = 0;
        for (const auto& record : list) {
            if (!record || !record->Save())
                return false;
            progress.Show(++count, QString::fromUtf8(kindWord));
            PumpDuringSave();
        }
        progress.End();
        return true;
    };
    k.keepFlags = [=](ClsControlInfoDriver& d, FlagSnapshot& flags) {
        for (const auto& record : (d.*listOf)())
            flags.Keep(record.get());
    };
    k.addControllerNodes = [=](ClsControlInfoDriver& d, ui::TreeNode* controllerNode) {
        d.AddControllerKindNode(
            controllerNode, QString::fromLatin1(nodeKind), QString::fromUtf8(nodeText), image);
    };
    return k;
}

ItemKind Repeaters()
{
    constexpr int kRepeatersImage = 11;
    return PeripheralKind<RepeaterCollection>(
        "repeaterinfo", &ClsControlInfo::Repeaters, " 显示盘:", "REPEATERS", "显示盘", kRepeatersImage);
}

ItemKind NetNodes()
{
    constexpr int kNetNodesImage = 12;
    return PeripheralKind<NetNodeCollection>(
        "netnodeinfo", &ClsControlInfo::NetNodes, " 网络节点:", "NETNODES", "网络节点", kNetNodesImage);
}

ItemKind Devices()
{
    ItemKind devices = DevicesBase();
    // The loops' rows and their devices, loop by loop, with the hand key each device is bound to; the
    // progress counts 242 a loop, whatever the loops hold.
    devices.save = [](ClsControlInfoDriver& d, SaveProgress& progress) {
        if (d.loops().Count() == 0)
            return true;
        progress.Start(d.DeviceProgressMax());
        int counter = 0;
        for (const auto& loop : d.loops()) {
            if (!loop || !loop->Save())
                return false;
            for (const auto& device : loop->Devices()) {
                // The key first: it follows a device changed since it was stored.
                if (!device || !HandKeyStore::SaveBoundKey(d, *device) || !device->Save())
                    return false;
                if (++counter % kDeviceStatusEvery == 1)
                    progress.Show(counter, QStringLiteral(" 设备:"));
                PumpDuringSave();
            }
        }
        // A device saving made a panel another loop's device names (a panel never stored): that device is
        // carried to its key too, before the panels are written whole.
        HandKeyBinding(d).CarryToUnwrittenKeys();
        progress.End();
        return true;
    };
    return devices;
}

ItemKind HandKeys(const FamilyRecords& family)
{
    return HandKeyStore::Of(family).Kind();
}
} // namespace ItemKinds

void SaveProgress::Start(int max)
{
    CommandDisplay::SetProgressMax(max);
}

void SaveProgress::Show(int count, const QString& kind, const QString& tail)
{
    CommandDisplay::SetProgressValue(count);
    CommandDisplay::SetStatus(CommandDisplay::StatusText(m_word, kind, count, CommandDisplay::ProgressMax(), tail));
}

void SaveProgress::End()
{
    CommandDisplay::Reset();
}

std::vector<ItemKind> ClsControlInfoDriver::StandardItemKinds(const ItemKindOptions& options)
{
    using namespace ItemKinds;
    return { Devices(), HandKeyPanelItems(), MultiKzPanelItems(options.multiKzStatusNamesPanel),
        BroadCastPanelItems(), NormalAndGasEquations(options.oneEquationList), Zones(), Loops(),
        TableOnly("repeaterinfo"), TableOnly("netnodeinfo") };
}

bool ClsControlInfoDriver::saveItems()
{
    SaveProgress progress(m_shape.saveWord);
    const std::vector<ItemKind>& kinds = m_itemKinds;
    for (std::size_t i = 0; i < kinds.size();) {
        if (!kinds[i].saveInLoop) {
            if (kinds[i].save && !kinds[i].save(*this, progress))
                return false;
            ++i;
            continue;
        }
        // The kinds with a loop pass that follow one another: loop by loop, all of them per loop.
        std::size_t end = i;
        while (end < kinds.size() && kinds[end].saveInLoop)
            ++end;
        if (loops().Count() > 0) {
            for (const auto& loop : loops()) {
                if (!loop)
                    continue;
                for (std::size_t k = i; k < end; ++k)
                    if (!kinds[k].saveInLoop(*this, *loop, progress))
                        return false;
            }
            progress.End();
        }
        i = end;
    }
    return true;
}
