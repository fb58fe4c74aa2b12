#pragma once

#include "SerialPort.h"

#include <deque>
#include <memory>
#include <string>

namespace serial
{

// A port on the simulated line: connects to a listening Unix-domain socket. Every byte written goes
// out as a character pair (data, flags) with the current parity; received pairs are delivered as
// their data byte whatever their parity, as a port with parity checking off does.
// Closing the port ends the connection at once; a later open of the same line first waits (bounded)
// until the panel end has dropped it, so that a close is complete before the next open.
class SimLineSerialPort final : public SerialPort
{
public:
    // Connects to the socket; nothing when no one listens there.
    static std::unique_ptr<SimLineSerialPort> Connect(const std::string& socketPath);
    ~SimLineSerialPort() override;

    SimLineSerialPort(const SimLineSerialPort&) = delete;
    SimLineSerialPort& operator=(const SimLineSerialPort&) = delete;

    bool Configure(const PortSettings& settings) override;
    PortSettings Settings() const override { return m_settings; }
    bool SetTimeouts(const PortTimeouts& timeouts) override;
    bool SetEventMask(uint32_t mask) override;
    bool Purge() override;
    bool Drain() override;
    bool ClearError(PortStatus& status) override;
    bool ReadByte(uint8_t& byte) override;
    bool WaitForInput(uint32_t timeoutMs) override;
    WriteResult Write(std::span<const uint8_t> bytes) override;

private:
    SimLineSerialPort(int fd, std::string socketPath);
    // Moves whatever the socket holds into the local buffer without waiting; false when the peer
    // has gone.
    bool Pump();

    int m_fd = -1;
    std::string m_path;
    bool m_peerGone = false;
    PortSettings m_settings;
    PortTimeouts m_timeouts;
    std::deque<uint8_t> m_raw; // received bytes, pairs not yet split
};

} // namespace serial
