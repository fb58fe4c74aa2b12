// The stored items of one controller, read into records that belong to nobody yet: its loops with
// their devices and panels, its zones, its equations, its flat hand-key list and what the family reads
// besides, and what was wrong in the stored rows. The records are made by the family's FamilyRecords
// factories; StoredItemRules says what else differs. Reading goes through the connection it is given
// and touches nothing else of the program, so that start-up can read several controllers at once on
// worker threads.
#pragma once

#include "RecordCollections.h"
#include "StoredItemRules.h"

#include <QStringList>
#include <optional>
#include <vector>

class ClsControlInfo;
class ClsDatabase;

struct StoredItems {
    int controllerType = 0; // the type they were read for (it decides the peripheral panels)
    LoopCollection loops;
    ZoneCollection zones;
    EquationList normalEquations; // equations kept in two lists
    EquationList gasEquations;
    EquationList equations; // equations kept in one list
    KeyCollection handKeys; // hand keys kept in one flat list
    MultiKzCollection multiKzs; // what a family keeps on the controller (readMore)
    RepeaterCollection repeaters;
    NetNodeCollection netNodes;
    // Reads that failed, as the database words them (the items read before stay).
    QStringList errors;
    // One line per kind of problem found in the stored rows ("回路 7 不存在，…"); the controller's
    // load writes each after "控制器 " NAME " 的数据有误:".
    QStringList problems;

    static StoredItems Read(
        const QSqlDatabase& db, int controllerId, int controllerType, const StoredItemRules& rules);

    // The multi-line and broadcast/telephone panels of `kinds` the controller's stored loops hold, read
    // as Read reads them for `controllerType`: one loop per stored loop row, holding those panels and
    // nothing else (no devices, no hand keys), with the read failures and the problems of those rows.
    static StoredItems ReadLoopPanels(const QSqlDatabase& db, int controllerId, int controllerType,
        const StoredItemRules& rules, const StoredItemRules::LoopPanels& kinds);

    // The EquationType values whose rows Read loads under `rules`; nullopt: every equation row of the
    // controller, whatever its type. Rows of the other types are named at loading and left as stored.
    static std::optional<std::vector<int>> LoadedEquationTypes(const StoredItemRules& rules);
    // Deletes the controller's equation rows of the types Read loads under `rules` (every row without
    // rules), so that a save writing the equations again never removes a row nobody saw. False when
    // the statement failed, with the database's words in `error`.
    static bool DeleteLoadedEquations(
        ClsDatabase& db, int controllerId, const StoredItemRules* rules, QString* error);

    // Moves the items into the controller's collections.
    void MoveInto(ClsControlInfo& controller);
};
