#pragma once

// Helper base for implementing COM objects, with reference counting and aggregation.
//
//     class CThing : public comlite::ComObject<IThing, IConnectionPointContainer> { ... };
//     HRESULT hr = comlite::CreateComObject<CThing>(outer, iid, ppv, constructor args...);
//
// The object answers IUnknown and each listed interface with the interfaces it derives from.
// A derived class may override FindInterface to answer more. Without an outer object the object's
// identity is its own; with one (aggregation) QueryInterface/AddRef/Release of every interface go to
// the outer object and only the inner IUnknown handed to the outer object at creation counts the
// object's own references. A live object holds one module lock (ComModule.h).

#include "ComModule.h"
#include "ComUnknown.h"

#include <atomic>
#include <new>
#include <utility>

namespace comlite
{

class ComObjectBase
{
public:
    ComObjectBase(const ComObjectBase&) = delete;
    ComObjectBase& operator=(const ComObjectBase&) = delete;

    // The non-delegating IUnknown: the object's identity when not aggregated, and the pointer the
    // outer object keeps when aggregated.
    IUnknown* InnerUnknown() { return &m_inner; }
    // The controlling unknown: the outer object when aggregated, else InnerUnknown().
    IUnknown* ControllingUnknown() { return m_outer ? m_outer : &m_inner; }
    bool IsAggregated() const { return m_outer != nullptr; }

protected:
    explicit ComObjectBase(IUnknown* outer);
    virtual ~ComObjectBase();

    // The interface pointer for `iid` (IUnknown is answered by the base), or nullptr.
    virtual void* FindInterface(const IID& iid) = 0;
    // Called once after construction, before the first interface is handed out; a failure destroys
    // the object and is returned by CreateComObject.
    virtual HRESULT FinalConstruct() { return S_OK; }

    // What the derived interfaces' IUnknown methods do: delegate to the controlling unknown.
    HRESULT OuterQueryInterface(const IID& iid, void** ppv);
    ULONG OuterAddRef();
    ULONG OuterRelease();

private:
    template <class T, class... Args>
    friend HRESULT CreateComObject(IUnknown* outer, const IID& iid, void** ppv, Args&&... args);

    HRESULT InnerQueryInterface(const IID& iid, void** ppv);
    ULONG InnerAddRef();
    ULONG InnerRelease();

    class Inner final : public IUnknown
    {
    public:
        explicit Inner(ComObjectBase& owner)
            : m_owner(owner)
        {
        }
        HRESULT QueryInterface(const IID& iid, void** ppv) override
        {
            return m_owner.InnerQueryInterface(iid, ppv);
        }
        ULONG AddRef() override { return m_owner.InnerAddRef(); }
        ULONG Release() override { return m_owner.InnerRelease(); }

    private:
        ComObjectBase& m_owner;
    };

    Inner m_inner { *this };
    IUnknown* m_outer = nullptr;
    std::atomic<ULONG> m_refs { 0 };
};

template <class... Interfaces> class ComObject : public ComObjectBase, public Interfaces...
{
public:
    // A class that cannot be aggregated sets this to false in its own body.
    static constexpr bool kAggregatable = true;

    HRESULT QueryInterface(const IID& iid, void** ppv) override { return OuterQueryInterface(iid, ppv); }
    ULONG AddRef() override { return OuterAddRef(); }
    ULONG Release() override { return OuterRelease(); }

protected:
    explicit ComObject(IUnknown* outer = nullptr)
        : ComObjectBase(outer)
    {
    }

    void* FindInterface(const IID& iid) override
    {
        void* found = nullptr;
        ((found == nullptr && InterfaceChainHas<typename ImplementedInterfaceOf<Interfaces>::type>(iid)
                 ? (found = CastTo<Interfaces>(iid))
                 : nullptr),
            ...);
        return found;
    }

private:
    // The pointer of the interface in Interface's chain that `iid` names.
    template <class Interface> void* CastTo(const IID& iid)
    {
        using Implemented = typename ImplementedInterfaceOf<Interface>::type;
        Implemented* self = static_cast<Interface*>(this);
        return CastAlongChain<Implemented>(self, iid);
    }
    template <class I> static void* CastAlongChain(I* p, const IID& iid)
    {
        if (iid == I::Iid)
            return p;
        using Base = typename I::BaseInterface;
        if constexpr (std::is_void_v<Base> || std::is_same_v<Base, IUnknown>) {
            return nullptr;
        } else {
            return CastAlongChain<Base>(static_cast<Base*>(p), iid);
        }
    }
};

// Creates a T (constructed as T(outer, args...)) and answers `iid` of it.
// With an outer object only IUnknown may be asked for, and T must be aggregatable; otherwise
// CLASS_E_NOAGGREGATION. E_POINTER for null ppv, E_OUTOFMEMORY when allocation fails, and the
// failure of T::FinalConstruct or of the QueryInterface (the object is then destroyed).
template <class T, class... Args>
HRESULT CreateComObject(IUnknown* outer, const IID& iid, void** ppv, Args&&... args)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (outer && (!T::kAggregatable || iid != IUnknown::Iid))
        return CLASS_E_NOAGGREGATION;
    T* object = new (std::nothrow) T(outer, std::forward<Args>(args)...);
    if (!object)
        return E_OUTOFMEMORY;
    ComObjectBase* base = object;
    // Hold a reference during FinalConstruct so that an AddRef/Release pair inside it cannot
    // destroy the object.
    base->InnerAddRef();
    HRESULT hr = base->FinalConstruct();
    if (SUCCEEDED(hr))
        hr = base->InnerQueryInterface(iid, ppv);
    base->InnerRelease();
    return hr;
}

} // namespace comlite
