/*
 * Manages the life of tagged VARIANT values and converts them to plain C++ types. The tag `vt`
 * decides which union member is valid and whether the variant owns anything: strings and interface
 * pointers held by value are owned, whatever is reached through VT_BYREF is not. VariantClear and
 * VariantCopy keep that ownership right, and ComVariant builds on them. The integer and bool
 * conversions all go through VariantToInt64, which follows references, and then check the range or
 * test for zero.
 */
#include "ComVariant.h"

#include "ComDispatch.h"
#include "ComUnknown.h"

#include <limits>

namespace comlite
{

namespace
{
    // A type added here that owns memory or a reference also needs its own case in VariantClear
    // and VariantCopy, or it will leak or be shared without a count.
    bool IsKnownByValue(VARTYPE vt)
    {
        switch (vt) {
        case VT_EMPTY:
        case VT_I1:
        case VT_UI1:
        case VT_I2:
        case VT_UI2:
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_BOOL:
        case VT_ERROR:
        case VT_BSTR:
        case VT_UNKNOWN:
        case VT_DISPATCH:
            return true;
        default:
            return false;
        }
    }

    bool IsKnown(VARTYPE vt)
    {
        // VT_VARIANT is accepted only by reference, and a reference to VT_EMPTY is refused because
        // it would point at nothing.
        if (vt & VT_BYREF) {
            const VARTYPE base = vt & VT_TYPEMASK;
            return base == VT_VARIANT || (base != VT_EMPTY && IsKnownByValue(base));
        }
        return (vt & ~VT_TYPEMASK) == 0 && IsKnownByValue(vt);
    }

    // Converts through 64 bits and then checks the range of T; `*out` is untouched on failure. For
    // BYTE, 255 passes and 256 overflows, as does a true VT_BOOL, which widens to -1.
    template <class T> HRESULT Narrow(const VARIANT& v, T* out)
    {
        if (!out)
            return E_POINTER;
        std::int64_t wide = 0;
        const HRESULT hr = VariantToInt64(v, &wide);
        if (FAILED(hr))
            return hr;
        if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max())
            return DISP_E_OVERFLOW;
        *out = static_cast<T>(wide);
        return S_OK;
    }
} // namespace

