#pragma once

// The link procedure every handshake-family transfer shares, over the server's serial link: the
// handshake, a download frame and its acknowledgement, an upload request and its reply.

#include "HsFrames.h"
#include "ProtocolSession.h"

#include <cstdint>
#include <span>

namespace qelcom::hs
{

class HsLink
{
public:
    explicit HsLink(ProtocolSession& session)
        : m_session(session)
    {
    }

    // [address][command] at Mark, the echo within T / 4 compared with the opened controller's address,
    // [0x0F] at Mark, then the port at Space. 0, or 3 (after a 50 ms pause when no echo came).
    long Handshake(uint8_t address, uint8_t command);

    struct Outcome {
        long result = 0; // 0: the acknowledgement was read; else 3, 4 or 6
        Ack ack = Ack::Other;
    };
    // Handshake with the command, the frame at Space, 3 acknowledgement bytes within T.
    Outcome Download(uint8_t address, uint8_t command, const Frame& frame);
    // The frame at Space after a handshake, then its acknowledgement.
    Outcome SendFrameForAck(const Frame& frame);

    // Port at Mark, the request sent; 0, 3 or 4.
    long SendRequest(const Frame& request);
    // SendRequest, then `length` bytes within `timeoutMs`; 0, 3, 4 or 6.
    long Request(const Frame& request, std::size_t length, uint32_t timeoutMs);

    bool SwitchToMark();
    bool SwitchToSpace();
    // Sends one byte at the current parity; false when the write failed.
    bool SendByte(uint8_t byte);
    bool Receive(std::size_t count, uint32_t timeoutMs, int terminator = -1);
    void Pause(uint32_t ms);

    std::span<const uint8_t> Reply() const { return m_session.link.ReceiveBuffer(); }
    // The receive time-out T.
    uint32_t T() const;
    uint8_t OpenedAddress() const { return m_session.values.controller; }
    int Code() const { return m_session.values.protocol; }
    ProtocolSession& Session() { return m_session; }

    static constexpr uint32_t kNoEchoPauseMs = 50;

private:
    bool SendFrame(const Frame& frame);

    ProtocolSession& m_session;
};

} // namespace qelcom::hs
