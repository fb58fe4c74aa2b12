// What a record's panel transfer (devices, hand keys, multi-line and broadcast points ...) needs of
// its surroundings: the panel-link client, the controller the user works on, its link address
// (g_curController's ID, sent as one byte; a record's own ControllerID never addresses the panel) and,
// for the hand keys of the 310 family, the devices of that controller's first loop. The controller
// drivers fill it; the records never reach for the controller themselves. A transfer answers a
// LinkResult: the link client's result code, so that a caller can tell why an item failed.
#pragma once

#include "FirstLoopDevices.h"

class ClsComm;
class ClsControlInfo;

// The record state shared by every record (ModifyFlag).
namespace RecordState
{
inline constexpr int kUnchanged = 0;
inline constexpr int kNew = 1;
inline constexpr int kModified = 2;
inline constexpr int kDeleted = 3;
} // namespace RecordState

struct PanelContext {
    // The panel-link client; nullptr means ModPublic::g_objComm.
    ClsComm* Comm = nullptr;
    // The controller the user works on (g_curController): an uploaded device's hand-key binding
    // names its keys. nullptr: no binding is made.
    ClsControlInfo* Controller = nullptr;
    // ClsControlInfo.ID of g_curController: the controller number of every call (a family whose
    // devices answer on a fixed address gives that one).
    int ControllerAddress = 0;
    // 310-family hand keys only: the first loop of g_curController; nullptr when it has no loop.
    FirstLoopDevices* FirstLoop = nullptr;
};

// The outcome of one record transfer over the panel link: the link client's result code of the
// record's last call (ClsComm's codes: 0 success, 8 changed definitions left unsent, 10 port unusable
// ...), or kNotSent when the record made no call (no link client, an address it never reads).
struct LinkResult {
    static constexpr long kOk = 0;
    static constexpr long kNotSent = -1;
    long code = kOk;

    bool Ok() const { return code == kOk; }
};
