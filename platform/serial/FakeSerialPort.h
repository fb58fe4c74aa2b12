#pragma once

#include "IClock.h"
#include "SerialPort.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace serial
{

// An in-process port for tests. It records every call in order (configure, purge, drain, write) with
// the byte, parity and baud rate in force and the clock's tick, keeps a queue of bytes for the reader
// to take, and can be told to fail writes. A responder, when set, runs after each written byte and may
// queue an answer, so a test can play the panel without threads or waits.
class FakeSerialPort final : public SerialPort
{
public:
    enum class Call { Configure, SetTimeouts, SetEventMask, Purge, Drain, Write, ReadByte };

    struct Record {
        Call call = Call::Write;
        uint8_t byte = 0; // Write: the byte (one record per byte)
        Parity parity = Parity::None;
        int baud = 0;
        uint32_t tick = 0;
    };

    using Responder = std::function<void(FakeSerialPort& port, uint8_t byte, Parity parity)>;

    // The clock stamps each record; it must outlive the port.
    explicit FakeSerialPort(const timing::IClock& clock);
    ~FakeSerialPort() override;

    bool Configure(const PortSettings& settings) override;
    PortSettings Settings() const override { return m_settings; }
    bool SetTimeouts(const PortTimeouts& timeouts) override;
    bool SetEventMask(uint32_t mask) override;
    bool Purge() override;
    bool Drain() override;
    bool ClearError(PortStatus& status) override;
    bool ReadByte(uint8_t& byte) override;
    WriteResult Write(std::span<const uint8_t> bytes) override;

    // Test side.
    void QueueInput(std::span<const uint8_t> bytes);
    void QueueInput(std::initializer_list<uint8_t> bytes);
    std::size_t PendingInput() const { return m_input.size(); }
    void SetResponder(Responder responder) { m_responder = std::move(responder); }
    // False once the port is gone: whoever set a responder and may outlive the port (the port's owner
    // can close it at any time) looks here before touching the port again.
    std::shared_ptr<const bool> Alive() const { return m_alive; }
    // The next `count` writes end as `status` with nothing written.
    void FailWrites(WriteStatus status, int count = 1);
    void FailConfigure(bool fail) { m_failConfigure = fail; }

    const std::vector<Record>& Records() const { return m_records; }
    std::vector<Record> Writes() const; // only the written bytes
    std::vector<uint8_t> WrittenBytes() const;
    const PortTimeouts& Timeouts() const { return m_timeouts; }
    uint32_t EventMask() const { return m_eventMask; }
    void ClearRecords() { m_records.clear(); }

private:
    void Note(Call call, uint8_t byte = 0);

    const timing::IClock& m_clock;
    PortSettings m_settings;
    PortTimeouts m_timeouts;
    uint32_t m_eventMask = 0;
    std::deque<uint8_t> m_input;
    std::vector<Record> m_records;
    Responder m_responder;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    WriteStatus m_failStatus = WriteStatus::Done;
    int m_failCount = 0;
    bool m_failConfigure = false;
};

} // namespace serial
