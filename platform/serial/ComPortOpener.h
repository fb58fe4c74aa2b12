#pragma once

#include "PortMap.h"
#include "SerialPort.h"

#include <functional>
#include <memory>

namespace serial
{

// Opens port "COMn" through the port map: the mapped tty, or a connection to the mapped simulated
// line. Nothing when the device cannot be opened or no one listens on the socket.
std::unique_ptr<SerialPort> OpenComPort(int comNumber, const PortMap& map);

// The same through the map the environment names (read anew on every call).
std::unique_ptr<SerialPort> OpenComPort(int comNumber);

// How the communication server obtains a port; tests put a fake in its place.
using PortOpener = std::function<std::unique_ptr<SerialPort>(int comNumber)>;

} // namespace serial
