// The zone pane's commands (toolbar "TLBZoneDetail", and the zone popup's
// "添加分区"/"删除分区" as "TLBZONEDETAIL"): "new"/"add" (a zone with the lowest free number),
// "save" (every zone row of the controller deleted and written again, in one transaction, also when
// the controller holds no zone, with the zone column of the devices a delete took out of a zone that is
// gone), "refresh" (the zones read back from the project database) and
// "delete" (the zone of the grid row or of the zone node, its devices detached; a refresh that brings
// the stored zone back before the zones are saved gives the devices their zone again). Zones are the
// tool's alone: nothing is transferred to or compared with a panel, and the pane shows no transfer or
// compare button.
#pragma once

#include "PaneKind.h"

#include <QString>
#include <memory>

class ClsControlInfoDriver;
class ClsControlInfo;
class ClsZoneInfo;
class DetachedZoneDevices;
class GridRowWriters;

class ZoneCommands
{
public:
    // `rows` rewrites a zone's row after a refresh.
    ZoneCommands(ClsControlInfoDriver& driver, const GridRowWriters& rows);

    void Run(PaneButton button);
    void New();
    void Save();
    void Refresh();
    void Delete();

    // Deletes the controller's zone rows and writes every zone again in one transaction, and in it stores
    // zone 0 in the zone column (only) of every device row naming a stored zone the controller no longer
    // has (the grid may have moved the device elsewhere, unsaved), so that no stored device names a zone
    // that is gone, and of every device a delete moved to zone 0 that is still there (`moved`), also
    // where a zone of its old number was made again. False (rolled back, every zone left marked new)
    // when a statement failed; the failure has been reported.
    static bool SaveZones(ClsControlInfo& controller, const DetachedZoneDevices& moved);
    // Zone 0 for every device of the controller in `zoneNumber` (modified unless new), each recorded
    // in `detached` with the zone and the flag it had.
    static void DetachDevices(ClsControlInfo& controller, int zoneNumber, DetachedZoneDevices& detached);

private:
    ClsControlInfoDriver& m_driver;
    const GridRowWriters& m_rows;
};
