#pragma once

// One batch transfer with a 38400-baud panel over the serial link: the download of a cache's changed
// entries in five acknowledged sections, and the upload of the panel's header, definitions and event
// records in nine sections requested block by block. Neither asks the user anything nor retries; the
// result is a result code.

#include "CDefinitionCache.h"
#include "CSerialLink.h"
#include "TransferProgress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qelcom
{

class BatchTransfer
{
public:
    // Pause after a failed upload section, so that its text can be read.
    static constexpr uint32_t kFailurePauseMs = 2000;
    // The only protocol code whose upload carries the manual-key index section.
    static constexpr int kProtocolWithKeyIndex = 193;

    // timeoutMs: the receive time-out T of the control object.
    BatchTransfer(CSerialLink& link, int timeoutMs, int protocolCode, TransferProgress& progress);

    long Download(CDefinitionCache& cache);
    long Upload(CDefinitionCache& cache);

    // The telephone/broadcast records a download had the panel acknowledge, in the order sent (none
    // when the panel did not take the section).
    const std::vector<std::vector<uint8_t>>& SentTelBroadRecords() const { return m_sentTelBroad; }
    // The telephone/broadcast records an upload read, as they came.
    const std::vector<std::vector<uint8_t>>& ReadTelBroadRecords() const { return m_readTelBroad; }
    // Whether the upload's header announced a telephone/broadcast section (only its 190-byte form does).
    bool TelBroadCarried() const { return m_telBroadCarried; }

private:
    struct UploadSection;

    // Sends the bytes as one block; false when the write failed.
    bool SendBytes(const std::vector<uint8_t>& bytes);
    // Waits for one byte within the time; the result code when it is missing or not `expected`.
    long ExpectAck(uint32_t waitMs, uint8_t expected);
    // Waits for one byte; nothing when none came.
    std::optional<uint8_t> ReadAck(uint32_t waitMs);
    // Sends one download record and waits for its acknowledgement.
    long SendRecord(const std::vector<uint8_t>& record, uint32_t waitMs, uint8_t expected);
    long UploadFailed(long code, const std::string& text);

    uint32_t T() const { return static_cast<uint32_t>(m_timeoutMs); }
    uint32_t HalfT() const { return static_cast<uint32_t>(m_timeoutMs / 2); }
    uint32_t TwoT() const { return static_cast<uint32_t>(m_timeoutMs) * 2; }

    CSerialLink& m_link;
    int m_timeoutMs;
    int m_protocol;
    TransferProgress& m_progress;
    std::vector<std::vector<uint8_t>> m_sentTelBroad;
    std::vector<std::vector<uint8_t>> m_readTelBroad;
    bool m_telBroadCarried = false;
};

} // namespace qelcom
