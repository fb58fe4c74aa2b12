/*
 * Picks the panel for a protocol code, testing the sequenced codes first, then batch, then
 * handshake; only the batch and handshake panels are handed the clock, and other codes get
 * silence.
 */
#include "BatchPanel.h"
#include "FamilyPanel.h"
#include "HandshakePanel.h"
#include "SeqConstants.h"
#include "SeqPanel.h"
#include "SilentPanel.h"

namespace panelsim {

std::unique_ptr<FamilyPanel> MakeFamilyPanel(int protocolCode, const timing::IClock* clock)
{
    if (protocolCode == qelcom::seq::kCode20 || protocolCode == qelcom::seq::kCode25)
        return MakeSequencedPanel();
    if (IsBatchPanelCode(protocolCode))
        return MakeBatchPanel(clock);
    if (HandshakePanel::Serves(protocolCode))
        return std::make_unique<HandshakePanel>(clock);
    return std::make_unique<SilentPanel>();
}

} // namespace panelsim
