// The fixed data of the device-type catalogue: the default catalogue of a new project database and
// the two lists with which older catalogues are brought up to date in place.
#pragma once

#include <QString>
#include <vector>

namespace DeviceTypeCatalogue
{

// One row of the table DeviceType.
struct Row {
    int DeviceTypeID = 0;
    QString DeviceTypeName;
    int ImageID = 0;
    int processtype = 0;
    QString DeviceTypeNewName;
};

// Icons Data/devico/NN.ico are delivered for the numbers 1 to this one.
inline constexpr int kDeviceIconCount = 45;
// Types 1 to this one have only a new name in the lists.
inline constexpr int kNewNameOnlyTypes = 55;
// A catalogue that holds this type has been brought up to date once already (list B applies).
inline constexpr int kListBMarkerType = 64;

// New name of type 1..55 (the names both lists write for these types).
QString NewNameOfType(int type);

// List A: full rows of the types 56..99 and 101..103, in this order.
const std::vector<Row>& ListARows();

// List B's new name for the row at `position` (1..100; position 100 is type 101): the same as list
// A's except for types 80-82, which lose their blank.
QString ListBNewName(int position);
// List B's full rows at positions 95 and 101.
Row ListBRowAt95();
Row ListBRowAt101();
inline constexpr int kListBPositions = 100;
inline constexpr int kListBRow95 = 95;
inline constexpr int kListBRow101 = 101;

// The catalogue of a new project database: types 1..55 with their new name as both names and the
// icon of the same number where one is delivered, then the rows of list A, with the new names list B
// writes (types 80-82 without the blank): the catalogue an upgraded database ends with (102 rows).
std::vector<Row> DefaultRows();

} // namespace DeviceTypeCatalogue
