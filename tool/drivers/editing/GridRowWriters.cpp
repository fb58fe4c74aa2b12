/*
 * Fills existing grid rows from zone and device records, placing each value by the family's column
 * descriptors, and finds loops of the current controller. SetTextMatrix writes to the cell it is
 * given, while colours, pictures and SetText act on the grid's current cell, so the order of the
 * SetRow and SetCol calls matters. A device row is written in stages: plain texts, type cell, zone
 * text with row colours, then hand-key cells. The last two stages can also be called on their own.
 */
#include "GridRowWriters.h"

#include "ClsControlInfoDriver.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "DeviceTypeNames.h"
#include "DriverHost.h"
#include "FamilyViewRules.h"
#include "FlexGrid.h"
#include "HandKeyGridView.h"
#include "ImageList.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "PanelNode.h"
#include "PropertyCellText.h"
#include "ZoneText.h"

namespace
{
constexpr ui::VbColor kInvertMask = 0xFFFFFF;
constexpr ui::VbColor kBlack = 0;
constexpr ui::VbColor kWhite = 0xFFFFFF;
constexpr int kPropertyTypeLimit = 10;
constexpr int kPictureLeftCentre = 1;
constexpr int kAlignCentreCentre = 4;
constexpr int kZoneDigits = 3;
const QString kUnregisteredZone = QStringLiteral("?"
                                                 "?"
                                                 "?-未定义");

// Pads with zeros but does not cut: 7 in three digits gives "007", 1234 stays "1234".
QString Padded(int number, int digits)
{
    return QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}
} // namespace

GridRowWriters::GridRowWriters(ClsControlInfoDriver& driver, Family family)
    : m_driver(driver)
    , m_family(std::move(family))
{
}

QString GridRowWriters::KeyTypeCell(int devtype) const
{
    // Stands in for a family that has no view rules, so the type cell can still be named.
    static const FamilyViewRules kNoRules;
    return HandKeyGridView::TypeCell(devtype, m_driver, m_family.view ? *m_family.view : kNoRules);
}

bool GridRowWriters::WriteZoneRow(ui::FlexGrid& grid, int row, const ClsZoneInfo& zone) const
{
    const ZoneGridColumns& cols = m_family.columns.zones;
    // Row 0 and rows past the end are refused before redraw is switched off, so a false return
    // leaves the grid as it was.
    if (row < 1 || row >= grid.Rows() || grid.Cols() <= cols.sample)
        return false;
    grid.SetRedraw(false);
    grid.SetTextMatrix(row, cols.number, QString::number(zone.ZoneNumber()));
    grid.SetRow(row);
    grid.SetCol(cols.foreColor);
    grid.SetCellBackColor(zone.ForeColor());
    // The inverted colour keeps the number readable on its own colour: 0x0000FF as background
    // gives 0xFFFF00 as text.
    grid.SetCellForeColor(grid.CellBackColor() ^ kInvertMask);
    grid.SetTextMatrix(row, cols.foreColor, QString::number(zone.ForeColor()));
    grid.SetCol(cols.backColor);
    grid.SetTextMatrix(row, cols.backColor, QString::number(zone.BackColor()));
    grid.SetCellBackColor(zone.BackColor());
    grid.SetCellForeColor(grid.CellBackColor() ^ kInvertMask);
    grid.SetTextMatrix(row, cols.description, zone.Description());
    grid.SetCol(cols.sample);
    grid.SetCellForeColor(zone.ForeColor());
    grid.SetCellBackColor(zone.BackColor());
    grid.SetTextMatrix(row, cols.sample, zone.Description());
    grid.SetTextMatrix(row, cols.description, zone.Description());
    grid.SetRedraw(true);
    return true;
}

