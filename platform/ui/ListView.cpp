/*
 * Wraps QTreeWidget as a flat list whose rows and columns callers number from 1, converting to
 * Qt's 0-based positions inside. Single rows come from Add; long lists go through AddRows, which
 * adds a first part and leaves the rest to schedulePending and addBatch, run from the event loop
 * and sharing m_make, m_pendingCount and m_nextPending. Methods that change rows or selection
 * block the widget's signals, while the release, double-click and key overrides let Qt act first
 * and then raise the list's own events.
 */
#include "ListView.h"

#include "ImageList.h"
#include "UiUnits.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

namespace ui
{

ListView::ListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setColumnCount(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (onColumnClick)
            onColumnClick(section + 1);
    });
}

void ListView::AddColumn(const QString& text, Twips width)
{
    const int n = columnCount();
    setColumnCount(n + 1);
    headerItem()->setText(n, text);
    setColumnWidth(n, TwipsToPixels(width));
}

void ListView::ClearColumns()
{
    setColumnCount(0);
}

Twips ListView::ColumnWidth(int index) const
{
    return (index >= 1 && index <= columnCount()) ? PixelsToTwips(columnWidth(index - 1)) : Twips(-1);
}

void ListView::SetMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

ListItem* ListView::Add(const QString& text, const QString& key, int smallIcon, int index)
{
    // Rows without a key are not compared, so many may exist; a keyed add scans the rows already
    // present.
    if (!key.isEmpty() && Item(key))
        return nullptr;
    // Count() + 1 is allowed and appends: with 3 rows, index 4 becomes Qt position 3.
    if (index != -1 && (index < 1 || index > Count() + 1))
        return nullptr;
    const QSignalBlocker blocker(this);
    auto* item = new ListItem(key);
    item->setText(0, text);
    // A picture the image list lacks: the row is added without an icon.
    if (smallIcon != 0 && m_images && m_images->Has(smallIcon))
        item->setIcon(0, m_images->Icon(smallIcon));
    insertTopLevelItem(index == -1 ? Count() : index - 1, item);
    return item;
}

void ListView::AddRows(std::size_t count, RowMaker make, int now)
{
    // Rows still waiting from an earlier call go in first, because the maker and counters are
    // overwritten below. With count 5000 and now 100, 100 rows appear at once and the event loop
    // then adds 2000, 2000 and 900.
    FlushRows();
    m_make = std::move(make);
    m_pendingCount = count;
    m_nextPending = 0;
    addBatch(now < 0 ? count : static_cast<std::size_t>(now));
    schedulePending();
}

void ListView::FlushRows()
{
    addBatch(m_pendingCount);
}

void ListView::addBatch(std::size_t count)
{
    // The cap lets a caller ask for more rows than remain; FlushRows passes the whole count even
    // when part of it is done.
    const std::size_t end = std::min(m_pendingCount, m_nextPending + count);
    if (m_nextPending < end && m_make) {
        const QSignalBlocker blocker(this);
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(end - m_nextPending));
        for (; m_nextPending < end; ++m_nextPending) {
            Row row = m_make(m_nextPending);
            auto* item = new ListItem(QString());
            item->setText(0, row.text);
            for (int i = 0; i < row.subItems.size(); ++i)
                item->setText(i + 1, row.subItems[i]);
            if (row.smallIcon != 0 && m_images && m_images->Has(row.smallIcon))
                item->setIcon(0, m_images->Icon(row.smallIcon));
            item->Tag = std::move(row.tag);
            items.append(item);
        }
        insertTopLevelItems(Count(), items);
    }
    // Once nothing is left, the maker is released with everything it captured, and PendingRows is
    // back at 0.
    if (m_nextPending >= m_pendingCount) {
        m_make = nullptr;
        m_pendingCount = 0;
        m_nextPending = 0;
    }
}

void ListView::schedulePending()
{
    constexpr std::size_t kBatch = 2000;
    // At most one timer is outstanding. One left over after Clear or FlushRows finds no pending
    // rows and ends the chain, or serves a newer AddRows.
    if (m_batchScheduled || PendingRows() == 0)
        return;
    m_batchScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_batchScheduled = false;
        addBatch(kBatch);
        schedulePending();
    });
}

