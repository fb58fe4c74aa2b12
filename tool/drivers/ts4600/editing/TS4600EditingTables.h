// The TS4600's data for the shared grid editing: which editor or menu each pane and column gives, the
// cut lengths and fill limits, the spinner cycles of the hand-key numbers, and the row writers' and
// equation rows' family data.
#pragma once

#include "EditingFamily.h"
#include "EquationGridRows.h"
#include "GridRowWriters.h"

class TS4600EditingTables
{
public:
    static EditingFamily Editing();
    static GridRowWriters::Family Rows();
    static EquationGridRows::Family EquationRows();

    // The hand-key panels of a loop and the keys of a panel; the spinners cycle from 0 to these (to
    // kSpinLoopMax in the loop column).
    static constexpr int kMaxHandKeyPanel = 4;
    static constexpr int kMaxHandKey = 64;
    static constexpr int kSpinLoopMax = 64;
};
