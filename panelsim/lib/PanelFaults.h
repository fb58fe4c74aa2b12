#pragma once

// Faults a test switches on by name in the simulated panel.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace panelsim
{

enum class Fault {
    NoAnswer, // the request gets no reply
    BadChecksum, // the reply's sum byte is wrong
    Refusal, // the panel refuses the request
    Busy, // the panel reports itself busy
    AnswerOnlyRetry, // the first request gets no reply, the repeated one is answered
    HangUp, // the panel drops the line after its count of replies: nothing more is answered and every
            // later write of the far end fails at once (a panel that stops answering, without the wait)
};

// "no-answer", "bad-checksum", "refusal", "busy", "answer-only-retry", "hang-up".
std::optional<Fault> FaultFromName(std::string_view name);
const char* FaultName(Fault fault);

class PanelFaults
{
public:
    // The fault acts on the next `times` requests (0: on every request until cleared); no-answer,
    // bad-checksum, refusal and busy first let `after` requests they would have acted on go by
    // untouched (a fault in the middle of a transfer). HangUp instead lets `times` more replies
    // go out and drops the line right after the last (0: at the next request, which gets no reply).
    void Arm(Fault fault, int times = 1, int after = 0);
    void Clear();
    bool Armed(Fault fault) const;
    // True when the fault is armed; uses up one of its requests.
    bool Take(Fault fault);

    // Applies the reply faults to a reply frame before it goes out: false when no reply is to be sent
    // (no answer, or the first request of answer-only-retry); a bad checksum changes the byte at
    // sumIndex.
    bool ShapeReply(std::vector<uint8_t>& reply, std::optional<std::size_t> sumIndex);
    // True once after a hang-up: the line is to be dropped now.
    bool TakeLineDrop();

    // The line loses characters on their way to the panel, as a noisy line does: for each n given, the
    // n-th character arriving from now on (1-based). Replaces the losses set before; Clear forgets them.
    void LoseCharacters(std::vector<int> positions);
    // One character arrives: true when the line loses it (the panel never sees it).
    bool TakeLostCharacter();

    // The line garbles characters on their way to the panel: each arriving character is changed, with
    // the chance perTenThousand / 10000, into another value. The choices follow from `seed` alone, so a
    // seed garbles the same characters of the same traffic every time. 0 switches it off; Clear too.
    void GarbleCharacters(uint32_t seed, int perTenThousand);
    // One character arrives: the value the panel sees.
    uint8_t Garbled(uint8_t byte);
    // Characters garbled since GarbleCharacters.
    int GarbledCount() const { return m_garbled; }

private:
    struct State {
        int remaining = 0; // 0: unlimited
        int seen = 0; // requests met so far (answer-only-retry)
        int after = 0; // requests still to go by before the fault acts
    };
    std::map<Fault, State> m_armed;
    bool m_lineDropDue = false;
    std::vector<int> m_losses; // positions still to come, counted in m_arrived
    int m_arrived = 0;
    uint64_t m_garbleState = 0;
    int m_garbleRate = 0; // per ten thousand characters
    int m_garbled = 0;
};

} // namespace panelsim
