/*
 * Builds a tree of TreeNode items and keeps three records beside Qt's own structure: an index by
 * key, a list in creation order and a set of live nodes. Add fills them, and Remove and Clear
 * empty them before the nodes are deleted. Changes made by code mostly run with the tree's signals
 * blocked, so they refresh node pictures by hand where the selection moves. Mouse and key events
 * are turned into the on... handlers. Sorted branches compare cached GBK keys, and a flag on each
 * parent tells whether its children are known to be in order.
 */
#include "TreeView.h"

#include "FlexGrid.h"
#include "Gbk.h"
#include "ImageList.h"
#include "UiUnits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <cstring>

namespace ui
{

TreeNode::TreeNode(TreeView* tree, const QString& key, const QString& text)
    : m_tree(tree)
    , m_key(key)
{
    // setText ends in TreeNode::setData, which finds no parent yet and so clears no order flag.
    // The tree is held in m_tree because the item joins the widget only later, in Add.
    setText(0, text);
}

bool TreeNode::SetImage(int image)
{
    // The same rule as in Add: 0 means no picture, and any other number must be in the tree's
    // image list. A refused number leaves the old picture in place.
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
    // With image 3 and selected image 5 the node shows 5 while selected and 3 otherwise; with
    // selected image 0 it shows 3 in both states.
    const int index = (Selected() && m_selectedImage) ? m_selectedImage : m_image;
    setIcon(0, images && index ? images->Icon(index) : QIcon());
}

void TreeNode::SetSorted(bool sorted)
{
    m_sorted = sorted;
    // Sorts the children already there; Add reads m_sorted to place later ones. Switching it off
    // leaves the present order alone. Renaming a child does not move it, it only makes the next
    // SetSorted(true) check the order again.
    if (sorted)
        m_tree->sortChildrenOf(this);
}

bool TreeNode::Selected() const
{
    // Selected means being Qt's current item, not having the highlight flag.
    return m_tree->currentItem() == this;
}

void TreeNode::SetSelected(bool selected)
{
    // Deselecting a node that is not the selected one does nothing, so another node's selection is
    // not lost.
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
    // After the last sibling i + 1 is out of range, for which Qt returns null.
    QTreeWidgetItem* n = p ? p->child(i + 1) : m_tree->topLevelItem(i + 1);
    return static_cast<TreeNode*>(n);
}

TreeNode* TreeNode::Previous() const
{
    QTreeWidgetItem* p = parent();
    const int i = p ? p->indexOfChild(const_cast<TreeNode*>(this))
                    : m_tree->indexOfTopLevelItem(const_cast<TreeNode*>(this));
    // Covers the first sibling, whose index is 0, and an item that was not found, whose index is
    // -1.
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
    // Recurses up to the top-level node: B under A with separator "/" gives "A/B". A separator
    // inside a text is not escaped.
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
    // Swaps the pictures when the user moves the selection. It does not run while the tree's
    // signals are blocked, so code that selects under a blocker has to call updateIcon itself, as
    // SetSelectedItem does.
    connect(this, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (before)
            static_cast<TreeNode*>(before)->updateIcon();
        if (now)
            static_cast<TreeNode*>(now)->updateIcon();
    });
}

