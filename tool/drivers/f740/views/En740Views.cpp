/*
 * Forwards each request to show a pane to a shared view builder, passing the held driver and the
 * one rules object from En740ViewRules. Nothing is stored between calls, so a short-lived
 * En740Views is enough, but the driver must outlive it.
 */
#include "En740Views.h"

#include "ClsControlInfoEn740.h"
#include "ControllerPageView.h"
#include "DeviceGridView.h"
#include "En740ViewRules.h"
#include "EquationPageView.h"
#include "HandKeyGridView.h"
#include "MultiKzGridView.h"
#include "ZoneGridView.h"

En740Views::En740Views(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

void En740Views::ShowControllerPage()
{
    ControllerPageView::Show(m_driver, En740ViewRules::Get());
}

void En740Views::ShowZoneGrid()
{
    ZoneGridView::Show(m_driver, En740ViewRules::Get());
}

void En740Views::ShowHandKeyGrid()
{
    HandKeyGridView::Show(m_driver, En740ViewRules::Get());
}

void En740Views::ShowEquationPage()
{
    EquationPageView::Show(m_driver, En740ViewRules::Get());
}

void En740Views::ShowDeviceGrid(const std::shared_ptr<ClsNodeType>& nt)
{
    // Same builder as ShowZoneDeviceGrid, entered through ShowLoop because the node stands for a
    // loop.
    DeviceGridView::ShowLoop(m_driver, En740ViewRules::Get(), nt);
}

void En740Views::ShowZoneDeviceGrid(const std::shared_ptr<ClsNodeType>& nt)
{
    DeviceGridView::ShowZone(m_driver, En740ViewRules::Get(), nt);
}

void En740Views::ShowMultiKzGrid()
{
    MultiKzGridView::Show(m_driver, En740ViewRules::Get());
}
