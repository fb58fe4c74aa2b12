/*
 * Carries out downloads and uploads over the session's serial link. A download runs Handshake,
 * which ends with the port at Space, and then SendFrameForAck, which writes the frame and judges
 * the reply. An upload runs SendRequest, which leaves the port at Mark, followed by one timed
 * receive. Parity and both buffers belong to the shared link, so each step depends on the state
 * the previous one left.
 */
#include "HsLink.h"

#include "HsWire.h"
#include "ResultCodes.h"

namespace qelcom::hs
{

namespace
{
    constexpr uint32_t kEchoWaitDivisor = 4;
    constexpr std::size_t kEchoLength = 1;
} // namespace

uint32_t HsLink::T() const
{
    const int t = m_session.values.receiveTimeoutMs;
    // A zero or negative setting becomes 0; cast directly, -1 would turn into a wait of about 49
    // days.
    return t > 0 ? static_cast<uint32_t>(t) : 0;
}

bool HsLink::SwitchToMark()
{
    return m_session.link.SetParams(
        CSerialLink::kBaudSlow, CSerialLink::kParityMark, CSerialLink::kDataBits, CSerialLink::kStopBits);
}

bool HsLink::SwitchToSpace()
{
    return m_session.link.SetParams(
        CSerialLink::kBaudSlow, CSerialLink::kParitySpace, CSerialLink::kDataBits, CSerialLink::kStopBits);
}

bool HsLink::SendFrame(const Frame& frame)
{
    m_session.link.SendBuffer() = frame;
    return m_session.link.Send();
}

bool HsLink::SendByte(uint8_t byte)
{
    return SendFrame(Frame { byte });
}

bool HsLink::Receive(std::size_t count, uint32_t timeoutMs, int terminator)
{
    return m_session.link.Receive(count, timeoutMs, terminator);
}

void HsLink::Pause(uint32_t ms)
{
    m_session.link.Clock().Sleep(ms);
}

long HsLink::Handshake(uint8_t address, uint8_t command)
{
    if (!SwitchToMark())
        return kResultHandshakeFailed;
    if (!SendFrame(Frame { address, command }))
        return kResultHandshakeFailed;
    // With T at 2000 ms the echo gets 500 ms; the division truncates, so T below 4 gives a
    // time-out of 0.
    if (!Receive(kEchoLength, T() / kEchoWaitDivisor)) {
        Pause(kNoEchoPauseMs);
        return kResultHandshakeFailed;
    }
    // The echo is checked against the session's controller, not the address argument, even when
    // the two differ.
    if (Reply()[0] != OpenedAddress())
        return kResultHandshakeFailed;
    // A confirmation that could not be written leaves the panel without its handshake.
    if (!SendByte(kHandshakeConfirm))
        return kResultHandshakeFailed;
    if (!SwitchToSpace())
        return kResultHandshakeFailed;
    return kResultSuccess;
}

HsLink::Outcome HsLink::SendFrameForAck(const Frame& frame)
{
    if (!SendFrame(frame))
        return { kResultInternalError, Ack::Other };
    if (!Receive(kAckLength, T()))
        return { kResultTimeout, Ack::Other };
    // Result 0 means only that the three bytes arrived; a refusal also returns 0, so callers must
    // test ack as well.
    return { kResultSuccess, JudgeAck(Reply()) };
}

HsLink::Outcome HsLink::Download(uint8_t address, uint8_t command, const Frame& frame)
{
    if (Handshake(address, command) != kResultSuccess)
        return { kResultHandshakeFailed, Ack::Other };
    return SendFrameForAck(frame);
}

long HsLink::SendRequest(const Frame& request)
{
    if (!SwitchToMark())
        return kResultHandshakeFailed;
    if (!SendFrame(request))
        return kResultInternalError;
    return kResultSuccess;
}

long HsLink::Request(const Frame& request, std::size_t length, uint32_t timeoutMs)
{
    const long sent = SendRequest(request);
    if (sent != kResultSuccess)
        return sent;
    if (!Receive(length, timeoutMs))
        return kResultTimeout;
    return kResultSuccess;
}

} // namespace qelcom::hs
