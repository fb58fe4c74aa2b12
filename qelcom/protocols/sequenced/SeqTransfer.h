#pragma once

// Sending a request of the sequenced-frame family and reading its reply by the family's rules, over
// the server's serial link. One request, one reply; nothing is repeated here.

#include "ProtocolSession.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qelcom::seq
{

// Waits of an upload, in milliseconds, and whether the reply's sum is tested.
struct UploadRule {
    uint32_t firstByteMs = 0;
    uint32_t lengthByteMs = 0;
    uint32_t restMs = 0; // unused when restMsPerByte is set
    uint32_t restMsPerByte = 0; // the rest's wait is this times the length byte
    bool checkSum = true;
    uint32_t pauseAfterEarlyTimeoutMs = 0; // after no first or length byte
};

class SeqTransfer
{
public:
    explicit SeqTransfer(ProtocolSession& session)
        : m_session(session)
    {
    }

    int Protocol() const { return m_session.values.protocol; }
    // The receive time-out T.
    uint32_t T() const;
    uint8_t NextSequence();

    // Puts the frame in the send buffer and sends it, first byte at Mark; false when a write failed.
    bool Send(std::span<const uint8_t> frame);
    // Waits until the receive buffer holds count bytes; false after timeoutMs.
    bool WaitFor(std::size_t count, uint32_t timeoutMs);
    std::span<const uint8_t> Received() const { return m_session.link.ReceiveBuffer(); }

    // Downloads and commands: sends the frame and takes the acknowledgement byte ID + 0x50, or a frame
    // from ID with a correct sum, as acceptance. 0, 4, 5 or 6.
    long Acknowledged(uint8_t id, std::span<const uint8_t> frame);
    // Uploads: sends the request and reads a data frame from ID + 0x10 by the rule. 0 with the reply
    // in `reply`, or 4, 5, 6.
    long Upload(
        uint8_t id, std::span<const uint8_t> request, const UploadRule& rule, std::vector<uint8_t>& reply);

    // The upload rules of the family.
    UploadRule ShortRule(bool checkSum) const; // T, T, 2T
    UploadRule LongRule() const; // 4T, 3T, 3T, sum tested
    UploadRule Device25Rule() const; // 2T, 2T, 3T, sum tested, 100 ms pause after an early time-out
    UploadRule FormulaRule() const; // T, 2T, 15 ms per byte, sum tested

    ProtocolSession& Session() { return m_session; }

private:
    ProtocolSession& m_session;
};

} // namespace qelcom::seq
