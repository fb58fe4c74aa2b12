#include "Va310WholeTransfers.h"

#include "ClsBroadCast.h"
#include "ClsControlInfoVa310.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "BroadCastPanes.h"
#include "ModPublic.h"
#include "RowTransferLoop.h"
#include "Va310HandKeySteps.h"
#include "WholeDownload.h"
#include "WholeUpload.h"

namespace
{
constexpr int kNewStandardType = 220;
constexpr int kMultiKzPoints = 14;
constexpr int kPanelKeys = 90;
constexpr int kSentAddresses = 242;
constexpr int kPanelFailuresGivenUp = 10;
constexpr int kPanelsRead = 2;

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

// ---- download

template <typename Units>
bool DownloadUnits(WholeDownload& d, Units& units, const QString& kind)
{
    if (units.Count() == 0)
        return true;
    d.BeginPhase(units.Count());
    for (const auto& unit : units) {
        if (!unit)
            continue;
        if (!d.Item([&] { return unit->Download(d.Link()); },
                QStringLiteral("下载出错: ") + kind + QStringLiteral(" ") + QString::number(unit->SerialNumber())
                    + QStringLiteral("-") + unit->Description(),
                QStringLiteral(" ") + kind + QStringLiteral(":")))
            return false;
    }
    d.EndPhase();
    return true;
}

bool DownloadMultiKz(WholeDownload& d)
{
    ClsControlInfoDriver& driver = d.Driver();
    if (!NewStandard(driver) || driver.MultiKzs().Count() == 0)
        return true;
    d.BeginPhase(kMultiKzPoints);
    for (const auto& point : driver.MultiKzs()) {
        if (!point)
            continue;
        if (!d.Item([&] { return point->Download(d.Link()); },
                QStringLiteral("下载出错: 多线制 ") + QString::number(point->KeyNo()) + QStringLiteral(" - ")
                    + point->Description(),
                QStringLiteral(" 多线制:")))
            return false;
    }
    d.EndPhase();
    return true;
}

bool DownloadPanels(WholeDownload& d)
{
    ClsControlInfoDriver& driver = d.Driver();
    const std::shared_ptr<ClsLoopInfo> first = Va310HandKeySteps::FirstLoop(driver);
    ModPublic::g_curLoop = first;
    if (!NewStandard(driver) || !first || first->BroadCasts().Count() == 0)
        return true;
    int position = 0;
    for (const auto& panel : first->BroadCasts()) {
        ++position;
        if (!panel)
            continue;
        d.BeginPhase(kPanelKeys);
        for (const auto& key : *panel) {
            if (!key)
                continue;
            const QString word = PanelWord(key->BroadCastType());
            const QString head = word.isEmpty() ? QString() : word + QString::number(position) + QStringLiteral("键");
            // A key of another type is not sent and fails without a line.
            if (!d.Item([&] { return key->Download(d.Link()); },
                    head.isEmpty() ? QString() : QStringLiteral("下载出错: ") + head + QString::number(key->KeyNo()),
                    head.isEmpty() ? QString() : QStringLiteral(" ") + head))
                return false;
        }
    }
    d.EndPhase();
    return true;
}

bool DownloadKeys(WholeDownload& d)
{
    KeyCollection& keys = d.Driver().handkeys();
    if (keys.Count() == 0)
        return true;
    d.BeginPhase(keys.Count());
    for (const auto& key : keys) {
        if (!key)
            continue;
        if (!d.Item([&] { return key->Download(d.Link()); },
                QStringLiteral("下载出错: 手动键 ") + QString::number(key->ID()) + QStringLiteral("-") + key->Description(),
                QStringLiteral(" 手动键:")))
            return false;
    }
    d.EndPhase();
    return true;
}

// ---- upload

template <typename Units>
bool UploadUnits(WholeUpload& u, Units& units, const QString& kind)
{
    if (units.Count() == 0)
        return true;
    u.BeginStage(units.Count());
    for (const auto& unit : units) {
        if (!unit)
            continue;
        if (!u.Item([&] { return unit->Upload(u.Link()); }, {},
                QStringLiteral("上传出错: ") + kind + QStringLiteral(" ") + QString::number(unit->SerialNumber()),
                QStringLiteral(" ") + kind + QStringLiteral(":")))
            return false;
    }
    u.EndStage();
    return true;
}

bool UploadMultiKz(WholeUpload& u)
{
    ClsControlInfoDriver& driver = u.Driver();
    if (!NewStandard(driver) || driver.MultiKzs().Count() == 0)
        return true;
    u.BeginStage(kMultiKzPoints);
    for (const auto& point : driver.MultiKzs()) {
        if (!point)
            continue;
        if (!u.Item([&] { return point->Upload(u.Link()); }, {},
                QStringLiteral("上传出错: 多线制 ") + QString::number(point->KeyNo()) + QStringLiteral(" - ")
                    + point->Description(),
                QStringLiteral(" 多线制:")))
            return false;
    }
    u.EndStage();
    return true;
}

bool UploadPanels(WholeUpload& u)
{
    ClsControlInfoDriver& driver = u.Driver();
    const std::shared_ptr<ClsLoopInfo> first = Va310HandKeySteps::FirstLoop(driver);
    ModPublic::g_curLoop = first;
    if (!NewStandard(driver) || !first)
        return true;
    if (first->BroadCasts().Count() == 0) {
        // The panels the project lacks are made from what the controller holds: panel 1, then 2.
        BroadCastPanes panes(driver);
        for (int p = 1; p <= kPanelsRead; ++p)
            if (!panes.UploadBroadCastPanel(*first, p, u.Link()))
                break;
        if (auto* va310 = dynamic_cast<ClsControlInfoVa310*>(&driver))
            va310->PlaceUploadedPanels();
        // A cancel during the panels' read ends the command as at any other item.
        if (RowTransfer::CancelRequested()) {
            ModPublic::g_bOperating = false;
            RowTransfer::EndCancelled();
            CommandDisplay::Reset();
            return false;
        }
        return true;
    }
    int position = 0;
    for (const auto& panel : first->BroadCasts()) {
        ++position;
        if (!panel)
            continue;
        u.BeginStage(kPanelKeys);
        int failed = 0;
        int done = 0;
        for (const auto& key : *panel) {
            if (!key)
                continue;
            const QString word = PanelWord(key->BroadCastType());
            const QString head = word.isEmpty() ? QString() : word + QString::number(position) + QStringLiteral("键");
            if (!u.Item([&] { return key->Upload(u.Link()); }, {},
                    head.isEmpty() ? QString() : QStringLiteral("上传出错: ") + head + QString::number(key->KeyNo()),
                    head.isEmpty() ? QString() : QStringLiteral(" ") + head))
                return false;
            if (u.LastFailed() && !Va310WholeTransfers::PanelGoesOn(failed, done))
                break;
            if (u.LastFailed())
                ++failed;
            ++done;
        }
    }
    u.EndStage();
    return true;
}

bool UploadDevices(WholeUpload& u)
{
    ClsControlInfoDriver& driver = u.Driver();
    if (driver.loops().Count() == 0)
        return true;
    u.BeginStage(kSentAddresses * driver.loops().Count());
    for (const auto& loop : driver.loops()) {
        if (!loop)
            continue;
        for (const auto& device : loop->Devices()) {
            // Addresses above 242 are not on the link: passed over, not counted.
            if (!device || device->onecode() > kSentAddresses)
                continue;
            if (!u.Item([&] { return device->Upload(u.Link()).Ok(); }, [&] { device->SetRegisteredFlag(true); },
                    QStringLiteral("上传出错: 设备 ") + device->DeviceNumber(), QStringLiteral(" 设备:")))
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
    return u.OneListEquations(driver.TotalEquNormal());
}

bool UploadKeys(WholeUpload& u)
{
    KeyCollection& keys = u.Driver().handkeys();
    if (keys.Count() == 0)
        return true;
    u.BeginStage(keys.Count());
    for (const auto& key : keys) {
        if (!key)
            continue;
        // The key's own read binds it to the device of the first loop at the address read.
        if (!u.Item([&] { return key->Upload(u.Link()); }, {},
                QStringLiteral("上传出错: 手动键 ") + QString::number(key->ID()), QStringLiteral(" 手动键:")))
            return false;
    }
    u.EndStage();
    return true;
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
    return DownloadUnits(d, d.Driver().Repeaters(), QStringLiteral("显示盘"));
}

bool SendKeys(WholeDownload& d)
{
    return DownloadKeys(d);
}

bool ReadRepeaters(WholeUpload& u)
{
    return UploadUnits(u, u.Driver().Repeaters(), QStringLiteral("显示盘"));
}

bool ReadNetNodes(WholeUpload& u)
{
    return UploadUnits(u, u.Driver().NetNodes(), QStringLiteral("网络节点"));
}

bool ReadDevices(WholeUpload& u)
{
    return UploadDevices(u);
}

bool ReadKeys(WholeUpload& u)
{
    return UploadKeys(u);
}

std::vector<std::function<bool(WholeDownload&)>> DownloadSteps()
{
    return {
        SendRepeaters,
        DownloadMultiKz,
        DownloadPanels,
        [](WholeDownload& d) { return DownloadUnits(d, d.Driver().NetNodes(), QStringLiteral("网络节点")); },
        [](WholeDownload& d) { return d.Devices(); },
        [](WholeDownload& d) { return d.Equations(); },
        DownloadKeys,
    };
}

std::vector<std::function<bool(WholeUpload&)>> UploadSteps()
{
    return {
        ReadRepeaters,
        UploadMultiKz,
        UploadPanels,
        ReadNetNodes,
        UploadDevices,
        UploadEquations,
        UploadKeys,
    };
}
} // namespace Va310WholeTransfers
