#include "BroadCastPanelReader.h"

#include "ClsBroadCast.h"
#include "EmptyAnswer.h"
#include "FamilyRecords.h"
#include "ModPublic.h"
#include "PanelContext.h"

#include <algorithm>
#include <vector>

std::shared_ptr<BroadCastPanel> BroadCastPanelReader::Read(const FamilyRecords& records, int controllerId,
    int loopNumber, int panelNo, const PanelContext& link, const KeyRead& onKeyRead, const KeyDone& onKeyDone,
    bool emptyKeysShowNoPanel)
{
    const std::shared_ptr<BroadCastPanel> panel
        = records.NewBroadCastPanel(controllerId, loopNumber, panelNo, ClsBroadCast::kBroadcastType);
    const ClsBroadCast* first = panel->begin()->get();
    int done = 0;
    int read = 0;
    int leadingEmpty = 0;
    std::vector<ClsBroadCast*> unread;
    bool ended = false;
    for (const auto& key : *panel) {
        if (ended) {
            unread.push_back(key.get());
            continue;
        }
        // A reply that came with a cancel was not taken: the key counts as not read.
        const bool ok = key->Upload(link) && !ModPublic::g_bCancel;
        ++done;
        if (ok) {
            // The panel's kind is that of its first key read: a free key the link answers empty tells
            // nothing of it.
            if (read == 0)
                first = key.get();
            ++read;
            if (onKeyRead)
                onKeyRead(done);
        } else {
            unread.push_back(key.get());
            if (emptyKeysShowNoPanel && done == leadingEmpty + 1 && key->AnsweredEmpty() && !ModPublic::g_bCancel)
                ++leadingEmpty;
        }
        // The panel answered its first three keys empty: it has no such panel.
        if (leadingEmpty == kLeadingEmptyKeysShowNoPanel)
            return nullptr;
        // A cancel, or a caller that stops the read at this key, ends the read: the keys read before
        // it are kept, the keys after it stay unread.
        const bool stops = ModPublic::g_bCancel || (onKeyDone && !onKeyDone(*key, ok, first->BroadCastType()));
        if (stops) {
            if (read == 0)
                return nullptr;
            ended = true;
        }
    }
    // Not one key could be read: a failed read makes no panel (the caller has heard of every key).
    if (read == 0)
        return nullptr;
    // The panel's kind is that of its first key read; a key that could not be read takes it now, so
    // that the panel is whole when its pane first shows it.
    const int kind = first->BroadCastType();
    if (kind == ClsBroadCast::kBroadcastType || kind == ClsBroadCast::kTelephoneType)
        for (ClsBroadCast* key : unread)
            key->SetBroadCastType(kind);
    return panel;
}

int BroadCastPanelReader::TakeKindOfFirstRead(
    BroadCastPanel& panel, const std::vector<const ClsBroadCast*>& read, int heldKind)
{
    if (read.empty())
        return 0;
    const int kind = read.front()->BroadCastType();
    if (kind == heldKind || (kind != ClsBroadCast::kBroadcastType && kind != ClsBroadCast::kTelephoneType))
        return 0;
    // Only free keys take the kind: a key that holds a device and was not read keeps what is stored.
    for (const auto& key : panel) {
        if (!key || key->BroadCastType() == kind || std::find(read.begin(), read.end(), key.get()) != read.end()
            || !EmptyAnswer::HeldFree(*key))
            continue;
        key->SetBroadCastType(kind);
        if (key->ModifyFlag() != RecordState::kNew)
            key->SetModifyFlag(RecordState::kModified);
        ModPublic::g_bModified = true;
    }
    return kind;
}
