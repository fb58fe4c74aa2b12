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

    // Typed combo texts the panel takes (a longer typed text is not committed; the box keeps 32).
    static constexpr int kComboTextLength = 7;
    static constexpr int kComboCut = 32;
    // Hand-key descriptions keep 36 characters, multi-line descriptions store 8.
    static constexpr int kHandKeyCut = 36;
    static constexpr int kPointDescriptionCut = 8;
    // Hand keys of the flat list: 0 (none) to 64.
    static constexpr int kMaxHandKey = 64;
    // A zone paste takes zones up to this number.
    static constexpr int kMaxPastedZone = 30;
};
