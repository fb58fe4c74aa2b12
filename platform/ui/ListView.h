// The list view in report layout: column headers (widths in twips) and items numbered from 1 with an
// optional key, sub-items and a Tag. Code changes (adding, removing, selecting) raise nothing; the
// user's clicks raise ItemClick and Click, a double-click DblClick (and no Click on its release), a
// header click ColumnClick, and keys that move the current row or change the selection (arrows,
// Home/End, PageUp/Down, typing a row's first letters) KeySelect. Only the left button selects: a
// press of another button leaves the selection and the current row as they are, since it raises no
// Click that would act on the row it would select.
#pragma once

#include "Event.h"
#include "UiUnits.h"

#include <QTreeWidget>
#include <any>
#include <functional>
#include <vector>

namespace ui
{

class ImageList;

class ListItem : public QTreeWidgetItem
{
public:
    QString Key() const { return m_key; }
    QString Text() const { return text(0); }
    void SetText(const QString& t) { setText(0, t); }
    QString SubItem(int i) const { return text(i); } // 1-based sub-items are columns 1..
    void SetSubItem(int i, const QString& t) { setText(i, t); }
    bool Selected() const { return isSelected(); }
    std::any Tag;

private:
    friend class ListView;
    explicit ListItem(const QString& key)
        : m_key(key)
    {
    }
    QString m_key;
};

class ListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    void SetSmallIcons(const ImageList* images) { m_images = images; }
    void AddColumn(const QString& text, Twips width);
    void ClearColumns();
    int ColumnCount() const { return columnCount(); }
    Twips ColumnWidth(int index) const; // 1-based; -1 twips when there is no such column
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool multi);

    // Adds an item (index 1-based, -1 = at the end). Fails on a duplicate key or a bad index; a
    // picture the image list lacks adds the row without an icon.
    ListItem* Add(const QString& text, const QString& key = QString(), int smallIcon = 0, int index = -1);
    // Rows without key appended in batches (a long list fills much faster than item by item): the
    // first `now` rows at once (all when -1), the rest from the event loop so that the first rows show
    // while the others are added. Clear drops rows still waiting; FlushRows adds them at once.
    struct Row {
        QString text;
        int smallIcon = 0;
        QStringList subItems; // sub-items 1, 2, ...
        std::any tag;
    };
    // `make(i)` makes row i (0 .. count - 1) when it is added.
    using RowMaker = std::function<Row(std::size_t index)>;
    void AddRows(std::size_t count, RowMaker make, int now = -1);
    void FlushRows();
    int PendingRows() const { return static_cast<int>(m_pendingCount - m_nextPending); }
    bool Remove(int index);
    void Clear();
    int Count() const { return topLevelItemCount(); }
    ListItem* Item(int index) const; // 1-based
    ListItem* Item(const QString& key) const;
    ListItem* SelectedItem() const;
    bool SetSelected(int index, bool selected); // silent
    void SelectNone(); // silent: no row selected and no current row

    Event<ListItem* /*item*/> onItemClick;
    Event<> onClick;
    Event<> onDblClick;
    Event<int /*column*/> onColumnClick; // 1-based
    Event<> onKeySelect;

    // Test seams.
    bool clickItem(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    bool doubleClickItem(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void addBatch(std::size_t count);
    void schedulePending();

    const ImageList* m_images = nullptr;
    bool m_afterDoubleClick = false;
    RowMaker m_make;
    std::size_t m_pendingCount = 0;
    std::size_t m_nextPending = 0;
    bool m_batchScheduled = false;
};

} // namespace ui
