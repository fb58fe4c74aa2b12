// The NB4600's data for the shared grid editing: the 310's tables (Va310EditingTables) with the gas
// controller's panes, property spinner, catalogue and cut lengths, and the row writers' and equation
// rows' family data.
#pragma once

#include "EditingFamily.h"
#include "EquationGridRows.h"
#include "GridRowWriters.h"

class NB4600EditingTables
{
public:
    static EditingFamily Editing();
    static GridRowWriters::Family Rows();
    static EquationGridRows::Family EquationRows();

    // Hand keys of the flat list: 0 (none) to 64.
    static constexpr int kMaxHandKey = 64;
};
