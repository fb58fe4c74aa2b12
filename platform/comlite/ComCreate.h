#pragma once

// Creating objects of registered in-process servers.
//
// The class is looked up in the class registry (ComRegistry.h): the default value of
// CLSID\{clsid}\InprocServer32 is the absolute path of the server library written at registration.
// The library is loaded from exactly that path (never through a search path), stays loaded while
// the process runs or until FreeUnusedLibraries finds it unused, and its DllGetClassObject is called.

#include "ComClassFactory.h"
#include "ComPtr.h"

namespace comlite
{

// The entry points of a server library.
using DllGetClassObjectFn = HRESULT (*)(const CLSID& clsid, const IID& iid, void** ppv);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

// The class object of a registered class.
//   REGDB_E_CLASSNOTREG  the class (or its InprocServer32 path) is not in the registry
//   REGDB_E_READREGDB / REGDB_E_INVALIDVALUE  the registry file cannot be read
//   CO_E_DLLNOTFOUND     the path is not absolute, or the library cannot be loaded from it
//   CO_E_ERRORINDLL      the library has no DllGetClassObject
//   otherwise what DllGetClassObject answers (CLASS_E_CLASSNOTAVAILABLE ...).
HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** ppv);

// Creates an object of a registered class: CoGetClassObject, then IClassFactory::CreateInstance with
// `outer` and `iid`. E_POINTER for null ppv (*ppv is null on every failure).
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** ppv);

template <class T> HRESULT CoCreateInstance(const CLSID& clsid, ComPtr<T>& out)
{
    return CoCreateInstance(clsid, nullptr, T::Iid, out.PutVoid());
}

// Unloads every library loaded by CoGetClassObject whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// A server library loaded by absolute path for its registration entry points (qel-regsvr).
// CO_E_DLLNOTFOUND when it cannot be loaded, CO_E_ERRORINDLL when the entry point is missing,
// else the entry point's answer. `detail` receives the loader's message on a load failure.
HRESULT CallServerRegistration(
    const std::string& libraryPath, bool unregister, std::string* detail = nullptr);

} // namespace comlite
