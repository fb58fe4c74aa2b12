#pragma once

#include "DefinitionStore.h"
#include "FamilyPanel.h"
#include "PanelFaults.h"

#include <memory>
#include <vector>

namespace panelsim
{

// One simulated panel: its protocol code and address, its definitions, the faults switched on, and
// the family panel that answers the server. Keeps every character it received, for tests.
class SimPanel
{
public:
    SimPanel(int protocolCode, uint8_t address, std::unique_ptr<FamilyPanel> family);

    int ProtocolCode() const { return m_protocol; }
    uint8_t Address() const { return m_address; }
    DefinitionStore& Store() { return m_store; }
    PanelFaults& Faults() { return m_faults; }

    // One character from the line, unless the line loses it (PanelFaults::LoseCharacters): a lost
    // character neither reaches the family panel nor counts as received. A character the line garbles
    // (PanelFaults::GarbleCharacters) arrives, and is kept, changed.
    void OnChar(const serial::SimChar& c, PanelLine& line);
    const std::vector<serial::SimChar>& Received() const { return m_received; }
    void ClearReceived() { m_received.clear(); }

private:
    int m_protocol;
    uint8_t m_address;
    std::unique_ptr<FamilyPanel> m_family;
    DefinitionStore m_store;
    PanelFaults m_faults;
    std::vector<serial::SimChar> m_received;
};

} // namespace panelsim
