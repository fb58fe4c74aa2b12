#pragma once

#include "SerialPort.h"

#include <memory>
#include <string>

namespace serial
{

// A port on a tty device through termios: opened exclusively, read/write, blocking. Mark and Space
// parity use stick parity (CMSPAR); parity checking of received bytes is off, so every byte is
// delivered whatever its ninth bit.
class TtySerialPort final : public SerialPort
{
public:
    static std::unique_ptr<TtySerialPort> Open(const std::string& devicePath);
    ~TtySerialPort() override;

    TtySerialPort(const TtySerialPort&) = delete;
    TtySerialPort& operator=(const TtySerialPort&) = delete;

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
    explicit TtySerialPort(int fd);

    int m_fd = -1;
    PortSettings m_settings;
};

} // namespace serial
