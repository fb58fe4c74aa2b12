// What the shared view builders need to know about the NB4600 family: the 310's grids (a hand-key
// list of 5 columns, a device grid of 8), device types from the gas catalogue shown as the panel's
// code (type - 200), the property as "1" or "2-Pulse", one equation list, and a page without the
// standard choice.
#pragma once

#include "FamilyViewRules.h"

namespace NB4600ViewRules
{
const FamilyViewRules& Get();
}
