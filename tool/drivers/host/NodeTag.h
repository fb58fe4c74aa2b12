// The tag a node of the controller or zone tree carries.
#pragma once

#include <memory>

class ClsNodeType;
namespace ui
{
class TreeNode;
}

// The node's tag; nullptr for no node or a node without one.
std::shared_ptr<ClsNodeType> TagOf(const ui::TreeNode* node);
