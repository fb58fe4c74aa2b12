/*
 * Moves frames between two byte buffers and a serial port and turns the traffic into log lines.
 * After a successful Open the caller fills the send buffer and calls Send or SendAddressed, which
 * clear the receive buffer and pass the bytes through WriteOut; Receive then gathers the answer by
 * repeated ReadByte calls. Both directions queue their log lines in memory, and a flushing
 * LogOperation writes them to disk. Clock, port opener and local time are passed in, so pacing,
 * time-outs and log names follow whatever the caller supplies.
 */
#include "CSerialLink.h"

#include <algorithm>
#include <cstdio>

namespace qelcom
{

namespace
{

    constexpr const char* kLogSubfolder = "Log";
    constexpr std::size_t kLineRoom = 160;
    constexpr uint32_t kMsPerSecond = 1000;
    constexpr int kLogTerminatorNone = -1;
    constexpr int kByteMax = 255;
    constexpr std::size_t kUnderscoreLineLength = 74;
    constexpr const char* kHeaderPrefix = "             Sent Data<===";
    constexpr const char* kHeaderSuffix = "===>received Data";
    constexpr const char* kColumnLine = "C No. DEC HEX(Day)Time          C No. DEC HEX(Day)Time";
    constexpr const char* kReceivedIndent = "                                "; // 32 blanks

    std::tm SystemLocalTime()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        return local;
    }

} // namespace

// Only a reference to the clock is kept, so the clock must outlive the link.
CSerialLink::CSerialLink(timing::IClock& clock, serial::PortOpener opener, std::filesystem::path logFolder,
    LocalTimeSource localTime)
    : m_clock(clock)
    , m_opener(std::move(opener))
    , m_logFolder(std::move(logFolder))
    , m_localTime(localTime ? std::move(localTime) : LocalTimeSource(SystemLocalTime))
{
}

CSerialLink::~CSerialLink() = default;

// The old port is closed before anything can fail, so a failed Open leaves the link closed, with
// the new number already in m_com. The new port stays in a local until time-outs, event mask and
// settings are all accepted; m_port therefore never holds a half-configured port.
bool CSerialLink::Open(int com, int baud, char parity, int dataBits, int stopBits, uint32_t eventMask)
{
    m_com = com;
    m_port.reset();
    if (!m_opener)
        return false;
    const auto parityValue = serial::ParityFromLetter(parity);
    if (!parityValue)
        return false;
    std::unique_ptr<serial::SerialPort> port = m_opener(com);
    if (!port)
        return false;
    const serial::PortTimeouts timeouts { kPortTimeoutMs, kPortTimeoutMs, kPortTimeoutMs, kPortTimeoutMs,
        kPortTimeoutMs };
    const serial::PortSettings settings { baud, *parityValue, dataBits, stopBits };
    if (!port->SetTimeouts(timeouts) || !port->SetEventMask(eventMask) || !port->Configure(settings))
        return false; // the port closes with `port`
    port->Purge();
    m_port = std::move(port);
    return true;
}

bool CSerialLink::Close()
{
    if (!m_port)
        return false;
    m_port.reset();
    return true;
}

std::optional<serial::PortSettings> CSerialLink::Settings() const
{
    if (!m_port)
        return std::nullopt;
    return m_port->Settings();
}

bool CSerialLink::SetParams(int baud, char parity, int dataBits, int stopBits)
{
    const auto parityValue = serial::ParityFromLetter(parity);
    if (m_port && parityValue)
        m_port->Configure({ baud, *parityValue, dataBits, stopBits });
    return true;
}

std::string CSerialLink::TimeStamp() const
{
    const std::tm local = m_localTime();
    char text[32];
    // The fifth of a month at 14:03:09 gives "(05)14:03:09"; the callers append the milliseconds.
    std::strftime(text, sizeof text, "(%d)%H:%M:%S", &local);
    return text;
}

void CSerialLink::AddLogLine(std::string line)
{
    // Makes room before adding, so the queue never grows past its limit: with 65536 lines waiting,
    // the oldest goes, the loss count rises by one and the new line takes the free place.
    while (m_logLines.size() >= kMaxPendingLogLines) {
        m_logLines.pop_front();
        ++m_droppedLogLines;
    }
    m_logLines.push_back(std::move(line));
}

