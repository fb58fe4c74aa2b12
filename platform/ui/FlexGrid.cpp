/*
 * Shows a scrolling table with one fixed row and one fixed column, and turns mouse, wheel and key
 * input into a selection and events. Cells are kept by row in m_cells; m_row/m_col and
 * m_rowSel/m_colSel are opposite corners of the selection, m_topRow and m_leftCol the first
 * scrolling cells shown. cellRectInViewport turns these into pixels for painting and for editors
 * laid over cells, and hitTest goes the other way. Changes of size end in clampSelection,
 * updateScrollBars and refresh. Scrolling passes through setTopRowInternal or setLeftColInternal
 * to afterScroll, which moves the editors and raises the scroll event.
 */
#include "FlexGrid.h"

#include "KeyPressFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

namespace ui
{

namespace
{
    constexpr Twips kDefaultColWidth(960);
    constexpr Twips kDefaultRowHeight(240);
    constexpr int kRowTextPaddingPx = 4;
    constexpr int kFormatWidthMarginPx = 8;
    constexpr int kCellTextMarginPx = 2;
    // The setters take codes from 0 up to this one, so flexAlignGeneral has to stay the largest
    // alignment code.
    constexpr int kMaxAlignment = flexAlignGeneral;
    constexpr int kWheelNotch = 120; // angle delta of one wheel notch (eighths of a degree)
    constexpr int kWheelRowsPerNotch = 3;

    // Relies on the centre codes and the right codes each forming an unbroken range. Any other
    // code, flexAlignGeneral included, comes out as left and vertically centred, which is why text
    // alignment is resolved by shownAlignment first.
    int alignmentFlags(int code)
    {
        Qt::Alignment h = Qt::AlignLeft;
        if (code >= flexAlignCenterTop && code <= flexAlignCenterBottom)
            h = Qt::AlignHCenter;
        else if (code >= flexAlignRightTop && code <= flexAlignRightBottom)
            h = Qt::AlignRight;
        Qt::Alignment v = Qt::AlignVCenter;
        if (code == flexAlignLeftTop || code == flexAlignCenterTop || code == flexAlignRightTop)
            v = Qt::AlignTop;
        else if (code == flexAlignLeftBottom || code == flexAlignCenterBottom || code == flexAlignRightBottom)
            v = Qt::AlignBottom;
        return static_cast<int>(h | v);
    }
} // namespace

int VbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return vbLeftButton;
    case Qt::RightButton:
        return vbRightButton;
    case Qt::MiddleButton:
        return vbMiddleButton;
    default:
        return 0;
    }
}

// The result is a bit mask, so Shift and Ctrl held together set both bits; other modifiers are
// dropped.
int VbShift(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= vbShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= vbCtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= vbAltMask;
    return shift;
}

FlexGrid::FlexGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // A negative width marks a column whose width was never set; colWidthPx and ColWidth put the
    // default in its place.
    m_colWidths.assign(m_cols, Twips(-1));
    m_colAlign.assign(m_cols, flexAlignGeneral);
    // One fixed row and one data row, the smallest grid that SetRows and RemoveItem allow.
    m_cells.assign(2, emptyRow());
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateScrollBars();
}

std::vector<FlexGrid::Cell> FlexGrid::emptyRow() const
{
    return std::vector<Cell>(m_cols);
}

// Row 0 and column 0 count as valid here; callers that must spare the fixed cells test for that
// themselves.
bool FlexGrid::validCell(int row, int col) const
{
    return row >= 0 && row < Rows() && col >= 0 && col < m_cols;
}

// ---------------------------------------------------------------- size

bool FlexGrid::SetRows(int rows)
{
    // Row 1 must exist, because the selection and the top row are kept at 1 or more and the clamps
    // need an upper bound no lower than that.
    if (rows < 2)
        return false;
    // Existing rows keep their contents and added ones are blank; rows cut off lose theirs for
    // good.
    m_cells.resize(rows, emptyRow());
    clampSelection();
    updateScrollBars();
    refresh();
    return true;
}

bool FlexGrid::SetCols(int cols)
{
    if (cols < 2)
        return false;
    // Every row must hold exactly m_cols cells, and the width and alignment lists must have the
    // same length. All are resized before clampSelection, which already measures columns by the
    // new count.
    for (auto& row : m_cells)
        row.resize(cols);
    m_cols = cols;
    m_colWidths.resize(cols, Twips(-1));
    m_colAlign.resize(cols, flexAlignGeneral);
    clampSelection();
    updateScrollBars();
    refresh();
    return true;
}

// Pulls the selection and the scroll position back inside a grid that has shrunk. With 20 rows and
// 5 visible the top row may be 15; cut to 10 rows, it goes back to 5. Such a move raises the
// scroll event, so the cells must have their new size before this is called.
void FlexGrid::clampSelection()
{
    const int lastRow = Rows() - 1;
    const int lastCol = m_cols - 1;
    m_row = std::min(m_row, lastRow);
    m_rowSel = std::min(m_rowSel, lastRow);
    m_col = std::min(m_col, lastCol);
    m_colSel = std::min(m_colSel, lastCol);
    if (m_topRow > maxTopRow())
        setTopRowInternal(maxTopRow());
    if (m_leftCol > maxLeftCol())
        setLeftColInternal(maxLeftCol());
}

