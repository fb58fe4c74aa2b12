/*
 * Rebuilds the zone grid from the driver's zones and shows its pane. Show lays out and clears the
 * grid, binds it as the driver's detail grid and names the pane as the current container. It then
 * writes the rows with redrawing off, and last hides toolbar buttons and shows the container.
 * Without a current DriverHost it does nothing.
 */
#include "ZoneGridView.h"

#include "ClsControlInfoDriver.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "DriverHost.h"
#include "FamilyViewRules.h"
#include "FlexGrid.h"
#include "GridColumns.h"
#include "GridLayout.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "Toolbar.h"

namespace
{
const QString kKind = QStringLiteral("ZONES");
constexpr ui::VbColor kWhite = 0xFFFFFF;
constexpr ui::VbColor kBlack = 0;
// A colour value's complement: the text colour of a colour cell.
constexpr ui::VbColor kComplementMask = 0xFFFFFF;

// The zone grid is the same in every family.
constexpr ZoneGridColumns kCols;

// Buttons of TLBZoneDetail the pane hides: "upload", "download", the separator after "download",
// "uploadall", "downloadall" and the separator after "downloadall".
constexpr int kHiddenButtons[] = { 1, 2, 3, 5, 6, 7 };

GridLayout Layout(const FamilyViewRules& rules)
{
    return GridLayout { 0, rules.zoneGridFormat, { 800, 1500, 1500, 3500, 3500 } };
}

// Moves the grid's current cell to (row, col), because the colours and the text are set on the
// current cell; Show therefore sets row 1 again after its loop.
void WriteCell(ui::FlexGrid& grid, int row, int col, const QString& text, ui::VbColor fore, ui::VbColor back)
{
    grid.SetRow(row);
    grid.SetCol(col);
    grid.SetCellBackColor(back);
    grid.SetCellForeColor(fore);
    grid.SetText(text);
}
} // namespace

void ZoneGridView::Show(ClsControlInfoDriver& driver, const FamilyViewRules& rules)
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    ui::FlexGrid& grid = *main->MSFGridZoneDetail;
    Layout(rules).ApplyTo(grid, main->CmbZoneDetailDescription);
    ModPublic::ClearGrid(grid, kWhite, kBlack);
    driver.m_detail.m_MSFDetailGrid.bind(&grid);
    ModPublic::g_curContainer = kKind;
    grid.SetRedraw(false);

    const ZoneCollection& zones = driver.zones();
    int shown = 0;
    for (const auto& zone : zones) {
        ++shown;
        const int r = grid.Rows() - 1;
        // A null entry still counts and takes a row, which stays without text.
        if (zone) {
            const ui::VbColor fore = zone->ForeColor();
            const ui::VbColor back = zone->BackColor();
            grid.SetTextMatrix(r, kCols.number, QString::number(zone->ZoneNumber()));
            // The XOR inverts all 24 colour bits: a cell of colour 0x0000FF gets the text colour
            // 0xFFFF00.
            WriteCell(grid, r, kCols.foreColor, QString::number(fore), fore ^ kComplementMask, fore);
            WriteCell(grid, r, kCols.backColor, QString::number(back), back ^ kComplementMask, back);
            grid.SetTextMatrix(r, kCols.description, zone->Description());
            WriteCell(grid, r, kCols.sample, zone->Description(), fore, back);
        }
        // Adds a row only while more zones follow, so no blank row trails the last one.
        if (shown < zones.Count())
            grid.AddItem(QString());
    }
    if (shown > 0) {
        ModPublic::MarkGridRow(grid, 1, false);
        grid.SetRow(1);
        grid.SetRowSel(1);
    }
    grid.SetRedraw(true);
    for (int button : kHiddenButtons)
        main->TLBZoneDetail->SetButtonVisible(button, false);
    main->ShowContainer(kKind);
}
