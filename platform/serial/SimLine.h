#pragma once

// The simulated line: a Unix-domain stream socket on which every character travels as two bytes,
// the data byte and then a flags byte.

#include "SerialTypes.h"

#include <array>
#include <cstdint>

namespace serial
{

inline constexpr uint8_t kSimFlagNinthBit = 0x01; // the ninth bit as sent (Mark 1, Space 0, parity bit)
inline constexpr uint8_t kSimFlagNoParity = 0x02; // the sending port has no parity bit
inline constexpr std::size_t kSimCharSize = 2;

struct SimChar {
    uint8_t data = 0;
    uint8_t flags = 0;

    bool ninthBit() const { return (flags & kSimFlagNinthBit) != 0; }
    bool noParity() const { return (flags & kSimFlagNoParity) != 0; }
    // The parity the flags show: Mark for a set ninth bit, Space for a clear one, None without one.
    Parity parity() const;

    bool operator==(const SimChar&) const = default;
};

// The line form of a byte sent with the given parity.
SimChar EncodeSimChar(uint8_t byte, Parity parity);
std::array<uint8_t, kSimCharSize> SimCharBytes(const SimChar& c);

} // namespace serial
