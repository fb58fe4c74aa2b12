#include "TreeView.h"

#include "FlexGrid.h"
#include "ImageList.h"
#include "UiUnits.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace ui
{

TreeNode::TreeNode(TreeView* tree, const QString& key, const QString& text)
    : m_tree(tree)
    , m_key(key)
{
    setText(0, text);
}

bool TreeNode::SetImage(int image)
{
    if (image != 0 && !(m_tree->Images() && m_tree->Images()->Has(image)))
        return false;
    m_image = image;
    updateIcon();
    return true;
}

bool TreeNode::SetSelectedImage(int image)
{
    if (image != 0 && !(m_tree->Images() && m_tree->Images()->Has(image)))
        return false;
    m_selectedImage = image;
    updateIcon();
    return true;
}

void TreeNode::updateIcon()
{
    const ImageList* images = m_tree->Images();
    const int index = (Selected() && m_selectedImage) ? m_selectedImage : m_image;
    setIcon(0, images && index ? QIcon(images->Picture(index)) : QIcon());
}

void TreeNode::SetSorted(bool sorted)
{
    m_sorted = sorted;
    if (sorted)
        m_tree->sortChildrenOf(this);
}

bool TreeNode::Selected() const
{
    return m_tree->currentItem() == this;
}

void TreeNode::SetSelected(bool selected)
{
    if (selected)
        m_tree->SetSelectedItem(this);
    else if (Selected())
        m_tree->SetSelectedItem(nullptr);
}

TreeNode* TreeNode::Next() const
{
    QTreeWidgetItem* p = parent();
    const int i = p ? p->indexOfChild(const_cast<TreeNode*>(this))
                    : m_tree->indexOfTopLevelItem(const_cast<TreeNode*>(this));
    QTreeWidgetItem* n = p ? p->child(i + 1) : m_tree->topLevelItem(i + 1);
    return static_cast<TreeNode*>(n);
}

TreeNode* TreeNode::Previous() const
{
    QTreeWidgetItem* p = parent();
    const int i = p ? p->indexOfChild(const_cast<TreeNode*>(this))
                    : m_tree->indexOfTopLevelItem(const_cast<TreeNode*>(this));
    if (i <= 0)
        return nullptr;
    return static_cast<TreeNode*>(p ? p->child(i - 1) : m_tree->topLevelItem(i - 1));
}

TreeNode* TreeNode::FirstSibling() const
{
    QTreeWidgetItem* p = parent();
    return static_cast<TreeNode*>(p ? p->child(0) : m_tree->topLevelItem(0));
}

TreeNode* TreeNode::LastSibling() const
{
    QTreeWidgetItem* p = parent();
    return static_cast<TreeNode*>(
        p ? p->child(p->childCount() - 1) : m_tree->topLevelItem(m_tree->topLevelItemCount() - 1));
}

TreeNode* TreeNode::Root() const
{
    const TreeNode* n = this;
    while (n->Parent())
        n = n->Parent();
    return const_cast<TreeNode*>(n);
}

QString TreeNode::FullPath(const QString& separator) const
{
    return Parent() ? Parent()->FullPath(separator) + separator + Text() : Text();
}

TreeView::TreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (onExpand && !m_quiet)
            onExpand(static_cast<TreeNode*>(item));
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (onCollapse && !m_quiet)
            onCollapse(static_cast<TreeNode*>(item));
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (before)
            static_cast<TreeNode*>(before)->updateIcon();
        if (now)
            static_cast<TreeNode*>(now)->updateIcon();
    });
}

int TreeView::sortedPosition(const QTreeWidgetItem* parent, const QTreeWidget* tree, const QString& text)
{
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    int i = 0;
    while (i < n) {
        const QTreeWidgetItem* sibling = parent ? parent->child(i) : tree->topLevelItem(i);
        if (QString::compare(sibling->text(0), text, Qt::CaseInsensitive) > 0)
            break;
        ++i;
    }
    return i;
}

void TreeView::sortChildrenOf(QTreeWidgetItem* parent)
{
    const QSignalBlocker blocker(this);
    QTreeWidgetItem* current = currentItem();
    QList<QTreeWidgetItem*> children = parent ? parent->takeChildren() : QList<QTreeWidgetItem*>();
    if (!parent)
        while (topLevelItemCount())
            children << takeTopLevelItem(0);
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive) < 0;
    });
    if (parent)
        parent->addChildren(children);
    else
        addTopLevelItems(children);
    if (current)
        setCurrentItem(current);
}

