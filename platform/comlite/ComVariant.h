#pragma once

// The part of VARIANT the two programs use: empty, 8/16/32-bit integers, boolean, BSTR, IUnknown,
// IDispatch, and by-reference forms for output arguments.

#include "ComBstr.h"

namespace comlite
{

class IUnknown;
class IDispatch;

using VARTYPE = WORD;
using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        std::int8_t cVal;
        BYTE bVal;
        SHORT iVal;
        WORD uiVal;
        LONG lVal;
        ULONG ulVal;
        std::int32_t intVal;
        std::uint32_t uintVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        std::int8_t* pcVal;
        BYTE* pbVal;
        SHORT* piVal;
        WORD* puiVal;
        LONG* plVal;
        ULONG* pulVal;
        std::int32_t* pintVal;
        std::uint32_t* puintVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        VARIANT* pvarVal;
        void* byref;
    };

    VARIANT()
        : byref(nullptr)
    {
    }
};

// Sets VT_EMPTY without freeing anything.
void VariantInit(VARIANT* v);
// Frees what the variant owns (a BSTR, a reference to IUnknown/IDispatch; nothing for by-reference
// forms) and leaves it VT_EMPTY. E_INVALIDARG for null, DISP_E_BADVARTYPE for a type it does not know.
HRESULT VariantClear(VARIANT* v);
// Clears `dest` then makes it a copy of `src` (a new BSTR, an added reference).
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);

// Value constructors; the BSTR forms allocate a copy.
VARIANT MakeVariantUI1(BYTE value);
VARIANT MakeVariantI2(SHORT value);
VARIANT MakeVariantI4(LONG value);
VARIANT MakeVariantBool(bool value);
VARIANT MakeVariantBstr(std::u16string_view text);
// By-reference forms for output arguments; the target stays the caller's.
VARIANT MakeVariantRef(BYTE* target);
VARIANT MakeVariantRef(SHORT* target);
VARIANT MakeVariantRef(LONG* target);
VARIANT MakeVariantRef(BSTR* target);

// Reading a value of an integer or boolean kind (by value or by reference) as another kind:
// DISP_E_TYPEMISMATCH for a kind that is not a number (or boolean), DISP_E_OVERFLOW when out of range.
HRESULT VariantToInt64(const VARIANT& v, std::int64_t* out);
HRESULT VariantToUInt8(const VARIANT& v, BYTE* out);
HRESULT VariantToInt16(const VARIANT& v, SHORT* out);
HRESULT VariantToInt32(const VARIANT& v, LONG* out);
HRESULT VariantToBool(const VARIANT& v, bool* out);
// The BSTR held by a VT_BSTR or VT_BSTR|VT_BYREF variant, borrowed (not copied); VT_EMPTY gives null.
HRESULT VariantToBstr(const VARIANT& v, BSTR* out);

// RAII holder that clears its variant.
class ComVariant
{
public:
    ComVariant() = default;
    // Adopts `value` (which must not be cleared by the caller afterwards).
    explicit ComVariant(VARIANT value)
        : m_v(value)
    {
    }
    ComVariant(const ComVariant& other);
    ComVariant& operator=(const ComVariant& other);
    ~ComVariant() { VariantClear(&m_v); }

    VARIANT* Ptr() { return &m_v; }
    VARIANT& Get() { return m_v; }
    const VARIANT& Get() const { return m_v; }

private:
    VARIANT m_v;
};

} // namespace comlite
