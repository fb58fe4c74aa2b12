// What the shared view builders need to know about the TS4600 (type 200): device types from the high
// catalogue (100 + the panel's code), shown by their code within it in the loop view and whole in the
// zone view; a 7-column loop view; hand keys with their descriptions; the property as "0-允许"/"1-禁止".
#pragma once

#include "FamilyViewRules.h"

class TS4600ViewRules
{
public:
    static const FamilyViewRules& Get();
};
