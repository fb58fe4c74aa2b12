/*
 * Passes the records' reads and changes on to the tree's node, each by way of Node(); once the
 * node or its tree is gone, Key() gives an empty string and the setters do nothing.
 */
#include "MainTreeNode.h"

#include "ClsNodeType.h"
#include "FrmMain.h"
#include "TreeView.h"

#include <algorithm>

MainTreeNode::MainTreeNode(ui::TreeView* tree, ui::TreeNode* node)
    : m_tree(tree)
    , m_node(node)
{
}

std::shared_ptr<RecordTreeNode> MainTreeNode::Wrap(ui::TreeView* tree, ui::TreeNode* node)
{
    if (!tree || !node)
        return nullptr;
    return std::make_shared<MainTreeNode>(tree, node);
}

ui::TreeNode* MainTreeNode::Node() const
{
    // m_tree turns null when the tree is destroyed. Until Holds confirms m_node, it may dangle and
    // must not be dereferenced.
    if (!m_tree)
        return nullptr;
    return m_tree->Holds(m_node) ? m_node : nullptr;
}

QString MainTreeNode::Key() const
{
    ui::TreeNode* node = Node();
    return node ? node->Key() : QString();
}

std::shared_ptr<ClsNodeType> MainTreeNode::Tag() const
{
    return TagOf(Node());
}

void MainTreeNode::SetTag(std::shared_ptr<ClsNodeType> tag)
{
    if (ui::TreeNode* node = Node())
        node->Tag = std::move(tag);
}

void MainTreeNode::Select()
{
    if (ui::TreeNode* node = Node())
        m_tree->SetSelectedItem(node);
}

void MainTreeNode::SetSorted(bool sorted)
{
    if (ui::TreeNode* node = Node())
        node->SetSorted(sorted);
}
