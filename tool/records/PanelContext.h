// What a peripheral record's panel transfer needs of its surroundings: the panel-link client, the
// link address of the controller the user works on (g_curController's ID, sent as one byte; a record's
// own ControllerID never addresses the panel) and, for the hand keys of the 310 family, the devices of
// that controller's first loop. The controller drivers fill it; the records never reach for the
// controller themselves.
#pragma once

#include "FirstLoopDevices.h"

class ClsComm;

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
    // ClsControlInfo.ID of g_curController: the controller number of every call.
    int ControllerAddress = 0;
    // 310-family hand keys only: the first loop of g_curController; nullptr when it has no loop.
    FirstLoopDevices* FirstLoop = nullptr;
};
