// The pane of one broadcast or telephone panel: the key grid of the panel that the current node
// (g_curNode, number loop x 10 + panel) names, one row per key (rows 1-90 hold keys 1-90).
//
// Building the view lays out the grid (rows as high as the pane's description combo), binds it as the
// driver's detail grid, fills the pane's hidden choosers (loops 1-99 showing the panel's loop, the
// properties "0" and "1", and the type picker: the catalogue's last entry, then the pane's entry,
// named as the family's DriverShape::broadCastPicker says), makes the panel's loop current
// (g_curLoop), fills the rows from the key records and brings the pane to the front. It
// changes no record: a key whose BroadCastType is not the pane's (12 broadcast, 14 telephone) keeps
// its type and flags, and its type cell shows that type, the one it is sent as.
//
// Columns, as the family's point-grid descriptor (PointGridColumns) names them: key number, loop,
// panel, KeyNo, type cell (icon and "NN-name" of the key's catalogue entry), device code,
// property (broadcast only; hidden), description (hidden).
#pragma once

#include "GridColumns.h"

#include <QString>
#include <memory>

class BroadCastPaneKind;
class ClsBroadCast;
class ClsControlInfoDriver;
class ClsDevType;
namespace ui
{
class FlexGrid;
}

class BroadCastPaneView
{
public:
    static const QString kFormatString;

    // Builds the pane of `kind` for the driver (the current controller) and the node g_curNode.
    static void Show(
        ClsControlInfoDriver& driver, const BroadCastPaneKind& kind, const PointGridColumns& cols);

    // The catalogue entry at a position of g_colDevTypes (1-based); nullptr when the catalogue is
    // shorter.
    static std::shared_ptr<ClsDevType> CatalogueEntryAt(int position);
    // "NN-name" of an entry (the older-standard name).
    static QString TypeCellText(const ClsDevType& entry);
    // Makes (row, type column) the current cell and gives it the icon `imageEntry` names (none when there is
    // no entry or no such icon) and `text`, with the alignments of the pane's type cells.
    static void WriteTypeCell(ui::FlexGrid& grid, const PointGridColumns& cols, int row,
        const ClsDevType* imageEntry, const QString& text);
    // The type cell of a row showing `type` itself: its catalogue entry's text and icon, or for a type the
    // catalogue lacks its number alone.
    static void WriteOwnTypeCell(ui::FlexGrid& grid, const PointGridColumns& cols, int row, int type);
    // The type cell of a row: the key's own catalogued type, the type it is sent as; a type the catalogue
    // lacks as its number, shown as it is; a row without a key, or a key of type 0, the pane's type.
    static void WriteKeyTypeCell(ui::FlexGrid& grid, const PointGridColumns& cols, int row,
        const BroadCastPaneKind& kind, const ClsBroadCast* key);
};
