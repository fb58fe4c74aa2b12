#include "SimLineSerialPort.h"

#include "SimLine.h"
#include "WaitReadable.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace serial
{

namespace
{

    constexpr std::size_t kPumpChunk = 4096;
    // A listener that takes no connection (its queue full, nobody accepting, or a socket bound by a
    // panel end that does not listen yet) is tried this often, this far apart, before the port counts
    // as one nobody answers on.
    constexpr int kConnectTries = 200;
    constexpr auto kConnectRetry = std::chrono::milliseconds(5);
    // How long an open waits for the panel end to let go of the line's earlier connections.
    constexpr auto kCloseWait = std::chrono::milliseconds(2000);

    // Connects `fd` without ever waiting for good: a blocking connect to a full queue would hold the
    // caller (an open of the port) until someone accepts, which may be never.
    bool ConnectBounded(int fd, const sockaddr_un& address)
    {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
            return false;
        bool connected = false;
        for (int attempt = 0; attempt < kConnectTries && !connected; ++attempt) {
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                connected = true;
            } else if (errno == EAGAIN || errno == EINTR || errno == ECONNREFUSED) {
                std::this_thread::sleep_for(kConnectRetry);
            } else if (errno == EINPROGRESS || errno == EALREADY) {
                pollfd p { fd, POLLOUT, 0 };
                int error = 0;
                socklen_t size = sizeof error;
                if (::poll(&p, 1, static_cast<int>(kConnectRetry.count())) > 0
                    && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
                    connected = true;
            } else {
                return false;
            }
        }
        // Writes wait for the line as a port's do.
        return connected && ::fcntl(fd, F_SETFL, flags) == 0;
    }

    // A closed port's socket, its sending side shut, kept until the panel end has let the line go.
    struct Closing {
        std::string path;
        int fd = -1;
    };

    std::mutex& ClosingMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    std::vector<Closing>& ClosingSockets()
    {
        static std::vector<Closing> closing;
        return closing;
    }

    // Waits until the far end has closed the connection (end of stream or an error) or the deadline
    // has passed; whatever still arrives is dropped.
    void AwaitPeerEnd(int fd, std::chrono::steady_clock::time_point deadline)
    {
        uint8_t chunk[kPumpChunk];
        for (;;) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return;
            pollfd p { fd, POLLIN, 0 };
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                return;
        }
    }

    // The earlier connections to the line at `socketPath` end before a new one begins: the panel end
    // serves one connection at a time and takes the next only once it has dropped the last, so a new
    // open right after a close would otherwise queue behind a connection the panel still holds (and be
    // refused when that queue is full). Bounded: a panel end that never lets go is waited for no longer.
    void FinishClosing(const std::string& socketPath)
    {
        std::vector<Closing> mine;
        {
            const std::lock_guard<std::mutex> lock(ClosingMutex());
            std::vector<Closing>& all = ClosingSockets();
            for (auto it = all.begin(); it != all.end();) {
                if (it->path == socketPath) {
                    mine.push_back(*it);
                    it = all.erase(it);
                } else {
                    ++it;
                }
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + kCloseWait;
        for (const Closing& c : mine) {
            AwaitPeerEnd(c.fd, deadline);
            ::close(c.fd);
        }
    }

} // namespace

std::unique_ptr<SimLineSerialPort> SimLineSerialPort::Connect(const std::string& socketPath)
{
    FinishClosing(socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (!ConnectBounded(fd, address)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SimLineSerialPort>(new SimLineSerialPort(fd, socketPath));
}

SimLineSerialPort::SimLineSerialPort(int fd, std::string socketPath)
    : m_fd(fd)
    , m_path(std::move(socketPath))
{
}

SimLineSerialPort::~SimLineSerialPort()
{
    if (m_fd < 0)
        return;
    // The end of the line is sent at once; the next open of this line waits for the panel end to
    // have dropped the connection (FinishClosing).
    if (!m_peerGone && ::shutdown(m_fd, SHUT_WR) == 0) {
        const std::lock_guard<std::mutex> lock(ClosingMutex());
        ClosingSockets().push_back({ m_path, m_fd });
        return;
    }
    ::close(m_fd);
}

bool SimLineSerialPort::Configure(const PortSettings& settings)
{
    m_settings = settings;
    return true;
}

bool SimLineSerialPort::SetTimeouts(const PortTimeouts& timeouts)
{
    m_timeouts = timeouts;
    return true;
}

bool SimLineSerialPort::SetEventMask(uint32_t)
{
    return true;
}

bool SimLineSerialPort::Pump()
{
    if (m_peerGone)
        return false;
    uint8_t chunk[kPumpChunk];
    for (;;) {
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            m_raw.insert(m_raw.end(), chunk, chunk + n);
            continue;
        }
        if (n == 0) {
            m_peerGone = true;
            return false;
        }
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

bool SimLineSerialPort::Purge()
{
    Pump();
    // Keep the first byte of a pair that is still on its way, so the line stays in step.
    const std::size_t partial = m_raw.size() % kSimCharSize;
    m_raw.erase(m_raw.begin(), m_raw.end() - static_cast<std::ptrdiff_t>(partial));
    return true;
}

bool SimLineSerialPort::Drain()
{
    return true;
}

bool SimLineSerialPort::ClearError(PortStatus& status)
{
    Pump();
    status.errors = 0;
    status.inputCount = m_raw.size() / kSimCharSize;
    return true;
}

bool SimLineSerialPort::ReadByte(uint8_t& byte)
{
    if (m_raw.size() < kSimCharSize)
        Pump();
    if (m_raw.size() < kSimCharSize)
        return false;
    byte = m_raw.front();
    m_raw.erase(m_raw.begin(), m_raw.begin() + kSimCharSize);
    return true;
}

bool SimLineSerialPort::WaitForInput(uint32_t timeoutMs)
{
    if (m_peerGone)
        return false;
    if (m_raw.size() >= kSimCharSize)
        return true;
    return WaitReadable(m_fd, timeoutMs);
}

WriteResult SimLineSerialPort::Write(std::span<const uint8_t> bytes)
{
    std::vector<uint8_t> line;
    line.reserve(bytes.size() * kSimCharSize);
    for (const uint8_t b : bytes) {
        const auto pair = SimCharBytes(EncodeSimChar(b, m_settings.parity));
        line.insert(line.end(), pair.begin(), pair.end());
    }
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::send(m_fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return { WriteStatus::Failed, sent / kSimCharSize };
        }
        sent += static_cast<std::size_t>(n);
    }
    return { WriteStatus::Done, bytes.size() };
}

} // namespace serial
