// The pane of one broadcast or telephone panel: the key grid of the panel that the current node
// (g_curNode, number loop x 10 + panel) names, one row per key (rows 1-90 hold keys 1-90).
//
// Building the view lays out the grid, binds it as the driver's detail grid, makes the panel's loop
// current (g_curLoop), fills the rows from the key records and brings the pane to the front. The pane
// decides the kind of its keys: a key whose BroadCastType is not the pane's (12 broadcast, 14
// telephone) gets the pane's type, and that change is a change like any other (ModifyFlag 2 unless 1,
// project modified); keys already of the pane's kind are left as they are.
//
// Columns: 0 key number, 1 loop, 2 panel, 3 KeyNo, 4 type cell (icon and "NN-name" of the catalogue
// entry of the pane's kind), 5 device code, 6 property (broadcast only; hidden), 7 description
// (hidden).
#pragma once

#include <QString>
#include <memory>

class BroadCastPaneKind;
class ClsControlInfoDriver;
class ClsDevType;
namespace ui
{
class FlexGrid;
}

class BroadCastPaneView
{
public:
    static constexpr int kKeyCol = 0;
    static constexpr int kLoopCol = 1;
    static constexpr int kPanelCol = 2;
    static constexpr int kKeyNoCol = 3;
    static constexpr int kTypeCol = 4;
    static constexpr int kNumberCol = 5;
    static constexpr int kPropertyCol = 6;
    static constexpr int kDescriptionCol = 7;
    static const QString kFormatString;

    // Builds the pane of `kind` for the driver (the current controller) and the node g_curNode.
    static void Show(ClsControlInfoDriver& driver, const BroadCastPaneKind& kind);

    // The catalogue entry at a position of g_colDevTypes (1-based); nullptr when the catalogue is
    // shorter.
    static std::shared_ptr<ClsDevType> CatalogueEntryAt(int position);
    // "NN-name" of an entry (the older-standard name).
    static QString TypeCellText(const ClsDevType& entry);
    // Makes (row, 4) the current cell and gives it the icon `imageEntry` names (none when there is no
    // entry or no such icon) and `text`, with the alignments of the pane's type cells.
    static void WriteTypeCell(ui::FlexGrid& grid, int row, const ClsDevType* imageEntry, const QString& text);
};
