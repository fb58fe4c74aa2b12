/*
 * Keeps the registry as a sorted map from full key path to that key's values, filled by Load,
 * changed in memory and written back whole by Save. The order set by KeyLess puts a key's subkeys
 * right after it, so deleting or listing a subtree is a walk over neighbouring entries. The file
 * format has no escaping, so CreateKey and SetValue refuse text that would not read back as the
 * same line. A change lasts only if the caller runs Load, the change and Save in that order.
 */
#include "ComRegistry.h"

#include "ShellFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace comlite
{

namespace
{
    constexpr char kSeparator = '\\';
    constexpr std::string_view kDefaultValueName = "@";
    constexpr mode_t kFileMode = 0644;

    // Folds only A to Z, so the bytes of other UTF-8 characters pass unchanged and the locale has
    // no influence.
    char FoldAscii(char c)
    {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }

    bool EqualNoCase(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (FoldAscii(a[i]) != FoldAscii(b[i]))
                return false;
        }
        return true;
    }

    bool HasLineBreak(std::string_view text)
    {
        return text.find_first_of("\r\n") != std::string_view::npos;
    }

    // An empty part would make CreateKey add a parent that is empty or ends in a separator; a
    // bracket or line break would spoil the section line that Load parses.
    bool IsValidKey(std::string_view key)
    {
        if (key.empty() || key.front() == kSeparator || key.back() == kSeparator)
            return false;
        if (key.find("\\\\") != std::string_view::npos)
            return false;
        return key.find_first_of("[]\r\n") == std::string_view::npos;
    }

    bool IsValidValueName(std::string_view name)
    {
        if (name == kDefaultValueName || HasLineBreak(name) || name.find('=') != std::string_view::npos)
            return false;
        // The empty name is the default value. A leading '[' or ';' would make Load take the line
        // for a section or a comment.
        return name.empty() || (name.front() != '[' && name.front() != ';');
    }

    // `key` lies under `parent` (not equal to it).
    bool IsBelow(std::string_view key, std::string_view parent)
    {
        // The length test demands a character after the separator and keeps the index in range.
        // With parent `AB`, `AB\C` passes (4 > 3, separator at index 2), while `ABC\D` fails at
        // index 2.
        return key.size() > parent.size() + 1 && key[parent.size()] == kSeparator
            && EqualNoCase(key.substr(0, parent.size()), parent);
    }

    bool IsBlank(std::string_view line)
    {
        return line.find_first_not_of(" \t") == std::string_view::npos;
    }
} // namespace

// Orders both maps, so value names ignore ASCII case too. Names that differ only in case share one
// entry, which keeps the spelling first inserted.
bool ComRegistry::KeyLess::operator()(std::string_view a, std::string_view b) const
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The separator sorts first, so that a key's subkeys follow it directly.
        const char ca = a[i] == kSeparator ? '\0' : FoldAscii(a[i]);
        // Without this, `A-B` would fall between `A` and `A\B`, as '-' has a lower code than '\',
        // and the walks in DeleteKey and SubKeys would stop too early.
        const char cb = b[i] == kSeparator ? '\0' : FoldAscii(b[i]);
        // Compared as unsigned so that bytes above 127 sort after ASCII even where char is signed.
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    }
    return a.size() < b.size();
}

std::string ComRegistry::DefaultPath()
{
    const char* fromEnv = std::getenv(kPathVariable);
    if (fromEnv && fromEnv[0] != '\0')
        return fromEnv;
    const std::filesystem::path folder = shell::ProgramFolder();
    // With no program folder the bare file name is used, which resolves against the working
    // directory.
    if (folder.empty())
        return kFileName;
    return (folder / kFileName).string();
}

ComRegistry::ComRegistry(std::string path)
    : m_path(std::move(path))
{
}

HRESULT ComRegistry::Load()
{
    m_keys.clear();
    std::error_code ec;
    // A missing file yields false with `ec` clear; a set `ec` means the path could not be
    // examined, which must not pass for an empty registry.
    if (!std::filesystem::exists(m_path, ec)) {
        return ec ? REGDB_E_READREGDB : S_OK;
    }
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return REGDB_E_READREGDB;
    std::string line;
    Values* current = nullptr;
    while (std::getline(in, line)) {
        // getline leaves the '\r' of a CRLF file, which would otherwise end up in values and hide
        // a closing ']'.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (IsBlank(line) || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                m_keys.clear();
                return REGDB_E_INVALIDVALUE;
            }
            const std::string key = line.substr(1, line.size() - 2);
            if (!IsValidKey(key)) {
                m_keys.clear();
                return REGDB_E_INVALIDVALUE;
            }
            // A section that appears twice continues the same entry, and for a repeated name the
            // last line wins. The pointer stays valid while sections are added, because std::map
            // does not move its nodes.
            current = &m_keys[key];
            continue;
        }
        // For `Path=a=b`, eq is 4, giving the name `Path` and the value `a=b`. Spaces around the
        // '=' are kept.
        const std::size_t eq = line.find('=');
        if (!current || eq == std::string::npos) {
            m_keys.clear();
            return REGDB_E_INVALIDVALUE;
        }
        std::string name = line.substr(0, eq);
        if (name == kDefaultValueName)
            name.clear();
        else if (name.empty()) {
            m_keys.clear();
            return REGDB_E_INVALIDVALUE;
        }
        (*current)[name] = line.substr(eq + 1);
    }
    // A normal end of file also ends the loop but does not set badbit; a read error does.
    if (in.bad()) {
        m_keys.clear();
        return REGDB_E_READREGDB;
    }
    return S_OK;
}

