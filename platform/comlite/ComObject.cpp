#include "ComObject.h"

namespace comlite
{

ComObjectBase::ComObjectBase(IUnknown* outer)
    : m_outer(outer)
{
    ModuleLock();
}

ComObjectBase::~ComObjectBase()
{
    ModuleUnlock();
}

HRESULT ComObjectBase::OuterQueryInterface(const IID& iid, void** ppv)
{
    return m_outer ? m_outer->QueryInterface(iid, ppv) : InnerQueryInterface(iid, ppv);
}

ULONG ComObjectBase::OuterAddRef()
{
    return m_outer ? m_outer->AddRef() : InnerAddRef();
}

ULONG ComObjectBase::OuterRelease()
{
    return m_outer ? m_outer->Release() : InnerRelease();
}

HRESULT ComObjectBase::InnerQueryInterface(const IID& iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (iid == IUnknown::Iid) {
        // The identity is the non-delegating unknown, so that an outer object can hold it.
        *ppv = &m_inner;
        m_inner.AddRef();
        return S_OK;
    }
    void* found = FindInterface(iid);
    if (!found)
        return E_NOINTERFACE;
    *ppv = found;
    // Interfaces other than the inner IUnknown count through the controlling unknown.
    OuterAddRef();
    return S_OK;
}

ULONG ComObjectBase::InnerAddRef()
{
    return ++m_refs;
}

ULONG ComObjectBase::InnerRelease()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

} // namespace comlite
