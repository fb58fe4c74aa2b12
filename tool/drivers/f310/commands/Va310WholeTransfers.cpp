#include "Va310WholeTransfers.h"

#include "BroadCastPanelReader.h"
#include "BroadCastPanes.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoVa310.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "ModPublic.h"
#include "PanelPlaceProbe.h"
#include "RowTransferLoop.h"
#include "UntypedMultiKzPoint.h"
#include "Va310HandKeySteps.h"
#include "WholeDownload.h"
#include "WholeUpload.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace
{
constexpr int kNewStandardType = 220;
constexpr int kMultiKzPoints = 14;
constexpr int kPanelKeys = 90;
constexpr int kSentAddresses = 242;
constexpr int kPanelFailuresGivenUp = 10;
constexpr int kPanelsRead = 2;
// Equation numbers are written with three digits: a panel total above this is not believed.
constexpr int kHighestEquationNumber = 999;

bool NewStandard(ClsControlInfoDriver& driver)
{
    return driver.ControllerType() == kNewStandardType;
}

// The words of a broadcast (12) or telephone (14) key; empty for a key of another type.
QString PanelWord(int type)
{
    if (type == ClsBroadCast::kBroadcastType)
        return QStringLiteral("消防广播盘 ");
    if (type == ClsBroadCast::kTelephoneType)
        return QStringLiteral("消防电话盘 ");
    return QString();
}

// The words a key's lines name it by: its own type's, or for a key of another type its panel's kind
// (the panel's first key's), or else a broadcast panel's, so that every key that fails has its line.
QString KeyPanelWord(int keyType, int panelKind)
{
    QString word = PanelWord(keyType);
    if (word.isEmpty())
        word = PanelWord(panelKind);
    return word.isEmpty() ? PanelWord(ClsBroadCast::kBroadcastType) : word;
}

// ---- what differs between the two passes: the record's call, the failure word and the description
// the download's lines carry after the number

template <typename Pass>
constexpr bool kDownload = std::is_same_v<Pass, WholeDownload>;

template <typename Pass>
QString FailureWord()
{
    return kDownload<Pass> ? QStringLiteral("下载出错: ") : QStringLiteral("上传出错: ");
}

// "-" and the description on a download line; nothing on an upload line.
template <typename Pass>
QString DownloadTail(const QString& description)
{
    return kDownload<Pass> ? QStringLiteral("-") + description : QString();
}

// An upload reads the record in place as the whole upload reads every item it holds (a key or point
// held free that the panel answers empty agrees with it).
template <typename Pass, typename Record>
bool Transfer(Pass& pass, Record& record)
{
    if constexpr (kDownload<Pass>)
        return record.Download(pass.Link());
    else
        return pass.Read(record);
}

template <typename Pass>
void Begin(Pass& pass, int max)
{
    if constexpr (kDownload<Pass>)
        pass.BeginPhase(max);
    else
        pass.BeginStage(max);
}

template <typename Pass>
void End(Pass& pass)
{
    if constexpr (kDownload<Pass>)
        pass.EndPhase();
    else
        pass.EndStage();
}

// `onRead` runs after an upload's read that succeeded without a cancel coming during it; a download
// has no such step.
template <typename Pass>
bool PassItem(Pass& pass, const std::function<bool()>& transfer, const QString& failure, const QString& label,
    [[maybe_unused]] const std::function<void()>& onRead = {})
{
    if constexpr (kDownload<Pass>)
        return pass.Item(transfer, failure, label);
    else
        return pass.Item(transfer, onRead, failure, label);
}

// Nothing more after a read.
struct NoAfterRead {
    template <typename Record> void operator()(Record&) const { }
};

// Every item of `items` in collection order under one progress of `max`, with the item's failure
// line and the kind's status label; an upload hands each item it read to `afterRead`. False when the
// command has ended (cancel).
template <typename Pass, typename Items, typename Line, typename AfterRead = NoAfterRead>
bool EachItem(Pass& pass, Items& items, int max, const Line& failure, const QString& label,
    const AfterRead& afterRead = {})
{
    Begin(pass, max);
    for (const auto& item : items) {
        if (!item)
            continue;
        if (!PassItem(
                pass, [&] { return Transfer(pass, *item); }, failure(*item), label,
                [&] { afterRead(*item); }))
            return false;
    }
    End(pass);
    return true;
}

// Repeaters and network nodes: "显示盘" / "网络节点" and the unit's serial number.
template <typename Pass, typename Collection>
bool PeripheralUnits(Pass& pass, Collection& units, const QString& kind)
{
    if (units.Count() == 0)
        return true;
    const auto line = [&](const auto& unit) {
        return FailureWord<Pass>() + kind + QStringLiteral(" ") + QString::number(unit.SerialNumber())
            + DownloadTail<Pass>(unit.Description());
    };
    return EachItem(pass, units, units.Count(), line, QStringLiteral(" ") + kind + QStringLiteral(":"));
}

// The points of the controller's one multi-line panel (type 220); both lines end in " - " and the
// description.
template <typename Pass>
bool MultiKzPoints(Pass& pass)
{
    ClsControlInfoDriver& driver = pass.Driver();
    if (!NewStandard(driver) || driver.MultiKzs().Count() == 0)
        return true;
    const auto line = [](const ClsMultiKz& point) {
        QString line = FailureWord<Pass>() + QStringLiteral("多线制 ") + QString::number(point.KeyNo())
            + QStringLiteral(" - ") + point.Description();
        if constexpr (kDownload<Pass>)
            line += UntypedMultiKzPoint::DownloadNote(point);
        return line;
    };
    return EachItem(pass, driver.MultiKzs(), kMultiKzPoints, line, QStringLiteral(" 多线制:"));
}

// The keys of the broadcast and telephone panels of loop 1, panel by panel, the counter restarting at
// each panel. An upload gives a panel up by PanelGoesOn.
template <typename Pass>
bool PanelKeys(Pass& pass, ClsLoopInfo& first)
{
    int position = 0;
    for (const auto& panel : first.BroadCasts()) {
        ++position;
        if (!panel)
            continue;
        Begin(pass, kPanelKeys);
        int failed = 0;
        int done = 0;
        // The keys the panel answered with what it holds (an upload's), and the kind the project holds
        // the panel as (its first key's).
        [[maybe_unused]] std::vector<const ClsBroadCast*> read;
        const std::shared_ptr<ClsBroadCast>* firstKey = panel->Item(1);
        const int heldKind = firstKey && *firstKey ? (*firstKey)->BroadCastType() : 0;
        for (const auto& key : *panel) {
            if (!key)
                continue;
            const QString head
                = KeyPanelWord(key->BroadCastType(), heldKind) + QString::number(position) + QStringLiteral("键");
            const QString failure = FailureWord<Pass>() + head + QString::number(key->KeyNo());
            const QString label = QStringLiteral(" ") + head;
            const auto transfer = [&] { return Transfer(pass, *key); };
            if constexpr (kDownload<Pass>) {
                if (!pass.Item(transfer, failure, label))
                    return false;
            } else {
                // A failed key that gives its panel up takes no progress step.
                const auto givesUp = [&] { return !Va310WholeTransfers::PanelGoesOn(failed, done); };
                // A free key the panel answers empty agrees without being read.
                const auto onRead = [&] {
                    if (!key->AnsweredEmpty())
                        read.push_back(key.get());
                };
                if (!pass.Item(transfer, onRead, failure, label, QString(), givesUp))
                    return false;
                if (pass.LastFailed() && givesUp())
                    break;
                if (pass.LastFailed())
                    ++failed;
            }
            ++done;
        }
        // A panel held as the other kind is of the kind of its first key read: its other keys and its
        // node follow.
        if constexpr (!kDownload<Pass>)
            if (const int kind = BroadCastPanelReader::TakeKindOfFirstRead(*panel, read, heldKind))
                BroadCastPanes(pass.Driver()).ShowPanelKind(first, position, kind);
    }
    End(pass);
    return true;
}

// The hand keys; an upload binds each key read to the device it names (a download has no such step).
template <typename Pass>
bool HandKeys(Pass& pass)
{
    KeyCollection& keys = pass.Driver().handkeys();
    if (keys.Count() == 0)
        return true;
    const auto line = [](const ClsKeyInfo& key) {
        return FailureWord<Pass>() + QStringLiteral("手动键 ") + QString::number(key.ID())
            + DownloadTail<Pass>(key.Description());
    };
    const auto bind = [&pass](ClsKeyInfo& key) { Va310HandKeySteps::BindReadKey(pass.Driver(), key); };
    return EachItem(pass, keys, keys.Count(), line, QStringLiteral(" 手动键:"), bind);
}

// ---- download

// The broadcast and telephone panels the controller keeps beyond the project's: no record takes a panel
// away, so a panel deleted from the project stays on the controller (and the next whole upload brings
// it back). Each place of the two the project holds no panel at (also an empty place before a panel it
// holds) is asked for its first keys; a panel that answers one of them with what it holds is named, one
// line each, so that the engineer clears it on the controller, and the download claims no success.
void NameKeptPanels(WholeDownload& d, ClsLoopInfo& first)
{
    ClsControlInfoDriver& driver = d.Driver();
    for (int position = 1; position <= kPanelsRead; ++position) {
        if (BroadCastPanes::HoldsPanel(first, position))
            continue;
        int asked = 0;
        // The read ends at the first key read, or when none of the first three was.
        const auto untilRead = [&asked](const ClsBroadCast&, bool read, int) {
            return !read && ++asked < PanelPlaceProbe::kItemsAsked;
        };
        const std::shared_ptr<BroadCastPanel> kept = BroadCastPanelReader::Read(
            driver.Records(), driver.ControllerID(), first.LoopNumber(), position, d.Link(), {}, untilRead);
        if (!kept)
            continue;
        const std::shared_ptr<ClsBroadCast>* key = kept->Item(1);
        const int kind = key && *key ? (*key)->BroadCastType() : 0;
        d.NameKept(KeyPanelWord(kind, kind) + QString::number(position));
    }
}

bool DownloadPanels(WholeDownload& d)
{
    ClsControlInfoDriver& driver = d.Driver();
    const std::shared_ptr<ClsLoopInfo> first = Va310HandKeySteps::FirstLoop(driver);
    ModPublic::g_curLoop = first;
    if (!NewStandard(driver) || !first)
        return true;
    if (first->BroadCasts().Count() > 0 && !PanelKeys(d, *first))
        return false;
    NameKeptPanels(d, *first);
    return true;
}

// ---- upload

bool UploadPanels(WholeUpload& u)
{
    ClsControlInfoDriver& driver = u.Driver();
    const std::shared_ptr<ClsLoopInfo> first = Va310HandKeySteps::FirstLoop(driver);
    ModPublic::g_curLoop = first;
    if (!NewStandard(driver) || !first)
        return true;
    // The panels the project holds are read in place.
    bool anyHeld = false;
    for (int p = 1; p <= first->BroadCasts().Count(); ++p)
        anyHeld = anyHeld || BroadCastPanes::HoldsPanel(*first, p);
    if (anyHeld && !PanelKeys(u, *first))
        return false;
    // The places the project holds no panel at (none held there, or an empty place a deleted panel left)
    // are made from what the controller holds, panel 1, then 2, the bar counting the 90 keys of each.
    // With no panel held, panel 2 is asked only when panel 1 was there.
    for (int p = 1; p <= kPanelsRead; ++p) {
        if (BroadCastPanes::HoldsPanel(*first, p))
            continue;
        CommandDisplay::SetProgressMax(kPanelKeys);
        if (!u.UploadBroadCastPanel(*first, p) && (!anyHeld || u.Stopped() || RowTransfer::CancelRequested()))
            break;
    }
    if (u.Stopped())
        return false;
    if (auto* va310 = dynamic_cast<ClsControlInfoVa310*>(&driver))
        va310->PlaceUploadedPanels();
    // A cancel during the panels' read ends the command as at any other item.
    return !RowTransfer::EndsOnCancel();
}

// With `panelLoops` every loop the panel reports is read, the loops the project lacks made first;
// otherwise the loops the project holds. The 310's counter stops at 242 (`capped`); otherwise it counts
// every device read.
bool UploadDevices(WholeUpload& u, bool panelLoops, bool capped = true)
{
    ClsControlInfoDriver& driver = u.Driver();
    const bool totals = panelLoops && u.CreatePanelLoops();
    if (driver.loops().Count() == 0)
        return true;
    // The bar counts 242 a loop.
    u.BeginStage(kSentAddresses * driver.loops().Count());
    if (capped)
        u.CapCount(kSentAddresses);
    for (const auto& loop : driver.loops()) {
        if (!loop)
            continue;
        for (const auto& device : loop->Devices()) {
            if (!device)
                continue;
            // Addresses above 242 are not on the link: passed over, not counted.
            if (device->onecode() > kSentAddresses) {
                if (totals)
                    WholeUpload::PassOverDevice(*device);
                continue;
            }
            const auto read = [&] { return u.ReadDevice(*device, totals); };
            if (!u.Item(read, {}, QStringLiteral("上传出错: 设备 ") + device->DeviceNumber(),
                    QStringLiteral(" 设备:")))
                return false;
        }
    }
    u.EndStage();
    return true;
}

bool UploadEquations(WholeUpload& u)
{
    ClsControlInfoDriver& driver = u.Driver();
    // Without the panel's totals, or with no equation there, the kind is passed over.
    if (!driver.GetControllerInformation() || driver.TotalEquNormal() <= 0)
        return true;
    if (!u.OneListEquations(std::min<int>(driver.TotalEquNormal(), kHighestEquationNumber)))
        return false;
    // The panel keeps its gas formulas apart and reports no total of them: they are read from slot 1
    // up to the first empty one, each given to the list's gas equation of its place.
    if (!driver.CommandRules().equations.gasSlotsApart)
        return true;
    return u.OneListEquations(kHighestEquationNumber, true, true);
}
} // namespace

