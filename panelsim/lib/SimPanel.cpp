#include "SimPanel.h"

namespace panelsim
{

SimPanel::SimPanel(int protocolCode, uint8_t address, std::unique_ptr<FamilyPanel> family)
    : m_protocol(protocolCode)
    , m_address(address)
    , m_family(std::move(family))
{
}

void SimPanel::OnChar(const serial::SimChar& c, PanelLine& line)
{
    if (m_faults.TakeLostCharacter())
        return;
    m_received.push_back(c);
    if (m_family)
        m_family->OnChar(c, *this, line);
}

} // namespace panelsim
