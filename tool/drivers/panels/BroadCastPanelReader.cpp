#include "BroadCastPanelReader.h"

#include "ClsBroadCast.h"
#include "FamilyRecords.h"
#include "ModPublic.h"
#include "PanelContext.h"

#include <vector>

namespace
{
// The first this many keys failing abandons the panel.
constexpr int kLeadingFailuresThatAbandon = 3;
} // namespace

std::shared_ptr<BroadCastPanel> BroadCastPanelReader::Read(const FamilyRecords& records, int controllerId,
    int loopNumber, int panelNo, const PanelContext& link, const KeyRead& onKeyRead)
{
    const std::shared_ptr<BroadCastPanel> panel
        = records.NewBroadCastPanel(controllerId, loopNumber, panelNo, ClsBroadCast::kBroadcastType);
    int done = 0;
    int failed = 0;
    int read = 0;
    std::vector<ClsBroadCast*> unread;
    bool cancelled = false;
    for (const auto& key : *panel) {
        if (cancelled) {
            unread.push_back(key.get());
            continue;
        }
        // A reply that came with a cancel was not taken: the key counts as not read.
        if (key->Upload(link) && !ModPublic::g_bCancel) {
            ++done;
            ++read;
            if (onKeyRead)
                onKeyRead(done);
        } else {
            ++failed;
            unread.push_back(key.get());
            // The first three keys all failed: nothing answers at this address.
            if (failed == kLeadingFailuresThatAbandon && done == kLeadingFailuresThatAbandon - 1)
                return nullptr;
            ++done;
        }
        // A cancel ends the read and keeps the keys read before it; the keys after it stay unread.
        if (ModPublic::g_bCancel) {
            if (read == 0)
                return nullptr;
            cancelled = true;
        }
    }
    // The panel's kind is that of its first key; a key that could not be read takes it now, so that
    // the panel is whole when its pane first shows it.
    const int kind = (*panel->begin())->BroadCastType();
    if (kind == ClsBroadCast::kBroadcastType || kind == ClsBroadCast::kTelephoneType)
        for (ClsBroadCast* key : unread)
            key->SetBroadCastType(kind);
    return panel;
}
