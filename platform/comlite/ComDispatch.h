#pragma once

// IDispatch answered from a name table:
//
//     class CThing : public comlite::ComObject<comlite::DispatchImpl<CThing, IThing>> {
//     public:
//         static const comlite::DispatchTable<CThing>& DispatchMembers();
//     };
//
// GetIDsOfNames looks names up case-insensitively (ASCII letters); Invoke calls the member's handler
// with the positional arguments in their natural order. No type information is offered.

#include "ComUnknown.h"
#include "ComVariant.h"

#include <span>
#include <string_view>
#include <vector>

namespace comlite
{

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// The arguments of one Invoke; rgvarg holds them in reverse order (the last argument first).
struct DISPPARAMS {
    VARIANT* rgvarg = nullptr;
    DISPID* rgdispidNamedArgs = nullptr;
    UINT cArgs = 0;
    UINT cNamedArgs = 0;
};

// Exception details an Invoke may fill; the dispatch table never does.
struct EXCEPINFO {
    WORD wCode = 0;
    BSTR bstrSource = nullptr;
    BSTR bstrDescription = nullptr;
    HRESULT scode = S_OK;
};

class IDispatch : public IUnknown
{
public:
    static constexpr IID Iid = GuidLiteral("{00020400-0000-0000-C000-000000000046}");
    using BaseInterface = IUnknown;

    // Always 0 here: no type information.
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetIDsOfNames(
        const IID& iid, const OLECHAR* const* names, UINT count, LCID lcid, DISPID* ids)
        = 0;
    virtual HRESULT Invoke(DISPID id, const IID& iid, LCID lcid, WORD flags, DISPPARAMS* params,
        VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
        = 0;

protected:
    ~IDispatch() = default;
};

// The arguments of one call as a member handler sees them.
class DispatchArgs
{
public:
    DispatchArgs(WORD flags, const DISPPARAMS& params, VARIANT* result, UINT* argErr);

    WORD Flags() const { return m_flags; }
    UINT Count() const { return m_params.cArgs; }
    // DISP_E_BADPARAMCOUNT unless exactly `count` arguments came.
    HRESULT ExpectCount(UINT count) const;
    // Argument `index` in natural order (0 = first). Index must be < Count().
    const VARIANT& At(UINT index) const;

    // Typed reads of argument `index`; a failure records the argument for the caller (argErr).
    HRESULT GetUInt8(UINT index, BYTE* out);
    HRESULT GetInt16(UINT index, SHORT* out);
    HRESULT GetInt32(UINT index, LONG* out);
    HRESULT GetBool(UINT index, bool* out);
    // Borrowed; null for VT_EMPTY.
    HRESULT GetBstr(UINT index, BSTR* out);

    // The target of a by-reference output argument `index` of the given kind, or an error
    // (DISP_E_TYPEMISMATCH when the argument is not VT_BYREF of that kind).
    HRESULT OutUInt8(UINT index, BYTE** target);
    HRESULT OutInt16(UINT index, SHORT** target);
    HRESULT OutInt32(UINT index, LONG** target);
    // A BSTR written through the target is new; the old value is not freed (output arguments arrive
    // empty).
    HRESULT OutBstr(UINT index, BSTR** target);

    // The call's result, when the caller asked for one; `value` is adopted (or cleared if unwanted).
    void SetResult(VARIANT value);

private:
    HRESULT Fail(UINT index, HRESULT hr);
    HRESULT OutTarget(UINT index, VARTYPE kind, void** target);

    WORD m_flags;
    const DISPPARAMS& m_params;
    VARIANT* m_result;
    UINT* m_argErr;
};

template <class T> struct DispatchMember {
    std::u16string_view name;
    DISPID id;
    // Handler of the call; returns the HRESULT Invoke returns.
    HRESULT (*invoke)(T& self, DispatchArgs& args);
};

// Case-insensitive comparison of ASCII letters, the way dispatch names are matched.
bool DispatchNamesEqual(std::u16string_view a, std::u16string_view b);

template <class T> class DispatchTable
{
public:
    explicit DispatchTable(std::vector<DispatchMember<T>> members)
        : m_members(std::move(members))
    {
    }

    // Each name's DISPID; an unknown name gets DISPID_UNKNOWN and the call DISP_E_UNKNOWNNAME.
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids) const
    {
        if (!ids || (count > 0 && !names))
            return E_POINTER;
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            const std::u16string_view name = names[i] ? std::u16string_view(names[i]) : std::u16string_view();
            for (const auto& member : m_members) {
                if (DispatchNamesEqual(member.name, name)) {
                    ids[i] = member.id;
                    break;
                }
            }
            if (ids[i] == DISPID_UNKNOWN)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }

    HRESULT Invoke(T& self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr) const
    {
        if (!params)
            return E_INVALIDARG;
        if (params->cArgs > 0 && !params->rgvarg)
            return E_INVALIDARG;
        const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        // A property put names its value argument DISPID_PROPERTYPUT; no other named arguments.
        if (params->cNamedArgs > (isPut ? 1u : 0u))
            return DISP_E_NONAMEDARGS;
        for (const auto& member : m_members) {
            if (member.id == id) {
                DispatchArgs args(flags, *params, result, argErr);
                return member.invoke(self, args);
            }
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    std::vector<DispatchMember<T>> m_members;
};

// Implements IDispatch (or a dual interface derived from it) for Derived from
// Derived::DispatchMembers(), a DispatchTable<Derived>.
template <class Derived, class Interface = IDispatch> class DispatchImpl : public Interface
{
public:
    using ImplementedInterface = Interface;

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetIDsOfNames(const IID&, const OLECHAR* const* names, UINT count, LCID, DISPID* ids) override
    {
        return Derived::DispatchMembers().GetIDsOfNames(names, count, ids);
    }
    HRESULT Invoke(DISPID id, const IID&, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
        UINT* argErr) override
    {
        return Derived::DispatchMembers().Invoke(
            static_cast<Derived&>(*this), id, flags, params, result, argErr);
    }
};

// Calls `id` as a method on `target` with arguments in natural order (they stay the caller's).
HRESULT InvokeMethod(IDispatch* target, DISPID id, std::span<const VARIANT> args, VARIANT* result = nullptr);

} // namespace comlite