bool ListView::Remove(int index)
{
    if (index < 1 || index > Count())
        return false;
    const QSignalBlocker blocker(this);
    // Taking the item out passes its ownership to this method, so it is deleted here and pointers
    // to it become invalid.
    delete takeTopLevelItem(index - 1);
    return true;
}

void ListView::Clear()
{
    const QSignalBlocker blocker(this);
    m_make = nullptr;
    m_pendingCount = 0;
    m_nextPending = 0;
    clear();
}

ListItem* ListView::Item(int index) const
{
    return (index >= 1 && index <= Count()) ? static_cast<ListItem*>(topLevelItem(index - 1)) : nullptr;
}

ListItem* ListView::Item(const QString& key) const
{
    for (int i = 1; i <= Count(); ++i)
        if (Item(i)->Key() == key)
            return Item(i);
    return nullptr;
}

ListItem* ListView::SelectedItem() const
{
    return static_cast<ListItem*>(currentItem());
}

bool ListView::SetSelected(int index, bool selected)
{
    ListItem* item = Item(index);
    if (!item)
        return false;
    const QSignalBlocker blocker(this);
    // The old selection goes first, so that single selection does not end up with two selected
    // rows.
    if (selected && selectionMode() == QAbstractItemView::SingleSelection)
        clearSelection();
    item->setSelected(selected);
    // NoUpdate moves only the current row; the default command would drop the other selected rows
    // in extended selection.
    if (selected)
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    return true;
}

void ListView::SelectNone()
{
    const QSignalBlocker blocker(this);
    clearSelection();
    // SelectedItem reports the current row, so clearing the selection alone would still leave it
    // returning one.
    setCurrentItem(nullptr);
}

void ListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    const QTreeWidgetItem* before = currentItem();
    const QList<QTreeWidgetItem*> selectedBefore = selectedItems();
    QTreeWidget::keyPressEvent(event);
    // Both are compared because in extended selection the current row and the selection can change
    // independently. A key that changes neither, such as Up on the first row, raises nothing.
    if ((currentItem() != before || selectedItems() != selectedBefore) && onKeySelect)
        onKeySelect();
}

void ListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (m_afterDoubleClick) {
        // The release ending a double-click raises nothing: no Click after DblClick.
        m_afterDoubleClick = false;
        return;
    }
    // The row under the pointer at release counts, not the one pressed. Over empty space only
    // Click is raised.
    auto* item = static_cast<ListItem*>(itemAt(event->position().toPoint()));
    if (item && onItemClick)
        onItemClick(item);
    if (onClick)
        onClick();
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Set before the handler runs, so that a release delivered while the handler is still busy,
    // say in a dialog's event loop, already finds the flag.
    m_afterDoubleClick = true;
    if (onDblClick)
        onDblClick();
}

bool ListView::clickItem(int index, Qt::KeyboardModifiers modifiers)
{
    ListItem* item = Item(index);
    if (!item || !isEnabled())
        return false;
    // The events need a position inside the viewport, so the row is scrolled into view before its
    // rectangle is read.
    scrollToItem(item);
    const QPointF pos = visualItemRect(item).center();
    QMouseEvent press(QEvent::MouseButtonPress, pos, viewport()->mapToGlobal(pos), Qt::LeftButton,
        Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, viewport()->mapToGlobal(pos), Qt::LeftButton,
        Qt::NoButton, modifiers);
    QApplication::sendEvent(viewport(), &release);
    return true;
}

bool ListView::doubleClickItem(int index)
{
    // Supplies the first press and release, so ItemClick and Click come before DblClick, as with a
    // real mouse.
    if (!clickItem(index))
        return false;
    const QPointF pos = visualItemRect(Item(index)).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, viewport()->mapToGlobal(pos), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &dbl);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, viewport()->mapToGlobal(pos), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &release);
    return true;
}

} // namespace ui
