#pragma once

// What the event poll of the sequenced-frame family does with a panel's answer frame: the events it
// reports, the acknowledgements it sends and the poll state it changes. Pure: the caller sends and
// fires what the verdict lists, in order.

#include "ProtocolSession.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qelcom::seq
{

struct PollAction {
    enum class Kind {
        Fire, // report an event
        Acknowledge, // send the acknowledgement byte ID + 0x50
        Resend, // send the poll request once more, without reading its answer
    };
    Kind kind = Kind::Fire;
    int eventType = 0;
    std::string device;
    int value = 0;

    bool operator==(const PollAction&) const = default;
};

struct PollVerdict {
    long result = 0; // 1 when the answer was handled
    std::vector<PollAction> actions;
};

inline constexpr const char* kNoDeviceText = "--------";
inline constexpr const char* kEmptyIsolatedText = "00000000";

// The answer frame as received (byte 0 the controller ID or ID + 0x10, byte 1 its length). A frame
// shorter than its dispatch needs counts as a time-out.
PollVerdict InterpretPollReply(std::span<const uint8_t> reply, int protocol, PollState& state);

// The controller-state value of a 0xB1 report, updating the latches.
int ControllerStateValue(uint8_t flags, PollState& state);

// Next poll counter value: 1 ... 255, then 1 again.
uint8_t NextPollCount(PollState& state);
// Next sequence byte: after 255 comes 0.
uint8_t NextSequence(PollState& state);

} // namespace qelcom::seq
