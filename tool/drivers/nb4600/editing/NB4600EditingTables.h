// The NB4600's data for the shared grid editing: which editor or menu each pane and column gives, the
// cut lengths and fill limits, and the row writers' and equation rows' family data.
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
