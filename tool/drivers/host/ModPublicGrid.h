// The grid and in-place editor routines that every detail pane and every model driver shares: grid
// upkeep (clear, colour a row, mark the row being worked on), combo-list upkeep, placing a hidden editor
// over a grid cell, and the value rules of a numeric masked box.
//
// Places and sizes are twips of the pane that holds the grid and its editors (grid and editors are
// always children of the same pane). An editor placed over a cell follows that cell when the grid
// scrolls (FlexGrid::FollowCell); ReleaseCellEditor hides an editor and ends that.
//
// Colours are VB colours (red in the low byte); kLeaveColor given for a colour leaves it unchanged.
// The routines keep no state; they run on the user-interface thread only.
#pragma once

#include "UiUnits.h"

#include <QString>
#include <optional>

class QWidget;

namespace ui
{
class ComboBox;
class FlexGrid;
class ImageCombo;
class MaskEdBox;
class TextBox;
class UpDown;
} // namespace ui

namespace ModPublic
{

// A colour argument that leaves that colour as it is.
constexpr ui::VbColor kLeaveColor = -2;
// The colour of the mark in a row's first cell: pure red. Only this exact value counts as a mark.
constexpr ui::VbColor kGridMarkColor = 255;

// ---- grid upkeep -------------------------------------------------------------------------------

// Leaves the header row and one empty data row. Columns 1..Cols-1 of row 1 get `backColor` and then
// `foreColor` (each unless kLeaveColor); column 0 keeps its colours; every cell of row 1 loses its
// picture. The current cell ends at row 1 in the last column. Steps that fail are skipped.
void ClearGrid(ui::FlexGrid& grid, ui::VbColor backColor, ui::VbColor foreColor);

// Colours columns 1..Cols-1 of `row`: back colour, then fore colour (each unless kLeaveColor). The
// current cell ends at (row, col). False, at the failing step, when the row or the column is not one
// of the grid's.
bool ColorGridRow(ui::FlexGrid& grid, int row, int col, ui::VbColor foreColor, ui::VbColor backColor);

// Marks `row` (the current row when row < 0) by the mark colour in its first cell. Unless `keep`, every
// other first cell of exactly the mark colour gets the grid's fixed-cell colour back first. Redrawing
// is off meanwhile. Afterwards the marked row is the current row; the current column and the end of
// the selection are as before. A row the grid does not have marks nothing and leaves the current row.
void MarkGridRow(ui::FlexGrid& grid, int row = -1, bool keep = false);

// ---- combo-list upkeep -------------------------------------------------------------------------

// Adds the combo's Text to its list unless an entry equals it exactly (case counts).
void AddComboItemOnce(ui::ComboBox& combo);

// ---- placing an editor over a cell -------------------------------------------------------------
// Each makes (row, col) the grid's current cell, moves the editor over it, shows it, fills it from the
// cell's text, selects the whole text and gives it the focus; a step that fails is skipped. Hiding the
// pane's other editors is the caller's task.

// Left = cell left - 10, top = cell top - 20, width = cell width (height unchanged), in front; the
// editor's text is the cell's text.
void PlaceCellEditor(ui::FlexGrid& grid, ui::TextBox& editor, int row, int col);
void PlaceCellEditor(ui::FlexGrid& grid, ui::ComboBox& editor, int row, int col);
void PlaceCellEditor(ui::FlexGrid& grid, ui::ImageCombo& editor, int row, int col);

// The cell's rectangle less 20 twips of width; the text is the cell's text zero-filled in front to the
// length of the box's Mask (a longer text gives that many zeros).
void PlaceMaskEditor(ui::FlexGrid& grid, ui::MaskEdBox& box, int row, int col);

// The box and the up-down beside it cover the cell (10 twips higher); the box's text is the cell's text
// fitted to the Mask's length (cut, or filled in front with the prompt character).
void PlaceSpinEditor(ui::FlexGrid& grid, ui::MaskEdBox& box, ui::UpDown& upDown, int row, int col);

// The six-digit device number box: the cell (20 twips higher, 20 narrower); the text is the cell's
// text zero-filled to six digits (a longer one gives six zeros) shown as "ddd-ddd".
void PlaceRangeEditor(ui::FlexGrid& grid, ui::MaskEdBox& box, int row, int col);

// Hides an editor and stops it following a cell of `grid`.
void ReleaseCellEditor(ui::FlexGrid& grid, QWidget& editor);

// ---- value rules of a numeric masked box -------------------------------------------------------

// The box's number: its text without "_", " " and "-"; empty gives `minimum`; below `minimum` gives
// `minimum`, above `maximum` gives `maximum`, otherwise the digits as typed; zero-filled in front to
// `length` (a longer text gives `length` zeros). The box is not written. nullopt when the text (or a
// bound) is not a whole 32-bit number.
std::optional<QString> ClampMaskedNumber(
    const ui::MaskEdBox& box, int length, const QString& minimum, const QString& maximum);

// Steps the box's clamped number by one, up or down, wrapping from the maximum to the minimum and back,
// and writes it zero-filled to `length`. False, the box unchanged, when the number cannot be read (or
// does not fit 16 bits).
bool SpinCellValue(ui::MaskEdBox& box, bool up, int length, const QString& minimum, const QString& maximum);

// The allow flag shown in a box: with `show`, writes "1-禁止" when the clamped number is 1, else
// "0-允许"; without `show` the box is left alone. False, the box unchanged, when the number cannot be
// read.
bool ClampAllowFlag(
    ui::MaskEdBox& box, bool show, int length, const QString& minimum, const QString& maximum);

} // namespace ModPublic
