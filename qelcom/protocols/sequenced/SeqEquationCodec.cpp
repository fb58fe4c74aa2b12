/*
 * Turns linkage equations into the code bytes a panel frame carries and back, in two notations
 * chosen by the protocol number. Encoding upper-cases the text, builds one string of hexadecimal
 * digits and lets HexToBytes check and pack it at the end, so a failed encoding leaves the
 * caller's bytes as they were. Decoding writes the bytes as digits again and then either replaces
 * the marks in them (code 20) or walks them token by token (code 25). No state outlives a call.
 */
#include "SeqEquationCodec.h"

#include "FrameChecks.h"
#include "ResultCodes.h"
#include "SeqConstants.h"
#include "SeqFrameCodec.h"
#include "WireCodec.h"

#include <cctype>
#include <cstdio>

namespace qelcom::seq
{

namespace
{

    // Sizes of a code-25 token before the "=" (condition) and after it (action). An action token
    // has one more field, two characters in the text and one byte in the code.
    constexpr std::size_t kConditionTokenChars = 8;
    constexpr std::size_t kActionTokenChars = 10;
    constexpr std::size_t kConditionTokenDigits = 8; // marker and three field bytes
    constexpr std::size_t kActionTokenDigits = 10; // marker and four field bytes
    constexpr std::size_t kPairDigits = 2;
    constexpr int kDecimalBase = 10;
    constexpr std::size_t kTextRoom = 8;

    // Field positions inside a code-25 token (characters after the marker letter).
    constexpr std::size_t kF1At = 1, kF1Len = 2;
    constexpr std::size_t kF2At = 3, kF2Len = 3;
    constexpr std::size_t kF3At = 6, kF3Len = 2;
    constexpr std::size_t kF4At = 8, kF4Len = 2;
    constexpr std::string_view kWildcardField = "**";
    constexpr std::string_view kWildcardDigits = "AA";

    bool IsHexDigit(char c)
    {
        // The cast is needed: isxdigit is undefined for negative values, and GBK bytes from 0x80
        // up are negative where char is signed.
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    }

    std::string Upper(std::string_view text)
    {
        std::string out(text);
        for (char& c : out)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    }

    using wire::ReplaceAll;

    bool HexToBytes(const std::string& digits, std::vector<uint8_t>& bytes)
    {
        // Some marks add a single digit, so the count can come out odd, and half a byte cannot be
        // sent. The output is assigned only after all checks have passed.
        if (digits.size() % kPairDigits != 0 || digits.size() / kPairDigits > kMaxEquationCodeBytes)
            return false;
        for (const char c : digits)
            if (!IsHexDigit(c))
                return false;
        bytes = wire::HexPairsToBytes(digits);
        return true;
    }

    // Does not fail by itself: a character that is no mark is copied through, and HexToBytes later
    // rejects it unless it is a hexadecimal digit. "1*+2&" becomes 1, A, F7, 2, C, that is the
    // bytes 1A F7 2C.
    bool Encode20(const std::string& text, std::string& digits)
    {
        // Every "=" is the relation sign, every X the join or the x of a relation mark.
        for (const char c : text) {
            switch (c) {
            case '=':
                digits += "F4";
                break;
            case 'X':
                digits += "F6";
                break;
            case '+':
                digits += "F7";
                break;
            case '&':
                digits += "C";
                break;
            case '*':
                digits += "A";
                break;
            default:
                digits += c;
                break;
            }
        }
        return true;
    }

    bool EncodeField(std::string_view token, std::size_t at, std::size_t length, std::string& digits)
    {
        std::string pair;
        if (!EncodeFormulaSeq(token.substr(at, length), pair))
            return false;
        digits += pair;
        return true;
    }