// ---------------------------------------------------------------- texts

std::optional<QString> FlexGrid::TextMatrix(int row, int col) const
{
    if (!validCell(row, col))
        return std::nullopt;
    return m_cells[row][col].text;
}

bool FlexGrid::SetTextMatrix(int row, int col, const QString& text)
{
    if (!validCell(row, col))
        return false;
    m_cells[row][col].text = text;
    refresh();
    return true;
}

QString FlexGrid::Text() const
{
    return current().text;
}

bool FlexGrid::SetText(const QString& text)
{
    return SetTextMatrix(m_row, m_col, text);
}

bool FlexGrid::AddItem(const QString& tabSeparated, int index)
{
    // -1 appends. Index 0 is refused, as that would push the fixed row down, while an index equal
    // to Rows() is the same as appending.
    if (index == -1)
        index = Rows();
    if (index < 1 || index > Rows())
        return false;
    std::vector<Cell> row = emptyRow();
    const QStringList fields = tabSeparated.split(QLatin1Char('\t'));
    // Fields beyond the last column are dropped and missing ones leave blank cells: "a\tb\tc" in a
    // grid of two columns stores "a" and "b".
    for (int c = 0; c < m_cols && c < fields.size(); ++c)
        row[c].text = fields.at(c);
    m_cells.insert(m_cells.begin() + index, std::move(row));
    updateScrollBars();
    refresh();
    return true;
}

bool FlexGrid::RemoveItem(int index)
{
    // The fixed row cannot be removed, nor can the last remaining data row.
    if (index < 1 || index >= Rows() || Rows() <= 2)
        return false;
    m_cells.erase(m_cells.begin() + index);
    clampSelection();
    updateScrollBars();
    refresh();
    return true;
}

// ---------------------------------------------------------------- selection

bool FlexGrid::SetRow(int row)
{
    if (row < 0 || row >= Rows())
        return false;
    // Setting the current row shrinks the selection to the one current cell, so a caller selecting
    // a block sets Row and Col first and RowSel and ColSel after them. Nothing is scrolled.
    m_row = m_rowSel = row;
    m_colSel = m_col;
    refresh();
    return true;
}

bool FlexGrid::SetCol(int col)
{
    if (col < 0 || col >= m_cols)
        return false;
    m_col = m_colSel = col;
    m_rowSel = m_row;
    refresh();
    return true;
}

bool FlexGrid::SetRowSel(int row)
{
    if (row < 0 || row >= Rows())
        return false;
    // Moves only the far corner; m_row stays as the other end of the block.
    m_rowSel = row;
    refresh();
    return true;
}

bool FlexGrid::SetColSel(int col)
{
    if (col < 0 || col >= m_cols)
        return false;
    m_colSel = col;
    refresh();
    return true;
}

// ---------------------------------------------------------------- geometry

int FlexGrid::rowHeightPx() const
{
    // One height serves all rows, which lets the other methods find a row by dividing. A font 17
    // px high needs 17 + 4 = 21 px, and this wins unless the default or the set minimum is larger.
    // The padding also keeps the divisor above zero.
    const int fontBased = fontMetrics().height() + kRowTextPaddingPx;
    return std::max({ TwipsToPixels(kDefaultRowHeight), fontBased, TwipsToPixels(m_rowHeightMin) });
}

int FlexGrid::colWidthPx(int col) const
{
    // The column is not checked here, so callers must pass a valid one. A width of 0 is kept as it
    // is and hides the column.
    return TwipsToPixels(m_colWidths[col] < Twips(0) ? kDefaultColWidth : m_colWidths[col]);
}

int FlexGrid::visibleDataRows() const
{
    const int h = rowHeightPx();
    // Counts whole rows below the header row: a viewport of 110 px with rows of 20 px gives (110 -
    // 20) / 20 = 4, and the half row at the bottom is left out. The result is at least 1, so
    // paging always moves.
    return std::max(1, (viewport()->height() - h) / h);
}

int FlexGrid::maxTopRow() const
{
    // The top row at which the last row just fits at the bottom. 10 rows with 4 visible give 6,
    // showing rows 6 to 9; when everything fits it is 1.
    return std::max(1, Rows() - visibleDataRows());
}

int FlexGrid::maxLeftCol() const
{
    // Walks back from the last column while columns still fit beside the fixed one. With 5 columns
    // of 60 px in a 200 px viewport, 140 px are free: columns 4 and 3 take 120, column 2 no longer
    // fits, so the answer is 3. If not even the last column fits, the clamp still lets it be
    // scrolled to.
    const int available = viewport()->width() - colWidthPx(0);
    int used = 0;
    int col = m_cols;
    while (col > 1 && used + colWidthPx(col - 1) <= available) {
        used += colWidthPx(col - 1);
        --col;
    }
    return std::clamp(col, 1, m_cols - 1);
}

QRect FlexGrid::cellRectInViewport(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    const int h = rowHeightPx();
    // Cells scrolled out of view still get a rectangle, placed where they would lie. With 20 px
    // rows and top row 3, row 5 is at y = 60 and row 2 at y = 0, under the header row, so callers
    // have to test visibility themselves.
    const int y = row == 0 ? 0 : h * (1 + row - m_topRow);
    int x = 0;
    if (col > 0) {
        x = colWidthPx(0);
        if (col >= m_leftCol) {
            for (int c = m_leftCol; c < col; ++c)
                x += colWidthPx(c);
        } else {
            // Columns left of m_leftCol are counted back from the edge of the fixed column, so
            // their x may be negative.
            for (int c = col; c < m_leftCol; ++c)
                x -= colWidthPx(c);
        }
    }
    return QRect(x, y, colWidthPx(col), h);
}

