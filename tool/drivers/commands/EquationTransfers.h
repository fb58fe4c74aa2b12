// The transfers of the equation list (toolbar "TLBEquationDetail"): "download" and "upload" of the
// selected rows, "compareall" and "downloadall" of every row, "uploadall" of the panel's slots 1..n and
// "refresh" from the project database. The row commands use the row transfer loop with the list's
// policy; a row without an equation (the trailing empty row, the header row of an empty list) is
// counted and passed over. The family's EquationRules say how its lists are kept.
//  - A download is refused while an equation of the list on show breaks the gas rule (two lists; one
//    list where the family refuses gas: the selected-rows download only).
//  - "downloadall" opens the panel's list with an empty record (when the family does), then sends
//    every equation, the first with download type 0 and the others with 1.
//  - "compareall" reads each equation from the panel and compares the equation texts: a different
//    text writes a "比较不同" line, an equation that cannot be read a "比较出错" line.
//  - "uploadall" empties the list on show and its grid once the panel names a count, then adds each
//    slot as soon as it is read: a failure or a cancel keeps the equations read before it. A slot whose
//    text the panel holds malformed keeps the project's equation of its number, and the walk goes on.
#pragma once

#include "PaneKind.h"
#include "RowTransferLoop.h"

#include <QString>

class ClsControlInfoDriver;
class EquationListPane;
struct TransferButton;
class ClsEquationInfo;
namespace ui
{
class FlexGrid;
}

class EquationTransfers
{
public:
    // The text of the record that opens the panel's list in "downloadall": a number and a Tab before the
    // formula, as every equation text is held.
    static const QString kOpeningContent;

    explicit EquationTransfers(ClsControlInfoDriver& driver);

    // Runs the command of a button. false for a key that is not a transfer's.
    bool Run(PaneButton button);

private:
    void transfer(const TransferButton& button);
    void uploadAll(ui::FlexGrid& grid);
    void refresh(ui::FlexGrid& grid);
    // The gas check of a download; false (the message shown) when the list breaks the rule.
    bool gasCheck(RowTransfer::Mode mode);

    ClsControlInfoDriver& m_driver;
};
