/*
 * Converts linkage formulas between their text and their wire bytes, and picks the mark bytes of a
 * protocol code. Both encodings go through hexadecimal text: encoding swaps symbols for digits and
 * then packs the pairs, decoding spells the bytes out and swaps back. The D functions must get the
 * same RelationBytes in both directions, or the marks will not be recognised.
 */
#include "HsFormula.h"

#include "FrameChecks.h"

#include <cstdio>

namespace qelcom::hs
{

namespace
{

    constexpr std::size_t kCodeUnit = 10; // an 8-digit code and its 2-digit separator
    constexpr std::size_t kSeparatorFirst = 8;
    constexpr std::size_t kSeparatorSecond = 9;

    std::string HexOf(uint8_t byte)
    {
        return wire::HexText(std::span<const uint8_t>(&byte, 1));
    }

} // namespace

std::optional<RelationBytes> DRelationBytes(int protocolCode, bool gas)
{
    switch (protocolCode) {
    case 50:
    case 150:
        return gas ? RelationBytes { 0xD3, 0xD7, 0xDB, 0xDF } : RelationBytes { 0xD1, 0xD5, 0xD9, 0xDD };
    case 55:
    case 155:
        return gas ? RelationBytes { 0xD2, 0xD6, 0xDA, 0xDE } : RelationBytes { 0xD0, 0xD4, 0xD8, 0xDC };
    default:
        return std::nullopt;
    }
}

std::vector<uint8_t> EncodeFormulaD(std::string_view formula, const RelationBytes& marks)
{
    std::string text(formula);
    // Longer marks go first because the shorter ones are parts of them: with "=" first, "==x"
    // would become two "=" bytes and a C1. The lone "x" has to wait for the same reason.
    ReplaceAll(text, "==x", HexOf(marks.eqEqX));
    ReplaceAll(text, "==", HexOf(marks.eqEq));
    ReplaceAll(text, "=x", HexOf(marks.eqX));
    ReplaceAll(text, "=", HexOf(marks.eq));
    ReplaceAll(text, "x", "C1");
    ReplaceAll(text, "+", "C2");
    ReplaceAll(text, "&", "C");
    ReplaceAll(text, "*", "A");
    return HexPairsToBytes(text);
}

std::string DecodeFormulaD(std::span<const uint8_t> bytes, const RelationBytes& marks)
{
    std::string text = wire::HexText(bytes);
    // Has to run before the replacements, while two characters still stand for one byte and i % 10
    // gives the place in a unit. Bytes 00 00 1C 05 C1 read "00001C05C1": the C at 5 becomes '&',
    // the one at 8 stays, and the result is "00001&05x".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != 'C')
            continue;
        const std::size_t place = i % kCodeUnit;
        const bool separator
            = place == kSeparatorFirst || (place == kSeparatorSecond && i > 0 && text[i - 1] == 'D');
        if (!separator)
            text[i] = '&';
    }
    ReplaceAll(text, HexOf(marks.eqEqX), "==x");
    ReplaceAll(text, HexOf(marks.eqEq), "==");
    ReplaceAll(text, HexOf(marks.eqX), "=x");
    ReplaceAll(text, HexOf(marks.eq), "=");
    ReplaceAll(text, "C1", "x");
    ReplaceAll(text, "C2", "+");
    ReplaceAll(text, "A", "*");
    return text;
}

std::vector<uint8_t> EncodeFormulaF(std::string_view formula)
{
    std::string text(formula);
    ReplaceAll(text, "=", "F4");
    ReplaceAll(text, "x", "F6");
    ReplaceAll(text, "+", "F7");
    ReplaceAll(text, "*", "A");
    return HexPairsToBytes(text);
}

std::string DecodeFormulaF(std::span<const uint8_t> bytes)
{
    std::string text = wire::HexText(bytes);
    ReplaceAll(text, "F4", "=");
    ReplaceAll(text, "F6", "x");
    ReplaceAll(text, "F7", "+");
    ReplaceAll(text, "A", "*");
    return text;
}

// Any kind other than 1 takes the second byte, and 51 and 151 ignore the kind.
std::optional<uint8_t> ClearingMark(int protocolCode, int kind)
{
    const bool first = kind == 1;
    switch (protocolCode) {
    case 50:
    case 150:
        return first ? uint8_t { 0xD3 } : uint8_t { 0xD1 };
    case 51:
    case 151:
        return uint8_t { 0xF4 };
    case 55:
    case 155:
        return first ? uint8_t { 0xD0 } : uint8_t { 0xD2 };
    default:
        return std::nullopt;
    }
}

} // namespace qelcom::hs
