#pragma once

#include "ComPortOpener.h"
#include "IClock.h"
#include "SerialPort.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelcom
{

// The server's one serial link to a panel: opens the port with the settings of a protocol code,
// writes a frame byte by byte with the pacing the panels need (or in one write at 38400 baud), marks
// the first byte of a sequenced frame with Mark parity, collects the bytes that arrive, and keeps the
// data-stream log of both directions, appended to Log/DataStream_<month>.txt in the log folder.
//
// Every write is preceded by a purge of both queues. A write that fails stops the frame and is
// reported to the caller, never counted as sent.
class CSerialLink
{
public:
    using LocalTimeSource = std::function<std::tm()>;

    // Port settings of the panel lines.
    static constexpr int kBaudSlow = 2400;
    static constexpr int kBaudNoPause = 19200;
    static constexpr int kBaudBlock = 38400;
    static constexpr char kParityMark = 'M';
    static constexpr char kParitySpace = 'S';
    static constexpr char kParityNone = 'N';
    static constexpr int kDataBits = 8;
    static constexpr int kStopBits = 1;
    // Every one of the five port time-outs.
    static constexpr uint32_t kPortTimeoutMs = 1000;
    // Pause after each byte below 19200 baud, and after a sequenced frame's address byte.
    static constexpr uint32_t kBytePauseMs = 6;
    static constexpr uint32_t kAddressPauseMs = 4;
    // Pause between two looks at the port while waiting for a reply where the wait cannot block.
    static constexpr uint32_t kReceivePollMs = 1;
    // Lines kept while the log file cannot be written; the oldest go first, and the next write that
    // succeeds begins with a line that says how many were lost.
    static constexpr std::size_t kMaxPendingLogLines = 65536;

    // logFolder: the folder that holds Log/ (the program folder). The local time stamps the log lines
    // and names the month's file; by default the system's local time.
    CSerialLink(timing::IClock& clock, serial::PortOpener opener, std::filesystem::path logFolder,
        LocalTimeSource localTime = {});
    ~CSerialLink();

    CSerialLink(const CSerialLink&) = delete;
    CSerialLink& operator=(const CSerialLink&) = delete;

    // Opens port "COM<com>" with the settings; false when the port cannot be opened or configured.
    bool Open(int com, int baud, char parity, int dataBits, int stopBits, uint32_t eventMask);
    bool IsOpen() const { return m_port != nullptr; }
    // Closes the port; false when none was open.
    bool Close();

    // Changes the settings of the open port for the next byte; failures are ignored.
    bool SetParams(int baud, char parity, int dataBits, int stopBits);

    // Writes the send buffer (byte by byte below 38400 baud). False when a write failed; the bytes
    // after a failed one are not sent.
    bool Send();
    // Writes the send buffer with its first byte at Mark parity and the rest at Space parity (2400
    // baud); the port stays at Space. False on a failed write or an empty buffer.
    bool SendAddressed();
    // One write: the current byte, or the whole send buffer at 38400 baud. False when it failed.
    bool WriteOut();

    // Takes at most one arrived byte into the receive buffer; true when one was taken.
    bool ReadByte();
    // Waits for the next byte at most remainingMs, or one short pause where blocking is not possible.
    void WaitForReply(uint32_t remainingMs);

    // Waits for a reply: with a terminator in 0-255 until the last byte received equals it, else until
    // count bytes are in. False when more than timeoutMs pass first. While nothing arrives it blocks on
    // the port until a byte comes or the time is up (see WaitForReply).
    bool Receive(std::size_t count, uint32_t timeoutMs, int terminator);

    // flush false: adds the operation's header lines. flush true: with the log on, writes the collected
    // lines to the month's file (kept when the file cannot be opened); with the log off, drops them.
    void LogOperation(std::string_view name, bool flush);

    std::vector<uint8_t>& SendBuffer() { return m_send; }
    const std::vector<uint8_t>& SendBuffer() const { return m_send; }
    const std::vector<uint8_t>& ReceiveBuffer() const { return m_received; }
    void SetCurrentByte(uint8_t byte) { m_currentByte = byte; }

    bool Logging() const { return m_logging; }
    void SetLogging(bool on) { m_logging = on; }
    int ComNumber() const { return m_com; }
    // The settings of the open port; nothing while closed.
    std::optional<serial::PortSettings> Settings() const;
    const std::deque<std::string>& PendingLogLines() const { return m_logLines; }
    // Lines dropped since the last write that succeeded.
    std::size_t DroppedLogLines() const { return m_droppedLogLines; }
    // The line that stands for lines dropped while the file could not be written.
    static std::string DroppedLinesMarker(std::size_t count);
    // The file the next flush writes to.
    std::filesystem::path LogFilePath() const;
    const std::filesystem::path& LogFolder() const { return m_logFolder; }
    timing::IClock& Clock() { return m_clock; }

private:
    void AddLogLine(std::string line);
    std::string TimeStamp() const;
    void ResetForSend();

    timing::IClock& m_clock;
    serial::PortOpener m_opener;
    std::filesystem::path m_logFolder;
    LocalTimeSource m_localTime;
    std::unique_ptr<serial::SerialPort> m_port;
    int m_com = 0;
    uint8_t m_currentByte = 0;
    std::vector<uint8_t> m_send;
    std::vector<uint8_t> m_received;
    std::deque<std::string> m_logLines;
    std::size_t m_droppedLogLines = 0;
    bool m_logging = false;
    int m_receivedCount = 0;
    int m_sentCount = 0;
};

} // namespace qelcom
