// The tree view with nodes addressed by unique keys or by 1-based Index in collection (insertion) order,
// which removals renumber. Code changes (adding, removing, renaming, sorting, selecting a node) raise no
// event. A press raises MouseDown before any selection change and selects nothing itself (the handler
// selects); a left press and release on a node then raise NodeClick and Click. A right press raises
// MouseDown only. Keyboard navigation moves the selection and raises Click. Removing the selected node
// selects its parent, silently. Sorted children compare as GBK bytes, ASCII letters case-insensitive.
#pragma once

#include "Event.h"
#include "UiUnits.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>
#include <any>
#include <functional>
#include <string>
#include <vector>

namespace ui
{

class ImageList;
class TreeView;

enum TreeRelationship : int { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };

class TreeNode : public QTreeWidgetItem
{
public:
    QString Key() const { return m_key; }
    QString Text() const { return text(0); }
    void SetText(const QString& text) { setText(0, text); }
    std::any Tag; // an object reference, as the caller stores it
    int Image() const { return m_image; }
    bool SetImage(int image);
    int SelectedImage() const { return m_selectedImage; }
    bool SetSelectedImage(int image);
    bool Expanded() const { return isExpanded(); }
    void SetExpanded(bool expanded) { setExpanded(expanded); }
    // Children kept in alphabetical order (case-insensitive) from now on.
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    bool Selected() const;
    void SetSelected(bool selected); // silent

    int Index() const; // 1-based position in collection order
    TreeNode* Parent() const { return static_cast<TreeNode*>(parent()); }
    int Children() const { return childCount(); }
    TreeNode* Child() const { return childCount() ? static_cast<TreeNode*>(child(0)) : nullptr; }
    TreeNode* Next() const;
    TreeNode* Previous() const;
    TreeNode* FirstSibling() const;
    TreeNode* LastSibling() const;
    TreeNode* Root() const;
    QString FullPath(const QString& separator = QStringLiteral("\\")) const;
    // The key sorted children compare by (GBK bytes of the text), computed once per text.
    const std::string& sortKey() const;

    // Every change of the text goes through here: the parent's children may be out of order now.
    void setData(int column, int role, const QVariant& value) override;

private:
    friend class TreeView;
    TreeNode(TreeView* tree, const QString& key, const QString& text);
    void updateIcon();

    TreeView* m_tree;
    QString m_key;
    int m_image = 0;
    int m_selectedImage = 0;
    bool m_sorted = false;
    // True while the children are known to stand in sorted order (after a sort, kept by sorted
    // insertions and removals, lost by any other insertion or a child's new text).
    bool m_childrenInOrder = false;
    mutable QString m_sortText;
    mutable std::string m_sortKey;
};

class TreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);

    void SetImageList(const ImageList* images) { m_images = images; }
    const ImageList* Images() const { return m_images; }

    // Nodes.Add: relativeKey empty = a root node (relationship first/last among the roots). Fails
    // (nullptr) on a duplicate key, a missing relative or a picture the image list lacks.
    TreeNode* Add(const QString& relativeKey, int relationship, const QString& key, const QString& text,
        int image = 0, int selectedImage = 0);
    // The same relative to a node given itself (a node without a key); nullptr = a root node.
    TreeNode* Add(TreeNode* relative, int relationship, const QString& key, const QString& text,
        int image = 0, int selectedImage = 0);
    bool Remove(const QString& key); // the node and all below it
    bool Remove(TreeNode* node); // the same for a node given itself (a node without a key)
    void Clear();
    TreeNode* Node(const QString& key) const;
    TreeNode* Node(int index) const; // 1-based, collection order
    int Count() const { return static_cast<int>(m_order.size()); }
    const std::vector<TreeNode*>& NodesInOrder() const { return m_order; }
    // Whether the node is one of this tree's (not removed).
    bool Holds(const TreeNode* node) const { return m_live.contains(node); }
    // The node at (x, y), a place in the tree as MouseDown reports it (the frame included); the expand
    // arrow counts as no node.
    TreeNode* HitTest(Twips x, Twips y) const;
    // The order of sorted children: <0, 0, >0.
    static int CompareNodeTexts(const QString& a, const QString& b);
    bool Sorted() const { return m_sorted; } // roots in order
    void SetSorted(bool sorted);

    TreeNode* SelectedItem() const;
    bool SetSelectedItem(TreeNode* node); // silent

    Event<TreeNode* /*node*/> onNodeClick;
    Event<> onClick;
    Event<> onDblClick;
    // x and y: the pointer's place in the tree, its frame included.
    Event<int /*button*/, int /*shift*/, Twips /*x*/, Twips /*y*/> onMouseDown;
    Event<TreeNode* /*node*/> onExpand;
    Event<TreeNode* /*node*/> onCollapse;
    // Before a key moves the selection; a handler that sets keyCode to 0 swallows the key.
    Event<int& /*keyCode*/, int /*shift*/> onKeyDown;

    // Test seams: the user clicks / double-clicks the node (or the node with this key): it is scrolled
    // into view and the mouse pressed and released at the middle of its row's visual rectangle. False
    // when it is inside a collapsed branch or the tree is disabled.
    bool clickNode(const QString& key, Qt::MouseButton button = Qt::LeftButton);
    bool clickNode(TreeNode* node, Qt::MouseButton button = Qt::LeftButton);
    bool doubleClickNode(const QString& key);
    // The middle of the node's visual rectangle, in viewport pixels (empty when it is not laid out).
    QPoint nodeCenter(const TreeNode* node) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TreeNode;
    TreeNode* nodeAtViewport(QPoint viewportPos) const;
    void forget(QTreeWidgetItem* item);
    static int sortedPosition(const QTreeWidgetItem* parent, const QTreeWidget* tree, const std::string& key);
    void sortChildrenOf(QTreeWidgetItem* parent);

    QHash<QString, TreeNode*> m_nodes; // by key
    std::vector<TreeNode*> m_order; // collection order
    QSet<const TreeNode*> m_live; // the nodes of m_order, for look-ups
    const ImageList* m_images = nullptr;
    bool m_sorted = false;
    bool m_quiet = false;
    TreeNode* m_pressed = nullptr;
};

} // namespace ui
