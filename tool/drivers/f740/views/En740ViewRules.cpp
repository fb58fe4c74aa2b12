#include "En740ViewRules.h"

#include "ClsControlInfo.h"
#include "FamilyRecords.h"

namespace
{
using C = ClsControlInfo;

FamilyViewRules Make()
{
    FamilyViewRules rules;
    rules.newStandardBase = { { C::kType740New, C::kType740 }, { C::kType7400New, C::kType7400 } };
    // Hand-key cells: the catalogue name on the 740 alone, the new-standard name on every other type.
    rules.handKeyCells = { false, { C::kType740 } };
    // Device grid: loop-view cells name types as the family's records say (the old-standard models'
    // types by their catalogue names), the loop-view picker names them so for every older-standard type
    // (plug-in card variants too); the zone view always shows catalogue names in its cells.
    rules.loopCells = FamilyRecords::ForType(C::kType740).deviceTypeNames;
    rules.loopPicker = { false, { C::kType740, C::kType740Card, C::kType7400, C::kType7400Card } };
    rules.zoneCells = { true, {} };
    rules.zonePicker = { false, { C::kType740, C::kType7400 } };
    rules.devicePicker = { false, 1 };
    // Multi-line grid: catalogue names in the cells; the picker offers the last entry, then positions
    // 13 onwards.
    rules.multiKzCells = { true, {} };
    rules.multiKzPicker = { false, { C::kType740, C::kType7400 } };
    rules.multiKzPickerOrder = { true, 13 };
    return rules;
}
} // namespace

const FamilyViewRules& En740ViewRules::Get()
{
    static const FamilyViewRules rules = Make();
    return rules;
}
