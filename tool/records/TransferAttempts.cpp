/*
 * Repeats a transfer call until it succeeds, is abandoned, is cancelled or runs out of tries, and
 * wraps the shared ModPublic state the transfers use.
 */
#include "TransferAttempts.h"

#include "ClsComm.h"
#include "ModPublic.h"

#include <QCoreApplication>

namespace peripherals
{

TransferOutcome RunAttempts(int attempts, bool testCancel, const std::function<Attempt()>& attempt)
{
    for (int i = 0; i < attempts; ++i) {
        const Attempt a = attempt();
        if (a == Attempt::Abandoned)
            return {};
        const bool ok = a == Attempt::Succeeded;
        // Tested before success, so a call that succeeded can still come back as cancelled.
        if (testCancel && CancelRequested())
            return { ok, true };
        if (ok)
            return { true, false };
        // A cancel click handled here is noticed only after the next attempt.
        YieldToUserInterface();
    }
    return {};
}

void YieldToUserInterface()
{
    QCoreApplication::processEvents();
}

ClsComm* LinkClient(const PanelContext& link)
{
    return link.Comm ? link.Comm : ModPublic::g_objComm.get();
}

bool CancelRequested()
{
    return ModPublic::g_bCancel;
}

void MarkProjectModified()
{
    ModPublic::g_bModified = true;
}

} // namespace peripherals
