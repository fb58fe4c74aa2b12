#pragma once

// IClassFactory and the class objects a server hands out from DllGetClassObject.

#include "ComObject.h"

#include <span>

namespace comlite
{

class IClassFactory : public IUnknown
{
public:
    static constexpr IID Iid = GuidLiteral("{00000001-0000-0000-C000-000000000046}");
    using BaseInterface = IUnknown;

    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** ppv) = 0;
    // true counts one module lock, false releases one.
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// A class factory for T: CreateInstance is CreateComObject<T> (aggregation rules included).
template <class T> class ClassFactory final : public ComObject<IClassFactory>
{
public:
    explicit ClassFactory(IUnknown* outer)
        : ComObject<IClassFactory>(outer)
    {
    }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** ppv) override
    {
        return CreateComObject<T>(outer, iid, ppv);
    }
    HRESULT LockServer(bool lock) override
    {
        if (lock)
            ModuleLock();
        else
            ModuleUnlock();
        return S_OK;
    }
};

// One creatable class of a server: its identifier and how to make its class object.
struct ServedClass {
    CLSID clsid;
    HRESULT (*createClassObject)(const IID& iid, void** ppv);
};

template <class T> HRESULT CreateClassFactory(const IID& iid, void** ppv)
{
    return CreateComObject<ClassFactory<T>>(nullptr, iid, ppv);
}

// The body of a server's DllGetClassObject: the class object of `clsid` from `classes`, or
// CLASS_E_CLASSNOTAVAILABLE (E_POINTER for null ppv).
HRESULT GetServedClassObject(
    std::span<const ServedClass> classes, const CLSID& clsid, const IID& iid, void** ppv);

} // namespace comlite
