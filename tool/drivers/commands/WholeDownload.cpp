#include "WholeDownload.h"

#include "ClsBroadCast.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "CurrentPanelContext.h"
#include "EquationListPane.h"
#include "FamilyRecords.h"
#include "HeldBeyondProject.h"
#include "ModPublic.h"
#include "PanelPlaceProbe.h"
#include "PanelWalk.h"
#include "RowTransferLoop.h"
#include "UntypedMultiKzPoint.h"

#include <utility>
#include <vector>

namespace
{
using AfterFailure = WholeDownloadRules::AfterFailure;

const QString kWord = RowTransfer::kWordDownload;
const QString kFailure = QStringLiteral("下载出错: ");
const QString kInLoop = QStringLiteral(" 在回路 ");
} // namespace

WholeDownload::WholeDownload(ClsControlInfoDriver& driver)
    : m_driver(driver)
{
}

WholeDownload::~WholeDownload() = default;

const WholeDownloadRules& WholeDownload::Rules() const
{
    return m_driver.CommandRules().wholeDownload;
}

const PanelContext& WholeDownload::Link() const
{
    return m_link->Get();
}

void WholeDownload::BeginPhase(int max)
{
    m_max = max;
    m_count = 0;
    CommandDisplay::SetProgressMax(max);
}

void WholeDownload::EndPhase()
{
    CommandDisplay::Reset();
}

bool WholeDownload::Item(
    const std::function<bool()>& transfer, const QString& failure, const QString& label, const QString& tail)
{
    m_lastFailed = false;
    if (RowTransfer::EndsOnCancel())
        return false;
    if (transfer && !transfer()) {
        ++m_failed;
        m_lastFailed = true;
        if (!failure.isEmpty())
            RowTransfer::WriteLine(failure);
    } else {
        ++m_itemsSent;
    }
    if (m_unanswered.StopsAfter(!m_lastFailed, Link())) {
        // The panel has stopped answering: the rest is not tried.
        CommandLink::Close();
        CommandDisplay::Reset();
        RowTransfer::WriteLine(UnansweredItems::StopLine(kWord, failure, m_itemsSent));
        ModPublic::g_bOperating = false;
        return false;
    }
    ++m_count;
    CommandDisplay::SetProgressValue(m_count);
    if (!label.isEmpty())
        CommandDisplay::SetStatus(CommandDisplay::StatusText(kWord, label, m_count, m_max, tail));
    CommandDisplay::DoEvents();
    return true;
}

QString WholeDownload::FailedItemsLine(int failed)
{
    return QStringLiteral("下载 控制器完成，") + QString::number(failed) + QStringLiteral(" 项出错");
}

void WholeDownload::Run()
{
    m_failed = 0;
    m_itemsSent = 0;
    m_keysRefusalWritten = false;
    m_keptNamed = false;
    m_unanswered = UnansweredItems(Rules().unansweredItemsTolerated);
    // A port that does not open ends the command (the client has said why).
    if (!CommandLink::Open()) {
        CommandDisplay::Reset();
        return;
    }
    if (Rules().askDownload && !RowTransfer::AskDownload()) {
        ModPublic::g_bOperating = false;
        return;
    }
    m_link = std::make_unique<CurrentPanelContext>();
    if (Rules().steps.empty()) {
        if (!Devices() || !Equations() || !Panels())
            return;
    } else {
        for (const auto& step : Rules().steps)
            if (step && !step(*this))
                return;
    }
    // Definitions the batch family's server keeps unsent, or sent unconfirmed, are not a success (the
    // client has said so).
    const long closeCode = CommandLink::Close();
    // What a batch panel keeps of items the project no longer has: the download cannot take it away.
    HeldBeyondProject::Report(m_driver, false);
    // Hand keys the unit holds and the link does not carry (said once): the controller was not sent whole,
    // and no success is claimed. Nor is it where formulas the panel keeps beyond the project were named:
    // the panel does not hold what the project does.
    const bool confirmed = RowTransfer::LinkCloseConfirmed(closeCode);
    if (m_failed > 0)
        RowTransfer::WriteLine(FailedItemsLine(m_failed));
    else if (confirmed && m_keysRefusalWritten)
        RowTransfer::WriteLine(QStringLiteral("下载 控制器完成，手动盘未下载"));
    else if (confirmed && Rules().successLine && !m_keptNamed)
        RowTransfer::WriteLine(*Rules().successLine);
}

