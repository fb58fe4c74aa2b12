/*
 * Converts port settings to and from their one-line text and works out the ninth bit of a
 * character. ParseSettingsText starts from a base and changes only the keys it finds, so text
 * written by SettingsText reads back as the same settings. Numbers are checked for form only, not
 * for whether a port supports them.
 */
#include "SerialTypes.h"

#include <bit>
#include <charconv>
#include <cstdio>

namespace serial
{

std::optional<Parity> ParityFromLetter(char letter)
{
    switch (letter) {
    case 'N':
    case 'n':
        return Parity::None;
    case 'O':
    case 'o':
        return Parity::Odd;
    case 'E':
    case 'e':
        return Parity::Even;
    case 'M':
    case 'm':
        return Parity::Mark;
    case 'S':
    case 's':
        return Parity::Space;
    default:
        return std::nullopt;
    }
}

char ParityLetter(Parity parity)
{
    switch (parity) {
    case Parity::Odd:
        return 'O';
    case Parity::Even:
        return 'E';
    case Parity::Mark:
        return 'M';
    case Parity::Space:
        return 'S';
    case Parity::None:
        break;
    }
    return 'N';
}

std::string SettingsText(const PortSettings& settings)
{
    // The longest text, with three 11-character numbers, has 59 characters, so it fits without
    // being cut.
    char text[96];
    std::snprintf(text, sizeof text, "baud=%d parity=%c data=%d stop=%d", settings.baud,
        ParityLetter(settings.parity), settings.dataBits, settings.stopBits);
    return text;
}

namespace
{

    bool ParseInt(std::string_view text, int& value)
    {
        if (text.empty())
            return false;
        const auto* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // The whole text must be used up: 2400 passes, while 2400x stops early at the x and an
        // overflowing number sets ec.
        return ec == std::errc() && ptr == end;
    }

} // namespace

std::optional<PortSettings> ParseSettingsText(std::string_view text, const PortSettings& base)
{
    PortSettings result = base;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        std::size_t end = text.find(' ', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view item = text.substr(pos, end - pos);
        // Leaves pos on the separating space, which the next round skips, so repeated spaces do no
        // harm.
        pos = end;
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = item.substr(0, eq);
        const std::string_view value = item.substr(eq + 1);
        if (key == "parity") {
            // Also refuses an empty value, so value[0] below exists.
            if (value.size() != 1)
                return std::nullopt;
            const auto parity = ParityFromLetter(value[0]);
            if (!parity)
                return std::nullopt;
            result.parity = *parity;
            continue;
        }
        int number = 0;
        if (!ParseInt(value, number))
            return std::nullopt;
        if (key == "baud")
            result.baud = number;
        else if (key == "data")
            result.dataBits = number;
        else if (key == "stop")
            result.stopBits = number;
        else
            return std::nullopt;
    }
    return result;
}

bool NinthBit(uint8_t byte, Parity parity)
{
    // The parity bit makes the total of ones even or odd: 0x07 has three ones, so Even gives 1 and
    // Odd gives 0.
    const bool oddOnes = (std::popcount(byte) % 2) != 0;
    switch (parity) {
    case Parity::Even:
        return oddOnes;
    case Parity::Odd:
        return !oddOnes;
    case Parity::Mark:
        return true;
    case Parity::Space:
    case Parity::None:
        break;
    }
    return false;
}

} // namespace serial
