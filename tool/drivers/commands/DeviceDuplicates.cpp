/*
 * Compares the devices of the loop on show with those of all the controller's loops and puts each
 * match to the user in a message box. Run drives the scan: the family's rules pick the pairs, the
 * wording and the buttons, and a No ends it at once with Outcome::stopped set. On request the same
 * pass settles shared hand keys, where a Yes rebinds devices through HandKeyBinding. The standing
 * answer belongs to the caller and lets one Cancel silence the remaining duplicate questions of a
 * save.
 */
#include "DeviceDuplicates.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "CodePairing.h"
#include "CommandDisplay.h"
#include "DevicePane.h"
#include "GridRowWriters.h"
#include "HandKeyBinding.h"
#include "ModPublic.h"
#include "Prompter.h"

#include <algorithm>

namespace
{
// Gives only A's code, since a pair that reaches this text has the same code on both sides.
QString StandardQuestion(const ClsDevInfo& a, const ClsDevInfo& b)
{
    return QStringLiteral("在回路") + QString::number(a.LoopNumber()) + QStringLiteral("中第")
        + QString::number(a.onecode()) + QStringLiteral("行的设备:") + a.DeviceNumber()
        + QStringLiteral("与在回路") + QString::number(b.LoopNumber()) + QStringLiteral("中第")
        + QString::number(b.onecode()) + QStringLiteral("行的设备相同，继续吗?");
}
} // namespace

bool DeviceDuplicates::OncePerPair(const ClsDevInfo& a, const ClsDevInfo& b)
{
    // With addresses 3 and 7 in one loop, A=3 and B=7 passes and A=7 and B=3 does not. A pair
    // across loops needs no such order: Run takes A from the loop on show alone, so it meets that
    // pair once.
    return b.LoopNumber() != a.LoopNumber() || b.onecode() > a.onecode();
}

DeviceDuplicates::Outcome DeviceDuplicates::Run(const FamilyCommandRules& rules, ClsControlInfo& controller,
    ClsLoopInfo& loop, ui::FlexGrid& grid, const GridRowWriters& rows, Style style, std::int16_t& standingAnswer,
    bool withSharedKeys)
{
    using namespace DevicePane;
    // A family's reportsPair replaces OncePerPair entirely, so it must itself drop the mirrored
    // pair if one report is wanted. The code pairing is required either way.
    const auto isDuplicate = [&rules, style](const ClsDevInfo& a, const ClsDevInfo& b) {
        return CodePairing::Pairs(CodePairing::Of(a), CodePairing::Of(b))
            && (rules.reportsPair ? rules.reportsPair(a, b, style) : OncePerPair(a, b));
    };
    using Question = FamilyCommandRules::DuplicateQuestion;
    const Question question = rules.duplicateQuestion;
    // Cancel goes on (asking no more in a save): Escape and the close box answer No, which ends the
    // command with nothing written.
    constexpr int kGoesOnWithCancel = prompter::vbYesNoCancel + prompter::kCloseAnswersNo;
    const auto buttonsFor = [question, style](bool sameLoop) -> int {
        switch (question) {
        case Question::CancelAsksNoMore:
            // A save can be silenced from any pair, while a check offers Cancel only within one
            // loop.
            return style == Style::Save || sameLoop ? kGoesOnWithCancel : prompter::vbYesNo;
        case Question::CancelGoesOnInSave:
            // Cancel here only goes on past this pair; the standing answer is left alone because
            // Run sets it for CancelAsksNoMore only.
            return style == Style::Save && sameLoop ? kGoesOnWithCancel : prompter::vbYesNo;
        case Question::ReportInCheck:
            // A check that only reports has no No button, so it runs on through the remaining
            // pairs.
            return style == Style::Check ? prompter::vbOKOnly : prompter::vbYesNo;
        case Question::YesNo:
            break;
        }
        return prompter::vbYesNo;
    };
    Outcome outcome;
    const int max = loop.Devices().Count();
    BeginCheckProgress(max);
    int counter = 0;
    for (const auto& a : loop.Devices()) {
        ++counter;
        ShowCheckProgress(counter, max, kDeviceLabel);
        for (const auto& other : controller.loops()) {
            if (!other)
                continue;
            for (const auto& b : other->Devices()) {
                if (a && b && isDuplicate(*a, *b)) {
                    outcome.found = true;
                    const bool sameLoop = b->LoopNumber() == a->LoopNumber();
                    MarkDeviceRow(grid, b->onecode(), b->LoopNumber() == loop.LoopNumber());
                    // The standing answer suppresses the question only: the row is still marked
                    // and `found` still set. A check ignores it and asks every time.
                    if (style == Style::Check || standingAnswer != kAskNoMore) {
                        const QString own
                            = rules.duplicateText ? rules.duplicateText(*a, *b, style) : QString();
                        const QString text = own.isEmpty() ? StandardQuestion(*a, *b) : own;
                        const int answer = prompter::MsgBox(text, buttonsFor(sameLoop), kTitle);
                        if (answer == prompter::vbNo) {
                            CommandDisplay::Reset();
                            outcome.stopped = true;
                            return outcome;
                        }
                        if (answer == prompter::vbCancel && style == Style::Save
                            && question == Question::CancelAsksNoMore)
                            standingAnswer = kAskNoMore;
                    }
                }
                // The same pair's hand key, before the scan moves on to the next device.
                if (withSharedKeys && a && b && other.get() == &loop && SharesHandKey(rules, *a, *b)) {
                    // Needs no display reset on a No, as GoOnWithSharedKey has already done it.
                    // After a Yes, B has given up the key, so the mirrored pair is not asked about
                    // when B's turn as A comes.
                    if (!AskSharedKey(controller, grid, rows, *a, *b)) {
                        outcome.stopped = true;
                        return outcome;
                    }
                    outcome.keyFound = true;
                }
                CommandDisplay::DoEvents();
            }
            CommandDisplay::DoEvents();
        }
        CommandDisplay::DoEvents();
    }
    CommandDisplay::Reset();
    // The silence lasts for one save: a scan that reaches its end clears it, so the next save asks
    // again.
    if (style == Style::Save)
        standingAnswer = 0;
    return outcome;
}