namespace Va310WholeTransfers
{
bool PanelGoesOn(int failed, int done)
{
    return failed < kPanelFailuresGivenUp && failed == done;
}

bool SendRepeaters(WholeDownload& d)
{
    return PeripheralUnits(d, d.Driver().Repeaters(), QStringLiteral("显示盘"));
}

bool SendKeys(WholeDownload& d)
{
    return HandKeys(d);
}

bool ReadRepeaters(WholeUpload& u)
{
    return PeripheralUnits(u, u.Driver().Repeaters(), QStringLiteral("显示盘"));
}

bool ReadNetNodes(WholeUpload& u)
{
    return PeripheralUnits(u, u.Driver().NetNodes(), QStringLiteral("网络节点"));
}

bool ReadDevices(WholeUpload& u)
{
    return UploadDevices(u, false, false);
}

bool ReadKeys(WholeUpload& u)
{
    return HandKeys(u);
}

std::vector<std::function<bool(WholeDownload&)>> DownloadSteps()
{
    return {
        [](WholeDownload& d) { return PeripheralUnits(d, d.Driver().Repeaters(), QStringLiteral("显示盘")); },
        [](WholeDownload& d) { return MultiKzPoints(d); },
        DownloadPanels,
        [](WholeDownload& d) { return PeripheralUnits(d, d.Driver().NetNodes(), QStringLiteral("网络节点")); },
        [](WholeDownload& d) { return d.Devices(); },
        [](WholeDownload& d) { return d.Equations(); },
        [](WholeDownload& d) { return HandKeys(d); },
    };
}

std::vector<std::function<bool(WholeUpload&)>> UploadSteps()
{
    return {
        [](WholeUpload& u) { return PeripheralUnits(u, u.Driver().Repeaters(), QStringLiteral("显示盘")); },
        [](WholeUpload& u) { return MultiKzPoints(u); },
        UploadPanels,
        [](WholeUpload& u) { return PeripheralUnits(u, u.Driver().NetNodes(), QStringLiteral("网络节点")); },
        [](WholeUpload& u) { return UploadDevices(u, true); },
        UploadEquations,
        ReadKeys,
    };
}
} // namespace Va310WholeTransfers