QRect FlexGrid::cellRectInPane(int row, int col) const
{
    // Gives coordinates of the grid's parent, for editors that are siblings of the grid. An
    // invalid cell gives a null rectangle, which is passed on without being shifted.
    const QRect r = cellRectInViewport(row, col);
    if (r.isNull())
        return r;
    return r.translated(pos() + viewport()->geometry().topLeft());
}

Twips FlexGrid::CellLeft() const
{
    // Measured from the grid's own corner, so the frame around the viewport is included. For a
    // cell scrolled out of view the value may be negative.
    return PixelsToTwips(cellRectInViewport(m_row, m_col).x() + viewport()->x());
}
Twips FlexGrid::CellTop() const
{
    return PixelsToTwips(cellRectInViewport(m_row, m_col).y() + viewport()->y());
}
Twips FlexGrid::CellWidth() const
{
    return PixelsToTwips(colWidthPx(m_col));
}
Twips FlexGrid::CellHeight() const
{
    return PixelsToTwips(rowHeightPx());
}

bool FlexGrid::RowIsVisible(int row) const
{
    if (row < 0 || row >= Rows())
        return false;
    if (row == 0)
        return true;
    if (row < m_topRow)
        return false;
    const QRect r = cellRectInViewport(row, 0);
    // The whole row has to show: with a row height of 20, a row at y = 80 ends at pixel 99 and is
    // visible in a viewport of 100 px but not in one of 99.
    return r.bottom() < viewport()->height();
}

Twips FlexGrid::ColWidth(int col) const
{
    // -1 means there is no such column; a column without a set width answers the default instead.
    if (col < 0 || col >= m_cols)
        return Twips(-1);
    return m_colWidths[col] < Twips(0) ? kDefaultColWidth : m_colWidths[col];
}

bool FlexGrid::SetColWidth(int col, Twips width)
{
    // Negative widths are refused because they mark an unset column. 0 is accepted.
    if (col < 0 || col >= m_cols || width < Twips(0))
        return false;
    m_colWidths[col] = width;
    updateScrollBars();
    refresh();
    return true;
}

int FlexGrid::ColAlignment(int col) const
{
    return (col >= 0 && col < m_cols) ? m_colAlign[col] : flexAlignGeneral;
}

void FlexGrid::SetRowHeightMin(Twips height)
{
    m_rowHeightMin = std::max(Twips(0), height);
    updateScrollBars();
    refresh();
}

Twips FlexGrid::RowHeight() const
{
    return PixelsToTwips(rowHeightPx());
}

void FlexGrid::SetFormatString(const QString& format)
{
    m_formatString = format;
    const QStringList fields = format.split(QLatin1Char('|'));
    // Columns are added for surplus fields but never removed, and columns beyond the last field
    // keep their caption, width and alignment.
    if (fields.size() > m_cols)
        SetCols(static_cast<int>(fields.size()));
    for (int c = 0; c < fields.size(); ++c) {
        QString text = fields.at(c);
        // A leading mark sets the alignment and is cut from the caption: "<Name|>Qty" gives "Name"
        // on the left and "Qty" on the right. A field without a mark puts its column back to
        // general alignment.
        int align = flexAlignGeneral;
        if (text.startsWith(QLatin1Char('^')))
            align = flexAlignCenterCenter;
        else if (text.startsWith(QLatin1Char('<')))
            align = flexAlignLeftCenter;
        else if (text.startsWith(QLatin1Char('>')))
            align = flexAlignRightCenter;
        if (align != flexAlignGeneral)
            text.remove(0, 1);
        m_colAlign[c] = align;
        m_cells[0][c].text = text;
        // Replaces any width set before. Blanks around the caption count, so padding it widens the
        // column.
        m_colWidths[c] = PixelsToTwips(fontMetrics().horizontalAdvance(text) + kFormatWidthMarginPx);
    }
    updateScrollBars();
    refresh();
}

void FlexGrid::SetRedraw(bool redraw)
{
    // While this is off, refresh() asks for no repaint, so many cell changes cost one repaint when
    // it is turned on again. Data, selection and scrolling go on changing meanwhile.
    m_redraw = redraw;
    if (redraw) {
        updateScrollBars();
        viewport()->update();
    }
}

// ---------------------------------------------------------------- formats

VbColor FlexGrid::CellBackColor() const
{
    // The cell properties act on the current cell. A colour of its own wins; otherwise the grid's
    // colour applies, with a separate one for the fixed row and column.
    const Cell& cell = current();
    if (cell.back)
        return *cell.back;
    return (m_row == 0 || m_col == 0) ? m_backColorFixed : m_backColor;
}

void FlexGrid::SetCellBackColor(VbColor color)
{
    current().back = color;
    refresh();
}

VbColor FlexGrid::CellForeColor() const
{
    const Cell& cell = current();
    if (cell.fore)
        return *cell.fore;
    return (m_row == 0 || m_col == 0) ? m_foreColorFixed : m_foreColor;
}

