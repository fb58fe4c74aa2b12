// Which name of a device-type catalogue entry a grid's cells or a picker show for a controller type:
// the catalogue name (older national standard) or the new-standard name.
#pragma once

#include <set>

struct TypeNameRule {
    // The catalogue name whatever the controller type.
    bool always = false;
    // Otherwise the catalogue name for these controller types, the new-standard name for the others.
    std::set<int> catalogueTypes;

    bool UsesCatalogueName(int controllerType) const
    {
        return always || catalogueTypes.count(controllerType) != 0;
    }
};
