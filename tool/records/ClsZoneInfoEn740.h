// Zone of the 740/7400 families and of the TS4600.
#pragma once

#include "ClsZoneInfoVariant.h"

class ClsZoneInfoEn740 : public ClsZoneInfoVariant
{
public:
    ClsZoneInfoEn740() = default;

protected:
    std::unique_ptr<ClsZoneInfoVariant> NewOfSameKind() const override
    {
        return std::make_unique<ClsZoneInfoEn740>();
    }
};
