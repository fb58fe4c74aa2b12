/*
 * Keeps a map from controller type to factory and creates drivers from it. Create asks the map
 * first and falls back to the pending driver for types that FamilyName recognises.
 */
#include "ControllerDrivers.h"

#include "ClsControlInfo.h"
#include "ClsControlInfoPending.h"

#include <map>

namespace
{
std::map<int, ControllerDrivers::Factory>& Factories()
{
    // Being local, the map is built on first use, so registering during static initialisation
    // works too.
    static std::map<int, ControllerDrivers::Factory> factories;
    return factories;
}
} // namespace

namespace ControllerDrivers
{
void Register(int controllerType, Factory factory)
{
    // A second registration for a type replaces the first.
    Factories()[controllerType] = std::move(factory);
}

void Unregister(int controllerType)
{
    Factories().erase(controllerType);
}

QString FamilyName(int type)
{
    using C = ClsControlInfo;
    // IsKnownType relies on this switch, so a type without a case here counts as belonging to no
    // family.
    switch (type) {
    case C::kType310:
    case C::kType310New:
        return QStringLiteral("Va310");
    case C::kType740:
    case C::kType740Card:
    case C::kType7400:
    case C::kType7400Card:
    case C::kType740New:
    case C::kType7400New:
        return QStringLiteral("En740");
    case C::kType4600:
    case C::kType4600Batch:
    case C::kType4600New:
        return QStringLiteral("Ch4600");
    case C::kTypeTS4600:
        return QStringLiteral("TS4600");
    case C::kTypeNB4600:
        return QStringLiteral("NB4600");
    default:
        return QString();
    }
}

bool IsKnownType(int type)
{
    return !FamilyName(type).isEmpty();
}

std::shared_ptr<ClsControlInfo> Create(int type)
{
    const auto it = Factories().find(type);
    // An empty factory is treated like a missing one.
    if (it != Factories().end() && it->second)
        return it->second();
    if (!IsKnownType(type))
        return nullptr;
    return std::make_shared<ClsControlInfoPending>(type);
}
} // namespace ControllerDrivers
