/*
 * Builds the key grid of one broadcast or telephone panel and fills it from the stored records.
 * Show first fetches the host's controls, then lays out and binds the grid, turns the current
 * node's number into loop and panel, and writes one row per key. The type cell goes through
 * WriteKeyTypeCell, which picks what to show and leaves the drawing to WriteTypeCell. Show shares
 * its results through globals: it sets g_curLoop and g_curContainer, and the grid it binds to the
 * driver is the one the toolbar commands work on later.
 */
#include "BroadCastPaneView.h"

#include "BroadCastPaneKind.h"
#include "BroadCastPanelAddress.h"
#include "BroadCastPanelReader.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevType.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "ComboBox.h"
#include "CommandDisplay.h"
#include "DeviceTypeNames.h"
#include "DriverHost.h"
#include "FlexGrid.h"
#include "GridRowWriters.h"
#include "ImageCombo.h"
#include "ImageList.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "PanelContext.h"
#include "Toolbar.h"
#include "UiUnits.h"

#include <iterator>

namespace
{
// One width per column of kFormatString, in the same order, so the two must change together. The
// zeros at the end hide the property and description columns, whose cells still receive text.
constexpr int kColumnWidths[] = { 800, 800, 800, 1000, 1700, 1200, 0, 0 };
const QString kAddButton = QStringLiteral("add");
const QString kDeleteButton = QStringLiteral("delete");
const QString kCompareButton = QStringLiteral("compare");

constexpr int kLoopListMax = 99;

// The loop editor: enabled, the loops 1-99, showing the panel's loop.
void FillLoopCombo(ui::ComboBox& loops, int loopNumber)
{
    loops.setEnabled(true);
    // Show runs again for each panel node, so the list is emptied first or the loops would pile
    // up.
    loops.Clear();
    for (int n = 1; n <= kLoopListMax; ++n)
        loops.AddItem(QString::number(n));
    loops.SetText(QString::number(loopNumber));
}

} // namespace

const QString BroadCastPaneView::kFormatString = QStringLiteral(
    "^序号|^回路|^盘号|^一次码 |^    设备类型     |^设备编码         |^属性 |<描述                    ");

std::shared_ptr<ClsDevType> BroadCastPaneView::CatalogueEntryAt(int position)
{
    // An int asks the collection for a position, while WriteOwnTypeCell asks with NumberKey(type)
    // for a key; the two must not be swapped.
    const std::shared_ptr<ClsDevType>* entry = ModPublic::g_colDevTypes.Item(position);
    return entry ? *entry : nullptr;
}

QString BroadCastPaneView::TypeCellText(const ClsDevType& entry)
{
    return DeviceTypeNames::StoredText(entry.mDeviceTypeID) + entry.mDeviceTypeName;
}

void BroadCastPaneView::WriteTypeCell(ui::FlexGrid& grid, const PointGridColumns& cols, int row,
    const ClsDevType* imageEntry, const QString& text)
{
    // Picture, alignment and text below go to the current cell, so nothing is written when the
    // cell cannot be made current. The current cell is not put back here; a caller that needs it
    // restored does so itself, as Show does.
    if (!grid.SetRow(row) || !grid.SetCol(cols.type))
        return;
    grid.SetCellPictureAlignment(ui::flexAlignLeftCenter);
    QPixmap icon;
    if (DriverHost* main = DriverHost::Current(); main && main->ilsSmallDev && imageEntry)
        icon = main->ilsSmallDev->Overlay(imageEntry->mImageID, imageEntry->mImageID);
    // Set even when the icon is empty, so that a row filled before does not keep its old picture.
    grid.SetCellPicture(icon);
    grid.SetCellAlignment(ui::flexAlignCenterCenter);
    grid.SetText(text);
}

void BroadCastPaneView::WriteOwnTypeCell(ui::FlexGrid& grid, const PointGridColumns& cols, int row, int type)
{
    const std::shared_ptr<ClsDevType>* own = ModPublic::g_colDevTypes.Item(NumberKey(type));
    if (own && *own)
        WriteTypeCell(grid, cols, row, own->get(), TypeCellText(**own));
    else
        WriteTypeCell(grid, cols, row, nullptr, DeviceTypeNames::StoredText(type));
}

void BroadCastPaneView::WriteKeyTypeCell(ui::FlexGrid& grid, const PointGridColumns& cols, int row,
    const BroadCastPaneKind& kind, const ClsBroadCast* key)
{
    // Type 0 covers both a missing key and a key without a type, and both fall through to the
    // entry of the pane's kind. A telephone key (14) shown on the broadcast pane is not 0, so it
    // keeps its own text and icon.
    const int type = key ? key->BroadCastType() : 0;
    if (type != 0) {
        WriteOwnTypeCell(grid, cols, row, type);
        return;
    }
    const std::shared_ptr<ClsDevType> entry = CatalogueEntryAt(kind.catalogueEntry);
    WriteTypeCell(grid, cols, row, entry.get(), entry ? TypeCellText(*entry) : QString());
}