namespace
{
    // Sort key of a node text: its GBK bytes with ASCII letters folded to lower case (trail bytes of
    // double-byte characters are left alone), so that Chinese sorts in GBK order and digits as text.
    std::string sortKey(const QString& text)
    {
        std::string bytes = codepage::Utf16ToGbk(std::u16string_view(
            reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            // The trail byte is skipped because in GBK it can have the value of an ASCII capital;
            // folding it would turn the character into another one.
            if (codepage::IsGbkLeadByte(byte) && i + 1 < bytes.size()) {
                ++i;
                continue;
            }
            if (byte >= 'A' && byte <= 'Z')
                bytes[i] = static_cast<char>(byte - 'A' + 'a');
        }
        // Every node keeps its key: the conversion's room for the longest output goes (a short key then
        // takes no allocation of its own).
        bytes.shrink_to_fit();
        return bytes;
    }

    // Byte order: compare as unsigned.
    int compareKeys(const std::string& ka, const std::string& kb)
    {
        // memcmp compares bytes as unsigned. When the common part is equal the shorter key comes
        // first: "ab" before "abc", while "10" comes before "2" because digits are compared as
        // text.
        const int c = std::memcmp(ka.data(), kb.data(), std::min(ka.size(), kb.size()));
        if (c != 0)
            return c;
        return ka.size() < kb.size() ? -1 : (ka.size() > kb.size() ? 1 : 0);
    }

    int compareTexts(const QString& a, const QString& b)
    {
        return compareKeys(sortKey(a), sortKey(b));
    }

    // Every node of a tree is a TreeNode (only Add creates them).
    const std::string& keyOf(const QTreeWidgetItem* item)
    {
        // Returns a reference to the key cached in the node, so comparing nodes neither copies nor
        // converts again while their texts stay the same.
        return static_cast<const TreeNode*>(item)->sortKey();
    }
} // namespace

void TreeNode::setData(int column, int role, const QVariant& value)
{
    // Each text change passes here, so the parent's order flag cannot outlive a rename. Picture
    // changes use another role and leave the flag alone. Top-level nodes have no parent node and
    // no such flag, so their order is checked afresh on each sort.
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
        if (auto* parentNode = static_cast<TreeNode*>(parent()))
            parentNode->m_childrenInOrder = false;
    QTreeWidgetItem::setData(column, role, value);
}

const std::string& TreeNode::sortKey() const
{
    // The text is implicitly shared, so the check is cheap; a renamed node gets a new key.
    const QString now = text(0);
    // An empty text has an empty key and is converted on each call, with the same result.
    if (m_sortKey.empty() || now != m_sortText) {
        m_sortText = now;
        m_sortKey = ui::sortKey(now);
    }
    return m_sortKey;
}

int TreeView::CompareNodeTexts(const QString& a, const QString& b)
{
    // Gives the order that sorted branches use: negative, 0 or positive, with "ABC" and "abc"
    // equal.
    return compareTexts(a, b);
}

// Returns the place after all children whose key is less or equal, so nodes with equal texts stay
// in the order they were added. A null parent stands for the top level.
int TreeView::sortedPosition(const QTreeWidgetItem* parent, const QTreeWidget* tree, const std::string& key)
{
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    if (parent && static_cast<const TreeNode*>(parent)->m_childrenInOrder) {
        // Children in order: after the last one (items mostly come in order), else the first one after
        // the text, found by halving.
        if (n == 0 || compareKeys(keyOf(parent->child(n - 1)), key) <= 0)
            return n;
        int low = 0;
        // The last child is already known to be greater than the key, so the answer lies in 0 to n
        // - 1. For children a, c, e and key c: mid 1 is not greater, low becomes 2, and the node
        // goes in before e.
        int high = n - 1;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (compareKeys(keyOf(parent->child(mid)), key) > 0)
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    }
    // The top level and parents whose order is not known are walked from the front to the first
    // greater key. For children d, a and key c that is position 0.
    int i = 0;
    while (i < n) {
        const QTreeWidgetItem* sibling = parent ? parent->child(i) : tree->topLevelItem(i);
        if (compareKeys(keyOf(sibling), key) > 0)
            break;
        ++i;
    }
    return i;
}

void TreeView::sortChildrenOf(QTreeWidgetItem* parent)
{
    // Taking nodes out and putting them back can move the current item, and handlers must not see
    // that. A null parent means the top level.
    const QSignalBlocker blocker(this);
    auto* parentNode = static_cast<TreeNode*>(parent);
    if (parentNode && parentNode->m_childrenInOrder)
        return;
    // Children already in order stay where they are (nothing to move).
    const int n = parent ? parent->childCount() : topLevelItemCount();
    bool inOrder = true;
    for (int i = 1; i < n && inOrder; ++i) {
        const QTreeWidgetItem* a = parent ? parent->child(i - 1) : topLevelItem(i - 1);
        const QTreeWidgetItem* b = parent ? parent->child(i) : topLevelItem(i);
        // Equal neighbours count as ordered, which matches the stable sort below.
        inOrder = compareKeys(keyOf(a), keyOf(b)) <= 0;
    }
    if (inOrder) {
        if (parentNode)
            parentNode->m_childrenInOrder = true;
        return;
    }
    // Remembered because the current item can change once its row is taken out; it is set again
    // after the nodes are back.
    QTreeWidgetItem* current = currentItem();
    QList<QTreeWidgetItem*> children = parent ? parent->takeChildren() : QList<QTreeWidgetItem*>();
    // Taking from the front keeps the present order in the list, which the stable sort needs to
    // leave equal texts as they were.
    if (!parent)
        while (topLevelItemCount())
            children << takeTopLevelItem(0);
    std::stable_sort(children.begin(), children.end(),
        [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return compareKeys(keyOf(a), keyOf(b)) < 0; });
    if (parent)
        parent->addChildren(children);
    else
        addTopLevelItems(children);
    if (parentNode)
        parentNode->m_childrenInOrder = true;
    if (current)
        setCurrentItem(current);
}

TreeNode* TreeView::Add(const QString& relativeKey, int relationship, const QString& key, const QString& text,
    int image, int selectedImage)
{
    TreeNode* relative = nullptr;
    // An empty key means no relative, so the node goes to the top level; a key that is not found
    // fails instead of falling back to that.
    if (!relativeKey.isEmpty()) {
        relative = Node(relativeKey);
        if (!relative)
            return nullptr;
    }
    return Add(relative, relationship, key, text, image, selectedImage);
}

TreeNode* TreeView::Add(TreeNode* relative, int relationship, const QString& key, const QString& text,
    int image, int selectedImage)
{
    // All refusals come before the node is created, so a failed Add changes nothing. A relative
    // from another tree is refused because its parent and position mean nothing here.
    if (relative && relative->m_tree != this)
        return nullptr;
    if (relationship < tvwFirst || relationship > tvwChild)
        return nullptr;
    for (int picture : { image, selectedImage })
        if (picture != 0 && !(m_images && m_images->Has(picture)))
            return nullptr;
    // The key's place in the index, taken in the same look-up that finds a duplicate.
    TreeNode** slot = nullptr;
    if (!key.isEmpty()) {
        // operator[] inserts a null entry for a new key, so this has to stay the last check: a
        // later return would leave that entry behind. The slot is filled before anything else can
        // touch m_nodes and move it.
        slot = &m_nodes[key];
        if (*slot)
            return nullptr;
    }

    const QSignalBlocker blocker(this);
    auto* node = new TreeNode(this, key, text);
    if (slot)
        *slot = node;
    node->m_image = image;
    node->m_selectedImage = selectedImage;
    QTreeWidgetItem* parent = nullptr;
    int position = 0;
    if (!relative) {
        // Without a relative, tvwFirst puts the node at the top and each other relationship puts
        // it at the end of the top level.
        position = relationship == tvwFirst ? 0 : topLevelItemCount();
    } else if (relationship == tvwChild) {
        parent = relative;
        position = relative->childCount();
    } else {
        parent = relative->parent();
        // For a relative at position 1, tvwNext gives 2 and the default case gives 1, which pushes
        // the relative down by one.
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
    // In a sorted branch the relationship only decides the parent; the position worked out above
    // is replaced by the one the text asks for.
    const bool sorted = parent ? static_cast<TreeNode*>(parent)->m_sorted : m_sorted;
    if (sorted) {
        // The new node's sort key, worked out once for its place and kept for later comparisons.
        node->m_sortText = text;
        node->m_sortKey = ui::sortKey(text);
        position = sortedPosition(parent, this, node->m_sortKey);
    }
    // The picture is set before the node joins the model, so that setting it notifies no view (a new
    // node is never the selected one).
    node->updateIcon();
    if (parent) {
        parent->insertChild(position, node);
        // A sorted insertion keeps children in order; any other may not.
        auto* parentNode = static_cast<TreeNode*>(parent);
        parentNode->m_childrenInOrder = parentNode->m_childrenInOrder && sorted;
    } else {
        insertTopLevelItem(position, node);
    }
    // Nodes are numbered in the order they were added, wherever they stand in the tree.
    m_order.push_back(node);
    m_live.insert(node);
    return node;
}

// Drops the records of a whole subtree, children first, and deletes nothing. It has to run before
// the delete because it reads the children and keys of the nodes.
void TreeView::forget(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    auto* node = static_cast<TreeNode*>(item);
    if (!node->m_key.isEmpty())
        m_nodes.remove(node->m_key);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), node), m_order.end());
    m_live.remove(node);
    // Otherwise a release after the removal would still work with a deleted node.
    if (m_pressed == node)
        m_pressed = nullptr;
}

