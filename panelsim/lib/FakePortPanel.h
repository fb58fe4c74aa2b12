#pragma once

#include "FakeSerialPort.h"
#include "FamilyPanel.h"

#include <memory>

namespace panelsim
{

class SimPanel;

// Plays a simulated panel on an in-process fake port: every byte the server writes reaches the panel at
// once, and the panel's answer waits in the port's input queue. No socket, no thread, no waiting.
class FakePortPanel final : public PanelLine
{
public:
    // The panel must outlive this object, which installs itself as the port's responder; the port may
    // go first (its owner closes it), and is then left alone.
    FakePortPanel(serial::FakeSerialPort& port, SimPanel& panel);
    ~FakePortPanel() override;

    void Send(uint8_t byte, serial::Parity parity) override;
    using PanelLine::Send;

private:
    serial::FakeSerialPort& m_port;
    std::shared_ptr<const bool> m_portAlive;
};

} // namespace panelsim
