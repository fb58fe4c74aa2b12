// The driver of the 4600 family (types 190, 193 and 290). It loads a controller with its loops (loops
// 63-66 hold 128 devices and show no hand-key columns), devices, hand-key panels, (type 290 only)
// multi-line and broadcast/telephone panels, zones and its one list of equations (4-digit numbers),
// and shows every pane through the shared views with the family's rules; the tree nodes, the save and
// the delete are the shared driver frame's.
#pragma once

#include "ClsControlInfoDriver.h"

class ClsControlInfoCh4600 : public ClsControlInfoDriver
{
public:
    ClsControlInfoCh4600();

    // Registers the driver with ControllerDrivers for the family's three types.
    static void RegisterDriver();
    // Whether a type loads multi-line and broadcast/telephone panels (the new-standard type).
    static bool HasPeripheralPanels(int controllerType);

protected:
    void LoadController() override;
    // A stored row with Principle set is a new-standard controller, whatever code it stores (193 too).
    int TypeOfStoredRow(int code, bool principle) const override;

private:
    // Gives the base the family's pane views.
    void registerPanes();
};
