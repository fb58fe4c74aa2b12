/*
 * Drives a serial device through termios. Open claims the tty, switches it to raw mode and leaves
 * it blocking; Configure then sets speed and framing, and SetTimeouts sets how long a read may
 * wait. Both read the current termios, change their own fields and write it back, so neither
 * undoes the other. The driver holds the queues, so reads, writes, purge and drain go straight to
 * the descriptor, which the object owns and closes.
 */
#include "TtySerialPort.h"

#include "WaitReadable.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serial
{

namespace
{

    // Tenths of a second for VTIME, at most 255.
    constexpr uint32_t kMsPerTenth = 100;
    constexpr uint32_t kMaxTenths = 255;

    bool BaudConstant(int baud, speed_t& speed)
    {
        switch (baud) {
        case 1200:
            speed = B1200;
            return true;
        case 2400:
            speed = B2400;
            return true;
        case 4800:
            speed = B4800;
            return true;
        case 9600:
            speed = B9600;
            return true;
        case 19200:
            speed = B19200;
            return true;
        case 38400:
            speed = B38400;
            return true;
        case 57600:
            speed = B57600;
            return true;
        case 115200:
            speed = B115200;
            return true;
        default:
            return false;
        }
    }

    bool DataBitsFlag(int dataBits, tcflag_t& flag)
    {
        switch (dataBits) {
        case 5:
            flag = CS5;
            return true;
        case 6:
            flag = CS6;
            return true;
        case 7:
            flag = CS7;
            return true;
        case 8:
            flag = CS8;
            return true;
        default:
            return false;
        }
    }

} // namespace

std::unique_ptr<TtySerialPort> TtySerialPort::Open(const std::string& devicePath)
{
    // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the device
    // from becoming the controlling terminal.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    termios tio {};
    // tcgetattr fails on anything that is not a terminal, which turns away a plain file; TIOCEXCL
    // makes later ordinary opens fail while this one holds the device.
    if (::tcgetattr(fd, &tio) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return nullptr;
    }
    // Blocking I/O from here on; reads are bounded by VTIME.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    ::cfmakeraw(&tio);
    // CREAD turns the receiver on; CLOCAL ignores the modem control lines, so a cable without
    // carrier detect still works.
    tio.c_cflag |= CREAD | CLOCAL;
    tio.c_iflag &= ~(INPCK | IGNPAR | PARMRK | ISTRIP);
    // With VMIN 0 a read returns at the first byte or after VTIME, here 1000 / 100 = 10 tenths or
    // one second, until SetTimeouts changes it.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = static_cast<cc_t>(1000 / kMsPerTenth);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TtySerialPort>(new TtySerialPort(fd));
}

TtySerialPort::TtySerialPort(int fd)
    : m_fd(fd)
{
}

TtySerialPort::~TtySerialPort()
{
    if (m_fd >= 0) {
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
}

bool TtySerialPort::Configure(const PortSettings& settings)
{
    speed_t speed = B0;
    tcflag_t size = CS8;
    // Unsupported values are refused before the device is touched, so the old settings stay in
    // force.
    if (!BaudConstant(settings.baud, speed) || !DataBitsFlag(settings.dataBits, size))
        return false;
    if (settings.stopBits != 1 && settings.stopBits != 2)
        return false;
    termios tio {};
    if (::tcgetattr(m_fd, &tio) != 0)
        return false;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    // Cleared first because new bits are only OR-ed in: a change from Mark to Even would otherwise
    // keep CMSPAR and PARODD.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= size;
    if (settings.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    switch (settings.parity) {
    case Parity::None:
        break;
    case Parity::Even:
        tio.c_cflag |= PARENB;
        break;
    case Parity::Odd:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case Parity::Mark:
        // CMSPAR makes the parity bit constant: 1 with PARODD, 0 without it.
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case Parity::Space:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    }
    // Received bytes arrive whatever their parity.
    tio.c_iflag &= ~(INPCK | IGNPAR | PARMRK);
    // The previous byte has been drained by the caller; the change applies to the next one.
    if (::tcsetattr(m_fd, TCSADRAIN, &tio) != 0)
        return false;
    m_settings = settings;
    return true;
}

bool TtySerialPort::SetTimeouts(const PortTimeouts& timeouts)
{
    termios tio {};
    if (::tcgetattr(m_fd, &tio) != 0)
        return false;
    // Only readTotalConstant is used, rounded down to tenths: 250 ms gives 2, 50 ms gives 0 so a
    // read returns at once, and 30000 ms gives 300, held to 255 or 25.5 seconds.
    uint32_t tenths = timeouts.readTotalConstant / kMsPerTenth;
    if (tenths > kMaxTenths)
        tenths = kMaxTenths;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = static_cast<cc_t>(tenths);
    return ::tcsetattr(m_fd, TCSANOW, &tio) == 0;
}

bool TtySerialPort::SetEventMask(uint32_t)
{
    return true;
}

bool TtySerialPort::Purge()
{
    return ::tcflush(m_fd, TCIOFLUSH) == 0;
}

bool TtySerialPort::Drain()
{
    return ::tcdrain(m_fd) == 0;
}

bool TtySerialPort::ClearError(PortStatus& status)
{
    int waiting = 0;
    if (::ioctl(m_fd, FIONREAD, &waiting) != 0)
        return false;
    status.errors = 0;
    status.inputCount = waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
    return true;
}

bool TtySerialPort::ReadByte(uint8_t& byte)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, &byte, 1);
        if (n == 1)
            return true;
        // An interrupted read starts again with a fresh time-out; a read of 0 bytes, as when VTIME
        // runs out, gives false.
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

bool TtySerialPort::WaitForInput(uint32_t timeoutMs)
{
    return WaitReadable(m_fd, timeoutMs);
}

WriteResult TtySerialPort::Write(std::span<const uint8_t> bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + sent, bytes.size() - sent);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return { WriteStatus::Pending, 0 };
            return { WriteStatus::Failed, sent };
        }
        // Stops rather than spin; the result is then Done with fewer bytes in written than were
        // asked for.
        if (n == 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    return { WriteStatus::Done, sent };
}

} // namespace serial
