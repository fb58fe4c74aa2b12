#include "DeviceDuplicates.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "CommandDisplay.h"
#include "DevicePane.h"
#include "Prompter.h"

namespace
{
QString Question(const ClsDevInfo& a, const ClsDevInfo& b)
{
    return QStringLiteral("在回路") + QString::number(a.LoopNumber()) + QStringLiteral("中第")
        + QString::number(a.onecode()) + QStringLiteral("行的设备:") + a.DeviceNumber()
        + QStringLiteral("与在回路") + QString::number(b.LoopNumber()) + QStringLiteral("中第")
        + QString::number(b.onecode()) + QStringLiteral("行的设备相同，继续吗?");
}

bool SameCodeOncePerPair(const ClsDevInfo& a, const ClsDevInfo& b)
{
    if (b.DeviceNumber() != a.DeviceNumber() || b.DeviceType() != a.DeviceType())
        return false;
    if (b.LoopNumber() == a.LoopNumber())
        return b.onecode() > a.onecode();
    return true;
}
} // namespace

DeviceDuplicates::Outcome DeviceDuplicates::Run(const FamilyCommandRules& rules, ClsControlInfo& controller,
    ClsLoopInfo& loop, ui::FlexGrid& grid, Style style, std::int16_t& standingAnswer)
{
    using namespace DevicePane;
    const auto isDuplicate = [&rules, style](const ClsDevInfo& a, const ClsDevInfo& b) {
        return rules.isDuplicate ? rules.isDuplicate(a, b, style) : SameCodeOncePerPair(a, b);
    };
    const bool withCancel = rules.duplicateCancelButton;
    Outcome outcome;
    const int max = loop.Devices().Count();
    BeginCheckProgress(max);
    int counter = 0;
    for (const auto& a : loop.Devices()) {
        ++counter;
        ShowCheckProgress(counter, max, kDeviceLabel);
        for (const auto& other : controller.loops()) {
            for (const auto& b : other->Devices()) {
                if (a && b && isDuplicate(*a, *b)) {
                    outcome.found = true;
                    const bool sameLoop = b->LoopNumber() == a->LoopNumber();
                    MarkDeviceRow(grid, b->onecode(), b->LoopNumber() == loop.LoopNumber());
                    if (style == Style::Check || standingAnswer != kAskNoMore) {
                        const int buttons = withCancel && (style == Style::Save || sameLoop)
                            ? prompter::vbYesNoCancel
                            : prompter::vbYesNo;
                        const int answer = prompter::MsgBox(Question(*a, *b), buttons, kTitle);
                        if (answer == prompter::vbNo) {
                            CommandDisplay::Reset();
                            outcome.stopped = true;
                            return outcome;
                        }
                        if (answer == prompter::vbCancel && style == Style::Save)
                            standingAnswer = kAskNoMore;
                    }
                }
                CommandDisplay::DoEvents();
            }
            CommandDisplay::DoEvents();
        }
        CommandDisplay::DoEvents();
    }
    CommandDisplay::Reset();
    if (style == Style::Save)
        standingAnswer = 0;
    return outcome;
}
