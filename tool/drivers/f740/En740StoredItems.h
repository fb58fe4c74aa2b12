// The stored items of one controller of the 740 family, read into records that belong to nobody yet:
// its loops with their devices, hand-key panels and (new-standard types) multi-line and
// broadcast/telephone panels, its zones, its normal and gas equations, and what was wrong in the stored
// rows. Reading goes through the connection it is given and touches nothing else of the program, so
// that start-up can read several controllers at once on worker threads.
#pragma once

#include "RecordCollections.h"

#include <QStringList>

class QSqlDatabase;

struct En740StoredItems {
    int controllerType = 0; // the type they were read for (it decides the peripheral panels)
    LoopCollection loops;
    ZoneCollection zones;
    EquationList normalEquations;
    EquationList gasEquations;
    // Reads that failed, as the database words them (the items read before stay).
    QStringList errors;
    // One line per kind of problem found in the stored rows ("控制器 N 的数据有误:…").
    QStringList problems;

    static En740StoredItems Read(const QSqlDatabase& db, int controllerId, int controllerType);
};
