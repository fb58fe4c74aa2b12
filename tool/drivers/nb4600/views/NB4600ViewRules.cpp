#include "NB4600ViewRules.h"

#include "ClsControlInfo.h"
#include "FamilyRecords.h"
#include "Va310ViewRules.h"

namespace
{
FamilyViewRules Make()
{
    // The 310's grids and lists, with the gas controller's types and texts.
    FamilyViewRules rules = Va310ViewRules::Get();
    rules.newStandardBase = {};
    rules.page.writesStandard = false;
    rules.catalogue = DeviceCatalogue::Gas;
    rules.handKeyCells = { true, {} };
    // The keys' descriptions are on show.
    rules.handKeyWidths = { 500, 1100, 2000, 1100, 4000 };
    // The type column is wider than the 310's.
    rules.loopWidths = { 640, 1000, 600, 1500, 2000, 1000, 2000, 1100 };
    rules.loopCells = FamilyRecords::ForType(ClsControlInfo::kTypeNB4600).deviceTypeNames;
    rules.loopPicker = { true, {} };
    rules.zoneCells = { true, {} };
    rules.zonePicker = { true, {} };
    rules.loopTypeCodeInCatalogue = true;
    rules.zoneTypeCodeInCatalogue = true;
    rules.zoneViewPropertyTexts = true;
    rules.zoneViewFirstLoopOnly = true;
    // Property 1 reads "1", any other "2-Pulse" (a type of 10 or less shows its number); the list
    // offers "1" first.
    rules.propertyTexts = { QStringLiteral("2-Pulse"), QStringLiteral("1") };
    rules.propertyTextsAboveFlagType = true;
    rules.propertyFlagAboveType = 10;
    rules.propertyChoices = { QStringLiteral("1"), QStringLiteral("2-Pulse") };
    rules.loopListMax = 99;
    rules.zoneViewLoopListMax = 99;
    rules.loopBarDeletes = false;
    rules.equationNumberWidth = 3;
    rules.equationKindChoice = false;
    rules.equationListUpload = false;
    return rules;
}
} // namespace

const FamilyViewRules& NB4600ViewRules::Get()
{
    static const FamilyViewRules rules = Make();
    return rules;
}
