// The zone grid (pane kind "ZONES"): one row per zone of the controller with its number, its two
// colours (each cell in that colour, its value in the complementary colour), its description and a
// sample of the description in the zone's colours. Row 1 is marked, current and selected.
#pragma once

class ClsControlInfoDriver;
struct FamilyViewRules;

class ZoneGridView
{
public:
    // `rules`: the family's header of the grid.
    static void Show(ClsControlInfoDriver& driver, const FamilyViewRules& rules);
};
