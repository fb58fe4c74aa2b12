// A node of one of the main window's trees as the records see it (RecordTreeNode). The reference stays
// safe when the node is removed: every call first checks that the node is still in its tree.
#pragma once

#include "RecordViews.h"

#include <QPointer>

namespace ui
{
class TreeNode;
class TreeView;
} // namespace ui

class MainTreeNode : public RecordTreeNode
{
public:
    MainTreeNode(ui::TreeView* tree, ui::TreeNode* node);
    static std::shared_ptr<RecordTreeNode> Wrap(ui::TreeView* tree, ui::TreeNode* node);

    QString Key() const override;
    std::shared_ptr<ClsNodeType> Tag() const override;
    void SetTag(std::shared_ptr<ClsNodeType> tag) override;
    void Select() override;
    void SetSorted(bool sorted) override;

    // The node, or nullptr when it has left its tree.
    ui::TreeNode* Node() const;
    ui::TreeView* Tree() const { return m_tree; }

private:
    QPointer<ui::TreeView> m_tree;
    ui::TreeNode* m_node;
};
