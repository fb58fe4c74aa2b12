// Loop of the 740/7400 family and of the TS4600; its first loop of a new controller gets panels.
#pragma once

#include "ClsLoopInfoVariant.h"

class ClsLoopInfoEn740 : public ClsLoopInfoVariant
{
public:
    ClsLoopInfoEn740();
};
