/*
 * Sends a whole controller to its panel as a series of phases, each with its own progress count.
 * Run opens the link, asks the user, then calls devices, equations (normal, then gas) and panels
 * for each loop. They hand their records to item, which tests for cancel, sends, writes a failure
 * line and moves the progress. A false return means the command has ended on cancel and must be
 * passed straight up; a failed record returns true and only clears m_allOk, so the rest is still
 * sent.
 */
#include "En740WholeDownload.h"

#include "ClsBroadCast.h"
#include "ClsControlInfoEn740.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "CurrentPanelContext.h"
#include "En740EquationList.h"
#include "ModPublic.h"
#include "RowTransferLoop.h"

namespace
{
const QString kWord = RowTransfer::kWordDownload;
const QString kFailure = QStringLiteral("下载出错: ");
const QString kInLoop = QStringLiteral(" 在回路 ");

// Each non-empty panel of `panels` in turn, numbered from 1: a phase of its points, `send(point,
// number)` for each point (false: the download has ended), the display cleared after the panel.
template <typename Panels, typename Send>
bool PanelByPanel(const Panels& panels, const std::function<void(int)>& beginPhase, Send send)
{
    int ordinal = 0;
    for (const auto& panel : panels) {
        // An empty panel takes no number: if the first of three panels is empty, the other two are
        // reported as 1 and 2.
        if (!panel || panel->Count() == 0)
            continue;
        beginPhase(panel->Count());
        ++ordinal;
        for (const auto& point : *panel) {
            if (!point)
                continue;
            // No display reset is needed on this way out, since item has done it on cancel.
            if (!send(*point, ordinal))
                return false;
        }
        CommandDisplay::Reset();
    }
    return true;
}
} // namespace

