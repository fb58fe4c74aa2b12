// Row writers and loop look-ups that a family driver's editing handlers and toolbar commands share:
//  - WriteZoneRow / WriteDeviceRow rewrite one existing row of the zone grid or of the device grid
//    from its record, by the family's column descriptors (GridColumns);
//  - LoopExists / GetLoopByNumber find a loop of the current controller (g_curController) by number.
// The family differences are data (Family): which catalogue name the type cell shows.
//
// Usage from a 740 command:  driver.m_editing.Rows().WriteDeviceRow(grid, row, *device);
#pragma once

#include "ClsDevInfo.h"
#include "DeviceTypeNames.h"
#include "GridColumns.h"

#include <QStringList>

#include <functional>
#include <memory>

class ClsControlInfoDriver;
class ClsLoopInfo;
class ClsZoneInfo;
struct FamilyViewRules;
namespace ui
{
class FlexGrid;
}

class GridRowWriters
{
public:
    struct Family {
        // Which name the device grid's type cell shows for the controller type (the loop view's rule).
        TypeNameRule typeNames;
        // The family's grid columns (the ones its views lay out).
        GridColumns columns;
        // The catalogue of the family's device types, and whether the type cell shows the code within
        // it (the type mod 100 in the high catalogue).
        DeviceCatalogue catalogue = DeviceCatalogue::Low;
        bool typeCodeInCatalogue = false;
        // The property cell's texts of 0 and 1 (a value the list lacks shows as itself); empty: the
        // number, or the flag for a type above 10.
        QStringList propertyTexts;
        // The texts are for a type above 10 only; a lower type shows the number itself.
        bool propertyTextsAboveTypeLimit = false;
        // The zone cell as the zone list writes it (the three digits alone for a zone without a
        // description); otherwise always the digits, "-" and the description.
        bool zoneTextAsListed = false;
        // The family's view rules (a family's rules live as long as the program).
        const FamilyViewRules* view = nullptr;
    };

    GridRowWriters(ClsControlInfoDriver& driver, Family family);

    const GridColumns& Columns() const { return m_family.columns; }

    // The type cell of a hand key of that type, as the hand-key grid was built for the controller: the
    // pane's commands that rewrite the cell name the type the same way.
    QString KeyTypeCell(int devtype) const;

    // Rewrites `row` (which must exist) of the zone grid from `zone`: number, the two colour cells (the
    // colour as a decimal number on itself, text in the inverted colour), description and the sample
    // cell. The current cell ends at the sample cell of the row. False when the row or a column is not the
    // grid's.
    bool WriteZoneRow(ui::FlexGrid& grid, int row, const ClsZoneInfo& zone) const;

    // Rewrites `row` (which must exist) of the device grid from `device`: one-code, description, code,
    // loop, property, type cell (icon, "NN-name"; a type the catalogue lacks as stored, "NN-"), zone cell
    // and row colours (the zone's colours for a registered device, black on white otherwise) and the
    // hand-key triple (a grid without those columns has none). The record is not changed. The current cell ends at (row, driver.m_nEditCol).
    // False when the first cells cannot be written (row not in the grid).
    bool WriteDeviceRow(ui::FlexGrid& grid, int row, ClsDevInfo& device) const;
    // The hand-key cells of a device row (those the family's grid has) from the device's binding.
    void WriteKeyCells(ui::FlexGrid& grid, int row, const ClsDevInfo& device) const;
    // The colours of a device row: its zone's for a registered device in a zone of the controller, black
    // on white for a device in none. The current cell ends at (row, driver.m_nEditCol).
    void ColourDeviceRow(ui::FlexGrid& grid, int row, const ClsDevInfo& device) const;

    // True when a loop of g_curController has that number.
    static bool LoopExists(int loopNumber);
    // The first loop of g_curController (collection order) with that number; nullptr when none.
    static std::shared_ptr<ClsLoopInfo> GetLoopByNumber(int loopNumber);

private:
    ClsControlInfoDriver& m_driver;
    Family m_family;
};
