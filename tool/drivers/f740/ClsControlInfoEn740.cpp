/*
 * Sets up the 740/7400 driver and says what differs between its types. The constructor hands the
 * driver base the command rules, the pane tables and the stored-item rules; the factories made by
 * RegisterDriver then give each new driver its real type. That type later decides, through
 * HasPeripheralPanels, whether multi-line and broadcast panels belong to a loop.
 */
#include "ClsControlInfoEn740.h"

#include "ControllerDrivers.h"
#include "StoredItems.h"

namespace
{
const int kTypes[] = { ClsControlInfo::kType740, ClsControlInfo::kType740Card, ClsControlInfo::kType7400,
    ClsControlInfo::kType7400Card, ClsControlInfo::kType740New, ClsControlInfo::kType7400New };
} // namespace

ClsControlInfoEn740::ClsControlInfoEn740()
    : ClsControlInfoDriver(kType740)
{
    SetbSaved(false);
    SetCommandRules(CommandRules740());
    registerPanes();
    StoredItemRules rules;
    // The rule takes the type as an argument because at this point the driver is still a kType740;
    // the factory sets the real type after construction.
    rules.loopPanels = [](int type) {
        const bool panels = HasPeripheralPanels(type);
        return StoredItemRules::LoopPanels { .multiKz = panels, .broadCast = panels };
    };
    SetStoredItemRules(std::move(rules));
}

ClsControlInfoEn740::~ClsControlInfoEn740() = default;

void ClsControlInfoEn740::RegisterDriver()
{
    // The type is captured by value, so each factory keeps its own number after the loop has
    // ended.
    for (const int type : kTypes)
        ControllerDrivers::Register(type, [type] {
            auto driver = std::make_shared<ClsControlInfoEn740>();
            driver->SetControllerType(type);
            return driver;
        });
}

const FamilyCommandRules& ClsControlInfoEn740::CommandRules740()
{
    // The base's defaults are the 740's rules; the 740 adds its standard switch.
    static const FamilyCommandRules rules = [] {
        // Built on the first call and then shared, so it must hold nothing that belongs to one
        // driver.
        FamilyCommandRules r;
        r.typeForStandard = &TypeForStandard;
        return r;
    }();
    return rules;
}

int ClsControlInfoEn740::TypeForStandard(const QString& standard, int controllerType)
{
    if (standard == QStringLiteral("旧国标") && controllerType > kNewStandardThreshold) {
        if (controllerType == kType740New)
            return kType740;
        if (controllerType == kType7400New)
            return kType7400;
    }
    // Going to the new standard and back loses the card variant: 51 becomes 250, and 250 becomes
    // 50.
    if (standard == QStringLiteral("新国标") && controllerType < kNewStandardThreshold) {
        if (controllerType == kType740 || controllerType == kType740Card)
            return kType740New;
        if (controllerType == kType7400 || controllerType == kType7400Card)
            return kType7400New;
    }
    return controllerType;
}

bool ClsControlInfoEn740::HasPeripheralPanels(int controllerType)
{
    return controllerType == kType740New || controllerType == kType7400New;
}

void ClsControlInfoEn740::LoadController()
{
    ReadChineses();
    // Without a controller row the loops, zones and equations are not read.
    if (LoadControllerRow())
        LoadStoredItems();
}
