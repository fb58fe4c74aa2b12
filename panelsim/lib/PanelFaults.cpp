/*
 * Holds the faults a test or the command line arms and applies them to the panel's traffic.
 * Incoming characters can be lost or garbled, and ShapeReply decides whether a finished reply goes
 * out and with which checksum. Armed faults share one map of counters, used up through Take,
 * except that hang-up keeps its own count and leaves a line drop for TakeLineDrop to collect.
 */
#include "PanelFaults.h"

#include <algorithm>

namespace panelsim
{

namespace
{

    struct NamedFault {
        const char* name;
        Fault fault;
    };

    constexpr NamedFault kNames[] = {
        { "no-answer", Fault::NoAnswer },
        { "bad-checksum", Fault::BadChecksum },
        { "refusal", Fault::Refusal },
        { "busy", Fault::Busy },
        { "answer-only-retry", Fault::AnswerOnlyRetry },
        { "hang-up", Fault::HangUp },
    };

    constexpr uint8_t kSumDisturbance = 0x01;
    constexpr int kRateScale = 10000;
    constexpr int kByteValues = 256;

    // splitmix64: a small generator whose sequence is the same on every platform and library.
    uint64_t NextRandom(uint64_t& state)
    {
        state += 0x9E3779B97F4A7C15ULL;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

} // namespace

std::optional<Fault> FaultFromName(std::string_view name)
{
    for (const NamedFault& n : kNames)
        if (name == n.name)
            return n.fault;
    return std::nullopt;
}

const char* FaultName(Fault fault)
{
    for (const NamedFault& n : kNames)
        if (n.fault == fault)
            return n.name;
    return "";
}

void PanelFaults::Arm(Fault fault, int times, int after)
{
    // Arming a fault again replaces its counters, so a count already running starts over.
    m_armed[fault] = State { times, 0, after };
}

void PanelFaults::Clear()
{
    m_armed.clear();
    m_lineDropDue = false;
    m_losses.clear();
    m_garbleRate = 0;
}

void PanelFaults::GarbleCharacters(uint32_t seed, int perTenThousand)
{
    m_garbleState = seed;
    m_garbleRate = std::clamp(perTenThousand, 0, kRateScale);
    m_garbled = 0;
}

uint8_t PanelFaults::Garbled(uint8_t byte)
{
    if (m_garbleRate == 0)
        return byte;
    // The draw lies in 0 to 9999, so a rate of 250 garbles on draws 0 to 249. The second draw is
    // made only for a garbled character.
    if (static_cast<int>(NextRandom(m_garbleState) % kRateScale) >= m_garbleRate)
        return byte;
    // Another value: the character plus 1..255, so it never arrives unchanged.
    ++m_garbled;
    const auto shift = static_cast<uint8_t>(1 + NextRandom(m_garbleState) % (kByteValues - 1));
    return static_cast<uint8_t>(byte + shift);
}

bool PanelFaults::TakeLineDrop()
{
    const bool due = m_lineDropDue;
    // Reading clears the flag, so one hang-up gives one drop.
    m_lineDropDue = false;
    return due;
}

void PanelFaults::LoseCharacters(std::vector<int> positions)
{
    m_losses = std::move(positions);
    m_arrived = 0;
}

bool PanelFaults::TakeLostCharacter()
{
    if (m_losses.empty())
        return false;
    // Positions count from 1 since LoseCharacters: { 1, 3 } loses the first and third characters.
    // Counting stops once the list is empty.
    ++m_arrived;
    const auto lost = std::find(m_losses.begin(), m_losses.end(), m_arrived);
    if (lost == m_losses.end())
        return false;
    m_losses.erase(lost);
    return true;
}

bool PanelFaults::Armed(Fault fault) const
{
    return m_armed.count(fault) != 0;
}

bool PanelFaults::Take(Fault fault)
{
    auto it = m_armed.find(fault);
    if (it == m_armed.end())
        return false;
    if (it->second.after > 0) {
        --it->second.after;
        return false;
    }
    // A count that starts at 0 skips the decrement and so never runs out.
    if (it->second.remaining > 0 && --it->second.remaining == 0)
        m_armed.erase(it);
    return true;
}

// False means send nothing. The order matters: a reply held back by an earlier fault does not use
// up a later one.
bool PanelFaults::ShapeReply(std::vector<uint8_t>& reply, std::optional<std::size_t> sumIndex)
{
    auto hangUp = m_armed.find(Fault::HangUp);
    if (hangUp != m_armed.end()) {
        // The last reply allowed still goes out, and the line drops right after it (none allowed: this
        // request gets no reply).
        const int allowed = hangUp->second.remaining;
        // With 2 replies allowed, the first passes at seen 1; at seen 2 the fault is removed, the
        // drop falls due and that reply may still go out.
        const int replies = ++hangUp->second.seen;
        if (replies >= allowed) {
            m_armed.erase(hangUp);
            m_lineDropDue = true;
            if (allowed == 0)
                return false;
        }
    }
    if (Take(Fault::NoAnswer))
        return false;
    auto retry = m_armed.find(Fault::AnswerOnlyRetry);
    if (retry != m_armed.end()) {
        // Odd-numbered requests go unanswered, their repetitions are answered.
        const bool first = (retry->second.seen++ % 2) == 0;
        if (first)
            return false;
        // Only answered repetitions use up the count: armed for 2, requests 1 and 3 stay silent, 2
        // and 4 are answered, and the fault then ends.
        Take(Fault::AnswerOnlyRetry);
    }
    // Take comes last, so a reply without a checksum in range leaves the fault armed for a later
    // one.
    if (sumIndex && *sumIndex < reply.size() && Take(Fault::BadChecksum))
        reply[*sumIndex] = static_cast<uint8_t>(reply[*sumIndex] + kSumDisturbance);
    return true;
}

} // namespace panelsim
