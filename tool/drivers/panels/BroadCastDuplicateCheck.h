// The duplicate check of the broadcast and telephone panels: every key of every panel of one loop is
// compared with every key of every panel of every loop of the controller (the key itself included).
// Two keys are a duplicate when they pair by code (CodePairing): two different keys that hold the same
// code other than "000000", whatever their loop, panel and key number. The key type is not compared:
// a broadcast and a telephone key sharing a code are a duplicate. A pair within the loop is met from
// both sides.
//
// The walk itself is pure: the caller answers each duplicate (go on or stop) and shows the progress.
#pragma once

#include "RecordCollections.h"

#include <QString>
#include <functional>

class ClsBroadCast;
class ClsLoopInfo;

class BroadCastDuplicateCheck
{
public:
    struct KeyRef {
        int loop = 0;
        int panel = 0;
        int key = 0;
        QString number;
    };
    struct Duplicate {
        KeyRef first; // the key of the checked loop
        KeyRef second; // the key holding the same code
    };
    enum class Outcome {
        NoDuplicate, // no duplicate found
        Reported, // duplicates were found and every one was answered "go on"
        Stopped, // a duplicate was answered "stop": the walk ended there
    };
    // Answers true to go on with the check, false to stop it.
    using Answer = std::function<bool(const Duplicate&)>;
    // Called after each panel of the checked loop with the number of its panels done.
    using Progress = std::function<void(int panelsDone)>;
    // Called after each key of the checked loop with the number of its keys done.
    using KeyProgress = std::function<void(int keysDone)>;

    static Outcome Run(const LoopCollection& loops, ClsLoopInfo& loop, const Answer& goOn,
        const Progress& progress, const KeyProgress& keyProgress = {});
    static bool IsDuplicate(const ClsBroadCast& a, const ClsBroadCast& b);
    // The question shown for a duplicate (numbers without leading zeros, codes as stored).
    static QString Question(const Duplicate& duplicate);
};
