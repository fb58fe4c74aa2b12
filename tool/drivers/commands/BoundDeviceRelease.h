// The devices bound to hand keys that are going away (the keys of one panel of a loop, or of every
// panel of a loop), freed inside the database transaction that deletes the keys: each device's
// traycode, traynum and trayroad become 0, and the device is flagged modified and written at once (a
// new device waits for the controller's save, which adds its row). Restore() puts the bindings and
// flags back when the transaction is rolled back, so that project and table stay alike.
#pragma once

#include "RecordCollections.h"

#include <memory>
#include <optional>
#include <vector>

class ClsDevInfo;
class ClsLoopInfo;

class BoundDeviceRelease
{
public:
    // The devices of `loops` bound to loop `loopNumber` (to its panel `panelNumber` only, when given).
    // The devices of `skipped` are left out: a loop being deleted takes them with it, and writing them
    // would put their rows back.
    BoundDeviceRelease(const LoopCollection& loops, int loopNumber, std::optional<int> panelNumber,
        const ClsLoopInfo* skipped = nullptr);

    // Frees and writes every device found; false at the first write that failed (it has reported itself).
    bool Release();
    // Puts back the bindings and flags the devices had before Release().
    void Restore();

    // A device's hand-key binding cleared (traycode, traynum and trayroad 0).
    static void Unbind(ClsDevInfo& device);
    // A device changed by a key: marked modified and written at once; a new device waits for the
    // controller's save. False when the write failed (it has reported itself).
    static bool SaveChanged(ClsDevInfo& device);

private:
    struct Binding {
        std::shared_ptr<ClsDevInfo> device;
        int road = 0;
        int panel = 0;
        int code = 0;
        int flag = 0;
    };
    std::vector<Binding> m_bindings;
};
