// The flex grid: one fixed header row (row 0) and one fixed key column (column 0), both addressable
// cells that stay in view while scrolling. The grid keeps its own logical state (texts, per-cell
// formats, current cell = selection anchor (Row, Col), moving end (RowSel, ColSel), top row, widths)
// and paints from it; Qt's selection model is not involved.
//
// Events are direct, synchronous calls of the std::function members. Code changes of Row/Col/RowSel/
// ColSel, texts and formats raise nothing; a change of the top row raises Scroll, whoever made it.
// Failures (out-of-range rows or columns, refused values) answer false / an empty optional and leave
// the state unchanged.
#pragma once

#include "Event.h"
#include "UiUnits.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace ui
{

// Cell alignment codes.
enum FlexAlignment : int {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9,
};

// Mouse buttons and shift state as the mouse events pass them.
constexpr int vbLeftButton = 1;
constexpr int vbRightButton = 2;
constexpr int vbMiddleButton = 4;
constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

int VbButton(Qt::MouseButton button);
int VbShift(Qt::KeyboardModifiers modifiers);

class FlexGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // ---- size
    int Rows() const { return static_cast<int>(m_cells.size()); }
    bool SetRows(int rows); // >= 2; truncates or appends default rows
    int Cols() const { return m_cols; }
    bool SetCols(int cols); // >= 2
    int FixedRows() const { return 1; }
    int FixedCols() const { return 1; }

    // ---- texts
    std::optional<QString> TextMatrix(int row, int col) const;
    bool SetTextMatrix(int row, int col, const QString& text);
    QString Text() const; // current cell
    bool SetText(const QString& text);
    bool AddItem(const QString& tabSeparated, int index = -1); // index 1..Rows, -1 = append
    bool RemoveItem(int index); // 1..Rows-1, never the last data row

    // ---- current cell and selection
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    int RowSel() const { return m_rowSel; }
    int ColSel() const { return m_colSel; }
    bool SetRow(int row); // collapses the selection onto the new current cell; never scrolls
    bool SetCol(int col);
    bool SetRowSel(int row); // moves the selection's end only
    bool SetColSel(int col);

    // ---- scrolling
    int TopRow() const { return m_topRow; }
    bool SetTopRow(int row); // 1..Rows-1; scrolls as far as the range allows; raises Scroll on change
    bool RowIsVisible(int row) const; // entirely inside the viewport
    int MouseRow() const { return m_mouseRow; } // at the last mouse event; -1 past the last row
    int MouseCol() const { return m_mouseCol; }

    // ---- formats of the current cell
    VbColor CellBackColor() const;
    void SetCellBackColor(VbColor color);
    VbColor CellForeColor() const;
    void SetCellForeColor(VbColor color);
    int CellAlignment() const;
    bool SetCellAlignment(int alignment); // 0..9
    QPixmap CellPicture() const;
    void SetCellPicture(const QPixmap& picture); // a null pixmap = no picture
    int CellPictureAlignment() const;
    bool SetCellPictureAlignment(int alignment);

    // ---- grid-wide colours
    VbColor BackColor() const { return m_backColor; }
    void SetBackColor(VbColor c);
    VbColor ForeColor() const { return m_foreColor; }
    void SetForeColor(VbColor c);
    VbColor BackColorFixed() const { return m_backColorFixed; }
    void SetBackColorFixed(VbColor c);
    VbColor ForeColorFixed() const { return m_foreColorFixed; }
    void SetForeColorFixed(VbColor c);

    // ---- columns and rows
    Twips ColWidth(int col) const; // -1 twips when out of range
    bool SetColWidth(int col, Twips width); // 0 hides the column
    int ColAlignment(int col) const; // as set by FormatString; flexAlignGeneral otherwise
    Twips RowHeightMin() const { return m_rowHeightMin; }
    void SetRowHeightMin(Twips height);
    Twips RowHeight() const; // of every row
    QString FormatString() const { return m_formatString; }
    void SetFormatString(const QString& format);

    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool redraw);

    QString Tag() const { return m_tag; }
    void SetTag(const QString& tag) { m_tag = tag; }

    // ---- geometry: the current cell relative to the grid
    Twips CellLeft() const;
    Twips CellTop() const;
    Twips CellWidth() const;
    Twips CellHeight() const;
    // A cell's rectangle in the coordinates of the grid's parent (the pane), pixels.
    QRect cellRectInPane(int row, int col) const;
    // A cell's rectangle in viewport coordinates, as laid out with the present scrolling.
    QRect cellRectInViewport(int row, int col) const;

    // ---- in-place editors: keep `editor` (a sibling placed over the current cell) over that cell
    // when the grid scrolls; hidden while the cell is out of view, shown again when it returns.
    void FollowCell(QWidget* editor);
    void StopFollowing(QWidget* editor);

    // ---- events; x and y are the pointer's place in the grid (its frame included)
    using MouseEvent = Event<int /*button*/, int /*shift*/, Twips /*x*/, Twips /*y*/>;
    MouseEvent onMouseDown;
    MouseEvent onMouseUp;
    MouseEvent onMouseMove;
    Event<> onClick;
    Event<> onDblClick;
    Event<> onScroll;
    Event<int& /*keyCode*/, int /*shift*/> onKeyDown;
    Event<int& /*keyAscii*/> onKeyPress;

    // ---- test seams: real mouse events at the centre of a cell (it must be in view)
    QPoint cellCenter(int row, int col) const; // viewport coordinates
    void mousePressCell(int row, int col, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void mouseReleaseCell(int row, int col, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void mouseMoveToCell(int row, int col, Qt::MouseButtons buttons = Qt::LeftButton);
    void clickCell(int row, int col, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void doubleClickCell(int row, int col);
    void sendMouse(QEvent::Type type, QPoint viewportPos, Qt::MouseButton button, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers);
    // Whether a cell's text is drawn whole in its column (not cut at the column's edge), for tests.
    bool cellTextFits(int row, int col) const;
    // The back colour a cell is painted with (stored colour, or the default), for tests.
    QColor paintedBackColor(int row, int col) const;

    // The user actions of the grid's test driver, each producing the event sequence the real mouse
    // produces (the cells must be in view; a drag target outside the view is reached by auto-scroll).
    void shiftClick(int row, int col) { clickCell(row, col, Qt::LeftButton, Qt::ShiftModifier); }
    void ctrlClick(int row, int col) { clickCell(row, col, Qt::LeftButton, Qt::ControlModifier); }
    void dblClickCell(int row, int col) { doubleClickCell(row, col); }
    void clickHeader(int col) { clickCell(0, col); }
    void dblClickHeader(int col) { doubleClickCell(0, col); }
    void clickKeyColumn(int row) { clickCell(row, 0); }
    // A right press and release: MouseDown only; any popup its handler opens answers from the menu script.
    void rightClickCell(int row, int col) { clickCell(row, col, Qt::RightButton); }
    // Left press on (row1, col1); `duringPress` runs after the MouseDown handler (e.g. to type into
    // the editor it placed); the pointer then moves to (row2, col2) with the button held and is released
    // there. A `row2` below or above the view is reached by dragging past the edge.
    void pressAndDrag(int row1, int col1, int row2, int col2, const std::function<void()>& duringPress = {});
    // Turns the mouse wheel by `notches` (positive: towards the user, scrolling down).
    void wheelScroll(int notches);

    // What one cell holds, read without moving the current cell.
    struct CellState {
        QString text;
        VbColor backColor; // as stored, or the default the cell shows
        VbColor foreColor;
        int alignment; // as set, or flexAlignGeneral
        bool hasPicture;
    };
    std::optional<CellState> cellState(int row, int col) const;
    // The cell under the centre of a placed editor (a sibling of the grid), or none.
    std::optional<std::pair<int, int>> cellCoveredBy(const QWidget* editor) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Cell {
        QString text;
        std::optional<VbColor> back;
        std::optional<VbColor> fore;
        int alignment = flexAlignGeneral;
        bool alignmentSet = false;
        QPixmap picture;
        int pictureAlignment = flexAlignLeftCenter;
    };
    struct Follower {
        QPointer<QWidget> editor;
        int row = 0;
        int col = 0;
        QPoint offset;
        bool hiddenByGrid = false;
    };

    bool validCell(int row, int col) const;
    Cell& current() { return m_cells[m_row][m_col]; }
    const Cell& current() const { return m_cells[m_row][m_col]; }
    std::vector<Cell> emptyRow() const;
    void clampSelection();
    int rowHeightPx() const;
    int colWidthPx(int col) const;
    int visibleDataRows() const; // rows that fit entirely below the header
    int maxTopRow() const;
    int maxLeftCol() const;
    void setTopRowInternal(int row);
    void setLeftColInternal(int col);
    void afterScroll();
    void updateScrollBars();
    void refresh();
    std::pair<int, int> hitTest(QPoint viewportPos) const;
    int effectiveAlignment(int row, int col) const;
    // The alignment a cell is drawn with (general: numbers right, texts left).
    int shownAlignment(int row, int col) const;
    // Where a cell's picture and its text are drawn, viewport coordinates.
    QRect pictureRect(int row, int col) const;
    QRect cellTextRect(int row, int col) const;
    // A cell's text as drawn: padding blanks dropped while the text is wider than its cell.
    QString shownText(int row, int col) const;
    void applyPress(int row, int col, bool shift);
    void dragTo(QPoint viewportPos);
    void raiseMouse(const MouseEvent& handler, int button, int shift, QPoint viewportPos);
    void ensureVisible(int row, int col);

    std::vector<std::vector<Cell>> m_cells;
    int m_cols = 2;
    std::vector<Twips> m_colWidths; // -1 = default
    std::vector<int> m_colAlign;
    int m_row = 1, m_col = 1, m_rowSel = 1, m_colSel = 1;
    int m_topRow = 1;
    int m_leftCol = 1;
    int m_mouseRow = 0, m_mouseCol = 0;
    Twips m_rowHeightMin;
    QString m_formatString;
    QString m_tag;
    bool m_redraw = true;
    bool m_dragging = false;
    bool m_afterDoubleClick = false;
    bool m_syncingBars = false;
    int m_wheelDelta = 0;
    VbColor m_backColor = vbWindowBackground;
    VbColor m_foreColor = vbWindowText;
    VbColor m_backColorFixed = vbButtonFace;
    VbColor m_foreColorFixed = vbButtonText;
    std::vector<Follower> m_followers;
};

} // namespace ui
