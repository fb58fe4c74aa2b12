/*
 * Turns a controller type into a row of family flags and answers questions about device types from
 * that row. The device-type functions call Of and branch on its flags rather than on controller
 * types, so a family's behaviour is changed in the one switch. The catalogues and the
 * controller-type registry are global collections of ModPublic, which the functions here only
 * read.
 */
#include "DeviceFamilyData.h"

#include "ClsControlInfo.h"
#include "ClsDevType.h"
#include "ControllerDrivers.h"
#include "ModPublic.h"

namespace DeviceFamilyData
{

Family Of(int controllerType)
{
    // Starts from the defaults, so a case sets only what differs from them.
    Family f;
    switch (controllerType) {
    case ClsControlInfo::kType310:
        f.controllerMultiKzs = true;
        f.flatHandKeys = true;
        break;
    case ClsControlInfo::kType310New:
        f.controllerMultiKzs = true;
        f.flatHandKeys = true;
        f.newStandardNames = true;
        break;
    case ClsControlInfo::kType740:
    case ClsControlInfo::kType7400:
        f.refusesGasInNormalEquations = true;
        break;
    case ClsControlInfo::kType740New:
    case ClsControlInfo::kType7400New:
        f.newStandardNames = true;
        break;
    case ClsControlInfo::kType4600:
    case ClsControlInfo::kType4600Batch:
        f.equationNumberWidth = 4;
        break;
    case ClsControlInfo::kType4600New:
        f.equationNumberWidth = 4;
        f.newStandardNames = true;
        break;
    case ClsControlInfo::kTypeTS4600:
        f.highCatalogue = true;
        break;
    case ClsControlInfo::kTypeNB4600:
        f.gasCatalogue = true;
        break;
    default:
        break;
    }
    return f;
}

QString ControllerTypeString(int controllerType)
{
    if (const QString* s = ModPublic::g_colControllerTypes.Item(NumberKey(controllerType)))
        return *s;
    const QString family = ControllerDrivers::FamilyName(controllerType);
    return family.isEmpty() ? QString::number(controllerType) : family;
}

namespace
{
// The catalogue a family's device types come from.
const Collection<std::shared_ptr<ClsDevType>>& CatalogueOf(const Family& family)
{
    return family.highCatalogue ? ModPublic::g_colDevTypesHigh
        : family.gasCatalogue   ? ModPublic::g_colDevTypesGas
                                : ModPublic::g_colDevTypes;
}
} // namespace

std::shared_ptr<ClsDevType> CatalogueEntry(int controllerType, int deviceType)
{
    constexpr int kHighBase = 100;
    const Family family = Of(controllerType);
    // A high-catalogue type is reduced before the lookup: 107 % 100 gives key 7, so 7 and 107 find
    // the same entry. A gas type such as 203 is looked up unchanged.
    const std::shared_ptr<ClsDevType>* entry
        = CatalogueOf(family).Item(NumberKey(family.highCatalogue ? deviceType % kHighBase : deviceType));
    return entry ? *entry : nullptr;
}

namespace
{
QString NameOf(int controllerType, const ClsDevType& entry)
{
    return Of(controllerType).newStandardNames ? entry.mDeviceTypenewName : entry.mDeviceTypeName;
}
QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

QString TypeText(int controllerType, int deviceType, const ClsDevType& entry)
{
    // The number shown is the device's stored type, which need not equal the entry's own ID, since
    // the high catalogue is searched by the remainder.
    return TwoDigits(deviceType) + QLatin1Char('-') + NameOf(controllerType, entry);
}

QString TypeEntryText(int controllerType, const ClsDevType& entry)
{
    return TwoDigits(entry.mDeviceTypeID) + QLatin1Char('-') + NameOf(controllerType, entry);
}

QStringList TypeEntries(int controllerType)
{
    QStringList entries;
    // The temporary Family may be gone while the loop runs; the reference stays valid because
    // CatalogueOf returns a global collection, not a part of the Family.
    for (const std::shared_ptr<ClsDevType>& entry : CatalogueOf(Of(controllerType)))
        if (entry)
            entries << TypeEntryText(controllerType, *entry);
    return entries;
}

int TypeCodeWidth(int controllerType)
{
    const Family family = Of(controllerType);
    // Must agree with the digits TypeEntryText writes: "203-" cut to three characters gives 203,
    // but cut to two it would give 20.
    return family.highCatalogue || family.gasCatalogue ? 3 : 2;
}

} // namespace DeviceFamilyData
