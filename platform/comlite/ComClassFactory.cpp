/*
 * Looks up a class identifier in a server's table and lets the first matching entry create the
 * class object, passing its result back unchanged.
 */
#include "ComClassFactory.h"

namespace comlite
{

HRESULT GetServedClassObject(
    std::span<const ServedClass> classes, const CLSID& clsid, const IID& iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    for (const auto& served : classes) {
        if (served.clsid == clsid)
            return served.createClassObject(iid, ppv);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

} // namespace comlite
