#pragma once

// Private-profile (ini) files as the programs use them for user.ini, ComPort.ini and
// TimeParam.ini.
//
// File format: lines "[section]" and "key=value"; blanks around names and values are
// ignored; lines starting with ';' are comments; other lines are ignored when reading and
// kept when writing. The file text is GBK (code page 936): names and values are passed in
// and out here as UTF-8 and converted. Section and key names are compared without regard to
// the case of ASCII letters (other characters, e.g. Chinese, compare exactly); the first
// matching section and the first matching key in it count.
//
// Paths are used as given and should be absolute; nothing depends on the current folder.
// Nothing throws.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ini
{

// Room for the value including its terminator, as the callers' buffers were sized.
inline constexpr std::size_t kDefaultValueRoom = 256;

// The value of key in section of file, or defaultValue when the file cannot be read or holds no such
// section or key. A value written in matching quotes ('x' or "x") is returned without them; a byte of
// the file that is not valid GBK reads as U+FFFD. The result, value or default, is cut to at most
// room-1 GBK bytes without splitting a double-byte character (room 0 or 1 gives ""). An empty value
// that is present is returned as "" (not as the default).
std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue,
    std::size_t room, const std::filesystem::path& file);

// The integer value of key: blanks skipped, an optional sign, then the leading decimal digits
// ("12abc" gives 12, "abc" gives 0, "-5" gives -5, out of range saturates to INT_MIN/INT_MAX).
// defaultValue when the file cannot be read, the section or key is missing, or the value is
// empty.
int ReadInt(
    std::string_view section, std::string_view key, int defaultValue, const std::filesystem::path& file);

// Sets key in section to value. A missing file is created (its folder must exist), a missing
// section is appended at the end, a missing key is added after the section's last entry, an
// existing key keeps its line position and spelling and only its value is replaced. Every
// other byte of the file stays as it was; new lines end the way the file's lines end (CR LF
// for a new file). The file is written to a temporary file beside it and renamed over it, so
// a failed write leaves the old file intact.
// Returns false, and changes nothing, when the file cannot be read or written, when section
// or key is empty, when a name or the value holds a line break (it would change the file's
// structure), when the section holds ']' or the key '=', or when a text has characters GBK
// cannot hold (they would be stored as '?' and read back wrong).
bool WriteString(std::string_view section, std::string_view key, std::string_view value,
    const std::filesystem::path& file);

} // namespace ini
