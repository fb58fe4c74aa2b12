/*
 * Builds the 740's grid editing by handing the shared base the driver, the editing tables, the row
 * writers and the equation rows.
 */
#include "En740GridEditing.h"

#include "ClsControlInfoEn740.h"
#include "En740EditingTables.h"
#include "En740Views.h"

namespace
{
EditingFamily Tables(ClsControlInfoEn740& driver)
{
    EditingFamily family = En740EditingTables::Editing();
    // The driver is captured by reference, so it must outlive these tables.
    family.showZoneGrid = [&driver] { En740Views(driver).ShowZoneGrid(); };
    return family;
}
} // namespace

En740GridEditing::En740GridEditing(ClsControlInfoEn740& driver)
    : FamilyGridEditing(driver, Tables(driver), En740EditingTables::Rows(), En740EditingTables::EquationRows())
{
}