void VariantInit(VARIANT* v)
{
    if (!v)
        return;
    v->vt = VT_EMPTY;
    v->byref = nullptr;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_INVALIDARG;
    if (!IsKnown(v->vt))
        return DISP_E_BADVARTYPE;
    // A by-reference tag includes the VT_BYREF bit, so it matches none of these cases and the
    // caller's data is left alone.
    switch (v->vt) {
    case VT_BSTR:
        SysFreeString(v->bstrVal);
        break;
    case VT_UNKNOWN:
        if (v->punkVal)
            v->punkVal->Release();
        break;
    case VT_DISPATCH:
        if (v->pdispVal)
            v->pdispVal->Release();
        break;
    default:
        break;
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    // Checked before `dest` is cleared, so an unsupported source leaves the old content in place.
    if (!IsKnown(src->vt))
        return DISP_E_BADVARTYPE;
    // Clearing `dest` would otherwise free the very content about to be copied.
    if (dest == src)
        return S_OK;
    const HRESULT hr = VariantClear(dest);
    if (FAILED(hr))
        return hr;
    // The plain copy is enough for numbers and references; a reference then shares its target with
    // the source. Owned types get their own string or an added reference below.
    VARIANT copy = *src;
    switch (src->vt) {
    case VT_BSTR:
        if (src->bstrVal) {
            // Copying by length keeps null characters inside the string. A null string skips this
            // and stays null.
            copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
            // `dest` has been cleared by now, so it is left empty here.
            if (!copy.bstrVal)
                return E_OUTOFMEMORY;
        }
        break;
    case VT_UNKNOWN:
        if (copy.punkVal)
            copy.punkVal->AddRef();
        break;
    case VT_DISPATCH:
        if (copy.pdispVal)
            copy.pdispVal->AddRef();
        break;
    default:
        break;
    }
    *dest = copy;
    return S_OK;
}

VARIANT MakeVariantUI1(BYTE value)
{
    VARIANT v;
    v.vt = VT_UI1;
    v.bVal = value;
    return v;
}

VARIANT MakeVariantI2(SHORT value)
{
    VARIANT v;
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT MakeVariantI4(LONG value)
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT MakeVariantBool(bool value)
{
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// The variant owns the new string, so the caller must pass it to VariantClear or hand it on.
VARIANT MakeVariantBstr(std::u16string_view text)
{
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

// This and the overloads below store only the address: the target must outlive the variant, and
// VariantClear does not free it.
VARIANT MakeVariantRef(BYTE* target)
{
    VARIANT v;
    v.vt = VT_UI1 | VT_BYREF;
    v.pbVal = target;
    return v;
}

VARIANT MakeVariantRef(SHORT* target)
{
    VARIANT v;
    v.vt = VT_I2 | VT_BYREF;
    v.piVal = target;
    return v;
}

VARIANT MakeVariantRef(LONG* target)
{
    VARIANT v;
    v.vt = VT_I4 | VT_BYREF;
    v.plVal = target;
    return v;
}

VARIANT MakeVariantRef(BSTR* target)
{
    VARIANT v;
    v.vt = VT_BSTR | VT_BYREF;
    v.pbstrVal = target;
    return v;
}

HRESULT VariantToInt64(const VARIANT& v, std::int64_t* out)
{
    if (!out)
        return E_POINTER;
    // Follows the inner variant, which may itself be a reference, before the general by-reference
    // path, since VT_VARIANT has no case in the switch.
    if (v.vt == (VT_VARIANT | VT_BYREF))
        return v.pvarVal ? VariantToInt64(*v.pvarVal, out) : E_POINTER;
    const bool byRef = (v.vt & VT_BYREF) != 0;
    // `byref` shares its storage with the typed pointers, so this one test covers each dereference
    // below.
    if (byRef && !v.byref)
        return E_POINTER;
    switch (v.vt & ~VT_BYREF) {
    case VT_I1:
        *out = byRef ? *v.pcVal : v.cVal;
        return S_OK;
    case VT_UI1:
        *out = byRef ? *v.pbVal : v.bVal;
        return S_OK;
    case VT_I2:
        *out = byRef ? *v.piVal : v.iVal;
        return S_OK;
    case VT_UI2:
        *out = byRef ? *v.puiVal : v.uiVal;
        return S_OK;
    case VT_I4:
        *out = byRef ? *v.plVal : v.lVal;
        return S_OK;
    case VT_UI4:
        *out = byRef ? *v.pulVal : v.ulVal;
        return S_OK;
    case VT_INT:
        *out = byRef ? *v.pintVal : v.intVal;
        return S_OK;
    case VT_UINT:
        *out = byRef ? *v.puintVal : v.uintVal;
        return S_OK;
    // True becomes -1, the value of VARIANT_TRUE, whichever nonzero number was stored.
    case VT_BOOL:
        *out = (byRef ? *v.pboolVal : v.boolVal) ? -1 : 0;
        return S_OK;
    // VT_EMPTY, strings and interface pointers end here; text is not parsed as a number.
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT VariantToUInt8(const VARIANT& v, BYTE* out)
{
    return Narrow(v, out);
}

HRESULT VariantToInt16(const VARIANT& v, SHORT* out)
{
    return Narrow(v, out);
}

HRESULT VariantToInt32(const VARIANT& v, LONG* out)
{
    return Narrow(v, out);
}

HRESULT VariantToBool(const VARIANT& v, bool* out)
{
    // Tested here because VariantToInt64 is given the local `wide` and cannot notice a null `out`.
    if (!out)
        return E_POINTER;
    std::int64_t wide = 0;
    const HRESULT hr = VariantToInt64(v, &wide);
    if (FAILED(hr))
        return hr;
    *out = wide != 0;
    return S_OK;
}

// Lends the string without copying it: it still belongs to the variant or the referenced target,
// so the caller must not free it or use it after that is cleared. VT_EMPTY gives a null string,
// unlike in VariantToInt64, where it is a type mismatch.
HRESULT VariantToBstr(const VARIANT& v, BSTR* out)
{
    if (!out)
        return E_POINTER;
    switch (v.vt) {
    case VT_EMPTY:
        *out = nullptr;
        return S_OK;
    case VT_BSTR:
        *out = v.bstrVal;
        return S_OK;
    case VT_BSTR | VT_BYREF:
        if (!v.pbstrVal)
            return E_POINTER;
        *out = *v.pbstrVal;
        return S_OK;
    case VT_VARIANT | VT_BYREF:
        return v.pvarVal ? VariantToBstr(*v.pvarVal, out) : E_POINTER;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

ComVariant::ComVariant(const ComVariant& other)
{
    // VariantCopy clears its destination first, so `m_v` must already hold a valid tag at this
    // point.
    VariantCopy(&m_v, &other.m_v);
}

ComVariant& ComVariant::operator=(const ComVariant& other)
{
    // VariantCopy releases the old content itself, so no separate clear is needed.
    if (this != &other)
        VariantCopy(&m_v, &other.m_v);
    return *this;
}

} // namespace comlite