HRESULT ComRegistry::Save() const
{
    std::ostringstream text;
    text << "; Class registry written by registration; one section per key, @ is the default value.\n";
    for (const auto& [key, values] : m_keys) {
        text << '[' << key << "]\n";
        for (const auto& [name, value] : values)
            text << (name.empty() ? std::string(kDefaultValueName) : name) << '=' << value << '\n';
    }
    const std::string content = text.str();

    // Write a temporary file beside the target, flush it to disk, then rename it over the target.
    const std::filesystem::path target(m_path);
    // rename cannot cross file systems, so the temporary file must lie in the target's own folder.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temp = (folder / (target.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the X's in place, so `temp` then holds the real path for rename and unlink.
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return REGDB_E_WRITEREGDB;
    // mkstemp gives access to the owner alone; this lets other users read the registry.
    bool ok = fchmod(fd, kFileMode) == 0;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        // An interrupted write is retried and a short one continues from `written`; a result of
        // zero counts as failure, so the loop cannot spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so that a crash does not leave the target name on data that never
    // reached the disk.
    ok = ok && fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even after an earlier
    // failure.
    ok = (close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), m_path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return REGDB_E_WRITEREGDB;
    }
    return S_OK;
}

bool ComRegistry::KeyExists(std::string_view key) const
{
    return m_keys.find(key) != m_keys.end();
}

HRESULT ComRegistry::CreateKey(std::string_view key)
{
    if (!IsValidKey(key))
        return E_INVALIDARG;
    // Adds parents from the top down: in `A\B\C` the separators at 1 and 3 give `A` and `A\B`.
    // DeleteKey and SubKeys start from a key's own entry, so each parent needs one.
    for (std::size_t pos = key.find(kSeparator); pos != std::string_view::npos;
         pos = key.find(kSeparator, pos + 1)) {
        const std::string_view parent = key.substr(0, pos);
        if (!KeyExists(parent))
            m_keys.emplace(std::string(parent), Values {});
    }
    if (!KeyExists(key))
        m_keys.emplace(std::string(key), Values {});
    return S_OK;
}

HRESULT ComRegistry::SetValue(std::string_view key, std::string_view name, std::string_view value)
{
    if (!IsValidKey(key) || !IsValidValueName(name) || HasLineBreak(value))
        return E_INVALIDARG;
    const HRESULT hr = CreateKey(key);
    if (FAILED(hr))
        return hr;
    // CreateKey has just ensured this entry, so find cannot return end().
    Values& values = m_keys.find(key)->second;
    const auto it = values.find(name);
    if (it != values.end())
        it->second = std::string(value);
    else
        values.emplace(std::string(name), std::string(value));
    return S_OK;
}

std::optional<std::string> ComRegistry::GetValue(std::string_view key, std::string_view name) const
{
    const auto k = m_keys.find(key);
    if (k == m_keys.end())
        return std::nullopt;
    const auto v = k->second.find(name);
    if (v == k->second.end())
        return std::nullopt;
    return v->second;
}

HRESULT ComRegistry::DeleteValue(std::string_view key, std::string_view name)
{
    const auto k = m_keys.find(key);
    if (k == m_keys.end())
        return REGDB_E_KEYMISSING;
    const auto v = k->second.find(name);
    if (v == k->second.end())
        return REGDB_E_KEYMISSING;
    // The key itself stays, even when this was its last value.
    k->second.erase(v);
    return S_OK;
}

HRESULT ComRegistry::DeleteKey(std::string_view key)
{
    const auto k = m_keys.find(key);
    if (k == m_keys.end())
        return REGDB_E_KEYMISSING;
    // Subkeys sort directly after their key.
    auto end = std::next(k);
    // With `A`, `A\B`, `A\B\C` and `AB` stored, deleting `A` stops at `AB` and erases the first
    // three.
    while (end != m_keys.end() && IsBelow(end->first, key))
        ++end;
    m_keys.erase(k, end);
    return S_OK;
}

std::vector<std::string> ComRegistry::SubKeys(std::string_view key) const
{
    std::vector<std::string> result;
    const auto k = m_keys.find(key);
    if (k == m_keys.end())
        return result;
    for (auto it = std::next(k); it != m_keys.end() && IsBelow(it->first, key); ++it) {
        // For key `A`, the entry `A\B\C` leaves `B\C`, whose separator shows that it is not a
        // direct subkey.
        const std::string_view rest = std::string_view(it->first).substr(key.size() + 1);
        if (rest.find(kSeparator) == std::string_view::npos)
            result.emplace_back(rest);
    }
    return result;
}

std::vector<std::string> ComRegistry::ValueNames(std::string_view key) const
{
    std::vector<std::string> result;
    const auto k = m_keys.find(key);
    if (k == m_keys.end())
        return result;
    for (const auto& [name, value] : k->second)
        result.push_back(name);
    return result;
}

} // namespace comlite
