// The stored items of one TS4600 unit: its loops with their devices and hand-key panels, and its
// zones. A TS4600 unit has no equations, multi-line or broadcast/telephone points to load.
#pragma once

#include "RecordCollections.h"

#include <QStringList>

class QSqlDatabase;

struct TS4600StoredItems {
    LoopCollection loops;
    ZoneCollection zones;
    // Reads that failed, as the database words them (the items read before stay).
    QStringList errors;
    // One line per item that could not be placed ("控制器 N 的数据有误:…").
    QStringList problems;

    // Panel numbers a stored key may carry: a panel's node number is loop × 10 + panel.
    static constexpr int kFirstPanel = 1;
    static constexpr int kLastPanel = 9;

    static TS4600StoredItems Read(const QSqlDatabase& db, int controllerId);
};
