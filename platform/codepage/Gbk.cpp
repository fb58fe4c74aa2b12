/*
 * Converts text between code page 936 and UTF-8 or UTF-16 through iconv, and cuts or pads GBK text
 * to byte widths. The four conversions all run through Convert, each with a per-thread converter,
 * a replacement already in the target encoding and a function that says how much refused input one
 * replacement covers. The length and can-encode queries run a conversion and look at its size or
 * count. The GBK cutting and padding functions work on the bytes alone, without iconv.
 */
#include "Gbk.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace codepage
{

namespace
{

    constexpr const char* kGbkName = "CP936";
    constexpr const char* kUtf8Name = "UTF-8";
    // The byte order is named outright because the bytes are copied straight to and from char16_t;
    // with plain "UTF-16", iconv may write a byte order mark.
    constexpr const char* kUtf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

    constexpr unsigned char kLeadFirst = 0x81;
    constexpr unsigned char kLeadLast = 0xFE;
    constexpr unsigned char kTrailFirst = 0x40;
    constexpr unsigned char kTrailGapByte = 0x7F;
    constexpr unsigned char kTrailLast = 0xFE;
    constexpr unsigned char kAsciiLimit = 0x80;
    constexpr std::size_t kUtf16UnitBytes = sizeof(char16_t);
    constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";
    // Sets only the first size of the output: 10 input bytes start with 56. Convert enlarges it
    // when that is not enough.
    constexpr std::size_t kMaxOutputPerInputByte = 4;
    constexpr std::size_t kOutputSlack = 16;

    // One iconv conversion descriptor per direction and thread (a descriptor keeps state and
    // must not be shared between threads).
    class Converter
    {
    public:
        Converter(const char* to, const char* from)
            : m_cd(iconv_open(to, from))
        {
        }
        ~Converter()
        {
            if (valid())
                iconv_close(m_cd);
        }
        // A copy would close the same descriptor twice.
        Converter(const Converter&) = delete;
        Converter& operator=(const Converter&) = delete;

        // iconv_open reports failure with this value, not with null.
        bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
        iconv_t get() const { return m_cd; }

    private:
        iconv_t m_cd;
    };

    // How many input bytes an input unit that iconv refused takes up, so that one
    // replacement stands for it.
    using BadUnitLength = std::size_t (*)(const unsigned char* in, std::size_t left);

    // Returns the length of the character at p, or 0 if it is malformed or cut off by the end;
    // needs at least one byte. E4 B8 AD gives 3, E4 B8 at the end gives 0, and so does E0 80 80,
    // whose second byte is below A0.
    std::size_t Utf8WellFormedLength(const unsigned char* p, std::size_t left)
    {
        const unsigned char b0 = p[0];
        std::size_t length = 0;
        unsigned char lowSecond = 0x80;
        unsigned char highSecond = 0xBF;
        if (b0 < 0x80)
            return 1;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0)
                lowSecond = 0xA0; // no overlong forms
            if (b0 == 0xED)
                highSecond = 0x9F; // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0)
                lowSecond = 0x90;
            if (b0 == 0xF4)
                highSecond = 0x8F; // nothing above U+10FFFF
        } else {
            return 0;
        }
        if (left < length)
            return 0;
        if (p[1] < lowSecond || p[1] > highSecond)
            return 0;
        for (std::size_t i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return 0;
        }
        return length;
    }

    // A well-formed character GBK cannot hold goes as a whole; a malformed byte alone.
    std::size_t Utf8BadUnit(const unsigned char* in, std::size_t left)
    {
        // The result must not be 0, as Convert has to move forward. An emoji of four bytes gets
        // one replacement, while E4 B8 at the end of the text gets two.
        const std::size_t length = Utf8WellFormedLength(in, left);
        return length == 0 ? 1 : length;
    }

    bool IsHighSurrogate(char16_t unit)
    {
        return unit >= 0xD800 && unit <= 0xDBFF;
    }
    bool IsLowSurrogate(char16_t unit)
    {
        return unit >= 0xDC00 && unit <= 0xDFFF;
    }

    char16_t Utf16UnitAt(const unsigned char* in)
    {
        char16_t unit;
        // Copied because the byte pointer need not be aligned for char16_t.
        std::memcpy(&unit, in, sizeof unit);
        return unit;
    }

    // A surrogate pair (a character outside the basic plane) goes as a whole; an unpaired
    // surrogate or any other character alone.
    std::size_t Utf16BadUnit(const unsigned char* in, std::size_t left)
    {
        if (left < kUtf16UnitBytes)
            return left;
        if (left >= 2 * kUtf16UnitBytes && IsHighSurrogate(Utf16UnitAt(in))
            && IsLowSurrogate(Utf16UnitAt(in + kUtf16UnitBytes)))
            return 2 * kUtf16UnitBytes;
        return kUtf16UnitBytes;
    }

    // Skips only the refused byte, so the one after it is read afresh: in 81 20 the first byte is
    // replaced and the space survives.
    std::size_t GbkBadUnit(const unsigned char*, std::size_t)
    {
        return 1;
    }

    // Runs the whole input through cd; each refused unit becomes `replacement`.
    std::string Convert(const Converter& converter, std::string_view input, std::string_view replacement,
        BadUnitLength badUnitLength, std::size_t* replaced)
    {
        std::size_t count = 0;
        std::string output;
        if (!converter.valid()) {
            // Without the converter nothing can be trusted: every byte is reported.
            count = input.size();
            // One replacement per input byte, so the count is in bytes here: two UTF-16 units
            // count as four. The can-encode queries therefore say no for text that is not empty.
            for (std::size_t i = 0; i < input.size(); ++i)
                output += replacement;
            if (replaced)
                *replaced = count;
            return output;
        }
        iconv_t cd = converter.get();
        // The descriptor is reused by later calls on the thread, so it is put back to its initial
        // state first.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        output.resize(input.size() * kMaxOutputPerInputByte + kOutputSlack);
        std::size_t produced = 0;
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            // Worked out anew on each pass, since a resize may have moved the buffer.
            char* out = output.data() + produced;
            std::size_t outLeft = output.size() - produced;
            const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
            // Taken over before the result is looked at: on an error too, iconv has written what
            // it converted so far and moved `in` to the refused unit.
            produced = output.size() - outLeft;
            if (result != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                // Nothing is skipped here; the next pass goes on from the same input with more
                // room.
                output.resize(output.size() * 2);
                continue;
            }
            // EILSEQ (invalid or unmappable) or EINVAL (incomplete at the end).
            const std::size_t skip = std::min(inLeft,
                std::max<std::size_t>(1, badUnitLength(reinterpret_cast<unsigned char*>(in), inLeft)));
            in += skip;
            // The skip is at least 1, so that the loop ends, and at most inLeft, so that this
            // cannot wrap below zero.
            inLeft -= skip;
            if (output.size() - produced < replacement.size())
                output.resize(output.size() * 2 + replacement.size());
            // Overwrites as many bytes as it inserts, so the buffer keeps its size. The
            // replacement does not pass through iconv, which is why callers give it in the target
            // encoding.
            output.replace(produced, replacement.size(), replacement);
            produced += replacement.size();
            ++count;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        output.resize(produced);
        if (replaced)
            *replaced = count;
        return output;
    }

    const Converter& Utf16ToGbkConverter()
    {
        // Opened on a thread's first call and closed when the thread ends.
        thread_local Converter converter(kGbkName, kUtf16Name);
        return converter;
    }
    const Converter& Utf8ToGbkConverter()
    {
        thread_local Converter converter(kGbkName, kUtf8Name);
        return converter;
    }
    const Converter& GbkToUtf16Converter()
    {
        thread_local Converter converter(kUtf16Name, kGbkName);
        return converter;
    }
    const Converter& GbkToUtf8Converter()
    {
        thread_local Converter converter(kUtf8Name, kGbkName);
        return converter;
    }

    // A view of the same memory, not a copy: it must not outlive the text.
    std::string_view AsBytes(std::u16string_view text)
    {
        return { reinterpret_cast<const char*>(text.data()), text.size() * kUtf16UnitBytes };
    }

    std::u16string FromBytes(const std::string& bytes)
    {
        std::u16string text(bytes.size() / kUtf16UnitBytes, u'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * kUtf16UnitBytes);
        return text;
    }

    // Length in UTF-16 units of the character starting at text[i].
    std::size_t Utf16CharLength(std::u16string_view text, std::size_t i)
    {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            return 2;
        return 1;
    }

    // Length in bytes of the GBK character starting at gbk[i].
    std::size_t GbkCharLength(std::string_view gbk, std::size_t i)
    {
        // A lead byte without a valid trail byte counts as one byte: B0 A1 gives 2, B0 20 gives 1.
        if (IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size()
            && IsGbkTrailByte(static_cast<unsigned char>(gbk[i + 1])))
            return 2;
        return 1;
    }

} // namespace