    // Walks the text once, taking a token whole and anything else one mark at a time. F2 goes out
    // ahead of F1: "G0200512" splits into 02, 005 and 12 and becomes 01 05 02 0C.
    bool Encode25(const std::string& text, std::string& digits)
    {
        std::size_t tokenChars = kConditionTokenChars;
        std::size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == 'G' || c == 'S') {
                if (text.size() - i < tokenChars)
                    return false;
                const std::string_view token = std::string_view(text).substr(i, tokenChars);
                bool ok = true;
                // A G token takes no wildcard: "**" is no decimal number, so EncodeField fails and
                // the whole equation is refused.
                if (c == 'G') {
                    digits += "01";
                    ok = EncodeField(token, kF2At, kF2Len, digits)
                        && EncodeField(token, kF1At, kF1Len, digits)
                        && EncodeField(token, kF3At, kF3Len, digits);
                } else {
                    const bool anyF1 = token.substr(kF1At, kF1Len) == kWildcardField;
                    const bool anyF3 = token.substr(kF3At, kF3Len) == kWildcardField;
                    // The marker tells the decoder which fields are wildcards: "S**005**" gives F0
                    // 05 AA AA, "S**00512" gives F1 05 AA 0C and "S02005**" gives F2 05 02 AA.
                    digits += anyF1 && anyF3 ? "F0" : anyF1 ? "F1" : anyF3 ? "F2" : "F3";
                    // F2 first, then F1 and F3 or the wildcard byte in their place.
                    ok = EncodeField(token, kF2At, kF2Len, digits);
                    if (ok && anyF1)
                        digits += kWildcardDigits;
                    else if (ok)
                        ok = EncodeField(token, kF1At, kF1Len, digits);
                    if (ok && anyF3)
                        digits += kWildcardDigits;
                    else if (ok)
                        ok = EncodeField(token, kF3At, kF3Len, digits);
                }
                if (ok && tokenChars == kActionTokenChars)
                    ok = EncodeField(token, kF4At, kF4Len, digits);
                if (!ok)
                    return false;
                i += tokenChars;
                continue;
            }
            switch (c) {
            case 'X':
                digits += "F6";
                break;
            case '+':
                digits += "F7";
                break;
            case '&':
                digits += "C";
                break;
            case '=':
                digits += "F4";
                // Tokens after the relation sign are actions, so from here on each is ten
                // characters long and brings F4.
                tokenChars = kActionTokenChars;
                break;
            default:
                return false;
            }
            ++i;
        }
        return true;
    }

    std::string Decode20(std::span<const uint8_t> codeBytes)
    {
        std::string text = HexText(codeBytes);
        // The longest pattern goes first. Were F4 replaced before F4F6, the x of the relation
        // would be left as F6 and come out as the join "X": F4 F4 F6 must give "==x", not "==X".
        ReplaceAll(text, "F4F4F6", "==x");
        ReplaceAll(text, "F4F4", "==");
        ReplaceAll(text, "F4F6", "=x");
        ReplaceAll(text, "F4", "=");
        ReplaceAll(text, "F6", "X");
        ReplaceAll(text, "F7", "+");
        ReplaceAll(text, "C", "&");
        ReplaceAll(text, "A", "*");
        return text;
    }

    // Reverses Encode25. A token cut short returns before the text is assigned and leaves the
    // caller's string as it was.
    long Decode25(std::span<const uint8_t> codeBytes, std::string& text)
    {
        const std::string digits = HexText(codeBytes);
        std::size_t tokenDigits = kConditionTokenDigits;
        std::string out;
        std::size_t i = 0;
        // Field k of the token at i: the two digits at offset 2k from its marker.
        const auto field = [&](std::size_t k, bool three) {
            return DecodeFormulaSeq(std::string_view(digits).substr(i + kPairDigits * k, kPairDigits), three);
        };
        while (i + kPairDigits <= digits.size()) {
            const std::string_view marker = std::string_view(digits).substr(i, kPairDigits);
            const bool isToken
                = marker == "01" || marker == "F0" || marker == "F1" || marker == "F2" || marker == "F3";
            if (isToken) {
                if (digits.size() - i < tokenDigits)
                    return kResultWrongReply;
                // Puts the fields back in text order F1, F2, F3: 01 05 02 0C reads as "G", "02",
                // "005", "12". For the wildcard fields the marker alone decides; their bytes are
                // not looked at.
                if (marker == "01")
                    out += "G" + field(2, false) + field(1, true) + field(3, false);
                else if (marker == "F0")
                    out += "S**" + field(1, true) + "**";
                else if (marker == "F1")
                    out += "S**" + field(1, true) + field(3, false);
                else if (marker == "F2")
                    out += "S" + field(2, false) + field(1, true) + "**";
                else
                    out += "S" + field(2, false) + field(1, true) + field(3, false);
                if (tokenDigits == kActionTokenDigits)
                    out += field(4, false);
                i += tokenDigits;
            } else if (marker == "F6") {
                out += "x";
                i += kPairDigits;
            } else if (marker == "F7") {
                out += "+";
                i += kPairDigits;
            } else if (marker == "F4") {
                out += "=";
                i += kPairDigits;
                // At least ten more digits, the size of one action token, must follow the sign.
                if (digits.size() - i < kActionTokenDigits)
                    return kResultWrongReply;
                tokenDigits = kActionTokenDigits;
            } else {
                // What was decoded so far is dropped, so the caller gets the whole equation or
                // nothing.
                text.clear();
                return kResultSuccess;
            }
        }
        text = out;
        return kResultSuccess;
    }

} // namespace

bool EncodeFormulaSeq(std::string_view decimal, std::string& hexDigits)
{
    if (decimal.empty())
        return false;
    int value = 0;
    for (const char c : decimal) {
        if (c < '0' || c > '9')
            return false;
        value = value * kDecimalBase + (c - '0');
        // Tested after each digit, so value never exceeds 2559 and a long run of digits cannot
        // overflow the int. "005" gives "05", "256" fails.
        if (value > kByteMax)
            return false;
    }
    char text[kTextRoom];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
    hexDigits = text;
    return true;
}

std::string DecodeFormulaSeq(std::string_view hexDigits, bool threeDigits)
{
    char text[kTextRoom];
    std::snprintf(text, sizeof text, threeDigits ? "%03d" : "%02d", int { HexPairToByte(hexDigits) });
    return text;
}

long EncodeEquation(int protocol, std::string_view text, std::vector<uint8_t>& codeBytes)
{
    const std::string upper = Upper(text);
    std::string digits;
    // Anything but code 25 is handled as code 20. Upper-casing first lets the lower-case x that
    // the decoders write be encoded again.
    const bool ok = protocol == kCode25 ? Encode25(upper, digits) : Encode20(upper, digits);
    if (!ok || !HexToBytes(digits, codeBytes))
        return kResultInvalidParameter;
    return kResultSuccess;
}

long DecodeEquation(int protocol, std::span<const uint8_t> codeBytes, std::string& text)
{
    if (protocol == kCode25)
        return Decode25(codeBytes, text);
    text = Decode20(codeBytes);
    return kResultSuccess;
}

} // namespace qelcom::seq