bool GridRowWriters::WriteDeviceRow(ui::FlexGrid& grid, int row, ClsDevInfo& device) const
{
    const DeviceGridColumns& cols = m_family.columns.devices;
    if (row < 1 || row >= grid.Rows() || grid.Cols() <= cols.description)
        return false;
    grid.SetRedraw(false);
    grid.SetTextMatrix(row, cols.onecode, QString::number(device.onecode()));
    grid.SetTextMatrix(row, cols.description, device.Description());
    grid.SetTextMatrix(row, cols.number, device.DeviceNumber());
    grid.SetTextMatrix(row, cols.loop, QString::number(device.LoopNumber()));
    // The limit is on the panel's code: a gas type held as 200 + code is low by its code.
    const int code = m_family.propertyTextsAboveTypeLimit
        ? DeviceTypeNames::CodeInCatalogue(device.DeviceType(), m_family.catalogue)
        : device.DeviceType();
    // When the texts are not tied to the type limit, -1 is passed as the limit; it lies below
    // every code from 0 up, so no such type is held back from the texts.
    grid.SetTextMatrix(row, cols.property,
        PropertyCellText::Of(device.DevProperty(), code,
            { &m_family.propertyTexts, m_family.propertyTextsAboveTypeLimit ? kPropertyTypeLimit : -1,
                kPropertyTypeLimit }));

    // From here on a step that fails is skipped. A type the catalogue lacks is shown as it is stored:
    // the row writer never rewrites the record to fit the catalogue.
    grid.SetRow(row);
    // Picture, alignment and text of the type cell all go to the current cell, so they must be
    // done before ColourDeviceRow moves it.
    grid.SetCol(cols.type);
    grid.SetCellPictureAlignment(kPictureLeftCentre);
    DriverHost* main = DriverHost::Current();
    grid.SetCellPicture(DeviceTypeNames::CellPicture(
        main ? main->ilsSmallDev : nullptr, device.DeviceType(), m_family.catalogue));
    grid.SetCellAlignment(kAlignCentreCentre);
    // With no current controller the name rule is asked for controller type 0.
    const int controllerType = ModPublic::g_curController ? ModPublic::g_curController->ControllerType() : 0;
    const bool oldNames = m_family.typeNames.UsesCatalogueName(controllerType);
    grid.SetText(DeviceTypeNames::CellText(
        device.DeviceType(), oldNames, m_family.catalogue, m_family.typeCodeInCatalogue));

    if (device.RegisteredFlag()) {
        // The lookup can give no entry or an empty one, hence both tests. If the zone is not
        // found, the row keeps the zone text and colours it already had.
        if (const std::shared_ptr<ClsZoneInfo>* zone = m_driver.zones().Item(NumberKey(device.ZoneNumber()));
            zone && *zone) {
            // The padded form always has the dash: zone 7 described as "Lobby" gives "007-Lobby",
            // and without a description "007-".
            grid.SetTextMatrix(row, cols.zone,
                m_family.zoneTextAsListed
                    ? ZoneText::Of(**zone)
                    : Padded((*zone)->ZoneNumber(), kZoneDigits) + QLatin1Char('-') + (*zone)->Description());
            ColourDeviceRow(grid, row, device);
        }
    } else {
        grid.SetTextMatrix(row, cols.zone, kUnregisteredZone);
        ColourDeviceRow(grid, row, device);
    }
    WriteKeyCells(grid, row, device);
    grid.SetRedraw(true);
    return true;
}

void GridRowWriters::ColourDeviceRow(ui::FlexGrid& grid, int row, const ClsDevInfo& device) const
{
    if (!device.RegisteredFlag()) {
        ModPublic::ColorGridRow(grid, row, m_driver.m_nEditCol, kBlack, kWhite);
        return;
    }
    // A registered device whose zone is not found is not recoloured; black on white is kept for
    // unregistered devices.
    if (const std::shared_ptr<ClsZoneInfo>* zone = m_driver.zones().Item(NumberKey(device.ZoneNumber()));
        zone && *zone)
        ModPublic::ColorGridRow(grid, row, m_driver.m_nEditCol, (*zone)->ForeColor(), (*zone)->BackColor());
}

void GridRowWriters::WriteKeyCells(ui::FlexGrid& grid, int row, const ClsDevInfo& device) const
{
    const DeviceGridColumns& cols = m_family.columns.devices;
    if (grid.Cols() <= cols.key)
        return;
    // The record's names differ from the columns': traycode is the key, traynum the panel and
    // trayroad the loop.
    grid.SetTextMatrix(row, cols.key, QString::number(device.traycode()));
    // A flat key list's grid has no panel or loop column.
    if (cols.keyPanel >= 0)
        grid.SetTextMatrix(row, cols.keyPanel, QString::number(device.traynum()));
    if (cols.keyLoop >= 0)
        grid.SetTextMatrix(row, cols.keyLoop, QString::number(device.trayroad()));
}

bool GridRowWriters::LoopExists(int loopNumber)
{
    return GetLoopByNumber(loopNumber) != nullptr;
}

std::shared_ptr<ClsLoopInfo> GridRowWriters::GetLoopByNumber(int loopNumber)
{
    // The local shared pointer keeps the controller alive during the search, even if the global
    // one is replaced meanwhile.
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    return controller ? PanelNode::LoopNumbered(controller->loops(), loopNumber) : nullptr;
}