bool IsGbkLeadByte(unsigned char byte)
{
    return byte >= kLeadFirst && byte <= kLeadLast;
}

bool IsGbkTrailByte(unsigned char byte)
{
    return byte >= kTrailFirst && byte <= kTrailLast && byte != kTrailGapByte;
}

std::string Utf16ToGbk(std::u16string_view text, std::size_t* replaced)
{
    const char replacement[] = { kGbkReplacement };
    return Convert(Utf16ToGbkConverter(), AsBytes(text), { replacement, 1 }, Utf16BadUnit, replaced);
}

std::string Utf8ToGbk(std::string_view utf8, std::size_t* replaced)
{
    const char replacement[] = { kGbkReplacement };
    return Convert(Utf8ToGbkConverter(), utf8, { replacement, 1 }, Utf8BadUnit, replaced);
}

std::u16string GbkToUtf16(std::string_view gbk, std::size_t* replaced)
{
    const char16_t replacement[] = { kUnicodeReplacement };
    return FromBytes(Convert(GbkToUtf16Converter(), gbk, AsBytes({ replacement, 1 }), GbkBadUnit, replaced));
}

std::string GbkToUtf8(std::string_view gbk, std::size_t* replaced)
{
    return Convert(GbkToUtf8Converter(), gbk, kUtf8Replacement, GbkBadUnit, replaced);
}