TreeNode* TreeView::Add(const QString& relativeKey, int relationship, const QString& key, const QString& text,
    int image, int selectedImage)
{
    if (!key.isEmpty() && m_nodes.count(key))
        return nullptr;
    TreeNode* relative = nullptr;
    if (!relativeKey.isEmpty()) {
        relative = Node(relativeKey);
        if (!relative)
            return nullptr;
    }
    if (relationship < tvwFirst || relationship > tvwChild)
        return nullptr;
    for (int picture : { image, selectedImage })
        if (picture != 0 && !(m_images && m_images->Has(picture)))
            return nullptr;

    const QSignalBlocker blocker(this);
    auto* node = new TreeNode(this, key, text);
    node->m_image = image;
    node->m_selectedImage = selectedImage;
    QTreeWidgetItem* parent = nullptr;
    int position = 0;
    if (!relative) {
        position = relationship == tvwFirst ? 0 : topLevelItemCount();
    } else if (relationship == tvwChild) {
        parent = relative;
        position = relative->childCount();
    } else {
        parent = relative->parent();
        const int at = parent ? parent->indexOfChild(relative) : indexOfTopLevelItem(relative);
        const int count = parent ? parent->childCount() : topLevelItemCount();
        switch (relationship) {
        case tvwFirst:
            position = 0;
            break;
        case tvwLast:
            position = count;
            break;
        case tvwNext:
            position = at + 1;
            break;
        default:
            position = at;
            break;
        }
    }
    const bool sorted = parent ? static_cast<TreeNode*>(parent)->m_sorted : m_sorted;
    if (sorted)
        position = sortedPosition(parent, this, text);
    if (parent)
        parent->insertChild(position, node);
    else
        insertTopLevelItem(position, node);
    node->updateIcon();
    if (!key.isEmpty())
        m_nodes[key] = node;
    return node;
}

void TreeView::forget(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    auto* node = static_cast<TreeNode*>(item);
    if (!node->m_key.isEmpty())
        m_nodes.erase(node->m_key);
    if (m_pressed == node)
        m_pressed = nullptr;
}

bool TreeView::Remove(const QString& key)
{
    TreeNode* node = Node(key);
    if (!node)
        return false;
    const QSignalBlocker blocker(this);
    m_quiet = true;
    forget(node);
    delete node;
    m_quiet = false;
    return true;
}

void TreeView::Clear()
{
    const QSignalBlocker blocker(this);
    m_nodes.clear();
    m_pressed = nullptr;
    clear();
}

TreeNode* TreeView::Node(const QString& key) const
{
    const auto it = m_nodes.find(key);
    return it == m_nodes.end() ? nullptr : it->second;
}

void TreeView::SetSorted(bool sorted)
{
    m_sorted = sorted;
    if (sorted)
        sortChildrenOf(nullptr);
}

TreeNode* TreeView::SelectedItem() const
{
    return static_cast<TreeNode*>(currentItem());
}

bool TreeView::SetSelectedItem(TreeNode* node)
{
    QTreeWidgetItem* before = currentItem();
    {
        const QSignalBlocker blocker(this);
        setCurrentItem(node);
        if (node)
            node->setSelected(true);
        else
            clearSelection();
    }
    if (before)
        static_cast<TreeNode*>(before)->updateIcon();
    if (node)
        node->updateIcon();
    return true;
}

void TreeView::mousePressEvent(QMouseEvent* event)
{
    auto* node = static_cast<TreeNode*>(itemAt(event->position().toPoint()));
    m_pressed = event->button() == Qt::LeftButton ? node : nullptr;
    if (event->button() == Qt::LeftButton)
        QTreeWidget::mousePressEvent(event); // selects the node (and toggles on the branch arrow)
    if (onMouseDown) {
        const QPoint p = event->position().toPoint() + viewport()->geometry().topLeft();
        onMouseDown(VbButton(event->button()), VbShift(event->modifiers()), PixelsToTwips(p.x()),
            PixelsToTwips(p.y()));
    }
}

void TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QTreeWidget::mouseReleaseEvent(event);
    auto* node = static_cast<TreeNode*>(itemAt(event->position().toPoint()));
    if (node && node == m_pressed && onNodeClick)
        onNodeClick(node);
    m_pressed = nullptr;
    if (onClick)
        onClick();
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QTreeWidget::mouseDoubleClickEvent(event);
    if (onDblClick)
        onDblClick();
}

bool TreeView::clickNode(const QString& key, Qt::MouseButton button)
{
    TreeNode* node = Node(key);
    if (!node || !isEnabled())
        return false;
    for (TreeNode* p = node->Parent(); p; p = p->Parent())
        if (!p->isExpanded())
            return false; // a node inside a collapsed branch cannot be clicked
    scrollToItem(node);
    const QPointF pos = visualItemRect(node).center();
    QMouseEvent press(
        QEvent::MouseButtonPress, pos, viewport()->mapToGlobal(pos), button, button, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, pos, viewport()->mapToGlobal(pos), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &release);
    return true;
}

bool TreeView::doubleClickNode(const QString& key)
{
    if (!clickNode(key))
        return false;
    const QPointF pos = visualItemRect(Node(key)).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, viewport()->mapToGlobal(pos), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &dbl);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, viewport()->mapToGlobal(pos), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &release);
    return true;
}

} // namespace ui
