/*
 * Rebuilds the equation pane from a family's rules and the driver's current equation list. Show
 * lays out and clears three grids, binds the list grid as the driver's detail grid and records the
 * pane's kind, then settles which equations to show and fills the rows. The reset has to come
 * first, because the rows are inserted above the blank row it leaves. Messages about misnumbered
 * equations are held back until the list is complete and redrawing is on again.
 */
#include "EquationPageView.h"

#include "ClsControlInfoDriver.h"
#include "ClsEquationInfo.h"
#include "ComboBox.h"
#include "DriverHost.h"
#include "EquationGridRows.h"
#include "FamilyViewRules.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "GridLayout.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "OptionButton.h"
#include "Toolbar.h"

#include <QGroupBox>

namespace
{
const QString kKind = QStringLiteral("EQUATIONS");
constexpr int kEditorRows = 2;
constexpr int kListRows = 2;
// Buttons of TLBEquationDetail the page shows unless the family says otherwise: "upload" and the
// separator after "download".
constexpr int kUploadButton = 1;
constexpr int kSeparatorAfterDownload = 3;

const std::vector<int> kEditorWidths { 500, 1500, 1000 };
constexpr int kEditorCols = 3;
constexpr int kListCols = 4;

// Redrawing is on when this returns, so a caller that goes on to fill the grid has to turn it off
// itself, as Show does for the list.
void ResetGrid(ui::FlexGrid& grid, const GridLayout& layout, const QWidget* rowHeightFrom, int rows)
{
    layout.ApplyTo(grid, rowHeightFrom);
    grid.SetRows(rows);
    ModPublic::ClearGrid(grid, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
    grid.SetRedraw(true);
}
} // namespace

void EquationPageView::Show(ClsControlInfoDriver& driver, const FamilyViewRules& rules)
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    ResetGrid(*main->MSFGridEquationInfor, { kEditorCols, rules.equationConditionFormat, kEditorWidths },
        main->CmbEquationInforDevNumber, kEditorRows);
    ResetGrid(*main->MSFGridEquationInforRight, { kEditorCols, rules.equationActionFormat, kEditorWidths },
        main->CmbEquationInforDevNumber, kEditorRows);
    ui::FlexGrid& list = *main->MSFEquationDetail;
    ResetGrid(list, { kListCols, rules.equationListFormat, {} }, main->CmbEquationInforLoop, kListRows);
    driver.m_detail.m_MSFDetailGrid.release();
    driver.m_detail.m_MSFDetailGrid.bind(&list);
    main->ComboActionMode->SetListIndex(0);
    main->ComboActionMode->setEnabled(true);
    ModPublic::g_curContainer = kKind;
    main->CmbEquationInforCondition->Clear();
    for (const char* item : { "x", "+", "" })
        main->CmbEquationInforCondition->AddItem(QString::fromLatin1(item));
    list.SetRedraw(false);

    if (rules.equationKindChoice) {
        const bool normal = main->OptionGas[0]->Value();
        driver.SetEquations(normal ? driver.NormalEquationsRef() : driver.GasEquationsRef());
    }
    // Read only after the switch above, since SetEquations decides which list Equations gives
    // back.
    const EquationList& equations = driver.Equations();
    QStringList unnumbered;
    // Runs backwards because each row goes in at row 1 and pushes the earlier ones down: equations
    // 1, 2, 3 are inserted as 3, 2, 1 and read 1, 2, 3, with the blank row still last.
    for (int i = equations.Count(); i >= 1; --i) {
        const std::shared_ptr<ClsEquationInfo>* equation = equations.Item(i);
        if (!equation || !*equation)
            continue;
        // A text that does not begin with its number is listed under the equation's own number, no
        // cell of it lost: the list's commands rebuild the equations from the rows, so a row left out
        // would be an equation lost.
        bool numbered = true;
        EquationGridRows::AddListRow(list,
            EquationGridRows::ListRowText(
                (*equation)->Content(), rules.equationNumberWidth, (*equation)->EquationID(), &numbered),
            1);
        // Prepending undoes the backward walk, so the messages come out in list order.
        if (!numbered)
            unnumbered.prepend(QString::number((*equation)->EquationID()));
        EquationGridRows::MarkRelationCell(list);
    }
    list.SetRedraw(true);
    for (const QString& number : unnumbered)
        FrmMsgBox::WriteLine(QStringLiteral("联动公式 %1 的编号不正确，已按 %1 号列出").arg(number));
    main->FrameEquType->setVisible(rules.equationKindChoice);
    main->TLBEquationDetail->SetButtonVisible(kUploadButton, rules.equationListUpload);
    main->TLBEquationDetail->SetButtonVisible(kSeparatorAfterDownload, rules.equationListUpload);
    main->ShowContainer(kKind);
}
