#pragma once

// One open serial port, whatever carries it: a tty, the simulated line or an in-process fake.
// Calls mirror the communications calls of the server: configure, purge, drain, read one byte,
// write, query the error state and the number of waiting bytes. Nothing throws; a failing call
// answers false (or WriteStatus::Failed).

#include "SerialTypes.h"

#include <cstdint>
#include <span>

namespace serial
{

class SerialPort
{
public:
    virtual ~SerialPort() = default;

    // Applies baud rate, parity, data and stop bits; the next byte written uses them.
    virtual bool Configure(const PortSettings& settings) = 0;
    virtual PortSettings Settings() const = 0;

    virtual bool SetTimeouts(const PortTimeouts& timeouts) = 0;
    virtual bool SetEventMask(uint32_t mask) = 0;

    // Discards both queues: bytes received and not read, bytes written and not sent.
    virtual bool Purge() = 0;
    // Waits until every written byte has left the port.
    virtual bool Drain() = 0;

    // Reads and clears the error state; gives the number of bytes waiting to be read.
    virtual bool ClearError(PortStatus& status) = 0;

    // Reads one waiting byte; false when none could be read.
    virtual bool ReadByte(uint8_t& byte) = 0;

    // Blocks until a byte is waiting to be read, the peer has gone or `timeoutMs` milliseconds have
    // passed, whichever comes first. False when the port cannot block: the caller then sleeps
    // between looks at the port.
    virtual bool WaitForInput(uint32_t timeoutMs)
    {
        (void)timeoutMs;
        return false;
    }

    virtual WriteResult Write(std::span<const uint8_t> bytes) = 0;
};

} // namespace serial
