#include "WholeUpload.h"

#include "BroadCastPanes.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "CurrentPanelContext.h"
#include "EmptyAnswer.h"
#include "EquationGridRows.h"
#include "EquationListPane.h"
#include "HandKeyBinding.h"
#include "ModPublic.h"
#include "PanelPlaceProbe.h"
#include "PanelWalk.h"
#include "Prompter.h"
#include "RecordViews.h"
#include "RowTransferLoop.h"
#include "StoredItemRules.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace
{
const QString kWord = RowTransfer::kWordUpload;
const QString kFailure = QStringLiteral("上传出错: ");
const QString kInLoop = QStringLiteral(" 在回路 ");
const QString kMultiKzNode = QStringLiteral("MULTIKZ");
const QString kControllerNode = QStringLiteral("CONTROLLER");
constexpr int kHighestControllerDigit = 9;
constexpr int kLoopDigits = 2;
constexpr int kAddressDigits = 3;

const QString kMultiKzLabel = QStringLiteral(" 多线制:");

// The word of a broadcast or telephone panel's texts, by its kind (a kind of neither type: broadcast).
QString BroadCastWord(int kind)
{
    return kind == ClsBroadCast::kTelephoneType ? QStringLiteral("消防电话") : QStringLiteral("消防广播");
}

// The kind the project holds a broadcast/telephone panel as: its first key's type (0 without one).
int FirstKeyKind(const BroadCastPanel& panel)
{
    const std::shared_ptr<ClsBroadCast>* first = panel.Item(1);
    return first && *first ? (*first)->BroadCastType() : 0;
}

QString Digits(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The failure line of a multi-line point the project holds: its number and description, then `tail`
// (the loop and the panel).
QString HeldPointFailure(const ClsMultiKz& point, const QString& tail)
{
    return kFailure + QStringLiteral("多线制 ") + QString::number(point.KeyNo()) + QStringLiteral("-")
        + point.Description() + tail;
}

// The failure line of a broadcast or telephone key the project holds: its kind's word and number, then
// `loopText` (the loop).
QString HeldBroadCastFailure(const QString& kind, const ClsBroadCast& key, const QString& loopText)
{
    return kFailure + kind + QStringLiteral(" ") + QString::number(key.KeyNo()) + loopText;
}

// The multi-line and broadcast/telephone panels a loop of the controller holds, as the project reads its
// stored rows back at the next start: an upload makes no other panel, so what it brings stays after a
// restart. A family that reads its items itself may hold them on every loop.
StoredItemRules::LoopPanels HeldPanels(ClsControlInfoDriver& driver, int loopNumber)
{
    const StoredItemRules* stored = driver.StoredRules();
    if (!stored)
        return { .multiKz = true, .broadCast = true };
    if (!stored->loopPanels)
        return {};
    const StoredItemRules::LoopPanels held = stored->loopPanels(driver.ControllerType());
    if (held.firstLoopOnly) {
        const std::shared_ptr<ClsLoopInfo>* first = driver.loops().Item(1);
        if (!first || !*first || (*first)->LoopNumber() != loopNumber)
            return {};
    }
    return held;
}

// The number of the controller's first loop (by position) where it holds what the family hangs on that
// loop: the broadcast/telephone panels of a family that keeps them on the first loop only, or the devices
// its flat key list names by address. 0 where it holds none of them. A loop placed in front of it would
// take these over, and after a save and a restart the panels stored on it would no longer be read.
int FirstLoopHoldingItems(ClsControlInfoDriver& driver)
{
    const std::shared_ptr<ClsLoopInfo>* first = driver.loops().Item(1);
    if (!first || !*first)
        return 0;
    const int number = (*first)->LoopNumber();
    const StoredItemRules::LoopPanels held = HeldPanels(driver, number);
    if (held.firstLoopOnly && held.broadCast && (*first)->BroadCasts().Count() > 0)
        return number;
    const HandKeyBinding binding(driver);
    if (!binding.FlatList())
        return 0;
    for (const std::shared_ptr<ClsKeyInfo>& key : binding.Keys())
        if (key && binding.NamesADevice(*key))
            return number;
    return 0;
}
} // namespace

WholeUpload::WholeUpload(ClsControlInfoDriver& driver)
    : m_driver(driver)
    , m_keyReadings(driver)
{
}

QString WholeUpload::PlaceholderDeviceNumber(int controllerAddress, int loop, int address)
{
    const int digit
        = controllerAddress > kHighestControllerDigit ? kHighestControllerDigit : controllerAddress;
    return QString::number(digit) + Digits(loop, kLoopDigits) + Digits(address, kAddressDigits);
}

const WholeUploadRules& WholeUpload::rules() const
{
    return m_driver.CommandRules().wholeUpload;
}

void WholeUpload::beginStage(int max)
{
    m_max = max;
    m_count = 0;
    m_countCap = 0;
    CommandDisplay::SetProgressMax(max);
}

void WholeUpload::endStage()
{
    CommandDisplay::Reset();
}

bool WholeUpload::item(const std::function<bool()>& read, const std::function<void()>& onRead,
    const QString& failure, const QString& label, const QString& tail, const std::function<bool()>& endsGroup)
{
    if (endsOnCancel())
        return false;
    m_answeredEmpty = false;
    const bool ok = read && read();
    m_lastFailed = !ok;
    const FamilyCommandRules& familyRules = m_driver.CommandRules();
    if (!ok && m_earlyEnd && !m_answeredEmpty && familyRules.uploadFailureEndsCommand
        && familyRules.uploadFailureEndsCommand(m_driver)) {
        // The family's rule: the command ends at once. A declined read and a read the panel could not
        // answer come back alike, so the item's failure line is written first and the progress cleared;
        // the closing line then says the upload ended with a failure, not that it went through.
        if (!failure.isEmpty())
            RowTransfer::WriteLine(failure);
        ++m_failed;
        writeClosingLine();
        CommandDisplay::Reset();
        ModPublic::g_bOperating = false;
        m_ended = true;
        return false;
    }
    if (!ok)
        ++m_failed;
    if (!ok && !failure.isEmpty())
        RowTransfer::WriteLine(failure);
    // A cancel that came during the read: what the record answered is not taken, and the command ends.
    if (endsOnCancel())
        return false;
    if (m_unanswered.StopsAfter(ok, *m_link)) {
        stopUnanswered(failure);
        return false;
    }
    if (ok)
        ++m_itemsRead;
    if (ok && onRead)
        onRead();
    if (!ok && endsGroup && endsGroup())
        return true;
    if (m_countCap <= 0 || m_count < m_countCap)
        ++m_count;
    CommandDisplay::SetProgressValue(m_count);
    if (!label.isEmpty())
        CommandDisplay::SetStatus(CommandDisplay::StatusText(kWord, label, m_count, m_max, tail));
    CommandDisplay::DoEvents();
    return true;
}

bool WholeUpload::endsOnCancel()
{
    if (!RowTransfer::EndsOnCancel())
        return false;
    m_ended = true;
    return true;
}

template <typename Panel, typename Describe, typename OnRead>
bool WholeUpload::heldPanelKeys(const Panel& panel, int max, const QString& tail, Describe describe, OnRead onRead)
{
    beginStage(max);
    for (const auto& key : panel) {
        if (!key)
            continue;
        const HeldKey held = describe(*key);
        std::function<void()> afterRead;
        if constexpr (!std::is_same_v<OnRead, std::nullptr_t>)
            afterRead = [&] {
                if (!m_answeredEmpty)
                    onRead(*key);
            };
        if (!item([&] { return Read(*key); }, afterRead, held.failure, held.label, tail))
            return false;
    }
    endStage();
    return true;
}

template <typename Panel, typename Describe>
bool WholeUpload::heldBroadCastKeys(
    ClsLoopInfo& loop, int panelNumber, Panel& panel, int heldKind, const QString& tail, Describe describe)
{
    std::vector<const ClsBroadCast*> read;
    const bool goesOn = heldPanelKeys(
        panel, panel.Count(), tail, describe, [&](const ClsBroadCast& key) { read.push_back(&key); });
    // The panel is of the kind its first key read has (the project's may have been changed since): its
    // free keys and its node follow.
    if (const int kind = BroadCastPanelReader::TakeKindOfFirstRead(panel, read, heldKind))
        BroadCastPanes(m_driver).ShowPanelKind(loop, panelNumber, kind);
    return goesOn;
}

void WholeUpload::Run()
{
    m_failed = 0;
    m_itemsRead = 0;
    m_keysRefusalWritten = false;
    m_panelsNotKept.clear();
    m_stopped = false;
    m_ended = false;
    m_unanswered = UnansweredItems(rules().unansweredItemsTolerated);
    // A port that does not open ends the command (the client has said why).
    if (!CommandLink::Open()) {
        CommandDisplay::Reset();
        return;
    }
    const CurrentPanelContext link;
    m_link = &link.Get();
    if (!rules().steps.empty()) {
        for (const auto& step : rules().steps)
            if (step && !step(*this))
                return;
        CommandLink::Close();
        writeClosingLine();
        return;
    }
    const bool oneList = !m_driver.CommandRules().equations.normalAndGasLists;
    const bool totals = m_driver.GetControllerInformation();
    if (totals && rules().useTotals) {
        if (m_driver.TotalLoop() > 0) {
            // The panel's loop total is the number of loops it has: each of them is read.
            CreateUploadLoops(m_driver.TotalLoop());
            if (!devices(true, link))
                return;
        }
        if (oneList) {
            if (!panelEquations(false, true, m_driver.TotalEquNormal(), link))
                return;
        } else if (!panelEquations(false, false, m_driver.TotalEquNormal(), link)
            || !panelEquations(true, false, m_driver.TotalEquGas(), link)) {
            return;
        }
    } else {
        m_earlyEnd = true;
        if (!devices(false, link))
            return;
        if (oneList) {
            if (!knownEquations(false, true, link))
                return;
        } else if (!knownEquations(false, false, link) || !knownEquations(true, false, link)) {
            return;
        }
        for (const auto& loop : m_driver.loops())
            if (loop && !knownPanels(*loop))
                return;
        // Multi-line points end nothing: a failed one has its line and the next one follows.
        m_earlyEnd = false;
        if (rules().readKnownMultiKzs)
            for (const auto& loop : m_driver.loops())
                if (loop && !knownMultiKzs(*loop))
                    return;
    }
    CommandLink::Close();
    writeClosingLine();
}

QString WholeUpload::FailedItemsLine(int failed)
{
    return QStringLiteral("上传 控制器完成，") + QString::number(failed) + QStringLiteral(" 项出错");
}

QString WholeUpload::PanelsNotKeptLine(int loop, const QString& word)
{
    return QStringLiteral("回路 %1 的%2未上传: 此类型的控制器不保存%2").arg(loop).arg(word);
}

QString WholeUpload::EndedWithoutPanelsLine(const QStringList& words)
{
    return QStringLiteral("上传 控制器完成，") + words.join(QStringLiteral("和")) + QStringLiteral("未上传");
}

void WholeUpload::writeClosingLine()
{
    // A command that read nothing from the panel claims nothing.
    // Hand keys the unit holds and the link does not carry (said once): the controller was not read whole,
    // and no success is claimed.
    // Panels the panel holds and the controller's type keeps none of: left unread, no success claimed.
    if (m_itemsRead == 0)
        RowTransfer::WriteLine(kNothingReadLine);
    else if (m_failed > 0)
        RowTransfer::WriteLine(FailedItemsLine(m_failed));
    else if (m_keysRefusalWritten)
        RowTransfer::WriteLine(kEndedWithoutKeysLine);
    else if (!m_panelsNotKept.isEmpty())
        RowTransfer::WriteLine(EndedWithoutPanelsLine(m_panelsNotKept));
    else
        RowTransfer::WriteLine(rules().closingLine);
}

void WholeUpload::stopUnanswered(const QString& failure)
{
    CommandLink::Close();
    CommandDisplay::Reset();
    RowTransfer::WriteLine(UnansweredItems::StopLine(kWord, failure, m_itemsRead));
    ModPublic::g_bOperating = false;
    m_stopped = true;
    m_ended = true;
}

void WholeUpload::CreateUploadLoops(int count)
{
    // The new loops' nodes go under the controller's node, whichever node the command came from (the
    // controller page or the controller list).
    std::shared_ptr<RecordTreeNode> controllerNode;
    if (RecordViews* views = RecordViews::Current()) {
        ClsNodeType tag;
        tag.SetNodeType(kControllerNode, m_driver.shared_from_this(), m_driver.ControllerID());
        controllerNode = views->ControllerTreeNode(tag.Getkey().value_or(QString()));
    }
    // The loops below a first loop that holds the panels or the keys' devices are not made: the
    // upload says so, and the loops it could not read keep it from claiming success.
    const int keptFirst = FirstLoopHoldingItems(m_driver);
    for (int l = 1; l <= count; ++l) {
        // A loop the controller holds is read as it is: only a loop to be made meets the 99-loop limit.
        if (m_driver.loops().Contains(NumberKey(l)))
            continue;
        if (l < keptFirst) {
            ++m_failed;
            RowTransfer::WriteLine(kFailure + QStringLiteral("回路 ") + QString::number(l)
                + QStringLiteral(" 未建立和上传，它会取代挂着消防广播/电话盘和手动键的回路 ")
                + QString::number(keptFirst));
            continue;
        }
        if (m_driver.loops().Count() >= kMaxLoops) {
            prompter::MsgBox(
                QStringLiteral("系统最大回路数为99"), prompter::vbOKOnly, QStringLiteral("提示"));
            // The panel's loops from here on that the controller lacks are neither made nor read: the line
            // names them, and each counts as a failed item, so that the upload claims no success.
            int last = l;
            int left = 0;
            for (int m = l; m <= count; ++m) {
                if (m_driver.loops().Contains(NumberKey(m)))
                    continue;
                last = m;
                ++left;
            }
            m_failed += left;
            RowTransfer::WriteLine(kFailure + QStringLiteral("回路 ") + QString::number(l)
                + (last > l ? QStringLiteral(" 至 ") + QString::number(last) : QString())
                + QStringLiteral(" 未建立和上传，系统最大回路数为") + QString::number(kMaxLoops));
            return;
        }
        const std::shared_ptr<ClsLoopInfo> loop = m_driver.Records().newLoop();
        loop->SetLoopNumber(l);
        loop->SetControllerID(m_driver.ControllerID());
        loop->SetModifyFlag(RecordState::kNew);
        ModPublic::g_bModified = true;
        const int slotCount = m_driver.Records().SlotsPerLoop(l);
        for (int a = 1; a <= slotCount; ++a) {
            const std::shared_ptr<ClsDevInfo> device = m_driver.Records().newDevice();
            device->SetControllerID(m_driver.ControllerID());
            device->SetLoopNumber(l);
            device->SetDeviceNumber(PlaceholderDeviceNumber(m_driver.ID, l, a));
            device->Setonecode(a);
            // The short loops hold one type only, as a loop made by hand or by an import holds it.
            if (m_driver.Records().IsShortLoop(l))
                device->SetDeviceType(m_driver.Records().shortLoopDeviceType);
            // A slot becomes a registered device only when the panel gives its definition.
            device->SetRegisteredFlag(false);
            device->SetModifyFlag(RecordState::kNew);
            loop->Devices().Add(device, NumberKey(a));
        }
        bool badd = true;
        loop->LoopAddUnder(badd, controllerNode);
        placeByNumber(loop);
        m_createdLoops.push_back(loop.get());
    }
}

bool WholeUpload::CreatePanelLoops()
{
    if (!m_driver.GetControllerInformation())
        return false;
    if (m_driver.TotalLoop() > 0)
        CreateUploadLoops(m_driver.TotalLoop());
    return true;
}

void WholeUpload::PassOverDevice(ClsDevInfo& device)
{
    if (device.ModifyFlag() == RecordState::kNew)
        device.SetRegisteredFlag(false);
}

void WholeUpload::placeByNumber(const std::shared_ptr<ClsLoopInfo>& loop)
{
    // The loop was added at the end: it goes before the first loop of a higher number.
    LoopCollection& loops = m_driver.loops();
    const QString key = NumberKey(loop->LoopNumber());
    const std::optional<int> at = loops.IndexOf(key);
    if (!at)
        return;
    for (int i = 1; i < *at; ++i) {
        const std::shared_ptr<ClsLoopInfo>* other = loops.Item(i);
        if (!other || !*other || (*other)->LoopNumber() <= loop->LoopNumber())
            continue;
        loops.Remove(*at);
        loops.AddBefore(loop, key, i);
        return;
    }
}

bool WholeUpload::ReadDevice(ClsDevInfo& device, bool panelWalk)
{
    const bool ok = (panelWalk ? device.UploadFromPanelWalk(*m_link) : device.Upload(*m_link)).Ok();
    m_answeredEmpty = !ok && device.AnsweredEmpty();
    return ok || EmptyAnswer::Agrees(device);
}

bool WholeUpload::devices(bool withPanels, const PanelContext& link)
{
    if (m_driver.loops().Count() == 0)
        return true;
    beginStage(m_driver.DeviceProgressMax());
    for (const auto& loop : m_driver.loops()) {
        if (!loop)
            continue;
        for (const auto& device : loop->Devices()) {
            if (!device)
                continue;
            // The device's own read says whether it becomes registered (never for an empty address, nor
            // by a read that failed), unless the family registers none of the devices walked without
            // the totals. An address the panel answers empty unregisters its device in either walk.
            const bool registersNone = !withPanels && rules().knownDevicesNotRegisteredByRead;
            const bool wasRegistered = device->RegisteredFlag();
            const auto read = [&] { return ReadDevice(*device, withPanels); };
            const bool goesOn = item(read, {}, kFailure + QStringLiteral("设备 ") + device->DeviceNumber(),
                QStringLiteral(" 设备:"));
            if (registersNone && !wasRegistered)
                device->SetRegisteredFlag(false);
            if (!goesOn)
                return false;
        }
        if (!withPanels)
            continue;
        const StoredItemRules::LoopPanels held = HeldPanels(m_driver, loop->LoopNumber());
        // The search for panels stops at the first the controller lacks, unless the project holds a
        // later one (an empty place before it, which the controller may keep a panel at).
        for (int p = 1; held.broadCast && p <= rules().broadCastPanelsPerLoop; ++p)
            if (!UploadBroadCastPanel(*loop, p)
                && (m_ended || m_stopped || RowTransfer::CancelRequested() || !holdsPanelAfter(*loop, p)))
                break;
        // A cancel during a panel's read ends the command there, the keys read before it kept.
        if (m_ended || endsOnCancel())
            return false;
        for (int p = 1; held.multiKz && p <= rules().multiKzPanelsPerLoop; ++p)
            if (!UploadMultiKzPanel(*loop, p, link))
                break;
        if (m_ended || !lookForPanelsNotKept(*loop))
            return false;
    }
    endStage();
    return true;
}

std::shared_ptr<ClsMultiKz> WholeUpload::unreadPoint(int loopNumber, int panelNumber, int keyNumber) const
{
    const std::shared_ptr<ClsMultiKz> point = m_driver.Records().newMultiKzPoint();
    point->SetControllerID(m_driver.ControllerID());
    point->SetMultiKzType(kUnreadPointType);
    point->SetKeyNo(keyNumber);
    point->SetPanelNo(panelNumber);
    point->SetLoopNumber(loopNumber);
    point->SetModifyFlag(RecordState::kNew);
    return point;
}

bool WholeUpload::lookForPanelsNotKept(ClsLoopInfo& loop)
{
    const StoredItemRules* stored = m_driver.StoredRules();
    if (!stored || !stored->loopPanels || !m_driver.Records().loopPanels)
        return true;
    const StoredItemRules::LoopPanels kept = stored->loopPanels(m_driver.ControllerType());
    if (kept.firstLoopOnly)
        return true;
    const int controllerId = m_driver.ControllerID();
    const int loopNumber = loop.LoopNumber();
    // Whether a key of `keys` answers with what it holds, read in key order: a key answered empty goes
    // on to the next, unless it is one of the first `leadingEmptyShowNone` keys (0: none), all answered
    // empty, which show that the loop has no such panel, as they show it to an upload that keeps the
    // panels; a key not answered ends the looking. No key counts as an item of the command.
    const auto holdsAny = [this](const auto& keys, int leadingEmptyShowNone) {
        return PanelPlaceProbe::HoldsAny(keys, *m_link, leadingEmptyShowNone, [](const auto&) { return true; });
    };
    const auto found = [&](const QString& word) {
        m_panelsNotKept << word;
        RowTransfer::WriteLine(PanelsNotKeptLine(loopNumber, word));
    };
    const QString broadCastWord = QStringLiteral("消防广播/电话盘");
    if (!kept.broadCast && !m_panelsNotKept.contains(broadCastWord)
        && holdsAny(*m_driver.Records().NewBroadCastPanel(controllerId, loopNumber, 1, ClsBroadCast::kBroadcastType),
            rules().broadCastEmptyKeysShowNoPanel ? BroadCastPanelReader::kLeadingEmptyKeysShowNoPanel : 0))
        found(broadCastWord);
    const QString multiKzWord = QStringLiteral("多线制盘");
    if (!kept.multiKz && !m_panelsNotKept.contains(multiKzWord)) {
        std::vector<std::shared_ptr<ClsMultiKz>> points;
        for (int k = 1; k <= kPointsPerMultiKzPanel; ++k)
            points.push_back(unreadPoint(loopNumber, 1, k));
        if (holdsAny(points, rules().multiKzPanelNeedsFirstPoint ? 1 : 0))
            found(multiKzWord);
    }
    return !endsOnCancel();
}

bool WholeUpload::UploadMultiKzPanel(ClsLoopInfo& loop, int panelNumber, const PanelContext& link)
{
    MultiKzPanels* panels = loop.MultiKzs();
    if (!panels)
        return false;
    // A loop this command created starts without panels (a loop made while a command runs gets no
    // panel entries), so each of its panels is read as a new one and made only when the panel has it.
    const std::shared_ptr<MultiKzPanel>* known = panels->Item(panelNumber);
    const bool created = std::find(m_createdLoops.begin(), m_createdLoops.end(), &loop) != m_createdLoops.end();
    if (known && !*known)
        return true;
    const QString place = kInLoop + QString::number(loop.LoopNumber()) + QStringLiteral(" 中多线制盘 ")
        + QString::number(panelNumber);
    const auto pointFailure = [&](const ClsMultiKz& point) {
        return kFailure + QStringLiteral("多线制 ") + QString::number(point.KeyNo()) + place;
    };
    // A panel the project holds: its points are read in place (a point not read keeps what it held),
    // and the panel stays.
    if (known && !created)
        return nestedStage([&] {
            return heldPanelKeys(**known, kPointsPerMultiKzPanel, place, [&](const ClsMultiKz& point) {
                return HeldKey { HeldPointFailure(point, place), kMultiKzLabel };
            });
        });
    std::shared_ptr<MultiKzPanel> panel = known ? *known : std::make_shared<MultiKzPanel>();
    if (!known) {
        for (int k = 1; k <= kPointsPerMultiKzPanel; ++k) {
            ModPublic::g_bModified = true;
            panel->Add(unreadPoint(loop.LoopNumber(), panelNumber, k), NumberKey(k));
        }
        panels->Add(panel);
    }
    const auto absent = [&] {
        if (!known)
            panels->Remove(panels->Count());
        return false;
    };
    // The node of a panel this upload made and keeps, so that the panel can be opened at once.
    const auto addNode = [&] {
        RecordViews* views = RecordViews::Current();
        if (known || !views || !loop.treenode())
            return;
        auto tag = std::make_shared<ClsNodeType>();
        tag->SetNodeType(kMultiKzNode, m_driver.shared_from_this(),
            static_cast<std::int16_t>(ClsControlInfoDriver::PanelNodeNumber(loop.LoopNumber(), panelNumber)));
        if (const std::shared_ptr<RecordTreeNode> node = views->ControllerTreeAddChild(loop.treenode(),
                QStringLiteral("多线制 ") + QString::number(panelNumber), TreeImage::HandKeyPanel,
                TreeImage::HandKeyPanel))
            node->SetTag(tag);
        loop.treenode()->SetSorted(true);
    };
    int count = 0;
    int read = 0;
    // The first point whose read failed without the panel answering it empty.
    std::shared_ptr<ClsMultiKz> unread;
    // A cancel ends the command before the next point or with the point whose read it came during (its
    // answer not counted): the panel stays with the points read before it, a panel of which none was
    // read is not made.
    const auto endedOnCancel = [&] {
        if (!RowTransfer::CancelRequested())
            return false;
        if (read == 0)
            absent();
        else
            addNode();
        return endsOnCancel();
    };
    for (const auto& point : *panel) {
        if (endedOnCancel())
            return false;
        const bool ok = point->Upload(link);
        if (endedOnCancel())
            return false;
        ++count;
        const bool empty = !ok && point->AnsweredEmpty();
        if (!createdPanelPoint(ok, !ok && EmptyAnswer::Agrees(*point), pointFailure(*point), link)) {
            // A panel of which nothing was read is not made from a panel that stopped answering; one
            // of which points were read is kept with them, and with its node.
            if (read == 0)
                absent();
            else
                addNode();
            return false;
        }
        if (!ok) {
            // Only a point the panel answers empty says that the loop has no such panel; a read that
            // got no answer, or one that could not be taken, leaves the panel to the project.
            if (count == 1 && rules().multiKzPanelNeedsFirstPoint && empty)
                return absent();
            if (!unread && !empty)
                unread = point;
            continue;
        }
        ++read;
        if (rules().multiKzPanelStatus)
            CommandDisplay::SetStatus(QStringLiteral("正在上传回路") + QString::number(loop.LoopNumber())
                + QStringLiteral("盘") + QString::number(panelNumber) + QStringLiteral(" 多线制:")
                + QString::number(count) + QStringLiteral("/") + QString::number(kPointsPerMultiKzPanel));
    }
    // No point of the panel was read: a panel this upload made is not kept (a failed read makes
    // nothing), and the panel numbers after it are not tried. The points that could not be read have
    // had their lines.
    if (read == 0)
        return absent();
    // A panel kept without the read that shows it (its first point): the panel numbers after it are not
    // tried, nothing tells whether the panel has them.
    const std::shared_ptr<ClsMultiKz>& first = *panel->Item(1);
    const bool keptUnread = unread && rules().multiKzPanelNeedsFirstPoint && unread == first;
    addNode();
    return !keptUnread;
}

QString WholeUpload::broadCastKeyFailure(const QString& kind, int loop, int panel, int key) const
{
    if (rules().broadCastKeyFailureLine)
        return rules().broadCastKeyFailureLine(kind, loop, panel, key);
    return kFailure + kind + QStringLiteral(" ") + QString::number(key) + kInLoop + QString::number(loop)
        + QStringLiteral(" 中") + kind + QStringLiteral("盘 ") + QString::number(panel);
}

bool WholeUpload::holdsPanelAfter(ClsLoopInfo& loop, int panelNumber)
{
    for (int p = panelNumber + 1; p <= loop.BroadCasts().Count(); ++p)
        if (BroadCastPanes::HoldsPanel(loop, p))
            return true;
    return false;
}

bool WholeUpload::UploadBroadCastPanel(ClsLoopInfo& loop, int panelNumber)
{
    const int loopNumber = loop.LoopNumber();
    // An empty place (a panel deleted before a later one, a number no stored row names) is read as a
    // panel the loop lacks: the controller may keep one there.
    if (BroadCastPanes::HoldsPanel(loop, panelNumber)) {
        const std::shared_ptr<BroadCastPanel>* held = loop.BroadCasts().Item(panelNumber);
        // A panel the project holds: its keys are read in place as a held multi-line panel's points
        // are, named by the panel's kind (its first key's type), and the panel stays. A failed key has
        // the line the upload without totals writes, unless the family names its keys itself.
        const int heldKind = FirstKeyKind(**held);
        const QString word = BroadCastWord(heldKind);
        const QString loopText = kInLoop + QString::number(loopNumber);
        return nestedStage([&] {
            return heldBroadCastKeys(loop, panelNumber, **held, heldKind, loopText, [&](const ClsBroadCast& key) {
                return HeldKey { rules().broadCastKeyFailureLine
                        ? broadCastKeyFailure(word, loopNumber, panelNumber, key.KeyNo())
                        : HeldBroadCastFailure(word, key, loopText),
                    QStringLiteral(" ") + word + QStringLiteral(":") };
            });
        });
    }
    int read = 0;
    const auto keyDone = [&](const ClsBroadCast& key, bool ok, int kind) {
        if (ok)
            ++read;
        const QString failure
            = broadCastKeyFailure(BroadCastWord(kind), loopNumber, panelNumber, key.KeyNo());
        return createdPanelPoint(ok, !ok && EmptyAnswer::Agrees(key), failure, *m_link);
    };
    BroadCastPanes panes(m_driver);
    const bool kept
        = panes.UploadBroadCastPanel(loop, panelNumber, *m_link, keyDone, rules().broadCastEmptyKeysShowNoPanel);
    return kept && read > 0 && !m_stopped && !RowTransfer::CancelRequested();
}

bool WholeUpload::createdPanelPoint(bool read, bool agrees, const QString& failure, const PanelContext& link)
{
    if (read) {
        ++m_itemsRead;
        m_unanswered.Answered();
        return true;
    }
    if (!agrees) {
        ++m_failed;
        RowTransfer::WriteLine(failure);
    }
    if (m_unanswered.StopsAfter(false, link)) {
        stopUnanswered(failure);
        return false;
    }
    return true;
}

bool WholeUpload::panelEquations(bool gas, bool oneList, int total, const PanelContext& link, bool untilEmpty)
{
    if (total <= 0)
        return true;
    const QString kind = oneList ? rules().oneListEquationWord : EquationListPane::KindName(gas);
    const QString failurePrefix = kFailure + kind + QStringLiteral(" ");
    const int formulaKind = gas ? ClsEquationInfo::kGasEquation : ClsEquationInfo::kNormalEquation;
    // Where the panel keeps gas formulas apart, slot n of a kind is the one list's n-th equation of
    // that kind (those the read adds join them).
    const bool kindApart = oneList && m_driver.CommandRules().equations.gasSlotsApart;
    std::vector<std::shared_ptr<ClsEquationInfo>> ofKind;
    if (kindApart)
        ofKind = EquationListPane::OfPanelKind(EquationListPane(m_driver).RowEquations(), formulaKind);
    beginStage(total);
    for (int n = 1; n <= total; ++n) {
        EquationList& list = oneList ? m_driver.Equations()
            : gas                    ? m_driver.GasEquations()
                                     : m_driver.NormalEquations();
        const std::shared_ptr<ClsEquationInfo> equation = m_driver.Records().newEquation();
        equation->SetEquationID(n);
        equation->SetControllerID(m_driver.ControllerID());
        equation->mequtype = static_cast<std::int16_t>(formulaKind);
        // The panel holds a list's equations in list order: slot n gives its text to the list's n-th
        // equation, which keeps its own number; a slot past the list's end joins it under the number
        // n (where an equation of the list already has that number, one of a list numbered with gaps
        // or one of the other kind, the number after the list's highest). An empty slot changes
        // nothing.
        const auto take = [&] {
            if (equation->Content().isEmpty())
                return;
            const std::shared_ptr<ClsEquationInfo>* entry = kindApart
                ? (n <= static_cast<int>(ofKind.size()) ? &ofKind[static_cast<std::size_t>(n - 1)] : nullptr)
                : list.Item(n);
            if (!entry && list.Contains(NumberKey(n))) {
                int highest = 0;
                for (const std::shared_ptr<ClsEquationInfo>& listed : list)
                    if (listed)
                        highest = std::max<int>(highest, listed->EquationID());
                equation->SetEquationID(highest + 1);
                equation->SetContent(EquationGridRows::Renumbered(
                    equation->Content(), highest + 1, m_driver.CommandRules().equations.numberDigits));
            }
            if (entry && *entry && (*entry)->EquationID() != n) {
                equation->SetEquationID((*entry)->EquationID());
                equation->SetContent(EquationGridRows::Renumbered(equation->Content(), (*entry)->EquationID(),
                    m_driver.CommandRules().equations.numberDigits));
            }
            // The same formula in another layout of the text keeps the text as the project holds it.
            const bool same = entry && *entry && (*entry)->GetRealContent() == equation->GetRealContent();
            if (same)
                equation->SetContent((*entry)->Content());
            // An equation the list lacks while its row is still stored (deleted from the list, not yet
            // saved) takes that row's node name and description: the panel holds neither.
            if (!(entry && *entry)) {
                equation->SetEquationType(equation->mequtype);
                equation->TakeStoredTexts();
            }
            if (entry && *entry) {
                // Where the kinds stand in slots of their own, the slot read gives the equation its
                // kind as well.
                const bool kindChanged = kindApart && (*entry)->EquationType() != formulaKind;
                if (!same || kindChanged) {
                    (*entry)->SetContent(equation->Content());
                    if (kindApart)
                        (*entry)->SetEquationType(formulaKind);
                    if ((*entry)->ModifyFlag() != RecordState::kNew)
                        (*entry)->SetModifyFlag(RecordState::kModified);
                    ModPublic::g_bModified = true;
                }
            } else if (!entry
                && list.Add(equation, NumberKey(equation->EquationID())) == CollectionError::None) {
                if (kindApart)
                    ofKind.push_back(equation);
                ModPublic::g_bModified = true;
            } else {
                // The read text went nowhere: said as a failure of that equation.
                ++m_failed;
                RowTransfer::WriteLine(failurePrefix + QString::number(n));
            }
        };
        if (!item([&] { return equation->Upload(link); }, take, failurePrefix + QString::number(n),
                QStringLiteral(" ") + kind + QStringLiteral(":")))
            return false;
        if (untilEmpty && (m_lastFailed || equation->Content().isEmpty()))
            break;
    }
    endStage();
    return true;
}

bool WholeUpload::knownEquations(bool gas, bool oneList, const PanelContext& link)
{
    EquationList& list = oneList ? m_driver.Equations()
        : gas                    ? m_driver.GasEquations()
                                 : m_driver.NormalEquations();
    if (list.Count() == 0)
        return true;
    const QString kind = oneList ? QStringLiteral("联动公式") : EquationListPane::KindName(gas);
    const int formulaType = oneList ? rules().knownOneListFormulaType
        : gas                       ? ClsEquationInfo::kGasEquation
                                    : ClsEquationInfo::kNormalEquation;
    beginStage(list.Count());
    for (const auto& equation : list) {
        if (!equation)
            continue;
        const auto read = [&] {
            equation->mequtype = static_cast<std::int16_t>(formulaType);
            return equation->Upload(link);
        };
        if (!item(read, {}, kFailure + kind + QStringLiteral(" ") + QString::number(equation->EquationID()),
                QStringLiteral(" ") + kind + QStringLiteral(":")))
            return false;
    }
    endStage();
    return true;
}

bool WholeUpload::knownPanels(ClsLoopInfo& loop)
{
    using PanelWalk::Step;
    const QString loopText = kInLoop + QString::number(loop.LoopNumber());
    const auto begin = [this](int items) { beginStage(items); };
    const auto end = [this] { endStage(); };
    // A link without hand keys: none is read, and the command says so once wherever the project has key
    // panels. Free keys are no exception here: the panel's own keys, which may hold what the project lacks,
    // stay unread, so the upload is no success.
    const std::optional<QString>& refusal = m_driver.CommandRules().handKeysNotCarried;
    if (refusal && !m_keysRefusalWritten
        && PanelWalk::HoldsItems(loop.handkeys())) {
        RowTransfer::WriteLine(*refusal);
        m_keysRefusalWritten = true;
    }
    const bool keysRead = refusal.has_value() || PanelWalk::Run(
        loop.handkeys(), begin,
        [&](auto& key, int ordinal) {
            const QString tail = loopText + QStringLiteral(" 和手动盘 ") + QString::number(ordinal);
            // A key the panel answers empty has its line, unless the project holds it free; the walk
            // goes on. A key read moves the binding as the key pane's upload does: the panel gives the
            // code and type, no address.
            return item([&] { return Read(key); },
                       [&] { m_keyReadings.Take(key, false); },
                       kFailure + QStringLiteral("手动键 ") + QString::number(key.ID()) + QStringLiteral("-")
                           + key.Description() + tail,
                       QStringLiteral(" 手动键:"), tail)
                ? Step::Next
                : Step::End;
        },
        end);
    if (!keysRead)
        return false;
    // Broadcast and telephone keys are never ended by the family's upload-failure rule.
    const bool earlyEnd = m_earlyEnd;
    m_earlyEnd = false;
    // Each key is named by its own type; a key of neither type has no line and no status.
    const auto describe = [&](const ClsBroadCast& point) {
        const int type = point.BroadCastType();
        if (type != ClsBroadCast::kBroadcastType && type != ClsBroadCast::kTelephoneType)
            return HeldKey {};
        const QString kind = BroadCastWord(type);
        return HeldKey { HeldBroadCastFailure(kind, point, loopText), QStringLiteral(" ") + kind + QStringLiteral(":") };
    };
    // The panels that hold keys, each by its number (its place among the loop's panels).
    int panelNumber = 0;
    for (const std::shared_ptr<BroadCastPanel>& panel : loop.BroadCasts()) {
        ++panelNumber;
        if (!panel || panel->Count() == 0)
            continue;
        if (!heldBroadCastKeys(loop, panelNumber, *panel, FirstKeyKind(*panel), loopText, describe))
            return false;
    }
    m_earlyEnd = earlyEnd;
    return true;
}

bool WholeUpload::knownMultiKzs(ClsLoopInfo& loop)
{
    MultiKzPanels* panels = loop.MultiKzs();
    if (!panels)
        return true;
    const QString loopText = kInLoop + QString::number(loop.LoopNumber());
    return PanelWalk::EachPanel(*panels, [&](const MultiKzPanel& panel, int ordinal) {
        const QString tail = loopText + QStringLiteral(" 中多线制盘 ") + QString::number(ordinal);
        // The progress counts a panel's 14 points, whatever it holds.
        return heldPanelKeys(panel, kPointsPerMultiKzPanel, tail, [&](const ClsMultiKz& point) {
            return HeldKey { HeldPointFailure(point, tail), kMultiKzLabel };
        });
    });
}

bool WholeUpload::nestedStage(const std::function<bool()>& read)
{
    const int max = m_max;
    const int count = m_count;
    const int cap = m_countCap;
    if (!read())
        return false;
    beginStage(max);
    m_count = count;
    m_countCap = cap;
    CommandDisplay::SetProgressValue(count);
    return true;
}
