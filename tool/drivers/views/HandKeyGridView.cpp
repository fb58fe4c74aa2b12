/*
 * Fills the hand-key pane with the keys of one panel and keeps the wording of its type cells in
 * one place. Show lays out and clears the grid, binds it to the driver and gets the keys from
 * HandKeyStore by the current node's number. TypeCell words each type from the family's rule and
 * the controller type. ShowMovedKeys works on a grid that is already filled and rewrites the rows
 * whose device code no longer matches the key.
 */
#include "HandKeyGridView.h"

#include "ClsControlInfoDriver.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "ComboBox.h"
#include "DriverHost.h"
#include "FamilyViewRules.h"
#include "FlexGrid.h"
#include "GridLayout.h"
#include "HandKeyStore.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "Toolbar.h"

namespace
{
const QString kKind = QStringLiteral("HANDKEYS");
constexpr ui::VbColor kWhite = 0xFFFFFF;
constexpr ui::VbColor kBlack = 0;
constexpr int kDescriptionWidth = 4000;

// The appended description is not part of the family's column count, so it is added to count and
// widths together: the default six columns become seven, the last 4000 twips wide. The width is
// pushed to the end, so handKeyWidths must hold one entry per counted column or 4000 lands on the
// wrong one.
GridLayout Layout(const FamilyViewRules& rules)
{
    GridLayout layout { rules.columns.handKeys.count, rules.handKeyFormat, rules.handKeyWidths };
    if (rules.handKeyDescription) {
        ++layout.cols;
        layout.widths.push_back(kDescriptionWidth);
    }
    return layout;
}

// The type list of the pane's in-place combo: "07-感烟" (the code alone for an entry without a name).
void FillTypeList(ui::ComboBox& combo, DeviceCatalogue catalogue)
{
    combo.Clear();
    const auto& entries = catalogue == DeviceCatalogue::High ? ModPublic::g_colDevTypesHigh
        : catalogue == DeviceCatalogue::Gas                 ? ModPublic::g_colDevTypesGas
                                                            : ModPublic::g_colDevTypes;
    for (const auto& entry : entries) {
        if (!entry)
            continue;
        QString text = DeviceTypeNames::TypeCode(entry->mDeviceTypeID);
        if (!entry->mDeviceTypeName.isEmpty())
            text += QStringLiteral("-") + entry->mDeviceTypeName;
        combo.AddItem(text);
    }
}

} // namespace

void HandKeyGridView::Show(ClsControlInfoDriver& driver, const FamilyViewRules& rules)
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    ui::FlexGrid& grid = *main->MSFGridHandKeyDetail;
    const HandKeyGridColumns& cols = rules.columns.handKeys;
    Layout(rules).ApplyTo(grid, main->CmbHandKeyDetailDescription);
    ModPublic::ClearGrid(grid, kWhite, kBlack);
    driver.m_detail.m_MSFDetailGrid.bind(&grid);
    ModPublic::g_curContainer = kKind;
    for (const char* key : { "add", "delete", "sp1" })
        main->TLBHandKeyDetail->SetButtonVisible(QString::fromLatin1(key), false);
    FillTypeList(*main->CmbHandKeyDetailDevType, rules.catalogue);
    grid.SetRedraw(false);

    const int number = ModPublic::g_curNode ? ModPublic::g_curNode->number : 0;
    // The loop below dereferences the result, so PaneKeys has to return a collection, if only an
    // empty one, also for number 0, which stands for no current node.
    const std::shared_ptr<KeyCollection> panel = HandKeyStore::Of(driver.Records()).PaneKeys(driver, number);

    for (const auto& key : *panel) {
        if (!key)
            continue;
        // The first key takes the blank row left after clearing. Once its ID is written the test
        // fails, so the second key adds a row and lands in row 2.
        const bool reuseBlankRow
            = grid.Rows() == 2 && grid.TextMatrix(grid.Rows() - 1, cols.id).value_or(QString()).isEmpty();
        if (!reuseBlankRow)
            grid.AddItem(QString());
        const int r = grid.Rows() - 1;
        grid.SetTextMatrix(r, cols.id, QString::number(key->ID()));
        grid.SetTextMatrix(r, cols.loop, QString::number(key->loopnum()));
        grid.SetTextMatrix(r, cols.panel, QString::number(key->panelnum()));
        grid.SetTextMatrix(r, cols.key, QString::number(key->KeyNum()));
        grid.SetTextMatrix(r, cols.device, key->DeviceNumber());
        grid.SetTextMatrix(r, cols.type, TypeCell(key->Devtype(), driver, rules));
        // The description is written either when Layout appended its column or when the family's
        // own count already includes it. With the defaults (description 6, count 6) and no flag,
        // neither holds and the cell is skipped.
        if (rules.handKeyDescription || cols.description < cols.count)
            grid.SetTextMatrix(r, cols.description, key->Description());
    }
    grid.SetRedraw(true);
    main->ShowContainer(kKind);
}

QString HandKeyGridView::TypeCell(int devtype, const ClsControlInfoDriver& driver, const FamilyViewRules& rules)
{
    return TypeCell(devtype, driver.ControllerType(), rules);
}

QString HandKeyGridView::TypeCell(int devtype, int controllerType, const FamilyViewRules& rules)
{
    const bool catalogueName = rules.handKeyCells.UsesCatalogueName(controllerType);
    return DeviceTypeNames::KeyCellText(devtype, catalogueName, rules.catalogue);
}

// A row with "3" in column 0 is matched to the entry "key3"; a blank row or an unknown ID is left
// alone. Only the device code is compared, so a type that changed under the same code is not
// refreshed.
void HandKeyGridView::ShowMovedKeys(ui::FlexGrid& grid, const KeyCollection& keys, int deviceCol, int typeCol,
    const std::function<QString(int devtype)>& typeText)
{
    for (int row = 1; row < grid.Rows(); ++row) {
        const std::shared_ptr<ClsKeyInfo>* key
            = keys.Item(QStringLiteral("key") + grid.TextMatrix(row, 0).value_or(QString()).trimmed());
        if (!key || !*key || grid.TextMatrix(row, deviceCol).value_or(QString()) == (*key)->DeviceNumber())
            continue;
        grid.SetTextMatrix(row, deviceCol, (*key)->DeviceNumber());
        // A negative typeCol stands for a grid without a type column.
        if (typeCol >= 0)
            grid.SetTextMatrix(row, typeCol, typeText((*key)->Devtype()));
    }
}
