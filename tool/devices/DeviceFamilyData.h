// What the device dialogs need to know about a controller's model family, kept as data so that each
// family's dialogs behave by its row of the table: which catalogue its device types come from, which
// name of a type it shows, how its multi-line points are kept, how wide its equation numbers are,
// whether its hand-key pane releases the device a row showed, and which controller types refuse gas
// devices in normal equations.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class ClsDevType;

namespace DeviceFamilyData
{

struct Family {
    // Device types are 100 + the panel's code, looked up in g_colDevTypesHigh under type mod 100.
    bool highCatalogue = false;
    // Device types are the gas controller's own (201 and up), looked up in g_colDevTypesGas.
    bool gasCatalogue = false;
    // Type texts show the entry's new-standard name (mDeviceTypenewName).
    bool newStandardNames = false;
    // The multi-line points belong to the controller (the first panel of its MultiKzs), not to a loop.
    bool controllerMultiKzs = false;
    // The hand-key pane lists the controller's keys of its first loop (310 family): a pick releases
    // the device the row showed, and the block editor finds a key's device in the first loop.
    bool flatHandKeys = false;
    // Digits of an equation number at the start of an equation's Content.
    int equationNumberWidth = 3;
    // A double-click pick refuses gas devices (type 37) while normal equations are edited.
    bool refusesGasInNormalEquations = false;
};

// The row of a controller type (an unknown type gets the defaults).
Family Of(int controllerType);

// The type string of a controller type for captions: the controller-type registry's string, else the
// model family's name (the registry has none for the NB4600 type), else the number.
QString ControllerTypeString(int controllerType);

// The catalogue entry of a device type under a controller type; nullptr when the catalogue has none.
std::shared_ptr<ClsDevType> CatalogueEntry(int controllerType, int deviceType);

// The type number with at least two digits, "-" and the entry's name that the family shows.
QString TypeText(int controllerType, int deviceType, const ClsDevType& entry);
// The entry of a filter or picker list: "07-" + the name the family shows ("101-" + name for an entry
// of the high catalogue, "203-" + name for one of the gas catalogue).
QString TypeEntryText(int controllerType, const ClsDevType& entry);
// The entries of the type filters and of the fuzzy pick's type list after "**-任何类型": one per entry
// of the catalogue the family's device types come from, in catalogue order, each written as the rows
// write a type, so that an entry begins with the type as the family stores it.
QStringList TypeEntries(int controllerType);
// The digits of that stored type at the start of an entry: three where the family's types are stored
// above 100 (high and gas catalogues), else two.
int TypeCodeWidth(int controllerType);

// The type numbers of broadcast and telephone points.
inline constexpr int kBroadcastPointType = 12;
inline constexpr int kTelephonePointType = 14;
inline constexpr int kGasDeviceType = 37;

} // namespace DeviceFamilyData