std::string CSerialLink::DroppedLinesMarker(std::size_t count)
{
    return "*** " + std::to_string(count) + " older lines lost: the log file could not be written ***";
}

bool CSerialLink::WriteOut()
{
    if (!m_port)
        return false;
    // Read from the port on each write, because SetParams can change the speed between two bytes
    // of a frame.
    const int baud = m_port->Settings().baud;
    const bool block = baud >= kBaudBlock;
    m_port->Purge();
    // Below the block speed the span covers just m_currentByte, which the caller must set before
    // each call.
    const std::span<const uint8_t> bytes
        = block ? std::span<const uint8_t>(m_send) : std::span<const uint8_t>(&m_currentByte, 1);
    const serial::WriteResult result = m_port->Write(bytes);
    // SendAddressed changes the parity soon after its first byte, so the output has to be gone by
    // then; a byte still queued could leave with the wrong parity.
    m_port->Drain();
    if (result.status != serial::WriteStatus::Done)
        return false;
    // Taken before the pause, so the logged milliseconds belong to the write itself: tick 123456
    // is logged as 456.
    const uint32_t tick = m_clock.TickCount();
    if (baud < kBaudNoPause)
        m_clock.Sleep(kBytePauseMs);
    // A log line describes a single byte, so block writes leave none. Lines are queued here even
    // with logging off; the next flush then discards them.
    if (!block) {
        char line[kLineRoom];
        const std::string stamp = TimeStamp();
        const unsigned ms = tick % kMsPerSecond;
        // On COM3 a first byte of 27 is logged as "3 000 027 1B", followed by the time. The number
        // starts at 0 for each frame and advances only for bytes that were written.
        if (result.written == 1) {
            std::snprintf(line, sizeof line, "%d %03d %03u %02X %s:%03u", m_com, m_sentCount,
                static_cast<unsigned>(m_currentByte), static_cast<unsigned>(m_currentByte), stamp.c_str(),
                ms);
            ++m_sentCount;
        } else {
            std::snprintf(line, sizeof line,
                "\nCOM%d %s:%03u ERROR WriteFile   Bytes Sent: %d; Message Length: %d\n", m_com,
                stamp.c_str(), ms, static_cast<int>(result.written), 1);
        }
        AddLogLine(line);
    }
    // A write can finish without error and still be short; that counts as a failure too, so the
    // loops in Send and SendAddressed stop.
    return result.written == bytes.size();
}

// Empties the receive buffer so that Receive judges only bytes that came after this send, and
// restarts the numbering in the log. Both send methods call it before their own checks, so old
// bytes are gone even when the send fails.
void CSerialLink::ResetForSend()
{
    m_received.clear();
    m_receivedCount = 0;
    m_sentCount = 0;
}

bool CSerialLink::Send()
{
    ResetForSend();
    if (!m_port)
        return false;
    // In this case WriteOut takes the whole buffer; calling it from the loop below would send the
    // complete frame once for every byte.
    if (m_port->Settings().baud >= kBaudBlock)
        return WriteOut();
    for (const uint8_t b : m_send) {
        m_currentByte = b;
        if (!WriteOut())
            return false;
    }
    return true;
}

bool CSerialLink::SendAddressed()
{
    ResetForSend();
    if (!m_port || m_send.empty())
        return false;
    // Mark parity sends the parity bit as 1 and Space as 0 whatever the data, which sets the first
    // byte apart from the rest. The speed becomes 2400 baud regardless of how the port was opened,
    // and it is not restored afterwards.
    SetParams(kBaudSlow, kParityMark, kDataBits, kStopBits);
    m_currentByte = m_send[0];
    if (!WriteOut())
        return false;
    m_clock.Sleep(kAddressPauseMs);
    if (m_send.size() == 1)
        return true;
    SetParams(kBaudSlow, kParitySpace, kDataBits, kStopBits);
    for (std::size_t i = 1; i < m_send.size(); ++i) {
        m_currentByte = m_send[i];
        if (!WriteOut())
            return false;
    }
    return true;
}

