// The transfers of the broadcast and telephone toolbars: Compare (where the family offers it), Download
// and Upload of the selected rows, CompareAll, DownloadAll and UploadAll of every row, through the
// family-shared row transfer loop (RowTransfer::Run) with this pane's policy: the panel's keys under
// "key" & column 0 (a row whose key the panel does not hold is counted and passed over), the words and
// failure lines of the pane's kind, progress maximum 90 in the all-rows form. A selected-rows download
// or upload shows the pane again when it has ended.
//
// An upload reads each key into a scratch key; the keys of the project take the panel's device code
// and type only when the walk has come to its end (a cancel or an unexpected failure leaves every key
// as it was). A comparison reports each key that differs ("比较不同: ...") and writes the success line
// only when every key matched; a key that could not be read is a failure ("比较出错: ..."). A key the
// panel answers as empty holds no device: it matches a key without one ("000000") and differs from any
// other.
#pragma once

#include <QString>

class BroadCastPaneKind;
struct PointGridColumns;
struct TransferButton;
namespace ui
{
class FlexGrid;
}

class BroadCastPaneTransfers
{
public:
    // Runs the transfer of a button on the pane's grid. An upload that found the panel of the other
    // kind (its first key read) gives the panel's other keys that kind and returns it (12 broadcast, 14
    // telephone), for the node and the pane to follow; 0 otherwise.
    static int Run(const BroadCastPaneKind& kind, ui::FlexGrid& grid, const PointGridColumns& cols,
        const TransferButton& button);
};
