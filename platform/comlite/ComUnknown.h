#pragma once

// IUnknown and the identifiers of the standard interfaces.
//
// Every interface is an abstract class that derives from its base interface and declares
//     static constexpr IID Iid = GuidLiteral("{...}");
//     using BaseInterface = <its base interface>;
// so that ComPtr::As, ComObject and the dispatch helpers can find its identifier and its chain.

#include "ComGuid.h"

#include <type_traits>

namespace comlite
{

class IUnknown
{
public:
    static constexpr IID Iid = GuidLiteral("{00000000-0000-0000-C000-000000000046}");
    using BaseInterface = void;

    // S_OK and an added reference in *ppv, or E_NOINTERFACE with *ppv = nullptr; E_POINTER for null ppv.
    virtual HRESULT QueryInterface(const IID& iid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Objects are destroyed by their last Release, never through an interface pointer.
    ~IUnknown() = default;
};

// True when `iid` names Interface or one of the interfaces it derives from (IUnknown excluded).
template <class Interface> constexpr bool InterfaceChainHas(const IID& iid)
{
    if constexpr (std::is_void_v<Interface> || std::is_same_v<Interface, IUnknown>) {
        return false;
    } else {
        return iid == Interface::Iid || InterfaceChainHas<typename Interface::BaseInterface>(iid);
    }
}

// An implementation helper placed in a ComObject's interface list (e.g. DispatchImpl) names the
// interface it implements as `using ImplementedInterface = ...;`.
template <class T, class = void> struct ImplementedInterfaceOf {
    using type = T;
};
template <class T> struct ImplementedInterfaceOf<T, std::void_t<typename T::ImplementedInterface>> {
    using type = typename T::ImplementedInterface;
};

} // namespace comlite
