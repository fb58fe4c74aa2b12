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
    rules.loopPanels = [](int type) {
        const bool panels = HasPeripheralPanels(type);
        return StoredItemRules::LoopPanels { .multiKz = panels, .broadCast = panels };
    };
    SetStoredItemRules(std::move(rules));
}

ClsControlInfoEn740::~ClsControlInfoEn740() = default;

void ClsControlInfoEn740::RegisterDriver()
{
    for (const int type : kTypes)
        ControllerDrivers::Register(type, [type] {
            auto driver = std::make_shared<ClsControlInfoEn740>();
            driver->SetControllerType(type);
            return driver;
        });
}

const FamilyCommandRules& ClsControlInfoEn740::CommandRules740()
{
    // The base's defaults are the 740's rules.
    static const FamilyCommandRules rules;
    return rules;
}

bool ClsControlInfoEn740::HasPeripheralPanels(int controllerType)
{
    return controllerType == kType740New || controllerType == kType7400New;
}

void ClsControlInfoEn740::LoadController()
{
    ReadChineses();
    if (LoadControllerRow())
        LoadStoredItems();
}