En740WholeDownload::En740WholeDownload(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

// Must come before the first item of a phase: item counts on from m_count and shows it against
// m_max.
void En740WholeDownload::beginPhase(int max)
{
    m_max = max;
    m_count = 0;
    CommandDisplay::SetProgressMax(max);
}

bool En740WholeDownload::item(
    const std::function<bool()>& transfer, const QString& failure, const QString& label, const QString& tail)
{
    // Tested before the transfer, so a cancel never cuts a record in half; what was sent before
    // stays in the panel.
    if (RowTransfer::CancelRequested()) {
        ModPublic::g_bOperating = false;
        RowTransfer::EndCancelled();
        CommandDisplay::Reset();
        return false;
    }
    // An empty transfer counts as done. A failed one clears m_allOk even when its failure text is
    // empty and no line is written.
    if (transfer && !transfer()) {
        m_allOk = false;
        if (!failure.isEmpty())
            RowTransfer::WriteLine(failure);
    }
    ++m_count;
    CommandDisplay::SetProgressValue(m_count);
    if (!label.isEmpty())
        CommandDisplay::SetStatus(CommandDisplay::StatusText(kWord, label, m_count, m_max, tail));
    CommandDisplay::DoEvents();
    return true;
}

void En740WholeDownload::Run()
{
    // Reset per run, since a failure in an earlier run would otherwise hold back the success line.
    m_allOk = true;
    // A port that does not open ends the command (the client has said why).
    if (!CommandLink::Open()) {
        CommandDisplay::Reset();
        return;
    }
    if (!RowTransfer::AskDownload()) {
        ModPublic::g_bOperating = false;
        return;
    }
    const CurrentPanelContext link;
    // The order is fixed by the short-circuit: devices, normal equations, gas equations. The first
    // false ends the command before anything later is sent.
    if (!devices() || !equations(false, link) || !equations(true, link))
        return;
    for (const auto& loop : m_driver.loops())
        if (loop && !panels(*loop, link))
            return;
    CommandLink::Close();
    // Written only if no transfer failed; otherwise the failure lines already written stand as the
    // result.
    if (m_allOk)
        RowTransfer::WriteLine(kWord + QStringLiteral(" 控制器成功"));
}

bool En740WholeDownload::devices()
{
    if (m_driver.loops().Count() == 0)
        return true;
    // One phase spans all loops, so the maximum is the slots of every loop together and the count
    // does not restart at a new loop.
    beginPhase(m_driver.SlotsOfAllLoops());
    for (const auto& loop : m_driver.loops()) {
        if (!loop)
            continue;
        for (const auto& device : loop->Devices()) {
            if (!device)
                continue;
            // Unregistered devices are counted and not sent.
            const auto send = [&] { return !device->RegisteredFlag() || device->Download(); };
            if (!item(send,
                    kFailure + QStringLiteral("提示 ") + device->DeviceNumber() + QStringLiteral("-")
                        + device->Description(),
                    QStringLiteral(" 设备:")))
                return false;
        }
    }
    CommandDisplay::Reset();
    return true;
}

// Sends one list as one phase; an empty list is passed over as success. The counter starts at 0
// for each call, so the normal and the gas list each open with type 0.
bool En740WholeDownload::equations(bool gas, const PanelContext& link)
{
    EquationList& list = gas ? m_driver.GasEquations() : m_driver.NormalEquations();
    if (list.Count() == 0)
        return true;
    const QString kind = En740EquationList::KindName(gas);
    beginPhase(list.Count());
    int ordinal = 0;
    for (const auto& equation : list) {
        if (!equation)
            continue;
        const auto send = [&] {
            // The first equation of a list opens the panel's list (download type 0), the others follow (1).
            equation->mType = ordinal == 0 ? 0 : 1;
            // Raised before the download, so a failed first equation is not followed by a second
            // type 0: three equations go out as 0, 1, 1 whatever their results. Empty entries do
            // not use up a number.
            ++ordinal;
            equation->mequtype = gas ? ClsEquationInfo::kGasEquation : ClsEquationInfo::kNormalEquation;
            return equation->Download(link);
        };
        if (!item(send,
                kFailure + kind + QStringLiteral(" ") + QString::number(equation->EquationID())
                    + QStringLiteral("-") + equation->Content(),
                QStringLiteral(" ") + kind + QStringLiteral(":")))
            return false;
    }
    CommandDisplay::Reset();
    return true;
}

// Sends one loop's hand keys, then its multi-line points, then its broadcast and telephone points.
// Each non-empty panel is a phase of its own, so progress restarts with every panel.
bool En740WholeDownload::panels(ClsLoopInfo& loop, const PanelContext& link)
{
    // Shared start of the status tails: loop 2 and multi-line panel 1 give " 在回路 2 中多线制 1".
    const QString loopText = kInLoop + QString::number(loop.LoopNumber());
    const auto phase = [this](int max) { beginPhase(max); };
    const bool keysSent = PanelByPanel(loop.handkeys(), phase, [&](auto& key, int ordinal) {
        const QString tail = loopText + QStringLiteral(" 和手动盘 ") + QString::number(ordinal);
        return item([&] { return key.Download(link); },
            kFailure + QStringLiteral("手动键 ") + QString::number(key.ID()) + QStringLiteral("-")
                + key.Description() + tail,
            QStringLiteral(" 手动键:"), tail);
    });
    if (!keysSent)
        return false;
    MultiKzPanels* multi = loop.MultiKzs();
    // A loop may have no multi-line collection at all; the null test then goes straight on to the
    // broadcast panels.
    if (multi && !PanelByPanel(*multi, phase, [&](auto& point, int ordinal) {
            const QString number = QString::number(ordinal);
            return item([&] { return point.Download(link); },
                kFailure + QStringLiteral("多线制 ") + QString::number(point.KeyNo()) + QStringLiteral("-")
                    + point.Description() + kInLoop + QString::number(point.LoopNumber())
                    + QStringLiteral(" 中多线制 ") + number,
                QStringLiteral(" 多线制:"), loopText + QStringLiteral(" 中多线制 ") + number);
        }))
        return false;
    // This last step's result is the method's own: false only when a cancel came during it.
    return PanelByPanel(loop.BroadCasts(), phase, [&](auto& point, int ordinal) {
        const QString number = QString::number(ordinal);
        const int type = point.BroadCastType();
        const bool broadcast = type == ClsBroadCast::kBroadcastType;
        const QString kind = broadcast ? QStringLiteral("消防广播") : QStringLiteral("消防电话");
        QString failure;
        // For a type that is neither broadcast nor telephone the failure text stays empty: item
        // then writes no line, yet a failed send still holds back the success line.
        if (broadcast || type == ClsBroadCast::kTelephoneType)
            failure = kFailure + kind + QStringLiteral(" ") + QString::number(point.KeyNo())
                + QStringLiteral("-") + point.Description() + kInLoop + QString::number(point.LoopNumber())
                + QStringLiteral(" 中") + kind + QStringLiteral(" ") + number;
        return item([&] { return point.Download(link); }, failure,
            QStringLiteral(" ") + kind + QStringLiteral(":"),
            loopText + QStringLiteral(" 中") + kind + QStringLiteral(" ") + number);
    });
}
