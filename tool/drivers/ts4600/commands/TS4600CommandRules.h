// What the TS4600's pane commands do differently from the base's defaults: unregistered devices are
// counted as sent, duplicate questions take Yes/No, the device pane's save writes the loop and its
// devices only, hand keys are sent without the download question, the key cells name the high
// catalogue's types, and a whole transfer covers the devices and the hand keys the unit holds.
#pragma once

#include "FamilyCommandRules.h"

class TS4600CommandRules
{
public:
    static const FamilyCommandRules& Get();
};