void FlexGrid::SetCellForeColor(VbColor color)
{
    current().fore = color;
    refresh();
}

int FlexGrid::CellAlignment() const
{
    return effectiveAlignment(m_row, m_col);
}

bool FlexGrid::SetCellAlignment(int alignment)
{
    if (alignment < 0 || alignment > kMaxAlignment)
        return false;
    current().alignment = alignment;
    // The separate flag lets a cell be set to flexAlignGeneral and still override the alignment of
    // its column.
    current().alignmentSet = true;
    refresh();
    return true;
}

QPixmap FlexGrid::CellPicture() const
{
    return current().picture;
}

void FlexGrid::SetCellPicture(const QPixmap& picture)
{
    current().picture = picture;
    refresh();
}

int FlexGrid::CellPictureAlignment() const
{
    return current().pictureAlignment;
}

bool FlexGrid::SetCellPictureAlignment(int alignment)
{
    if (alignment < 0 || alignment > kMaxAlignment)
        return false;
    current().pictureAlignment = alignment;
    refresh();
    return true;
}

void FlexGrid::SetBackColor(VbColor c)
{
    m_backColor = c;
    refresh();
}
void FlexGrid::SetForeColor(VbColor c)
{
    m_foreColor = c;
    refresh();
}
void FlexGrid::SetBackColorFixed(VbColor c)
{
    m_backColorFixed = c;
    refresh();
}
void FlexGrid::SetForeColorFixed(VbColor c)
{
    m_foreColorFixed = c;
    refresh();
}

int FlexGrid::effectiveAlignment(int row, int col) const
{
    const Cell& cell = m_cells[row][col];
    return cell.alignmentSet ? cell.alignment : m_colAlign[col];
}

QColor FlexGrid::paintedBackColor(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    const Cell& cell = m_cells[row][col];
    const bool fixed = row == 0 || col == 0;
    // The selection highlight is not taken into account.
    return ToQColor(cell.back.value_or(fixed ? m_backColorFixed : m_backColor));
}

// ---------------------------------------------------------------- scrolling

bool FlexGrid::SetTopRow(int row)
{
    if (row < 1 || row >= Rows())
        return false;
    // A row too near the end is accepted but held to the last useful position: with 10 rows and 4
    // visible, asking for 8 shows row 6 on top and still answers true.
    setTopRowInternal(std::min(row, maxTopRow()));
    return true;
}

void FlexGrid::setTopRowInternal(int row)
{
    // The bound here is only the last row; callers that want a full page apply maxTopRow first.
    row = std::clamp(row, 1, std::max(1, Rows() - 1));
    // Without a real move there is no scroll event. This also ends the round trip when a scroll
    // bar reports a position the grid already has.
    if (row == m_topRow)
        return;
    m_topRow = row;
    afterScroll();
}

void FlexGrid::setLeftColInternal(int col)
{
    col = std::clamp(col, 1, m_cols - 1);
    if (col == m_leftCol)
        return;
    m_leftCol = col;
    afterScroll();
}

void FlexGrid::afterScroll()
{
    // The order matters: bars and editors are brought up to date first and the event comes last,
    // so its handlers find the editors in place.
    updateScrollBars();
    for (Follower& f : m_followers) {
        if (!f.editor)
            continue;
        const QRect cell = cellRectInViewport(f.row, f.col);
        // An editor shows only while its whole cell is in view, below the header row and clear of
        // the fixed column. A cell that no longer exists has a null rectangle, so its editor is
        // hidden too.
        const bool inView = !cell.isNull() && cell.top() >= cellRectInViewport(0, 0).bottom()
            && cell.bottom() < viewport()->height() && (f.col == 0 || cell.left() >= colWidthPx(0))
            && cell.right() < viewport()->width();
        if (inView) {
            f.editor->move(cellRectInPane(f.row, f.col).topLeft() + f.offset);
            // Only an editor hidden by the scrolling comes back. One that its owner hid keeps
            // hiddenByGrid false and stays hidden when its cell returns.
            if (f.hiddenByGrid) {
                f.editor->show();
                f.hiddenByGrid = false;
            }
        } else if (!f.editor->isHidden()) {
            f.editor->hide();
            f.hiddenByGrid = true;
        }
    }
    refresh();
    if (onScroll)
        onScroll();
}

void FlexGrid::updateScrollBars()
{
    // Changing range or value makes Qt call scrollContentsBy at once. The flag makes it ignore
    // these calls, which would otherwise read bars that are only half updated.
    m_syncingBars = true;
    verticalScrollBar()->setRange(0, maxTopRow() - 1);
    verticalScrollBar()->setPageStep(visibleDataRows());
    // Bar position 0 stands for row 1, since the fixed row does not scroll; the same holds for
    // columns.
    verticalScrollBar()->setValue(m_topRow - 1);
    horizontalScrollBar()->setRange(0, maxLeftCol() - 1);
    horizontalScrollBar()->setPageStep(1);
    horizontalScrollBar()->setValue(m_leftCol - 1);
    m_syncingBars = false;
}

