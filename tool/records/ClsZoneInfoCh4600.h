// Zone of the 4600 family.
#pragma once

#include "ClsZoneInfoVariant.h"

// Makes the shared zone variant a concrete class whose one addition is creating fresh records of
// its own type.
class ClsZoneInfoCh4600 : public ClsZoneInfoVariant
{
public:
    ClsZoneInfoCh4600() = default;

protected:
    std::unique_ptr<ClsZoneInfoVariant> NewOfSameKind() const override
    {
        return std::make_unique<ClsZoneInfoCh4600>();
    }
};
