#pragma once

// Byte values, frame lengths and waits of the handshake family's wire protocol.

#include <cstddef>
#include <cstdint>

namespace qelcom::hs
{

// Handshake commands (sent at Mark after the address byte).
inline constexpr uint8_t kCmdEventPoll = 0x00;
inline constexpr uint8_t kCmdStateFrames = 0x0F; // device state, controller state, clear, delay
inline constexpr uint8_t kCmdMute = 0x1B;
inline constexpr uint8_t kCmdReset = 0x5F;
inline constexpr uint8_t kCmdGlyph = 0xA0;
inline constexpr uint8_t kCmdClock = 0xA3;
inline constexpr uint8_t kCmdFormula = 0xAA;
inline constexpr uint8_t kCmdTitle = 0xD0;
inline constexpr uint8_t kCmdDevice = 0xF5; // also zone descriptions
inline constexpr uint8_t kCmdManualKey = 0xF7;
inline constexpr uint8_t kCmdMultiKz = 0xF8;
inline constexpr uint8_t kCmdTelBroad = 0xF9;

// The byte that confirms a handshake after the panel's echo.
inline constexpr uint8_t kHandshakeConfirm = 0x0F;

// Upload request commands (4-byte requests at Mark, no handshake).
inline constexpr uint8_t kReqDevice = 0x15; // also zone descriptions
inline constexpr uint8_t kReqFormulaNormal = 0x16;
inline constexpr uint8_t kReqFormulaGas = 0x17;
inline constexpr uint8_t kReqIsolated = 0x18;
inline constexpr uint8_t kReqSystemData = 0x1A;
inline constexpr uint8_t kReqManualKey = 0x1C;
inline constexpr uint8_t kReqMultiKz = 0x28;
inline constexpr uint8_t kReqTelBroad = 0x30;
inline constexpr uint8_t kReqCurrent = 0x65;

// Frame headers.
inline constexpr uint8_t kHdrState0 = 0x0C;
inline constexpr uint8_t kHdrState1 = 0xCC;
inline constexpr uint8_t kHdrStateHigh = 0x09; // code 200, states above 5 (both bytes)
inline constexpr uint8_t kHdrControllerState = 0xCB; // both bytes
inline constexpr uint8_t kHdrClear0 = 0x0A;
inline constexpr uint8_t kHdrClear1 = 0xAA;
inline constexpr uint8_t kHdrDelay = 0xCE; // both bytes
inline constexpr uint8_t kHdrGlyph = 0xE5; // both bytes
inline constexpr uint8_t kHdrClock = 0xD5; // both bytes
inline constexpr uint8_t kHdrFormula = 0xC5; // both bytes
inline constexpr uint8_t kHdrDefinition = 0xA5; // both bytes: device, zone, keys, multi-line points

// Reply tags.
inline constexpr uint8_t kTagDevice = 0x47;
inline constexpr uint8_t kTagSystemData = 0x4C;
inline constexpr uint8_t kTagManualKey = 0x4E;
inline constexpr uint8_t kTagMultiKz = 0x5A;
inline constexpr uint8_t kTagTelBroad = 0x62;
inline constexpr uint8_t kTagCurrent = 0x65;

// Acknowledgement of a download frame: [0x00][0x00][0xBB] accepted, [0x00][0xFF][0xBB] refused.
inline constexpr std::size_t kAckLength = 3;
inline constexpr uint8_t kAckAccepted = 0x00;
inline constexpr uint8_t kAckRefused = 0xFF;

// Frame lengths.
inline constexpr std::size_t kShortDefinitionFrame = 29;
inline constexpr std::size_t kLongDefinitionFrame = 47;
inline constexpr std::size_t kShortDefinitionReply = 28;
inline constexpr std::size_t kLongDefinitionReply = 46;
inline constexpr std::size_t kStateFrame = 9;
inline constexpr std::size_t kSingleValueFrame = 5; // controller state, delay
inline constexpr std::size_t kClearControllerFrame = 3;
inline constexpr std::size_t kClockFrame = 10;
inline constexpr std::size_t kGlyphFrame = 38;
inline constexpr std::size_t kTitleFrame = 32;
inline constexpr std::size_t kSystemDataReply = 18;
inline constexpr std::size_t kCurrentReply = 7;
inline constexpr std::size_t kIsolatedReply = 15;
inline constexpr std::size_t kRequestLength = 4;

// Descriptions.
inline constexpr std::size_t kPackedSlots = 7;
inline constexpr std::size_t kPackedBytes = 14;
inline constexpr std::size_t kRawDescriptionBytes = 32;
inline constexpr uint8_t kBlank = 0x20;
inline constexpr uint8_t kGbBase = 0xA0;
// A GB2312 character: lead byte 0xA1-0xF7 (zones 1-87), trail byte 0xA1-0xFE (positions 1-94). The font
// file holds glyphs for these only; another double-byte character of the code page has none.
inline constexpr uint8_t kGbFirstLead = 0xA1;
inline constexpr uint8_t kGbLastLead = 0xF7;
inline constexpr uint8_t kGbFirstTrail = 0xA1;
inline constexpr uint8_t kGbLastTrail = 0xFE;

// Glyphs.
inline constexpr std::size_t kGlyphBytes = 32;
inline constexpr int kGbPositionsPerZone = 94;

// Formula frames.
inline constexpr uint8_t kFormulaKindNormal = 1;
inline constexpr uint8_t kFormulaKindGas = 2;
inline constexpr uint8_t kFormulaFirst = 0xF0; // before 0xF2 when nType is 0
inline constexpr uint8_t kFormulaStart = 0xF2;
inline constexpr uint8_t kFormulaEnd = 0xF3;
inline constexpr int kFormulaIndexMaxD = 9999;
inline constexpr int kFormulaIndexMaxF = 99;

// Loop byte of loop 0 under the long-frame codes.
inline constexpr uint8_t kLoopZeroLong = 0x99;
// Zone descriptions: the loop byte of the zone frame and of the zone request.
inline constexpr uint8_t kZoneFrameMark = 0x80;
inline constexpr uint8_t kZoneFrameType = 0x40;
inline constexpr uint8_t kZoneRequestMark = 0x97;
inline constexpr std::size_t kZoneReplyTextFirst = 11;
inline constexpr std::size_t kZoneReplyTextBytes = 8;

// Telephone and broadcast keys: the fixed device type byte and the frame's flag byte 9.
inline constexpr uint8_t kTelephoneType = 14;
inline constexpr uint8_t kBroadcastType = 12;

// Event poll.
inline constexpr uint8_t kPollAck = 0x1F;
inline constexpr uint8_t kPollNak = 0xFF;

// Device text used for controller-level events.
inline constexpr const char* kNoDeviceText = "--------";

} // namespace qelcom::hs
