/*
 * Imitates a port in memory and logs the calls made on it, so a test can check their order, bytes
 * and settings afterwards. Each record copies the parity and baud stored by the last successful
 * Configure, so that call must come before the writes it is meant to affect. Input arrives only
 * through QueueInput, which a responder may call while Write is still running. ClearError and
 * refused calls leave no record.
 */
#include "FakeSerialPort.h"

namespace serial
{

FakeSerialPort::FakeSerialPort(const timing::IClock& clock)
    : m_clock(clock)
{
}

FakeSerialPort::~FakeSerialPort()
{
    *m_alive = false;
}

void FakeSerialPort::Note(Call call, uint8_t byte)
{
    m_records.push_back({ call, byte, m_settings.parity, m_settings.baud, m_clock.TickCount() });
}

bool FakeSerialPort::Configure(const PortSettings& settings)
{
    if (m_failConfigure)
        return false;
    // Stored before the note, so the Configure record itself already carries the new parity and
    // baud.
    m_settings = settings;
    Note(Call::Configure);
    return true;
}

bool FakeSerialPort::SetTimeouts(const PortTimeouts& timeouts)
{
    m_timeouts = timeouts;
    Note(Call::SetTimeouts);
    return true;
}

bool FakeSerialPort::SetEventMask(uint32_t mask)
{
    m_eventMask = mask;
    Note(Call::SetEventMask);
    return true;
}

bool FakeSerialPort::Purge()
{
    m_input.clear();
    Note(Call::Purge);
    return true;
}

bool FakeSerialPort::Drain()
{
    Note(Call::Drain);
    return true;
}

bool FakeSerialPort::ClearError(PortStatus& status)
{
    status.errors = 0;
    status.inputCount = m_input.size();
    return true;
}

bool FakeSerialPort::ReadByte(uint8_t& byte)
{
    if (m_input.empty())
        return false;
    byte = m_input.front();
    m_input.pop_front();
    Note(Call::ReadByte, byte);
    return true;
}

WriteResult FakeSerialPort::Write(std::span<const uint8_t> bytes)
{
    // A failing write uses up one count whatever its length, and neither records a byte nor runs
    // the responder.
    if (m_failCount > 0) {
        --m_failCount;
        return { m_failStatus, 0 };
    }
    for (const uint8_t b : bytes) {
        // Recorded before the responder runs, so whatever the responder triggers is logged after
        // the byte it answers.
        Note(Call::Write, b);
        if (m_responder)
            m_responder(*this, b, m_settings.parity);
    }
    return { WriteStatus::Done, bytes.size() };
}

void FakeSerialPort::QueueInput(std::span<const uint8_t> bytes)
{
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
}

void FakeSerialPort::QueueInput(std::initializer_list<uint8_t> bytes)
{
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
}

void FakeSerialPort::FailWrites(WriteStatus status, int count)
{
    m_failStatus = status;
    m_failCount = count;
}

std::vector<FakeSerialPort::Record> FakeSerialPort::Writes() const
{
    std::vector<Record> writes;
    for (const Record& r : m_records)
        if (r.call == Call::Write)
            writes.push_back(r);
    return writes;
}

std::vector<uint8_t> FakeSerialPort::WrittenBytes() const
{
    std::vector<uint8_t> bytes;
    for (const Record& r : m_records)
        if (r.call == Call::Write)
            bytes.push_back(r.byte);
    return bytes;
}

} // namespace serial
