#pragma once

// What the transfer procedures of every protocol family share with the control object: the serial
// link, the link values set by OpenQelCom, the receive time-out, the event-poll state, and the ways to
// raise an event and to end an operation.

#include "CSerialLink.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qelcom
{

struct LinkValues {
    static constexpr int kDefaultReceiveTimeoutMs = 1400;

    uint8_t com = 0;
    uint8_t controller = 0; // address given to OpenQelCom
    int protocol = 0; // ProtocolCode
    int iParam = 0;
    uint32_t language = 0; // bits 8-15 of iParam: 0 Chinese, 1 English
    bool portOpen = false;
    int receiveTimeoutMs = kDefaultReceiveTimeoutMs;
};

// State of the event polls of both wire families.
struct PollState {
    static constexpr int kFirstIsolatedRecordSeq = 1;
    // No event record seen since the port was opened: a value no sequence byte holds, so that the
    // first record is reported whatever its sequence.
    static constexpr int kNoEventSeen = -1;

    uint8_t sequence = 1; // sequence byte of the sequenced-frame family
    int shortPollMark = 0;
    int pollCounter = 0;
    int stateMarks = 0;
    int controllerStatus = 0;
    int lastEventNumber = kNoEventSeen; // last event of the sequenced-frame poll
    int isolatedRecordSeq = kFirstIsolatedRecordSeq;
    bool isolatedListMark = false; // handshake poll
    int isolatedRecordHs = 0;
};

struct ProtocolSession {
    using AlarmSink = std::function<void(
        uint8_t com, int controller, int eventType, const std::string& deviceGbk, int value)>;

    CSerialLink& link;
    LinkValues& values;
    PollState& poll;
    AlarmSink fireAlarmEvent;
    std::function<void()> endOperation;
};

} // namespace qelcom
