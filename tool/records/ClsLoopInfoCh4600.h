// Loop of the 4600 family; its first loop of a new controller gets panels.
#pragma once

#include "ClsLoopInfoVariant.h"

class ClsLoopInfoCh4600 : public ClsLoopInfoVariant
{
public:
    ClsLoopInfoCh4600();
};
