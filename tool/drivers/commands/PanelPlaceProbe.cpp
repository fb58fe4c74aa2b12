/*
 * Asks the panel about one key or point place by building throwaway records for it and passing
 * them to HoldsAny, which reads them in turn. Both functions take their records from the driver's
 * record family, address them by controller, loop, panel and item number, and differ only in
 * record type. The records live no longer than the call.
 */
#include "PanelPlaceProbe.h"

#include "ClsControlInfoDriver.h"
#include "ClsKeyInfo.h"
#include "ClsMultiKz.h"
#include "EmptyAnswer.h"
#include "FamilyRecords.h"

#include <memory>
#include <vector>

namespace PanelPlaceProbe
{

bool HoldsKeyPanel(const ClsControlInfoDriver& driver, const PanelContext& link, int loop, int panel)
{
    std::vector<std::shared_ptr<ClsKeyInfo>> keys;
    for (int k = 1; k <= kItemsAsked; ++k) {
        const std::shared_ptr<ClsKeyInfo> key = driver.Records().newHandKey();
        // A null record ends the probe before the link is used, with the same false as a place
        // found free.
        if (!key)
            return false;
        key->SetControllerID(driver.ControllerID());
        key->Setloopnum(loop);
        key->Setpanelnum(panel);
        key->SetKeyNum(k);
        key->SetModifyFlag(RecordState::kNew);
        keys.push_back(key);
    }
    // If key 1 is free and key 2 is not, the answer is true and key 3 is never read; three free
    // keys bring the count to 3 and give false.
    return HoldsAny(keys, link, kItemsAsked, [](const ClsKeyInfo& key) { return !EmptyAnswer::HeldFree(key); });
}

bool HoldsPointPanel(const ClsControlInfoDriver& driver, const PanelContext& link, int loop, int panel)
{
    std::vector<std::shared_ptr<ClsMultiKz>> points;
    for (int k = 1; k <= kItemsAsked; ++k) {
        const std::shared_ptr<ClsMultiKz> point = driver.Records().newMultiKzPoint();
        if (!point)
            return false;
        point->SetControllerID(driver.ControllerID());
        point->SetLoopNumber(loop);
        point->SetPanelNo(panel);
        point->SetKeyNo(k);
        point->SetModifyFlag(RecordState::kNew);
        points.push_back(point);
    }
    return HoldsAny(
        points, link, kItemsAsked, [](const ClsMultiKz& point) { return !EmptyAnswer::HeldFree(point); });
}

} // namespace PanelPlaceProbe
