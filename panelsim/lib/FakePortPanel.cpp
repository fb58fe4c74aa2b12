/*
 * Joins a panel to a fake port: written bytes go to the panel as line characters, and its answers
 * are queued as the port's input, without their parity.
 */
#include "FakePortPanel.h"

#include "SimPanel.h"

namespace panelsim
{

FakePortPanel::FakePortPanel(serial::FakeSerialPort& port, SimPanel& panel)
    : m_port(port)
    , m_portAlive(port.Alive())
{
    m_port.SetResponder([this, &panel](serial::FakeSerialPort&, uint8_t byte, serial::Parity parity) {
        panel.OnChar(serial::EncodeSimChar(byte, parity), *this);
    });
}

FakePortPanel::~FakePortPanel()
{
    // The flag is shared, so it can be read after the port is gone.
    if (*m_portAlive)
        m_port.SetResponder({});
}

void FakePortPanel::Send(uint8_t byte, serial::Parity /*parity*/)
{
    m_port.QueueInput({ byte });
}

} // namespace panelsim
