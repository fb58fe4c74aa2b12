// The 310 family's data for the shared grid editing: which editor or menu each pane and column gives
// (repeater and network-node codes and descriptions included; no menu on the equation list), the
// property spinner (0-9 on the device grid, 1-9 on the multi-line panel; a type above 10 on a type-20
// controller gets the list), the flat hand-key column, the cut lengths and fill limits, and the zone
// paste limit. The NB4600 starts from these tables.
#pragma once

#include "EditingFamily.h"
#include "EquationGridRows.h"
#include "GridRowWriters.h"

class Va310EditingTables
{
public:
    static EditingFamily Editing();
    static GridRowWriters::Family Rows();
    static EquationGridRows::Family EquationRows();

    // The descriptions the panel keeps: seven characters (devices, zones, repeaters, network nodes,
    // multi-line points), 36 on the hand keys.
    static constexpr int kComboTextLength = 7;
    static constexpr int kHandKeyCut = 36;
    // Hand keys of the flat list: 0 (none) to 64.
    static constexpr int kMaxHandKey = 64;
    // A zone paste takes zones up to this number.
    static constexpr int kMaxPastedZone = 30;
};
