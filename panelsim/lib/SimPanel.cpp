/*
 * Passes each character through the line faults, loss first and then garbling, before recording it
 * and handing it to the family panel, if one is set.
 */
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
    serial::SimChar arrived = c;
    arrived.data = m_faults.Garbled(c.data);
    m_received.push_back(arrived);
    if (m_family)
        m_family->OnChar(arrived, *this, line);
}

} // namespace panelsim
