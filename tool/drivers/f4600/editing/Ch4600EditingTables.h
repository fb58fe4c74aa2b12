// The 4600 family's data for the shared grid editing: which editor or menu each pane and column gives,
// the combo's length rule, the hand-key combo's rules, the loops 63-66 rules, the cut lengths and fill
// limits, and the row writers' and equation rows' family data.
#pragma once

#include "EditingFamily.h"
#include "EquationGridRows.h"
#include "GridRowWriters.h"

class Ch4600EditingTables
{
public:
    static EditingFamily Editing();
    static GridRowWriters::Family Rows();
    static EquationGridRows::Family EquationRows();

    // A device or multi-line description the panel takes: 20 bytes of its code page (a Chinese
    // character two, a letter, digit, sign or blank one).
    static bool ComboTextFits(const QString& text);
    // True when the type picker is not offered: the device pane of types 190 and 290, the multi-line
    // pane of type 190, on the rows of the loops 63-66.
    static bool TypePickerExcluded(PaneKind pane, int controllerType, const QString& loopCell);
    // The loops whose panels the hand-key loop list offers (not 63-66, which hold no hand keys).
    static bool HandKeyLoopListed(int loopNumber);
};
