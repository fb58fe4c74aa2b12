#pragma once

// Decoders of the panel's data frames answering an upload request. Each takes the reply as received
// (byte 0 the address, byte 1 its length) and fills its output only when every byte it reads lies
// inside the reply; false means a wrong reply. Texts are GBK.

#include "FamilyProcedures.h"

#include <cstdint>
#include <span>
#include <string>

namespace qelcom::seq
{

bool DecodeSystemData(std::span<const uint8_t> reply, SystemData& out);
// Code 20: device text of bytes 5-8, property 9, description bytes 10-23 (panel characters).
bool DecodeDevice20(std::span<const uint8_t> reply, DeviceDefinition& out);
// Code 25: device text "%03d%03d%02d" of bytes 5, 4, 6, property 7, description bytes 8-39 as they are.
bool DecodeDevice25(std::span<const uint8_t> reply, DeviceDefinition& out);
bool DecodeMultiKz(std::span<const uint8_t> reply, MultiKzPoint& out);
bool DecodeManualKey(std::span<const uint8_t> reply, int protocol, std::string& keyText);
// Code 20: device text of bytes 4-7, description bytes 9-22 (panel characters).
bool DecodeStation20(std::span<const uint8_t> reply, TextPair& out);
// Code 25: description bytes 4-11 as they are.
bool DecodeStation25(std::span<const uint8_t> reply, std::string& description);
// Bytes 4 up to the byte before the sum.
bool DecodeZone(std::span<const uint8_t> reply, std::string& description);
// "%02X%02X%02X%02d" of bytes 4-7.
bool DecodeTelBroad(std::span<const uint8_t> reply, std::string& device);

} // namespace qelcom::seq
