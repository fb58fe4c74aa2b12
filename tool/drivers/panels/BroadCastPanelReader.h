// Reads one broadcast or telephone panel of a loop from the panel, key by key, into a new panel of the
// family's 90 keys (FamilyRecords::NewBroadCastPanel: the controller's ControllerID, type 12, key
// number, panel number, loop number, new).
// A key that uploads takes the panel's device code and type; a key that does not keeps its creation
// values but for its type, which is the panel's kind (the type of its first key read: broadcast or
// telephone).
// Only a panel that answers its first three keys empty has no such panel: the panel is abandoned. A key
// whose read got no answer, or one that could not be taken, says nothing of the panel: the read goes on
// and the caller hears of the key (onKeyDone), which may stop the read; a panel of which not one key
// was read is abandoned at the end. A cancel ends the read: the panel is kept with the keys read
// before it (the rest unread), or abandoned when no key had been read; a stop ends it the same way.
#pragma once

#include "FamilyRecords.h"
#include "RecordCollections.h"

#include <functional>
#include <memory>
#include <vector>

struct PanelContext;
class ClsBroadCast;

class BroadCastPanelReader
{
public:
    static constexpr int kKeysPerPanel = FamilyRecords::kKeysPerBroadCastPanel;
    // The first this many keys answered empty: the loop has no such panel (where empty keys show it).
    static constexpr int kLeadingEmptyKeysShowNoPanel = 3;

    // Called after each key that uploaded with the number of keys done so far.
    using KeyRead = std::function<void(int keysDone)>;
    // Called after each key whose read ended without a cancel: the key, whether it was read and the
    // panel's kind so far (its first key's type). False stops the read at this key.
    using KeyDone = std::function<bool(const ClsBroadCast& key, bool read, int kind)>;

    // The panel read, or nullptr when it was abandoned.
    // `emptyKeysShowNoPanel` false: keys answered empty never abandon the panel (the link answers a free
    // key so); it is kept when a key was read.
    static std::shared_ptr<BroadCastPanel> Read(const FamilyRecords& records, int controllerId,
        int loopNumber, int panelNo, const PanelContext& link, const KeyRead& onKeyRead,
        const KeyDone& onKeyDone = {}, bool emptyKeysShowNoPanel = true);

    // A panel the project holds as kind `heldKind`, read again in place: it is of the kind of the first
    // of its keys read (`read`, in key order), a broadcast or telephone panel. Where that is the other
    // kind, every key that was not read (a free key the panel answered empty, a key that failed) takes
    // it too, marked for the next save, so that the panel is of one kind, and the kind is returned; 0
    // (nothing changes) when no key was read, the first key read is of neither kind or of the held one.
    static int TakeKindOfFirstRead(
        BroadCastPanel& panel, const std::vector<const ClsBroadCast*>& read, int heldKind);
};
