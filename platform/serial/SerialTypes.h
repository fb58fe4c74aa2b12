#pragma once

// Settings, time-outs and status of a serial port, in the terms the communication server uses
// ("baud=2400 parity=M data=8 stop=1").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace serial
{

enum class Parity { None, Odd, Even, Mark, Space };

struct PortSettings {
    int baud = 2400;
    Parity parity = Parity::None;
    int dataBits = 8;
    int stopBits = 1;

    bool operator==(const PortSettings&) const = default;
};

// The five time-outs of a port, in milliseconds.
struct PortTimeouts {
    uint32_t readInterval = 0;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    uint32_t writeTotalMultiplier = 0;
    uint32_t writeTotalConstant = 0;
};

// Error bits and the number of received bytes waiting to be read.
struct PortStatus {
    uint32_t errors = 0;
    std::size_t inputCount = 0;
};

enum class WriteStatus {
    Done, // the call returned; `written` says how many bytes went out
    Pending, // the write could not complete now (counts as zero bytes)
    Failed, // the call failed
};

struct WriteResult {
    WriteStatus status = WriteStatus::Failed;
    std::size_t written = 0;
};

// Event mask bit: a character was received.
inline constexpr uint32_t kEventReceivedChar = 0x0001;

// The parity letter of a settings text: N, O, E, M, S (either case). Other letters give nothing.
std::optional<Parity> ParityFromLetter(char letter);
char ParityLetter(Parity parity);

// "baud=%d parity=%c data=%d stop=%d".
std::string SettingsText(const PortSettings& settings);

// Reads a settings text in the form SettingsText writes (keys in any order, each optional; a missing
// key keeps the value of `base`). Answers nothing for an unknown key, a bad number or parity letter.
std::optional<PortSettings> ParseSettingsText(std::string_view text, const PortSettings& base);

// The ninth bit a character carries on the line: the parity bit for Even/Odd, 1 for Mark, 0 for Space
// and for no parity.
bool NinthBit(uint8_t byte, Parity parity);

} // namespace serial
