/*
 * Clears, colours and marks grid rows, and lays editors over grid cells for in-place editing. Each
 * placing function makes the cell current, moves the editor there in twips, lets it follow
 * scrolling, loads the cell's text and gives it the focus; ReleaseCellEditor ends that. The
 * masked-number functions bring a box's entry into its limits before stepping it or showing it as
 * a flag. Much of the code works through the grid's current cell, so the order of SetRow, SetCol
 * and the cell calls matters.
 */
#include "ModPublicGrid.h"

#include "ComboBox.h"
#include "FlexGrid.h"
#include "ImageCombo.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "TextBox.h"
#include "UiControl.h"
#include "UpDown.h"

#include <QPixmap>
#include <limits>

namespace ModPublic
{

namespace
{
    // Offsets (twips) that set an editor's frame over the cell's inner area.
    constexpr ui::Twips kCellEditorLeftOffset(-10);
    constexpr ui::Twips kCellEditorTopOffset(-20);
    constexpr ui::Twips kSpinEditorTopOffset(-10);
    constexpr ui::Twips kRangeEditorTopOffset(-20);
    constexpr ui::Twips kMaskEditorWidthReduction(20);
    // The device number box: six digits shown as three, a hyphen and three.
    constexpr int kDeviceNumberDigits = 6;
    constexpr int kDeviceNumberHalf = 3;
    const QString kZero = QStringLiteral("0");
    const QString kAllowText = QStringLiteral("0-允许");
    const QString kForbidText = QStringLiteral("1-禁止");
    constexpr long long kForbidValue = 1;

    // kLeaveColor is a marker rather than a colour to paint: it tells the caller to keep what the
    // cell has.
    bool IsLeave(ui::VbColor color)
    {
        return color == kLeaveColor;
    }

    // The cell's place in the pane: the grid's place plus the current cell's offset.
    ui::Twips CellLeftInPane(const ui::FlexGrid& grid)
    {
        return ui::Left(&grid) + grid.CellLeft();
    }
    ui::Twips CellTopInPane(const ui::FlexGrid& grid)
    {
        return ui::Top(&grid) + grid.CellTop();
    }

    // Makes (row, col) current; each half is skipped when it fails.
    void MakeCurrent(ui::FlexGrid& grid, int row, int col)
    {
        grid.SetRow(row);
        grid.SetCol(col);
    }

    // Shows the editor, keeps it over the current cell while the grid scrolls.
    void ShowOverCell(ui::FlexGrid& grid, QWidget& editor)
    {
        ui::SetVisible(&editor, true);
        grid.FollowCell(&editor);
    }

    // With the whole text selected, the first key typed replaces the old value.
    template <typename Editor> void SelectAllAndFocus(Editor& editor)
    {
        editor.SetSelStart(0);
        editor.SetSelLength(static_cast<int>(editor.Text().size()));
        ui::SetFocus(&editor);
    }

    template <typename Editor> void PlaceOverCell(ui::FlexGrid& grid, Editor& editor, int row, int col)
    {
        // Has to come first: the offsets, width and text read below are those of the current cell.
        MakeCurrent(grid, row, col);
        ui::Move(&editor, CellLeftInPane(grid) + kCellEditorLeftOffset,
            CellTopInPane(grid) + kCellEditorTopOffset, grid.CellWidth());
        ShowOverCell(grid, editor);
        ui::ZOrder(&editor);
        editor.SetText(grid.Text()); // a drop-down list refuses a text that is none of its items
        SelectAllAndFocus(editor);
    }

