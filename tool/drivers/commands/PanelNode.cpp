/*
 * Finds a loop by its number, and takes a node out of the controller tree, moving the selection to
 * its parent.
 */
#include "PanelNode.h"

#include "ClsLoopInfo.h"
#include "DriverHost.h"
#include "TreeView.h"

std::shared_ptr<ClsLoopInfo> PanelNode::LoopNumbered(const LoopCollection& loops, int loopNumber)
{
    for (const auto& loop : loops)
        if (loop && loop->LoopNumber() == loopNumber)
            return loop;
    return nullptr;
}

void PanelNode::RemoveFromTree(DriverHost& main, ui::TreeNode* node)
{
    // Read before the removal, since the node is not used after it.
    ui::TreeNode* parent = node->Parent();
    main.TVController->Remove(node);
    if (parent)
        main.TVController->SetSelectedItem(parent);
    main.TVControllerClick();
}
