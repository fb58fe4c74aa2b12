#pragma once

// Byte values, frame lengths and time-out factors of the sequenced-frame family (ProtocolCode 20, 25).

#include "PanelTextFields.h"

#include <cstddef>
#include <cstdint>

namespace qelcom::seq
{

inline constexpr int kCode20 = 20;
inline constexpr int kCode25 = 25;

// Frame positions.
inline constexpr std::size_t kAddressAt = 0;
inline constexpr std::size_t kLengthAt = 1;
inline constexpr std::size_t kSequenceAt = 2;
inline constexpr std::size_t kCommandAt = 3;
inline constexpr std::size_t kPayloadAt = 4;
// Address, length, sequence and sum: the least a frame with a sum can be.
inline constexpr std::size_t kFrameOverhead = 4;
inline constexpr std::size_t kMaxFrameLength = 255;

// Address byte offsets (added to the controller ID, low 8 bits).
inline constexpr uint8_t kUploadOffset = 0x20; // upload request; BCD(ID) + it: long poll
inline constexpr uint8_t kShortPollOffset = 0x30; // BCD(ID) + it: the one-byte short poll
inline constexpr uint8_t kAckOffset = 0x50; // acknowledgement, both ways
inline constexpr uint8_t kDataOffset = 0x10; // data frame answering an upload

// Command bytes.
inline constexpr uint8_t kCmdControl = 0xAA;
inline constexpr uint8_t kCmdControllerState = 0xB1;
inline constexpr uint8_t kCmdTitle = 0xD0;
inline constexpr uint8_t kCmdDownDevice = 0xD1;
inline constexpr uint8_t kCmdDownFormula = 0xD2;
inline constexpr uint8_t kCmdDownZone = 0xD3;
inline constexpr uint8_t kCmdSystemData = 0xD4;
inline constexpr uint8_t kCmdUpDevice = 0xD5;
inline constexpr uint8_t kCmdUpFormula = 0xD6;
inline constexpr uint8_t kCmdUpZone = 0xD7;
inline constexpr uint8_t kCmdDownManualKey = 0xD8;
inline constexpr uint8_t kCmdUpManualKey = 0xD9;
inline constexpr uint8_t kCmdDownStation = 0xDA; // repeater or network node
inline constexpr uint8_t kCmdUpStation = 0xDB;
inline constexpr uint8_t kCmdLongPoll = 0xDE;
inline constexpr uint8_t kCmdDownMultiKz = 0xE5;
inline constexpr uint8_t kCmdUpMultiKz = 0xE6;
inline constexpr uint8_t kCmdDownTelBroad = 0xE7;
inline constexpr uint8_t kCmdUpTelBroad = 0xE8;

// Byte 4 of the 0xAA control frames.
inline constexpr uint8_t kControlReset = 0x04;
inline constexpr uint8_t kControlMute20 = 0x61;
inline constexpr uint8_t kControlMute25 = 0x70;
inline constexpr uint8_t kControlClock = 0x08;
inline constexpr uint8_t kControlFiller = 0x55;

// Device-state commands for the state bytes 0-3; 4 and above go out as they are.
inline constexpr uint8_t kStateCommands[] = { 0x02, 0x03, 0x0B, 0x0A };

// Controller-state flags.
inline constexpr uint8_t kFlagAuto = 0x80;
inline constexpr uint8_t kFlagManual = 0x40;
inline constexpr uint8_t kFlagSpurt = 0x20;

// Zone frames.
inline constexpr uint8_t kZoneDownKind = 0x02;
inline constexpr uint8_t kZoneDownPart = 0x01;
inline constexpr uint8_t kZoneUpKind = 0x01;
// Clear-definitions frame of the second kind (code 25).
inline constexpr uint8_t kClearKind1Bytes[] = { 0x01, 0x02, 0x00 };

// Device definition (code 25) and system-data request.
inline constexpr uint8_t kDevice25Marker = 0x01;
inline constexpr uint8_t kSystemDataKind = 0x01;

// Repeater and node frames.
inline constexpr uint8_t kNodeOffset20 = 0x40;
inline constexpr uint8_t kNodeOffset25 = 10;
inline constexpr uint8_t kRepeaterMark20 = 0x40;
inline constexpr uint8_t kNodeMark20 = 0x39;

// Telephone and broadcast keys.
inline constexpr uint8_t kKindBroadcast = 0x0C;
inline constexpr uint8_t kKindTelephone = 0x0E;
// The largest value a byte of a frame can carry.
inline constexpr int kByteMax = 255;

// Manual-key binding kinds of code 25 and the type digits they stand for.
inline constexpr uint8_t kKeyKindZone = 1; // type "64"
inline constexpr uint8_t kKeyKindDevice = 2; // any other type; uploads as "00"
inline constexpr uint8_t kKeyKindSilence = 3; // type "54"
inline constexpr int kKeyTypeZone = 64;
inline constexpr int kKeyTypeSilence = 54;

// Field widths.
inline constexpr std::size_t kDeviceBytes = 4;
inline constexpr std::size_t kShortDeviceBytes = 3;
inline constexpr std::size_t kDeviceTextLength = 8;
inline constexpr std::size_t kPanelChars = fields::kPackedTextChars;
inline constexpr std::size_t kPanelTextBytes = 14; // 7 panel characters, 2 bytes each
inline constexpr std::size_t kDevice25DescriptionBytes = 34;
inline constexpr std::size_t kDevice25UploadDescriptionBytes = 32;
inline constexpr std::size_t kShortTextBytes = 8; // zones, repeaters and nodes of code 25
inline constexpr std::size_t kTitleBytes = 32;

// Linkage-equation code bytes.
inline constexpr uint8_t kEqRelation = 0xF4;
inline constexpr uint8_t kEqJoinX = 0xF6;
inline constexpr uint8_t kEqJoinPlus = 0xF7;
inline constexpr uint8_t kEqTokenG = 0x01;
inline constexpr uint8_t kEqWildcard = 0xAA;
inline constexpr uint8_t kEqEmptySlot = 0xFF;
// Upload request kinds.
inline constexpr uint8_t kUpFormulaNormal = 2;
inline constexpr uint8_t kUpFormulaOther = 1;
// Code bytes an equation frame can carry.
inline constexpr std::size_t kMaxEquationCodeBytes = kMaxFrameLength - 6;

// Event poll: byte 3 of the panel's answers and byte 4 (the event code) of its records.
inline constexpr uint8_t kPollNothingMore = 0xFF;
inline constexpr uint8_t kPollBeam = 0xE0;
inline constexpr uint8_t kRecordReset = 0x04;
inline constexpr uint8_t kRecordMute = 0x61;
inline constexpr uint8_t kRecordPlain = 0x31;
inline constexpr uint8_t kRecordAlarm = 0x15;
inline constexpr uint8_t kRecordSwitch = 0x22;
inline constexpr uint8_t kRecordRestore = 0x11;
inline constexpr uint8_t kRecordStart = 0x02;
inline constexpr uint8_t kRecordStop = 0x03;
inline constexpr uint8_t kRecordRestore2 = 0x20;
inline constexpr uint8_t kRecordLagStart = 0x23;
inline constexpr uint8_t kRecordLagStop = 0x24;
inline constexpr uint8_t kRecordFault = 0x21;
inline constexpr uint8_t kRecordIsolated = 0xDE;
inline constexpr uint8_t kRecordReleased = 0xDF;
inline constexpr uint8_t kRecordListEnd = 0xFF;
// An event record: bytes 3-8 summed into byte 9, then the frame's own sum.
inline constexpr std::size_t kRecordSumAt = 9;
inline constexpr std::size_t kRecordLength = 11;
inline constexpr std::size_t kBeamLastByte = 25;
inline constexpr std::size_t kPollMinLength = 6;
inline constexpr int kPollCounterMax = 255;
inline constexpr int kIsolatedRecordLast = 255;

// EventType codes of AlarmEvent.
inline constexpr int kEventOk = 0;
inline constexpr int kEventTimeout = 1;
inline constexpr int kEventRetryFault = 2;
inline constexpr int kEventControllerReset = 3;
inline constexpr int kEventControllerStatus = 4;
inline constexpr int kEventControllerMute = 5;
inline constexpr int kEventBeamInfo = 6;
inline constexpr int kEventBeamError = 7;
inline constexpr int kEventDeviceRestore = 8;
inline constexpr int kEventTimeLagStart = 14;
inline constexpr int kEventTimeLagStop = 15;
inline constexpr int kEventDeviceAlarm = 16;
inline constexpr int kEventDeviceStart = 32;
inline constexpr int kEventDeviceStop = 64;
inline constexpr int kEventDeviceSwitch = 128;
inline constexpr int kEventDeviceFault = 256;
inline constexpr int kEventDeviceIsolate = 512;
inline constexpr int kEventDeviceRelease = 1024;

// Controller-state report: flags and the latches of the poll state.
inline constexpr uint8_t kStateFlagA = 0x10;
inline constexpr uint8_t kStateFlagB = 0x08;
inline constexpr uint8_t kStateHighMask = 0xF0;
inline constexpr int kLatchA = 0x01;
inline constexpr int kLatchB = 0x02;

// Time-outs (multiples of the receive time-out T) and pauses.
inline constexpr uint32_t kFormulaMsPerByte = 15;
inline constexpr uint32_t kUpDevice25FailPauseMs = 100;

} // namespace qelcom::seq
