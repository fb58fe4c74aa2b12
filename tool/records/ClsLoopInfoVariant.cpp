#include "ClsLoopInfoVariant.h"

#include "ClsControlInfo.h"
#include "ClsNodeType.h"
#include "ModPublic.h"
#include "RecordValue.h"
#include "RecordViews.h"

namespace
{
const QString kLoopText = QStringLiteral("回路 ");
constexpr int kLoopNumberDigits = 3;
// Loop-menu commands run for the first loop of a new controller.
constexpr std::int16_t kAddHandKeyPanel = 3;
constexpr std::int16_t kAddMultiKzPanel = 5;
} // namespace

ClsLoopInfoVariant::ClsLoopInfoVariant(bool firstLoopGetsPanels)
    : m_firstLoopGetsPanels(firstLoopGetsPanels)
{
}

bool ClsLoopInfoVariant::LoopAdd(bool& badd)
{
    RecordViews* views = RecordViews::Current();
    return LoopAddUnder(badd, views ? views->ControllerTreeSelectedItem() : nullptr);
}

bool ClsLoopInfoVariant::LoopAddUnder(bool& badd, const std::shared_ptr<RecordTreeNode>& parent)
{
    if (!ClsLoopInfo::LoopAdd(badd))
        return false;
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (badd) {
        const std::shared_ptr<ClsLoopInfo> self = weak_from_this().lock();
        if (!controller || !self
            || controller->loops().Add(self, NumberKey(LoopNumber())) != CollectionError::None)
            return false;
    }

    RecordViews* views = RecordViews::Current();
    if (!views)
        return true;
    if (!parent)
        return false;
    auto tag = std::make_shared<ClsNodeType>();
    tag->SetNodeType(NodeKind::Loop, controller, LoopNumber());

    QString text = Description();
    if (badd) {
        text = kLoopText + RecordValue::FormatDigits(LoopNumber(), kLoopNumberDigits);
        SetDescription(text);
    }
    const std::shared_ptr<RecordTreeNode> node
        = views->ControllerTreeAddChild(parent, text, TreeImage::Loop, TreeImage::Loop);
    if (!node)
        return false;
    Settreenode(node);
    node->SetTag(tag);

    // A loop a running command makes (a whole upload) gets no panel: the command reads the panels the
    // panel has, and the loop menu's commands would only be refused with the busy line.
    if (m_firstLoopGetsPanels && badd && controller && controller->loops().Count() == 1
        && !ModPublic::g_bOperating) {
        views->AddLoopPanel(node, kAddHandKeyPanel);
        if (controller->ControllerType() > ClsControlInfo::kNewStandardThreshold)
            views->AddLoopPanel(node, kAddMultiKzPanel);
    }
    parent->SetSorted(true);
    return true;
}
