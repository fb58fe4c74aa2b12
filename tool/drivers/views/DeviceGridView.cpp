#include "DeviceGridView.h"

#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "DriverHost.h"
#include "FamilyViewRules.h"
#include "FlexGrid.h"
#include "GridLayout.h"
#include "ImageCombo.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "ProgressBar.h"
#include "PropertyCellText.h"
#include "TextBox.h"
#include "Toolbar.h"
#include "ZoneText.h"

#include <QStringList>
#include <array>
#include <vector>

namespace
{
const QString kKind = QStringLiteral("DEVICES");
constexpr ui::VbColor kWhite = 0xFFFFFF;
constexpr ui::VbColor kBlack = 0;

// The header texts and widths below are by column position, for the widest layout.
constexpr int kColumns = 10;

// A header word with the blanks that pad it before and after.
struct Header {
    const char* word;
    int before;
    int after;
};
using Headers = std::array<Header, kColumns>;
constexpr Headers kLoopHeaders { { { "一次码", 0, 0 }, { "设备编码", 0, 0 }, { "回路", 0, 0 },
    { "分区", 6, 7 }, { "设备类型", 0, 9 }, { "属性", 0, 4 }, { "描述", 0, 20 }, { "手动盘回路", 0, 0 },
    { "手动盘号", 0, 0 }, { "手动键", 0, 0 } } };
constexpr Headers kZoneHeaders { { { "一次码", 0, 1 }, { "设备编码", 0, 6 }, { "回路", 1, 5 },
    { "分区", 12, 12 }, { "设备类型", 8, 11 }, { "属性", 0, 12 }, { "描述", 16, 27 }, { "手动盘回路", 0, 5 },
    { "手动盘号", 0, 4 }, { "手动键", 0, 4 } } };
constexpr std::array<int, kColumns> kLoopWidths { 600, 1000, 600, 1500, 1800, 1000, 2000, 1100, 1100, 1100 };

// Positions of the hand-key columns in the widest layout (the header tables' order).
constexpr int kKeyLoopPosition = 7;
constexpr int kKeyPanelPosition = 8;
constexpr int kKeyPosition = 9;

// The header-table position of column c: a hand-key column takes its role's header and width
// wherever the family's grid has it.
int HeaderPosition(const DeviceGridColumns& cols, int c)
{
    if (c == cols.key)
        return kKeyPosition;
    if (c == cols.keyPanel)
        return kKeyPanelPosition;
    if (c == cols.keyLoop)
        return kKeyLoopPosition;
    return c;
}

// `widths` by column position; a column beyond it keeps the loop view's width. `typeHeaderAfter` (>= 0):
// the blanks after the type column's header word.
GridLayout MakeLayout(const Headers& headers, const DeviceGridColumns& cols, int columns,
    const std::vector<int>& widths, int typeHeaderAfter = -1)
{
    GridLayout layout;
    layout.cols = columns;
    QStringList fields;
    for (int c = 0; c < columns && c < kColumns; ++c) {
        const auto at = static_cast<std::size_t>(HeaderPosition(cols, c));
        const Header& h = headers[at];
        const int after = c == cols.type && typeHeaderAfter >= 0 ? typeHeaderAfter : h.after;
        fields << (c == cols.description ? QStringLiteral("<") : QStringLiteral("^"))
                + QString(h.before, QLatin1Char(' ')) + QString::fromUtf8(h.word)
                + QString(after, QLatin1Char(' '));
        const auto position = static_cast<std::size_t>(c);
        layout.widths.push_back(position < widths.size() ? widths[position] : kLoopWidths[at]);
    }
    layout.formatString = fields.join(QLatin1Char('|'));
    return layout;
}

// The steps both views begin with: layout, an empty grid, the grid bound to the driver.
ui::FlexGrid& Prepare(DriverHost& main, ClsControlInfoDriver& driver, const GridLayout& layout)
{
    ui::FlexGrid& grid = *main.MSFGridDevicesDetail;
    layout.ApplyTo(grid, main.CmbDevicesDetailDescription);
    ModPublic::ClearGrid(grid, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
    driver.m_detail.m_MSFDetailGrid.bind(&grid);
    return grid;
}

void FillLoopList(ui::ComboBox& combo, int last, bool enabled = true)
{
    combo.setEnabled(enabled);
    combo.Clear();
    for (int n = 1; n <= last; ++n)
        combo.AddItem(QString::number(n));
}

// The property list, the zone list and the type picker of the pane's in-place editors.
void FillEditorLists(
    DriverHost& main, ClsControlInfoDriver& driver, const FamilyViewRules& rules, bool catalogueName)
{
    main.CmbDevicesDetailProp->Clear();
    const QStringList properties = !rules.propertyChoices.isEmpty() ? rules.propertyChoices
        : rules.propertyTexts.isEmpty()                            ? QStringList { QStringLiteral("0"), QStringLiteral("1") }
                                                                   : rules.propertyTexts;
    for (const QString& property : properties)
        main.CmbDevicesDetailProp->AddItem(property);
    main.CmbDevicesDetailZones->Clear();
    main.CmbDevicesDetailZones->AddItem(QString::fromUtf8(DeviceGridView::kUndefinedZone));
    for (const auto& zone : driver.zones())
        if (zone)
            main.CmbDevicesDetailZones->AddItem(ZoneText::Of(*zone));
    DeviceTypeNames::FillPicker(
        *main.ImgCmbDevicesDetailDevType, rules.devicePicker, catalogueName, rules.catalogue);
}

struct RowRules {
    const DeviceGridColumns& cols;
    int loopNumber; // the loop cell
    bool catalogueName; // type cells
    int propertyFlagAboveType; // < 0: the property as a number whatever the type
    DeviceCatalogue catalogue;
    bool typeCodeInCatalogue = false;
    const QStringList* propertyTexts = nullptr; // the texts of 0 and 1 (loop view)
    int textsAboveType = -1; // the texts for a type above this one only (< 0: for every type)
    bool missingZoneShowsNumber = true; // a registered device of a zone the controller lacks
};

int TextsAboveType(const FamilyViewRules& rules)
{
    return rules.propertyTextsAboveFlagType ? rules.propertyFlagAboveType : -1;
}

QString PropertyText(const ClsDevInfo& device, const RowRules& rules)
{
    // The limit is on the panel's code: a gas type held as 200 + code is low by its code, as the
    // property editor placed over the cell takes it.
    const int code = rules.textsAboveType >= 0
        ? DeviceTypeNames::CodeInCatalogue(device.DeviceType(), rules.catalogue)
        : device.DeviceType();
    return PropertyCellText::Of(device.DevProperty(), code,
        { rules.propertyTexts, rules.textsAboveType, rules.propertyFlagAboveType });
}

// Writes the device into the grid's last (blank) row and appends a blank row.
void WriteDeviceRow(DriverHost& main, ClsControlInfoDriver& driver, ui::FlexGrid& grid,
    const ClsDevInfo& device, const RowRules& rules)
{
    const DeviceGridColumns& cols = rules.cols;
    const int r = grid.Rows() - 1;
    grid.SetTextMatrix(r, cols.onecode, QString::number(device.onecode()));
    grid.SetTextMatrix(r, cols.description, device.Description());
    grid.SetTextMatrix(r, cols.number, device.DeviceNumber());
    grid.SetTextMatrix(r, cols.loop, QString::number(rules.loopNumber));
    grid.SetTextMatrix(r, cols.property, PropertyText(device, rules));
    const int row = grid.Row();
    const int col = grid.Col();

    const int type = device.DeviceType();
    grid.SetRow(r);
    grid.SetCol(cols.type);
    grid.SetCellPictureAlignment(ui::flexAlignLeftCenter);
    grid.SetCellPicture(DeviceTypeNames::CellPicture(main.ilsSmallDev, type, rules.catalogue));
    grid.SetCellAlignment(ui::flexAlignCenterCenter);
    grid.SetText(
        DeviceTypeNames::CellText(type, rules.catalogueName, rules.catalogue, rules.typeCodeInCatalogue));

    if (!device.RegisteredFlag()) {
        grid.SetTextMatrix(r, cols.zone, QString::fromUtf8(DeviceGridView::kUndefinedZone));
        ModPublic::ColorGridRow(grid, r, driver.m_nEditCol, kBlack, kWhite);
    } else if (const std::shared_ptr<ClsZoneInfo>* zone = driver.zones().Item(NumberKey(device.ZoneNumber()));
               zone && *zone) {
        grid.SetTextMatrix(r, cols.zone, ZoneText::Of(**zone));
        ModPublic::ColorGridRow(grid, r, driver.m_nEditCol, (*zone)->ForeColor(), (*zone)->BackColor());
    } else if (rules.missingZoneShowsNumber) {
        // A zone the controller does not have: its number, in the colours of a row without a zone.
        grid.SetTextMatrix(r, cols.zone, ZoneText::Number(device.ZoneNumber()));
        ModPublic::ColorGridRow(grid, r, driver.m_nEditCol, kBlack, kWhite);
    }
    grid.SetRow(row);
    grid.SetCol(col);

    if (grid.Cols() > cols.key) {
        grid.SetTextMatrix(r, cols.key, QString::number(device.traycode()));
        grid.SetTextMatrix(r, cols.keyPanel, QString::number(device.traynum()));
        grid.SetTextMatrix(r, cols.keyLoop, QString::number(device.trayroad()));
    }
    grid.AddItem(QString());
}

// The end both views share: progress back to 0, the trailing blank row gone, the pane in front.
void Finish(DriverHost& main, ui::FlexGrid& grid)
{
    main.ProgressBar->SetValue(0);
    if (grid.Rows() > 2)
        grid.RemoveItem(grid.Rows() - 1);
    grid.SetRedraw(true);
    main.ShowContainer(kKind);
}
} // namespace

void DeviceGridView::ShowLoop(
    ClsControlInfoDriver& driver, const FamilyViewRules& rules, const std::shared_ptr<ClsNodeType>& nt)
{
    DriverHost* main = DriverHost::Current();
    if (!main || !nt)
        return;
    const int loopNumber = nt->number;
    const bool handKeyColumns
        = !rules.loopViewWithoutHandKeyColumns && rules.loopsWithoutHandKeyColumns.count(loopNumber) == 0;
    const DeviceGridColumns& cols = rules.columns.devices;
    ui::FlexGrid& grid = Prepare(*main, driver,
        MakeLayout(kLoopHeaders, cols, handKeyColumns ? cols.count : cols.countWithoutHandKeys,
            rules.loopWidths, rules.loopTypeHeaderAfter));
    main->PicDevicesInfor->raise();
    ModPublic::g_curContainer = kKind;
    main->TLBDevicesInfor->SetButtonVisible(QStringLiteral("delete"), rules.loopBarDeletes);
    main->TLBDevicesInfor->SetButtonVisible(QStringLiteral("sp1"), rules.loopBarDeletes);
    main->CmbDevicesInforLoopID->setEnabled(rules.loopBarDeletes);

    std::shared_ptr<ClsLoopInfo> loop;
    for (const auto& candidate : driver.loops()) {
        if (candidate && candidate->LoopNumber() == loopNumber) {
            loop = candidate;
            break;
        }
    }
    if (!loop) {
        grid.SetRedraw(true);
        main->ShowContainer(kKind);
        return;
    }
    ModPublic::g_curLoop = loop;
    FillLoopList(*main->CmbDevicesInforLoopID, rules.loopListMax, rules.loopBarDeletes);
    main->CmbDevicesInforLoopID->SetText(QString::number(loopNumber));
    main->TxtDevicesInforDescription->SetText(loop->Description());

    grid.SetRedraw(false);
    FillEditorLists(*main, driver, rules, rules.loopPicker.UsesCatalogueName(driver.ControllerType()));
    main->TLBDevicesDetail->setEnabled(true);
    if (loop->Devices().Count() >= 1)
        main->ProgressBar->SetMax(loop->Devices().Count());
    if (loop->tmpdevices().Count() == 0) {
        // The loop view lists the loop's devices up to the addresses of the family's widest loop,
        // whatever the loop's number: a loop renumbered into the short loops keeps its devices beyond
        // the short count, and they stay on show.
        const int slotCount = driver.Records().slotsPerLoop;
        for (int i = 1; i <= slotCount; ++i)
            if (const std::shared_ptr<ClsDevInfo>* device = loop->Devices().Item(i))
                loop->tmpdevices().Add(*device);
    }

    const RowRules rowRules { cols, loopNumber, rules.loopCells.UsesCatalogueName(driver.ControllerType()),
        rules.propertyFlagAboveType, rules.catalogue, rules.loopTypeCodeInCatalogue, &rules.propertyTexts,
        TextsAboveType(rules), rules.missingZoneShowsNumber };
    int written = 0;
    for (const auto& device : loop->tmpdevices()) {
        if (!device)
            continue;
        WriteDeviceRow(*main, driver, grid, *device, rowRules);
        main->ProgressBar->SetValue(++written);
    }
    Finish(*main, grid);
}

void DeviceGridView::ShowZone(
    ClsControlInfoDriver& driver, const FamilyViewRules& rules, const std::shared_ptr<ClsNodeType>& nt)
{
    DriverHost* main = DriverHost::Current();
    if (!main || !nt)
        return;
    const int zoneNumber = nt->number;
    const DeviceGridColumns& cols = rules.columns.devices;
    ui::FlexGrid& grid = Prepare(*main, driver,
        rules.zoneViewAsLoopView
            ? MakeLayout(kLoopHeaders, cols, cols.count, rules.loopWidths, rules.loopTypeHeaderAfter)
            : MakeLayout(kZoneHeaders, cols, cols.count, rules.zoneViewWidths));
    main->PicDevicesZoneInfor->raise();
    main->CmbDevicesInforZoneID->SetText(QString::number(zoneNumber));
    const std::shared_ptr<ClsZoneInfo>* zone = driver.zones().Item(NumberKey(zoneNumber));
    if (!zone || !*zone)
        return; // a zone node whose zone is gone: the pane stays as far as it got
    main->TxtDevicesZoneInforDescription->SetText((*zone)->Description());
    ModPublic::g_curContainer = kKind;
    FillLoopList(*main->CmbDevicesInforLoopID, rules.zoneViewLoopListMax);

    grid.SetRedraw(false);
    FillEditorLists(*main, driver, rules, rules.zonePicker.UsesCatalogueName(driver.ControllerType()));
    main->TLBDevicesDetail->setEnabled(false);
    std::shared_ptr<ClsLoopInfo> firstLoop;
    for (const auto& loop : driver.loops())
        if (loop) {
            firstLoop = loop;
            break;
        }
    const bool firstLoopOnly = rules.zoneViewFirstLoopOnly;
    if (firstLoopOnly) {
        ModPublic::g_curLoop = firstLoop;
        if (firstLoop && firstLoop->Devices().Count() >= 1)
            main->ProgressBar->SetMax(firstLoop->Devices().Count());
    } else if (driver.loops().Count() >= 1) {
        main->ProgressBar->SetMax(driver.DeviceProgressMax());
    }

    const bool catalogueName = rules.zoneCells.UsesCatalogueName(driver.ControllerType());
    int counted = 0;
    for (const auto& loop : driver.loops()) {
        if (!loop || (firstLoopOnly && loop != firstLoop))
            continue;
        for (const auto& device : loop->Devices()) {
            if (!device)
                continue;
            ++counted;
            if (device->ZoneNumber() == zoneNumber && device->RegisteredFlag())
                WriteDeviceRow(*main, driver, grid, *device,
                    { cols, device->LoopNumber(), catalogueName, -1, rules.catalogue,
                        rules.zoneTypeCodeInCatalogue,
                        rules.zoneViewPropertyTexts ? &rules.propertyTexts : nullptr, TextsAboveType(rules) });
            main->ProgressBar->SetValue(counted);
        }
    }
    Finish(*main, grid);
}
