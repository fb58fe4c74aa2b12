// What the three zone variants share. ZoneAdd with badd places the zone in the current controller's
// zones in number order (after the highest lower number, first when none is lower) and refuses a
// number the controller already has before it touches the grid or the tree; in every case the zone
// gets its node "分区 " + number (three digits at least) under the zone tree's selected node.
// Upload and Download succeed without traffic; Compare compares with a fresh record of the same variant.
#pragma once

#include "ClsZoneInfo.h"
#include "RecordCollections.h"

class ClsZoneInfoVariant : public ClsZoneInfo
{
public:
    bool Compare() override;
    bool Download() override;
    bool Upload() override;
    bool ZoneAdd(ui::FlexGrid* msf, bool badd) override;

    // Places `zone` in `zones` in number order: after the highest lower number, first when none is
    // lower (the zone add and the zone grid's paste alike).
    static CollectionError InsertInNumberOrder(ZoneCollection& zones, std::shared_ptr<ClsZoneInfo> zone);

protected:
    ClsZoneInfoVariant();
    // A new record of the same variant, with its construction defaults.
    virtual std::unique_ptr<ClsZoneInfoVariant> NewOfSameKind() const = 0;
};
