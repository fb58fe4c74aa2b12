/*
 * Converts GUIDs to and from text and hashes them, leaving the parsing itself to the constexpr
 * ParseGuid.
 */
#include "ComGuid.h"

#include <cstdio>

namespace comlite
{

HRESULT GuidFromString(std::string_view text, GUID* out)
{
    if (!out)
        return E_POINTER;
    const auto parsed = ParseGuid(text);
    *out = parsed.value_or(GUID_NULL);
    return parsed ? S_OK : CO_E_CLASSSTRING;
}

std::string GuidToString(const GUID& g)
{
    // The extra byte holds the terminator: 32 digits, 4 dashes and 2 braces make 38 characters.
    char text[kGuidTextLength + 1] {};
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
        g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
        g.Data4[7]);
    return text;
}

std::size_t GuidHash::operator()(const GUID& g) const noexcept
{
    // FNV-1a over the fields.
    constexpr std::uint64_t kOffset = 14695981039346656037ull;
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t h = kOffset;
    // Feeds the low byte first by shifting, so the hash does not depend on the machine's byte
    // order: a Data1 of 0x00020400 goes in as 00, 04, 02, 00.
    auto mix = [&](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h ^= (value >> (8 * i)) & 0xFFu;
            h *= kPrime;
        }
    };
    mix(g.Data1, 4);
    mix(g.Data2, 2);
    mix(g.Data3, 2);
    for (auto b : g.Data4)
        mix(b, 1);
    return static_cast<std::size_t>(h);
}

} // namespace comlite
