// The tree view with nodes addressed by unique keys. Code changes (adding, removing, renaming, sorting,
// selecting a node) raise no event; the user's clicks raise MouseDown, then NodeClick and Click on the
// release. A right press does not move the selection.
#pragma once

#include <QTreeWidget>
#include <any>
#include <functional>
#include <map>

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

    TreeNode* Parent() const { return static_cast<TreeNode*>(parent()); }
    int Children() const { return childCount(); }
    TreeNode* Child() const { return childCount() ? static_cast<TreeNode*>(child(0)) : nullptr; }
    TreeNode* Next() const;
    TreeNode* Previous() const;
    TreeNode* FirstSibling() const;
    TreeNode* LastSibling() const;
    TreeNode* Root() const;
    QString FullPath(const QString& separator = QStringLiteral("\\")) const;

private:
    friend class TreeView;
    TreeNode(TreeView* tree, const QString& key, const QString& text);
    void updateIcon();

    TreeView* m_tree;
    QString m_key;
    int m_image = 0;
    int m_selectedImage = 0;
    bool m_sorted = false;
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
    bool Remove(const QString& key); // the node and all below it
    void Clear();
    TreeNode* Node(const QString& key) const;
    int Count() const { return static_cast<int>(m_nodes.size()); }
    bool Sorted() const { return m_sorted; } // roots in order
    void SetSorted(bool sorted);

    TreeNode* SelectedItem() const;
    bool SetSelectedItem(TreeNode* node); // silent

    std::function<void(TreeNode* node)> onNodeClick;
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int button, int shift, int x, int y)> onMouseDown;
    std::function<void(TreeNode* node)> onExpand;
    std::function<void(TreeNode* node)> onCollapse;

    // Test seams: the user clicks / double-clicks the node with this key (it must be shown).
    bool clickNode(const QString& key, Qt::MouseButton button = Qt::LeftButton);
    bool doubleClickNode(const QString& key);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class TreeNode;
    void forget(QTreeWidgetItem* item);
    static int sortedPosition(const QTreeWidgetItem* parent, const QTreeWidget* tree, const QString& text);
    void sortChildrenOf(QTreeWidgetItem* parent);

    std::map<QString, TreeNode*> m_nodes;
    const ImageList* m_images = nullptr;
    bool m_sorted = false;
    bool m_quiet = false;
    TreeNode* m_pressed = nullptr;
};

} // namespace ui