    // A whole number as the box's text holds it: optional sign and digits only.
    std::optional<long long> WholeNumber(const QString& text)
    {
        bool ok = false;
        const long long v = text.toLongLong(&ok);
        // The value is parsed as 64 bits and then held to the 32-bit range, so 2147483648 parses
        // but is refused. Empty text fails the parse and also gives no value.
        if (!ok || v < std::numeric_limits<std::int32_t>::min()
            || v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return v;
    }

    // Narrower than WholeNumber: 40000 is a valid whole number there but gives no value here.
    std::optional<long long> Int16Number(const QString& text)
    {
        const std::optional<long long> v = WholeNumber(text);
        if (!v || *v < std::numeric_limits<std::int16_t>::min()
            || *v > std::numeric_limits<std::int16_t>::max())
            return std::nullopt;
        return v;
    }
} // namespace

void ClearGrid(ui::FlexGrid& grid, ui::VbColor backColor, ui::VbColor foreColor)
{
    // Leaves the heading row 0 and one data row, which the loop then blanks.
    grid.SetRows(2);
    for (int c = 0; c < grid.Cols(); ++c) {
        grid.SetTextMatrix(1, c, QString());
        grid.SetRow(1);
        // The text is already cleared by index; colours and picture need the column to be current,
        // so they are skipped if it cannot be.
        if (!grid.SetCol(c))
            continue;
        // Column 0 keeps its colours, though its text and picture are cleared.
        if (c > 0) {
            if (!IsLeave(backColor))
                grid.SetCellBackColor(backColor);
            if (!IsLeave(foreColor))
                grid.SetCellForeColor(foreColor);
        }
        grid.SetCellPicture(QPixmap());
    }
}

// Paints from column 1 on and leaves (row, col) as the current cell. False means the row could not
// be reached, in which case nothing is painted, or that the final move to col failed after
// painting.
bool ColorGridRow(ui::FlexGrid& grid, int row, int col, ui::VbColor foreColor, ui::VbColor backColor)
{
    if (!grid.SetRow(row))
        return false;
    for (int c = 1; c < grid.Cols(); ++c) {
        grid.SetCol(c);
        if (!IsLeave(backColor))
            grid.SetCellBackColor(backColor);
        if (!IsLeave(foreColor))
            grid.SetCellForeColor(foreColor);
    }
    return grid.SetRow(row) && grid.SetCol(col);
}

void MarkGridRow(ui::FlexGrid& grid, int row, bool keep)
{
    // A negative row stands for the current one, and must be resolved before the scan below moves
    // it.
    const int target = row < 0 ? grid.Row() : row;
    grid.SetRedraw(false);
    const int rowSel = grid.RowSel();
    const int colSel = grid.ColSel();
    const int col = grid.Col();
    const int current = grid.Row();
    grid.SetCol(0);
    for (int r = 1; r < grid.Rows(); ++r) {
        if (!grid.SetRow(r))
            continue;
        // Only cells in the mark colour are reset, so other colours in column 0 survive. With keep
        // set, earlier marks stay and several rows can be marked at once.
        if (!keep && grid.CellBackColor() == kGridMarkColor)
            grid.SetCellBackColor(grid.BackColorFixed());
        grid.SetCol(0);
    }
    // Only a row the grid has is marked: never the row the scan happened to end on.
    if (grid.SetRow(target)) {
        grid.SetCol(0);
        grid.SetCellBackColor(kGridMarkColor);
    } else {
        // The scan has moved the current row, so it goes back to where it was when the target does
        // not exist.
        grid.SetRow(current);
    }
    grid.SetCol(col);
    grid.SetRowSel(rowSel);
    grid.SetColSel(colSel);
    grid.SetRedraw(true);
}

void AddComboItemOnce(ui::ComboBox& combo)
{
    const QString text = combo.Text();
    // The comparison is exact, so texts that differ only in case are kept as separate items.
    for (int i = 0; i < combo.ListCount(); ++i)
        if (combo.List(i) == text)
            return;
    combo.AddItem(text);
}

void PlaceCellEditor(ui::FlexGrid& grid, ui::TextBox& editor, int row, int col)
{
    PlaceOverCell(grid, editor, row, col);
}

void PlaceCellEditor(ui::FlexGrid& grid, ui::ComboBox& editor, int row, int col)
{
    PlaceOverCell(grid, editor, row, col);
}

void PlaceCellEditor(ui::FlexGrid& grid, ui::ImageCombo& editor, int row, int col)
{
    MakeCurrent(grid, row, col);
    ui::Move(&editor, CellLeftInPane(grid) + kCellEditorLeftOffset,
        CellTopInPane(grid) + kCellEditorTopOffset, grid.CellWidth());
    ShowOverCell(grid, editor);
    ui::ZOrder(&editor);
    editor.SetText(grid.Text());
    // An image combo has no editable text to select.
    ui::SetFocus(&editor);
}

void PlaceMaskEditor(ui::FlexGrid& grid, ui::MaskEdBox& box, int row, int col)
{
    MakeCurrent(grid, row, col);
    ui::Move(&box, CellLeftInPane(grid), CellTopInPane(grid), grid.CellWidth() - kMaskEditorWidthReduction,
        grid.CellHeight());
    ShowOverCell(grid, box);
    // The mask's length serves as the pad width, so any literal characters in the mask count too.
    const int n = static_cast<int>(box.Mask().size());
    box.SetText(PadString(grid.Text(), kZero, n, 1));
    SelectAllAndFocus(box);
}

void PlaceSpinEditor(ui::FlexGrid& grid, ui::MaskEdBox& box, ui::UpDown& upDown, int row, int col)
{
    MakeCurrent(grid, row, col);
    const ui::Twips top = CellTopInPane(grid) + kSpinEditorTopOffset;
    // The box gives up the up-down's width: a cell of 1000 twips with an up-down of 240 leaves it
    // 760.
    ui::Move(&box, CellLeftInPane(grid), top, grid.CellWidth() - ui::Width(&upDown), grid.CellHeight());
    // Reads the box's new left edge and width, so the box must be moved first.
    ui::Move(&upDown, ui::Left(&box) + ui::Width(&box), top, ui::Width(&upDown), grid.CellHeight());
    ShowOverCell(grid, upDown);
    ShowOverCell(grid, box);
    box.SetText(FitString(box.Mask(), QString(box.PromptChar()), grid.Text()));
    SelectAllAndFocus(box);
}

void PlaceRangeEditor(ui::FlexGrid& grid, ui::MaskEdBox& box, int row, int col)
{
    MakeCurrent(grid, row, col);
    ui::Move(&box, CellLeftInPane(grid), CellTopInPane(grid) + kRangeEditorTopOffset,
        grid.CellWidth() - kMaskEditorWidthReduction, grid.CellHeight());
    ShowOverCell(grid, box);
    const QString p = PadString(grid.Text(), kZero, kDeviceNumberDigits, 1);
    // For example, 012034 is shown as 012-034.
    box.SetText(p.left(kDeviceNumberHalf) + QLatin1Char('-') + p.right(kDeviceNumberHalf));
    SelectAllAndFocus(box);
}

// Undoes ShowOverCell for one widget; a spin editor needs a call for the box and another for its
// up-down.
void ReleaseCellEditor(ui::FlexGrid& grid, QWidget& editor)
{
    grid.StopFollowing(&editor);
    ui::SetVisible(&editor, false);
}

std::optional<QString> ClampMaskedNumber(
    const ui::MaskEdBox& box, int length, const QString& minimum, const QString& maximum)
{
    QString t = box.Text();
    // Removes blanks, prompt underscores and the hyphen, so 012-034 is read as 012034. A minus
    // sign goes the same way, so the entry is never read as negative.
    t.remove(QLatin1Char('_')).remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    if (t.isEmpty()) {
        // An empty entry becomes the minimum without any limit being parsed.
        t = minimum;
    } else {
        const std::optional<long long> v = WholeNumber(t);
        const std::optional<long long> low = WholeNumber(minimum);
        if (!v || !low)
            return std::nullopt;
        // With limits 1 and 64, an entry of 0 becomes 1 and 99 becomes 64. The maximum is parsed
        // only for an entry that is not below the minimum.
        if (*v < *low) {
            t = minimum;
        } else {
            const std::optional<long long> high = WholeNumber(maximum);
            if (!high)
                return std::nullopt;
            if (*v > *high)
                t = maximum;
        }
    }
    return PadString(t, kZero, length, 1);
}

bool SpinCellValue(ui::MaskEdBox& box, bool up, int length, const QString& minimum, const QString& maximum)
{
    const std::optional<QString> clamped = ClampMaskedNumber(box, length, minimum, maximum);
    if (!clamped)
        return false;
    // The clamped value must also fit 16 bits, otherwise the box is left as it is.
    const std::optional<long long> v = Int16Number(*clamped);
    const std::optional<long long> low = WholeNumber(minimum);
    const std::optional<long long> high = WholeNumber(maximum);
    if (!v || !low || !high)
        return false;
    // Steps wrap at the limits. With 1 to 3, up from 3 gives 1 and down from 1 gives 3; a typed 9
    // is first clamped to 3, so up gives 1.
    long long next = 0;
    if (up)
        next = *v < *high ? *v + 1 : *low;
    else
        next = *v > *low ? *v - 1 : *high;
    box.SetText(PadString(QString::number(next), kZero, length, 1));
    return true;
}

bool ClampAllowFlag(ui::MaskEdBox& box, bool show, int length, const QString& minimum, const QString& maximum)
{
    const std::optional<QString> clamped = ClampMaskedNumber(box, length, minimum, maximum);
    if (!clamped)
        return false;
    const std::optional<long long> v = WholeNumber(*clamped);
    if (!v)
        return false;
    // Without show, the entry is only checked and the box stays untouched. When shown, 1 gives the
    // forbid text and any other number the allow text.
    if (show)
        box.SetText(*v == kForbidValue ? kForbidText : kAllowText);
    return true;
}

} // namespace ModPublic
