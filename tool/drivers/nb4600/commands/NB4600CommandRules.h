// What the shared pane commands do differently for the NB4600: the gas controller has no panel
// protocol, so its transfers end where the link is refused; its device pane reports duplicates in the
// check and asks in the save, sends no download question and counts every row; its zone pane holds up
// to 256 zones; its one equation list takes 17 terms and offers no comparison.
#pragma once

#include "FamilyCommandRules.h"

namespace NB4600CommandRules
{
const FamilyCommandRules& Get();
}
