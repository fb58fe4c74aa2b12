// The device pane (pane kind "DEVICES"), in its two views over the one device grid:
//  - the loop view lists every device slot of a loop, registered or not, in the loop's listing order
//    (tmpdevices, filled from Devices at the loop's first display) and makes the loop current; its
//    rows are what the pane's transfers walk and what the in-place editors edit;
//  - the zone view lists the registered devices of one zone from every loop, read-only (the pane's
//    toolbar disabled; the editing layer ignores the grid while the driver's m_bZoneView is set).
// Column 0 of a row holds the device's one-code, by which the other layers find the device.
#pragma once

#include <memory>

class ClsControlInfoDriver;
class ClsNodeType;
struct FamilyViewRules;

class DeviceGridView
{
public:
    // The zone cell of an unregistered device.
    static constexpr const char* kUndefinedZone = "?\?\?-未定义";

    // The loop view of the loop node `nt` (its number is the loop number). A loop the controller no
    // longer has leaves the pane prepared but empty and g_curLoop unchanged.
    static void ShowLoop(
        ClsControlInfoDriver& driver, const FamilyViewRules& rules, const std::shared_ptr<ClsNodeType>& nt);
    // The zone view of the zone node `nt` (its number is the zone number).
    static void ShowZone(
        ClsControlInfoDriver& driver, const FamilyViewRules& rules, const std::shared_ptr<ClsNodeType>& nt);
};