bool CSerialLink::ReadByte()
{
    if (!m_port)
        return false;
    serial::PortStatus status;
    // Asking for the number of waiting bytes first keeps the read from blocking until the port's
    // own time-out when nothing has arrived.
    if (!m_port->ClearError(status) || status.inputCount == 0)
        return false;
    uint8_t byte = 0;
    if (!m_port->ReadByte(byte))
        return false;
    m_received.push_back(byte);
    // m_receivedCount only numbers log lines and stands still while logging is off; the size of
    // m_received is the true count.
    if (m_logging) {
        char line[kLineRoom];
        std::snprintf(line, sizeof line, "%s%d %03d %03d %02X %s:%03u", kReceivedIndent, m_com,
            m_receivedCount, static_cast<int>(byte), static_cast<unsigned>(byte), TimeStamp().c_str(),
            static_cast<unsigned>(m_clock.TickCount() % kMsPerSecond));
        AddLogLine(line);
        ++m_receivedCount;
    }
    return true;
}

// Each round reads first, then tests for completion and only then the time, so a byte already
// waiting can complete a reply even with a time-out of 0. The buffer is not cleared here, and
// count means its total size: after a call for 3 bytes, fetching 5 more takes a count of 8.
bool CSerialLink::Receive(std::size_t count, uint32_t timeoutMs, int terminator)
{
    const uint32_t start = m_clock.TickCount();
    const bool useTerminator = terminator >= 0 && terminator <= kByteMax;
    for (;;) {
        const bool took = ReadByte();
        if (useTerminator) {
            if (!m_received.empty() && m_received.back() == static_cast<uint8_t>(terminator))
                return true;
        } else if (m_received.size() >= count) {
            return true;
        }
        const uint32_t elapsed = timing::TicksSince(start, m_clock.TickCount());
        if (elapsed > timeoutMs)
            return false;
        // After a byte was taken the loop looks again at once, as more may be queued. The
        // subtraction cannot wrap, because elapsed is at most timeoutMs here; when both are 500
        // the rest is 0 and is raised to a wait of 1 ms.
        if (!took)
            WaitForReply(std::max<uint32_t>(timeoutMs - elapsed, 1));
    }
}

void CSerialLink::WaitForReply(uint32_t remainingMs)
{
    // On a real clock the port wakes the wait as soon as a byte arrives; a test clock moves on only
    // by sleeping, and a port that cannot block is looked at again after a short pause.
    if (m_clock.IsRealTime() && m_port && m_port->WaitForInput(remainingMs))
        return;
    m_clock.Sleep(kReceivePollMs);
}

std::filesystem::path CSerialLink::LogFilePath() const
{
    const std::tm local = m_localTime();
    // tm_mon counts from 0, so March gives DataStream_3.txt. The name carries no year, and since
    // the file is appended to, the same month of a later year continues it.
    return m_logFolder / kLogSubfolder / ("DataStream_" + std::to_string(local.tm_mon + 1) + ".txt");
}

void CSerialLink::LogOperation(std::string_view name, bool flush)
{
    if (!flush) {
        AddLogLine(kHeaderPrefix + std::string(name) + kHeaderSuffix);
        AddLogLine(kColumnLine);
        return;
    }
    // Clearing the loss count together with the lines keeps a later flush from reporting losses
    // that belong to discarded traffic.
    if (!m_logging) {
        m_logLines.clear();
        m_droppedLogLines = 0;
        return;
    }
    // Queued before the file is opened, so that after a failed flush the line still marks where
    // this operation ended.
    AddLogLine(std::string(kUnderscoreLineLength, '_'));
    // Binary append keeps the "\r\n" written below unchanged. The Log folder is not created here;
    // while it is missing, opening fails and the lines stay queued.
    std::FILE* file = std::fopen(LogFilePath().c_str(), "ab");
    if (file == nullptr)
        return; // kept for the next flush that succeeds
    bool ok = true;
    if (m_droppedLogLines > 0) {
        const std::string marker = DroppedLinesMarker(m_droppedLogLines);
        ok = std::fputs("\r\n", file) >= 0
            && std::fwrite(marker.data(), 1, marker.size(), file) == marker.size();
    }
    for (const std::string& line : m_logLines) {
        ok = ok && std::fputs("\r\n", file) >= 0
            && std::fwrite(line.data(), 1, line.size(), file) == line.size();
    }
    // fclose writes out what is still buffered, so its result counts as well. It stands first in
    // the condition so that an earlier failure cannot skip the closing. Any failure keeps the
    // whole queue for the next flush.
    ok = (std::fclose(file) == 0) && ok;
    if (ok) {
        m_logLines.clear();
        m_droppedLogLines = 0;
    }
}

} // namespace qelcom