bool WholeDownload::Devices()
{
    if (m_driver.loops().Count() == 0)
        return true;
    const WholeDownloadRules& rules = Rules();
    const QString label = rules.deviceStatus ? QStringLiteral(" 设备:") : QString();
    PanelContext link = Link();
    if (const std::optional<int> address = m_driver.CommandRules().deviceAddress)
        link.ControllerAddress = *address;
    BeginPhase(m_driver.DeviceProgressMax());
    const bool sendUnregistered = m_driver.CommandRules().unregisteredDownload
        == FamilyCommandRules::UnregisteredDownload::SendAll;
    for (const auto& loop : m_driver.loops()) {
        if (!loop)
            continue;
        for (const auto& device : loop->Devices()) {
            if (!device || (rules.highestAddress > 0 && device->onecode() > rules.highestAddress))
                continue;
            // Unregistered devices are counted and not sent, unless the family sends every device.
            const auto send = [&] {
                return (!sendUnregistered && !device->RegisteredFlag()) || device->Download(link).Ok();
            };
            const QString failure = rules.deviceFailureLine ? rules.deviceFailureLine(*device)
                                                            : kFailure + QStringLiteral("提示 ")
                    + device->DeviceNumber() + QStringLiteral("-") + device->Description();
            if (!Item(send, failure, label))
                return false;
            if (m_lastFailed && rules.devices == AfterFailure::Group)
                break;
            if (m_lastFailed && rules.devices == AfterFailure::Kind) {
                EndPhase();
                return true;
            }
        }
    }
    EndPhase();
    return true;
}

bool WholeDownload::Equations()
{
    if (!m_driver.CommandRules().equations.normalAndGasLists)
        return equationList(false, true);
    return equationList(false, false) && equationList(true, false);
}

bool WholeDownload::equationList(bool gas, bool oneList)
{
    EquationList& list = oneList ? m_driver.Equations()
        : gas                    ? m_driver.GasEquations()
                                 : m_driver.NormalEquations();
    if (list.Count() == 0) {
        nameKeptFormulas(gas, oneList);
        return true;
    }
    const QString kind = oneList ? QStringLiteral("联动公式") : EquationListPane::KindName(gas);
    const QString label
        = Rules().equationStatus ? QStringLiteral(" ") + kind + QStringLiteral(":") : QString();
    BeginPhase(list.Count());
    int ordinal = 0;
    // The panel appends each formula after the last one it holds: once one is not sent, every later one
    // would land in another slot than the list's. They are named as failures and not sent.
    bool sendFailed = false;
    for (const auto& equation : list) {
        if (!equation)
            continue;
        const QString failure = kFailure + kind + QStringLiteral(" ") + QString::number(equation->EquationID())
            + QStringLiteral("-") + equation->Content();
        if (sendFailed) {
            ++m_failed;
            RowTransfer::WriteLine(failure);
            continue;
        }
        const auto send = [&] {
            // The first equation of a list opens the panel's list (download type 0), the others follow (1).
            equation->mType = ordinal == 0 ? 0 : 1;
            ++ordinal;
            equation->mequtype = gas ? ClsEquationInfo::kGasEquation : ClsEquationInfo::kNormalEquation;
            return equation->Download(Link());
        };
        if (!Item(send, failure, label))
            return false;
        if (m_lastFailed && Rules().equations != AfterFailure::NextItem)
            break;
        sendFailed = m_lastFailed;
    }
    EndPhase();
    return true;
}

