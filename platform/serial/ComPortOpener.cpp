/*
 * Opens a numbered port by resolving it through a port map and handing the path to the simulated
 * line or the tty opener; numbers below 1 and empty paths give null.
 */
#include "ComPortOpener.h"

#include "SimLineSerialPort.h"
#include "TtySerialPort.h"

namespace serial
{

std::unique_ptr<SerialPort> OpenComPort(int comNumber, const PortMap& map)
{
    if (comNumber < 1)
        return nullptr;
    const PortTarget target = map.Resolve(comNumber);
    if (target.path.empty())
        return nullptr;
    if (target.kind == PortTarget::Kind::SimLine)
        return SimLineSerialPort::Connect(target.path);
    return TtySerialPort::Open(target.path);
}

std::unique_ptr<SerialPort> OpenComPort(int comNumber)
{
    return OpenComPort(comNumber, PortMap::FromEnvironment());
}

} // namespace serial
