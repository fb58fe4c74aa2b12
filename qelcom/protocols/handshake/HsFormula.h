#pragma once

// The two wire encodings of a linkage formula (RealContent text <-> formula bytes) and the separator
// bytes of each protocol code. Pure functions.

#include "WireCodec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qelcom::hs
{

// The relation-mark bytes of the D encoding for one code and formula kind.
struct RelationBytes {
    uint8_t eq = 0; // "="
    uint8_t eqEq = 0; // "=="
    uint8_t eqX = 0; // "=x"
    uint8_t eqEqX = 0; // "==x"
};

// The D encoding's marks for 50, 150 (D1 D5 D9 DD normal, D3 D7 DB DF gas) and 55, 155 (D0 D4 D8 DC,
// D2 D6 DA DE); nothing for other codes.
std::optional<RelationBytes> DRelationBytes(int protocolCode, bool gas);

// D encoding: marks ("==x", "==", "=x", "=" in that order) become their byte, "x" C1, "+" C2, '&' the
// digit C and '*' the digit A; the text is then read as hexadecimal pairs (an odd last digit dropped).
std::vector<uint8_t> EncodeFormulaD(std::string_view text, const RelationBytes& marks);
// The upload side: bytes as uppercase hexadecimal; a digit C becomes '&' unless it stands at a text
// position 8 mod 10, or 9 mod 10 after a D; the mark bytes become their texts ("==x" first), then C1 "x",
// C2 "+" and A "*".
std::string DecodeFormulaD(std::span<const uint8_t> bytes, const RelationBytes& marks);

// F encoding: "=" F4, "x" F6, "+" F7, '*' the digit A; marks spelled out character by character.
std::vector<uint8_t> EncodeFormulaF(std::string_view text);
std::string DecodeFormulaF(std::span<const uint8_t> bytes);

// The mark byte of the clearing's empty formula for kind 1 and kind 2 (50, 150: D3 then D1; 51, 151: F4;
// 55, 155: D0 then D2); nothing for codes without one.
std::optional<uint8_t> ClearingMark(int protocolCode, int kind);

// Hexadecimal pairs from the start of a text, an odd last digit dropped; every occurrence replaced
// left to right.
using wire::HexPairsToBytes;
using wire::ReplaceAll;

} // namespace qelcom::hs
