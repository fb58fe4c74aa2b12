// The 740 family's data for the shared grid editing: which editor or menu each pane and column gives,
// the typed-value limits and spinner ranges, the cut lengths and the family's predicates.
#pragma once

#include "EditingFamily.h"
#include "EquationGridRows.h"
#include "GridRowWriters.h"

class En740EditingTables
{
public:
    static EditingFamily Editing();
    static GridRowWriters::Family Rows();
    static EquationGridRows::Family EquationRows();

    // The descriptions the 740 panel keeps: seven characters.
    static constexpr int kComboTextLength = 7;
};
