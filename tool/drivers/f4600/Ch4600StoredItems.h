// The stored items of one 4600 controller, read into records of the family: its loops with their
// devices, hand-key panels and (type 290) multi-line and broadcast/telephone panels, its zones and its
// one list of equations. Every statement takes the controller's number as a bound parameter.
#pragma once

#include "RecordCollections.h"

#include <QStringList>

class QSqlDatabase;
struct FamilyRecords;

struct Ch4600StoredItems {
    LoopCollection loops;
    ZoneCollection zones;
    EquationList equations;
    // Reads that failed, as the database words them (the items read before stay).
    QStringList errors;

    static Ch4600StoredItems Read(
        const QSqlDatabase& db, const FamilyRecords& records, int controllerId, bool peripheralPanels);
};
