// The duplicate device-code check of the device pane, shared by the pane's "check" and "save": every
// device A of the loop on show against every device B of the controller, whatever its loop; B is a
// duplicate of A when
// the two pair by code (CodePairing: two different devices with the same code and type, neither at the
// free code) and the family's check reports that pair (FamilyCommandRules::reportsPair; by default
// each pair of the loop once, B's address the higher one). For each duplicate the grid row of B is
// marked (when B is in the loop on show) and the user is asked
//   "在回路" A.loop "中第" A.onecode "行的设备:" A.code "与在回路" B.loop "中第" B.onecode
//   "行的设备相同，继续吗?"
// Where the family asks about shared hand keys in the same scan, the pair's shared-key question (see
// SharesHandKey) follows right after the pair's duplicate report, before the next B.
// Progress and status ("正在 检查 设备:i/max") for every tenth device of the loop; the message loop
// runs after every B, every loop and every A. No ends the check (progress 0, status "").
#pragma once

#include "FamilyCommandRules.h"

#include <cstdint>

class ClsControlInfo;
class ClsDevInfo;
class ClsLoopInfo;
class GridRowWriters;
namespace ui
{
class FlexGrid;
}

class DeviceDuplicates
{
public:
    // The question's text and buttons follow the family (FamilyCommandRules::duplicateText, whose empty
    // text stands for the question above; duplicateQuestion); by default:
    //  - "check": Yes/No/Cancel within the loop, Yes/No for another loop; Cancel goes on like Yes;
    //  - "save": Yes/No/Cancel always; Cancel asks no more in this run (the driver's standing answer).
    using Style = FamilyCommandRules::DuplicateUse;
    struct Outcome {
        bool stopped = false; // answered No
        bool found = false; // at least one duplicate
        bool keyFound = false; // at least one shared hand key answered Yes
    };

    // `standingAnswer` is the driver's member (2: ask no more); the Save style sets and resets it.
    // `withSharedKeys`: each pair of the loop on show is also put the shared-key question, right
    // after its own duplicate report (`rows` rewrites the key cells a Yes clears).
    static Outcome Run(const FamilyCommandRules& rules, ClsControlInfo& controller, ClsLoopInfo& loop,
        ui::FlexGrid& grid, const GridRowWriters& rows, Style style, std::int16_t& standingAnswer,
        bool withSharedKeys = false);

    // Two devices of the loop on show that name one hand key: A has a key and a zone (0 or above), B
    // is another device with the same key, and they are not one device - their codes differ (and,
    // where the family compares types, or their types).
    static bool SharesHandKey(const FamilyCommandRules& rules, const ClsDevInfo& a, const ClsDevInfo& b);
    // Marks B's row and asks whether to go on. Yes takes the key from B and leaves it to A, both ends of
    // both bindings changed as one binding act (an edit the next save writes, shown at once in B's key
    // cells), and answers true; No resets the command display and answers false.
    static bool AskSharedKey(ClsControlInfo& controller, ui::FlexGrid& grid, const GridRowWriters& rows,
        ClsDevInfo& a, ClsDevInfo& b);

    static constexpr std::int16_t kAskNoMore = 2;

    // The default of which pairs are met: each pair of one loop once, from its lower address; a device
    // of another loop whatever its address.
    static bool OncePerPair(const ClsDevInfo& a, const ClsDevInfo& b);

    // The report of a pair that a check shows in an OK box: "在第 " A.onecode "行的设备 " A.code "与在第"
    // B.onecode "行的设备相同"; a pair of two loops says "在回路" N "中第" for each "在第".
    static QString PairReport(const ClsDevInfo& a, const ClsDevInfo& b);
};
