#include "SimLineServer.h"

#include "SimPanel.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace panelsim
{

namespace
{

    constexpr int kBacklog = 1;
    constexpr std::size_t kReadChunk = 4096;

    // Makes the path free for a new socket: nothing there, or a socket nobody listens on (removed).
    // Answers why the path cannot be used, empty when it can.
    std::string ClearStaleSocket(const std::string& path, const sockaddr_un& address)
    {
        struct stat existing {};
        if (::lstat(path.c_str(), &existing) != 0) {
            if (errno == ENOENT)
                return {};
            return "cannot examine " + path + ": " + std::strerror(errno);
        }
        if (!S_ISSOCK(existing.st_mode))
            return path + " exists and is not a socket; it is left as it is";
        // A connection attempt tells a live socket from a stale one. It does not wait: a listener whose
        // queue is full answers EAGAIN, which is as live as an accepted connection.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (probe < 0)
            return std::string("cannot create a socket: ") + std::strerror(errno);
        const int connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        const int reason = errno;
        ::close(probe);
        if (connected == 0 || reason == EAGAIN || reason == EINPROGRESS)
            return "another process is listening on " + path;
        if (reason == ENOENT)
            return {}; // gone meanwhile
        if (reason != ECONNREFUSED)
            return "cannot examine the socket " + path + ": " + std::strerror(reason);
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return "cannot remove the stale socket " + path + ": " + std::strerror(errno);
        return {};
    }

} // namespace

std::unique_ptr<SimLineServer> SimLineServer::Listen(const std::string& socketPath, std::string* error)
{
    const auto fail = [&](const std::string& reason) -> std::unique_ptr<SimLineServer> {
        if (error)
            *error = reason;
        return nullptr;
    };
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (socketPath.empty())
        return fail("no socket path given");
    if (socketPath.size() >= sizeof address.sun_path)
        return fail("the socket path " + socketPath + " is longer than "
            + std::to_string(sizeof address.sun_path - 1) + " bytes");
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    if (const std::string refusal = ClearStaleSocket(socketPath, address); !refusal.empty())
        return fail(refusal);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(std::string("cannot create a socket: ") + std::strerror(errno));
    // The socket is bound under a name of its own and put at the path only once it listens: whoever
    // waits for the path to appear (a script restarting the panel) can connect at once, where a file
    // bound but not yet listening would refuse that connection.
    // A file of someone else's under that name is left alone: the socket is then bound at the path.
    const std::string bindPath = socketPath + "." + std::to_string(::getpid());
    struct stat existing {};
    const bool nameTaken = ::lstat(bindPath.c_str(), &existing) == 0 && !S_ISSOCK(existing.st_mode);
    const bool staged = bindPath.size() < sizeof address.sun_path && !nameTaken;
    sockaddr_un bindAddress = address;
    if (staged) {
        std::memcpy(bindAddress.sun_path, bindPath.c_str(), bindPath.size() + 1);
        ::unlink(bindPath.c_str()); // a socket left by an earlier run of this process number
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bindAddress), sizeof bindAddress) != 0
        || ::listen(fd, kBacklog) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        if (staged)
            ::unlink(bindPath.c_str());
        return fail("cannot listen on " + socketPath + ": " + reason);
    }
    // A hard link never replaces what someone put at the path meanwhile; a file system without hard
    // links gets the socket renamed into place.
    if (staged && ::link(bindPath.c_str(), socketPath.c_str()) != 0
        && (errno == EEXIST || ::rename(bindPath.c_str(), socketPath.c_str()) != 0)) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        ::unlink(bindPath.c_str());
        return fail("cannot listen on " + socketPath + ": " + reason);
    }
    if (staged)
        ::unlink(bindPath.c_str());
    struct stat bound {};
    const unsigned long inode = ::lstat(socketPath.c_str(), &bound) == 0 ? bound.st_ino : 0;
    return std::unique_ptr<SimLineServer>(new SimLineServer(fd, socketPath, inode));
}

SimLineServer::SimLineServer(int listener, std::string path, unsigned long inode)
    : m_listener(listener)
    , m_path(std::move(path))
    , m_inode(inode)
{
}

SimLineServer::~SimLineServer()
{
    DropClient();
    if (m_listener >= 0) {
        // Only the socket this server made: another one may have taken the path meanwhile. The path
        // goes before the listener closes, so that a socket found there is always one that listens.
        struct stat now {};
        if (::lstat(m_path.c_str(), &now) == 0 && S_ISSOCK(now.st_mode) && now.st_ino == m_inode)
            ::unlink(m_path.c_str());
        ::close(m_listener);
    }
}

void SimLineServer::DropClient()
{
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
    m_partial.clear();
}

bool SimLineServer::Poll(SimPanel& panel, int timeoutMs)
{
    pollfd fds[1] {};
    fds[0].fd = m_client >= 0 ? m_client : m_listener;
    fds[0].events = POLLIN;
    const int ready = ::poll(fds, 1, timeoutMs);
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return true;
    if (m_client < 0) {
        m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        return m_client >= 0 || errno == EINTR || errno == EAGAIN;
    }
    uint8_t chunk[kReadChunk];
    const ssize_t n = ::recv(m_client, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n <= 0) {
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            DropClient(); // the server went; wait for the next one
        return true;
    }
    m_partial.insert(m_partial.end(), chunk, chunk + n);
    std::size_t used = 0;
    while (m_partial.size() - used >= serial::kSimCharSize) {
        const serial::SimChar c { m_partial[used], m_partial[used + 1] };
        used += serial::kSimCharSize;
        panel.OnChar(c, *this);
        // A panel that hangs up drops the line at once; what else came is lost with it.
        if (panel.Faults().TakeLineDrop()) {
            DropClient();
            return true;
        }
    }
    m_partial.erase(m_partial.begin(), m_partial.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

void SimLineServer::Send(uint8_t byte, serial::Parity parity)
{
    if (m_client < 0)
        return;
    const auto pair = serial::SimCharBytes(serial::EncodeSimChar(byte, parity));
    std::size_t sent = 0;
    while (sent < pair.size()) {
        const ssize_t n = ::send(m_client, pair.data() + sent, pair.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            DropClient();
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace panelsim
