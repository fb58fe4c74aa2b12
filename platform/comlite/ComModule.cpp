/*
 * Keeps an atomic count of module locks that decides whether the module may unload, and finds the
 * file a given address was loaded from.
 */
#include "ComModule.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace comlite
{

namespace
{
    std::atomic<long> g_lockCount { 0 };
}

void ModuleLock()
{
    ++g_lockCount;
}

void ModuleUnlock()
{
    --g_lockCount;
}

long ModuleLockCount()
{
    return g_lockCount.load();
}

HRESULT ModuleCanUnloadNow()
{
    return g_lockCount.load() == 0 ? S_OK : S_FALSE;
}

std::string ModulePath(const void* address)
{
    Dl_info info {};
    if (dladdr(address, &info) == 0 || !info.dli_fname || info.dli_fname[0] == '\0')
        return {};
    char resolved[PATH_MAX] {};
    // dli_fname may be relative or a symbolic link; realpath resolves both and fails if the file
    // is gone.
    if (!realpath(info.dli_fname, resolved))
        return {};
    return resolved;
}

} // namespace comlite
