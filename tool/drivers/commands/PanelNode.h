// What the panel commands of every family share around a panel's node in the controller tree: the
// loop a node's number names, and the node's removal once its panel is deleted.
#pragma once

#include "RecordCollections.h"

#include <memory>

class ClsLoopInfo;
class DriverHost;
namespace ui
{
class TreeNode;
}

class PanelNode
{
public:
    // The loop numbered `loopNumber` among `loops`; nullptr when there is none.
    static std::shared_ptr<ClsLoopInfo> LoopNumbered(const LoopCollection& loops, int loopNumber);
    // Takes a deleted panel's node out of the controller tree, selects its parent and shows the
    // parent's pane.
    static void RemoveFromTree(DriverHost& main, ui::TreeNode* node);
};