void WholeDownload::nameKeptFormulas(bool gas, bool oneList)
{
    if (!Rules().namesFormulasOfEmptyList || RowTransfer::CancelRequested())
        return;
    // The kinds of formula the panel keeps for the list, with the word that names them: a list of two,
    // or the one list (also its gas formulas where the panel keeps them apart).
    std::vector<std::pair<int, QString>> kinds;
    if (!oneList) {
        kinds.emplace_back(gas ? ClsEquationInfo::kGasEquation : ClsEquationInfo::kNormalEquation,
            EquationListPane::KindName(gas));
    } else {
        kinds.emplace_back(ClsEquationInfo::kNormalEquation, QStringLiteral("联动公式"));
        if (m_driver.CommandRules().equations.gasSlotsApart)
            kinds.emplace_back(ClsEquationInfo::kGasEquation, EquationListPane::KindName(true));
    }
    for (const auto& [kind, word] : kinds) {
        // The panel's first formula of the kind, read as the list's upload reads a slot into a scratch
        // record that nothing in the project keeps (and that marks nothing as changed).
        const std::shared_ptr<ClsEquationInfo> panel = m_driver.Records().newEquation();
        if (!panel)
            continue;
        panel->SetEquationID(1);
        panel->SetControllerID(m_driver.ControllerID());
        panel->SetModifyFlag(RecordState::kNew);
        panel->mequtype = static_cast<std::int16_t>(kind);
        const ClsEquationInfo::UploadResult read = panel->UploadSlot(Link());
        // A read that fails says nothing of what the panel holds; an empty slot holds nothing.
        if (read == ClsEquationInfo::UploadResult::Failed
            || (read == ClsEquationInfo::UploadResult::Read && panel->GetRealContent().isEmpty()))
            continue;
        NameKept(word);
    }
}

bool WholeDownload::Panels()
{
    using Kind = bool (WholeDownload::*)(ClsLoopInfo&);
    const Kind kinds[] = { &WholeDownload::handKeyPanels, &WholeDownload::multiKzPanels,
        &WholeDownload::broadCastPanels };
    if (Rules().panelsLoopByLoop) {
        for (const auto& loop : m_driver.loops())
            if (loop)
                for (const Kind kind : kinds)
                    if (!(this->*kind)(*loop))
                        return false;
    } else {
        for (const Kind kind : kinds)
            for (const auto& loop : m_driver.loops())
                if (loop && !(this->*kind)(*loop))
                    return false;
    }
    for (const auto& loop : m_driver.loops())
        if (loop && !nameKeptPanels(*loop))
            return false;
    return true;
}

bool WholeDownload::nameKeptPanels(ClsLoopInfo& loop)
{
    if (!Rules().namesKeptPanels)
        return true;
    const int number = loop.LoopNumber();
    for (int p = loop.handkeys().Count() + 1; p <= FamilyRecords::kMaxHandKeyPanelsPerLoop; ++p) {
        if (!PanelPlaceProbe::HoldsKeyPanel(m_driver, Link(), number, p))
            break;
        NameKept(HeldBeyondProject::KeyPanel(number, p));
    }
    if (const MultiKzPanels* multi = loop.MultiKzs()) {
        for (int p = multi->Count() + 1; p <= FamilyRecords::kMaxMultiKzPanelsPerLoop; ++p) {
            if (!PanelPlaceProbe::HoldsPointPanel(m_driver, Link(), number, p))
                break;
            NameKept(HeldBeyondProject::PointPanel(number, p));
        }
    }
    return !RowTransfer::EndsOnCancel();
}

namespace
{
// After an item: a failure ends its panel unless the kind goes on with the next item.
PanelWalk::Step NextStep(bool sent, bool failed, AfterFailure afterFailure)
{
    if (!sent)
        return PanelWalk::Step::End;
    return failed && afterFailure != AfterFailure::NextItem ? PanelWalk::Step::LeavePanel
                                                            : PanelWalk::Step::Next;
}
} // namespace

