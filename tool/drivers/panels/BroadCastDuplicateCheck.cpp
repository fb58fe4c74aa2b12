/*
 * Compares the keys of one loop's panels with the keys of the loops passed in and puts each
 * matching pair to the caller. Run does the walk, IsDuplicate decides a pair, and RefOf copies
 * positions and codes, so the callback gets values and not the records. Question turns such a pair
 * into the text shown.
 */
#include "BroadCastDuplicateCheck.h"

#include "ClsBroadCast.h"
#include "ClsLoopInfo.h"
#include "CodePairing.h"

namespace
{
BroadCastDuplicateCheck::KeyRef RefOf(const ClsBroadCast& key)
{
    return { key.LoopNumber(), key.PanelNo(), key.KeyNo(), key.BroadCastNumber() };
}

} // namespace

bool BroadCastDuplicateCheck::IsDuplicate(const ClsBroadCast& a, const ClsBroadCast& b)
{
    return CodePairing::Pairs(CodePairing::Of(a), CodePairing::Of(b));
}

BroadCastDuplicateCheck::Outcome BroadCastDuplicateCheck::Run(const LoopCollection& loops, ClsLoopInfo& loop,
    const Answer& goOn, const Progress& progress, const KeyProgress& keyProgress)
{
    bool reported = false;
    int panelsDone = 0;
    int keysDone = 0;
    for (const auto& panel : loop.BroadCasts()) {
        if (panel) {
            for (const auto& a : *panel) {
                if (!a)
                    continue;
                for (const auto& otherLoop : loops) {
                    if (!otherLoop)
                        continue;
                    for (const auto& otherPanel : otherLoop->BroadCasts()) {
                        if (!otherPanel)
                            continue;
                        for (const auto& b : *otherPanel) {
                            if (!b || !IsDuplicate(*a, *b))
                                continue;
                            // An empty goOn accepts the pair, and the outcome is still Reported.
                            // Three keys of a loop in `loops` sharing one code raise six
                            // questions, one per ordered pair. A refusal leaves before the current
                            // key and panel are counted.
                            if (goOn && !goOn({ RefOf(*a), RefOf(*b) }))
                                return Outcome::Stopped;
                            reported = true;
                        }
                    }
                }
                // Runs on across panels and skips empty slots: panels holding 90 and 40 keys end
                // at 130.
                ++keysDone;
                if (keyProgress)
                    keyProgress(keysDone);
            }
        }
        // A null panel counts too, so a full walk ends at the collection's size.
        ++panelsDone;
        if (progress)
            progress(panelsDone);
    }
    return reported ? Outcome::Reported : Outcome::NoDuplicate;
}

QString BroadCastDuplicateCheck::Question(const Duplicate& d)
{
    return QStringLiteral("在回路") + QString::number(d.first.loop) + QStringLiteral("中第")
        + QString::number(d.first.panel) + QStringLiteral("号盘第") + QString::number(d.first.key)
        + QStringLiteral("号设备:") + d.first.number + QStringLiteral("与在回路")
        + QString::number(d.second.loop) + QStringLiteral("中第") + QString::number(d.second.panel)
        + QStringLiteral("号盘第") + QString::number(d.second.key) + QStringLiteral("号设备:")
        + d.second.number + QStringLiteral("设备相同，继续吗?");
}
