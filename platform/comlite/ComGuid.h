#pragma once

// GUID / CLSID / IID: 128-bit identifiers, their text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// comparison and hashing. Parsing is constexpr so that interfaces can declare their identifiers from
// the text form at compile time.

#include "ComTypes.h"

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace comlite
{

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4 {};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
    friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};

using CLSID = GUID;
using IID = GUID;

constexpr GUID GUID_NULL {};

namespace detail
{
    constexpr int HexDigitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Reads `digits` hex digits at `pos`; false when one is not a hex digit.
    constexpr bool ReadHex(std::string_view text, std::size_t pos, std::size_t digits, std::uint32_t& out)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const int d = HexDigitValue(text[pos + i]);
            if (d < 0)
                return false;
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        out = value;
        return true;
    }
} // namespace detail

// Length of the braced text form.
constexpr std::size_t kGuidTextLength = 38;

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits in either case, braces required).
// Any other text, including surrounding spaces, gives no value.
constexpr std::optional<GUID> ParseGuid(std::string_view text)
{
    if (text.size() != kGuidTextLength || text.front() != '{' || text.back() != '}')
        return std::nullopt;
    for (std::size_t dash : { 9u, 14u, 19u, 24u }) {
        if (text[dash] != '-')
            return std::nullopt;
    }
    GUID g;
    std::uint32_t v = 0;
    if (!detail::ReadHex(text, 1, 8, v))
        return std::nullopt;
    g.Data1 = v;
    if (!detail::ReadHex(text, 10, 4, v))
        return std::nullopt;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!detail::ReadHex(text, 15, 4, v))
        return std::nullopt;
    g.Data3 = static_cast<std::uint16_t>(v);
    constexpr std::array<std::size_t, 8> bytePos { 20, 22, 25, 27, 29, 31, 33, 35 };
    for (std::size_t i = 0; i < bytePos.size(); ++i) {
        if (!detail::ReadHex(text, bytePos[i], 2, v))
            return std::nullopt;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

// A GUID written in code: a malformed literal stops the compilation when used in a constant.
consteval GUID GuidLiteral(std::string_view text)
{
    const auto g = ParseGuid(text);
    if (!g)
        throw "malformed GUID literal";
    return *g;
}

// The platform's CLSIDFromString / IIDFromString: S_OK, or CO_E_CLASSSTRING for malformed text
// (`out` is then GUID_NULL), E_POINTER when `out` is null.
HRESULT GuidFromString(std::string_view text, GUID* out);

// Braced upper-case text form, 38 characters.
std::string GuidToString(const GUID& guid);

struct GuidHash {
    std::size_t operator()(const GUID& g) const noexcept;
};

} // namespace comlite

template <> struct std::hash<comlite::GUID> {
    std::size_t operator()(const comlite::GUID& g) const noexcept { return comlite::GuidHash {}(g); }
};
