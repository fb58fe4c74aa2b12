/*
 * Shows one multi-line panel as a grid with a row for each possible key number, whether or not the
 * panel has that key. Show splits the current node's number into loop and position, and FindPanel
 * looks the panel up and makes its loop current. ShowPanel does the drawing: it lays out the grid,
 * fills the editors' choice lists, then writes the rows while redrawing is off. Calling ShowPanel
 * directly leaves g_curLoop untouched, so such a caller must see to the current loop itself.
 */
#include "MultiKzGridView.h"

#include "ClsControlInfoDriver.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "ComboBox.h"
#include "DriverHost.h"
#include "FamilyViewRules.h"
#include "FlexGrid.h"
#include "GridLayout.h"
#include "ImageCombo.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "PanelAddress.h"
#include "ProgressBar.h"
#include "Toolbar.h"

namespace
{
const QString kKind = QStringLiteral("MULTIKZ");

const QString kFormat = QStringLiteral(
    "^序号|^回路|^盘号|^一次码 |^    设备类型     |^设备编码         |^属性 |<描述                    ");

// The point of key number k: the one kept under "key" & k, else the first whose KeyNo is k.
std::shared_ptr<ClsMultiKz> PointOf(const MultiKzPanel& panel, int k)
{
    // An entry found by its collection key wins even if its KeyNo differs from k; the row then
    // shows k as ordinal and the point's own number in the one-code column. An empty entry falls
    // through to the scan.
    if (const std::shared_ptr<ClsMultiKz>* found = panel.Item(NumberKey(k)); found && *found)
        return *found;
    for (const auto& point : panel)
        if (point && point->KeyNo() == k)
            return point;
    return nullptr;
}

std::shared_ptr<MultiKzPanel> FindPanel(ClsControlInfoDriver& driver, const PanelAddress& address)
{
    for (const auto& loop : driver.loops()) {
        if (!loop || loop->LoopNumber() != address.loopNumber)
            continue;
        // Set before the panel is looked up, so a loop that exists becomes current even when its
        // panel is gone. Node number 23 means loop 2, position 3; if no loop 2 exists, g_curLoop
        // keeps its former value.
        ModPublic::g_curLoop = loop;
        MultiKzPanels* panels = loop->MultiKzs();
        const std::shared_ptr<MultiKzPanel>* panel = panels ? panels->Item(address.position) : nullptr;
        return panel ? *panel : nullptr;
    }
    return nullptr;
}
} // namespace

void MultiKzGridView::Show(ClsControlInfoDriver& driver, const FamilyViewRules& rules)
{
    const PanelAddress address
        = PanelAddress::FromNodeNumber(ModPublic::g_curNode ? ModPublic::g_curNode->number : 0);
    ShowPanel(driver, rules, FindPanel(driver, address), address.loopNumber);
}

void MultiKzGridView::ShowPanel(ClsControlInfoDriver& driver, const FamilyViewRules& rules,
    const std::shared_ptr<MultiKzPanel>& panel, int loopNumber)
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    ui::FlexGrid& grid = *main->MSFGridMultiKzDetail;
    // Column count 0 leaves it to kFormat, whose eight headers must stay in step with the family's
    // point columns and multiKzWidths.
    GridLayout { 0, kFormat, rules.multiKzWidths }.ApplyTo(grid, main->CmbMultiKzDetailDescription);
    main->TLBMultiKzDetail->SetButtonVisible(QStringLiteral("add"), false);
    main->TLBMultiKzDetail->SetButtonVisible(QStringLiteral("delete"), false);
    ModPublic::ClearGrid(grid, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
    driver.m_detail.m_MSFDetailGrid.bind(&grid);
    ModPublic::g_curContainer = kKind;
    ui::ComboBox& loopList = *main->CmbMultiKzDetailLoop;
    loopList.setEnabled(true);
    loopList.Clear();
    for (int n = 1; n <= kLoopListMax; ++n)
        loopList.AddItem(QString::number(n));
    loopList.SetText(QString::number(loopNumber));
    grid.SetRedraw(false);
    main->CmbMultiKzsDetailProp->Clear();
    main->CmbMultiKzsDetailProp->AddItem(QStringLiteral("0"));
    main->CmbMultiKzsDetailProp->AddItem(QStringLiteral("1"));
    // The picker and the cells follow separate rules, so the same type may be named differently in
    // the two.
    DeviceTypeNames::FillPicker(*main->ImgCmbMultiKzDevType, rules.multiKzPickerOrder,
        rules.multiKzPicker.UsesCatalogueName(driver.ControllerType()));
    main->TLBMultiKzDetail->setEnabled(true);

    main->ProgressBar->SetMax(rules.multiKzKeys);
    const bool catalogueName = rules.multiKzCells.UsesCatalogueName(driver.ControllerType());
    const PointGridColumns& cols = rules.columns.points;
    // Each pass writes the last row and then adds a blank one for the next. A null panel ends the
    // loop at once, before any number is written.
    for (int k = 1; panel && k <= rules.multiKzKeys; ++k) {
        const int r = grid.Rows() - 1;
        grid.SetTextMatrix(r, cols.ordinal, QString::number(k));
        if (const std::shared_ptr<ClsMultiKz> found = PointOf(*panel, k)) {
            const ClsMultiKz& key = *found;
            grid.SetTextMatrix(r, cols.keyNo, QString::number(key.KeyNo()));
            grid.SetTextMatrix(r, cols.description, key.Description());
            grid.SetTextMatrix(r, cols.code, key.MultiKzNumber());
            grid.SetTextMatrix(r, cols.loop, QString::number(key.LoopNumber()));
            grid.SetTextMatrix(r, cols.panel, QString::number(key.PanelNo()));
            grid.SetTextMatrix(r, cols.property, QString::number(key.mkzProperty()));
            // Picture, alignment and text are set on the grid's current cell, so the selection is
            // moved to the type cell and put back afterwards.
            const int row = grid.Row();
            const int col = grid.Col();
            grid.SetRow(r);
            grid.SetCol(cols.type);
            grid.SetCellPictureAlignment(ui::flexAlignLeftCenter);
            grid.SetCellPicture(
                DeviceTypeNames::CellPicture(main->ilsSmallDev, key.MultiKzType(), rules.catalogue));
            grid.SetCellAlignment(ui::flexAlignCenterCenter);
            grid.SetText(DeviceTypeNames::CellText(key.MultiKzType(), catalogueName, rules.catalogue));
            grid.SetRow(row);
            grid.SetCol(col);
        }
        grid.AddItem(QString());
        main->ProgressBar->SetValue(k);
    }
    main->ProgressBar->SetValue(0);
    // Drops the blank row the last pass added: starting from two rows, 14 keys make 16, cut to the
    // header and 14 rows. With no panel there are still just two rows, and nothing is removed.
    if (grid.Rows() > 2)
        grid.RemoveItem(grid.Rows() - 1);
    grid.SetRedraw(true);
    main->ShowContainer(kKind);
}
