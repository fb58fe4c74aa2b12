// Zone of the 310 and NB4600 families.
#pragma once

#include "ClsZoneInfoVariant.h"

class ClsZoneInfoVa310 : public ClsZoneInfoVariant
{
public:
    ClsZoneInfoVa310() = default;

protected:
    std::unique_ptr<ClsZoneInfoVariant> NewOfSameKind() const override
    {
        return std::make_unique<ClsZoneInfoVa310>();
    }
};
