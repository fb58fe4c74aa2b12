// Reads one broadcast or telephone panel of a loop from the panel, key by key, into a new panel of the
// family's 90 keys (FamilyRecords::NewBroadCastPanel: the controller's ControllerID, type 12, key
// number, panel number, loop number, new).
// A key that uploads takes the panel's device code and type; a key that does not keeps its creation
// values but for its type, which is the panel's kind (its first key's type: broadcast or telephone). When the
// first three keys all fail the panel is abandoned. A cancel ends the read: the panel is kept with the
// keys read before it (the rest unread), or abandoned when no key had been read.
#pragma once

#include "FamilyRecords.h"
#include "RecordCollections.h"

#include <functional>
#include <memory>

struct PanelContext;

class BroadCastPanelReader
{
public:
    static constexpr int kKeysPerPanel = FamilyRecords::kKeysPerBroadCastPanel;

    // Called after each key that uploaded with the number of keys done so far.
    using KeyRead = std::function<void(int keysDone)>;

    // The panel read, or nullptr when it was abandoned.
    static std::shared_ptr<BroadCastPanel> Read(const FamilyRecords& records, int controllerId,
        int loopNumber, int panelNo, const PanelContext& link, const KeyRead& onKeyRead);
};