void FlexGrid::scrollContentsBy(int, int)
{
    if (m_syncingBars)
        return;
    // Both positions are read before either is applied, because applying one runs updateScrollBars
    // and sets the other bar back to the old position.
    const int top = verticalScrollBar()->value() + 1;
    const int left = horizontalScrollBar()->value() + 1;
    if (left != m_leftCol)
        setLeftColInternal(left);
    if (top != m_topRow)
        setTopRowInternal(top);
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A taller viewport holds more rows, so the top row may have to move up to avoid empty space
    // below the last one. This can raise the scroll event.
    if (m_topRow > maxTopRow())
        setTopRowInternal(maxTopRow());
    updateScrollBars();
}

void FlexGrid::refresh()
{
    if (m_redraw)
        viewport()->update();
}

void FlexGrid::FollowCell(QWidget* editor)
{
    // Dropping an earlier entry keeps one per editor, so a second call moves it to the new cell.
    StopFollowing(editor);
    Follower f;
    f.editor = editor;
    f.row = m_row;
    f.col = m_col;
    // The editor must already be in place: its distance from the cell's corner is kept for every
    // later move. An editor at (102, 52) over a cell at (100, 50) stays 2 px in from both edges.
    // The cell is the current one at this moment, and later selection changes do not alter it.
    f.offset = editor->pos() - cellRectInPane(m_row, m_col).topLeft();
    m_followers.push_back(f);
}

void FlexGrid::StopFollowing(QWidget* editor)
{
    // Entries whose editor is gone are cleared out on the same pass.
    std::erase_if(m_followers, [editor](const Follower& f) { return !f.editor || f.editor == editor; });
}

// ---------------------------------------------------------------- mouse

std::pair<int, int> FlexGrid::hitTest(QPoint p) const
{
    // -1 stands for no row or no column, each found on its own.
    int row = -1;
    const int h = rowHeightPx();
    if (p.y() >= 0 && p.y() < h)
        row = 0;
    else if (p.y() >= h) {
        // With 20 px rows and top row 3, y = 65 gives 3 + (65 - 20) / 20 = 5.
        const int r = m_topRow + (p.y() - h) / h;
        row = r < Rows() ? r : -1;
    }
    int col = -1;
    if (p.x() >= 0) {
        int x = colWidthPx(0);
        if (p.x() < x)
            col = 0;
        else {
            // Adds up widths from the first scrolled column. A column of width 0 does not move the
            // edge, so it can never be hit.
            for (int c = m_leftCol; c < m_cols; ++c) {
                x += colWidthPx(c);
                if (p.x() < x) {
                    col = c;
                    break;
                }
            }
        }
    }
    return { row, col };
}

void FlexGrid::raiseMouse(const MouseEvent& handler, int button, int shift, QPoint viewportPos)
{
    if (!handler)
        return;
    // Handlers get positions from the grid's corner, not the viewport's, to match CellLeft and
    // CellTop.
    const QPoint inGrid = viewportPos + viewport()->geometry().topLeft();
    handler(button, shift, PixelsToTwips(inGrid.x()), PixelsToTwips(inGrid.y()));
}

void FlexGrid::applyPress(int row, int col, bool shift)
{
    const int lastRow = Rows() - 1;
    const int lastCol = m_cols - 1;
    if (row < 0 || col < 0)
        return;
    // A data cell becomes the current cell, or with Shift only the far corner. A press on the
    // header row selects its column, one on the fixed column selects its row, and the corner cell
    // selects all data cells; Shift changes nothing in these three. The current cell always ends
    // up outside the fixed row and column.
    if (row >= 1 && col >= 1) {
        if (!shift) {
            m_row = row;
            m_col = col;
        }
        m_rowSel = row;
        m_colSel = col;
    } else if (row == 0 && col >= 1) {
        m_col = m_colSel = col;
        m_row = 1;
        m_rowSel = lastRow;
    } else if (col == 0 && row >= 1) {
        m_row = m_rowSel = row;
        m_col = 1;
        m_colSel = lastCol;
    } else {
        m_row = 1;
        m_col = 1;
        m_rowSel = lastRow;
        m_colSel = lastCol;
    }
    refresh();
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    const auto [row, col] = hitTest(event->position().toPoint());
    m_mouseRow = row;
    m_mouseCol = col;
    const int button = VbButton(event->button());
    const int shift = VbShift(event->modifiers());
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        // The selection changes before MouseDown is raised, so handlers see the cell just pressed.
        // Other buttons leave the selection alone and only update m_mouseRow and m_mouseCol.
        applyPress(row, col, shift & vbShiftMask);
        // A press on a fixed cell starts no drag, so moving on does not undo the row or column it
        // selected.
        m_dragging = row >= 1 && col >= 1;
    }
    m_afterDoubleClick = false;
    raiseMouse(onMouseDown, button, shift, event->position().toPoint());
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const auto [row, col] = hitTest(p);
    m_mouseRow = row;
    m_mouseCol = col;
    // m_dragging tells that the press began on a data cell, buttons() that the left button is
    // still down; both are needed.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        dragTo(p);
    int button = 0;
    if (event->buttons() & Qt::LeftButton)
        button |= vbLeftButton;
    if (event->buttons() & Qt::RightButton)
        button |= vbRightButton;
    raiseMouse(onMouseMove, button, VbShift(event->modifiers()), p);
}

