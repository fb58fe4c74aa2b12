// The driver of the 740/7400 family (types 50, 51, 150, 151, 250, 255). It loads a controller with its
// loops, devices, hand-key panels, (new-standard types only) multi-line and broadcast/telephone panels,
// zones and normal and gas equations; everything else comes from the shared driver frame.
#pragma once

#include "ClsControlInfoDriver.h"

class ClsControlInfoEn740 : public ClsControlInfoDriver
{
public:
    ClsControlInfoEn740();

    // Registers the driver with ControllerDrivers for the family's six types.
    static void RegisterDriver();
    // Whether a type has multi-line and broadcast/telephone panels (the new-standard types).
    static bool HasPeripheralPanels(int controllerType);

protected:
    void LoadController() override;

private:
    bool loadRow();
    void loadLoops();
    void loadDevices(ClsLoopInfo& loop);
    void loadHandKeys(ClsLoopInfo& loop);
    void loadMultiKzs(ClsLoopInfo& loop);
    void loadBroadCasts(ClsLoopInfo& loop);
    void loadZones();
    void loadEquations(int equationType, EquationList& list);
    void readChineses();
};
