#include "TS4600ViewRules.h"

#include "ClsControlInfo.h"
#include "FamilyRecords.h"

namespace
{
FamilyViewRules Make()
{
    FamilyViewRules rules;
    // The model list holds "DORID4600" for type 200; the unit has no standard to show, and a network
    // setting above 1 (stored by another family or an import) still reads as networked.
    rules.newStandardBase = {};
    rules.page.writesStandard = false;
    rules.page.networkedAboveZero = true;
    rules.catalogue = DeviceCatalogue::High;
    rules.handKeyCells = { true, {} };
    rules.handKeyDescription = true;
    rules.handKeyFormat = QStringLiteral(
        "^序号    |<手动盘回路|<手动盘号|<手动键  |<设备类型      |<设备信息|<描述               ");
    rules.loopCells = FamilyRecords::ForType(ClsControlInfo::kTypeTS4600).deviceTypeNames;
    rules.loopPicker = { true, {} };
    rules.zoneCells = { true, {} };
    rules.zonePicker = { true, {} };
    rules.loopViewWithoutHandKeyColumns = true;
    rules.loopTypeCodeInCatalogue = true;
    rules.propertyTexts = { QStringLiteral("0-允许"), QStringLiteral("1-禁止") };
    rules.loopWidths = { 600, 1000, 600, 1500, 2400, 1000, 2500 };
    rules.loopTypeHeaderAfter = 12;
    return rules;
}
} // namespace

const FamilyViewRules& TS4600ViewRules::Get()
{
    static const FamilyViewRules rules = Make();
    return rules;
}
