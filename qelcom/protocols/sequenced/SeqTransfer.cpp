/*
 * Runs one request and its reply over the session's link. Acknowledged accepts a single byte or a
 * short frame, while Upload insists on a data frame and copies it out. Both read in stages, first
 * byte, length byte, then the rest, with a time-out for each stage. The link's buffers are shared
 * by all calls on the session, so an exchange must finish before the next one starts.
 */
#include "SeqTransfer.h"

#include "FrameChecks.h"
#include "ResultCodes.h"
#include "SeqConstants.h"
#include "SeqEventPoll.h"
#include "SeqFrameCodec.h"

namespace qelcom::seq
{

namespace
{

    constexpr int kNoTerminator = -1;
    // Multiples of the receive time-out T.
    constexpr uint32_t kTwice = 2, kThrice = 3, kFourTimes = 4;
    constexpr std::size_t kFirstByte = 1;
    constexpr std::size_t kThroughLength = 2;

} // namespace

uint32_t SeqTransfer::T() const
{
    // A zero or negative setting becomes 0, since a negative value cast to unsigned would wait for
    // weeks.
    const int t = m_session.values.receiveTimeoutMs;
    return t > 0 ? static_cast<uint32_t>(t) : 0;
}

uint8_t SeqTransfer::NextSequence()
{
    return seq::NextSequence(m_session.poll);
}

bool SeqTransfer::Send(std::span<const uint8_t> frame)
{
    std::vector<uint8_t>& buffer = m_session.link.SendBuffer();
    buffer.assign(frame.begin(), frame.end());
    return m_session.link.SendAddressed();
}

bool SeqTransfer::WaitFor(std::size_t count, uint32_t timeoutMs)
{
    // The count is the total in the buffer, not the number of further bytes: asking for 2 after 1
    // waits for one more.
    return m_session.link.Receive(count, timeoutMs, kNoTerminator);
}

long SeqTransfer::Acknowledged(uint8_t id, std::span<const uint8_t> frame)
{
    if (!Send(frame))
        return kResultInternalError;
    if (!WaitFor(kFirstByte, T()))
        return kResultTimeout;
    const uint8_t first = Received()[kAddressAt];
    if (first == AckByte(id))
        return kResultSuccess;
    if (first != id)
        return kResultWrongReply;
    // The panel answers with a frame: a well-formed one is taken as acceptance.
    if (!WaitFor(kThroughLength, T()))
        return kResultTimeout;
    const std::size_t length = Received()[kLengthAt];
    if (!WaitFor(length, kTwice * T()))
        return kResultTimeout;
    // Has to precede the check below, where length - 2 would wrap around for a length of 0 or 1.
    if (length < kThroughLength)
        return kResultWrongReply;
    return CheckReply(Protocol(), Received().first(length), 0, length - 2) ? kResultSuccess
                                                                           : kResultWrongReply;
}

long SeqTransfer::Upload(
    uint8_t id, std::span<const uint8_t> request, const UploadRule& rule, std::vector<uint8_t>& reply)
{
    if (!Send(request))
        return kResultInternalError;
    // The pause applies only while the first or the length byte is missing; a time-out in the rest
    // of the frame returns at once.
    const auto earlyTimeout = [&] {
        if (rule.pauseAfterEarlyTimeoutMs > 0)
            m_session.link.Clock().Sleep(rule.pauseAfterEarlyTimeoutMs);
        return kResultTimeout;
    };
    if (!WaitFor(kFirstByte, rule.firstByteMs))
        return earlyTimeout();
    if (Received()[kAddressAt] != DataAddress(id))
        return kResultWrongReply;
    if (!WaitFor(kThroughLength, rule.lengthByteMs))
        return earlyTimeout();
    const std::size_t length = Received()[kLengthAt];
    // The wait can grow with the frame: at 15 ms per byte, a length of 40 allows 600 ms.
    const uint32_t restMs
        = rule.restMsPerByte > 0 ? rule.restMsPerByte * static_cast<uint32_t>(length) : rule.restMs;
    if (!WaitFor(length, restMs))
        return kResultTimeout;
    if (length < kFrameOverhead)
        return kResultWrongReply;
    const std::span<const uint8_t> frame = Received().first(length);
    if (rule.checkSum && !CheckReply(Protocol(), frame, 0, length - 2))
        return kResultWrongReply;
    // Copied because the frame is only a view into the link's receive buffer. On failure `reply`
    // keeps its former content.
    reply.assign(frame.begin(), frame.end());
    return kResultSuccess;
}

UploadRule SeqTransfer::ShortRule(bool checkSum) const
{
    return { T(), T(), kTwice * T(), 0, checkSum, 0 };
}

UploadRule SeqTransfer::LongRule() const
{
    return { kFourTimes * T(), kThrice * T(), kThrice * T(), 0, true, 0 };
}

UploadRule SeqTransfer::Device25Rule() const
{
    return { kTwice * T(), kTwice * T(), kThrice * T(), 0, true, kUpDevice25FailPauseMs };
}

UploadRule SeqTransfer::FormulaRule() const
{
    return { T(), kTwice * T(), 0, kFormulaMsPerByte, true, 0 };
}

} // namespace qelcom::seq
