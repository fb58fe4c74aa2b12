// What the shared pane commands do for the NB4600: the 310's commands for one flat list of keys, with
// the gas controller's differences. It has no panel protocol, so its transfers end where the link is
// refused. Its device pane reports duplicates in the check and asks in the save, sends no download
// question and counts every row; the device save releases a key whose device lost it; its zone pane
// holds up to 256 zones; its one equation list takes 17 terms and offers no comparison; the whole
// download sends repeaters, equations and keys, the whole upload reads what the controller holds in
// place.
#pragma once

#include "FamilyCommandRules.h"

namespace NB4600CommandRules
{
const FamilyCommandRules& Get();
}
