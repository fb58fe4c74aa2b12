// Loop of the 310 and NB4600 families: no panels from LoopAdd, and no multi-line panels (those
// families keep their multi-line points on the controller).
#pragma once

#include "ClsLoopInfoVariant.h"

class ClsLoopInfoVa310 : public ClsLoopInfoVariant
{
public:
    ClsLoopInfoVa310();

    MultiKzPanels* MultiKzs() override { return nullptr; }
    void SetMultiKzs(std::shared_ptr<MultiKzPanels>) override { }
};
