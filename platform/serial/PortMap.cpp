/*
 * Turns a port number into a device or socket path by looking up its COMn key in an INI file.
 * Building a map only stores the file name; the lookup happens in each Resolve.
 */
#include "PortMap.h"

#include "IniFile.h"
#include "ShellFolders.h"

#include <cstdlib>
#include <string_view>

namespace serial
{

namespace
{

    // Room for a device or socket path read from the map.
    constexpr std::size_t kPathRoom = 1024;

} // namespace

PortMap::PortMap(std::filesystem::path file)
    : m_file(std::move(file))
{
}

PortMap PortMap::FromEnvironment()
{
    const char* named = std::getenv(kPortMapVariable);
    // An empty variable counts as unset.
    if (named != nullptr && *named != '\0')
        return PortMap(named);
    return PortMap(shell::ProgramFolder() / kPortMapFileName);
}

std::string PortMap::DefaultDevice(int comNumber)
{
    if (comNumber < 1)
        return {};
    // Device numbers start at 0, so port 3 is /dev/ttyS2.
    return "/dev/ttyS" + std::to_string(comNumber - 1);
}

PortTarget PortMap::Resolve(int comNumber) const
{
    PortTarget target;
    if (comNumber < 1)
        return target;
    const std::string key = "COM" + std::to_string(comNumber);
    const std::string value = ini::ReadString(kPortMapSection, key, "", kPathRoom, m_file);
    if (value.empty()) {
        target.path = DefaultDevice(comNumber);
        return target;
    }
    const std::string_view prefix = kSimPrefix;
    // The value sim:/tmp/line gives the socket path /tmp/line; a value shorter than the prefix
    // cannot match and stays a tty path.
    if (value.compare(0, prefix.size(), prefix) == 0) {
        target.kind = PortTarget::Kind::SimLine;
        target.path = value.substr(prefix.size());
    } else {
        target.path = value;
    }
    return target;
}

} // namespace serial