bool CanEncodeGbk(std::u16string_view text)
{
    // Goes by the count and does not search the result, so text that itself contains the
    // replacement character is not taken for a failure. Empty text can be encoded.
    std::size_t replaced = 0;
    Utf16ToGbk(text, &replaced);
    return replaced == 0;
}

bool CanEncodeGbk8(std::string_view utf8)
{
    std::size_t replaced = 0;
    Utf8ToGbk(utf8, &replaced);
    return replaced == 0;
}

std::size_t GbkLength(std::u16string_view text)
{
    return Utf16ToGbk(text).size();
}

std::size_t GbkLength8(std::string_view utf8)
{
    return Utf8ToGbk(utf8).size();
}

// Keeps whole characters only: 41 B0 A1 cut to 2 bytes gives 41. It walks from the start because
// trail bytes overlap both ASCII and the lead bytes, so a byte in the middle does not show which
// it is.
std::string CutGbk(std::string_view gbk, std::size_t maxBytes)
{
    std::size_t end = 0;
    while (end < gbk.size()) {
        const std::size_t length = GbkCharLength(gbk, end);
        if (end + length > maxBytes)
            break;
        end += length;
    }
    return std::string(gbk.substr(0, end));
}

// Unlike CutGbk this may split a character and leave a lone lead byte at the end.
std::string CutGbkBytes(std::string_view gbk, std::size_t n)
{
    return std::string(gbk.substr(0, n));
}

std::string DropTrailingLeadByte(std::string_view gbk)
{
    std::size_t at = 0;
    while (at < gbk.size()) {
        const std::size_t length = GbkCharLength(gbk, at);
        // Only a lead byte in last place without a trail is dropped: 41 B0 becomes 41. In B0 A1
        // the A1 is also in the lead range, but the walk has already taken it as a trail byte.
        if (length == 1 && at + 1 == gbk.size() && IsGbkLeadByte(static_cast<unsigned char>(gbk[at])))
            break;
        at += length;
    }
    return std::string(gbk.substr(0, at));
}

// Only lengthens; text already wider than `width` comes back whole.
std::string PadGbk(std::string_view gbk, std::size_t width, char fill)
{
    std::string result(gbk);
    if (result.size() < width)
        result.append(width - result.size(), fill);
    return result;
}

// Gives exactly `width` bytes without splitting a character: B0 A1 B0 A1 in width 3 becomes B0 A1
// and one fill byte. FitGbkBytes would give B0 A1 B0.
std::string FitGbk(std::string_view gbk, std::size_t width, char fill)
{
    return PadGbk(CutGbk(gbk, width), width, fill);
}

std::string FitGbkBytes(std::string_view gbk, std::size_t width, char fill)
{
    return CutGbkBytes(PadGbk(gbk, width, fill), width);
}

std::u16string TruncateToGbk(std::u16string_view text, std::size_t maxBytes)
{
    std::size_t end = 0;
    std::size_t bytes = 0;
    while (end < text.size()) {
        const std::size_t units = Utf16CharLength(text, end);
        // ASCII takes one byte in GBK, which saves a conversion per character. A character GBK
        // lacks counts with the size of its replacement but stays unchanged in the result.
        const std::size_t charBytes = text[end] < kAsciiLimit ? 1 : GbkLength(text.substr(end, units));
        // Stops at the first character that does not fit, even if a shorter one follows. With a
        // limit of 2, "a" and a two-byte character would need 3, so only "a" is kept.
        if (bytes + charBytes > maxBytes)
            break;
        bytes += charBytes;
        end += units;
    }
    return std::u16string(text.substr(0, end));
}

std::string TruncateToGbk8(std::string_view utf8, std::size_t maxBytes)
{
    std::size_t end = 0;
    std::size_t bytes = 0;
    while (end < utf8.size()) {
        // For well-formed input this is the length of the character, so the cut falls between
        // characters; a malformed byte is a unit of its own.
        const std::size_t units
            = Utf8BadUnit(reinterpret_cast<const unsigned char*>(utf8.data()) + end, utf8.size() - end);
        // The cast matters where char is signed: bytes from 0x80 up would be negative and pass for
        // ASCII.
        const std::size_t charBytes
            = static_cast<unsigned char>(utf8[end]) < kAsciiLimit ? 1 : GbkLength8(utf8.substr(end, units));
        // The limit is in GBK bytes, the cut in UTF-8 bytes: two Chinese characters of three UTF-8
        // and two GBK bytes each, with a limit of 3, leave the first, three bytes long.
        if (bytes + charBytes > maxBytes)
            break;
        bytes += charBytes;
        end += units;
    }
    return std::string(utf8.substr(0, end));
}

} // namespace codepage