bool WholeDownload::handKeyPanels(ClsLoopInfo& loop)
{
    // A link without hand keys: the keys are not sent, and the command says so once where a key holds
    // something the panel does not get (free keys without a text lose nothing).
    if (const std::optional<QString>& refusal = m_driver.CommandRules().handKeysNotCarried) {
        if (!m_keysRefusalWritten && PanelWalk::AnyItem(loop.handkeys(), &ClsKeyInfo::HoldsDefinition)) {
            RowTransfer::WriteLine(*refusal);
            m_keysRefusalWritten = true;
        }
        return true;
    }
    const WholeDownloadRules& rules = Rules();
    const PanelContext& link = Link();
    const QString loopText = kInLoop + QString::number(loop.LoopNumber());
    return PanelWalk::Run(
        loop.handkeys(), [this](int items) { BeginPhase(items); },
        [&](auto& key, int ordinal) {
            const QString tail = loopText + QStringLiteral(" 和手动盘 ") + QString::number(ordinal);
            const bool sent = Item([&] { return key.Download(link); },
                kFailure + QStringLiteral("手动键 ") + QString::number(key.ID()) + QStringLiteral("-")
                    + key.Description() + tail,
                rules.handKeyStatus ? QStringLiteral(" 手动键:") : QString(), tail);
            return NextStep(sent, LastFailed(), rules.handKeys);
        },
        [this] { EndPhase(); });
}

bool WholeDownload::multiKzPanels(ClsLoopInfo& loop)
{
    MultiKzPanels* multi = loop.MultiKzs();
    if (!multi)
        return true;
    const WholeDownloadRules& rules = Rules();
    const PanelContext& link = Link();
    const QString loopText = kInLoop + QString::number(loop.LoopNumber());
    return PanelWalk::Run(
        *multi, [this](int items) { BeginPhase(items); },
        [&](auto& point, int ordinal) {
            const QString number = QString::number(ordinal);
            const bool sent = Item([&] { return point.Download(link); },
                kFailure + QStringLiteral("多线制 ") + QString::number(point.KeyNo()) + QStringLiteral("-")
                    + point.Description() + kInLoop + QString::number(point.LoopNumber())
                    + rules.multiKzPanelWord + number + UntypedMultiKzPoint::DownloadNote(point),
                QStringLiteral(" 多线制:"), loopText + rules.multiKzPanelWord + number);
            return NextStep(sent, LastFailed(), rules.multiKzs);
        },
        [this] { EndPhase(); });
}

bool WholeDownload::broadCastPanels(ClsLoopInfo& loop)
{
    const WholeDownloadRules& rules = Rules();
    const PanelContext& link = Link();
    const QString loopText = kInLoop + QString::number(loop.LoopNumber());
    return PanelWalk::Run(
        loop.BroadCasts(), [this](int items) { BeginPhase(items); },
        [&](auto& point, int ordinal) {
            const QString number = QString::number(ordinal);
            const int type = point.BroadCastType();
            const bool broadcast = type == ClsBroadCast::kBroadcastType;
            const QString kind = broadcast ? QStringLiteral("消防广播") : QStringLiteral("消防电话");
            // Every key that fails is named, also one of a type that selects no transfer (it fails).
            const QString failure = kFailure + kind + QStringLiteral(" ") + QString::number(point.KeyNo())
                + QStringLiteral("-") + point.Description() + kInLoop + QString::number(point.LoopNumber())
                + QStringLiteral(" 中") + kind + QStringLiteral(" ") + number;
            const bool sent = Item([&] { return point.Download(link); }, failure,
                QStringLiteral(" ") + kind + QStringLiteral(":"),
                loopText + QStringLiteral(" 中") + kind + QStringLiteral(" ") + number);
            return NextStep(sent, LastFailed(), rules.broadCasts);
        },
        [this] { EndPhase(); });
}

void WholeDownload::NameKept(const QString& item)
{
    RowTransfer::WriteLine(HeldBeyondProject::Line(item));
    m_keptNamed = true;
}
