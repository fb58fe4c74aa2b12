// The view builders of the 740 family: each fills its pane of the main window from the current
// controller, binds the pane's grid to the driver and brings the pane to the front.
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
