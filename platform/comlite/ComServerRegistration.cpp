/*
 * Turns a server's table of rows into registry changes. The two outer functions load the default
 * registry file, apply the table in memory and save only if every step before succeeded, so a
 * failure leaves the file as it was. The Apply functions do the work on a registry the caller
 * loads and saves.
 */
#include "ComServerRegistration.h"

#include <set>

namespace comlite
{

namespace
{
    // The search runs over `value` alone, so a placeholder inside the inserted path is not
    // expanded. `%MODULE%,3` with `/opt/a.so` is found at 0, goes on from 8 and gives
    // `/opt/a.so,3`.
    std::string Expand(std::string_view value, const std::string& modulePath)
    {
        std::string result;
        std::size_t from = 0;
        for (std::size_t at = value.find(kModulePlaceholder); at != std::string_view::npos;
             at = value.find(kModulePlaceholder, from)) {
            result.append(value.substr(from, at - from));
            result.append(modulePath);
            from = at + kModulePlaceholder.size();
        }
        result.append(value.substr(from));
        return result;
    }
} // namespace

HRESULT ApplyRegistration(
    ComRegistry& registry, std::span<const RegistryEntry> entries, const std::string& modulePath)
{
    if (modulePath.empty() || modulePath.front() != '/')
        return E_INVALIDARG;
    // A key marked kRemoveBeforeWrite is removed once, when the table first reaches it, so that
    // several values of the same key do not remove each other.
    std::set<std::string> removed;
    for (const auto& entry : entries) {
        // DeleteKey takes subkeys and earlier values along, so the flag belongs on a key's first
        // row, ahead of its subkeys' rows. An absent key is no error here.
        if ((entry.flags & RegistryEntry::kRemoveBeforeWrite)
            && removed.insert(std::string(entry.key)).second)
            registry.DeleteKey(entry.key);
        HRESULT hr = registry.CreateKey(entry.key);
        if (SUCCEEDED(hr) && !(entry.flags & RegistryEntry::kKeyOnly))
            hr = registry.SetValue(entry.key, entry.name, Expand(entry.value, modulePath));
        // Rows already applied stay in `registry`; RegisterServer then returns without saving.
        if (FAILED(hr))
            return SELFREG_E_CLASS;
    }
    return S_OK;
}

void ApplyUnregistration(ComRegistry& registry, std::span<const RegistryEntry> entries)
{
    for (const auto& entry : entries) {
        // A key may be gone already through its parent or an earlier row, so the result is
        // ignored.
        if (!(entry.flags & RegistryEntry::kKeepOnUnregister))
            registry.DeleteKey(entry.key);
    }
}

HRESULT RegisterServer(std::span<const RegistryEntry> entries, const std::string& modulePath)
{
    ComRegistry registry(ComRegistry::DefaultPath());
    HRESULT hr = registry.Load();
    if (FAILED(hr))
        return hr;
    hr = ApplyRegistration(registry, entries, modulePath);
    if (FAILED(hr))
        return hr;
    return registry.Save();
}

HRESULT UnregisterServer(std::span<const RegistryEntry> entries)
{
    ComRegistry registry(ComRegistry::DefaultPath());
    const HRESULT hr = registry.Load();
    if (FAILED(hr))
        return hr;
    ApplyUnregistration(registry, entries);
    return registry.Save();
}

} // namespace comlite
