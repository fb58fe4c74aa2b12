#include "BroadCastPanelReader.h"

#include "ClsBroadCast740Ch.h"
#include "ModPublic.h"
#include "PanelContext.h"

#include <vector>

namespace
{
// The first this many keys failing abandons the panel.
constexpr int kLeadingFailuresThatAbandon = 3;
} // namespace

std::shared_ptr<BroadCastPanel> BroadCastPanelReader::Read(
    int controllerId, int loopNumber, int panelNo, const PanelContext& link, const KeyRead& onKeyRead)
{
    auto panel = std::make_shared<BroadCastPanel>();
    for (int keyNo = 1; keyNo <= kKeysPerPanel; ++keyNo) {
        auto key = std::make_shared<ClsBroadCast740Ch>();
        key->SetControllerID(controllerId);
        key->SetBroadCastType(ClsBroadCast::kBroadcastType);
        key->SetKeyNo(keyNo);
        key->SetPanelNo(panelNo);
        key->SetLoopNumber(loopNumber);
        key->SetModifyFlag(RecordState::kNew);
        panel->Add(key, NumberKey(keyNo));
    }
    int done = 0;
    int failed = 0;
    std::vector<ClsBroadCast*> unread;
    for (const auto& key : *panel) {
        if (key->Upload(link)) {
            ++done;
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
        // A cancel ends the read; the keys read so far are not kept.
        if (ModPublic::g_bCancel)
            return nullptr;
    }
    // The panel's kind is that of its first key; a key that could not be read takes it now, so that
    // the panel is whole when its pane first shows it.
    const int kind = (*panel->begin())->BroadCastType();
    if (kind == ClsBroadCast::kBroadcastType || kind == ClsBroadCast::kTelephoneType)
        for (ClsBroadCast* key : unread)
            key->SetBroadCastType(kind);
    return panel;
}
