/*
 * Unwraps a node's tag without throwing: a value of another type gives nullptr, as an empty tag
 * does.
 */
#include "NodeTag.h"

#include "ClsNodeType.h"
#include "TreeView.h"

#include <any>

std::shared_ptr<ClsNodeType> TagOf(const ui::TreeNode* node)
{
    if (!node || !node->Tag.has_value())
        return nullptr;
    if (const auto* tag = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag))
        return *tag;
    return nullptr;
}