bool DeviceDuplicates::SharesHandKey(
    const FamilyCommandRules& rules, const ClsDevInfo& a, const ClsDevInfo& b)
{
    // Only A's zone is tested. If one device of a pair has zone -1 and the other zone 5, the pair
    // is met only when the device with zone 5 is A.
    if (&a == &b || a.traycode() == 0 || a.ZoneNumber() < 0 || b.traycode() != a.traycode())
        return false;
    // Entries with one code count as one device and may share a key. With sharedKeysCompareTypes,
    // the same code under two types counts as two devices and is asked about.
    const bool oneDevice = a.DeviceNumber() == b.DeviceNumber()
        && (!rules.sharedKeysCompareTypes || a.DeviceType() == b.DeviceType());
    return !oneDevice;
}

bool DeviceDuplicates::AskSharedKey(
    ClsControlInfo& controller, ui::FlexGrid& grid, const GridRowWriters& rows, ClsDevInfo& a, ClsDevInfo& b)
{
    DevicePane::MarkDeviceRow(grid, b.onecode(), true);
    if (!DevicePane::GoOnWithSharedKey(a.LoopNumber(), a.onecode(), b.LoopNumber(), b.onecode()))
        return false;
    // B gives the key up; A keeps it, and takes it where it names A alone (a third device naming it is asked
    // about in its own turn).
    HandKeyBinding keeper(controller);
    const std::shared_ptr<ClsKeyInfo> key = keeper.KeyNamedBy(a);
    keeper.FreeDevice(b);
    const std::vector<std::shared_ptr<ClsDevInfo>> devices = keeper.Devices();
    // Evaluated after B is freed, so B no longer counts as a claimant. A null key gives false, and
    // nothing is bound below.
    const bool onlyA = key && std::none_of(devices.begin(), devices.end(), [&](const std::shared_ptr<ClsDevInfo>& d) {
        return d.get() != &a && keeper.DeviceNames(*d, *key);
    });
    if (onlyA && !keeper.Bound(a, *key))
        keeper.Bind(a, *key);
    // Without a row for B the binding change still stands; only the cell update is skipped.
    if (const std::optional<int> row = DevicePane::RowOfOnecode(grid, b.onecode()))
        rows.WriteKeyCells(grid, *row, b);
    return true;
}

QString DeviceDuplicates::PairReport(const ClsDevInfo& a, const ClsDevInfo& b)
{
    // A pair of two loops names each row's loop: the row numbers alone could be one row twice.
    const bool twoLoops = a.LoopNumber() != b.LoopNumber();
    const auto loop = [twoLoops](const ClsDevInfo& d) {
        return twoLoops ? QStringLiteral("在回路") + QString::number(d.LoopNumber()) + QStringLiteral("中第")
                        : QStringLiteral("在第");
    };
    // Rows 3 and 7 of one loop read "在第 3行的设备 ", A's code, then "与在第7行的设备相同".
    return loop(a) + QStringLiteral(" ") + QString::number(a.onecode()) + QStringLiteral("行的设备 ")
        + a.DeviceNumber() + QStringLiteral("与") + loop(b) + QString::number(b.onecode())
        + QStringLiteral("行的设备相同");
}
