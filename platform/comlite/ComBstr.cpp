/*
 * Allocates, measures, converts and frees length-prefixed UTF-16 strings, and wraps one in an
 * owning class. Every allocation ends in SysAllocStringLen, which puts prefix, characters and
 * terminator in one malloc block and returns the address of the characters. The length and free
 * functions step back from that address to the prefix, so a non-null BSTR given to them must come
 * from this allocator. ComBstr holds one such pointer; moving from it, Detach and Reset null the
 * member as they give the string up, so it is not freed twice.
 */
#include "ComBstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace comlite
{

namespace
{
    using LengthPrefix = std::uint32_t;
    constexpr std::size_t kPrefixBytes = sizeof(LengthPrefix);
    constexpr char16_t kReplacement = 0xFFFD;
    // Largest length whose byte count still fits the prefix.
    constexpr UINT kMaxLength
        = (std::numeric_limits<LengthPrefix>::max() - kPrefixBytes) / sizeof(OLECHAR) - 1;

    unsigned char* Block(BSTR text)
    {
        return reinterpret_cast<unsigned char*>(text) - kPrefixBytes;
    }
} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // The limit is (4294967295 - 4) / 2 - 1 = 2147483644 characters, or 4294967288 bytes. Prefix
    // and terminator bring the block to 4294967294 bytes, so the sums below cannot wrap even with
    // a 32-bit size_t.
    if (length > kMaxLength)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(length) * sizeof(OLECHAR);
    auto* block = static_cast<unsigned char*>(std::malloc(kPrefixBytes + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const LengthPrefix prefix = static_cast<LengthPrefix>(bytes);
    // The prefix counts bytes without the terminator: "ab" stores 4.
    std::memcpy(block, &prefix, kPrefixBytes);
    auto* chars = reinterpret_cast<OLECHAR*>(block + kPrefixBytes);
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = u'\0';
    return chars;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

BSTR SysAllocString(std::u16string_view text)
{
    // Tested before the cast to UINT, which could otherwise cut a huge size down to a small one.
    if (text.size() > kMaxLength)
        return nullptr;
    // An empty view, even one whose data is null, gives an allocated string of length 0 rather
    // than a null BSTR.
    return SysAllocStringLen(text.empty() ? u"" : text.data(), static_cast<UINT>(text.size()));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(Block(text));
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    LengthPrefix prefix = 0;
    std::memcpy(&prefix, Block(text), kPrefixBytes);
    return prefix;
}

UINT SysStringLen(BSTR text)
{
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

std::u16string_view BstrView(BSTR text)
{
    if (!text)
        return {};
    return { text, SysStringLen(text) };
}

// Decodes into a buffer first because the allocation needs the final length. No UTF-8 byte yields
// more than one UTF-16 unit, so the reserve is enough. Empty input gives an allocated empty
// string; null means the allocation failed.
BSTR BstrFromUtf8(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = 0;
        std::size_t extra = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
            // The smallest code point that needs this sequence length. A smaller result is an
            // overlong form: C0 80 decodes to 0, below 0x80, and is rejected.
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Every continuation byte must be there.
        bool ok = i + extra < utf8.size();
        // On failure j is the number of bytes to skip: it stays 1 when the input is too short,
        // else it stops at the byte that is no continuation.
        std::size_t j = 1;
        for (; ok && j <= extra; ++j) {
            const auto c = static_cast<unsigned char>(utf8[i + j]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // A complete sequence with a forbidden value is skipped whole, a broken one only up to
            // the offending byte, so E4 B8 41 gives one U+FFFD and then 'A'.
            i += ok ? extra + 1 : j;
            continue;
        }
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits 0x3D
            // give D83D and lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return SysAllocString(std::u16string_view(out));
}

std::string Utf8FromBstr(BSTR text)
{
    const std::u16string_view in = BstrView(text);
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        std::uint32_t cp = in[i];
        // A high surrogate counts only with a low one right behind it; the pair becomes one code
        // point and the extra ++i steps over its second half.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

ComBstr::ComBstr(std::u16string_view text)
    : m_text(SysAllocString(text))
{
}

ComBstr::ComBstr(const ComBstr& other)
    : m_text(other.Copy())
{
}

ComBstr::ComBstr(ComBstr&& other) noexcept
    : m_text(std::exchange(other.m_text, nullptr))
{
}

ComBstr& ComBstr::operator=(const ComBstr& other)
{
    // On self-assignment, Reset would free the very string that is to be copied.
    if (this != &other) {
        Reset();
        m_text = other.Copy();
    }
    return *this;
}

ComBstr& ComBstr::operator=(ComBstr&& other) noexcept
{
    if (this != &other) {
        Reset();
        m_text = std::exchange(other.m_text, nullptr);
    }
    return *this;
}

ComBstr::~ComBstr()
{
    Reset();
}

ComBstr ComBstr::FromUtf8(std::string_view utf8)
{
    return Attach(BstrFromUtf8(utf8));
}

ComBstr ComBstr::Attach(BSTR text)
{
    ComBstr result;
    result.m_text = text;
    return result;
}

BSTR ComBstr::Detach()
{
    return std::exchange(m_text, nullptr);
}

BSTR ComBstr::Copy() const
{
    // Copies by stored length, so embedded NULs survive; a held empty string stays non-null.
    return m_text ? SysAllocStringLen(m_text, SysStringLen(m_text)) : nullptr;
}

void ComBstr::Reset()
{
    SysFreeString(std::exchange(m_text, nullptr));
}

BSTR* ComBstr::Put()
{
    // The callee overwrites the pointer, so a string still held would leak.
    Reset();
    return &m_text;
}

} // namespace comlite
