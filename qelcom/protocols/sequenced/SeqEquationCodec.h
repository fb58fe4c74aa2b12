#pragma once

// Linkage equations of the sequenced-frame family: the panel's text notation of code 20 (hexadecimal
// digits of the code bytes with the marks spelled as symbols) and of code 25 (device tokens "G"/"S"
// with decimal fields), to and from the equation's code bytes. Pure functions; texts are GBK.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qelcom::seq
{

// A decimal field as two upper-case hexadecimal digits (its byte value); false when the field is not
// a decimal number of 0-255.
bool EncodeFormulaSeq(std::string_view decimal, std::string& hexDigits);
// Two hexadecimal digits as a decimal number, three digits (F2) or two (the other fields), with
// leading zeros.
std::string DecodeFormulaSeq(std::string_view hexDigits, bool threeDigits);

// The code bytes of an equation text. 0, or 2 when the text cannot be encoded: a code-25 token cut
// short by the end of the text, a character that is neither a token nor a mark, a field without a
// byte form, a code-20 character that is no hexadecimal digit or mark, an odd number of digits, or
// more code bytes than a frame can carry.
long EncodeEquation(int protocol, std::string_view text, std::vector<uint8_t>& codeBytes);

// The text of an equation's code bytes. 0, or 5 when a code-25 token or relation mark is cut short;
// a code-25 marker outside the notation gives 0 with an empty text.
long DecodeEquation(int protocol, std::span<const uint8_t> codeBytes, std::string& text);

} // namespace qelcom::seq