void FlexGrid::dragTo(QPoint p)
{
    const int h = rowHeightPx();
    // Auto-scroll one row when the pointer is past the bottom edge or over the header.
    if (p.y() >= viewport()->height() && m_topRow < maxTopRow())
        setTopRowInternal(m_topRow + 1);
    else if (p.y() < h && m_topRow > 1)
        setTopRowInternal(m_topRow - 1);
    // Worked out after the scroll step, so the selection ends at the last whole row now in view.
    // With 20 px rows, a 100 px viewport and top row 3, a pointer at y = 130 first moves the top
    // to 4; the pointer row would be 4 + 5 = 9, but lastFull holds it to 7.
    const int lastFull = std::min(Rows() - 1, m_topRow + visibleDataRows() - 1);
    const int row = p.y() < h ? m_topRow : std::min(m_topRow + (p.y() - h) / h, lastFull);
    int col = m_leftCol;
    if (p.x() >= colWidthPx(0)) {
        // The y value only has to be some valid one, as just the column is used. Right of the last
        // column hitTest gives -1, taken as the last column; over the fixed column the first
        // scrolled one is used.
        const int hit = hitTest(QPoint(p.x(), h)).second;
        col = hit < 1 ? m_cols - 1 : hit;
    }
    m_rowSel = std::clamp(row, 1, Rows() - 1);
    m_colSel = col;
    refresh();
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const auto [row, col] = hitTest(event->position().toPoint());
    m_mouseRow = row;
    m_mouseCol = col;
    // Read and cleared before any handler runs, so that the next release starts fresh.
    const bool wasDouble = m_afterDoubleClick;
    m_afterDoubleClick = false;
    if (event->button() != Qt::LeftButton)
        return; // a right press raises MouseDown only
    m_dragging = false;
    raiseMouse(onMouseUp, vbLeftButton, VbShift(event->modifiers()), event->position().toPoint());
    // Click follows every left release except the one that ends a double click, also after a drag
    // and wherever the pointer is.
    if (!wasDouble && onClick)
        onClick();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const auto [row, col] = hitTest(event->position().toPoint());
    m_mouseRow = row;
    m_mouseCol = col;
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends this event in place of the second press, so that press raises no MouseDown, and the
    // flag keeps the release after it from raising a second Click.
    m_afterDoubleClick = true;
    if (onDblClick)
        onDblClick();
}

// ---------------------------------------------------------------- keyboard

void FlexGrid::ensureVisible(int row, int)
{
    if (row < 1)
        return;
    // Scrolls no further than needed: a row above the view becomes the top one, a row below it the
    // last whole one. Row 12 with 4 visible gives top row 12 - 4 + 1 = 9.
    if (row < m_topRow)
        setTopRowInternal(row);
    else if (row >= m_topRow + visibleDataRows())
        setTopRowInternal(std::min(maxTopRow(), row - visibleDataRows() + 1));
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    int keyCode = event->key();
    const int shift = VbShift(event->modifiers());
    if (onKeyDown) {
        onKeyDown(keyCode, shift);
        // A handler swallows the key by setting the code to 0, which stops the movement and
        // KeyPress as well. Any other code it sets is the one acted on below.
        if (keyCode == 0)
            return;
    }
    // With Shift the far corner moves, otherwise the current cell. For a block from row 3 to row
    // 6, Shift+Down extends it to row 7, while Down alone goes to row 4 and drops the block.
    int row = m_rowSel;
    int col = m_colSel;
    const bool extend = shift & vbShiftMask;
    if (!extend) {
        row = m_row;
        col = m_col;
    }
    switch (keyCode) {
    case Qt::Key_Up:
        // The limits of 1 here and below keep the arrow, paging and Home keys out of the fixed row
        // and column.
        row = std::max(1, row - 1);
        break;
    case Qt::Key_Down:
        row = std::min(Rows() - 1, row + 1);
        break;
    case Qt::Key_Left:
        col = std::max(1, col - 1);
        break;
    case Qt::Key_Right:
        col = std::min(m_cols - 1, col + 1);
        break;
    case Qt::Key_PageUp:
        row = std::max(1, row - visibleDataRows());
        break;
    case Qt::Key_PageDown:
        row = std::min(Rows() - 1, row + visibleDataRows());
        break;
    case Qt::Key_Home:
        col = 1;
        break;
    case Qt::Key_End:
        col = m_cols - 1;
        break;
    default: {
        // Keys that move the selection never get here, so they raise KeyDown but no KeyPress. A
        // code of 0 means there is no character to report.
        int keyAscii = KeyAsciiOf(event);
        if (keyAscii != 0 && onKeyPress)
            onKeyPress(keyAscii);
        return;
    }
    }
    if (extend) {
        m_rowSel = row;
        m_colSel = col;
    } else {
        m_row = m_rowSel = row;
        m_col = m_colSel = col;
    }
    // Comes after the selection is stored, so a scroll handler already sees the new cell.
    ensureVisible(row, col);
    refresh();
}

// ---------------------------------------------------------------- painting

QRect FlexGrid::pictureRect(int row, int col) const
{
    const Cell& cell = m_cells[row][col];
    if (cell.picture.isNull())
        return {};
    const QRect inner = cellRectInViewport(row, col).adjusted(kCellTextMarginPx, 0, -kCellTextMarginPx, 0);
    // The logical size is used, so a picture made for a high-resolution screen is not laid out too
    // large.
    const QSize size = cell.picture.deviceIndependentSize().toSize();
    return QStyle::alignedRect(
        Qt::LeftToRight, Qt::Alignment(alignmentFlags(cell.pictureAlignment)), size, inner);
}

