#pragma once

// Frames the host sends to a handshake-family panel and the replies it reads back. Builders return
// complete, zero-filled frames; parsers check each reply (length, sum and end byte, tag, echoed fields)
// through a bounds-checked reader and answer a result code. No I/O.

#include "FamilyProcedures.h"
#include "HsCodec.h"
#include "HsFormula.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qelcom::hs
{

using Frame = std::vector<uint8_t>;

// Writes Sum(2..last) at last+1 and the terminator at last+2 of a frame sized for them.
void SealFrame(Frame& frame);

Frame StateFrame(const CodeTraits& traits, std::string_view device, uint8_t state);
// The state byte that goes out: 0 as 1, 1 as 0, 2 as 5, 3 as 6, 4 and above as themselves.
uint8_t WireState(uint8_t state);
Frame ControllerStateFrame(uint8_t canAuto, uint8_t canManual, uint8_t canSpurt);
// True when 2000 + year, month, day, hour, minute and second 0 form a valid date and time.
bool ValidClock(uint8_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute);
Frame ClockFrame(const CodeTraits& traits, uint8_t year, uint8_t month, uint8_t day, uint8_t hour,
    uint8_t minute, int seconds);
Frame ClearControllerFrame();
Frame DelayFrame(uint8_t delay);

struct DeviceFrameArgs {
    uint8_t loop = 0;
    uint8_t address = 0;
    std::string_view device;
    std::string_view description;
    uint8_t prop = 0;
    uint8_t trayRoad = 0;
    uint8_t trayNo = 0;
    uint8_t trayCode = 0;
};
Frame DeviceFrame(const CodeTraits& traits, const DeviceFrameArgs& args);
Frame ManualKeyFrame(
    const CodeTraits& traits, uint8_t loop, uint8_t group, uint8_t key, std::string_view device);
Frame MultiKzFrame(const CodeTraits& traits, uint8_t loop, uint8_t group, uint8_t key, uint8_t prop,
    std::string_view device, std::string_view description);
Frame TelBroadFrame(const CodeTraits& traits, uint8_t loop, uint8_t group, uint8_t key,
    std::string_view device, bool broadcast);
Frame ZoneFrame(int16_t zone, std::string_view description);
Frame TitleFrame(std::string_view title);
// [0xC5][0xC5][kind][0xF0 when `first`][0xF2][bytes][0xF3][Sum(2..0xF3)][0xBB].
Frame FormulaFrame(uint8_t kind, bool first, std::span<const uint8_t> bytes);
// The clearing's empty formula "00000000=0000000000" with its mark byte.
Frame ClearingFrame(uint8_t kind, uint8_t mark);
Frame GlyphFrame(uint8_t zone, uint8_t position, std::span<const uint8_t, 32> glyph);
Frame Request(uint8_t id, uint8_t command, uint8_t p1, uint8_t p2);

// Formula requests: D [BCD(index / 100)][BCD(index mod 100)], F [0x00][BCD(index)].
std::array<uint8_t, 2> FormulaIndexBytesD(int index);
std::array<uint8_t, 2> FormulaIndexBytesF(int index);

enum class Ack { Accepted, Refused, Other };
Ack JudgeAck(std::span<const uint8_t> reply);

// Replies. Each answers 0 and fills `out`, or 5 and leaves `out` untouched.
std::size_t DefinitionReplyLength(const CodeTraits& traits);
long ParseDeviceReply(const CodeTraits& traits, std::span<const uint8_t> reply, uint8_t loopByte,
    uint8_t address, DeviceDefinition& out);
long ParseManualKeyReply(const CodeTraits& traits, std::span<const uint8_t> reply, uint8_t loop,
    uint8_t keyByte, std::string& out);
long ParseMultiKzReply(const CodeTraits& traits, std::span<const uint8_t> reply, uint8_t loop,
    uint8_t keyByte, MultiKzPoint& out);
long ParseTelBroadReply(const CodeTraits& traits, std::span<const uint8_t> reply, uint8_t loop,
    uint8_t keyByte, std::string& out);
long ParseZoneReply(const CodeTraits& traits, std::span<const uint8_t> reply, int16_t zone, std::string& out);
long ParseSystemData(const CodeTraits& traits, std::span<const uint8_t> reply, SystemData& out);
long ParseCurrentReply(int protocolCode, std::span<const uint8_t> reply, long& current);
// Formula replies: `reply` is everything received up to the end byte.
long ParseFormulaReplyD(std::span<const uint8_t> reply, uint8_t formulaType, std::array<uint8_t, 2> index,
    const RelationBytes& marks, std::string& out);
long ParseFormulaReplyF(
    std::span<const uint8_t> reply, uint8_t formulaType, std::array<uint8_t, 2> index, std::string& out);

} // namespace qelcom::hs
