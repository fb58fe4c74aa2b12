// What the shared view builders need to know about the 310 family: its grids' columns (a hand-key
// list of 5 columns, a device grid of 8 whose hand-key column holds the key number alone), which type
// names its cells and pickers show (the catalogue names on type 20, the new-standard names on 220),
// the device types its picker leaves out, and its one equation list.
#pragma once

#include "FamilyViewRules.h"

namespace Va310ViewRules
{
const FamilyViewRules& Get();
}