bool TreeView::Remove(const QString& key)
{
    return Remove(Node(key));
}

bool TreeView::Remove(TreeNode* node)
{
    if (!node || node->m_tree != this)
        return false;
    // When the selected node goes (itself or inside the subtree), its parent becomes selected.
    bool selectedGoes = false;
    // Walks up from the selected node; meeting the given node on the way means the selection is in
    // its subtree. This and the parent must be read before the delete.
    for (TreeNode* n = SelectedItem(); n; n = n->Parent())
        selectedGoes = selectedGoes || n == node;
    TreeNode* parent = node->Parent();
    {
        const QSignalBlocker blocker(this);
        m_quiet = true;
        forget(node);
        // Deleting the item takes it out of the tree and deletes its children with it.
        delete node;
        m_quiet = false;
    }
    // Qt may have moved the current item to another node during the delete, so the parent is
    // selected explicitly. For a top-level node the parent is null and the selection is cleared.
    if (selectedGoes)
        SetSelectedItem(parent);
    return true;
}

void TreeView::Clear()
{
    const QSignalBlocker blocker(this);
    // The records are emptied before clear() deletes the nodes, so at no time do they point to
    // deleted ones.
    m_nodes.clear();
    m_order.clear();
    m_live.clear();
    m_pressed = nullptr;
    clear();
}

