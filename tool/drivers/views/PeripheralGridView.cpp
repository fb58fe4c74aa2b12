/*
 * Shows repeaters and network nodes in two grids of the same shape, through one template. The
 * public methods choose the record list, grid, editor, first header and pane kind; the template
 * lays out, clears and binds the grid, fills it and brings the pane forward.
 */
#include "PeripheralGridView.h"

#include "ClsControlInfoDriver.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "ComboBox.h"
#include "DriverHost.h"
#include "FlexGrid.h"
#include "GridLayout.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"

namespace
{
// Works for a list whose records offer SerialNumber, DeviceNumber and Description. Without a main
// window or grid it returns before changing the binding or the current container.
template <typename List>
void Show(ClsControlInfoDriver& driver, const List& list, ui::FlexGrid* grid, const QWidget* rowHeightFrom,
    const QString& header, const QString& kind)
{
    DriverHost* main = DriverHost::Current();
    if (!main || !grid)
        return;
    const GridLayout layout { 3,
        QStringLiteral("^") + header + QStringLiteral("|<二次码    |<描述") + QString(28, QLatin1Char(' ')),
        { 1500, 1000, 4000 } };
    layout.ApplyTo(*grid, rowHeightFrom);
    ModPublic::ClearGrid(*grid, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
    driver.m_detail.m_MSFDetailGrid.bind(grid);
    ModPublic::g_curContainer = kind;
    grid->SetRedraw(false);
    int row = 0;
    for (const auto& record : list) {
        if (!record)
            continue;
        // The first record uses the row left after clearing, so three records add two rows. Empty
        // records are skipped before the count goes up and leave no gap.
        if (++row > 1)
            grid->AddItem(QString());
        grid->SetTextMatrix(row, 0, QString::number(record->SerialNumber()));
        // A longer number a damaged project holds is shown whole: only the user's edit changes it.
        grid->SetTextMatrix(row, 1, record->DeviceNumber());
        grid->SetTextMatrix(row, 2, record->Description());
    }
    grid->SetRedraw(true);
    main->ShowContainer(kind);
}
} // namespace

void PeripheralGridView::ShowRepeaters(ClsControlInfoDriver& driver)
{
    DriverHost* main = DriverHost::Current();
    // The host is checked here as well as in the template, because its members are read to build
    // the arguments.
    if (main)
        Show(driver, driver.Repeaters(), main->MSFGridRepeaterDetail, main->CmbRepeaterDetailDescription,
            QStringLiteral("显示盘地址  "), QStringLiteral("REPEATERS"));
}

void PeripheralGridView::ShowNetNodes(ClsControlInfoDriver& driver)
{
    DriverHost* main = DriverHost::Current();
    if (main)
        Show(driver, driver.NetNodes(), main->MSFGridNetNodeDetail, main->CmbNetNodeDetailDescription,
            QStringLiteral("网络节点地址"), QStringLiteral("NETNODES"));
}
