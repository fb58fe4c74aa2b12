/*
 * Gives a zone its place in the controller's ordered collection and its node in the zone tree.
 * ZoneAdd works in a fixed order: the check for a duplicate, the base class's flags and grid row,
 * the insertion, then the node under the selected tree item.
 */
#include "ClsZoneInfoVariant.h"

#include "ClsControlInfo.h"
#include "ClsNodeType.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "RecordValue.h"
#include "RecordViews.h"

namespace
{
const QString kZoneText = QStringLiteral("分区 ");
constexpr int kZoneNumberDigits = 3;
} // namespace

CollectionError ClsZoneInfoVariant::InsertInNumberOrder(ZoneCollection& zones, std::shared_ptr<ClsZoneInfo> zone)
{
    // The key is made before zone is moved into the collection, since the pointer is empty
    // afterwards.
    const QString key = NumberKey(zone->ZoneNumber());
    // In a sorted collection the search from the end meets the highest lower number first: with 1,
    // 3 and 7 held, a 5 stops at 3 (position 2) and goes after it.
    for (int i = zones.Count(); i >= 1; --i) {
        const std::shared_ptr<ClsZoneInfo>& other = *zones.Item(i);
        if (other && other->ZoneNumber() < zone->ZoneNumber())
            return zones.AddAfter(std::move(zone), key, i);
    }
    // An empty collection has no position 1 to insert before.
    if (zones.IsEmpty())
        return zones.Add(std::move(zone), key);
    return zones.AddBefore(std::move(zone), key, 1);
}

ClsZoneInfoVariant::ClsZoneInfoVariant()
{
    SetBackColor(kWhite);
    SetForeColor(kBlack);
    SetControllerID(0);
    SetDescription(QString());
    SetZoneNumber(0);
    SetModifyFlag(RecordState::kUnchanged);
}

bool ClsZoneInfoVariant::Download()
{
    return true;
}
bool ClsZoneInfoVariant::Upload()
{
    return true;
}

bool ClsZoneInfoVariant::Compare()
{
    const std::unique_ptr<ClsZoneInfoVariant> fresh = NewOfSameKind();
    if (!fresh->Upload())
        return false;
    return fresh->ControllerID() == ControllerID() && fresh->ZoneNumber() == ZoneNumber()
        && fresh->Description() == Description();
}

bool ClsZoneInfoVariant::ZoneAdd(ui::FlexGrid* msf, bool badd)
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    // A number the controller already has is refused before the grid or the tree are touched.
    if (badd && (!controller || controller->zones().Contains(NumberKey(ZoneNumber()))))
        return false;
    ClsZoneInfo::ZoneAdd(msf, badd);
    if (badd) {
        // The collection needs shared ownership, so a zone that no shared_ptr owns yields null
        // here and is refused.
        const std::shared_ptr<ClsZoneInfo> self = weak_from_this().lock();
        if (!self || InsertInNumberOrder(controller->zones(), self) != CollectionError::None)
            return false;
    }

    RecordViews* views = RecordViews::Current();
    // Without views there is no tree to fill, and the call still succeeds.
    if (!views)
        return true;
    const std::shared_ptr<RecordTreeNode> parent = views->ZoneTreeSelectedItem();
    if (!parent)
        return false;
    auto tag = std::make_shared<ClsNodeType>();
    tag->SetNodeType(NodeKind::Zone, controller, ZoneNumber());
    const std::optional<QString> key = tag->Getkey();
    if (!key)
        return false;
    // Zone 7 is shown as "分区 007".
    const std::shared_ptr<RecordTreeNode> node = views->ZoneTreeAddChild(parent->Key(), *key,
        kZoneText + RecordValue::FormatDigits(ZoneNumber(), kZoneNumberDigits), TreeImage::Zone,
        TreeImage::Zone);
    if (!node)
        return false;
    node->SetTag(tag);
    parent->SetSorted(true);
    return true;
}
