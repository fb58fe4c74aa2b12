// The attempt loop of the record transfers: up to a fixed number of calls of the panel-link client,
// the cancel flag tested after each call (where the family does), one pass of the pending user-
// interface events after a failed call (so that the cancel button can act), and the verdict of the
// last call.
#pragma once

#include "PanelContext.h"

#include <functional>

namespace peripherals
{

enum class Attempt {
    Succeeded,
    Failed, // a failed call, or an attempt that had nothing to send
    Abandoned, // the attempt could not be built: the loop ends at once with false
};

struct TransferOutcome {
    bool ok = false;
    bool cancelled = false; // g_bCancel was set after a call: the answer must not be applied
};

// Runs `attempt` up to `attempts` times. With `testCancel`, g_bCancel set after an attempt ends the
// loop with that attempt's verdict and `cancelled` set.
TransferOutcome RunAttempts(int attempts, bool testCancel, const std::function<Attempt()>& attempt);

// One pass of the pending user-interface events.
void YieldToUserInterface();

// The client of `link` (ModPublic::g_objComm when none is given); nullptr when there is none.
ClsComm* LinkClient(const PanelContext& link);

// The cancel flag (read only: the records never clear it) and the project-modified flag.
bool CancelRequested();
void MarkProjectModified();

} // namespace peripherals