void BroadCastPaneView::Show(
    ClsControlInfoDriver& driver, const BroadCastPaneKind& kind, const PointGridColumns& cols)
{
    // Preparing the pane: a control or the node that cannot be used ends the build at once.
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    ui::FlexGrid* grid = kind.Grid(*main);
    ui::Toolbar* toolbar = kind.PaneToolbar(*main);
    ui::ComboBox* description = kind.DescriptionCombo(*main);
    ui::ComboBox* loops = kind.LoopCombo(*main);
    ui::ComboBox* properties = kind.PropertyCombo(*main);
    ui::ImageCombo* picker = kind.TypePicker(*main);
    // Every control is checked before the first change, so a missing one leaves the pane as it
    // was.
    if (!grid || !toolbar || !description || !loops || !properties || !picker)
        return;
    grid->SetFormatString(kFormatString);
    grid->SetRowHeightMin(ui::PixelsToTwips(description->height()));
    for (int col = 0; col < static_cast<int>(std::size(kColumnWidths)); ++col)
        grid->SetColWidth(col, ui::Twips(kColumnWidths[col]));
    toolbar->SetButtonVisible(kAddButton, false);
    toolbar->SetButtonVisible(kDeleteButton, false);
    toolbar->SetButtonVisible(kCompareButton, driver.Shape().offersBroadCastSelectedCompare);
    ModPublic::ClearGrid(*grid, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
    // Bound before the node is checked, so the driver's detail grid is this one even when no node
    // is current and the rows stay unfilled.
    driver.m_detail.m_MSFDetailGrid.bind(grid);
    const std::shared_ptr<ClsNodeType> node = ModPublic::g_curNode;
    if (!node)
        return;
    const BroadCastPanelAddress address
        = BroadCastPanelAddress::FromNodeNumber(node->number, BroadCastPanelAddress::PanelsLoop(driver));
    ModPublic::g_curContainer = kind.container;
    FillLoopCombo(*loops, address.LoopNumber());
    // Redraw stays off while the rows are written. No return may be added before it is switched on
    // again below, or the grid would stay frozen.
    grid->SetRedraw(false);
    properties->Clear();
    properties->AddItem(QStringLiteral("0"));
    properties->AddItem(QStringLiteral("1"));
    // The type picker: the catalogue's last entry, then the entry of the pane's kind.
    DeviceTypeNames::FillPicker(*picker, PickerOrder { true, kind.catalogueEntry, {}, kind.catalogueEntry },
        driver.Shape().broadCastPicker.UsesCatalogueName(driver.ControllerType()));

    // Filling it: a step that fails is skipped.
    toolbar->setEnabled(true);
    // This may find no loop. The panel then stays null and the rows still appear, with the key
    // number and the pane's default type.
    ModPublic::g_curLoop = GridRowWriters::GetLoopByNumber(address.LoopNumber());
    const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
    std::shared_ptr<BroadCastPanel> panel;
    if (loop) {
        // Panels are found by their position in the loop, which is why an upload pads the places
        // before a panel with empty ones.
        if (const std::shared_ptr<BroadCastPanel>* p = loop->BroadCasts().Item(address.PanelNumber()))
            panel = *p;
    }
    CommandDisplay::SetProgressMax(BroadCastPanelReader::kKeysPerPanel);
    // One row more than there are keys, since row 0 is the heading: 90 keys need 91 rows.
    grid->SetRows(BroadCastPanelReader::kKeysPerPanel + 1);
    for (int n = 1; n <= BroadCastPanelReader::kKeysPerPanel; ++n) {
        grid->SetTextMatrix(n, cols.ordinal, QString::number(n));
        const std::shared_ptr<ClsBroadCast>* found = panel ? panel->Item(NumberKey(n)) : nullptr;
        // A key missing from the panel shows its number and type cell only.
        const ClsBroadCast* shown = found && *found ? found->get() : nullptr;
        if (shown) {
            const ClsBroadCast& key = **found;
            grid->SetTextMatrix(n, cols.keyNo, QString::number(key.KeyNo()));
            grid->SetTextMatrix(n, cols.description, key.Description());
            grid->SetTextMatrix(n, cols.code, key.BroadCastNumber());
            grid->SetTextMatrix(n, cols.loop, QString::number(key.LoopNumber()));
            grid->SetTextMatrix(n, cols.panel, QString::number(key.PanelNo()));
            if (kind.showsProperty)
                grid->SetTextMatrix(n, cols.property, QString::number(key.BroadCastProperty()));
        }
        // Writing the type cell moves the current cell, so it is remembered here and put back for
        // each row; otherwise filling would leave the selection on the last row.
        const int row = grid->Row();
        const int col = grid->Col();
        WriteKeyTypeCell(*grid, cols, n, kind, shown);
        grid->SetRow(row);
        grid->SetCol(col);
        CommandDisplay::SetProgressValue(n);
    }
    CommandDisplay::SetProgressValue(0);
    grid->SetRedraw(true);
    // Brought to the front only after the rows are complete and redraw is on again.
    main->ShowContainer(kind.container);
}
