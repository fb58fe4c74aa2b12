/*
 * Labels a tree node and joins the label's parts into a text key.
 */
#include "ClsNodeType.h"

#include "ClsControlInfo.h"

void ClsNodeType::SetNodeType(const QString& nt, std::shared_ptr<ClsControlInfo> cl, std::int16_t nb)
{
    nodetype = nt;
    // The tag shares ownership, so the controller lives while the tag holds it.
    controller = std::move(cl);
    number = nb;
}

std::optional<QString> ClsNodeType::Getkey() const
{
    if (!controller)
        return std::nullopt;
    return QStringLiteral("key") + QString::number(controller->ControllerID()) + nodetype
        + QString::number(number);
}