QRect FlexGrid::cellTextRect(int row, int col) const
{
    QRect textRect = cellRectInViewport(row, col).adjusted(kCellTextMarginPx, 0, -kCellTextMarginPx, 0);
    const Cell& cell = m_cells[row][col];
    // Only a picture on the left pushes the text aside. In a cell at x = 100, a picture 16 px wide
    // covers 102 to 117 and the text starts at 117 + 1 + 2 = 120.
    if (!cell.picture.isNull() && (alignmentFlags(cell.pictureAlignment) & Qt::AlignLeft))
        textRect.setLeft(pictureRect(row, col).right() + 1 + kCellTextMarginPx);
    return textRect;
}

int FlexGrid::shownAlignment(int row, int col) const
{
    const int align = effectiveAlignment(row, col);
    if (align != flexAlignGeneral)
        return align;
    bool number = false;
    m_cells[row][col].text.toDouble(&number);
    return number ? flexAlignRightCenter : flexAlignLeftCenter;
}

QString FlexGrid::shownText(int row, int col) const
{
    const QString& text = m_cells[row][col].text;
    const int room = cellTextRect(row, col).width();
    if (fontMetrics().horizontalAdvance(text) <= room)
        return text;
    // Blanks that pad a caption for a narrower font give way before its letters do.
    QString trimmed = text;
    // Trailing blanks go first, then leading ones, and only as many as needed. If the letters
    // alone are too wide, the result is still too wide and paintEvent cuts it.
    while (trimmed.endsWith(QLatin1Char(' ')) && fontMetrics().horizontalAdvance(trimmed) > room)
        trimmed.chop(1);
    while (trimmed.startsWith(QLatin1Char(' ')) && fontMetrics().horizontalAdvance(trimmed) > room)
        trimmed.remove(0, 1);
    return trimmed;
}

bool FlexGrid::cellTextFits(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= m_cols)
        return false;
    if (cellRectInViewport(row, col).width() <= 0)
        return true; // a hidden column shows nothing to cut
    // Measures the text after shownText has trimmed it, so lost padding does not count as cut.
    return fontMetrics().horizontalAdvance(shownText(row, col)) <= cellTextRect(row, col).width();
}

void FlexGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QColor gridLine = palette().color(QPalette::Mid);
    const int rowTop = std::min(m_row, m_rowSel);
    const int rowBottom = std::max(m_row, m_rowSel);
    const int colLeft = std::min(m_col, m_colSel);
    const int colRight = std::max(m_col, m_colSel);
    // A selection of one cell is not highlighted; the focus frame alone marks it.
    const bool multiCell = rowTop != rowBottom || colLeft != colRight;
    const int h = rowHeightPx();
    // Reaches past the last whole row so that a partly visible one is painted too.
    const int lastVisibleRow = std::min(Rows() - 1, m_topRow + viewport()->height() / h + 1);

    auto paintCell = [&](int r, int c) {
        const QRect rect = cellRectInViewport(r, c);
        if (rect.width() <= 0)
            return;
        const Cell& cell = m_cells[r][c];
        const bool fixed = r == 0 || c == 0;
        // The current cell keeps its own colours inside a highlighted block, which shows where the
        // block is anchored. Fixed cells are not highlighted either.
        const bool selected = !fixed && multiCell && r >= rowTop && r <= rowBottom && c >= colLeft
            && c <= colRight && !(r == m_row && c == m_col);
        QColor back = ToQColor(cell.back.value_or(fixed ? m_backColorFixed : m_backColor));
        QColor fore = ToQColor(cell.fore.value_or(fixed ? m_foreColorFixed : m_foreColor));
        if (selected) {
            back = ToQColor(vbHighlight);
            fore = ToQColor(vbHighlightText);
        }
        painter.fillRect(rect, back);
        painter.setPen(gridLine);
        // Each cell draws only its right and bottom line, so neighbours share one line between
        // them.
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (!cell.picture.isNull())
            painter.drawPixmap(pictureRect(r, c), cell.picture);
        const QRect textRect = cellTextRect(r, c);
        const int align = shownAlignment(r, c);
        painter.setPen(fore);
        const QString text = shownText(r, c);
        // A text wider than its cell shows its beginning, as a text box does.
        const int flags = fontMetrics().horizontalAdvance(text) > textRect.width()
            ? (alignmentFlags(align) & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft
            : alignmentFlags(align);
        painter.drawText(textRect, flags | Qt::TextSingleLine, text);
        if (r == m_row && c == m_col && !fixed && hasFocus()) {
            painter.setPen(QPen(fore, 1, Qt::DotLine));
            painter.drawRect(rect.adjusted(1, 1, -2, -2));
        }
    };

    // Scrolling cells first, then the fixed column and row over them.
    painter.save();
    painter.setClipRect(QRect(colWidthPx(0), h, viewport()->width(), viewport()->height()));
    for (int r = m_topRow; r <= lastVisibleRow; ++r)
        for (int c = m_leftCol; c < m_cols; ++c)
            paintCell(r, c);
    painter.restore();
    painter.save();
    painter.setClipRect(QRect(0, h, colWidthPx(0), viewport()->height()));
    for (int r = m_topRow; r <= lastVisibleRow; ++r)
        paintCell(r, 0);
    painter.restore();
    painter.save();
    painter.setClipRect(QRect(colWidthPx(0), 0, viewport()->width(), h));
    for (int c = m_leftCol; c < m_cols; ++c)
        paintCell(0, c);
    painter.restore();
    paintCell(0, 0);
}

