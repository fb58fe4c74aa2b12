// The driver of the 740/7400 family (types 50, 51, 150, 151, 250, 255). It loads a controller with its
// loops, devices, hand-key panels, (new-standard types only) multi-line and broadcast/telephone panels,
// zones and normal and gas equations; everything else comes from the shared driver frame.
#pragma once

#include "ClsControlInfoDriver.h"
#include "En740GridEditing.h"

class ClsControlInfoEn740 : public ClsControlInfoDriver
{
public:
    ClsControlInfoEn740();
    ~ClsControlInfoEn740() override;

    // Registers the driver with ControllerDrivers for the family's six types.
    static void RegisterDriver();
    // The family's command rules (the base's defaults and the standard switch).
    static const FamilyCommandRules& CommandRules740();
    // The controller type after the controller page's standard choice: "旧国标" turns 250 into 50 and
    // 255 into 150, "新国标" turns 50 and 51 into 250 and 150 and 151 into 255; anything else keeps
    // the type.
    static int TypeForStandard(const QString& standard, int controllerType);
    // Whether a type has multi-line and broadcast/telephone panels (the new-standard types).
    static bool HasPeripheralPanels(int controllerType);

    // Grid events go to the family's editing (panes and toolbar commands: registerPanes).
    void DetailGrid_MouseDown(int button, int shift, ui::Twips x, ui::Twips y) override;
    void DetailGrid_Click() override;
    void DetailGrid_DblClick() override;
    void DetailGrid_Scroll() override;
    // The grid menus (count up, count down, clear, copy and paste zones) go to the grid editing.
    void MenuClick(std::int16_t index) override;

    // The in-place editing of the detail grids (keeps its state between grid events).
    En740GridEditing m_editing { *this };

protected:
    void LoadController() override;

private:
    // Gives the base the family's pane views and command groups.
    void registerPanes();
};
