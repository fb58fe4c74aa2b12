/*
 * Turns a CLSID into a live object by way of a server library. The registry supplies the library's
 * path, the library is opened once and kept in a process-wide table, and its DllGetClassObject
 * supplies the class object, from which CoCreateInstance makes the instance. A mutex guards the
 * table, and CoFreeUnusedLibraries takes entries out again. CallServerRegistration bypasses the
 * table: it opens a library, runs one registration entry point and closes it.
 */
#include "ComCreate.h"

#include "ComRegistry.h"

#include <dlfcn.h>
#include <map>
#include <mutex>

namespace comlite
{

namespace
{
    constexpr const char* kGetClassObjectName = "DllGetClassObject";
    constexpr const char* kCanUnloadNowName = "DllCanUnloadNow";
    constexpr const char* kRegisterName = "DllRegisterServer";
    constexpr const char* kUnregisterName = "DllUnregisterServer";
    // RTLD_NOW resolves symbols during dlopen, so an unresolved function reference fails there and
    // not in a later call. RTLD_LOCAL keeps each server's symbols out of the lookup of other
    // libraries, since servers export the same entry point names.
    constexpr int kLoadFlags = RTLD_NOW | RTLD_LOCAL;

    // Libraries loaded for their class objects, by the path they were loaded from.
    struct LoadedLibraries {
        std::mutex mutex;
        std::map<std::string, void*> handles;
    };

    LoadedLibraries& Loaded()
    {
        static LoadedLibraries loaded;
        return loaded;
    }

    bool IsAbsolute(const std::string& path)
    {
        return !path.empty() && path.front() == '/';
    }

    // The InprocServer32 path of the class, or the failure.
    HRESULT FindServerPath(const CLSID& clsid, std::string* path)
    {
        ComRegistry registry(ComRegistry::DefaultPath());
        const HRESULT hr = registry.Load();
        if (FAILED(hr))
            return hr;
        const auto value = registry.GetValue("CLSID\\" + GuidToString(clsid) + "\\InprocServer32");
        // A missing value and an empty one both count as an unregistered class.
        if (!value || value->empty())
            return REGDB_E_CLASSNOTREG;
        *path = *value;
        return S_OK;
    }

    HRESULT LoadServer(const std::string& path, DllGetClassObjectFn* entry)
    {
        if (!IsAbsolute(path))
            return CO_E_DLLNOTFOUND;
        LoadedLibraries& loaded = Loaded();
        std::lock_guard lock(loaded.mutex);
        void* handle = nullptr;
        const auto it = loaded.handles.find(path);
        if (it != loaded.handles.end()) {
            handle = it->second;
        } else {
            // An absolute path: the loader opens exactly that file and searches nowhere.
            handle = dlopen(path.c_str(), kLoadFlags);
            if (!handle)
                return CO_E_DLLNOTFOUND;
        }
        void* symbol = dlsym(handle, kGetClassObjectName);
        if (!symbol) {
            // A handle found in the table still belongs to it, so only one opened by this call is
            // closed.
            if (it == loaded.handles.end())
                dlclose(handle);
            return CO_E_ERRORINDLL;
        }
        // Reached only once the entry point is found, so a library without one never enters the
        // table. For a path already present emplace changes nothing, which leaves one dlopen per
        // entry to match the single dlclose in CoFreeUnusedLibraries.
        loaded.handles.emplace(path, handle);
        *entry = reinterpret_cast<DllGetClassObjectFn>(symbol);
        return S_OK;
    }
} // namespace

HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    std::string path;
    HRESULT hr = FindServerPath(clsid, &path);
    if (FAILED(hr))
        return hr;
    DllGetClassObjectFn entry = nullptr;
    hr = LoadServer(path, &entry);
    if (FAILED(hr))
        return hr;
    hr = entry(clsid, iid, ppv);
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    ComPtr<IClassFactory> factory;
    HRESULT hr = CoGetClassObject(clsid, IClassFactory::Iid, factory.PutVoid());
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, iid, ppv);
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}

void CoFreeUnusedLibraries()
{
    LoadedLibraries& loaded = Loaded();
    std::lock_guard lock(loaded.mutex);
    for (auto it = loaded.handles.begin(); it != loaded.handles.end();) {
        auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(it->second, kCanUnloadNowName));
        // A library without DllCanUnloadNow cannot say it is idle and stays loaded.
        if (canUnload && canUnload() == S_OK) {
            dlclose(it->second);
            it = loaded.handles.erase(it);
        } else {
            ++it;
        }
    }
}

HRESULT CallServerRegistration(const std::string& libraryPath, bool unregister, std::string* detail)
{
    if (!IsAbsolute(libraryPath)) {
        if (detail)
            *detail = "the library path is not absolute";
        return CO_E_DLLNOTFOUND;
    }
    void* handle = dlopen(libraryPath.c_str(), kLoadFlags);
    if (!handle) {
        if (detail) {
            // dlerror reports the latest failure and clears it, so it is read once, before any
            // other dl call.
            const char* message = dlerror();
            *detail = message ? message : "the library cannot be loaded";
        }
        return CO_E_DLLNOTFOUND;
    }
    const char* name = unregister ? kUnregisterName : kRegisterName;
    auto entry = reinterpret_cast<DllRegisterServerFn>(dlsym(handle, name));
    HRESULT hr = CO_E_ERRORINDLL;
    if (entry) {
        hr = entry();
    } else if (detail) {
        *detail = std::string("the library has no ") + name;
    }
    // Drops only the reference taken above; dlopen counts them, so a library also held in the
    // table stays loaded.
    dlclose(handle);
    return hr;
}

} // namespace comlite