// ---------------------------------------------------------------- test seams

QPoint FlexGrid::cellCenter(int row, int col) const
{
    // The cell should be in view: the centre of one scrolled out may fall on another cell, such as
    // the header row for the row just above the top one.
    return cellRectInViewport(row, col).center();
}

void FlexGrid::sendMouse(QEvent::Type type, QPoint viewportPos, Qt::MouseButton button,
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // The event goes to the viewport, as a real one does, so the tests run through the same
    // handlers. sendEvent returns after they have finished, so the event can live on the stack.
    const QPointF local(viewportPos);
    QMouseEvent event(type, local, viewport()->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(viewport(), &event);
}

void FlexGrid::mousePressCell(int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    sendMouse(QEvent::MouseButtonPress, cellCenter(row, col), button, button, modifiers);
}

void FlexGrid::mouseReleaseCell(int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    sendMouse(QEvent::MouseButtonRelease, cellCenter(row, col), button, Qt::NoButton, modifiers);
}

void FlexGrid::mouseMoveToCell(int row, int col, Qt::MouseButtons buttons)
{
    sendMouse(QEvent::MouseMove, cellCenter(row, col), Qt::NoButton, buttons, Qt::NoModifier);
}

void FlexGrid::clickCell(int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    mousePressCell(row, col, button, modifiers);
    mouseReleaseCell(row, col, button, modifiers);
}

void FlexGrid::doubleClickCell(int row, int col)
{
    // Follows the sequence Qt delivers: press, release, double click, release. Handlers get
    // MouseDown, MouseUp, Click, DblClick, MouseUp.
    clickCell(row, col);
    sendMouse(
        QEvent::MouseButtonDblClick, cellCenter(row, col), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mouseReleaseCell(row, col);
}

void FlexGrid::pressAndDrag(int row1, int col1, int row2, int col2, const std::function<void()>& duringPress)
{
    mousePressCell(row1, col1);
    if (duringPress)
        duringPress();
    // Past the bottom or top edge the drag scrolls one row per move until the target row is in view.
    const QPoint below(cellCenter(0, col2).x(), viewport()->height() + rowHeightPx());
    // Half a row down lies inside the header row, where dragTo scrolls up.
    const QPoint above(cellCenter(0, col2).x(), rowHeightPx() / 2);
    // Each move scrolls one row at most, so Rows() moves are enough; the loop also ends when a
    // move no longer scrolls.
    for (int guard = Rows(); guard > 0 && row2 >= 1 && !RowIsVisible(row2); --guard) {
        const int top = m_topRow;
        sendMouse(
            QEvent::MouseMove, row2 > m_topRow ? below : above, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        if (m_topRow == top)
            break;
    }
    mouseMoveToCell(row2, col2);
    mouseReleaseCell(row2, col2);
}

void FlexGrid::wheelScroll(int notches)
{
    const QPointF pos(viewport()->rect().center());
    // Positive notches scroll down, which Qt expresses as a negative angle: 2 notches send -240
    // and move the top row 6 rows on.
    QWheelEvent event(pos, viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -notches * kWheelNotch),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &event);
}

void FlexGrid::wheelEvent(QWheelEvent* event)
{
    // Whole notches scroll rows; the selection and the current cell stay.
    m_wheelDelta += event->angleDelta().y();
    // Finer devices send parts of a notch, which add up: three steps of 50 make 150, giving one
    // notch and leaving 30 for the next event.
    const int notches = m_wheelDelta / kWheelNotch;
    m_wheelDelta -= notches * kWheelNotch;
    if (notches != 0)
        setTopRowInternal(std::min(maxTopRow(), m_topRow - notches * kWheelRowsPerNotch));
    event->accept();
}

std::optional<FlexGrid::CellState> FlexGrid::cellState(int row, int col) const
{
    if (!validCell(row, col))
        return std::nullopt;
    const Cell& cell = m_cells[row][col];
    const bool fixed = row == 0 || col == 0;
    // Reports the alignment set on the cell itself, or general if there is none; unlike
    // CellAlignment it does not fall back to the column.
    return CellState { cell.text, cell.back.value_or(fixed ? m_backColorFixed : m_backColor),
        cell.fore.value_or(fixed ? m_foreColorFixed : m_foreColor),
        cell.alignmentSet ? cell.alignment : flexAlignGeneral, !cell.picture.isNull() };
}

std::optional<std::pair<int, int>> FlexGrid::cellCoveredBy(const QWidget* editor) const
{
    // The geometries can be compared only when grid and editor share one parent.
    if (!editor || editor->parentWidget() != parentWidget())
        return std::nullopt;
    // The centre is used because an editor may stick out over the edges of its cell. It is moved
    // into viewport coordinates, which hitTest expects.
    const QPoint centre
        = editor->geometry().center() - geometry().topLeft() - viewport()->geometry().topLeft();
    const auto [row, col] = hitTest(centre);
    if (row < 0 || col < 0)
        return std::nullopt;
    return std::make_pair(row, col);
}

} // namespace ui
