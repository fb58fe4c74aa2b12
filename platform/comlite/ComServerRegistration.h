#pragma once

// Registration helpers for a server's DllRegisterServer / DllUnregisterServer: a server lists the
// keys and values it writes in a table; "%MODULE%" in a value stands for the server library's
// absolute path.
//
//     static const comlite::RegistryEntry kEntries[] = {
//         { "CLSID", "", "", comlite::RegistryEntry::kKeepOnUnregister },
//         { "CLSID\\{...}", "", "Thing Class", comlite::RegistryEntry::kRemoveBeforeWrite },
//         { "CLSID\\{...}\\InprocServer32", "", "%MODULE%" },
//         { "CLSID\\{...}\\InprocServer32", "ThreadingModel", "Apartment" },
//     };
//     COMLITE_EXPORT HRESULT DllRegisterServer()
//     {
//         return comlite::RegisterServer(kEntries, comlite::ModulePath((void*)&DllRegisterServer));
//     }

#include "ComRegistry.h"

#include <span>

namespace comlite
{

struct RegistryEntry {
    enum Flags : unsigned {
        kNone = 0,
        // Registration removes the key (with its subkeys) before writing it again.
        kRemoveBeforeWrite = 1,
        // Unregistration leaves the key in place (shared roots such as "CLSID").
        kKeepOnUnregister = 2,
        // The key only, no value (`name` and `value` are ignored).
        kKeyOnly = 4,
    };

    std::string_view key;
    // "" for the key's default value.
    std::string_view name;
    std::string_view value;
    unsigned flags = kNone;
};

constexpr std::string_view kModulePlaceholder = "%MODULE%";

// Writes the entries into the registry file (ComRegistry::DefaultPath()) in one atomic file write.
// E_INVALIDARG when `modulePath` is not absolute; SELFREG_E_CLASS when a key or value is malformed;
// the registry's code when the file cannot be read or written (nothing is then changed).
HRESULT RegisterServer(std::span<const RegistryEntry> entries, const std::string& modulePath);
// Removes every key of the table that is not kKeepOnUnregister, with its subkeys; keys already gone
// are fine. The registry's code when the file cannot be read or written.
HRESULT UnregisterServer(std::span<const RegistryEntry> entries);

// The same against a given registry object (not loaded or saved here).
HRESULT ApplyRegistration(
    ComRegistry& registry, std::span<const RegistryEntry> entries, const std::string& modulePath);
void ApplyUnregistration(ComRegistry& registry, std::span<const RegistryEntry> entries);

} // namespace comlite
