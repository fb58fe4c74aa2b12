// What a family's stored items look like beyond its record classes (FamilyRecords gives those and
// whether hand keys are panels on each loop or one flat list of the controller): which peripheral
// panels the loops of a controller type hold, how its equations are kept, how an equation's text is
// stored, and the tables only the family has.
#pragma once

#include <QSqlDatabase>
#include <functional>

struct StoredItems;

struct StoredItemRules {
    // The panels besides hand keys that the loops of a controller type hold.
    struct LoopPanels {
        bool multiKz = false; // multi-line panels (multikzinfo)
        bool broadCast = false; // broadcast and telephone panels (BroadCastinfo)
        // Only the controller's first loop (the lowest number it has) holds them; the rows of other
        // loops stay in the database unread.
        bool firstLoopOnly = false;
    };

    enum class EquationLists {
        NormalAndGas, // normal and gas equations in two lists (by EquationType)
        OneList, // every equation in one list
        None, // the family keeps no equations
    };

    // The loop panels of a controller type (none when empty).
    std::function<LoopPanels(int controllerType)> loopPanels;
    EquationLists equations = EquationLists::NormalAndGas;
    // Whether an equation's text is the Content column followed by contentadd (long texts are stored
    // across both), or Content alone.
    bool contentAdd = true;
    // Whether the family's catalogue holds a device type (empty: the low catalogue g_colDevTypes); a
    // stored type it lacks is named once in the message window.
    std::function<bool(int type)> typeKnown;
    // A loop's panels (hand-key, multi-line, broadcast/telephone) are placed by their stored numbers,
    // 1 to this: panel v is item v, a gap giving an empty panel; another number is named and its rows
    // are not loaded. Four panels of a kind is what a loop holds.
    int lastStoredPanel = 4;
    // Reads what only the family stores (its own tables) into the items, after the shared tables;
    // it adds its read failures to `errors` and its problem lines to `problems` of the items.
    std::function<void(const QSqlDatabase& db, int controllerId, int controllerType, StoredItems& items)>
        readMore;
};
