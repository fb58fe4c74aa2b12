#pragma once

// The class registry: one text file holding the keys that registration writes (the platform's
// HKEY_CLASSES_ROOT). Key paths are relative to that root, parts separated by '\', compared without
// regard to ASCII case, e.g. "CLSID\{...}\InprocServer32". A key holds named text values; the name ""
// is the key's default value.
//
// File: `ComRegistry.ini` in the program folder, or the file named by the environment variable
// QEL_COM_REGISTRY. UTF-8 text, one section per key, in key order:
//
//     [CLSID\{12345678-...}\InprocServer32]
//     @=/opt/qel/libQelCom.so
//     ThreadingModel=Apartment
//
// "@" is the default value; every other line is name=value (the first '=' separates them). A key
// without values is a section without lines. Lines starting with ';' are comments. A missing file is
// an empty registry. Writes replace the file through a temporary file and a rename, so a reader never
// sees a half-written file.

#include "ComTypes.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace comlite
{

class ComRegistry
{
public:
    static constexpr const char* kFileName = "ComRegistry.ini";
    static constexpr const char* kPathVariable = "QEL_COM_REGISTRY";

    // QEL_COM_REGISTRY when set and not empty, else ComRegistry.ini in the program folder.
    static std::string DefaultPath();

    explicit ComRegistry(std::string path);

    // Reads the file. A missing file gives an empty registry and S_OK; an unreadable one
    // REGDB_E_READREGDB; a malformed line (not a section, comment, blank or name=value line, or a
    // value line before the first section) REGDB_E_INVALIDVALUE. On failure the registry is empty.
    HRESULT Load();
    // Writes the whole registry atomically; REGDB_E_WRITEREGDB when it cannot.
    HRESULT Save() const;
    const std::string& Path() const { return m_path; }

    bool KeyExists(std::string_view key) const;
    // Creates the key and every missing parent. E_INVALIDARG for a malformed key path (empty, empty
    // parts, leading/trailing '\', characters '[' ']' or line breaks).
    HRESULT CreateKey(std::string_view key);
    // Sets a value ("" = default), creating the key. E_INVALIDARG for a malformed key, a name that
    // contains '=' or a line break or is "@", or a value containing a line break.
    HRESULT SetValue(std::string_view key, std::string_view name, std::string_view value);
    // The value, or nothing when the key or the value is missing.
    std::optional<std::string> GetValue(std::string_view key, std::string_view name = {}) const;
    // REGDB_E_KEYMISSING when the key or value is not there.
    HRESULT DeleteValue(std::string_view key, std::string_view name);
    // Removes the key with all its subkeys; REGDB_E_KEYMISSING when absent.
    HRESULT DeleteKey(std::string_view key);
    // Names of the direct subkeys (last part only), in order.
    std::vector<std::string> SubKeys(std::string_view key) const;
    // Value names of a key ("" for the default), in order.
    std::vector<std::string> ValueNames(std::string_view key) const;

private:
    struct KeyLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Values = std::map<std::string, std::string, KeyLess>;

    std::string m_path;
    std::map<std::string, Values, KeyLess> m_keys;
};

} // namespace comlite
