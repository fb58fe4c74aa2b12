#pragma once

// Which device or simulated line a port number "COMn" means. The map is the file QelComPorts.ini in
// the program folder, or the file named by the environment variable QELCOM_PORTS: section [Ports],
// keys COM1, COM2, ..., each value a device path (/dev/ttyUSB0) or "sim:" and a Unix-socket path.
// A port without an entry is /dev/ttyS<n-1>.

#include <filesystem>
#include <string>

namespace serial
{

inline constexpr const char* kPortMapVariable = "QELCOM_PORTS";
inline constexpr const char* kPortMapFileName = "QelComPorts.ini";
inline constexpr const char* kPortMapSection = "Ports";
inline constexpr const char* kSimPrefix = "sim:";

struct PortTarget {
    enum class Kind { Tty, SimLine };
    Kind kind = Kind::Tty;
    std::string path; // device path or socket path

    bool operator==(const PortTarget&) const = default;
};

class PortMap
{
public:
    // The map in the given file (missing file: every port takes its default).
    explicit PortMap(std::filesystem::path file);

    // The map the environment names, else the one in the program folder.
    static PortMap FromEnvironment();

    const std::filesystem::path& File() const { return m_file; }

    // The target of port n (n >= 1); nothing sensible for n < 1, which gives an empty tty path.
    PortTarget Resolve(int comNumber) const;

    // The default device of port n: /dev/ttyS<n-1>.
    static std::string DefaultDevice(int comNumber);

private:
    std::filesystem::path m_file;
};

} // namespace serial
