#pragma once

// BSTR: a UTF-16 string with its byte length stored in the 4 bytes before the first character and a
// terminating NUL after the last; it may hold embedded NULs. The callee allocates it, the caller frees it
// with SysFreeString. A null BSTR is the empty string. ComBstr owns one.

#include "ComTypes.h"

#include <string>
#include <string_view>

namespace comlite
{

using BSTR = OLECHAR*;

// Copy of a NUL-terminated text; null `text` gives null. Null on allocation failure.
BSTR SysAllocString(const OLECHAR* text);
// `length` characters from `text` (which may hold NULs); with null `text` the characters are zero.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Frees a BSTR; null is allowed.
void SysFreeString(BSTR text);
// Characters (not counting the terminator); 0 for null.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// Conversions for callers that hold UTF-16 or UTF-8 text.
BSTR SysAllocString(std::u16string_view text);
std::u16string_view BstrView(BSTR text);
// UTF-8 <-> BSTR; unpaired surrogates and malformed UTF-8 become U+FFFD.
BSTR BstrFromUtf8(std::string_view utf8);
std::string Utf8FromBstr(BSTR text);

class ComBstr
{
public:
    ComBstr() = default;
    explicit ComBstr(std::u16string_view text);
    ComBstr(const ComBstr& other);
    ComBstr(ComBstr&& other) noexcept;
    ComBstr& operator=(const ComBstr& other);
    ComBstr& operator=(ComBstr&& other) noexcept;
    ~ComBstr();

    static ComBstr FromUtf8(std::string_view utf8);
    // Adopts a BSTR the caller owns.
    static ComBstr Attach(BSTR text);
    // Hands the BSTR to the caller, who frees it.
    BSTR Detach();
    // A new copy for an out-parameter; the caller frees it.
    BSTR Copy() const;

    void Reset();
    BSTR Get() const { return m_text; }
    // For out-parameters: frees what is held and gives the address to write a new BSTR to.
    BSTR* Put();

    UINT Length() const { return SysStringLen(m_text); }
    std::u16string_view View() const { return BstrView(m_text); }
    std::string ToUtf8() const { return Utf8FromBstr(m_text); }

private:
    BSTR m_text = nullptr;
};

} // namespace comlite