TreeNode* TreeView::Node(const QString& key) const
{
    // An unknown key gives null, and so does an empty one, because nodes without a key are not in
    // the index.
    return m_nodes.value(key, nullptr);
}

void TreeView::SetSorted(bool sorted)
{
    // Governs the top level only; each node has its own flag for its children.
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
        // Selecting from code raises nothing. The blocker also stops the picture swap connected in
        // the constructor, so both nodes are refreshed below, after the change, because updateIcon
        // asks which item is current now.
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

TreeNode* TreeView::HitTest(Twips x, Twips y) const
{
    const QPoint inTree(TwipsToPixels(x), TwipsToPixels(y));
    // The point comes in relative to the whole widget, while itemAt counts from the viewport: with
    // the viewport at (1, 1), pixel (10, 10) becomes (9, 9).
    return nodeAtViewport(inTree - viewport()->geometry().topLeft());
}

TreeNode* TreeView::nodeAtViewport(QPoint viewportPos) const
{
    auto* node = static_cast<TreeNode*>(itemAt(viewportPos));
    if (!node)
        return nullptr;
    // The expand arrow (left of the item's own rectangle) counts as no node.
    if (viewportPos.x() < visualItemRect(node).left())
        return nullptr;
    return node;
}

void TreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    TreeNode* node = nodeAtViewport(pos);
    auto* arrowNode = static_cast<TreeNode*>(itemAt(pos));
    // Stored before onMouseDown runs, so that if the handler removes the node, forget clears it
    // and no click follows. Other buttons store null. The base class is not called, which keeps Qt
    // from selecting by itself.
    m_pressed = event->button() == Qt::LeftButton ? node : nullptr;
    // MouseDown comes before any selection change, and the press selects nothing by itself: the
    // handler selects. Only a press on an expand arrow does something here: it toggles the branch.
    if (onMouseDown) {
        // The reverse of the shift in HitTest, so a handler can pass these coordinates straight to
        // it.
        const QPoint p = pos + viewport()->geometry().topLeft();
        onMouseDown(VbButton(event->button()), VbShift(event->modifiers()), PixelsToTwips(p.x()),
            PixelsToTwips(p.y()));
    }
    // An item in the row but no node means the press was left of the item's rectangle. setExpanded
    // emits Qt's signal, so onExpand or onCollapse is raised.
    if (event->button() == Qt::LeftButton && !node && arrowNode && arrowNode->childCount() > 0)
        arrowNode->setExpanded(!arrowNode->isExpanded());
    event->accept();
}

void TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    // Cleared before any handler runs, so one press gives at most one click.
    TreeNode* pressed = m_pressed;
    m_pressed = nullptr;
    if (!pressed)
        return; // Click follows only a press on a node
    TreeNode* node = nodeAtViewport(event->position().toPoint());
    // Releasing away from the pressed node raises onClick without onNodeClick; on the same node
    // both are raised, onNodeClick first.
    if (node && node == pressed && onNodeClick)
        onNodeClick(node);
    if (onClick)
        onClick();
}

void TreeView::keyPressEvent(QKeyEvent* event)
{
    int keyCode = event->key();
    if (onKeyDown) {
        onKeyDown(keyCode, VbShift(event->modifiers()));
        // A handler drops the key by setting the code to 0. Any other new value has no effect,
        // since Qt gets the original event.
        if (keyCode == 0) {
            event->accept();
            return;
        }
    }
    // Keyboard navigation moves the selection and raises Click, so that the pane follows.
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() != before) {
        if (currentItem())
            currentItem()->setSelected(true);
        if (onClick)
            onClick();
    }
}

TreeNode* TreeView::Node(int index) const
{
    // Positions start at 1 and follow creation order. Removing node 2 of 3 makes the third one
    // number 2, so an index is not a lasting handle.
    if (index < 1 || index > Count())
        return nullptr;
    return m_order[static_cast<std::size_t>(index - 1)];
}

int TreeNode::Index() const
{
    const auto& order = m_tree->m_order;
    // The reverse of TreeView::Node(int), found by a search through the list; 0 when the node is
    // not in it.
    const auto it = std::find(order.begin(), order.end(), this);
    return it == order.end() ? 0 : static_cast<int>(it - order.begin()) + 1;
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class is not called, so a double-click does not expand or collapse the branch.
    // m_pressed stays null, so the release that follows raises no second click.
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    if (onDblClick)
        onDblClick();
}

QPoint TreeView::nodeCenter(const TreeNode* node) const
{
    return visualItemRect(node).center();
}

bool TreeView::clickNode(const QString& key, Qt::MouseButton button)
{
    return clickNode(Node(key), button);
}

bool TreeView::clickNode(TreeNode* node, Qt::MouseButton button)
{
    if (!node || !Holds(node) || !isEnabled())
        return false;
    for (TreeNode* p = node->Parent(); p; p = p->Parent())
        if (!p->isExpanded())
            return false; // a node inside a collapsed branch cannot be clicked
    // Scrolling comes first because the node's rectangle depends on the scroll position. The
    // centre is worked out once and used for both events, so the release does not touch the node,
    // which a handler may have removed by then.
    scrollToItem(node);
    const QPointF pos = nodeCenter(node);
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
    // Plays the full sequence of a real double-click: press, release, double-click, release. The
    // handlers thus run as onMouseDown, onNodeClick, onClick, onDblClick.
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
