// The view builders of the 740 family: each fills its pane of the main window from the driver's
// controller, binds the pane's grid to the driver and brings the pane to the front. The builders are
// the shared ones of tool/drivers/views, given the family's rules (En740ViewRules).
#pragma once

#include <memory>

class ClsControlInfoEn740;
class ClsNodeType;

class En740Views
{
public:
    explicit En740Views(ClsControlInfoEn740& driver);

    void ShowControllerPage();
    void ShowZoneGrid();
    void ShowHandKeyGrid();
    void ShowEquationPage();
    void ShowDeviceGrid(const std::shared_ptr<ClsNodeType>& nt);
    void ShowZoneDeviceGrid(const std::shared_ptr<ClsNodeType>& nt);
    void ShowMultiKzGrid();

private:
    ClsControlInfoEn740& m_driver;
};
