/*
 * Lets handlers read the arguments of a dispatch call in natural order although DISPPARAMS stores
 * them last first. The typed accessors of DispatchArgs check the index, convert or type-check the
 * argument, and pass a failure through Fail, which notes its rgvarg position for the caller.
 * InvokeMethod serves outgoing calls, turning natural order into the stored one.
 */
#include "ComDispatch.h"

#include <vector>

namespace comlite
{

namespace
{
    char16_t FoldAscii(char16_t c)
    {
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
} // namespace

bool DispatchNamesEqual(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

DispatchArgs::DispatchArgs(WORD flags, const DISPPARAMS& params, VARIANT* result, UINT* argErr)
    : m_flags(flags)
    , m_params(params)
    , m_result(result)
    , m_argErr(argErr)
{
}

HRESULT DispatchArgs::ExpectCount(UINT count) const
{
    return m_params.cArgs == count ? S_OK : DISP_E_BADPARAMCOUNT;
}

const VARIANT& DispatchArgs::At(UINT index) const
{
    // With three arguments, index 0 reads rgvarg[2] and index 2 reads rgvarg[0]. There is no range
    // check here: an index of Count() or more would wrap the unsigned subtraction.
    return m_params.rgvarg[m_params.cArgs - 1 - index];
}

// Hands hr back unchanged so that callers can return it directly; success leaves argErr untouched.
// When the first of three arguments fails, 2 is recorded.
HRESULT DispatchArgs::Fail(UINT index, HRESULT hr)
{
    // The platform reports the failing argument by its position in rgvarg.
    if (FAILED(hr) && m_argErr && index < m_params.cArgs)
        *m_argErr = m_params.cArgs - 1 - index;
    return hr;
}

HRESULT DispatchArgs::GetUInt8(UINT index, BYTE* out)
{
    if (index >= Count())
        return DISP_E_BADPARAMCOUNT;
    return Fail(index, VariantToUInt8(At(index), out));
}

HRESULT DispatchArgs::GetInt16(UINT index, SHORT* out)
{
    if (index >= Count())
        return DISP_E_BADPARAMCOUNT;
    return Fail(index, VariantToInt16(At(index), out));
}

HRESULT DispatchArgs::GetInt32(UINT index, LONG* out)
{
    if (index >= Count())
        return DISP_E_BADPARAMCOUNT;
    return Fail(index, VariantToInt32(At(index), out));
}

HRESULT DispatchArgs::GetBool(UINT index, bool* out)
{
    if (index >= Count())
        return DISP_E_BADPARAMCOUNT;
    return Fail(index, VariantToBool(At(index), out));
}

HRESULT DispatchArgs::GetBstr(UINT index, BSTR* out)
{
    if (index >= Count())
        return DISP_E_BADPARAMCOUNT;
    return Fail(index, VariantToBstr(At(index), out));
}

HRESULT DispatchArgs::OutTarget(UINT index, VARTYPE kind, void** target)
{
    if (!target)
        return E_POINTER;
    *target = nullptr;
    if (index >= Count())
        return DISP_E_BADPARAMCOUNT;
    const VARIANT* v = &At(index);
    // A by-reference VARIANT holding the by-reference kind is accepted as well.
    if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal)
        v = v->pvarVal;
    // VT_BYREF is a flag beside the kind, so a LONG target needs exactly VT_I4 | VT_BYREF; a plain
    // VT_I4 is a mismatch. Only one VARIANT level is unwrapped above.
    if (v->vt != (kind | VT_BYREF))
        return Fail(index, DISP_E_TYPEMISMATCH);
    if (!v->byref)
        return Fail(index, E_POINTER);
    *target = v->byref;
    return S_OK;
}

HRESULT DispatchArgs::OutUInt8(UINT index, BYTE** target)
{
    return OutTarget(index, VT_UI1, reinterpret_cast<void**>(target));
}

HRESULT DispatchArgs::OutInt16(UINT index, SHORT** target)
{
    return OutTarget(index, VT_I2, reinterpret_cast<void**>(target));
}

HRESULT DispatchArgs::OutInt32(UINT index, LONG** target)
{
    return OutTarget(index, VT_I4, reinterpret_cast<void**>(target));
}

HRESULT DispatchArgs::OutBstr(UINT index, BSTR** target)
{
    return OutTarget(index, VT_BSTR, reinterpret_cast<void**>(target));
}

void DispatchArgs::SetResult(VARIANT value)
{
    if (m_result) {
        // The old content is released before being overwritten, so the caller's VARIANT must be
        // initialised, for example to VT_EMPTY.
        VariantClear(m_result);
        *m_result = value;
    } else {
        // The value was handed over, so with no taker it has to be released here.
        VariantClear(&value);
    }
}

HRESULT InvokeMethod(IDispatch* target, DISPID id, std::span<const VARIANT> args, VARIANT* result)
{
    if (!target)
        return E_POINTER;
    // Shallow copies in reverse order; the values stay the caller's.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params;
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    // Gives the target somewhere to write the failing position, which is not passed on to the
    // caller.
    UINT argErr = 0;
    return target->Invoke(
        id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, &argErr);
}

} // namespace comlite
