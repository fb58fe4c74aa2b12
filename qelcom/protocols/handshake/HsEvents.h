#pragma once

// The records a handshake-family panel sends after the event-poll handshake, and the reports they
// give. Pure functions; the poll itself (waits, ACK and NAK) is HsPoll's.

#include "HsCodec.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qelcom::hs
{

enum class PollRecord { Nothing, Fault, Alarm, Analogue, ControllerStatus, ResetNotice, MuteNotice, Unknown };

// The kind of record the first three bytes announce.
PollRecord ClassifyPollRecord(std::span<const uint8_t> firstBytes);
// The whole length of a record of that kind (0 for Unknown).
std::size_t PollRecordLength(PollRecord kind);

// One report: what goes to AlarmEvent and, when toDialog, to the test dialog's line (which may carry
// another value: code 200 reports fault bits to AlarmEvent and the raw code to the dialog).
struct EventReport {
    int eventType = 0;
    std::string device;
    int value = 0; // AlarmEvent's value
    int dialogValue = 0; // the dialog line's value
    bool toDialog = true;

    bool operator==(const EventReport&) const = default;
};

// EventType codes of the handshake poll.
inline constexpr int kEventNone = 0;
inline constexpr int kEventNoAnswer = 1;
inline constexpr int kEventBadRecord = 2;
inline constexpr int kEventReset = 3;
inline constexpr int kEventControllerStatus = 4;
inline constexpr int kEventMute = 5;
inline constexpr int kEventAnalogue = 16;
inline constexpr int kEventIsolated = 512;

EventReport ControllerReport(int eventType, int value = 0);

// Fault- and alarm-family records (9 bytes, checked by the caller). `statusWord` is the controller
// status word; the power records replace its low 4 bits.
std::vector<EventReport> DecodeFaultRecord(
    const CodeTraits& traits, std::span<const uint8_t> record, int& statusWord);
std::vector<EventReport> DecodeAlarmRecord(
    const CodeTraits& traits, std::span<const uint8_t> record, int& statusWord);
// The analogue-value record (11 bytes); nothing when its check fails.
std::optional<EventReport> DecodeAnalogueRecord(int protocolCode, std::span<const uint8_t> record);
// The device text of an isolated-device record (15 bytes).
std::string IsolatedDeviceText(std::span<const uint8_t> record);
// The device text of a fault- or alarm-family record.
std::string RecordDeviceText(const CodeTraits& traits, std::span<const uint8_t> record);

} // namespace qelcom::hs
