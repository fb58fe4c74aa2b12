#include "Ch4600ViewRules.h"

#include "ClsControlInfo.h"
#include "FamilyRecords.h"

namespace
{
using C = ClsControlInfo;

constexpr int kEquationNumberDigits = 4;
// Device picker: the catalogue's last entry, then positions 2 .. Count - 1 (type 0 is not offered).
constexpr int kDevicePickerFirst = 2;
constexpr int kMultiKzPickerFirst = 13;

FamilyViewRules Make()
{
    FamilyViewRules rules;
    rules.newStandardBase = { { C::kType4600New, C::kType4600 } };
    // The older firmware has no newer-standard type: its page shows "旧国标" locked.
    rules.page.fixedStandardTypes = { C::kType4600Batch };
    // Every cell and picker of the family names a type by its catalogue name on type 190 only (the
    // loop view's cells as the family's records say, which is the same).
    const TypeNameRule oldStandardOn190 { false, { C::kType4600 } };
    rules.handKeyCells = oldStandardOn190;
    rules.handKeyFormat
        = QStringLiteral("^序号       |<手动盘回路|<手动盘号|<手动键  |<设备类型        |<设备信息   ");
    rules.loopCells = FamilyRecords::ForType(C::kType4600).deviceTypeNames;
    rules.loopPicker = oldStandardOn190;
    rules.zoneCells = { true, {} };
    rules.zonePicker = oldStandardOn190;
    rules.devicePicker = { true, kDevicePickerFirst };
    rules.zoneViewWidths = { 700, 1000, 600, 2000, 1800, 1000, 4000, 1100, 1100, 1100 };
    // The family's short loops (63-66) carry no hand-key binding.
    const FamilyRecords& records = FamilyRecords::ForType(C::kType4600);
    for (int loop = records.firstShortLoop; loop <= records.lastShortLoop; ++loop)
        rules.loopsWithoutHandKeyColumns.insert(loop);
    rules.multiKzCells = { true, {} };
    rules.multiKzPicker = oldStandardOn190;
    rules.multiKzPickerOrder = { true, kMultiKzPickerFirst };
    rules.multiKzWidths = { 600, 600, 600, 800, 1700, 1200, 800, 2000 };
    rules.equationNumberWidth = kEquationNumberDigits;
    rules.equationKindChoice = false;
    return rules;
}
} // namespace

const FamilyViewRules& Ch4600ViewRules::Get()
{
    static const FamilyViewRules rules = Make();
    return rules;
}
