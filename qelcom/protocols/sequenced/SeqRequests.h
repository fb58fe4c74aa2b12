#pragma once

// The request frames of the sequenced-frame family, one builder per request. Each gives the whole
// frame (zero-filled, with its sum) for a controller ID and a sequence byte. Texts are GBK; values
// wider than their byte go out as their low 8 bits.

#include "WireCodec.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qelcom::seq
{

using Frame = std::vector<uint8_t>;

Frame BuildReset(uint8_t id, uint8_t sequence);
Frame BuildMute(uint8_t id, uint8_t sequence, int protocol);
Frame BuildClock(uint8_t id, uint8_t sequence, int month, int day, int hour, int minute);
Frame BuildControllerState(
    uint8_t id, uint8_t sequence, uint8_t canAuto, uint8_t canManual, uint8_t canSpurt);
Frame BuildDeviceState(uint8_t id, uint8_t sequence, int protocol, std::string_view device, uint8_t state);
Frame BuildSystemDataRequest(uint8_t id, uint8_t sequence);

Frame BuildDownDevice20(uint8_t id, uint8_t sequence, uint8_t loop, uint8_t address, std::string_view device,
    std::string_view description, uint8_t prop);
Frame BuildDownDevice25(uint8_t id, uint8_t sequence, uint8_t loop, uint8_t address, std::string_view device,
    std::string_view description, uint8_t prop);
Frame BuildUpDevice(uint8_t id, uint8_t sequence, uint8_t loop, uint8_t address);

Frame BuildDownMultiKz(uint8_t id, uint8_t sequence, uint8_t key, uint8_t prop, std::string_view device,
    std::string_view description);
Frame BuildUpMultiKz(uint8_t id, uint8_t sequence, uint8_t key);

Frame BuildDownManualKey(uint8_t id, uint8_t sequence, int protocol, uint8_t key, std::string_view keyText);
Frame BuildUpManualKey(uint8_t id, uint8_t sequence, uint8_t key);

// Repeaters and network nodes: `station` is byte 4 (the address; for a node + 0x40 with code 20 and
// + 10 with code 25).
uint8_t StationByte(int protocol, uint8_t address, bool node);
Frame BuildDownStation20(uint8_t id, uint8_t sequence, uint8_t address, bool node, std::string_view device,
    std::string_view description);
Frame BuildDownStation25(
    uint8_t id, uint8_t sequence, uint8_t address, bool node, std::string_view description);
Frame BuildUpStation(uint8_t id, uint8_t sequence, uint8_t station);

Frame BuildDownZone(uint8_t id, uint8_t sequence, int zone, std::string_view description);
Frame BuildUpZone(uint8_t id, uint8_t sequence, int zone);

// (key group - 1) * 90 + key address, 8 bits.
uint8_t TelBroadPosition(int keyGroup, int keyAddress);
// Checked before a frame is built: the key position of a telephone or broadcast key, the node byte
// (address + 0x40 or + 10), a zone or equation number.
using wire::FitsByte;
using wire::TelBroadPositionValue;
int StationValue(int protocol, uint8_t address, bool node);
Frame BuildDownTelBroad(uint8_t id, uint8_t sequence, uint8_t keyGroup, uint8_t keyAddress,
    std::string_view device, uint8_t kind);
Frame BuildUpTelBroad(uint8_t id, uint8_t sequence, uint8_t keyGroup, uint8_t keyAddress);

Frame BuildTitle(uint8_t id, uint8_t sequence, std::string_view title);
Frame BuildClearKind1(uint8_t id, uint8_t sequence);

// 1 + 2 when the equation type is non-zero + 1 when the formula type is non-zero.
uint8_t FormulaKind(uint8_t equationType, uint8_t formulaType);
Frame BuildDownFormula(uint8_t id, uint8_t sequence, uint8_t kind, const std::vector<uint8_t>& codeBytes);
Frame BuildUpFormula(uint8_t id, uint8_t sequence, uint8_t formulaType, int index);

Frame BuildLongPoll(uint8_t id, uint8_t pollCount, int isolatedRecord);

} // namespace qelcom::seq
